/*
 * Builds search conditions, summary lines and saved state strings for filters, and moves values
 * between filters and their widgets. The base filter keeps the enabled flag and, on
 * SetModified(false), snapshots it so that UndoChanges can restore it; string and date-range
 * filters extend this with their own value and snapshot. A state string is made of name=value
 * items joined by char 31, and a nested state is bracketed by chars 2 and 3 so that
 * SplitStateItems keeps it whole. SetStateStr hands each item to ApplyStateItem, and each override
 * first tries its base. GetFilterStr results pass through ApplyNullOption and Bracketed.
 */
#include "framework/search/KvFilters.h"

#include "platform/dataset/DisplayFormat.h"
#include "platform/sql/SqlDialect.h"
#include "platform/system/Exceptions.h"
#include "platform/system/FormatSettings.h"
#include "platform/system/ValidText.h"
#include "platform/widgets/DbDateEdit.h"

#include <QRegularExpression>
#include <algorithm>

// Only SetFieldTitle raises this, and it is shared by every filter, so FormatSummaryLine can pad
// each title to the longest one.
int LongestFieldTitle = 0;
// Limit on one typed value when no smaller length is set; MaxLength never returns more than this
// unless FMaxLength is set.
const int LongestSearchValue = 255;
// Limit for a typed value list (FMultipleValues), which InputError checks instead of MaxLength.
const int LongestSearchValueList = 4000;

