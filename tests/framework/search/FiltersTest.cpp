/*
 * Tests single filters: the SQL that text filters give for SQLite and PostgreSQL, whole-day date
 * ranges and their text, reading values from fake controls with input errors, summary lines,
 * length limits and saved state strings. Each test builds filters directly or in a bare list. It
 * sets values through setters, controls or SetStateStr, then compares the output with exact
 * expected strings. The fixture resets the global LongestFieldTitle and fixes the short date
 * format before each test, because summaries and date texts depend on both.
 */
#include "framework/search/FilterLists.h"
#include "framework/search/KvFilters.h"
#include "platform/sql/SqlDialects.h"
#include "platform/system/FormatSettings.h"
#include "FakeControls.h"

#include <gtest/gtest.h>
#include "support/QtPrinters.h"

namespace {

// Separators of the state format: US between items, STX and ETX around a filter's entry or a
// nested list.
const QChar US(31);
const QChar STX(2);
const QChar ETX(3);

QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

const SqliteDialect &sqlite()
{
    static const SqliteDialect dialect;
    return dialect;
}

// One PostgreSQL dialect object is built on first use and shared by every test.
const PostgresDialect &postgres()
{
    static const PostgresDialect dialect;
    return dialect;
}

class FiltersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetFieldTitle raises this global, so without a reset the summary padding would depend on
        // which tests ran earlier.
        LongestFieldTitle = 0;
        FormatSettings::setShortDateFormat(QStringLiteral("M/d/yyyy"));
    }
};

// One row of the expression table: a field and value, an optional setup run on the fresh filter,
// and the expected SQL for each dialect.
struct StringCase
{
    const char *name;
    QString field;
    QString value;
    // Null leaves the filter's defaults, which match exactly.
    std::function<void(TStringFilter &)> setup;
    QString sqlite;
    QString postgres; // empty: same as SQLite
};

