/*
 * Keeps ordered lists of search filters that build a SQL condition, save and restore their state
 * as text, and keep their controls in step. TBaseFilterList owns its filters and passes enabling,
 * resetting, group changes and control updates on to them. Its GetFilterStr joins the expressions
 * of enabled filters and puts each run of equal group indexes in parentheses. TFilterList writes
 * that condition into its dataset's WHERE line and opens the dataset, first weighing wide prefix
 * ranges. TSubQueryFilter holds a nested TSubQueryFilterList whose condition fills an IN subquery,
 * and it saves that list's state inside its own.
 */
#include "framework/search/FilterLists.h"

#include "platform/dataset/Dataset.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Control characters frame the state string: STX opens an entry, US separates the field name from
// its state, and ETX closes the entry.
const QChar kUnitSeparator(31);
const QChar kStartOfText(2);
const QChar kEndOfText(3);

bool containsType(const TKvFilterTypes &types, TKvFilterType type)
{
    return types.contains(type);
}

} // namespace

// Only an STX/ETX pair at depth 1 makes an entry. Nested pairs, such as a subquery filter's own
// state, stay inside the entry's text with their marks. Example: STX a STX b ETX ETX gives one
// entry, "a STX b ETX". Text outside any pair is dropped, and so is an entry still open at the
// end.
QStringList SplitStateEntries(const QString &state)
{
    QStringList entries;
    QString entry;
    int depth = 0;
    for (const QChar c : state) {
        if (c == kStartOfText) {
            if (depth == 0)
                entry.clear();
            else
                entry += c;
            ++depth;
        } else if (c == kEndOfText) {
            if (depth == 1) {
                entries << entry;
                entry.clear();
                depth = 0;
            } else {
                entry += c;
                depth = qMax(depth - 1, 0);
            }
        } else {
            entry += c;
        }
    }
    return entries;
}

// ---- TBaseFilterList

TBaseFilterList::TBaseFilterList() = default;

TBaseFilterList::~TBaseFilterList() = default;

// The index must lie in 0..Count()-1. Besides the debug assertion, vector::at throws
// std::out_of_range for any other index.
TFilter *TBaseFilterList::GetItem(int index) const
{
    Q_ASSERT(index >= 0 && index < Count());
    return FItems.at(size_t(index)).get();
}

// The filter that was at that index is destroyed when it is replaced.
void TBaseFilterList::SetItem(int index, std::unique_ptr<TFilter> filter)
{
    Q_ASSERT(index >= 0 && index < Count());
    FItems.at(size_t(index)) = std::move(filter);
}

// Returns the new filter's index, which is always the last.
int TBaseFilterList::Add(std::unique_ptr<TFilter> filter)
{
    FItems.push_back(std::move(filter));
    return Count() - 1;
}

int TBaseFilterList::IndexOf(const TFilter *filter) const
{
    for (int i = 0; i < Count(); ++i) {
        if (FItems.at(size_t(i)).get() == filter)
            return i;
    }
    return -1;
}

void TBaseFilterList::Insert(int index, std::unique_ptr<TFilter> filter)
{
    // Out-of-range indexes are clamped: -5 inserts first, and Count()+3 appends.
    FItems.insert(FItems.begin() + qBound(0, index, Count()), std::move(filter));
}

// Removing a filter destroys it; a pointer that is not in the list is ignored.
void TBaseFilterList::Remove(TFilter *filter)
{
    const int index = IndexOf(filter);
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
}

