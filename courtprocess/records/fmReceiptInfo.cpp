/*
 * Shows one process document from the data module's tblDocView, together with its subjects to
 * serve (tblSTS), its child-support fines (qryReceiptFee) and its attachments frame, and prints
 * its papers. Each showing resets the form, in order: the viewer, the receipt number, the fines,
 * the category layout, the edit rights and the lookup lists. It then leaves the description, case
 * style and subject pages disabled until Edit or one of the F-key menu items unlocks the page
 * being shown. Every page turn by the user posts and refreshes the document and its current
 * subject, then takes the document's edit lock again. Closing posts whatever is pending and may
 * offer to mark the paper SERVED. All signal handlers run through guarded, and the m_showing flag
 * keeps the form's own page changes during a showing from posting anything.
 */
#include "courtprocess/records/fmReceiptInfo.h"

#include "attachments/capture/CaptureForms.h"
#include "courtprocess/data/DocumentPrintQueries.h"
#include "courtprocess/data/dmTamor.h"
#include "courtprocess/records/IndexRecords.h"
#include "courtprocess/records/RecordFormControls.h"
#include "courtprocess/records/RecordFormEvents.h"
#include "courtprocess/records/RecordFormKeys.h"
#include "courtprocess/records/SubjectBuilders.h"
#include "courtprocess/reports/fmComboCategory.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/app/ApplicationForms.h"
#include "framework/data/DataSetLink.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/reference/dmMNI.h"
#include "framework/reference/dmMastCfg.h"
#include "framework/reference/utMNILink.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/system/FormatSettings.h"
#include "platform/widgets/ControlLink.h"
#include "platform/widgets/DataSourceBinding.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/RecordViewDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStandardItemModel>

// The form instance the rest of the program reaches; the destructor clears it only when it still
// points at the instance being destroyed.
TfrmReceiptInfo *frmReceiptInfo = nullptr;

namespace {

// The status that blocks new fines and that ConfirmMarkServed writes; stored statuses are compared
// with it after trimming and without regard to case.
const QString Served = QStringLiteral("SERVED");
// The display format handed to every date editor in setupCodeLists.
const QString DateFormat = QStringLiteral("m/dd/yyyy");
// The pattern DisplayFormat::formatCurrency uses for lblTotalDue, both in CalculateTotalDue and
// when the data module signals a new fee total.
const QString TotalDueFormat = QStringLiteral("$##,##0.00");

// Column list for the subjects grid: the field, its width and its heading. The function-local
// static is built on the first call and stays valid for the GridColumns that keep the reference.
const QList<GridColumns::Column> &subjectColumns()
{
    static const QList<GridColumns::Column> columns{
        {"SUBJECTTYPE", 1, "Subject Type"}, {"NAME", 52, "Name"}, {"ALIAS", 35, "AKA"}, {"DBA", 35, "DBA"}};
    return columns;
}

// Column list for the fines grid, over qryReceiptFee's TYPE and AMOUNT.
const QList<GridColumns::Column> &fineColumns()
{
    static const QList<GridColumns::Column> columns{{"TYPE", 19, "Fee Name"}, {"AMOUNT", 10, "Amount"}};
    return columns;
}

} // namespace

// setupUi must run first, because every later setup step touches the generated widgets. The
// firearms model is parented to the form, so the form owns it.
TfrmReceiptInfo::TfrmReceiptInfo(QWidget *parent)
    : TNoxThemeForm(parent)
    , m_viewerSource(ProgramRecordFormViewer)
    , m_firearmsTo(new QStandardItemModel(0, 1, this))
{
    setupUi(this);
    // A radio's position in this list is the footer option number that WorksheetFooter::code and
    // WorksheetFooter::option translate, so the order here must match that mapping.
    m_footerRadios = {rbFooterOther, rbFooterChildCustody, rbFooterMortgage, rbFooterPossession, rbFooterReplevin};
    PageControlMainForm->setStyleSheet(
        QStringLiteral("QTabBar::tab { height: 29px; } QTabBar::tab:selected { font-weight: bold; }"));
    // Each category shows one of these, once a document shows.
    for (QWidget *panel : {pnlChildSupportFines, pnlWorksheetFooter, pnlInstructionOptions})
        panel->hide();
    // Code lists and grids are filled before bindDataControls ties the controls to dsDocView and
    // dsSTS; the lookup lists wait for FormShow because they need their datasets' fields.
    setupActions();
    setupGrids();
    setupCodeLists();
    bindDataControls(this, {dtmTamor->dsDocView, dtmTamor->dsSTS});
    connectHandlers();
    connectReportMenu();
    connectFeeHandlers();
}

// The global is reset only when it names this instance, so destroying some other instance leaves a
// live form reachable.
TfrmReceiptInfo::~TfrmReceiptInfo()
{
    if (frmReceiptInfo == this)
        frmReceiptInfo = nullptr;
}

// ---------------------------------------------------------------- construction

void TfrmReceiptInfo::setupActions()
{
    // Esc is the dialog's own cancel key (reject): a shortcut would also fire while a drop-down
    // list or a calendar is open. The menu shows it beside "&Close".
    addActions({actClose, miDescription, miCaseStyle, miSTS, miSTSPersonal, miSTSService, miSTSSupplemental,
                miAttachments, miAlphabetize});
    // Lets the menus show the tooltips of their items.
    for (QMenu *menu : {File1, Options1, Reports1, PrintPreview1, Print1})
        menu->setToolTipsVisible(true);
}

// Both grids show datasets owned by the data module through models the form owns; the GridColumns
// objects hold the column lists above.
void TfrmReceiptInfo::setupGrids()
{
    m_subjectsModel = std::make_unique<DatasetModel>(dtmTamor->tblSTS);
    dbgrSTS->setDatasetModel(m_subjectsModel.get());
    m_subjectColumns = std::make_unique<GridColumns>(dbgrSTS, m_subjectsModel.get(), subjectColumns());
    // A subject from the name or business index is drawn in italics.
    dbgrSTS->setRowStyler([this](int row) {
        DbGrid::RowStyle style;
        const Dataset *subjects = dtmTamor ? dtmTamor->tblSTS : nullptr;
        const Field *mniNo = subjects ? subjects->findField(QStringLiteral("MNINO")) : nullptr;
        // A subject taken from the name or business index carries a non-blank MNINO, so a blank or
        // whitespace-only number leaves the row in the normal font.
        if (mniNo && !subjects->rowValue(row, mniNo->index()).toString().trimmed().isEmpty()) {
            QFont italic = dbgrSTS->font();
            italic.setItalic(true);
            style.font = italic;
        }
        return style;
    });
    m_finesModel = std::make_unique<DatasetModel>(dtmTamor->qryReceiptFee);
    dbgrReceiptFees->setDatasetModel(m_finesModel.get());
    m_fineColumns = std::make_unique<GridColumns>(dbgrReceiptFees, m_finesModel.get(), fineColumns());
    // With tab navigation off, Tab leaves the grid for the next control instead of stepping from
    // cell to cell.
    for (DbGrid *grid : {dbgrSTS, dbgrReceiptFees})
        grid->setTabKeyNavigation(false);
}

void TfrmReceiptInfo::setupCodeLists()
{
    // Each pair is the text shown and the code stored in the column; "None" lets the clerk take a
    // payment type back.
    const QList<std::pair<const char *, const char *>> paymentTypes{
        {"CHECK", "K"},       {"CASHIER'S CHECK", "S"},  {"CASH", "C"},
        {"MONEY ORDER", "M"}, {"TRAVELER'S CHECK", "T"}, {"OTHER", "O"},
        {"None", ""}};
    for (const auto &[shown, code] : paymentTypes)
        dbcbPaymentType->addCode(QLatin1String(shown), QLatin1String(code));
    dbcbAssignType->addCode(QStringLiteral("Person"), QStringLiteral("P"));
    dbcbAssignType->addCode(QStringLiteral("Other"), QStringLiteral("O"));
    dbcbSvcCounty->addCode(QStringLiteral("In-County"), QStringLiteral("I"));
    dbcbSvcCounty->addCode(QStringLiteral("Out-of-County"), QStringLiteral("O"));
    // The firearms list only suggests one entry; with list-only off, any other text can be typed.
    m_firearmsTo->appendRow(new QStandardItem(QStringLiteral("LAW ENFORCEMENT")));
    dblcFirearmsTo->setLookupModel(m_firearmsTo, 0, 0);
    dblcFirearmsTo->setListOnly(false);
    // Court and county names not in their tables may also be typed.
    for (DbLookupCombo *freeText : {dblcCourtName, dblcCounty})
        freeText->setListOnly(false);
    for (DbDateEdit *date :
         {dbdtReceiveDate, dbdtStatusDate, dbdtServeBy, dbdtIssueDate, dbdtRefundDate, dbdtOfficerDate, dbdtSvcDate})
        date->setDisplayFormat(DateFormat);
}