TEST_F(FiltersTest, StringFilterExpressions)
{
    // When the value has non-ASCII letters, the range covers only the ASCII characters before them
    // and LIKE checks the whole value; with no ASCII lead, LIKE is used alone.
    const auto prefix = [](TStringFilter &f) { f.SetExactMatch(false); };
    // Empty values give no condition unless this is cleared; the empty rows show what an empty
    // value then becomes under quoting, soundex and a mask.
    const auto keepEmpty = [](TStringFilter &f) { f.SetExcludeIfEmpty(false); };
    // Prefix bounds, worked from the rows: 'SMITH' runs from 'smith' to 'smiti'. 'z' ends at '{',
    // its next character. 'a@' skips the capitals to 'a[', and 'a`' rises to 'aa'. For 'a~', whose
    // next character is a control character, the last character is dropped and 'a' raised to 'b',
    // with a LIKE keeping the match exact. '~' alone gets no upper bound at all.
    const QList<StringCase> cases = {
        {"prefix", "S.NAME", "SMITH", prefix,
         "((S.NAME >= 'smith' COLLATE UNOCASE AND S.NAME < 'smiti' COLLATE UNOCASE))",
         "(lower(left(CAST(S.NAME AS text), 100)) LIKE lower(E'SMITH') || '%')"},
        {"prefix at the end of the alphabet", "S.NAME", "z", prefix,
         "((S.NAME >= 'z' COLLATE UNOCASE AND S.NAME < '{' COLLATE UNOCASE))", ""},
        {"prefix whose next character is a capital", "S.NAME", "a@", prefix,
         "((S.NAME >= 'a@' COLLATE UNOCASE AND S.NAME < 'a[' COLLATE UNOCASE))", ""},
        {"prefix before the small letters", "S.NAME", "a`", prefix,
         "((S.NAME >= 'a`' COLLATE UNOCASE AND S.NAME < 'aa' COLLATE UNOCASE))", ""},
        {"prefix whose last character has no next", "S.NAME", "a~", prefix,
         "((S.NAME LIKE 'a~%' AND (S.NAME >= 'a~' COLLATE UNOCASE AND S.NAME < 'b' COLLATE UNOCASE)))", ""},
        {"prefix with no upper bound", "S.NAME", "~", prefix, "((S.NAME LIKE '~%' AND S.NAME >= '~' COLLATE UNOCASE))",
         ""},
        {"prefix of ASCII and other letters", "S.NAME", QString::fromUtf8("Sm\xC3\xB8"), prefix,
         QString::fromUtf8("((S.NAME LIKE 'Sm\xC3\xB8%' AND "
                           "(S.NAME >= 'sm' COLLATE UNOCASE AND S.NAME < 'sn' COLLATE UNOCASE)))"),
         ""},
        {"prefix of other letters", "S.NAME", QString::fromUtf8("\xC3\x98st"), prefix,
         QString::fromUtf8("(S.NAME LIKE '\xC3\x98st%')"),
         QString::fromUtf8("(lower(left(CAST(S.NAME AS text), 100)) LIKE lower(E'\xC3\x98st') || '%')")},
        {"prefix of an expression", "RTRIM(LTRIM(STREETNU))", "12", prefix, "(RTRIM(LTRIM(STREETNU)) LIKE '12%')",
         "(RTRIM(LTRIM(STREETNU)) ILIKE E'12%')"},
        {"prefix of a number column", "N", "12",
         [](TStringFilter &f) {
             // Without quotes, the prefix becomes a LIKE alone, with no range, as it does for the
             // expression row above.
             f.SetExactMatch(false);
             f.SetUseQuotes(false);
         },
         "(N LIKE '12%')", ""},
        {"exact with quote", "R.UNIQUEKEY", "O'NEIL", nullptr, "(R.UNIQUEKEY = 'O''NEIL')",
         "(R.UNIQUEKEY = E'O''NEIL')"},
        {"typed wildcards stay", "S.NAME", "SM_TH%S", prefix,
         "((S.NAME LIKE 'SM_TH%S%' AND (S.NAME >= 'sm' COLLATE UNOCASE AND S.NAME < 'sn' COLLATE UNOCASE)))",
         "((S.NAME ILIKE E'SM_TH%S%' AND lower(left(CAST(S.NAME AS text), 100)) LIKE lower(E'SM') || '%'))"},
        {"backslash is itself", "S.NAME", "A\\B", prefix,
         "((S.NAME >= 'a\\b' COLLATE UNOCASE AND S.NAME < 'a\\c' COLLATE UNOCASE))",
         "(lower(left(CAST(S.NAME AS text), 100)) LIKE lower(E'A\\\\\\\\B') || '%')"},
        {"empty, default settings", "F", "", nullptr, "", ""},
        {"empty, prefix, kept", "F", "",
         [](TStringFilter &f) {
             // Prefix matching with an empty value still gives no condition with ExcludeIfEmpty
             // off, unlike the exact rows that follow.
             f.SetExactMatch(false);
             f.SetExcludeIfEmpty(false);
         },
         "", ""},
        {"empty with quotes", "F", "", keepEmpty, "((F = '') or (F IS NULL))", ""},
        {"empty without quotes", "F", "",
         [](TStringFilter &f) {
             // Without quotes, an empty value can only match NULL.
             f.SetExcludeIfEmpty(false);
             f.SetUseQuotes(false);
         },
         "(F IS NULL)", ""},
        {"empty soundex", "F", "",
         [](TStringFilter &f) {
             // With soundex, an empty value becomes a match-anything LIKE or NULL.
             f.SetExcludeIfEmpty(false);
             f.SetUseSoundex(true);
         },
         "((F LIKE '%') OR (F IS NULL))", ""},
        {"soundex", "S.NAME", "SMYTH",
         [](TStringFilter &f) {
             // Soundex wins over prefix matching, and both sides are compared through SOUNDEX.
             f.SetUseSoundex(true);
             f.SetExactMatch(false);
         },
         "(SOUNDEX(S.NAME) = SOUNDEX('SMYTH'))", ""},
        {"unquoted number", "N", "123", [](TStringFilter &f) { f.SetUseQuotes(false); }, "(N = 123)", ""},
        {"unquoted text is quoted", "N", "1 OR 1=1", [](TStringFilter &f) { f.SetUseQuotes(false); },
         "(N COLLATE UNOCASE = '1 OR 1=1')", "(CAST(N AS citext) = E'1 OR 1=1')"},
        {"value list quoted", "C", "'A', 'B''C'", [](TStringFilter &f) { f.SetMultipleValues(true); },
         "(C COLLATE UNOCASE IN ('A', 'B''C'))", "(CAST(C AS citext) IN (E'A', E'B''C'))"},
        {"value list numbers", "C", "1, 2,3", [](TStringFilter &f) { f.SetMultipleValues(true); }, "(C IN (1, 2, 3))",
         ""},
        {"value list injection", "C", "1); DELETE FROM T; --", [](TStringFilter &f) { f.SetMultipleValues(true); },
         "(C COLLATE UNOCASE IN ('1); DELETE FROM T; --'))", ""},
        {"null: is null or", "F", "A",
         [](TStringFilter &f) {
             // Null options: the Or forms add a NULL test beside the value condition, while the
             // Only forms replace the condition with it.
             f.SetExactMatch(false);
             f.SetNullOption(fnoIsNull_Or);
         },
         "(((F >= 'a' COLLATE UNOCASE AND F < 'b' COLLATE UNOCASE) OR (F IS NULL)))", ""},
        {"null: is not null or", "F", "A", [](TStringFilter &f) { f.SetNullOption(fnoIsNotNull_Or); },
         "((F = 'A' OR (F IS NOT NULL)))", ""},
        {"null: is null only", "F", "A", [](TStringFilter &f) { f.SetNullOption(fnoIsNull_Only); }, "((F IS NULL))",
         ""},
        {"null: is not null only", "F", "A", [](TStringFilter &f) { f.SetNullOption(fnoIsNotNull_Only); },
         "((F IS NOT NULL))", ""},
        {"mask", "P", "O'N", [](TStringFilter &f) { f.SetFormatMask(QStringLiteral("%-[VALUE]-%")); },
         "(P LIKE '%-O''N-%')", "(P ILIKE E'%-O''N-%')"},
        {"mask, empty value", "P", "",
         [](TStringFilter &f) {
             // With an empty value, the mask's [VALUE] becomes nothing, leaving 'X%'.
             f.SetFormatMask(QStringLiteral("X[VALUE]"));
             f.SetExcludeIfEmpty(false);
         },
         "(P LIKE 'X%')", ""},
        {"prefix and suffix", "S.NAME", "A",
         [](TStringFilter &f) {
             // The prefix and suffix wrap the condition as given, inside its outer bracket.
             f.SetFilterStrPrefix(QStringLiteral("NOT "));
             f.SetFilterStrSuffix(QStringLiteral(" /*x*/"));
         },
         "(NOT S.NAME = 'A' /*x*/)", ""},
        {"control characters dropped", "F", QStringLiteral("A\nB\tC"), nullptr, "(F = 'ABC')", ""},
        {"DEL and C1 controls dropped", "F",
         QStringLiteral("A") + QChar(0x7f) + QStringLiteral("B") + QChar(0x85) + QStringLiteral("C"), nullptr,
         "(F = 'ABC')", ""},
    };
    // Each case gets a fresh filter, and its setup runs before the value is set.
    for (const StringCase &c : cases) {
        TStringFilter filter(c.field, QString());
        if (c.setup)
            c.setup(filter);
        // Further rows show more rules. Unquoted values that are not numbers are quoted and
        // compared without case. A value list that is not numbers or quoted items becomes one
        // quoted string. A backslash is doubled twice for PostgreSQL, once for LIKE and once for
        // the E'' literal.
        filter.SetFieldString(c.value);
        EXPECT_EQ(filter.FilterStr(sqlite()), c.sqlite) << c.name;
        // PostgreSQL is checked only where the row gives an expected text.
        if (!c.postgres.isEmpty()) {
            EXPECT_EQ(filter.FilterStr(postgres()), c.postgres) << c.name;
        }
        // HasCondition must agree with whether any SQLite text is produced.
        EXPECT_EQ(filter.HasCondition(), !c.sqlite.isEmpty()) << c.name;
    }
}

