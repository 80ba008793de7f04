/*
 * Tests the rules behind the main window that need no database. TamorMainRights reads eight access
 * codes through an AccessLevelSource and works out from them which tabs show, what can be edited,
 * a SQL category filter, the categories offered and the reports disabled. TamorMainStart turns
 * login, employee link and rights into a start outcome. TamorMainFilters builds the filter text
 * and the caption, and OfficerListQuery builds the officer list SQL with bound unit names. A fake
 * source stands in for the stored codes, answering by section and recording every key it is asked
 * for.
 */
#include "courtprocess/data/TamorMainRights.h"

#include "tests/support/QtPrinters.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// Codes by section; records which keys were read, in order.
class FakeAccessLevels : public AccessLevelSource
{
public:
    explicit FakeAccessLevels(QHash<QString, QString> codes)
        : m_codes(std::move(codes))
    {
    }
    // Each call appends "suite/module/section" to asked, which is mutable so this const override
    // can log. A section with no code given answers "FA".
    QString accessLevel(const QString &suite, const QString &module, const QString &section) const override
    {
        asked.append(suite + QLatin1Char('/') + module + QLatin1Char('/') + section);
        return m_codes.value(section, QStringLiteral("FA"));
    }
    mutable QStringList asked;

private:
    QHash<QString, QString> m_codes;
};

// The seven codes go to their sections in the order ENF, NON, CRI, DVI, COM, EXE, OTH; the cld
// argument feeds TAMORCOM. TAMORASSIGN is always "XX".
TamorMainRights rightsOf(const QString &enf, const QString &non, const QString &cri, const QString &dvi,
                         const QString &cld, const QString &exe, const QString &oth)
{
    const FakeAccessLevels levels({{"TAMORENF", enf},
                                   {"TAMORNON", non},
                                   {"TAMORCRI", cri},
                                   {"TAMORDVI", dvi},
                                   {"TAMORCOM", cld},
                                   {"TAMOREXE", exe},
                                   {"TAMOROTH", oth},
                                   {"TAMORASSIGN", "XX"}});
    return TamorMainRights::read(levels);
}

TEST(TamorMainRights, ReadsTheEightKeysInTheirOrder)
{
    // Every section left out answers "FA"; only TAMORCOM and TAMORASSIGN differ, and they come
    // back as xsChildAccess and xsAssignAccess.
    const FakeAccessLevels levels({{"TAMORCOM", "LA"}, {"TAMORASSIGN", "XX"}});
    const TamorMainRights rights = TamorMainRights::read(levels);
    EXPECT_EQ(levels.asked,
              QStringList({"DAV_TAMOR/TAMOR/TAMORENF", "DAV_TAMOR/TAMOR/TAMORNON", "DAV_TAMOR/TAMOR/TAMORCRI",
                           "DAV_TAMOR/TAMOR/TAMORDVI", "DAV_TAMOR/TAMOR/TAMORCOM", "DAV_TAMOR/TAMOR/TAMOREXE",
                           "DAV_TAMOR/TAMOR/TAMOROTH", "DAV_TAMOR/TAMOR/TAMORASSIGN"}));
    EXPECT_EQ(rights.xsChildAccess, "LA");
    EXPECT_EQ(rights.xsAssignAccess, "XX");
}

struct RightsCase
{
    const char *name;
    // The seven codes follow rightsOf's parameter order.
    QStringList codes; // ENF NON CRI DVI CLD EXE OTH
    bool documentsTab;
    bool executionsTab;
    // Compared with recordsViewOnly.
    bool addDeleteDisabled;
    // Compared with both hasNoRights and a QuitNoRights outcome from TamorMainStart::afterRights.
    bool noRights;
    bool configuration;
    const char *accessFilter;
    QStringList categories;
};

class RightsTable : public ::testing::TestWithParam<RightsCase>
{ };

TEST_P(RightsTable, DecidesTabsActionsAndFilter)
{
    const RightsCase &c = GetParam();
    const TamorMainRights rights =
        rightsOf(c.codes[0], c.codes[1], c.codes[2], c.codes[3], c.codes[4], c.codes[5], c.codes[6]);
    EXPECT_EQ(rights.documentsTabVisible(), c.documentsTab);
    EXPECT_EQ(rights.executionsTabVisible(), c.executionsTab);
    // Writ entry is expected to be enabled exactly when the executions tab shows.
    EXPECT_EQ(rights.writsOfExecutionEntryEnabled(), c.executionsTab);
    EXPECT_EQ(rights.recordsViewOnly(), c.addDeleteDisabled);
    EXPECT_EQ(rights.hasNoRights(), c.noRights);
    EXPECT_EQ(TamorMainStart::afterRights(rights) == TamorMainStart::Outcome::QuitNoRights, c.noRights);
    EXPECT_EQ(rights.configurationEnabled(), c.configuration);
    EXPECT_EQ(rights.accessFilter(), QString::fromLatin1(c.accessFilter));
    EXPECT_EQ(rights.availableCategories(), c.categories);
}