// The look-up lists need their datasets' fields: they are set up when the form first shows.
void TfrmReceiptInfo::setupLookupLists()
{
    // FormShow calls this at every showing, but the lists are bound only once in the form's
    // lifetime.
    if (m_listsReady)
        return;
    TdtmTamor &dm = *dtmTamor;
    const QString name = QStringLiteral("NAME");
    const QString perNo = QStringLiteral("PERNO");
    // Each call gives the dataset, the key field stored, the field displayed and the columns of
    // the drop-down (field, heading, width).
    setLookupList(dblcProcessType, dm.qryTamorProcessTypes2, QStringLiteral("UniqueKey"),
                  QStringLiteral("ProcessDescription"), {{QStringLiteral("ProcessDescription"), QString(), 100}});
    setLookupList(dblcClerk, dm.qryEmpMast_DocView_Clerk, perNo, name, {{name, QString(), 40}});
    setLookupList(dblcStatus, dm.qryDocStatusTypes, name, name, {{name, QString(), 20}});
    setLookupList(dblcCourtName, dm.tblCourts, name, name, {{name, QString(), 40}});
    setLookupList(dblcCounty, dm.tblCounties, name, name, {{name, QString(), 40}});
    // The assigned-to and served-by lists share one column layout: employee name and employee
    // number, with PERNO as the stored key.
    const QList<DbLookupCombo::FieldColumn> employees{{name, QStringLiteral("Name"), 40},
                                                      {perNo, QStringLiteral("Employee ID"), 28}};
    setLookupList(dblcAssignedTo, dm.qryEmpMast_STS_AssignedTo, perNo, name, employees);
    setLookupList(dblcServedBy, dm.qryEmpMast_STS_ServedBy, perNo, name, employees);
    setLookupList(dblcSvcType, dm.tblSvcTypes, QStringLiteral("Code"), QStringLiteral("Code"),
                  {{QStringLiteral("Code"), QStringLiteral("Code"), 4},
                   {QStringLiteral("Category"), QStringLiteral("Category"), 15},
                   {QStringLiteral("Type"), QStringLiteral("Type"), 40}});
    m_listsReady = true;
}