TEST_F(FiltersTest, DateRangeExpressionsTakeWholeDaysInCanonicalForm)
{
    // A filter built with an empty range gives no condition under any null option except
    // IsNull_Only, which needs no range.
    TBaseDateRangeFilter filter(QStringLiteral("LEVYDATE"), TDateRange{});
    EXPECT_EQ(filter.FilterStr(sqlite()), QString());
    filter.SetNullOption(fnoIsNull_Or);
    EXPECT_EQ(filter.FilterStr(sqlite()), QString()) << "no range: no condition, not \"( OR ...)\"";
    filter.SetNullOption(fnoIsNull_Only);
    EXPECT_EQ(filter.FilterStr(sqlite()), QStringLiteral("(LEVYDATE IS NULL)"));
    filter.SetNullOption(fnoIgnoreNulls);

    // Whole days: the end is the day after the to date, so 1/31 gives < 2/1 and every time on 1/31
    // matches.
    filter.SetFieldDateRange(MakeDateRange(day(2015, 1, 1), day(2015, 1, 31)));
    EXPECT_EQ(filter.FilterStr(sqlite()),
              QStringLiteral("(LEVYDATE >= '2015-01-01 00:00:00' AND LEVYDATE < '2015-02-01 00:00:00')"));
    // PostgreSQL marks the same texts as TIMESTAMP literals.
    EXPECT_EQ(
        filter.FilterStr(postgres()),
        QStringLiteral("(LEVYDATE >= TIMESTAMP '2015-01-01 00:00:00' AND LEVYDATE < TIMESTAMP '2015-02-01 00:00:00')"));
    filter.SetNullOption(fnoIsNotNull_Or);
    EXPECT_EQ(
        filter.FilterStr(sqlite()),
        QStringLiteral(
            "((LEVYDATE >= '2015-01-01 00:00:00' AND LEVYDATE < '2015-02-01 00:00:00') OR (LEVYDATE IS NOT NULL))"));
    filter.SetNullOption(fnoIgnoreNulls);

    // An empty from date becomes the fixed lower bound in the expected SQL, and the text then
    // reads Before; the to date 3/2 still ends at 3/3.
    filter.SetFieldDateRange(MakeDateRange(QDateTime(), day(2015, 3, 2)));
    EXPECT_EQ(filter.FilterStr(sqlite()),
              QStringLiteral("(LEVYDATE >= '1899-12-30 00:00:00' AND LEVYDATE < '2015-03-03 00:00:00')"));
    EXPECT_EQ(filter.DisplayText(), QStringLiteral("Before 3/2/2015"));
}

