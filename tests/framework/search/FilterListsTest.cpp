/*
 * Tests how filter lists join their filters' conditions into one WHERE condition, and how they
 * write and restore their saved state. Each test builds a list, mostly with addText, which makes
 * an enabled prefix-matching text filter in a given group, and compares FilterStr with the exact
 * SQLite text. State strings wrap each filter's entry in the ASCII control characters STX and ETX,
 * with US between the entry name and its name=value items. ExecutionFilters nests a sub-query
 * filter with its own list, and the last two tests use it.
 */
#include "framework/search/FilterLists.h"
#include "platform/sql/SqlDialects.h"
#include "platform/system/FormatSettings.h"
#include "FakeControls.h"

#include <gtest/gtest.h>
#include "support/QtPrinters.h"

namespace {

// Separators of the state format: US between items, STX and ETX around each filter's entry.
const QChar US(31);
const QChar STX(2);
const QChar ETX(3);

QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// One dialect object is built on first use and shared by every test.
const SqliteDialect &sqlite()
{
    static const SqliteDialect dialect;
    return dialect;
}

// Non-exact matching makes the value a prefix, so each condition is a range from the lowered value
// up to the value with its last character raised by one, as in 'a' to 'b'.
TStringFilter *addText(TBaseFilterList &list, const QString &field, int group, const QString &value = QString())
{
    auto *filter = list.Add(std::make_unique<TStringFilter>(field, QString()));
    filter->SetExactMatch(false);
    filter->SetGroupIndex(group);
    filter->SetFieldString(value);
    filter->SetEnabled(true);
    return filter;
}

class FilterListsTest : public ::testing::Test
{
protected:
    // The state strings below write date ranges in the short date format, so it is fixed for the
    // expected texts.
    void SetUp() override { FormatSettings::setShortDateFormat(QStringLiteral("M/d/yyyy")); }
};

TEST_F(FilterListsTest, JoinsBracketedByConsecutiveGroup)
{
    TFilterList list;
    // With nothing to filter, the list gives an always-true condition, so text that joins it into
    // a query stays valid.
    EXPECT_EQ(list.FilterStr(sqlite()), QStringLiteral("1 = 1"));
    addText(list, QStringLiteral("S.NAME"), 1, QStringLiteral("A"));
    addText(list, QStringLiteral("S.CITY"), 1, QStringLiteral("B"));
    // A filter with no value adds no term and no empty bracket to its group.
    addText(list, QStringLiteral("S.EMPTY"), 1);
    addText(list, QStringLiteral("R.STATUS"), 4, QStringLiteral("C"));
    EXPECT_EQ(list.FilterStr(sqlite()),
              QStringLiteral("(((S.NAME >= 'a' COLLATE UNOCASE AND S.NAME < 'b' COLLATE UNOCASE)) AND "
                             "((S.CITY >= 'b' COLLATE UNOCASE AND S.CITY < 'c' COLLATE UNOCASE))) AND "
                             "(((R.STATUS >= 'c' COLLATE UNOCASE AND R.STATUS < 'd' COLLATE UNOCASE)))"));

    addText(list, QStringLiteral("S.ZIP"), 1, QStringLiteral("D"));
    EXPECT_EQ(list.FilterStr(sqlite()),
              QStringLiteral("(((S.NAME >= 'a' COLLATE UNOCASE AND S.NAME < 'b' COLLATE UNOCASE)) AND "
                             "((S.CITY >= 'b' COLLATE UNOCASE AND S.CITY < 'c' COLLATE UNOCASE))) AND "
                             "(((R.STATUS >= 'c' COLLATE UNOCASE AND R.STATUS < 'd' COLLATE UNOCASE))) AND "
                             "(((S.ZIP >= 'd' COLLATE UNOCASE AND S.ZIP < 'e' COLLATE UNOCASE)))"))
        << "a group split by another gets two bracket pairs";
    // Items is zero-based: these switch off S.CITY, R.STATUS and S.ZIP, leaving only S.NAME in
    // group 1.
    list.Items(1)->SetEnabled(false);
    list.Items(3)->SetEnabled(false);
    list.Items(4)->SetEnabled(false);
    EXPECT_EQ(list.FilterStr(sqlite()),
              QStringLiteral("(((S.NAME >= 'a' COLLATE UNOCASE AND S.NAME < 'b' COLLATE UNOCASE)))"));
}

TEST_F(FilterListsTest, OrJoinsAreBracketedAsAWhole)
{
    TBaseFilterList list;
    // fcOr on the group-0 filter makes the join to group 1 an OR, and the whole OR gets one more
    // bracket, so later AND terms join it from outside.
    addText(list, QStringLiteral("A"), 0, QStringLiteral("1"))->SetConjunction(fcOr);
    addText(list, QStringLiteral("B"), 1, QStringLiteral("2"));
    EXPECT_EQ(list.FilterStr(sqlite()), QStringLiteral("((((A >= '1' COLLATE UNOCASE AND A < '2' COLLATE UNOCASE))) OR "
                                                       "(((B >= '2' COLLATE UNOCASE AND B < '3' COLLATE UNOCASE))))"))
        << "the first filter's OR joins the second; a later AND line cannot bind inside";
    // C is in B's group, so the OR between them sits inside group 1's own bracket.
    addText(list, QStringLiteral("C"), 1, QStringLiteral("3"))->SetConjunction(fcOr);
    EXPECT_EQ(list.FilterStr(sqlite()), QStringLiteral("((((A >= '1' COLLATE UNOCASE AND A < '2' COLLATE UNOCASE))) OR "
                                                       "(((B >= '2' COLLATE UNOCASE AND B < '3' COLLATE UNOCASE)) OR "
                                                       "((C >= '3' COLLATE UNOCASE AND C < '4' COLLATE UNOCASE))))"));

    TBaseFilterList inner;
    addText(inner, QStringLiteral("A"), 0, QStringLiteral("1"));
    addText(inner, QStringLiteral("B"), 0, QStringLiteral("2"))->SetConjunction(fcOr);
    EXPECT_EQ(inner.FilterStr(sqlite()), QStringLiteral("(((A >= '1' COLLATE UNOCASE AND A < '2' COLLATE UNOCASE)) OR "
                                                        "((B >= '2' COLLATE UNOCASE AND B < '3' COLLATE UNOCASE)))"))
        << "an OR inside one group is already bracketed";
}

TEST_F(FilterListsTest, ListStateStringsAndRestoring)
{
    TFilterList list;
    auto *name = addText(list, QStringLiteral("S.NAME"), 1, QStringLiteral("SMITH"));
    auto *city = addText(list, QStringLiteral("S.CITY"), 1);
    auto *masked = addText(list, QStringLiteral("MASKED"), 1, QStringLiteral("KEEP"));
    // A masked filter is left untouched when state is restored, as the last check of this test
    // shows.
    masked->SetMask(true);
    masked->SetEnabled(false);
    // Only S.NAME is written: S.CITY has no value and MASKED is disabled.
    EXPECT_EQ(list.StateStr(),
              STX + QStringLiteral("S.NAME") + US + "Enabled=1" + US + "FieldString=SMITH" + US + "UseSoundex=0" + ETX)
        << "filters without a condition and disabled filters are left out";

    // Three entries: a lower-case name that still matches S.NAME, a name no filter has, which is
    // skipped, and a second S.NAME entry that wins because it is applied last.
    const QString twice = STX + QStringLiteral("s.name") + US + "FieldString=ONE" + ETX + STX + "NOSUCH" + US
                          + "FieldString=X" + ETX + STX + "S.NAME" + US + "FieldString=TWO" + US + "Enabled=0" + ETX;
    // City gets a value the restore must clear, because filters not named in the state are reset.
    city->SetFieldString(QStringLiteral("STALE"));
    // Text before the first STX is not taken as an entry.
    list.SetStateStr(QStringLiteral("51") + twice);
    EXPECT_EQ(name->FieldString(), QStringLiteral("TWO")) << "both entries apply in order";
    EXPECT_FALSE(name->Enabled());
    EXPECT_TRUE(name->FilterInUse());
    EXPECT_EQ(city->FieldString(), QString()) << "unnamed filters hold their default";
    EXPECT_TRUE(city->Enabled()) << "and keep their Enabled";
    EXPECT_FALSE(city->FilterInUse());
    EXPECT_EQ(masked->FieldString(), QStringLiteral("KEEP")) << "masked filters are not reset";
}

// The execution search's filters, with the levy conditions in a sub-query.
struct ExecutionFilters
{
    TFilterList list;
    // Raw pointers into filters owned by list or by levy's sub-list.
    TStringFilter *name;
    TSubQueryFilter *levy;
    TStringFilter *leviedBy;
    TBaseDateRangeFilter *levyDate;