// Field names match without regard to case; with duplicates, the first match wins.
TFilter *TBaseFilterList::FindByFieldName(const QString &name) const
{
    for (const auto &filter : FItems) {
        if (filter->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return filter.get();
    }
    return nullptr;
}

// Neighbouring enabled filters with the same GroupIndex share one pair of parentheses, and a
// change of group closes the previous pair. Each join takes the conjunction of the later filter.
// Example: A and B in group 1 and C in group 2 with fcOr give "(A AND B) OR (C)". Because an OR
// joined two groups, this is wrapped again as "((A AND B) OR (C))".
QString TBaseFilterList::GetFilterStr(const SqlDialect &dialect) const
{
    QString result;
    int lastGroup = -9999;
    bool orAtTop = false;
    for (int i = 0; i < Count(); ++i) {
        const TFilter *filter = Items(i);
        if (!filter->Enabled())
            continue;
        const QString expression = filter->FilterStr(dialect);
        if (expression.isEmpty())
            continue;
        const bool sameGroup = filter->GroupIndex() == lastGroup;
        const QString opening = sameGroup ? QString() : QStringLiteral("(");
        const QString closing = sameGroup || result.isEmpty() ? QString() : QStringLiteral(")");
        QString conjunction;
        if (!result.isEmpty()) {
            // The first item has no join of its own, so an OR set on it is used between it and
            // item 1 when both give expressions.
            const bool useOr = filter->Conjunction() == fcOr || (i == 1 && Items(0)->Conjunction() == fcOr);
            conjunction = useOr ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
            orAtTop = orAtTop || (useOr && !sameGroup);
        }
        result += closing + conjunction + opening + expression;
        lastGroup = filter->GroupIndex();
    }
    if (result.isEmpty())
        return result;
    result += QLatin1Char(')');
    // Conditions that follow on later lines are joined with AND: an OR between groups must
    // not bind to them.
    return orAtTop ? QLatin1Char('(') + result + QLatin1Char(')') : result;
}

// Only enabled filters count.
bool TBaseFilterList::HasCondition() const
{
    for (const auto &filter : FItems) {
        if (filter->Enabled() && filter->HasCondition())
            return true;
    }
    return false;
}

// Only enabled filters with a condition are saved. A filter's own state may hold nested frames,
// which SplitStateEntries keeps inside its entry.
QString TBaseFilterList::GetStateStr() const
{
    QString result;
    for (const auto &filter : FItems) {
        if (!filter->Enabled() || !filter->HasCondition())
            continue;
        result += kStartOfText + filter->FieldName() + kUnitSeparator + filter->StateStr() + kEndOfText;
    }
    return result;
}

// Every ftFilter filter is reset first, so a filter missing from the state ends up cleared and out
// of use. Entries naming no filter of this list are skipped, and an entry without a US gives its
// filter an empty state.
void TBaseFilterList::SetStateStrValue(const QString &value)
{
    const QStringList entries = SplitStateEntries(value);
    ResetAllValues({ftFilter});
    for (const QString &entry : entries) {
        const int separator = entry.indexOf(kUnitSeparator);
        const QString name = separator < 0 ? entry : entry.left(separator);
        const QString state = separator < 0 ? QString() : entry.mid(separator + 1);
        TFilter *filter = FindByFieldName(name);
        if (!filter)
            continue;
        filter->SetFilterInUse(true);
        filter->SetStateStr(state);
    }
}

// Lines are joined with CRLF; disabled filters and empty summaries are left out.
QString TBaseFilterList::GetSummary() const
{
    QStringList lines;
    for (const auto &filter : FItems) {
        if (!filter->Enabled())
            continue;
        const QString line = filter->Summary();
        if (!line.isEmpty())
            lines << line;
    }
    return lines.join(QStringLiteral("\r\n"));
}

// The list counts as modified as soon as any single filter is.
bool TBaseFilterList::GetModified() const
{
    for (const auto &filter : FItems) {
        if (filter->Modified())
            return true;
    }
    return false;
}

void TBaseFilterList::SetModified(bool value)
{
    for (const auto &filter : FItems)
        filter->SetModified(value);
}

// The list counts as enabled when at least one filter is.
bool TBaseFilterList::GetEnabled() const
{
    for (const auto &filter : FItems) {
        if (filter->Enabled())
            return true;
    }
    return false;
}

void TBaseFilterList::SetEnabled(bool value)
{
    for (const auto &filter : FItems)
        filter->SetEnabled(value);
}

// Measured in characters of the title, over enabled filters only; 0 when there are none.
int TBaseFilterList::MaxFieldTitleWidth() const
{
    int width = 0;
    for (const auto &filter : FItems) {
        if (filter->Enabled())
            width = qMax(width, int(filter->FieldTitle().size()));
    }
    return width;
}

bool TBaseFilterList::IsFiltered(const TKvFilterTypes &types) const
{
    for (const auto &filter : FItems) {
        if (filter->Enabled() && containsType(types, filter->FilterType()))
            return true;
    }
    return false;
}

// Filters whose Mask() is true keep both their values and their in-use state.
void TBaseFilterList::ResetAllValues(const TKvFilterTypes &types)
{
    for (const auto &filter : FItems) {
        if (!containsType(types, filter->FilterType()) || filter->Mask())
            continue;
        filter->ResetValue();
        filter->SetFilterInUse(false);
    }
}

void TBaseFilterList::UndoAllChanges()
{
    for (const auto &filter : FItems)
        filter->UndoChanges();
}

// The two flags stop reentry: updating a filter may change its control, whose handler would call
// back into the list, and a call made during either update returns at once. A throw also clears
// the flag and then goes on to the caller.
void TBaseFilterList::UpdateAllFromControls()
{
    if (FUpdatingControls || FUpdatingFromControls)
        return;
    FUpdatingFromControls = true;
    try {
        for (const auto &filter : FItems)
            filter->UpdateFromControls();
    } catch (...) {
        FUpdatingFromControls = false;
        throw;
    }
    FUpdatingFromControls = false;
}

// Uses the same guard as UpdateAllFromControls, with its own flag, and also returns at once while
// controls are being read.
void TBaseFilterList::UpdateAllControls()
{
    if (FUpdatingControls || FUpdatingFromControls)
        return;
    FUpdatingControls = true;
    try {
        for (const auto &filter : FItems)
            filter->UpdateControls();
    } catch (...) {
        FUpdatingControls = false;
        throw;
    }
    FUpdatingControls = false;
}

// Returns the first enabled filter with an input error, in list order, or null when there is none.
TFilter *TBaseFilterList::FilterWithInputError() const
{
    for (const auto &filter : FItems) {
        if (filter->Enabled() && !filter->InputError().isEmpty())
            return filter.get();
    }
    return nullptr;
}

// True when any enabled filter belongs to one of the listed groups.
bool TBaseFilterList::GetGroupsEnabled(const QList<int> &groupIndexes) const
{
    for (const auto &filter : FItems) {
        if (filter->Enabled() && groupIndexes.contains(filter->GroupIndex()))
            return true;
    }
    return false;
}

void TBaseFilterList::SetGroupsEnabled(const QList<int> &groupIndexes, bool value)
{
    for (const auto &filter : FItems) {
        if (groupIndexes.contains(filter->GroupIndex()))
            filter->SetEnabled(value);
    }
}

void TBaseFilterList::SetGroupsEnabledToDefault(const QList<int> &groupIndexes)
{
    for (const auto &filter : FItems)
        filter->SetGroupsEnabledToDefault(groupIndexes);
}

// Unlike ResetAllValues, this also resets masked filters and leaves the in-use state as it is.
void TBaseFilterList::ResetGroupsValues(const QList<int> &groupIndexes)
{
    for (const auto &filter : FItems) {
        if (groupIndexes.contains(filter->GroupIndex()))
            filter->ResetValue();
    }
}

void TBaseFilterList::SetAllEnabledToDefault()
{
    for (const auto &filter : FItems)
        filter->SetEnabledToDefault();
}

void TBaseFilterList::SetAllEnabledCheckBoxToDefault(bool useDefault)
{
    for (const auto &filter : FItems)
        filter->SetEnabledCheckBoxToDefault(useDefault);
}

// ---- TFilterList

TFilterList::TFilterList()
    : FEntireDataSetCondition(QStringLiteral("1 = 1"))
    , FEmptyDataSetCondition(QStringLiteral("1 = 2"))
{
}

// An empty condition becomes the whole-dataset condition, initially "1 = 1", so the WHERE line
// always holds a condition.
QString TFilterList::GetFilterStr(const SqlDialect &dialect) const
{
    const QString condition = TBaseFilterList::GetFilterStr(dialect);
    return condition.isEmpty() ? FEntireDataSetCondition : condition;
}

// The dataset is closed before its SQL changes; the condition then replaces the statement's WHERE
// line.
void TFilterList::SetConditionLine(const QString &condition)
{
    Q_ASSERT(FDataSet);
    FDataSet->close();
    FDataSet->sql().replaceWhereLine(condition);
}

// Example: with a results limit of 100, the probe counts at most 100 × WideRangeFactor rows of the
// range. Reaching that bound picks the dialect's form off the index; otherwise the condition is
// kept as passed.
QString TFilterList::WideRangeCondition(const QString &column, const QString &prefix, const QString &condition) const
{
    // Walking the order's index pays only when the search stops after its first rows, and when
    // the range holds so many rows that the walk meets enough of them early. The column's own
    // table counts them through the column's index, stopping at the bound; a column the grid's
    // statement does not name by its table's alias is not weighed, nor a range on an engine whose
    // planner weighs it itself (the dialect has no form off the index).
    if (FResultsLimit <= 0)
        return condition;
    static const QRegularExpression qualified(QStringLiteral("^(?:/\\*[^*]*\\*/)?([A-Za-z_]\\w*)\\.[A-Za-z_]\\w*$"));
    const QRegularExpressionMatch match = qualified.match(column);
    if (!match.hasMatch())
        return condition;
    SqlConnection &connection = *FDataSet->connection();
    const QString offIndex = connection.dialect().caseBlindPrefixConditionOffIndex(column, prefix);
    if (offIndex.isEmpty())
        return condition;
    const QString alias = match.captured(1);
    const QString table = FDataSet->sql().tableOfAlias(alias);
    if (table.isEmpty())
        return condition;
    // Computed in qint64, so the product cannot overflow int for a large limit.
    const qint64 bound = qint64(FResultsLimit) * WideRangeFactor;
    // The row limit inside the subselect stops the count at the bound, so the probe reads at most
    // that many rows however large the range is.
    const QString sql = QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 %2 WHERE %3%4) AS range_rows")
                            .arg(table, alias, condition, connection.dialect().rowLimitClause(int(bound)));
    QSqlQuery query = connection.boundValuesQuery();
    query.setForwardOnly(true);
    // A probe that fails to run or returns no row is handed to the connection's statement error.
    if (!query.exec(connection.prepareForStatement(sql)) || !query.next())
        connection.throwStatementError(query.lastError());
    return query.value(0).toLongLong() >= bound ? offIndex : condition;
}