TEST_F(FiltersTest, DateRangeOrderingAndText)
{
    TBaseDateRangeFilter filter(QStringLiteral("D"), MakeDateRange(day(2015, 1, 10), day(2015, 1, 20)));
    // Whichever end changed wins: from moves to 25, past the old to of 20, so to is pulled up to
    // 25.
    filter.SetFieldDateRange(MakeDateRange(day(2015, 1, 25), day(2015, 1, 20)));
    EXPECT_EQ(filter.FieldDateRange(), MakeDateRange(day(2015, 1, 25), day(2015, 1, 25))) << "from pulls to";
    // Now to moves to 5, before from's 25, so from is pulled down to 5.
    filter.SetFieldDateRange(MakeDateRange(day(2015, 1, 25), day(2015, 1, 5)));
    EXPECT_EQ(filter.FieldDateRange(), MakeDateRange(day(2015, 1, 5), day(2015, 1, 5))) << "to pulls from";

    // Equal ends give one date, and an end at the last instant of 9999 gives After.
    EXPECT_EQ(DateRangeText(TDateRange{}), QString());
    EXPECT_EQ(DateRangeText(MakeDateRange(day(2015, 1, 5), day(2015, 1, 5))), QStringLiteral("1/5/2015"));
    EXPECT_EQ(DateRangeText(MakeDateRange(day(2015, 1, 5), day(2015, 2, 1))), QStringLiteral("1/5/2015 to 2/1/2015"));
    EXPECT_EQ(DateRangeText(MakeDateRange(day(2015, 1, 5), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)))),
              QStringLiteral("After 1/5/2015"));
    EXPECT_EQ(YearDateRange(2015), MakeDateRange(day(2015, 1, 1), day(2015, 12, 31)));
}