// In these cases the filter adds "Category <> 'X'" for each document category coded XX, in the
// order ENF, NON, CRI, DVI, CLD, and is empty when there are none. The categories offered are the
// FA ones, sorted. The executions tab shows whenever EXE is not XX. Configuration follows OTH not
// being XX. Only the all-XX case has no rights, and only all six record codes LA make the records
// view-only.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, RightsTable,
    ::testing::Values(
        RightsCase{"DocumentsNoneExecutionsFull",
                   {"XX", "XX", "XX", "XX", "XX", "FA", "XX"},
                   false,
                   true,
                   false,
                   false,
                   false,
                   "Category <> 'ENF' AND Category <> 'NON' AND Category <> 'CRI' AND Category <> 'DVI' "
                   "AND Category <> 'CLD'",
                   {}},
        RightsCase{"DocumentsNoneExecutionsLimitedStillStarts",
                   {"XX", "XX", "XX", "XX", "XX", "LA", "XX"},
                   false,
                   true,
                   false,
                   false,
                   false,
                   "Category <> 'ENF' AND Category <> 'NON' AND Category <> 'CRI' AND Category <> 'DVI' "
                   "AND Category <> 'CLD'",
                   {}},
        RightsCase{
            "AllSixRecordsLimited", {"LA", "LA", "LA", "LA", "LA", "LA", "FA"}, true, true, true, false, true, "", {}},
        RightsCase{"FiveLimitedOneNone",
                   {"LA", "LA", "XX", "LA", "LA", "LA", "LA"},
                   true,
                   true,
                   false,
                   false,
                   true,
                   "Category <> 'CRI'",
                   {}},
        RightsCase{"AllSevenNone",
                   {"XX", "XX", "XX", "XX", "XX", "XX", "XX"},
                   false,
                   false,
                   false,
                   true,
                   false,
                   "Category <> 'ENF' AND Category <> 'NON' AND Category <> 'CRI' AND Category <> 'DVI' "
                   "AND Category <> 'CLD'",
                   {}},
        RightsCase{"OnlyConfiguration",
                   {"XX", "XX", "XX", "XX", "XX", "XX", "FA"},
                   false,
                   false,
                   false,
                   false,
                   true,
                   "Category <> 'ENF' AND Category <> 'NON' AND Category <> 'CRI' AND Category <> 'DVI' "
                   "AND Category <> 'CLD'",
                   {}},
        RightsCase{"FullEverywhere",
                   {"FA", "FA", "FA", "FA", "FA", "FA", "FA"},
                   true,
                   true,
                   false,
                   false,
                   true,
                   "",
                   {"CLD", "CRI", "DVI", "ENF", "NON"}},
        RightsCase{"MixedCategories",
                   {"FA", "XX", "LA", "FA", "FA", "XX", "LA"},
                   true,
                   false,
                   false,
                   false,
                   true,
                   "Category <> 'NON'",
                   {"CLD", "DVI", "ENF"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TamorMainRights, AddAndDeleteFollowTheTab)
{
    // Five document codes "LA" and one "XX": some document code differs from "LA".
    const TamorMainRights someDocs = rightsOf("LA", "LA", "XX", "LA", "LA", "LA", "LA");
    EXPECT_TRUE(someDocs.documentsEditable());
    EXPECT_FALSE(someDocs.executionsEditable());

    // All five document codes are LA, so documents are not editable, while EXE at FA keeps
    // executions editable.
    const TamorMainRights viewOnlyDocs = rightsOf("LA", "LA", "LA", "LA", "LA", "FA", "LA");
    EXPECT_FALSE(viewOnlyDocs.documentsEditable());
    EXPECT_TRUE(viewOnlyDocs.executionsEditable());
}

TEST(TamorMainRights, FullAccessByCategory)
{
    const TamorMainRights rights = rightsOf("FA", "LA", "XX", "FA", "LA", "FA", "XX");
    // Only categories coded FA have full access, and EXEC is answered from the EXE code. The match
    // is case-sensitive ("enf" fails), and empty and OTH get none.
    const QList<std::pair<const char *, bool>> cases{{"ENF", true},  {"NON", false}, {"CRI", false},
                                                     {"DVI", true},  {"CLD", false}, {"EXEC", true},
                                                     {"enf", false}, {"", false},    {"OTH", false}};
    for (const auto &[category, expected] : cases)
        EXPECT_EQ(rights.HasFullAccess(category), expected) << category;
}

TEST(TamorMainRights, WithoutExecutionRightsNoExecutionReportPrints)
{
    // EXE at XX disables nine execution and levy reports, in this order; other reports such as
    // Activity Report stay enabled.
    const QStringList disabled = rightsOf("FA", "FA", "FA", "FA", "FA", "XX", "FA").disabledReports();
    EXPECT_EQ(disabled, QStringList({"Executions by Clerk", "Executions by Date Received", "Executions by Service Date",
                                     "Executions by Status", "Execution Financial", "Executions Past Due",
                                     "Levies by Clerk", "Levies by Date Received", "Levies by Status"}));
    EXPECT_FALSE(disabled.contains("Activity Report"));
    // EXE at LA is enough to keep every report enabled.
    EXPECT_TRUE(rightsOf("FA", "FA", "FA", "FA", "FA", "LA", "FA").disabledReports().isEmpty());
}

TEST(TamorMainStart, LoginAndEmployeeLinkEndTheProgram)
{
    using TamorMainStart::Outcome;
    // An empty login ends the program without a message.
    EXPECT_EQ(TamorMainStart::afterLogin(""), Outcome::QuitSilently);
    EXPECT_EQ(TamorMainStart::afterLogin("CLERK"), Outcome::Continue);
    // A blank employee number, spaces only, or "NO LINK" with or without trailing spaces all count
    // as not linked.
    for (const char *perNo : {"", "   ", "NO LINK", "NO LINK  "})
        EXPECT_EQ(TamorMainStart::afterPerNo(perNo), Outcome::QuitNotLinked) << perNo;
    EXPECT_EQ(TamorMainStart::afterPerNo("1042"), Outcome::Continue);
    EXPECT_EQ(TamorMainStart::NotLinkedMessage,
              "Your loginname is not linked to an employee record.  The link must be made to access this program.");
    EXPECT_EQ(TamorMainStart::NoRightsMessage,
              "Insufficient Rights to Access this Module... Contact your System Administrator.");
}

TEST(TamorMainFilters, DefaultAndNoStatusFilterTexts)
{
    const QString access = QStringLiteral("Category <> 'CRI'");
    // The access filter and, when filtering is on, the status clause are each added after " AND ".
    // With neither, " AND 1=1" is returned, so the text always begins with AND, like the clause
    // showInGrid sets.
    EXPECT_EQ(TamorMainFilters::documentsFilters(access, true), " AND Category <> 'CRI' AND R.Status <> 'SERVED'");
    EXPECT_EQ(TamorMainFilters::documentsFilters("", true), " AND R.Status <> 'SERVED'");
    EXPECT_EQ(TamorMainFilters::executionsFilters(true), " AND D.Status <> 'SATISFIED'");
    EXPECT_EQ(TamorMainFilters::documentsFilters(access, false), " AND Category <> 'CRI'");
    EXPECT_EQ(TamorMainFilters::documentsFilters("", false), " AND 1=1");
    EXPECT_EQ(TamorMainFilters::executionsFilters(false), " AND 1=1");
    // The caption has two spaces between its bracketed parts.
    EXPECT_EQ(TamorMainFilters::caption("Name", TamorMainFilters::filterOption(true)),
              "TAMORIX [Sort: Name]  [Filter: ON]");
    EXPECT_EQ(TamorMainFilters::caption("Name", TamorMainFilters::filterOption(false)),
              "TAMORIX [Sort: Name]  [Filter: OFF]");
}

TEST(OfficerListQuery, BindsUnitNamesAndKeepsAnEmptyListEmpty)
{
    // Each unit becomes its own named placeholder :Unit1, :Unit2 and so on, joined with OR. The
    // values are bound, so "O'Neil Unit" never enters the SQL text.
    const OfficerListQuery units = OfficerListQuery::build(false, {"PATROL", "O'Neil Unit"});
    EXPECT_EQ(units.sql, "SELECT Name, HIDE, PerNo, Unit, ISAPPARATUS FROM EmpMast WHERE HIDE = 0 AND "
                         "ISAPPARATUS = 0 AND (Unit = :Unit1 OR Unit = :Unit2) ORDER BY NAME");
    EXPECT_EQ(units.unitValues, QVariantList({"PATROL", "O'Neil Unit"}));

    // An empty list still gets a :Unit1 clause, bound to a null QString.
    const OfficerListQuery none = OfficerListQuery::build(false, {});
    EXPECT_TRUE(none.sql.contains("(Unit = :Unit1)"));
    EXPECT_EQ(none.unitValues, QVariantList({QString()}));

    // Asking for all officers drops the unit clause and binds no values.
    const OfficerListQuery all = OfficerListQuery::build(true, {"PATROL"});
    EXPECT_EQ(
        all.sql,
        "SELECT Name, HIDE, PerNo, Unit, ISAPPARATUS FROM EmpMast WHERE HIDE = 0 AND ISAPPARATUS = 0 ORDER BY NAME");
    EXPECT_TRUE(all.unitValues.isEmpty());
}

} // namespace