namespace {

// A value searched for holds no control characters: a search state separates its parts with them,
// and none is typed text. Every field is read at every search.
QString searchText(const QString &value)
{
    return ValidText::withoutControls(value, ValidText::Layout::Removed);
}

// Separates the items of a state string, but only at nesting depth 0.
const QChar kUnitSeparator(31);
// Opens a nested state; SplitStateItems raises the depth here and keeps the character in the item.
const QChar kStartOfText(2);
// Closes a nested state; the depth is clamped at 0, so an unmatched close does no harm.
const QChar kEndOfText(3);

// The date that means no date: FilterTextToDate turns it into a null QDateTime, and isNoDate
// treats midnight on it the same as null.
const QDate kDayZero(1899, 12, 30);

QDateTime dayZero()
{
    return QDateTime(kDayZero, QTime(0, 0));
}

// Null stands for day 0; comparisons see both as the same moment. (A local date-time costs a
// time-zone look-up to make: the helpers below make day 0 only when they must.)
QDateTime dateValue(const QDateTime &value)
{
    return value.isValid() ? value : dayZero();
}

QDate dateOf(const QDateTime &value)
{
    // Gives the date without building a day 0 date-time.
    return value.isValid() ? value.date() : kDayZero;
}

bool isNoDate(const QDateTime &value)
{
    // Day 0 with a time other than midnight still counts as a date.
    return !value.isValid() || (value.date() == kDayZero && value.time() == QTime(0, 0));
}

// Negative, zero or positive, as for the date values.
int compareDateValues(const QDateTime &left, const QDateTime &right)
{
    // Two nulls are equal without building day 0.
    if (!left.isValid() && !right.isValid())
        return 0;
    const QDateTime l = dateValue(left);
    const QDateTime r = dateValue(right);
    return l < r ? -1 : (r < l ? 1 : 0);
}

QDateTime lastMoment()
{
    // Upper end treated as open: a To date on this day gives "After ..." in DateRangeText and no
    // upper bound in GetFilterStr.
    return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
}

bool isNumber(const QString &text)
{
    // "12", "+7" and "-3.5" match; "1e3", ".5" and "1." do not.
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
    return number.match(text).hasMatch();
}

// A case-blind LIKE whose pattern keeps typed "%" and "_" as wildcards and a backslash as
// itself on both engines.
QString likeExpression(const SqlDialect &dialect, const QString &expr, const QString &pattern)
{
    // Without a backslash there is no ESCAPE clause.
    if (!pattern.contains(QLatin1Char('\\')))
        return dialect.caseBlindLike(expr, dialect.quoteString(pattern));
    QString escaped = pattern;
    // Each backslash is doubled and a backslash is declared as the escape, so "a\b" matches a
    // literal backslash, while "%" and "_" stay unescaped and remain wildcards.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return dialect.caseBlindLike(expr, dialect.quoteString(escaped)) + QStringLiteral(" ESCAPE ")
           + dialect.quoteString(QStringLiteral("\\"));
}

// A typed prefix: the case-blind LIKE and, beside it, a condition the engine answers from the
// column's index (the LIKE alone starts from the first table of a join and, on PostgreSQL,
// cannot use an index). A range the probe finds wide is written so that the engine walks the
// order's index instead, where the engine cannot weigh that itself. Typed "%" and "_" end the
// prefix the index is searched for. Expressions other than a column are searched with the LIKE
// alone.
QString prefixExpression(const SqlDialect &dialect, const QString &field, const QString &value,
                         const TFilter::TWideRangeProbe &wideRange)
{
    // Built lazily because the index path may not need it; the trailing "%" makes it a prefix
    // match.
    const auto like = [&] { return likeExpression(dialect, field, value + QLatin1Char('%')); };
    static const QRegularExpression column(QStringLiteral("^(/\\*[^*]*\\*/)?[A-Za-z_]\\w*(\\.[A-Za-z_]\\w*)?$"));
    if (!column.match(field).hasMatch())
        return like();
    static const QRegularExpression wildcard(QStringLiteral("[%_]"));
    // For "ab%c", end is 2 and the indexed prefix is "ab".
    const qsizetype end = value.indexOf(wildcard);
    const QString prefix = end < 0 ? value : value.left(end);
    // An empty result means the dialect has no indexed form for this prefix, so the LIKE is used
    // alone.
    QString indexed = dialect.caseBlindPrefixCondition(field, prefix);
    if (indexed.isEmpty())
        return like();
    // The probe returns the indexed condition, either unchanged or rewritten.
    if (wideRange)
        indexed = wideRange(field, prefix, indexed);
    // The LIKE is dropped only when nothing typed is a wildcard and the dialect says the indexed
    // form alone finds the same rows; "a_b" gives the LIKE on "a_b%" ANDed with the indexed
    // condition for "a".
    if (end < 0 && dialect.caseBlindPrefixConditionIsExact(prefix))
        return indexed;
    return QStringLiteral("(%1 AND %2)").arg(like(), indexed);
}

// A column of any type as case-blind text: a typed text that is no number is compared with it, so
// a number column finds nothing instead of failing on the engine's type check.
QString asText(const SqlDialect &dialect, const QString &expr)
{
    return dialect.caseBlindSortKey(expr);
}

// "F IN (...)" for a value list typed as "'A', 'B'" or "1, 2": a list of numbers stays numbers;
// any other item, quoted or bare, makes every item a quoted text compared with the column's text.
QString valueListExpression(const SqlDialect &dialect, const QString &field, const QString &text)
{
    QStringList values;
    bool allNumbers = true;
    // Walks the text item by item, and each item ends at a comma outside quotes.
    int i = 0;
    const int n = text.size();
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        // Quoted item: a doubled quote is one quote, and anything between the closing quote and
        // the next comma is skipped, so "'O''Neil' x, 2" gives O'Neil and 2.
        if (text.at(i) == QLatin1Char('\'')) {
            QString value;
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            values << value;
            // One quoted item makes every item text, even the bare numbers.
            allNumbers = false;
            while (i < n && text.at(i) != QLatin1Char(','))
                ++i;
        } else {
            // A bare item runs to the next comma and is trimmed; empty items from ",," or a
            // trailing comma are dropped.
            const int comma = text.indexOf(QLatin1Char(','), i);
            const int end = comma < 0 ? n : comma;
            const QString bare = text.mid(i, end - i).trimmed();
            if (!bare.isEmpty()) {
                values << bare;
                allNumbers = allNumbers && isNumber(bare);
            }
            i = end;
        }
        if (i < n && text.at(i) == QLatin1Char(','))
            ++i;
    }
    // Text with no items, such as " , ", gives IN (NULL), which matches no row.
    if (values.isEmpty())
        return field + QStringLiteral(" IN (NULL)");
    // Only bare numbers are compared with the column itself: "1, 2" gives "F IN (1, 2)".
    if (allNumbers)
        return field + QStringLiteral(" IN (") + values.join(QLatin1String(", ")) + QLatin1Char(')');
    for (QString &value : values)
        value = dialect.quoteString(value);
    // Mixed lists such as "1, x" compare the column's case-blind text with the quoted items '1'
    // and 'x'.
    return asText(dialect, field) + QStringLiteral(" IN (") + values.join(QLatin1String(", ")) + QLatin1Char(')');
}