TEST_F(FiltersTest, DatePickerThatCannotBeReadKeepsItsTextAndNamesTheField)
{
    TDateRangeFilter filter(QStringLiteral("D"), MakeDateRange(day(2015, 1, 1), day(2015, 1, 31)));
    filter.SetFieldTitle(QStringLiteral("Receive Date"));
    // The filter owns both fakes; these pointers stay valid while filter lives.
    FakeDatePicker *from = nullptr;
    FakeDatePicker *to = nullptr;
    filter.SetFromDatePicker(std::unique_ptr<FilterDatePicker>(attach(std::make_unique<FakeDatePicker>(), &from)));
    filter.SetToDatePicker(std::unique_ptr<FilterDatePicker>(attach(std::make_unique<FakeDatePicker>(), &to)));
    EXPECT_FALSE(from->enabled) << "pickers follow the filter's Enabled";
    filter.SetEnabled(true);
    EXPECT_TRUE(to->enabled);

    // from holds a readable new date, but to throws on reading.
    from->shown = day(2016, 2, 2);
    to->invalid = true;
    // A failed read keeps the range in force and records the error prefixed with the field title.
    filter.UpdateFromControls();
    EXPECT_EQ(filter.FieldDateRange(), MakeDateRange(day(2015, 1, 1), day(2015, 1, 31))) << "the range in force stays";
    EXPECT_EQ(filter.InputError(), QStringLiteral("Receive Date: '31/31/2015' is not a valid date"));
    // While the error stands, UpdateControls leaves both pickers untouched, so neither the typed
    // text nor the other picker's new date is lost.
    filter.UpdateControls();
    EXPECT_TRUE(to->invalid) << "the typed text is not overwritten";
    EXPECT_EQ(from->shown, day(2016, 2, 2));
    // Focus goes to the picker that failed to read.
    filter.FocusInputError();
    EXPECT_TRUE(to->focused);
    EXPECT_FALSE(from->focused);

    TBaseFilterList list;
    auto *listed = list.Add(std::make_unique<TDateRangeFilter>(QStringLiteral("E")));
    // Here the to picker is attached first, and from is the one that fails.
    listed->SetToDatePicker(std::unique_ptr<FilterDatePicker>(attach(std::make_unique<FakeDatePicker>(), &to)));
    listed->SetFromDatePicker(std::unique_ptr<FilterDatePicker>(attach(std::make_unique<FakeDatePicker>(), &from)));
    from->invalid = true;
    list.UpdateAllFromControls();
    EXPECT_EQ(list.FilterWithInputError(), nullptr) << "a disabled filter searches nothing";
    listed->SetEnabled(true);
    EXPECT_EQ(list.FilterWithInputError(), listed);

    // Corrected or reset, the error is gone and the pickers show the range again.
    from->invalid = false;
    from->shown = day(2016, 3, 1);
    list.UpdateAllFromControls();
    EXPECT_EQ(list.FilterWithInputError(), nullptr);
    // A new failure, then ResetValue: the reset clears the error, so UpdateAllControls writes the
    // range back and setDate clears invalid.
    to->invalid = true;
    list.UpdateAllFromControls();
    listed->ResetValue();
    EXPECT_TRUE(listed->InputError().isEmpty());
    list.UpdateAllControls();
    EXPECT_FALSE(to->invalid);
}