void TfrmReceiptInfo::connectHandlers()
{
    // Connects an action so that its handler runs inside guarded, as every handler of the form
    // does.
    const auto on = [this](QAction *action, void (TfrmReceiptInfo::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    connect(bbEdit, &QPushButton::clicked, this, [this] { guarded([this] { bbEditClick(); }); });
    // The Close button, the Close menu item and Esc (reject) all reach QWidget::close, so each of
    // them passes through closeEvent and FormCloseQuery.
    connect(bbClose, &QPushButton::clicked, actClose, &QAction::trigger);
    connect(actClose, &QAction::triggered, this, &QWidget::close);
    on(miDescription, &TfrmReceiptInfo::GoToDescription);
    on(miCaseStyle, &TfrmReceiptInfo::GoToCaseStyle);
    on(miSTS, &TfrmReceiptInfo::GoToSubjects);
    connect(miSTSPersonal, &QAction::triggered, this,
            [this] { guarded([this] { GoToSubjectPage(tbsPersonalInfo, dbedStreetNu); }); });
    connect(miSTSService, &QAction::triggered, this,
            [this] { guarded([this] { GoToSubjectPage(tbsServiceInfo, dbcbAssignType); }); });
    on(miSTSSupplemental, &TfrmReceiptInfo::GoToSupplemental);
    on(miAttachments, &TfrmReceiptInfo::GoToAttachments);
    on(miAlphabetize, &TfrmReceiptInfo::Alphabetize1Click);
    connect(PageControlMainForm, &QTabWidget::currentChanged, this, &TfrmReceiptInfo::MainPageChanged);
    connect(PageControlSTS, &QTabWidget::currentChanged, this, &TfrmReceiptInfo::SubjectPageChanged);
    // Each radio captures its own position, which WorksheetFooterClick takes as the option number.
    for (int option = 0; option < m_footerRadios.size(); ++option) {
        connect(m_footerRadios[option], &QRadioButton::clicked, this,
                [this, option] { guarded([this, option] { WorksheetFooterClick(option); }); });
    }
    connectSubjectHandlers();
}

// The attachments frame works on the TamorAttachments table keyed by ReceiptNo, and the
// assigned-agent frame reads dsDocView and can switch the case style page control to the
// plaintiffs page.
void TfrmReceiptInfo::FormCreate()
{
    fraAttachments->Setup(dtmTamor->dbTamor, QStringLiteral("TamorAttachments"), QStringLiteral("ReceiptNo"));
    fraAttachments->SetCaptureForms(std::make_shared<CaptureForms>());
    // Alt+E is the form's Edit, also on the attachments page; the frame's own mnemonic for
    // "&Edit Comments..." would make the key only move the focus between the two.
    fraAttachments->tbEditComments->setShortcut(QKeySequence());
    fraAssignedAgent->Setup(dtmTamor->dsDocView, PageControlCaseStyle, tbsPlaintiffs);
}

// ---------------------------------------------------------------- showing

void TfrmReceiptInfo::showEvent(QShowEvent *event)
{
    // The base class runs first. ShowRecordForm gets FormShow and a second callback that turns
    // edit access off and disables the description, case style and subject pages; when it calls
    // each of them is its own rule.
    TNoxThemeForm::showEvent(event);
    ShowRecordForm(
        this, m_size, event, [this] { FormShow(); },
        [this] {
            SetEditAccess(false);
            tbsDescription->setEnabled(false);
            EnableCaseStylePanels(false);
            EnableSubjectPages(false);
        });
}

void TfrmReceiptInfo::FormShow()
{
    // While the flag is set, page-change signals caused by FormShow only record the new index. The
    // rollback clears the flag on every exit, an exception included.
    const QScopedValueRollback<bool> showing(m_showing, true);
    TdtmTamor &dm = *dtmTamor;
    Dataset &document = *dm.tblDocView;
    // The viewer is read again at every showing; without a source, a default Viewer is used.
    m_viewer = m_viewerSource ? m_viewerSource() : Viewer();

    // Receipt numbers are typed only where the configuration allows it.
    dbedDepositReceipt->binding()->setControlReadOnly(!templatesFlag("AllowDepositReceiptNumberEdit"));
    dbedRefundReceiptNumber->binding()->setControlReadOnly(!templatesFlag("AllowRefundReceiptNumberEdit"));

    xsReceiptNo = textOf(document, "RECEIPTNO");
    setWindowTitle(QStringLiteral("Document No: ") + xsReceiptNo);
    xsCategory = textOf(document, "CATEGORY");
    // Full access is assumed until ApplyCategoryLayout recomputes it from the viewer's rights and
    // the category.
    bbEdit->setEnabled(true);
    xbEditAccess = true;
    xbViewAccess = false;

    // The fines must be open for this receipt before ApplyCategoryLayout, which sums their rows
    // for the total due.
    ReopenFines();

    ApplyCategoryLayout();
    // m_rights is only set inside ApplyCategoryLayout, so this line must come after it.
    miAlphabetize->setVisible(m_rights.alphabetizeVisible());
    pnlServedByOutOfCounty->hide();
    dbedAssignedToOther->hide();

    // The lists are sorted, and the process types are narrowed to the current category, before
    // setupLookupLists binds the combos to them.
    SetTableOrder(*dm.tblCourts, QStringLiteral("Name, Code"));
    SetTableOrder(*dm.tblCounties, QStringLiteral("Name, Code"));
    SetParamsAndReopenQuery(*dm.qryTamorProcessTypes2, QStringLiteral("CurrentCategory"), xsCategory);
    setupLookupLists();
    ShowGeographyCaptions();

    // The subject order is the stored configuration choice; the menu check mark and the grid order
    // are kept in step with it.
    const bool alphabetical = templatesFlag("SubjectOrder");
    miAlphabetize->setChecked(alphabetical);
    orderSubjects(alphabetical);

    // Every showing starts with the pages locked, whatever an earlier showing's Edit unlocked.
    tbsDescription->setEnabled(false);
    EnableCaseStylePanels(false);
    ShowAssignedAgent();
    EnableSubjectPages(false);
    // An assignment-only Edit of an earlier showing left the service panel disabled.
    pnlSTS->setEnabled(true);

    // The indexes are recorded explicitly as well: when a control is already on page 0,
    // setCurrentIndex emits no change signal, and the trackers would keep a stale page.
    PageControlMainForm->setCurrentIndex(0);
    PageControlSTS->setCurrentIndex(0);
    PageControlCaseStyle->setCurrentIndex(0);
    m_mainPage = 0;
    m_subjectPage = 0;
}

void TfrmReceiptInfo::ApplyCategoryLayout()
{
    // The category decides which pages, rows and panels the document shows; the form takes every
    // visibility choice below from this one lookup.
    const DocumentCategoryLayout layout = DocumentCategoryLayout::of(xsCategory);
    PageControlSTS->setTabVisible(PageControlSTS->indexOf(tbsSupplementalInfo), layout.supplementalPage);
    miSTSSupplemental->setVisible(layout.supplementalPage);
    pnlCourtInformationLayout->setRowVisible(pnlDORCaseNo, layout.dorCaseNumber);
    pnlChildSupportFines->setVisible(layout.childSupportFines);
    // Only the child-support layout computes a total, from the fines opened just before. Clearing
    // the label for other categories keeps a previous document's total out of totalDueText.
    if (layout.childSupportFines)
        CalculateTotalDue();
    else
        lblTotalDue->clear(); // no other paper's total
    pnlWorksheetFooter->setVisible(layout.worksheetFooter);
    pnlInstructionOptions->setVisible(layout.instructionOptions);
    dbedChildrenTo->setVisible(layout.instructionOptions);
    pnlSuppInfo->setVisible(layout.supplementalMemo);

    // Access is first cleared, and only then set from rights built from the viewer's rights and
    // this category.
    SetEditAccess(false);
    SetReturnMenus();
    m_rights = DocumentFormRights(m_viewer.rights, xsCategory);
    SetEditAccess(m_rights.editAccess());
    // The footer shows the stored option; only a user's click writes one.
    if (layout.worksheetFooter)
        showFooterOption(WorksheetFooter::option(textOf(*dtmTamor->tblDocView, "WKSHTOPTION")));

    // The attachment rights depend on xbEditAccess, so they are built only after SetEditAccess has
    // run.
    m_attachmentRights =
        AttachmentRights::FromCodes(m_viewer.attachmentsLevel, m_viewer.attachmentsDeleteLevel, xbEditAccess);
    ShowAttachmentsPage(PageControlMainForm, tbsAttachments, miAttachments, fraAttachments, m_viewer.userPerNo,
                        xsReceiptNo, m_attachmentRights);
}

void TfrmReceiptInfo::SetEditAccess(bool Allowed)
{
    // The two flags are always opposite. The add and delete buttons follow the access; the view
    // button stays usable and is only relabelled.
    xbEditAccess = Allowed;
    xbViewAccess = !Allowed;
    bbEdit->setEnabled(Allowed);
    for (QPushButton *button : {btnAddSubject, btnAddPersonMNI, btnAddBusinessMBI, btnDeleteSubject})
        button->setEnabled(Allowed);
    btnViewSubject->setText(Allowed ? QStringLiteral("&View/Edit Subject") : QStringLiteral("&View Subject"));
}

void TfrmReceiptInfo::EnableCaseStylePanels(bool Enabled)
{
    // The cast gives the initializer list one element type, since the panels are of different
    // widget classes.
    for (QWidget *panel :
         {static_cast<QWidget *>(pnlAgent), pnlPlaintiffs, pnlDefendants, pnlThirdParty, pnlClerkOfCourt})
        panel->setEnabled(Enabled);
}

void TfrmReceiptInfo::EnableSubjectPages(bool Enabled)
{
    // The view button depends only on whether there are subjects. For example, with Enabled true
    // and no subjects, the add buttons work while the personal and service pages stay disabled.
    for (QPushButton *button : {btnAddSubject, btnAddPersonMNI, btnAddBusinessMBI, btnDeleteSubject})
        button->setEnabled(Enabled);
    btnViewSubject->setEnabled(hasSubjects());
    const bool pages = Enabled && hasSubjects();
    tbsPersonalInfo->setEnabled(pages);
    tbsServiceInfo->setEnabled(pages);
    // The supplemental page is unlocked only for the CLD category, the same condition
    // GoToSupplemental checks.
    tbsSupplementalInfo->setEnabled(pages && xsCategory == QLatin1String("CLD"));
}

void TfrmReceiptInfo::SetReturnMenus()
{
    const bool special = DocumentCategoryLayout::of(xsCategory).specialReturns;
    // The plain return of service is always offered; the five special returns, each previewed and
    // printed, only for categories with specialReturns.
    for (QAction *item : {miPreviewReturn, miPrintReturn})
        item->setVisible(true);
    for (QAction *item : {miPreviewConfinementReturn, miPreviewEnforceableReturn, miPreviewFeesEarnedReturn,
                          miPreviewPurgeReturn, miPreviewOtherReturn, miPrintConfinementReturn,
                          miPrintEnforceableReturn, miPrintFeesEarnedReturn, miPrintPurgeReturn, miPrintOtherReturn})
        item->setVisible(special);
}

void TfrmReceiptInfo::ShowAssignedAgent()
{
    fraAssignedAgent->ShowAssignedAgent();
}

// ---------------------------------------------------------------- Edit

void TfrmReceiptInfo::bbEditClick()
{
    // What Edit unlocks depends on the viewer's rights and on the main page being shown.
    const EditUnlock unlock = m_rights.editUnlock(currentPage());
    // An assignment-only user gets just the service page, and only its assignment controls.
    // EnableSubjectPages disables that page, so it is re-enabled after the call; pnlSTS stays
    // disabled until FormShow enables it again.
    if (unlock.paperAssignmentOnly) {
        tbsDescription->setEnabled(false);
        EnableCaseStylePanels(false);
        EnableSubjectPages(false);
        tbsServiceInfo->setEnabled(true);
        pnlSTS->setEnabled(false);
        dbcbAssignType->setFocus(Qt::TabFocusReason);
        return;
    }
    tbsDescription->setEnabled(unlock.descriptionPage);
    EnableCaseStylePanels(unlock.caseStylePanels);
    EnableSubjectPages(unlock.subjectPages);
    // Focus goes to the first control of the page now shown. On the attachments page, the comments
    // editor is opened when the frame allows it.
    if (mainPageIs(tbsDescription)) {
        dbedAgencyNo->setFocus(Qt::TabFocusReason);
    } else if (mainPageIs(tbsSubjectsToServe)) {
        btnAddSubject->setFocus(Qt::TabFocusReason);
    } else if (mainPageIs(tbsAttachments)) {
        fraAttachments->SetFocus();
        if (fraAttachments->tbEditComments->isEnabled() && fraAttachments->tbEditComments->isVisible())
            fraAttachments->tbEditComments->click();
    }
}

// ---------------------------------------------------------------- pages

void TfrmReceiptInfo::MainPageChanged(int index)
{
    // Outside a showing, KeepPageWithRefusedValue may put the page control back on m_mainPage when
    // a value is refused; the handler then stops with the tracker unchanged.
    if (!m_showing && KeepPageWithRefusedValue(PageControlMainForm, m_mainPage))
        return;
    // The tracker is updated even during a showing, so that later page turns know which page is
    // left.
    const int previous = m_mainPage;
    m_mainPage = index;
    if (m_showing)
        return;
    // Leaving the previous page, posting, taking the lock and entering the new page each run in
    // their own guarded call.
    guarded([&] { MainPageHidden(previous); });
    guarded([this] { PostAndRefreshRecord(); });
    // Turning a page takes the document's lock, even when nothing is typed (not for a document
    // deleted meanwhile: an edit of no row would insert one).
    guarded([] {
        Dataset *document = dtmTamor->tblDocView;
        if (document->state() == Dataset::State::Browse && !document->isEmpty())
            document->edit();
    });
    guarded([&] { MainPageShown(index); });
}

void TfrmReceiptInfo::SubjectPageChanged(int index)
{
    if (!m_showing && KeepPageWithRefusedValue(PageControlSTS, m_subjectPage))
        return;
    const int previous = m_subjectPage;
    m_subjectPage = index;
    if (m_showing)
        return;
    // Leaving the service page is handled here only when the subjects page stays on top; when the
    // main page turns instead, MainPageHidden handles it.
    const int service = PageControlSTS->indexOf(tbsServiceInfo);
    if (previous == service && mainPageIs(tbsSubjectsToServe))
        guarded([this] { ServiceInformationHidden(); });
    guarded([this] { PostAndRefreshRecord(); });
    if (index == service)
        guarded([this] { ServiceInformationShown(); });
    // The personal page shows the geography edits, so their captions are set again whenever that
    // page comes up.
    if (PageControlSTS->widget(index) == tbsPersonalInfo)
        ShowGeographyCaptions();
}

void TfrmReceiptInfo::MainPageHidden(int index)
{
    // Hiding the subjects page while its service sub-page is on top counts as leaving the service
    // information.
    if (PageControlMainForm->widget(index) == tbsSubjectsToServe && PageControlSTS->currentWidget() == tbsServiceInfo)
        ServiceInformationHidden();
}

void TfrmReceiptInfo::MainPageShown(int index)
{
    // Showing the subjects page with the service sub-page on top counts as entering the service
    // information.
    if (PageControlMainForm->widget(index) == tbsSubjectsToServe && PageControlSTS->currentWidget() == tbsServiceInfo)
        ServiceInformationShown();
}

void TfrmReceiptInfo::ServiceInformationShown()
{
    ShowAssignmentControls();
    // For assignment-only users, Edit is usable only on the service information, and then as the
    // rights decide for the current subject count.
    if (m_rights.assignmentOnly())
        bbEdit->setEnabled(m_rights.editEnabledOnServiceInformation(hasSubjects()));
}

void TfrmReceiptInfo::ServiceInformationHidden()
{
    // Leaving the service information also offers to mark the paper SERVED; the return value is
    // not needed here.
    if (m_rights.assignmentOnly())
        bbEdit->setEnabled(false);
    ConfirmMarkServed();
}

void TfrmReceiptInfo::PostAndRefreshRecord()
{
    // The document is posted, then refreshed so the form shows what the database holds.
    Dataset &document = *dtmTamor->tblDocView;
    if (document.isEditing())
        document.post();
    if (document.isActive())
        document.refresh();

    Dataset &subjects = *dtmTamor->tblSTS;
    if (!subjects.isActive())
        return;
    // The current subject's key is taken before the post and the refresh so that the cursor can
    // return to the same row; an empty list gives no key and no locate.
    const QVariant key = subjects.isEmpty() ? QVariant() : subjects.fieldByName(QStringLiteral("UNIQUEKEY")).value();
    if (subjects.isEditing())
        subjects.post();
    subjects.refresh();
    if (!key.isNull())
        subjects.locate(QStringLiteral("UNIQUEKEY"), key);
}

// ---------------------------------------------------------------- F-keys

void TfrmReceiptInfo::GoToDescription()
{
    PageControlMainForm->setCurrentWidget(tbsDescription);
    // setCurrentWidget may be undone by MainPageChanged, so the current page is checked before
    // anything is unlocked.
    if (!mainPageIs(tbsDescription))
        return; // a refused value keeps its page
    if (xbEditAccess) {
        tbsDescription->setEnabled(true);
        dbedAgencyNo->setFocus(Qt::TabFocusReason);
    }
}

void TfrmReceiptInfo::GoToCaseStyle()
{
    PageControlMainForm->setCurrentWidget(tbsCaseStyle);
    if (!mainPageIs(tbsCaseStyle))
        return; // a refused value keeps its page
    if (xbEditAccess)
        EnableCaseStylePanels(true);
}

void TfrmReceiptInfo::GoToSubjects()
{
    PageControlMainForm->setCurrentWidget(tbsSubjectsToServe);
    if (!mainPageIs(tbsSubjectsToServe))
        return; // a refused value keeps its page
    if (xbEditAccess) {
        // F-key to the subjects starts on the personal information sub-page.
        PageControlSTS->setCurrentWidget(tbsPersonalInfo);
        EnableSubjectPages(true);
        btnAddSubject->setFocus(Qt::TabFocusReason);
    }
}

void TfrmReceiptInfo::GoToSubjectPage(QWidget *page, QWidget *firstControl)
{
    PageControlMainForm->setCurrentWidget(tbsSubjectsToServe);
    if (!mainPageIs(tbsSubjectsToServe))
        return; // a refused value keeps its page; the sub-page stays as it was
    // The subjects are opened so that EnableSubjectPages and hasSubjects can see them.
    Dataset *subjects = dtmTamor->tblSTS;
    if (!subjects->isActive())
        subjects->open();
    if (xbEditAccess)
        EnableSubjectPages(true);
    PageControlSTS->setCurrentWidget(page);
    if (PageControlSTS->currentWidget() != page)
        return; // a refused value keeps its page
    // Focus moves only when the page is enabled, which EnableSubjectPages refuses when there are
    // no subjects.
    if (xbEditAccess && page->isEnabled())
        firstControl->setFocus(Qt::TabFocusReason);
}

void TfrmReceiptInfo::GoToSupplemental()
{
    // Only the CLD category has a supplemental page; for any other category the key does nothing.
    if (xsCategory != QLatin1String("CLD"))
        return;
    PageControlMainForm->setCurrentWidget(tbsSubjectsToServe);
    if (!mainPageIs(tbsSubjectsToServe))
        return; // a refused value keeps its page
    PageControlSTS->setCurrentWidget(tbsSupplementalInfo);
    if (xbEditAccess) {
        EnableSubjectPages(true);
        if (tbsSupplementalInfo->isEnabled())
            FocusFirstControl(pnlSupplemental);
    }
}

void TfrmReceiptInfo::GoToAttachments()
{
    // SelectVisiblePage reports whether the attachments page was selected, which it may not be
    // when the page is hidden by the attachment rights.
    if (SelectVisiblePage(PageControlMainForm, tbsAttachments))
        fraAttachments->SetFocus();
}

bool TfrmReceiptInfo::focusNextPrevChild(bool next)
{
    // HandlePageTabStep gets first chance at a Tab step that involves the case style pages;
    // otherwise the normal focus chain applies.
    return HandlePageTabStep(focusWidget(), PageControlCaseStyle, next) || TNoxThemeForm::focusNextPrevChild(next);
}

// ---------------------------------------------------------------- options

void TfrmReceiptInfo::Alphabetize1Click()
{
    // The item is checkable: Qt has turned it already, so its state is the order asked for.
    const bool alphabetical = miAlphabetize->isChecked();
    // The choice is written to the first configuration row before the grid is reordered. On any
    // failure the check mark is turned back and the exception is rethrown to the guarded caller.
    try {
        Dataset &templates = *dtmTamor->tblTemplates;
        if (!templates.isActive())
            templates.open();
        templates.first();
        templates.edit();
        templates.fieldByName(QStringLiteral("SubjectOrder")).setAsBoolean(alphabetical);
        templates.post();
        orderSubjects(alphabetical);
    } catch (...) {
        miAlphabetize->setChecked(!alphabetical);
        throw;
    }
}

void TfrmReceiptInfo::orderSubjects(bool alphabetical)
{
    Dataset &subjects = *dtmTamor->tblSTS;
    // A new order reopens the list: a subject being edited is posted, not dropped.
    if (subjects.isEditing())
        subjects.post();
    // The current subject's key is remembered so the cursor returns to it after the query is
    // reordered; an inactive or empty list gives no key.
    const QVariant key = subjects.isActive() && !subjects.isEmpty()
                             ? subjects.fieldByName(QStringLiteral("UNIQUEKEY")).value()
                             : QVariant();
    // Subjects stay grouped by receipt, then sorted by name or by when they were entered.
    SetOrderByOnQuery(subjects,
                      alphabetical ? QStringLiteral("ReceiptNo, Name") : QStringLiteral("ReceiptNo, Entered"));
    if (!key.isNull())
        subjects.locate(QStringLiteral("UNIQUEKEY"), key);
}

void TfrmReceiptInfo::WorksheetFooterClick(int option)
{
    // A click on the option already shown, including a repeated click on its radio, writes
    // nothing.
    if (option == m_footerOption)
        return;
    // The option shown is kept so the radios can be set back when the write fails.
    const int shown = m_footerOption;
    try {
        Dataset &document = *dtmTamor->tblDocView;
        // A document deleted meanwhile cannot take the option; the error reverts the radios
        // through the catch block.
        if (document.isEmpty())
            throw EDBEditError(QStringLiteral("Document %1 no longer exists.").arg(xsReceiptNo));
        if (document.state() == Dataset::State::Browse)
            document.edit();
        // The code is written but not posted; the next page turn, print or close posts it.
        // m_footerOption changes only once the write has succeeded.
        document.fieldByName(QStringLiteral("WKSHTOPTION")).setAsString(WorksheetFooter::code(option));
        m_footerOption = option;
    } catch (...) {
        showFooterOption(shown);
        throw;
    }
}

void TfrmReceiptInfo::showFooterOption(int option)
{
    // The option is recorded even when it is out of range; the radios are then left as they were.
    m_footerOption = option;
    if (option >= 0 && option < m_footerRadios.size())
        m_footerRadios[option]->setChecked(true);
}

// ---------------------------------------------------------------- fees and fines

void TfrmReceiptInfo::connectFeeHandlers()
{
    // The exit handlers run on every leaving of the edits, changed or not, so the checks inside
    // them decide whether anything happens.
    connect(dbedDepositAmount, &DbEdit::exited, this, [this] { guarded([this] { dbedDepositAmountExit(); }); });
    connect(dbedRefund, &DbEdit::exited, this, [this] { guarded([this] { dbedRefundExit(); }); });
    connect(btnAddFine, &QPushButton::clicked, this, [this] { guarded([this] { btnAddFineClick(); }); });
    connect(btnDeleteFine, &QPushButton::clicked, this, [this] { guarded([this] { btnDeleteFineClick(); }); });
    // The fee grid's focus-out is caught in eventFilter to post a fine being edited.
    dbgrReceiptFees->installEventFilter(this);
    // The data module reports a new fee total after it posts a fine; the label shows it directly.
    connect(dtmTamor, &TdtmTamor::ReceiptFeeTotalChanged, this, &TfrmReceiptInfo::ShowTotalDue);
}

// Runs whenever the edit is left, changed or not.
void TfrmReceiptInfo::dbedDepositAmountExit()
{
    // ReceiptDue decides whether a deposit receipt number is needed at all. For CLD documents the
    // clerk is asked first, and a No leaves the number undrawn.
    if (!dtmTamor->ReceiptDue(TReceiptKind::DocumentDeposit))
        return;
    if (xsCategory == QLatin1String("CLD")
        && !MessageBoxes::question(this, QStringLiteral("Confirm"), QStringLiteral("Calculate Receipt #?")))
        return;
    TakeReceiptNo(TReceiptKind::DocumentDeposit);
}

void TfrmReceiptInfo::dbedRefundExit()
{
    // A refund number is drawn whenever the data module says one is due, without asking.
    if (dtmTamor->ReceiptDue(TReceiptKind::DocumentRefund))
        TakeReceiptNo(TReceiptKind::DocumentRefund);
}

// The post draws the number (the data module's rule); the row is read again afterwards.
void TfrmReceiptInfo::TakeReceiptNo(TReceiptKind kind)
{
    // The refresh brings the drawn number onto the form's row.
    dtmTamor->TakeReceiptNo(kind);
    dtmTamor->tblDocView->refresh();
}

void TfrmReceiptInfo::btnAddFineClick()
{
    // A fine cannot be added once the stored status is SERVED, whatever its case or surrounding
    // blanks.
    if (textOf(*dtmTamor->tblDocView, "STATUS").trimmed().compare(Served, Qt::CaseInsensitive) == 0) {
        MessageBoxes::information(this, QStringLiteral("Information"),
                                  QStringLiteral("Cannot add fines to SERVED paper."));
        return;
    }
    Dataset &fines = *dtmTamor->qryReceiptFee;
    // The new row is tied to this receipt before the dialog opens. On failure a row still being
    // edited is cancelled; in both paths the fines are reopened, so the list shows the stored rows
    // in type and amount order.
    try {
        fines.append();
        fines.fieldByName(QStringLiteral("RECEIPTNO")).setAsString(xsReceiptNo);
        RunFineDialog();
    } catch (...) {
        if (fines.isEditing())
            fines.cancel();
        ReopenFines();
        throw;
    }
    ReopenFines();
}

// OK posts the fine (the data module then tells the new total); Cancel discards it.
void TfrmReceiptInfo::RunFineDialog()
{
    // The fee types are sorted by name and opened if needed. The list model is local and lives
    // until exec returns, for as long as the dialog uses it.
    TKvMSTable *feeTypes = dtmTamor->tblCLDFees;
    SetTableOrder(*feeTypes, QStringLiteral("Name"));
    if (!feeTypes->isActive())
        feeTypes->open();
    DatasetModel feeTypeList(feeTypes);
    // TYPE stores the NAME of the fee type chosen; both fields must be filled before the dialog
    // accepts.
    RecordViewField type(QStringLiteral("TYPE"));
    type.editor = RecordViewField::Editor::List;
    type.caption = QStringLiteral("Fee Type");
    type.width = 25;
    type.listModel = &feeTypeList;
    type.listKeyField = QStringLiteral("NAME");
    type.required = true;
    RecordViewField amount(QStringLiteral("AMOUNT"));
    amount.caption = QStringLiteral("Amount");
    amount.width = 10;
    amount.required = true;
    RecordViewDialog dialog(RecordViewDialog::recordOf(dtmTamor->dsReceiptFee), {type, amount}, this);
    dialog.setObjectName(QStringLiteral("dlgCLDFine"));
    dialog.setWindowTitle(QStringLiteral("Add Child Support Fine"));
    hookRecordView(&dialog);
    dialog.exec();
}

void TfrmReceiptInfo::btnDeleteFineClick()
{
    Dataset &fines = *dtmTamor->qryReceiptFee;
    // The confirmation is asked only when there is a row to delete. The total is recomputed on
    // every path, a failed delete included.
    try {
        if (fines.isActive() && !fines.isEmpty()
            && MessageBoxes::question(this, QStringLiteral("Confirm"), QStringLiteral("Delete Fine?")))
            fines.deleteRecord();
    } catch (...) {
        CalculateTotalDue();
        throw;
    }
    CalculateTotalDue();
}

// Posts a fine being edited (the data module's total walks the rows) and returns to its row.
void TfrmReceiptInfo::dbgrReceiptFeesExit()
{
    // The cursor's fine key is kept across the post and the recount so that the grid returns to
    // the same row; an empty list gives no key.
    Dataset &fines = *dtmTamor->qryReceiptFee;
    if (!fines.isActive())
        return;
    const QVariant key = fines.isEmpty() ? QVariant() : fines.fieldByName(QStringLiteral("UNIQUEKEY")).value();
    if (fines.isEditing())
        fines.post();
    CalculateTotalDue();
    if (!key.isNull())
        fines.locate(QStringLiteral("UNIQUEKEY"), key);
}

// The document's fines, ordered by type and amount.
void TfrmReceiptInfo::ReopenFines()
{
    // The query is closed before its parameter and order change, then opened with them.
    Dataset &fines = *dtmTamor->qryReceiptFee;
    fines.close();
    fines.parameter(QStringLiteral("ReceiptNo")).setValue(xsReceiptNo);
    SetOrderByOnQuery(fines, QStringLiteral("Type, Amount"));
    fines.open();
}

// The exact sum over every row, the current one left where it is.
void TfrmReceiptInfo::CalculateTotalDue()
{
    // Each row's amount is read by index without moving the cursor and coerced to Currency; an
    // inactive query gives zero. For example, fines of 25.00 and 10.50 sum to 35.50.
    const Dataset &fines = *dtmTamor->qryReceiptFee;
    Currency total;
    if (fines.isActive()) {
        const int amount = fines.fieldByName(QStringLiteral("AMOUNT")).index();
        for (int row = 0; row < fines.recordCount(); ++row)
            total += DataValues::coerce(fines.rowValue(row, amount), DataType::Currency).value<Currency>();
    }
    ShowTotalDue(total);
}

void TfrmReceiptInfo::ShowTotalDue(const Currency &total)
{
    lblTotalDue->setText(DisplayFormat::formatCurrency(TotalDueFormat, total));
}

// ---------------------------------------------------------------- closing

bool TfrmReceiptInfo::AllSubjectsHaveServiceType()
{
    // A subject being edited is posted first, because tblSubjects is a separate dataset and would
    // not see an unposted service type.
    Dataset &toServe = *dtmTamor->tblSTS;
    if (toServe.isEditing())
        toServe.post();
    Dataset &subjects = *dtmTamor->tblSubjects;
    if (subjects.isActive())
        subjects.refresh();
    else
        subjects.open();
    // Any subject with a blank service type makes the answer false. For example, three subjects
    // with one blank give false.
    const Field &serviceType = subjects.fieldByName(QStringLiteral("SVCTYPE"));
    for (int row = 0; row < subjects.recordCount(); ++row) {
        if (subjects.rowValue(row, serviceType.index()).toString().trimmed().isEmpty())
            return false;
    }
    // An empty list gives false, so a document with no subjects never counts as complete.
    return !subjects.isEmpty();
}

bool TfrmReceiptInfo::ConfirmMarkServed()
{
    // Without edit access nothing is asked, and the result is false.
    if (!xbEditAccess)
        return false;
    Dataset &document = *dtmTamor->tblDocView;
    // A document deleted meanwhile has nothing left to mark.
    if (document.isEmpty())
        return true;
    // An already SERVED paper returns false, so FormCloseQuery goes on to check the service types.
    Field &status = document.fieldByName(QStringLiteral("STATUS"));
    if (status.asString().trimmed().compare(Served, Qt::CaseInsensitive) == 0)
        return false;
    // Both answers return true, marked or not. For example, an unserved paper with one subject
    // lacking a service type is only asked about if all subjects have one, and the form still
    // closes.
    if (AllSubjectsHaveServiceType()
        && MessageBoxes::question(this, QStringLiteral("Confirm"), QStringLiteral("Mark paper SERVED?"))) {
        if (!document.isEditing())
            document.edit();
        status.setAsString(Served);
        document.post();
    }
    return true;
}

bool TfrmReceiptInfo::FormCloseQuery()
{
    TdtmTamor &dm = *dtmTamor;
    // Everything pending is posted before the closing checks. The document is refreshed so that
    // its status is the stored one.
    if (dm.tblDocView->isEditing())
        dm.tblDocView->post();
    if (dm.tblDocView->isActive())
        dm.tblDocView->refresh();
    for (Dataset *dataset : {static_cast<Dataset *>(dm.tblSTS), static_cast<Dataset *>(dm.qryReceiptFee)}) {
        if (dataset->isEditing())
            dataset->post();
    }
    // Closing is allowed when ConfirmMarkServed returns true (an unserved or deleted paper), when
    // there is no edit access, or when every subject has a service type. The fines query is closed
    // only when the form really closes.
    if (ConfirmMarkServed() || !xbEditAccess || AllSubjectsHaveServiceType()) {
        dm.qryReceiptFee->close();
        return true;
    }
    // The case left is a SERVED paper with edit access and a subject without a service type, or no
    // subjects at all. The form stays open on the Status field.
    MessageBoxes::warning(this, QApplication::applicationName(),
                          QStringLiteral("Not all subjects have a service type!"));
    PageControlMainForm->setCurrentWidget(tbsDescription);
    tbsDescription->setEnabled(true);
    dblcStatus->setFocus(Qt::TabFocusReason);
    return false;
}

void TfrmReceiptInfo::closeEvent(QCloseEvent *event)
{
    // CloseRecordForm decides from FormCloseQuery whether the close event is accepted.
    CloseRecordForm(event, [this] { return FormCloseQuery(); });
}

void TfrmReceiptInfo::reject()
{
    // Esc goes through close, and so through the closing checks, instead of dismissing the dialog
    // directly.
    close();
}

QString TfrmReceiptInfo::totalDueText() const
{
    // The text of the total-due label, which is empty for categories without child-support fines.
    return lblTotalDue->text();
}

// ---------------------------------------------------------------- helpers

bool TfrmReceiptInfo::templatesFlag(const char *column) const
{
    // The configuration table is opened if needed; an empty table, or a column it lacks, gives
    // false.
    Dataset &templates = *dtmTamor->tblTemplates;
    if (!templates.isActive())
        templates.open();
    if (templates.isEmpty())
        return false;
    // The cursor is moved to the first row only when no edit is in progress, so reading a flag
    // never moves off a row being edited.
    if (!templates.isEditing())
        templates.first();
    const Field *field = templates.findField(QLatin1String(column));
    return field && field->asBoolean();
}

bool TfrmReceiptInfo::hasSubjects() const
{
    // False both when the subjects are closed and when they have no rows.
    const Dataset *subjects = dtmTamor->tblSTS;
    return subjects->isActive() && !subjects->isEmpty();
}

DocumentPage TfrmReceiptInfo::currentPage() const
{
    // Any page not named below, including the description page, counts as Description.
    const QWidget *page = PageControlMainForm->currentWidget();
    if (page == tbsCaseStyle)
        return DocumentPage::CaseStyle;
    if (page == tbsSubjectsToServe)
        return DocumentPage::SubjectsToServe;
    if (page == tbsAttachments)
        return DocumentPage::Attachments;
    return DocumentPage::Description;
}

bool TfrmReceiptInfo::mainPageIs(const QWidget *page) const
{
    return PageControlMainForm->currentWidget() == page;
}

// ---------------------------------------------------------------- subjects to serve

namespace {

// The caller name passed to every name- and business-index call of this form.
const QString Caller = QStringLiteral("Tamor Process");

} // namespace

void TfrmReceiptInfo::connectSubjectHandlers()
{
    const auto on = [this](QPushButton *button, void (TfrmReceiptInfo::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    on(btnAddSubject, &TfrmReceiptInfo::AddSubjectClick);
    on(btnAddPersonMNI, &TfrmReceiptInfo::AddPersonFromMNIClick);
    on(btnAddBusinessMBI, &TfrmReceiptInfo::AddBusinessFromMBIClick);
    on(btnViewSubject, &TfrmReceiptInfo::ViewSubjectClick);
    on(btnDeleteSubject, &TfrmReceiptInfo::DeleteSubjectClick);
    // Leaving any of the address edits normalizes and posts that column.
    for (DbEdit *edit : {dbedStreetNu, dbedDir, dbedGeoArea, dbedGeoSub1, dbedGeoSub2, dbedGeoSub3})
        connect(edit, &DbEdit::exited, this, [this, edit] { guarded([this, edit] { SubjectAddressExit(edit); }); });
    connect(dbedPhone, &DbEdit::exited, this, [this] { guarded([this] { PhoneExit(); }); });
    connect(dbedSvcLocation, &DbEdit::exited, this, [this] { guarded([this] { ServiceLocationExit(); }); });
    // Street and service location get key handling in eventFilter: Enter on the street validates
    // the address, and Enter or Space on an empty location fills it.
    for (DbEdit *edit : {dbedStreet, dbedSvcLocation})
        edit->installEventFilter(this);
    DataSource *subject = dtmTamor->dsSTS;
    // dataChanged follows row changes on dsSTS, so the assignment controls always match the
    // current subject.
    connect(subject, &DataSource::dataChanged, this, [this] { guarded([this] { ShowAssignmentControls(); }); });
    connect(subject, &DataSource::fieldChanged, this,
            [this](Field *field) { guarded([this, field] { SubjectFieldChanged(field); }); });
}

bool TfrmReceiptInfo::eventFilter(QObject *watched, QEvent *event)
{
    // A focus-out from the fee grid that really leaves the control posts the fine. The event is
    // not consumed and still reaches the base class.
    if (watched == dbgrReceiptFees && event->type() == QEvent::FocusOut
        && leavesControl(static_cast<QFocusEvent *>(event)))
        guarded([this] { dbgrReceiptFeesExit(); });
    if (event->type() != QEvent::KeyPress || (watched != dbedStreet && watched != dbedSvcLocation))
        return TNoxThemeForm::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter on the street is consumed, so the key does nothing else after the validation.
    if (watched == dbedStreet && enter) {
        guarded([this] { ValidateStreetAddress(); });
        return true;
    }
    // Space counts only without modifiers. For example, Space in an empty service location builds
    // it from the alternate address, and Enter builds it from the main address.
    const bool space = key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier;
    if (watched == dbedSvcLocation && (enter || space) && dbedSvcLocation->text().isEmpty()) {
        guarded([this, space] { FillServiceLocation(space); });
        return true;
    }
    return TNoxThemeForm::eventFilter(watched, event);
}

IMasterIndexLink &TfrmReceiptInfo::indexLink() const
{
    // Without an injected link, the program's MasterIndexLink is used.
    return m_subjectServices.link ? *m_subjectServices.link : MasterIndexLink();
}

TdtmMNI &TfrmReceiptInfo::nameIndex() const
{
    return NameIndexModule(m_subjectServices.nameIndex);
}

Dataset &TfrmReceiptInfo::appendSubject(const QString &subjectType)
{
    // Any subject being edited is posted first so that the append does not drop it.
    Dataset &subjects = *dtmTamor->tblSTS;
    if (!subjects.isActive())
        subjects.open();
    if (subjects.isEditing())
        subjects.post();
    // The new row gets the entry time, this receipt, role R, all three print flags on, no witness
    // fee, cleared officer and service dates, and the subject type. It is returned still in insert
    // state, not yet posted.
    subjects.append();
    const auto set = [&subjects](const char *column, const QVariant &value) {
        subjects.fieldByName(QLatin1String(column)).setValue(value);
    };
    set("ENTERED", QDateTime::currentDateTime());
    set("RECEIPTNO", xsReceiptNo);
    set("ROLE", QStringLiteral("R"));
    for (const char *flag : {"PRINTCOMMENTS", "PRINTSVCLOCATION", "PRINTSUPPINFO"})
        subjects.fieldByName(QLatin1String(flag)).setAsBoolean(true);
    subjects.fieldByName(QStringLiteral("WITNESSFEE")).setAsBoolean(false);
    for (const char *date : {"OFFICERDATE", "SVCDATE"})
        subjects.fieldByName(QLatin1String(date)).clear();
    set("SUBJECTTYPE", subjectType);
    return subjects;
}

void TfrmReceiptInfo::setPersonServiceDefaults(Dataset &subjects)
{
    // Person "P" and In-County "I" are the codes setupCodeLists gives to these combos.
    subjects.fieldByName(QStringLiteral("ASSIGNTYPE")).setAsString(QStringLiteral("P"));
    subjects.fieldByName(QStringLiteral("SVCCOUNTY")).setAsString(QStringLiteral("I"));
    if (xsCategory != QLatin1String("CLD"))
        return;
    // CLD subjects start with the configuration's instructions as comments. The table is refreshed
    // only when it is not being edited, so that the current instructions are used.
    Dataset &templates = *dtmTamor->tblTemplates;
    // The instructions as the configuration holds them now.
    if (!templates.isActive())
        templates.open();
    else if (!templates.isEditing())
        templates.refresh();
    if (!templates.isEmpty()) {
        // When the configuration is being edited, its cursor is not moved.
        if (!templates.isEditing())
            templates.first();
        subjects.fieldByName(QStringLiteral("COMMENTS"))
            .setValue(templates.fieldByName(QStringLiteral("CLDInstructions")).value());
    }
}

void TfrmReceiptInfo::setSubjectText(const QString &column, const QString &value)
{
    // The value is fitted to the column by SubjectBuilders before it is stored.
    dtmTamor->tblSTS->fieldByName(column).setAsString(SubjectBuilders::FitSubjectColumn(column, value));
}

bool TfrmReceiptInfo::runSubjectDialog(const QString &caption, const std::function<void()> &blankNameOnPost)
{
    RecordViewDialog::Record record = RecordViewDialog::recordOf(dtmTamor->dsSTS);
    // When a callback is given, the dialog's post is replaced: a blank name cancels the new row
    // and calls the callback instead of writing. The original post and cancel are captured by
    // value.
    if (blankNameOnPost) {
        // A subject without a name is not written: the new row is dropped instead.
        record.post = [post = record.post, cancel = record.cancel, blankNameOnPost] {
            if (textOf(*dtmTamor->tblSTS, "NAME").trimmed().isEmpty()) {
                cancel();
                blankNameOnPost();
                return;
            }
            post();
        };
    }
    RecordViewField subjectType(QStringLiteral("SUBJECTTYPE"));
    subjectType.editor = RecordViewField::Editor::CodeList;
    subjectType.caption = QStringLiteral("Subject Type");
    subjectType.width = 15;
    subjectType.codes = {{QStringLiteral("BUSINESS"), QStringLiteral("B")},
                         {QStringLiteral("PERSON"), QStringLiteral("P")}};
    QList<RecordViewField> fields{subjectType};
    // Name, alias and DBA are typed in upper case.
    for (const auto &[column, title, width] :
         {std::tuple{"NAME", "Name", 70}, std::tuple{"ALIAS", "AKA", 40}, std::tuple{"DBA", "DBA", 40}}) {
        RecordViewField text{QString::fromLatin1(column)};
        text.caption = QLatin1String(title);
        text.width = width;
        text.upperCase = true;
        fields << text;
    }
    RecordViewDialog dialog(std::move(record), fields, this);
    dialog.setObjectName(QStringLiteral("dlgSTS"));
    dialog.setWindowTitle(caption);
    hookRecordView(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmReceiptInfo::AddSubjectClick()
{
    // A hand-added subject starts as a person with the person service defaults.
    Dataset &subjects = appendSubject(QStringLiteral("P"));
    setPersonServiceDefaults(subjects);
    bool blank = false;
    // The dialog's result is not needed here: OK posts or drops the row, and Cancel cancels it; a
    // blank name only sets the flag for the message below.
    runSubjectDialog(QStringLiteral("Add Subject to Serve"), [&blank] { blank = true; });
    if (blank)
        MessageBoxes::information(this, QStringLiteral("Information"),
                                  QStringLiteral("Cannot add subject with no name.  Record will not be added."));
    // The pages are enabled after every outcome, so a first subject unlocks the personal and
    // service pages.
    EnableSubjectPages(true);
}

void TfrmReceiptInfo::AddPersonFromMNIClick()
{
    const QString answer = indexLink().LinkMasterNameIndex(QString(), m_viewer.user, Caller);
    // A blank answer means nothing was chosen, and no row is added.
    if (answer.trimmed().isEmpty())
        return;
    const QString number = SubjectIndexNumber(answer);
    // The index record is read before the row is appended, so a failed read leaves no half-filled
    // subject.
    const IndexPersonRecord index = ReadIndexPerson(nameIndex(), number);

    appendIndexSubject(QStringLiteral("P"), [&](Dataset &subjects) {
        setSubjectText(QStringLiteral("MNINO"), number);
        setSubjectText(QStringLiteral("NAME"), SubjectBuilders::DocumentSubjectName(index.person.name));
        // The alias is written only when the index has one.
        if (const QString akaText = SubjectBuilders::DocumentSubjectAlias(index.alias); !akaText.isEmpty())
            setSubjectText(QStringLiteral("ALIAS"), akaText);
        setSubjectText(QStringLiteral("PROFILE"),
                       SubjectBuilders::DocumentSubjectProfile(index.person, FormatSettings::shortDateFormat()));
        for (const auto &[column, value] :
             SubjectBuilders::AddressColumns(SubjectBuilders::DocumentSubjectAddress(index.address)))
            setSubjectText(column, value);
        setPersonServiceDefaults(subjects);
    });
}

void TfrmReceiptInfo::AddBusinessFromMBIClick()
{
    const QString answer = indexLink().LinkMasterBusinessIndex(QString(), m_viewer.user, Caller);
    if (answer.trimmed().isEmpty())
        return;
    const QString number = SubjectIndexNumber(answer);
    const SubjectBuilders::IndexBusiness business = ReadIndexBusiness(nameIndex(), number);

    // A business takes its index number, its name and its address, but no person service defaults.
    appendIndexSubject(QStringLiteral("B"), [&](Dataset &) {
        setSubjectText(QStringLiteral("MNINO"), number);
        setSubjectText(QStringLiteral("NAME"), SubjectBuilders::BusinessSubjectName(business));
        for (const auto &[column, value] :
             SubjectBuilders::AddressColumns(SubjectBuilders::BusinessSubjectAddress(business)))
            setSubjectText(column, value);
    });
}

void TfrmReceiptInfo::appendIndexSubject(const QString &subjectType, const std::function<void(Dataset &)> &Fill)
{
    // The new row is filled and posted in one step; any failure cancels the insert and rethrows,
    // so no partly filled subject remains.
    Dataset &subjects = appendSubject(subjectType);
    try {
        Fill(subjects);
        subjects.post();
    } catch (...) {
        if (subjects.isEditing())
            subjects.cancel();
        throw;
    }
    // The subjects are queried again so the new row takes its place in the order, with the cursor
    // kept on it.
    RequeryKeepingKey(subjects);
    EnableSubjectPages(true);
}

void TfrmReceiptInfo::ViewSubjectClick()
{
    if (!hasSubjects())
        return;
    Dataset &subjects = *dtmTamor->tblSTS;
    const QString number = textOf(subjects, "MNINO").trimmed();
    // An index subject is viewed in its index record, a P type in the name index and a B type in
    // the business index; any other type does nothing. This happens even without edit access.
    if (!number.isEmpty()) {
        const QString type = textOf(subjects, "SUBJECTTYPE").trimmed().toUpper();
        if (type == QLatin1String("P"))
            indexLink().LinkMasterNameIndex(number, m_viewer.user, Caller);
        else if (type == QLatin1String("B"))
            indexLink().LinkMasterBusinessIndex(number, m_viewer.user, Caller);
        return;
    }
    if (!xbEditAccess) {
        MessageBoxes::information(this, QStringLiteral("Information"),
                                  QStringLiteral("There is no additional information to view."));
        return;
    }
    // The dialog is shown again until the subject has a name; Cancel also repeats it while the
    // name is blank.
    forever
    {
        // The lock first: a subject held elsewhere stops here instead of in a dialog it could not leave.
        if (!subjects.isEditing())
            subjects.edit();
        runSubjectDialog(QStringLiteral("View/Edit Subject to Serve"));
        if (!textOf(subjects, "NAME").trimmed().isEmpty())
            break;
        MessageBoxes::warning(this, QApplication::applicationName(),
                              QStringLiteral("Subject name cannot be blank.  Please add a name."));
    }
    EnableSubjectPages(true);
}

void TfrmReceiptInfo::DeleteSubjectClick()
{
    Dataset &subjects = *dtmTamor->tblSTS;
    if (!hasSubjects()) {
        MessageBoxes::information(this, QStringLiteral("Information"),
                                  QStringLiteral("There are no subjects to delete."));
    } else if (MessageBoxes::question(this, QStringLiteral("Confirm"), QStringLiteral("Delete this subject?"))) {
        // A pending edit is posted first so the delete acts on a stored row.
        if (subjects.isEditing())
            subjects.post();
        subjects.deleteRecord();
    }
    // The pages follow the new subject count, disabled once the last subject is gone.
    EnableSubjectPages(true);
}

// ---------------------------------------------------------------- subject address and service

void TfrmReceiptInfo::ShowGeographyCaptions()
{
    const QList<std::pair<QLabel *, DbEdit *>> geography{
        {lblGeoArea, dbedGeoArea}, {lblGeoSub1, dbedGeoSub1}, {lblGeoSub2, dbedGeoSub2}, {lblGeoSub3, dbedGeoSub3}};
    for (int i = 0; i < geography.size(); ++i) {
        // The viewer's captions are taken by position, area and then the three sub-areas. A
        // missing caption is empty and hides both the label and its edit. For example, two
        // captions hide GeoSub2 and GeoSub3.
        const QString caption = m_viewer.geographyCaptions.value(i);
        geography[i].first->setText(caption);
        if (caption.isEmpty()) {
            geography[i].first->hide();
            geography[i].second->hide();
        }
    }
}

void TfrmReceiptInfo::SubjectAddressExit(DbEdit *edit)
{
    Dataset &subjects = *dtmTamor->tblSTS;
    if (!hasSubjects() || !edit->binding())
        return;
    // The column comes from the edit's binding, and the text typed is normalized for that column.
    const QString column = edit->binding()->fieldName().toUpper();
    const QString value = SubjectBuilders::NormalizedDocumentAddress(column, edit->text());
    // The field is written only when the normalized text differs. Any edit in progress is posted
    // on leaving, changed or not.
    if (value != subjects.fieldByName(column).asString()) {
        if (!subjects.isEditing())
            subjects.edit();
        subjects.fieldByName(column).setAsString(value);
    }
    if (subjects.isEditing())
        subjects.post();
}

void TfrmReceiptInfo::PhoneExit()
{
    Dataset &subjects = *dtmTamor->tblSTS;
    // The phone is reformatted only while the subject is being edited, that is, after the clerk
    // has typed.
    if (!hasSubjects() || !subjects.isEditing())
        return;
    setSubjectText(QStringLiteral("PHONE"), FormatPhoneNumber(dbedPhone->text()));
}

void TfrmReceiptInfo::ServiceLocationExit()
{
    Dataset &subjects = *dtmTamor->tblSTS;
    const QString text = dbedSvcLocation->text();
    // Only a location with a leading blank is rewritten, and only while the subject is being
    // edited.
    if (hasSubjects() && subjects.isEditing() && text.startsWith(u' '))
        subjects.fieldByName(QStringLiteral("SVCLOCATION"))
            .setAsString(SubjectBuilders::ServiceLocationWithoutLeadingBlank(text));
}

void TfrmReceiptInfo::FillServiceLocation(bool alternate)
{
    Dataset &subjects = *dtmTamor->tblSTS;
    if (!hasSubjects())
        return;
    // The address is taken from the stored fields, not from the editors' text.
    SubjectBuilders::SubjectAddress address;
    address.streetNu = textOf(subjects, "STREETNU");
    address.dir = textOf(subjects, "DIR");
    address.street = textOf(subjects, "STREET");
    address.appt = textOf(subjects, "APPT");
    address.city = textOf(subjects, "CITY");
    address.state = textOf(subjects, "STATE");
    // The alternate form uses the alternate street, city and state; the other form uses the main
    // address.
    const QString location = alternate ? SubjectBuilders::ServiceLocationFromAlternate(textOf(subjects, "ALTSTREET"),
                                                                                       textOf(subjects, "ALTCITY"),
                                                                                       textOf(subjects, "ALTSTATE"))
                                       : SubjectBuilders::ServiceLocationFromAddress(address);
    if (!subjects.isEditing())
        subjects.edit();
    subjects.fieldByName(QStringLiteral("SVCLOCATION")).setAsString(location);
}

void TfrmReceiptInfo::ValidateStreetAddress()
{
    Dataset &subjects = *dtmTamor->tblSTS;
    if (!hasSubjects())
        return;
    // The address is built from the editors' text, so values typed but not yet posted are
    // validated too.
    GeoAddress address = SubjectBuilders::GeoAddressFromEditors(
        {dbedStreetNu->text(), dbedDir->text(), dbedStreet->text(), dbedAppt->text(), dbedCity->text(),
         dbedState->text(), dbedZip->text(), dbedGeoArea->text(), dbedGeoSub1->text(), dbedGeoSub2->text(),
         dbedGeoSub3->text(), QString()});
    // A refused address keeps the focus on the street and writes nothing.
    if (!ValidateGeoAddress(address, m_subjectServices.mastCfg, m_subjectServices.pick)) {
        dbedStreet->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!subjects.isEditing())
        subjects.edit();
    // The validated columns overwrite the subject's address, and the focus moves on to the
    // apartment.
    for (const auto &[column, value] : SubjectBuilders::ValidatedAddressColumns(address))
        subjects.fieldByName(column).setAsString(value);
    dbedAppt->setFocus(Qt::OtherFocusReason);
}

void TfrmReceiptInfo::ShowAssignmentControls()
{
    const Dataset &subjects = *dtmTamor->tblSTS;
    if (!hasSubjects())
        return;
    // Only the codes P and O change which assignment control shows; any other value leaves the
    // controls as they were.
    const QString assignType = textOf(subjects, "ASSIGNTYPE").trimmed().toUpper();
    if (assignType == QLatin1String("P") || assignType == QLatin1String("O")) {
        dblcAssignedTo->setVisible(assignType == QLatin1String("P"));
        dbedAssignedToOther->setVisible(assignType == QLatin1String("O"));
    }
    const QString county = textOf(subjects, "SVCCOUNTY").trimmed().toUpper();
    // In-county service shows the served-by list and the title; out-of-county service shows its
    // own panel instead. Other values leave the controls as they were.
    if (county == QLatin1String("I") || county == QLatin1String("O")) {
        const bool inCounty = county == QLatin1String("I");
        dblcServedBy->setVisible(inCounty);
        lblTitle->setVisible(inCounty);
        dbedTitle->setVisible(inCounty);
        pnlServedByOutOfCounty->setVisible(!inCounty);
    }
}

void TfrmReceiptInfo::SubjectFieldChanged(const Field *field)
{
    const QString name = field->name().toUpper();
    if (name == QLatin1String("ASSIGNTYPE")) {
        // "Other" is typed: whoever was chosen from the list goes.
        if (field->asString().trimmed().compare(QLatin1String("O"), Qt::CaseInsensitive) == 0)
            dtmTamor->tblSTS->fieldByName(QStringLiteral("ASSIGNEDTO")).clear();
        ShowAssignmentControls();
    } else if (name == QLatin1String("SVCCOUNTY")) {
        ShowAssignmentControls();
    } else if (name == QLatin1String("SVCTYPE")) {
        // A new service type is checked against the subject's juvenile flag.
        CheckJuvenileService();
    }
}

void TfrmReceiptInfo::CheckJuvenileService()
{
    Dataset &subjects = *dtmTamor->tblSTS;
    const QString serviceType = textOf(subjects, "SVCTYPE").trimmed().toUpper();
    // Only service types IN and IE are checked, and only for a person subject taken from the name
    // index.
    if (serviceType != QLatin1String("IN") && serviceType != QLatin1String("IE"))
        return;
    if (textOf(subjects, "SUBJECTTYPE").trimmed().toUpper() != QLatin1String("P"))
        return;
    const QString number = textOf(subjects, "MNINO").trimmed();
    if (number.isEmpty())
        return;
    Dataset &person = *nameIndex().tblMNI;
    // The name index record is opened by its number just for this check and closed again; a
    // missing record counts as not juvenile.
    ConnectDataSet(person);
    SetParamsAndReopenQuery(person, QStringLiteral("MniNo"), number);
    const bool juvenile = !person.isEmpty() && person.fieldByName(QStringLiteral("Juv")).asBoolean();
    person.close();
    if (!juvenile)
        return;
    MessageBoxes::warning(this, QApplication::applicationName(),
                          QStringLiteral("You have chosen individual service on a juvenile!  Please choose another "
                                         "service type."));
    // Clearing the type fires fieldChanged again, and the blank value then stops the check at its
    // first test.
    subjects.fieldByName(QStringLiteral("SVCTYPE")).clear();
}

// ---------------------------------------------------------------- Reports

void TfrmReceiptInfo::connectReportMenu()
{
    // Each pair of items runs one operation: previewed ("Screen") or printed ("Printer").
    using Operation = std::function<void(const QString &device)>;
    // Each item gets its own copy of the device text and of the operation, so the loop's
    // temporaries can go.
    const auto pair = [this](QAction *preview, QAction *print, const Operation &operation) {
        for (const auto &[action, device] : {std::pair{preview, "Screen"}, std::pair{print, "Printer"}}) {
            const QString target = QLatin1String(device);
            connect(action, &QAction::triggered, this, [operation, target] { guarded([&] { operation(target); }); });
        }
    };
    pair(miPreviewReceipt, miPrintReceipt, [this](const QString &device) { PrintDocumentReceipt(device); });
    pair(miPreviewWorksheet, miPrintWorksheet, [this](const QString &device) { PrintDeputyWorksheet(device); });
    // "None" is the plain return of service; each other type is kept in xsReportType for the
    // report.
    for (const auto &[preview, print, type] :
         {std::tuple{miPreviewReturn, miPrintReturn, "None"},
          std::tuple{miPreviewConfinementReturn, miPrintConfinementReturn, "Confinement"},
          std::tuple{miPreviewEnforceableReturn, miPrintEnforceableReturn, "Enforceable"},
          std::tuple{miPreviewFeesEarnedReturn, miPrintFeesEarnedReturn, "FeesEarned"},
          std::tuple{miPreviewPurgeReturn, miPrintPurgeReturn, "Purge"},
          std::tuple{miPreviewOtherReturn, miPrintOtherReturn, "Other"}}) {
        pair(preview, print, [this, returnType = QString::fromLatin1(type)](const QString &device) {
            PrintReturnOfService(returnType, device);
        });
    }
    pair(miPreviewCombo, miPrintCombo, [this](const QString &device) { PrintWorksheetReturn(device); });
}

void TfrmReceiptInfo::PrintDocumentReceipt(const QString &device)
{
    // Pending edits are posted and refreshed first, so the print queries read stored values.
    PostAndRefreshRecord();
    DocumentPrintQueries::OpenReceipt(*dtmTamor, xsReceiptNo);
    ProgramReportsForm().Print(QStringLiteral("rptDocReceipt"), device);
}

void TfrmReceiptInfo::PrintDeputyWorksheet(const QString &device)
{
    PostAndRefreshRecord();
    DocumentPrintQueries::OpenWorksheet(*dtmTamor, xsReceiptNo);
    ProgramReportsForm().Print(QStringLiteral("rptDocWkSht"), device);
}

void TfrmReceiptInfo::PrintReturnOfService(const QString &returnType, const QString &device)
{
    // The type is set before printing because the report reads it from the form.
    xsReportType = returnType;
    Dataset &subjects = *dtmTamor->tblSTS;
    // The current subject's key is taken before PostAndRefreshRecord and passed to the print
    // queries. The cursor is located back on it after printing.
    const QString subjectKey = subjects.isActive() && !subjects.isEmpty()
                                   ? subjects.fieldByName(QStringLiteral("UNIQUEKEY")).asString()
                                   : QString();
    PostAndRefreshRecord();
    DocumentPrintQueries::OpenReturnOfService(*dtmTamor, xsReceiptNo, subjectKey);
    ProgramReportsForm().Print(QStringLiteral("rptDocRtnSvc"), device);
    if (!subjectKey.isEmpty())
        subjects.locate(QStringLiteral("UNIQUEKEY"), subjectKey);
}

void TfrmReceiptInfo::PrintWorksheetReturn(const QString &device)
{
    PostAndRefreshRecord();
    // The categories dialog lists the service categories opened here.
    DocumentPrintQueries::OpenServiceCategories(*dtmTamor);
    const auto dialog = constructForm<TfrmComboCategory>(*dtmTamor->qryTamor2, this);
    // Cancelling the category choice prints nothing.
    if (dialog->exec() != QDialog::Accepted)
        return;
    TfrmTamorReports &reports = ProgramReportsForm();
    reports.SetCategories(dialog->GetCategories());
    DocumentPrintQueries::OpenWorksheetReturn(*dtmTamor, xsReceiptNo);
    reports.Print(QStringLiteral("rptDocCombo"), device);
}