// Sets LoadingState for the life of one state application, also when it fails.
class LoadingGuard
{
public:
    explicit LoadingGuard(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    // Also runs during unwinding, so an EConvertError thrown by StateFlagToBool or
    // FilterTextToDate still clears the flag.
    ~LoadingGuard() { m_flag = false; }

private:
    bool &m_flag;
};

} // namespace

// ---- dates

bool TDateRange::operator==(const TDateRange &other) const
{
    // Null and day 0 count as the same date on each end.
    return compareDateValues(FromDate, other.FromDate) == 0 && compareDateValues(ToDate, other.ToDate) == 0;
}

TDateRange MakeDateRange(const QDateTime &fromDate, const QDateTime &toDate)
{
    return TDateRange{fromDate, toDate};
}

TDateRange YearDateRange(int year)
{
    // Both ends are at midnight; date-range filters read the To date as the whole day.
    return MakeDateRange(QDateTime(QDate(year, 1, 1), QTime(0, 0)), QDateTime(QDate(year, 12, 31), QTime(0, 0)));
}

TDateRange CurrentYearDateRange()
{
    return YearDateRange(QDate::currentDate().year());
}

// A reversed range collapses to a single day and keeps the end that changed: with current 5–10
// Jan, a new range of 15–10 Jan keeps To at 10 Jan, so To becomes 15 Jan; a new range of 5–3 Jan
// changes only To, so From becomes 3 Jan.
TDateRange OrderDateRange(const TDateRange &current, const TDateRange &range)
{
    TDateRange result = range;
    if (compareDateValues(result.FromDate, result.ToDate) <= 0)
        return result;
    if (compareDateValues(result.ToDate, current.ToDate) == 0
        || compareDateValues(result.FromDate, current.FromDate) != 0)
        result.ToDate = result.FromDate;
    else
        result.FromDate = result.ToDate;
    return result;
}

QString FilterDateText(const QDateTime &value)
{
    // A null value prints as day 0, which FilterTextToDate reads back as null.
    return DisplayFormat::formatDate(QStringLiteral("ddddd"), dateOf(value));
}