TEST_F(FiltersTest, SummaryLinesAlignTwoColumnsAfterTheLongestTitle)
{
    TStringFilter name(QStringLiteral("S.NAME"), QString());
    name.SetFieldTitle(QStringLiteral("Name"));
    TStringFilter city(QStringLiteral("S.CITY"), QString());
    city.SetFieldTitle(QStringLiteral("Street Name"));
    TStringFilter untitled(QStringLiteral("A_VERY_LONG_FIELD_NAME"), QString());
    // Only the explicit 'Street Name', 11 characters, counts toward the width.
    EXPECT_EQ(LongestFieldTitle, 11) << "titles from field names do not count";

    name.SetFieldString(QStringLiteral("SMITH"));
    name.SetDisplayValue(QStringLiteral("SMITH")); // the text shown, without an edit
    // Soundex adds '(soundex)' after the shown value.
    name.SetUseSoundex(true);
    city.SetFieldString(QStringLiteral("MAIN"));
    city.SetDisplayValue(QStringLiteral("MAIN"));
    // The colon sits at the longest title plus two: 'Name' is padded to 13 characters, the same
    // place as for 'Street Name'.
    EXPECT_EQ(name.Summary(), QStringLiteral("Name         : SMITH (soundex)"));
    EXPECT_EQ(city.Summary(), QStringLiteral("Street Name  : MAIN"));
    EXPECT_EQ(untitled.Summary(), QString()) << "no value, no line";

    TBaseDateRangeFilter dates(QStringLiteral("D"), MakeDateRange(day(2015, 1, 1), day(2015, 1, 31)));
    dates.SetFieldTitle(QStringLiteral("Levy Date"));
    // A date range summary uses the same text as DateRangeText.
    EXPECT_EQ(dates.Summary(), QStringLiteral("Levy Date    : 1/1/2015 to 1/31/2015"));
}

TEST_F(FiltersTest, StringFilterControlsAndUndo)
{
    TStringFilter filter(QStringLiteral("F"), QStringLiteral("DEF"));
    FakeEdit *edit = nullptr;
    FakeCheckBox *box = nullptr;
    // Attaching the edit while the filter is off disables the edit.
    filter.SetCustomEdit(std::unique_ptr<FilterEdit>(attach(std::make_unique<FakeEdit>(), &edit)));
    filter.SetEnabledCheckBox(std::unique_ptr<FilterCheckBox>(attach(std::make_unique<FakeCheckBox>(), &box)));
    EXPECT_FALSE(edit->enabled);

    edit->shown = QStringLiteral("AB\x01"
                                 "C");
    box->checked = true;
    // Reading the controls takes the edit text without the \x01 and the check box as Enabled, and
    // enabling the filter also enables the edit.
    filter.UpdateFromControls();
    EXPECT_EQ(filter.FieldString(), QStringLiteral("ABC")) << "control characters are dropped";
    EXPECT_TRUE(filter.Enabled());
    EXPECT_TRUE(filter.FilterInUse());
    EXPECT_TRUE(edit->enabled);

    // After SetModified(false), UndoChanges below takes the filter back to ABC and enabled.
    filter.SetModified(false);
    filter.SetFieldString(QStringLiteral("XYZ"));
    filter.SetEnabled(false);
    filter.UndoChanges();
    EXPECT_EQ(filter.FieldString(), QStringLiteral("ABC"));
    EXPECT_TRUE(filter.Enabled());
    EXPECT_FALSE(filter.Modified());

    // ResetValue returns the value to DEF, the constructor's default, but leaves Enabled, so the
    // box stays checked.
    filter.ResetValue();
    filter.UpdateControls();
    EXPECT_EQ(edit->shown, QStringLiteral("DEF"));
    EXPECT_TRUE(box->checked);

    TStringFilter lookup(QStringLiteral("D.ATTORNEYID"), QString());
    FakeEdit *combo = nullptr;
    lookup.SetCustomEdit(
        std::unique_ptr<FilterEdit>(attach(std::make_unique<FakeEdit>(FilterEdit::Kind::LookupCombo), &combo)));
    // With lookup values, the filter stores the combo's key and shows the combo's text.
    lookup.SetUseLookupValue(true);
    combo->key = QStringLiteral("A17");
    combo->shown = QStringLiteral("Jones, Ann");
    lookup.UpdateFromControls();
    EXPECT_EQ(lookup.FieldString(), QStringLiteral("A17"));
    EXPECT_EQ(lookup.DisplayText(), QStringLiteral("Jones, Ann"));
}

