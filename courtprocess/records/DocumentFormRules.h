#pragma once

#include "courtprocess/data/TamorMainRights.h"

#include <QString>

// The document form's decisions that need no window: what the user's rights allow on one
// document and which panels its category shows.

// The pages of the document form, in their order.
enum class DocumentPage { Description, CaseStyle, SubjectsToServe, Attachments };

// What Edit unlocks.
struct EditUnlock
{
    bool descriptionPage = false;
    bool caseStylePanels = false;
    bool subjectPages = false;
    // Service Information alone with its service panel (pnlSTS) disabled, so that only the
    // Paper Assignment fields take input.
    bool paperAssignmentOnly = false;

    bool operator==(const EditUnlock &) const = default;
};

// What the user's rights allow on one document.
class DocumentFormRights
{
public:
    DocumentFormRights() = default;
    DocumentFormRights(const TamorMainRights &rights, const QString &category);

    // xbEditAccess: full access to the document's category, one of "CLD", "CRI", "DVI", "ENF"
    // and "NON". A document of any other category is read-only for everybody, the Paper
    // Assignment fields included.
    bool editAccess() const { return m_editAccess; }
    // The assignment right without edit access: Edit is offered on Service Information only.
    bool assignmentOnly() const { return m_assignmentOnly; }
    // "Alphabetize Subjects to Serve" is shown to administrators.
    bool alphabetizeVisible() const { return m_alphabetizeVisible; }

    // Edit while the form shows and on every page but Service Information.
    bool editEnabled() const { return m_editAccess; }
    // Edit while Service Information shows: the editor's, and the assignment-only user's when
    // the paper has subjects.
    bool editEnabledOnServiceInformation(bool hasSubjects) const;
    // What Edit unlocks when pressed on the page; nothing where the user cannot press it.
    EditUnlock editUnlock(DocumentPage page) const;

private:
    bool m_editAccess = false;
    bool m_assignmentOnly = false;
    bool m_alphabetizeVisible = false;
};

// The panels a document's category shows.
struct DocumentCategoryLayout
{
    bool supplementalPage = false; // "Supplemental Information [F6]" and its F6 menu item
    bool dorCaseNumber = false;
    bool childSupportFines = false;
    bool worksheetFooter = false;
    bool instructionOptions = false; // the panel with its "Children To" editor
    bool supplementalMemo = false; // the supplemental memo of Service Information
    bool specialReturns = false; // the five returns of service beside the plain one

    static DocumentCategoryLayout of(const QString &category);

    bool operator==(const DocumentCategoryLayout &) const = default;
};

// The worksheet footer options, in the order of their radio buttons: "Other", "Child Custody",
// "Mortgage Foreclosure", "Writ of Possession", "Writ of Replevin".
namespace WorksheetFooter {
constexpr int OptionCount = 5;
// The stored code of an option: "", "CUS", "MRG", "POS", "REP".
QString code(int option);
// The option showing a stored code (letter case aside); "Other" for any code but the four.
int option(const QString &code);
} // namespace WorksheetFooter