QDateTime FilterTextToDate(const QString &text)
{
    // Leading and trailing blanks are ignored; text that is not a date throws EConvertError with
    // the text in its message.
    const QDate date = DbDateEdit::parseDate(text.trimmed(), 1950, FormatSettings::shortDateFormat());
    if (!date.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    if (date == kDayZero)
        return {};
    return QDateTime(date, QTime(0, 0));
}

QString DateRangeText(const TDateRange &range)
{
    if (isNoDate(range.FromDate) && isNoDate(range.ToDate))
        return {};
    // Checked before the open-end test, so a range with both ends open reads "Before ...".
    if (dateValue(range.FromDate) <= dayZero())
        return QStringLiteral("Before ") + FilterDateText(range.ToDate);
    if (dateValue(range.ToDate) >= lastMoment())
        return QStringLiteral("After ") + FilterDateText(range.FromDate);
    // The time is ignored, so two moments on one day show as one date.
    if (dateOf(range.FromDate) == dateOf(range.ToDate))
        return FilterDateText(range.FromDate);
    return FilterDateText(range.FromDate) + QStringLiteral(" to ") + FilterDateText(range.ToDate);
}

QString BoolToStateFlag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Accepts "1", "0", "true" and "false" in any case, with blanks around them; anything else throws
// EConvertError.
bool StateFlagToBool(const QString &text)
{
    const QString flag = text.trimmed();
    if (flag == QLatin1String("1") || flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (flag == QLatin1String("0") || flag.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

// For "A=1<31>B=<2>x<31>y<3>" it returns two items, and the second keeps its inner separator and
// its brackets; empty items are dropped.
QStringList SplitStateItems(const QString &state)
{
    QStringList items;
    QString item;
    int depth = 0;
    for (const QChar c : state) {
        if (c == kStartOfText) {
            ++depth;
            item += c;
        } else if (c == kEndOfText) {
            depth = qMax(depth - 1, 0);
            item += c;
        } else if (c == kUnitSeparator && depth == 0) {
            if (!item.isEmpty())
                items << item;
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.isEmpty())
        items << item;
    return items;
}

// ---- TFilter

TFilter::TFilter(const QString &fieldName)
    : FFieldName(fieldName)
    , FFieldTitle(fieldName)
{
}

TFilter::~TFilter() = default;

// The title follows the name only while the title is empty.
void TFilter::SetFieldName(const QString &value)
{
    FFieldName = value;
    if (FFieldTitle.isEmpty())
        FFieldTitle = value;
}

void TFilter::SetFieldTitle(const QString &value)
{
    FFieldTitle = value;
    // Titles copied by the constructor do not count toward LongestFieldTitle; only titles set here
    // do.
    LongestFieldTitle = qMax(LongestFieldTitle, int(value.size()));
}

bool TFilter::GetModified() const
{
    return FModified;
}

void TFilter::SetModified(bool value)
{
    FModified = value;
    // Clearing the flag takes the enabled state that UndoChanges goes back to.
    if (!value)
        FOldEnabled = GetEnabled();
}

bool TFilter::GetEnabled() const
{
    return FEnabled;
}

void TFilter::SetEnabled(bool value)
{
    FEnabled = value;
    // Marks the filter modified even when the value is unchanged.
    SetModified(true);
}

QString TFilter::GetStateStr() const
{
    return QStringLiteral("Enabled=") + BoolToStateFlag(GetEnabled());
}

void TFilter::SetStateStr(const QString &value)
{
    const LoadingGuard loading(FLoadingState);
    const QStringList items = SplitStateItems(value);
    QStringList names;
    QStringList values;
    // An item without "=" gets an empty name and is skipped below.
    for (const QString &item : items) {
        const int equals = item.indexOf(QLatin1Char('='));
        names << (equals < 0 ? QString() : item.left(equals));
        values << (equals < 0 ? QString() : item.mid(equals + 1));
    }
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).isEmpty())
            continue;
        // A name given twice takes the value of its first occurrence.
        int first = 0;
        // The loop always stops, at i itself at the latest. With "Enabled=1<31>enabled=0", "1" is
        // applied twice; names that ApplyStateItem does not know are ignored.
        while (names.at(first).compare(names.at(i), Qt::CaseInsensitive) != 0)
            ++first;
        ApplyStateItem(names.at(i), values.at(first));
    }
}

bool TFilter::ApplyStateItem(const QString &name, const QString &value)
{
    // Subclasses call this first and handle their own names only when it returns false.
    if (name.compare(QLatin1String("ENABLED"), Qt::CaseInsensitive) == 0) {
        SetEnabled(StateFlagToBool(value));
        return true;
    }
    return false;
}

QString TFilter::GetDisplayText() const
{
    return {};
}

void TFilter::UndoChanges()
{
    // SetEnabled marks the filter modified; SetModified(false) then clears the flag and takes the
    // restored state as the new snapshot.
    SetEnabled(FOldEnabled);
    SetModified(false);
}

void TFilter::UpdateFromControls()
{
    // The callback runs before the check box is read, so it may change the box first.
    if (OnUpdateFromControls)
        OnUpdateFromControls(this);
    if (FEnabledCheckBox) {
        SetEnabled(FEnabledCheckBox->isChecked());
        // Remembers whether the box left the filter enabled; UpdateControls writes the box back
        // only when it did.
        FFilterInUse = GetEnabled();
    }
}

void TFilter::UpdateControls()
{
    if (OnUpdateControls)
        OnUpdateControls(this);
    if (FEnabledCheckBox && FFilterInUse)
        FEnabledCheckBox->setChecked(GetEnabled());
}

void TFilter::SetEnabledToDefault()
{
    SetEnabled(FDefaultEnabled);
}

void TFilter::SetGroupsEnabledToDefault(const QList<int> &groupIndexes)
{
    // The filter goes back to its default enabled state when any listed group is its own.
    for (const int group : groupIndexes) {
        if (group == FGroupIndex)
            SetEnabledToDefault();
    }
}

void TFilter::SetEnabledCheckBoxToDefault(bool useDefault)
{
    // Without useDefault, the box is left unchecked.
    if (FEnabledCheckBox)
        SetCheckedSilently(FEnabledCheckBox.get(), useDefault ? FDefaultEnabled : false);
}

void TFilter::SetCheckedSilently(FilterCheckBox *box, bool state)
{
    if (box)
        box->setCheckedSilently(state);
}

QString TFilter::ApplyNullOption(const QString &expression) const
{
    // The Only options replace the condition with a null test. The Or options add null rows: "(x)"
    // on column D with fnoIsNull_Or gives "((x) OR (D IS NULL))".
    switch (FNullOption) {
    case fnoIgnoreNulls:
        return expression;
    case fnoIsNull_Only:
        return QStringLiteral("(%1 IS NULL)").arg(FFieldName);
    case fnoIsNotNull_Only:
        return QStringLiteral("(%1 IS NOT NULL)").arg(FFieldName);
    case fnoIsNull_Or:
        // Nothing to add the null rows to: no condition rather than "( OR ...)".
        return expression.isEmpty() ? QString() : QStringLiteral("(%1 OR (%2 IS NULL))").arg(expression, FFieldName);
    case fnoIsNotNull_Or:
        return expression.isEmpty() ? QString()
                                    : QStringLiteral("(%1 OR (%2 IS NOT NULL))").arg(expression, FFieldName);
    }
    // Reached only for a value outside the enum; the condition is kept.
    return expression;
}

QString TFilter::FormatSummaryLine(const QString &text) const
{
    // With LongestFieldTitle 10 and the title "Name", there are 8 spaces before ": ". A title
    // longer than the maximum, such as one set only by the constructor, gets no padding.
    const int padding = LongestFieldTitle - int(FFieldTitle.size()) + 2;
    return FFieldTitle + QString(qMax(padding, 0), QLatin1Char(' ')) + QStringLiteral(": ") + text;
}

QString TFilter::Bracketed(const QString &expression) const
{
    // Prefix and suffix go inside the parentheses, around the expression.
    return QLatin1Char('(') + FFilterStrPrefix + expression + FFilterStrSuffix + QLatin1Char(')');
}

// ---- TStringFilter

TStringFilter::TStringFilter(const QString &fieldName, const QString &defaultString)
    : TFilter(fieldName)
    , FOldString(defaultString)
    , FFieldString(defaultString)
    , FDefaultString(defaultString)
{
}

void TStringFilter::SetFieldString(const QString &value)
{
    FFieldString = value;
    SetModified(true);
}

bool TStringFilter::UseSoundex() const
{
    // When a check box exists it holds the setting, and FUseSoundex is not used.
    return FSoundexCheckBox ? FSoundexCheckBox->isChecked() : FUseSoundex;
}

void TStringFilter::SetUseSoundex(bool value)
{
    // With a check box, this only ticks the box and does not mark the filter modified.
    if (FSoundexCheckBox) {
        SetCheckedSilently(FSoundexCheckBox.get(), value);
        return;
    }
    FUseSoundex = value;
    SetModified(true);
}

void TStringFilter::SetCustomEdit(std::unique_ptr<FilterEdit> edit)
{
    FCustomEdit = std::move(edit);
    if (FCustomEdit && FCanSetControlProperties)
        FCustomEdit->setEnabled(Enabled());
    // A value-list edit keeps its own length, because lists are checked against
    // LongestSearchValueList.
    if (FCustomEdit && !FMultipleValues)
        FCustomEdit->setMaxLength(MaxLength());
}

int TStringFilter::MaxLength() const
{
    // A set FMaxLength wins, even above 255; otherwise an edit that declares 40 gives 40, and one
    // that declares 0 or 1000 gives 255.
    if (FMaxLength > 0)
        return FMaxLength;
    const int declared = FCustomEdit ? FCustomEdit->maxLength() : 0;
    return declared > 0 ? qMin(declared, LongestSearchValue) : LongestSearchValue;
}

void TStringFilter::SetMaxLength(int value)
{
    // Negative values become 0, which means the length is not set.
    FMaxLength = qMax(value, 0);
    if (FCustomEdit && !FMultipleValues)
        FCustomEdit->setMaxLength(MaxLength());
}

QString TStringFilter::InputError() const
{
    const int limit = FMultipleValues ? LongestSearchValueList : MaxLength();
    // A filter that gives no condition never reports an error.
    if (!HasCondition() || FFieldString.size() <= limit)
        return {};
    return QStringLiteral("%1: the search value is longer than %2 characters")
        .arg(FieldTitle().isEmpty() ? FieldName() : FieldTitle())
        .arg(limit);
}

void TStringFilter::SetModified(bool value)
{
    TFilter::SetModified(value);
    if (!value)
        FOldString = FFieldString;
}

void TStringFilter::SetEnabled(bool value)
{
    TFilter::SetEnabled(value);
    if (FCustomEdit && FCanSetControlProperties)
        FCustomEdit->setEnabled(Enabled());
}

QString TStringFilter::Literal(const SqlDialect &dialect, const QString &value) const
{
    // Unquoted values are taken as they are only when they are numbers.
    if (!FUseQuotes && isNumber(value))
        return value;
    return dialect.quoteString(value);
}

QString TStringFilter::PlainExpression(const SqlDialect &dialect) const
{
    const QString &field = FieldName();
    const QString &value = FFieldString;
    const bool soundex = UseSoundex();
    // Soundex and exact match compare whole values, so no wildcard is added.
    const bool noOperator = soundex || FExactMatch;
    const QString wildcard = noOperator ? QString() : QStringLiteral("%");

    // An empty value with soundex matches every row, nulls included.
    if (value.isEmpty() && soundex)
        return QStringLiteral("(%1 LIKE '%') OR (%1 IS NULL)").arg(field);
    // An empty value gets here only for an exact match that keeps empties: quoted fields match
    // empty text or null, unquoted ones null only.
    if (value.isEmpty()) {
        return FUseQuotes ? QStringLiteral("(%1 = '') or (%1 IS NULL)").arg(field)
                          : QStringLiteral("%1 IS NULL").arg(field);
    }
    if (soundex) // a text function on both engines: the value is always text
        return QStringLiteral("SOUNDEX(%1) = SOUNDEX(%2)").arg(field, dialect.quoteString(value));
    // An unquoted exact value that is no number is compared as text.
    if (noOperator && !FUseQuotes && !isNumber(value))
        return asText(dialect, field) + QStringLiteral(" = ") + dialect.quoteString(value);
    if (noOperator)
        return field + QStringLiteral(" = ") + Literal(dialect, value);
    // Unquoted: a LIKE on value + "%" with no index condition.
    if (!FUseQuotes) // a number column: its values compare as numbers, not as text
        return likeExpression(dialect, field, value + wildcard);
    // Quoted prefix search, which may use the column's index.
    return prefixExpression(dialect, field, value, WideRangeProbe());
}

bool TStringFilter::HasCondition() const
{
    // An empty value gives a condition only for an exact match without FExcludeIfEmpty; any other
    // value always gives one.
    return !(FFieldString.isEmpty() && (FExcludeIfEmpty || !FExactMatch));
}

QString TStringFilter::GetFilterStr(const SqlDialect &dialect) const
{
    if (!HasCondition())
        return {};
    QString expression;
    if (!FFormatMask.isEmpty()) {
        QString mask = FFormatMask;
        // A mask such as "%-[VALUE]" with the value "12" gives a LIKE on "%-12", and an empty
        // value puts "%" in its place. Masks skip the value list and the null option.
        mask.replace(QLatin1String("[VALUE]"), FFieldString.isEmpty() ? QStringLiteral("%") : FFieldString);
        expression = likeExpression(dialect, FieldName(), mask);
    } else if (FMultipleValues) {
        expression = valueListExpression(dialect, FieldName(), FFieldString);
    } else {
        expression = ApplyNullOption(PlainExpression(dialect));
    }
    return expression.isEmpty() ? QString() : Bracketed(expression);
}

QString TStringFilter::GetStateStr() const
{
    // For example "Enabled=1<31>FieldString=abc<31>UseSoundex=0".
    return TFilter::GetStateStr() + kUnitSeparator + QStringLiteral("FieldString=") + FFieldString + kUnitSeparator
           + QStringLiteral("UseSoundex=") + BoolToStateFlag(UseSoundex());
}

QString TStringFilter::GetSummary() const
{
    // Uses the same test as HasCondition, so only filters that give a condition show a line.
    if (FFieldString.isEmpty() && !(FExactMatch && !FExcludeIfEmpty))
        return {};
    QString text = GetDisplayText();
    if (UseSoundex())
        text += QStringLiteral(" (soundex)");
    return FormatSummaryLine(text);
}

bool TStringFilter::ApplyStateItem(const QString &name, const QString &value)
{
    if (TFilter::ApplyStateItem(name, value))
        return true;
    if (name.compare(QLatin1String("FIELDSTRING"), Qt::CaseInsensitive) == 0) {
        // Control characters are removed, so a stored value cannot split a later state string.
        SetFieldString(searchText(value));
        return true;
    }
    if (name.compare(QLatin1String("USESOUNDEX"), Qt::CaseInsensitive) == 0) {
        SetUseSoundex(StateFlagToBool(value));
        return true;
    }
    return false;
}

QString TStringFilter::GetDisplayText() const
{
    return FCustomEdit ? FCustomEdit->text() : FDisplayValue;
}

void TStringFilter::UndoChanges()
{
    SetFieldString(FOldString);
    TFilter::UndoChanges();
}

void TStringFilter::ResetValue()
{
    SetFieldString(FDefaultString);
    // Resets soundex as well as the text.
    SetUseSoundex(FDefaultUseSoundex);
}

void TStringFilter::UpdateFromControls()
{
    TFilter::UpdateFromControls();
    if (FCustomEdit) {
        // With a lookup value, an edit of the plain Edit kind is not read, and the field keeps its
        // value.
        if (!FUseLookupValue)
            SetFieldString(searchText(FCustomEdit->text()));
        else if (FCustomEdit->kind() != FilterEdit::Kind::Edit)
            SetFieldString(searchText(FCustomEdit->value()));
    }
    if (FSoundexCheckBox)
        SetUseSoundex(FSoundexCheckBox->isChecked());
}

void TStringFilter::UpdateControls()
{
    TFilter::UpdateControls();
    // The base still runs its callback and the enabled box; only the edit and the soundex box are
    // left alone.
    if (!FCanSetControlProperties)
        return;
    if (FCustomEdit) {
        if (!FUseLookupValue)
            FCustomEdit->setText(FFieldString);
        else if (FCustomEdit->kind() != FilterEdit::Kind::Edit)
            FCustomEdit->setValue(FFieldString);
    }
    if (FSoundexCheckBox)
        SetCheckedSilently(FSoundexCheckBox.get(), UseSoundex());
}

// ---- TBaseDateRangeFilter

TBaseDateRangeFilter::TBaseDateRangeFilter(const QString &fieldName, const TDateRange &defaultRange)
    : TFilter(fieldName)
    , FOldDateRange(defaultRange)
    , FFieldDateRange(defaultRange)
    , FDefaultDateRange(defaultRange)
{
}

// By default the range is the current year.
TBaseDateRangeFilter::TBaseDateRangeFilter(const QString &fieldName)
    : TBaseDateRangeFilter(fieldName, CurrentYearDateRange())
{
}

TDateRange TBaseDateRangeFilter::GetDefaultDateRange() const
{
    return FDefaultDateRange;
}

void TBaseDateRangeFilter::SetDefaultDateRange(const TDateRange &value)
{
    FDefaultDateRange = value;
}

TDateRange TBaseDateRangeFilter::GetFieldDateRange() const
{
    return FFieldDateRange;
}

void TBaseDateRangeFilter::SetFieldDateRange(const TDateRange &value)
{
    // Ordered against the range held before, so the end that changed is kept.
    FFieldDateRange = OrderDateRange(FFieldDateRange, value);
    SetModified(true);
}

void TBaseDateRangeFilter::SetModified(bool value)
{
    TFilter::SetModified(value);
    if (!value)
        FOldDateRange = FieldDateRange();
}

bool TBaseDateRangeFilter::HasCondition() const
{
    const TDateRange range = FieldDateRange();
    if (!isNoDate(range.FromDate) || !isNoDate(range.ToDate))
        return true;
    // With no dates, only the two Only null options give a condition.
    return NullOption() == fnoIsNull_Only || NullOption() == fnoIsNotNull_Only;
}

QString TBaseDateRangeFilter::GetFilterStr(const SqlDialect &dialect) const
{
    const TDateRange range = FieldDateRange();
    QString expression;
    if (!isNoDate(range.FromDate) || !isNoDate(range.ToDate)) {
        // Whole days: from the start of the first day to before the start of the day after the
        // last, so rows stamped with any time on the last day are found (fractions of a second
        // too); an open end has no upper bound.
        const QDateTime from(dateOf(range.FromDate), QTime(0, 0));
        // The range 1–31 Jan 2024 gives "D >= <1 Jan 00:00> AND D < <1 Feb 00:00>".
        expression = FieldName() + QStringLiteral(" >= ") + dialect.dateTimeLiteral(from);
        if (dateOf(range.ToDate) < lastMoment().date()) {
            const QDateTime dayAfter(dateOf(range.ToDate).addDays(1), QTime(0, 0));
            expression +=
                QStringLiteral(" AND ") + FieldName() + QStringLiteral(" < ") + dialect.dateTimeLiteral(dayAfter);
        }
        expression = Bracketed(expression);
    }
    // Applied even when there are no dates: the Only options then give a condition, and the Or
    // options give none.
    return ApplyNullOption(expression);
}

QString TBaseDateRangeFilter::GetStateStr() const
{
    const TDateRange range = FieldDateRange();
    // Written as "FieldDateRange=<from>,<to>" in display format; a missing end is written as day
    // 0, which reads back as null.
    return TFilter::GetStateStr() + kUnitSeparator + QStringLiteral("FieldDateRange=") + FilterDateText(range.FromDate)
           + QLatin1Char(',') + FilterDateText(range.ToDate);
}

QString TBaseDateRangeFilter::GetSummary() const
{
    const TDateRange range = FieldDateRange();
    if (isNoDate(range.FromDate) && isNoDate(range.ToDate))
        return {};
    return FormatSummaryLine(GetDisplayText());
}

bool TBaseDateRangeFilter::ApplyStateItem(const QString &name, const QString &value)
{
    if (TFilter::ApplyStateItem(name, value))
        return true;
    if (name.compare(QLatin1String("FIELDDATERANGE"), Qt::CaseInsensitive) != 0)
        return false;
    const int comma = value.indexOf(QLatin1Char(','));
    // A value without a comma is not handled, and SetStateStr ignores the item.
    if (comma < 0)
        return false;
    const QString text = searchText(value);
    const int split = text.indexOf(QLatin1Char(','));
    // An end that is not a date throws EConvertError out of SetStateStr before anything is set.
    SetFieldDateRange(MakeDateRange(FilterTextToDate(text.left(split)), FilterTextToDate(text.mid(split + 1))));
    return true;
}

QString TBaseDateRangeFilter::GetDisplayText() const
{
    return DateRangeText(FieldDateRange());
}

void TBaseDateRangeFilter::UndoChanges()
{
    SetFieldDateRange(FOldDateRange);
    TFilter::UndoChanges();
}

void TBaseDateRangeFilter::ResetValue()
{
    SetFieldDateRange(DefaultDateRange());
}

// ---- TDateRangeFilter

void TDateRangeFilter::SetFromDatePicker(std::unique_ptr<FilterDatePicker> picker)
{
    FFromDatePicker = std::move(picker);
    // A new picker takes the filter's current enabled state.
    if (FFromDatePicker)
        FFromDatePicker->setEnabled(Enabled());
}

void TDateRangeFilter::SetToDatePicker(std::unique_ptr<FilterDatePicker> picker)
{
    FToDatePicker = std::move(picker);
    if (FToDatePicker)
        FToDatePicker->setEnabled(Enabled());
}

void TDateRangeFilter::SetEnabled(bool value)
{
    TBaseDateRangeFilter::SetEnabled(value);
    if (FFromDatePicker)
        FFromDatePicker->setEnabled(Enabled());
    if (FToDatePicker)
        FToDatePicker->setEnabled(Enabled());
}

void TDateRangeFilter::ResetValue()
{
    // Clears a pending picker error, so UpdateControls writes to the pickers again.
    FInputError.clear();
    FUnreadPicker = nullptr;
    TBaseDateRangeFilter::ResetValue();
}

void TDateRangeFilter::UpdateFromControls()
{
    TBaseDateRangeFilter::UpdateFromControls();
    if (!FFromDatePicker || !FToDatePicker)
        return;
    FInputError.clear();
    FUnreadPicker = nullptr;
    QDateTime from;
    QDateTime to;
    // From is read first; if it fails, To is not read and the range is left as it was.
    if (ReadPicker(FFromDatePicker.get(), from) && ReadPicker(FToDatePicker.get(), to))
        SetFieldDateRange(MakeDateRange(from, to));
}

bool TDateRangeFilter::ReadPicker(FilterDatePicker *picker, QDateTime &date)
{
    try {
        // picker->date() may throw EConvertError for text that is not a date.
        date = picker->date();
        return true;
    } catch (const EConvertError &error) {
        FInputError = (FieldTitle().isEmpty() ? FieldName() : FieldTitle()) + QStringLiteral(": ") + error.message();
        // Kept so that FocusInputError can move the focus to the picker that failed.
        FUnreadPicker = picker;
        return false;
    }
}

void TDateRangeFilter::UpdateControls()
{
    TBaseDateRangeFilter::UpdateControls();
    // Text that is no date stays in its picker until it is corrected or the value is reset.
    if (!FFromDatePicker || !FToDatePicker || !FInputError.isEmpty())
        return;
    const TDateRange range = FieldDateRange();
    FFromDatePicker->setDate(range.FromDate);
    FToDatePicker->setDate(range.ToDate);
}

void TDateRangeFilter::FocusInputError()
{
    // Does nothing when no picker failed.
    if (FUnreadPicker)
        FUnreadPicker->setFocus();
}