// Records LoadingState as each item is applied.
class RecordingFilter : public TStringFilter
{
public:
    RecordingFilter()
        : TStringFilter(QStringLiteral("F"), QString())
    {
    }
    // Records, for each item applied, whether LoadingState was set and the name=value pair passed
    // in, then applies it as usual.
    bool ApplyStateItem(const QString &name, const QString &value) override
    {
        loadingSeen << LoadingState();
        applied << name + QLatin1Char('=') + value;
        return TStringFilter::ApplyStateItem(name, value);
    }
    QList<bool> loadingSeen;
    QStringList applied;
};

// A value longer than its field never becomes a condition: the edit is made to cut typed text,
// and a longer value (from a saved state) is an input error naming the field.
TEST_F(FiltersTest, ValuesLongerThanTheFieldAreRefusedNamingIt)
{
    // One row: the widths in play, the value length, and the edit limit and refusal expected.
    const struct
    {
        const char *what;
        int editLimit; // the edit's own maximum length (0: none)
        int fieldWidth; // SetMaxLength (0: not set)
        bool list; // MultipleValues
        int valueLength;
        int limit; // the edit's limit afterwards
        bool refused;
    } cases[] = {
        {"no width anywhere: the cap", 0, 0, false, 255, 255, false},
        {"no width anywhere: one over the cap", 0, 0, false, 256, 255, true},
        {"the edit's width", 8, 0, false, 9, 8, true},
        {"the edit's width, fitting", 8, 0, false, 8, 8, false},
        {"a field width set", 0, 40, false, 41, 40, true},
        {"a list of values may be longer", 0, 0, true, 3000, 0, false},
        {"but not endless", 0, 0, true, 4001, 0, true},
    };
    // Worked rows: with no width the cap is 255, so 256 characters is refused. A field width of 40
    // also sets the edit limit to 40. A value list leaves the edit limit alone and is refused only
    // past 4000.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TBaseFilterList list;
        auto *filter = list.Add(std::make_unique<TStringFilter>(QStringLiteral("S.NAME"), QString()));
        filter->SetFieldTitle(QStringLiteral("Subject Name"));
        filter->SetMultipleValues(c.list);
        if (c.fieldWidth > 0)
            filter->SetMaxLength(c.fieldWidth);
        auto edit = std::make_unique<FakeEdit>();
        edit->limit = c.editLimit;
        FakeEdit *shown = edit.get();
        filter->SetCustomEdit(std::move(edit));
        filter->SetEnabled(true);
        // A zero limit in the row means the edit keeps its own.
        EXPECT_EQ(shown->limit, c.limit ? c.limit : c.editLimit);
        filter->SetFieldString(QString(c.valueLength, QLatin1Char('A')));
        // The message names the field title and the limit that was passed.
        const QString expected = c.refused
                                     ? QStringLiteral("Subject Name: the search value is longer than %1 characters")
                                           .arg(c.list ? 4000 : c.limit)
                                     : QString();
        EXPECT_EQ(filter->InputError(), expected);
        EXPECT_EQ(list.FilterWithInputError(), c.refused ? filter : nullptr);
        filter->SetEnabled(false);
        EXPECT_EQ(list.FilterWithInputError(), nullptr) << "a filter that is off asks nothing";
    }
}