// Each filter holds the probe only while the condition is built, and the guard removes it on every
// exit, so no filter keeps a callback into this list. A non-positive results limit passes 0 to the
// row limit.
void TFilterList::ApplyFilter()
{
    Q_ASSERT(FDataSet && FDataSet->connection());
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetWideRangeProbe([this](const QString &column, const QString &prefix, const QString &condition) {
            return WideRangeCondition(column, prefix, condition);
        });
    const auto clearProbes = qScopeGuard([this] {
        for (int i = 0; i < Count(); ++i)
            Items(i)->SetWideRangeProbe({});
    });
    SetConditionLine(FilterStr(FDataSet->connection()->dialect()));
    FDataSet->sql().setRowLimit(FResultsLimit > 0 ? FResultsLimit : 0);
    FDataSet->open();
}

// Opens the dataset with the empty-dataset condition, initially "1 = 2", which matches no row.
void TFilterList::OpenEmptyDataSet()
{
    Q_ASSERT(FDataSet);
    SetConditionLine(FEmptyDataSetCondition);
    FDataSet->open();
}

// ---- TSubQueryFilterList

QString TSubQueryFilterList::FinalSQL(const SqlDialect &dialect) const
{
    // An empty nested condition gives an empty statement, which TSubQueryFilter turns into no
    // condition at all.
    const QString condition = TBaseFilterList::GetFilterStr(dialect);
    if (condition.isEmpty())
        return {};
    // One line: the condition replaces the single line after "WHERE" of the outer query.
    QString sql = FSQL.join(QLatin1Char(' '));
    // Every "&Where" marker is replaced, in any case of its letters.
    sql.replace(QLatin1String("&Where"), condition, Qt::CaseInsensitive);
    return sql.trimmed();
}

