/*
 * Checks the form's rules as pure values, with no form or database. Each row of the rights table
 * is run under the five document categories, which tests edit access, the Edit button on each
 * page, what Edit unlocks and the alphabetize control. Further tests pin the panel layout of each
 * category and the two-way mapping between worksheet footer codes and option indexes.
 */
#include "courtprocess/records/DocumentFormRules.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Gives all six category access codes, executions included, the same value, so that only the
// assignment and admin codes differ between rows.
TamorMainRights rightsWith(const QString &category, const QString &assign, const QString &admin)
{
    TamorMainRights rights;
    for (QString *code : {&rights.xsEnfAccess, &rights.xsNonAccess, &rights.xsCrimAccess, &rights.xsDviAccess,
                          &rights.xsChildAccess, &rights.xsExecAccess})
        *code = category;
    rights.xsAssignAccess = assign;
    rights.xsAdmAccess = admin;
    return rights;
}

// Everything leaves the fourth flag off, and PaperAssignment sets only that flag, so the two never
// match each other.
constexpr EditUnlock Everything{true, true, true, false};
constexpr EditUnlock Nothing{};
constexpr EditUnlock PaperAssignment{false, false, false, true};

// One combination of category, assignment and admin codes, with the outcome expected under every
// category.
struct RightsCase
{
    const char *name;
    const char *categoryCode;
    const char *assign;
    const char *admin;
    bool edit; // Edit enabled on show and on Description
    bool editOnServiceWithSubjects; // Edit enabled while Service Information shows
    bool editOnServiceWithoutSubjects;
    EditUnlock onDescription; // what Edit unlocks there
    EditUnlock onSubjects;
    bool alphabetize;
};

// For example, "LA with assignment" gives no Edit on show or Description, but Edit on Service
// Information with subjects, and PaperAssignment on Subjects to Serve. In these rows alphabetizing
// is visible exactly where the admin code is "FA", and Edit without subjects is enabled only under
// category code "FA".
const RightsCase RightsCases[] = {
    {"FA", "FA", "XX", "XX", true, true, true, Everything, Everything, false},
    {"FA with assignment", "FA", "FA", "XX", true, true, true, Everything, Everything, false},
    {"FA administrator", "FA", "XX", "FA", true, true, true, Everything, Everything, true},
    {"LA", "LA", "XX", "XX", false, false, false, Nothing, Nothing, false},
    {"LA with assignment", "LA", "FA", "XX", false, true, false, Nothing, PaperAssignment, false},
    {"LA with limited assignment", "LA", "LA", "XX", false, false, false, Nothing, Nothing, false},
    {"LA administrator", "LA", "XX", "FA", false, false, false, Nothing, Nothing, true},
    {"XX", "XX", "XX", "XX", false, false, false, Nothing, Nothing, false},
    {"XX with assignment", "XX", "FA", "XX", false, true, false, Nothing, PaperAssignment, false},
    {"XX administrator with assignment", "XX", "FA", "FA", false, true, false, Nothing, PaperAssignment, true},
};

} // namespace

// Five categories times ten rows gives fifty checks, each named for failure output. Case Style is
// expected to unlock exactly what Description does.
TEST(DocumentFormRights, TheRightsTableForEachCategoryOfTheFive)
{
    for (const char *category : {"CLD", "CRI", "DVI", "ENF", "NON"}) {
        for (const RightsCase &c : RightsCases) {
            const DocumentFormRights rights(rightsWith(c.categoryCode, c.assign, c.admin), QLatin1String(category));
            const std::string name = std::string(category) + " " + c.name;
            EXPECT_EQ(rights.editAccess(), c.edit) << name;
            EXPECT_EQ(rights.editEnabled(), c.edit) << name;
            EXPECT_EQ(rights.editEnabledOnServiceInformation(true), c.editOnServiceWithSubjects) << name;
            EXPECT_EQ(rights.editEnabledOnServiceInformation(false), c.editOnServiceWithoutSubjects) << name;
            EXPECT_EQ(rights.editUnlock(DocumentPage::Description), c.onDescription) << name;
            EXPECT_EQ(rights.editUnlock(DocumentPage::CaseStyle), c.onDescription) << name;
            EXPECT_EQ(rights.editUnlock(DocumentPage::SubjectsToServe), c.onSubjects) << name;
            EXPECT_EQ(rights.alphabetizeVisible(), c.alphabetize) << name;
        }
    }
}