    // Builds a name filter in group 1 and a sub-query filter in group 2. The sub-query's own list
    // holds a levied-by text filter and a date range filter, and its SQL carries the &Where macro
    // that receives their condition.
    ExecutionFilters()
    {
        name = addText(list, QStringLiteral("S.Name"), 1);
        levy = list.Add(std::make_unique<TSubQueryFilter>(QStringLiteral("/*DOCKET_RECEIPTNO_SUB*/D.RECEIPTNO")));
        levy->SetGroupIndex(2);
        levy->SubQueryFilterList()->SQL() << QStringLiteral("SELECT RECEIPTNO FROM LEVY WHERE &Where");
        leviedBy = addText(*levy->SubQueryFilterList(), QStringLiteral("LEVIEDBY"), 2);
        // Starting from an empty range, the date filter gives no condition until a range is set.
        levyDate = levy->SubQueryFilterList()->Add(
            std::make_unique<TBaseDateRangeFilter>(QStringLiteral("LEVYDATE"), TDateRange{}));
        levyDate->SetGroupIndex(2);
        levyDate->SetEnabled(true);
    }
};

TEST_F(FilterListsTest, SubQueryFilter)
{
    ExecutionFilters exec;
    EXPECT_EQ(exec.levy->FilterStr(sqlite()), QString()) << "empty sub-filters give no condition";
    EXPECT_EQ(exec.list.StateStr(), QString()) << "and no state entry";

    exec.leviedBy->SetFieldString(QStringLiteral("1234"));
    // The range ends at 1/31, so the condition stops before the next midnight, 2/1, which takes in
    // the whole last day.
    exec.levyDate->SetFieldDateRange(MakeDateRange(day(2015, 1, 1), day(2015, 1, 31)));
    EXPECT_EQ(exec.list.FilterStr(sqlite()),
              QStringLiteral("((/*DOCKET_RECEIPTNO_SUB*/D.RECEIPTNO IN (SELECT RECEIPTNO FROM LEVY WHERE "
                             "(((LEVIEDBY >= '1234' COLLATE UNOCASE AND LEVIEDBY < '1235' COLLATE UNOCASE)) "
                             "AND (LEVYDATE >= "
                             "'2015-01-01 00:00:00' AND LEVYDATE < '2015-02-01 00:00:00')))))"));
    EXPECT_EQ(exec.levy->Summary(), exec.levy->SubQueryFilterList()->Summary());

    // Assigning replaces the single line added in the constructor with three lines.
    exec.levy->SubQueryFilterList()->SQL() = QStringList({"SELECT RECEIPTNO", "FROM LEVY", "WHERE &WHERE"});
    EXPECT_EQ(exec.levy->SubQueryFilterList()->FinalSQL(sqlite()),
              QStringLiteral("SELECT RECEIPTNO FROM LEVY WHERE "
                             "(((LEVIEDBY >= '1234' COLLATE UNOCASE AND LEVIEDBY < '1235' COLLATE UNOCASE)) "
                             "AND (LEVYDATE >= '2015-01-01 00:00:00' AND LEVYDATE < '2015-02-01 00:00:00'))"))
        << "one line, whatever the letter case of the macro";

    // Switching the sub-query off switches its sub-filters off too.
    exec.levy->SetEnabled(false);
    EXPECT_FALSE(exec.leviedBy->Enabled());
    EXPECT_FALSE(exec.levy->Enabled());
    // leviedBy's default is now off, so the re-enable below leaves it off while levyDate comes
    // back on.
    exec.leviedBy->SetDefaultEnabled(false);
    exec.levy->SetEnabled(true);
    EXPECT_FALSE(exec.leviedBy->Enabled()) << "switching on gives the sub-filters their default";
    EXPECT_TRUE(exec.levyDate->Enabled());
    EXPECT_TRUE(exec.levy->Enabled());
}

TEST_F(FilterListsTest, NestedExecutionStateSurvivesReadWriteRead)
{
    ExecutionFilters exec;
    // A value with a quote and an equals sign checks that neither breaks the state text.
    exec.name->SetFieldString(QStringLiteral("O'BRIEN = JR"));
    exec.leviedBy->SetFieldString(QStringLiteral("1234"));
    exec.levyDate->SetFieldDateRange(MakeDateRange(day(2015, 1, 1), day(2015, 1, 31)));
    const QString state = exec.list.StateStr();
    // The sub-query's entry holds the whole nested list after SubQueryFilterList=, each sub-filter
    // in its own STX/ETX pair, so the outer ETX comes only after theirs.
    const QString expected = STX + QStringLiteral("S.Name") + US + "Enabled=1" + US + "FieldString=O'BRIEN = JR" + US
                             + "UseSoundex=0" + ETX + STX + "/*DOCKET_RECEIPTNO_SUB*/D.RECEIPTNO" + US + "Enabled=1"
                             + US + "SubQueryFilterList=" + STX + "LEVIEDBY" + US + "Enabled=1" + US
                             + "FieldString=1234" + US + "UseSoundex=0" + ETX + STX + "LEVYDATE" + US + "Enabled=1" + US
                             + "FieldDateRange=1/1/2015,1/31/2015" + ETX + ETX;
    EXPECT_EQ(state, expected);

    ExecutionFilters reopened;
    // A stale sub-filter value that the restore must replace.
    reopened.leviedBy->SetFieldString(QStringLiteral("STALE"));
    reopened.list.SetStateStr(QStringLiteral("21") + state);
    // Writing again after reading gives the same text, and the restored filters give the same SQL
    // as the originals.
    EXPECT_EQ(reopened.list.StateStr(), state);
    EXPECT_EQ(reopened.list.FilterStr(sqlite()), exec.list.FilterStr(sqlite()));

    ExecutionFilters again;
    again.list.SetStateStr(reopened.list.StateStr());
    // Comparing UTF-8 bytes checks that every control character survives the second round trip
    // exactly.
    EXPECT_EQ(again.list.StateStr().toUtf8(), state.toUtf8());
}

} // namespace