// ---- TSubQueryFilter

TSubQueryFilter::TSubQueryFilter(const QString &fieldName)
    : TFilter(fieldName)
    , FSubQueryFilterList(std::make_unique<TSubQueryFilterList>())
{
}

TSubQueryFilter::~TSubQueryFilter() = default;

// The filter has a condition exactly when its nested list has one.
bool TSubQueryFilter::HasCondition() const
{
    return FSubQueryFilterList->HasCondition();
}

bool TSubQueryFilter::GetModified() const
{
    return FSubQueryFilterList->Modified();
}

// Setting the state reaches both the filter's own flag and every nested filter, while reading it
// looks only at the nested list.
void TSubQueryFilter::SetModified(bool value)
{
    TFilter::SetModified(value);
    if (FSubQueryFilterList)
        FSubQueryFilterList->SetModified(value);
}

// Enabled when any nested filter is enabled; the filter's own flag from TFilter is not read.
bool TSubQueryFilter::GetEnabled() const
{
    return FSubQueryFilterList && FSubQueryFilterList->Enabled();
}

// Enabling restores each nested filter's default enabled state rather than enabling them all;
// disabling turns them all off.
void TSubQueryFilter::SetEnabled(bool value)
{
    TFilter::SetEnabled(value);
    if (value)
        FSubQueryFilterList->SetAllEnabledToDefault();
    else
        FSubQueryFilterList->SetEnabled(false);
}