// Only the DVI code is "FA", so a DVI document is editable and a CRI one is not.
TEST(DocumentFormRights, OnlyTheDocumentsOwnCategoryCounts)
{
    TamorMainRights rights = rightsWith(QStringLiteral("LA"), QStringLiteral("XX"), QStringLiteral("XX"));
    rights.xsDviAccess = QStringLiteral("FA");
    EXPECT_TRUE(DocumentFormRights(rights, QStringLiteral("DVI")).editAccess());
    EXPECT_FALSE(DocumentFormRights(rights, QStringLiteral("CRI")).editAccess());
    // The category code is compared as stored; the executions' code is no document category.
    EXPECT_FALSE(DocumentFormRights(rights, QStringLiteral("dvi")).editAccess());
    // Even with every code at "FA", "EXEC" is not one of the categories whose code counts.
    EXPECT_FALSE(DocumentFormRights(rightsWith("FA", "XX", "XX"), QStringLiteral("EXEC")).editAccess());
}

// Edit stays off under all-"FA" rights, yet alphabetizing stays visible because it follows the
// admin code, not the category.
TEST(DocumentFormRights, ACategoryOutsideTheFiveIsReadOnlyUnderAllFullRights)
{
    const DocumentFormRights rights(rightsWith("FA", "FA", "FA"), QStringLiteral("ZZZ"));
    EXPECT_FALSE(rights.editAccess());
    EXPECT_FALSE(rights.editEnabled());
    EXPECT_FALSE(rights.assignmentOnly());
    EXPECT_FALSE(rights.editEnabledOnServiceInformation(true));
    for (DocumentPage page : {DocumentPage::Description, DocumentPage::CaseStyle, DocumentPage::SubjectsToServe})
        EXPECT_EQ(rights.editUnlock(page), Nothing);
    EXPECT_TRUE(rights.alphabetizeVisible());
}

// An unknown category gets the same layout as CRI, showing only the supplemental memo.
TEST(DocumentCategoryLayout, ThePanelsOfEachCategory)
{
    struct LayoutCase
    {
        const char *category;
        DocumentCategoryLayout layout; // F6, DOR, fines, footer, instructions, supplemental memo, returns
    };
    const LayoutCase cases[] = {
        {"CLD", {true, true, true, false, false, false, true}},
        {"CRI", {false, false, false, false, false, true, false}},
        {"DVI", {false, false, false, false, true, true, false}},
        {"ENF", {false, false, false, true, false, true, false}},
        {"NON", {false, true, false, false, false, true, false}},
        {"ZZZ", {false, false, false, false, false, true, false}},
    };
    for (const LayoutCase &c : cases)
        EXPECT_EQ(DocumentCategoryLayout::of(QLatin1String(c.category)), c.layout) << c.category;
}

// Option 0 is the empty code, so a blank footer and unknown text fall back to the same option.
TEST(WorksheetFooter, CodesAndOptionsMapBothWays)
{
    const QStringList codes{"", "CUS", "MRG", "POS", "REP"};
    for (int option = 0; option < WorksheetFooter::OptionCount; ++option) {
        EXPECT_EQ(WorksheetFooter::code(option), codes[option]);
        EXPECT_EQ(WorksheetFooter::option(codes[option]), option);
    }
    // A new ENF paper stores its category; that, a code in another case and any other text.
    EXPECT_EQ(WorksheetFooter::option(QStringLiteral("ENF")), 0);
    // Lowercase "pos" still maps to 3, so the match ignores case, but "POSS" shows that the whole
    // text must match.
    EXPECT_EQ(WorksheetFooter::option(QStringLiteral("pos")), 3);
    EXPECT_EQ(WorksheetFooter::option(QStringLiteral("POSS")), 0);
    // An option past the last code yields an empty string rather than any code.
    EXPECT_EQ(WorksheetFooter::code(5), QString());
}