TEST_F(FiltersTest, FilterStateStrings)
{
    TStringFilter jones(QStringLiteral("F"), QString());
    jones.SetEnabled(true);
    jones.SetFieldString(QStringLiteral("JONES"));
    // The state lists Enabled, FieldString and UseSoundex, separated by US.
    EXPECT_EQ(jones.StateStr(), QStringLiteral("Enabled=1") + US + "FieldString=JONES" + US + "UseSoundex=0");

    TStringFilter tricky(QStringLiteral("F"), QString());
    tricky.SetEnabled(true);
    tricky.SetFieldString(QStringLiteral(" A=B==C "));
    TStringFilter copy(QStringLiteral("F"), QString());
    // A round trip through the state string.
    copy.SetStateStr(tricky.StateStr());
    EXPECT_EQ(copy.FieldString(), QStringLiteral(" A=B==C ")) << "only the first \"=\" splits; blanks kept";
    EXPECT_TRUE(copy.Enabled());

    copy.SetStateStr(QStringLiteral("FieldString=A\tB\x01"
                                    "C"));
    EXPECT_EQ(copy.FieldString(), QStringLiteral("ABC")) << "control characters are dropped from saved values";

    RecordingFilter recording;
    // Empty items and items without '=' are skipped, and an unknown name still reaches
    // ApplyStateItem. The lower-case repeat of FieldString is passed the first value, A.
    recording.SetStateStr(QStringLiteral("FieldString=A") + US + US + "Unknown=7" + US + "fieldstring=B" + US
                          + "NoEquals");
    EXPECT_EQ(recording.FieldString(), QStringLiteral("A")) << "a name given twice takes its first value";
    EXPECT_EQ(recording.applied, QStringList({"FieldString=A", "Unknown=7", "fieldstring=A"}));
    // LoadingState is set for each item and cleared once loading ends.
    EXPECT_EQ(recording.loadingSeen, QList<bool>({true, true, true}));
    EXPECT_FALSE(recording.LoadingState());

    // A boolean that cannot be read throws, and LoadingState is still cleared.
    EXPECT_THROW(recording.SetStateStr(QStringLiteral("Enabled=yes")), EConvertError);
    EXPECT_FALSE(recording.LoadingState());
    EXPECT_THROW(recording.SetStateStr(QStringLiteral("UseSoundex=")), EConvertError);
    EXPECT_FALSE(recording.LoadingState());

    TBaseDateRangeFilter dates(QStringLiteral("D"), TDateRange{});
    dates.SetEnabled(true);
    // Date ranges are written as from,to in the short date format set in SetUp.
    dates.SetFieldDateRange(MakeDateRange(QDateTime(), day(2015, 1, 31)));
    EXPECT_EQ(dates.StateStr(), QStringLiteral("Enabled=1") + US + "FieldDateRange=12/30/1899,1/31/2015");
    // The copy starts from another year, so the restore visibly changes it.
    TBaseDateRangeFilter datesCopy(QStringLiteral("D"), YearDateRange(2001));
    datesCopy.SetStateStr(dates.StateStr());
    EXPECT_EQ(datesCopy.FieldDateRange(), dates.FieldDateRange());
    // A single date without ',' leaves the range as it was.
    datesCopy.SetStateStr(QStringLiteral("FieldDateRange=1/1/2015"));
    EXPECT_EQ(datesCopy.FieldDateRange(), dates.FieldDateRange()) << "an item without \",\" is not taken";
    // An unreadable date throws, and loading is cleared afterwards.
    EXPECT_THROW(datesCopy.SetStateStr(QStringLiteral("FieldDateRange=1/1/2015,13/45/2015")), EConvertError);
    EXPECT_FALSE(datesCopy.LoadingState());
}

TEST_F(FiltersTest, StateItemsKeepNestedListsWhole)
{
    // SplitStateItems splits at US only outside STX/ETX pairs, so a nested list stays inside its
    // item.
    const QString nested = STX + QStringLiteral("A") + US + "Enabled=1" + ETX;
    EXPECT_EQ(SplitStateItems(QStringLiteral("Enabled=1") + US + "List=" + nested + US + "X=2"),
              QStringList({"Enabled=1", "List=" + nested, "X=2"}));
    // SplitStateEntries returns what lies inside each top-level pair. Text outside any pair is
    // dropped, and an empty pair gives an empty entry.
    EXPECT_EQ(
        SplitStateEntries(QStringLiteral("12") + STX + "A" + US + "x=" + STX + "B" + ETX + ETX + "junk" + STX + ETX),
        QStringList({QStringLiteral("A") + US + "x=" + STX + "B" + ETX, QString()}));
}

} // namespace