// Example: field ID and a nested statement S give "ID IN (S)", bracketed; no nested condition
// gives an empty text.
QString TSubQueryFilter::GetFilterStr(const SqlDialect &dialect) const
{
    const QString sql = FSubQueryFilterList->FinalSQL(dialect);
    if (sql.isEmpty())
        return {};
    return Bracketed(FieldName() + QStringLiteral(" IN (") + sql + QLatin1Char(')'));
}

QString TSubQueryFilter::GetStateStr() const
{
    // The nested list's framed entries follow a US as SubQueryFilterList=...; because they nest
    // inside this filter's frame, the outer list's SplitStateEntries keeps them whole.
    return TFilter::GetStateStr() + kUnitSeparator + QStringLiteral("SubQueryFilterList=")
           + FSubQueryFilterList->StateStr();
}

QString TSubQueryFilter::GetSummary() const
{
    return FSubQueryFilterList->Summary();
}

// Base items are tried first. The name matches without regard to case, so the "SubQueryFilterList"
// written by GetStateStr reads back.
bool TSubQueryFilter::ApplyStateItem(const QString &name, const QString &value)
{
    if (TFilter::ApplyStateItem(name, value))
        return true;
    if (name.compare(QLatin1String("SUBQUERYFILTERLIST"), Qt::CaseInsensitive) != 0)
        return false;
    FSubQueryFilterList->SetStateStr(value);
    return true;
}

void TSubQueryFilter::UndoChanges()
{
    TFilter::UndoChanges();
    FSubQueryFilterList->UndoAllChanges();
}

// Resets only the nested list's ftFilter filters, with the same rule for masked ones;
// TFilter::ResetValue is not called.
void TSubQueryFilter::ResetValue()
{
    FSubQueryFilterList->ResetAllValues({ftFilter});
}

// The filter's own control comes first, then the nested list's, whose reentry flags are separate
// from the outer list's.
void TSubQueryFilter::UpdateFromControls()
{
    TFilter::UpdateFromControls();
    FSubQueryFilterList->UpdateAllFromControls();
}

void TSubQueryFilter::UpdateControls()
{
    TFilter::UpdateControls();
    FSubQueryFilterList->UpdateAllControls();
}

// Reports the error of the first enabled nested filter that has one.
QString TSubQueryFilter::InputError() const
{
    const TFilter *filter = FSubQueryFilterList->FilterWithInputError();
    return filter ? filter->InputError() : QString();
}

void TSubQueryFilter::FocusInputError()
{
    if (TFilter *filter = FSubQueryFilterList->FilterWithInputError())
        filter->FocusInputError();
}

// Applies to itself and to each nested filter directly, without going through the nested list's
// own method.
void TSubQueryFilter::SetGroupsEnabledToDefault(const QList<int> &groupIndexes)
{
    TFilter::SetGroupsEnabledToDefault(groupIndexes);
    for (int i = 0; i < FSubQueryFilterList->Count(); ++i)
        FSubQueryFilterList->Items(i)->SetGroupsEnabledToDefault(groupIndexes);
}

// Reaches only the nested filters; TFilter's version is not called.
void TSubQueryFilter::SetEnabledCheckBoxToDefault(bool useDefault)
{
    FSubQueryFilterList->SetAllEnabledCheckBoxToDefault(useDefault);
}
