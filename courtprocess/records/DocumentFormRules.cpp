/*
 * Works out, from a user's rights and a document's category, what the document form lets that user
 * edit and which panels it shows. It also maps the worksheet footer options to their stored codes.
 * The rights constructor settles three flags once, and editEnabledOnServiceInformation and
 * editUnlock read them for each page, so a default-built DocumentFormRights allows nothing.
 * Layouts and footer codes use only the category text and the fixed code table.
 */
#include "courtprocess/records/DocumentFormRules.h"

#include <array>

namespace {

const QString FullAccess = QStringLiteral("FA");
const QString NoAccess = QStringLiteral("XX");

// Only these five categories can be edited; any other gives false and so leaves both edit flags
// off for every user.
bool isDocumentCategory(const QString &category)
{
    for (const char *code : {"CLD", "CRI", "DVI", "ENF", "NON"}) {
        if (category == QLatin1String(code))
            return true;
    }
    return false;
}

// Indexed by radio-button option, with option 0 ("Other") storing the empty code; option() skips
// index 0, so an unknown code falls through to 0 anyway.
const std::array<const char *, WorksheetFooter::OptionCount> FooterCodes{"", "CUS", "MRG", "POS", "REP"};

} // namespace

// m_assignmentOnly is declared after m_editAccess, so its initialiser may read it; the two exclude
// each other, so a user with full access is never assignment-only.
DocumentFormRights::DocumentFormRights(const TamorMainRights &rights, const QString &category)
    : m_editAccess(isDocumentCategory(category) && rights.HasFullAccess(category))
    , m_assignmentOnly(isDocumentCategory(category) && !m_editAccess && rights.xsAssignAccess == FullAccess)
    , m_alphabetizeVisible(rights.xsAdmAccess == FullAccess)
{
}

bool DocumentFormRights::editEnabledOnServiceInformation(bool hasSubjects) const
{
    return m_editAccess || (m_assignmentOnly && hasSubjects);
}

// Edit access unlocks everything whatever the page; assignment-only unlocks just the paper
// assignment, and only on SubjectsToServe, so that user on Description gets an all-false
// EditUnlock.
EditUnlock DocumentFormRights::editUnlock(DocumentPage page) const
{
    EditUnlock unlock;
    if (m_editAccess) {
        unlock.descriptionPage = true;
        unlock.caseStylePanels = true;
        unlock.subjectPages = true;
    } else if (m_assignmentOnly && page == DocumentPage::SubjectsToServe) {
        unlock.paperAssignmentOnly = true;
    }
    return unlock;
}

// The comparisons are case-sensitive. "CLD" gives the supplemental page, DOR case number, fines
// and special returns but no memo; "NON" gives the DOR case number and the memo; "ENF" and "DVI"
// each add their one panel to the memo.
DocumentCategoryLayout DocumentCategoryLayout::of(const QString &category)
{
    DocumentCategoryLayout layout;
    const bool child = category == QLatin1String("CLD");
    layout.supplementalPage = child;
    layout.dorCaseNumber = child || category == QLatin1String("NON");
    layout.childSupportFines = child;
    layout.worksheetFooter = category == QLatin1String("ENF");
    layout.instructionOptions = category == QLatin1String("DVI");
    layout.supplementalMemo = !child;
    layout.specialReturns = child;
    return layout;
}

// Option 2 gives "MRG"; an option outside 0 to 4 gives an empty string.
QString WorksheetFooter::code(int option)
{
    return option >= 0 && option < OptionCount ? QLatin1String(FooterCodes[size_t(option)]) : QString();
}

// The match ignores case, so "mrg" gives 2.
int WorksheetFooter::option(const QString &code)
{
    for (int option = 1; option < OptionCount; ++option) {
        if (code.compare(QLatin1String(FooterCodes[size_t(option)]), Qt::CaseInsensitive) == 0)
            return option;
    }
    return 0;
}
