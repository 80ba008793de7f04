#include "courtprocess/records/fmReceiptInfo.h"

#include "attachments/capture/CaptureForms.h"
#include "courtprocess/data/DocumentPrintQueries.h"
#include "courtprocess/data/dmTamor.h"
#include "courtprocess/records/RecordFormControls.h"
#include "courtprocess/records/RecordFormKeys.h"
#include "courtprocess/reports/fmComboCategory.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/app/ApplicationForms.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "platform/crash/ErrorHandling.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/DataSourceBinding.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QStandardItemModel>

TfrmReceiptInfo *frmReceiptInfo = nullptr;

namespace {

// Parts of the form that are not in this version: their controls stay disabled and say so.
constexpr bool SubjectActionsAvailable = false;
constexpr bool FineActionsAvailable = false;

const QString Served = QStringLiteral("SERVED");
const QString DateFormat = QStringLiteral("m/dd/yyyy");

const QList<GridColumns::Column> &subjectColumns()
{
    static const QList<GridColumns::Column> columns{
        {"SUBJECTTYPE", 1, "Subject Type"}, {"NAME", 52, "Name"}, {"ALIAS", 35, "AKA"}, {"DBA", 35, "DBA"}};
    return columns;
}

const QList<GridColumns::Column> &fineColumns()
{
    static const QList<GridColumns::Column> columns{{"TYPE", 19, "Fee Name"}, {"AMOUNT", 10, "Amount"}};
    return columns;
}

// The reports form the start-up steps create after the main window.
TfrmTamorReports &reportsForm()
{
    if (!frmTamorReports)
        throw Exception(QStringLiteral("The reports form does not exist: nothing can be printed."));
    return *frmTamorReports;
}

QString textOf(const Dataset &dataset, const char *fieldName)
{
    return dataset.fieldByName(QLatin1String(fieldName)).asString();
}

// Set while the form shows: its own page changes are no user's.
class Flag
{
public:
    explicit Flag(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~Flag() { m_flag = false; }

private:
    bool &m_flag;
};

} // namespace

TfrmReceiptInfo::TfrmReceiptInfo(QWidget *parent)
    : TNoxThemeForm(parent)
    , m_viewerSource(ProgramRecordFormViewer)
    , m_firearmsTo(new QStandardItemModel(0, 1, this))
{
    setupUi(this);
    m_footerRadios = {rbFooterOther, rbFooterChildCustody, rbFooterMortgage, rbFooterPossession, rbFooterReplevin};
    PageControlMainForm->setStyleSheet(
        QStringLiteral("QTabBar::tab { height: 29px; } QTabBar::tab:selected { font-weight: bold; }"));
    // Each category shows one of these, once a document shows.
    for (QWidget *panel : {pnlChildSupportFines, pnlWorksheetFooter, pnlInstructionOptions})
        panel->hide();
    setupActions();
    setupGrids();
    setupCodeLists();
    bindControls();
    disableLaterEntries();
    connectHandlers();
    connectReportMenu();
}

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
    for (QMenu *menu : {File1, Options1, Reports1, PrintPreview1, Print1})
        menu->setToolTipsVisible(true);
}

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
    for (DbGrid *grid : {dbgrSTS, dbgrReceiptFees})
        grid->setTabKeyNavigation(false);
}

void TfrmReceiptInfo::setupCodeLists()
{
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
    m_firearmsTo->appendRow(new QStandardItem(QStringLiteral("LAW ENFORCEMENT")));
    dblcFirearmsTo->setLookupModel(m_firearmsTo, 0, 0);
    dblcFirearmsTo->setListOnly(false);
    for (DbLookupCombo *freeText : {dblcCourtName, dblcCounty})
        freeText->setListOnly(false);
    for (DbDateEdit *date :
         {dbdtReceiveDate, dbdtStatusDate, dbdtServeBy, dbdtIssueDate, dbdtRefundDate, dbdtOfficerDate, dbdtSvcDate})
        date->setDisplayFormat(DateFormat);
}

void TfrmReceiptInfo::bindControls()
{
    DataSource *document = dtmTamor->dsDocView;
    bindControl(dbedReceiptNo, document, "RECEIPTNO");
    bindControl(dblcProcessType, document, "PROCESSTYPEFKEY");
    bindControl(dbedAgencyNo, document, "AGENCYNO");
    bindControl(dblcClerk, document, "CLERK");
    bindControl(dbedTypeWrit, document, "TYPEWRIT");
    bindControl(dbdtReceiveDate, document, "RECEIVEDATE");
    bindControl(dbtmReceiveTime, document, "RECEIVETIME");
    bindControl(dblcStatus, document, "STATUS");
    bindControl(dbdtStatusDate, document, "STATUSDATE");
    bindControl(dbmComments, document, "COMMENTS");
    bindControl(dbcbPrintComments, document, "PRINTCOMMENTS");
    bindControl(dblcCourtName, document, "COURTNAME");
    bindControl(dbedCaseNo, document, "CASENO");
    bindControl(dbedDORCaseNo, document, "DORCASENO");
    bindControl(dblcCounty, document, "COUNTY");
    bindControl(dbedAppearBefore, document, "APPEARBEFORE");
    bindControl(dbedCourtDate, document, "COURTDATE");
    bindControl(dbdtServeBy, document, "SERVEBY");
    bindControl(dbdtIssueDate, document, "ISSUEDATE");
    bindControl(dbedServiceCost, document, "SERVICECOST");
    bindControl(dbedOtherFees, document, "OTHERFEES");
    bindControl(dbedFeeType, document, "FEETYPE");
    bindControl(dbedDepositAmount, document, "DEPOSITAMOUNT");
    bindControl(dbcbPaymentType, document, "PAYMENTTYPE");
    bindControl(dbedCheckNo, document, "CHECKNO");
    bindControl(dbedRefund, document, "REFUND");
    bindControl(dbedRefundCheckNo, document, "REFUNDCHECKNO");
    bindControl(dbdtRefundDate, document, "REFUNDDATE");
    bindControl(dbcbExclusive, document, "EXCLUSIVE");
    bindControl(dbcbFireUse, document, "FIREUSE");
    bindControl(dbcbFireSurr, document, "FIRESURR");
    bindControl(dblcFirearmsTo, document, "FIREARMSTO");
    bindControl(dbcbCustody, document, "CUSTODY");
    bindControl(dbedChildrenTo, document, "CHILDRENTO");
    bindControl(dbmPlaintiff, document, "PLAINTIFF");
    bindControl(dbmDefendant, document, "DEFENDANT");
    bindControl(dbmThirdParty, document, "THIRDPARTY");
    bindControl(dbmClerkOfCourt, document, "CLERKOFCOURT");

    DataSource *subject = dtmTamor->dsSTS;
    bindControl(dbedStreetNu, subject, "STREETNU");
    bindControl(dbedDir, subject, "DIR");
    bindControl(dbedStreet, subject, "STREET");
    bindControl(dbedAppt, subject, "APPT");
    bindControl(dbedCity, subject, "CITY");
    bindControl(dbedState, subject, "STATE");
    bindControl(dbedZip, subject, "ZIP");
    bindControl(dbedPhone, subject, "PHONE");
    bindControl(dbedProfile, subject, "PROFILE");
    bindControl(dbedGeoArea, subject, "GEOAREA");
    bindControl(dbedGeoSub1, subject, "GEOSUB1");
    bindControl(dbedGeoSub2, subject, "GEOSUB2");
    bindControl(dbedGeoSub3, subject, "GEOSUB3");
    bindControl(dbedAltStreet, subject, "ALTSTREET");
    bindControl(dbedAltCity, subject, "ALTCITY");
    bindControl(dbedAltState, subject, "ALTSTATE");
    bindControl(dbedAltZip, subject, "ALTZIP");
    bindControl(dbedAltPhone, subject, "ALTPHONE");
    bindControl(dbtmCourtTime, subject, "COURTTIME");
    bindControl(dbcbWitnessFee, subject, "WITNESSFEE");
    bindControl(dbmSTSComments, subject, "COMMENTS");
    bindControl(dbcbSTSPrintComments, subject, "PRINTCOMMENTS");
    bindControl(dbcbAssignType, subject, "ASSIGNTYPE");
    bindControl(dblcAssignedTo, subject, "ASSIGNEDTO");
    bindControl(dbedAssignedToOther, subject, "ASSIGNEDTO");
    bindControl(dbdtOfficerDate, subject, "OFFICERDATE");
    bindControl(dbtmOfficerTime, subject, "OFFICERTIME");
    bindControl(dbcbSvcCounty, subject, "SVCCOUNTY");
    bindControl(dblcServedBy, subject, "SERVEDBY");
    bindControl(dbedServedBy, subject, "SERVEDBY");
    bindControl(dbedTitle, subject, "TITLE");
    bindControl(dbdtSvcDate, subject, "SVCDATE");
    bindControl(dbtmSvcTime, subject, "SVCTIME");
    bindControl(dblcSvcType, subject, "SVCTYPE");
    bindControl(dbedSvcLocation, subject, "SVCLOCATION");
    bindControl(dbcbPrintSvcLocation, subject, "PRINTSVCLOCATION");
    bindControl(dbedSvcInfo1, subject, "SVCINFO1");
    bindControl(dbedSvcInfo2, subject, "SVCINFO2");
    bindControl(dbmSuppInfo, subject, "SUPPINFO");
    bindControl(dbcbPrintSuppInfo, subject, "PRINTSUPPINFO");
    bindControl(dbcbPrintSuppInfoCLD, subject, "PRINTSUPPINFO");
    bindControl(dbmPurge, subject, "PURGE");
    bindControl(dbmConfine, subject, "CONFINE");
    bindControl(dbmEnforceable, subject, "ENFORCEABLE");
    bindControl(dbmFeesEarned, subject, "FEESEARNED");
    bindControl(dbmOther, subject, "OTHER");
}

// The look-up lists need their datasets' fields: they are set up when the form first shows.
void TfrmReceiptInfo::setupLookupLists()
{
    if (m_listsReady)
        return;
    TdtmTamor &dm = *dtmTamor;
    const QString name = QStringLiteral("NAME");
    const QString perNo = QStringLiteral("PERNO");
    setLookupList(dblcProcessType, dm.qryTamorProcessTypes2, QStringLiteral("UniqueKey"),
                  QStringLiteral("ProcessDescription"), {{QStringLiteral("ProcessDescription"), QString(), 100}});
    setLookupList(dblcClerk, dm.qryEmpMast_DocView_Clerk, perNo, name, {{name, QString(), 40}});
    setLookupList(dblcStatus, dm.qryDocStatusTypes, name, name, {{name, QString(), 20}});
    setLookupList(dblcCourtName, dm.tblCourts, name, name, {{name, QString(), 40}});
    setLookupList(dblcCounty, dm.tblCounties, name, name, {{name, QString(), 40}});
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

void TfrmReceiptInfo::disableLaterEntries()
{
    const QString subjects = QStringLiteral("Adding, viewing and deleting subjects is not available in this version.");
    for (QPushButton *button : {btnAddSubject, btnAddPersonMNI, btnAddBusinessMBI, btnViewSubject, btnDeleteSubject})
        disableWithHint(button, subjects);
    const QString fines = QStringLiteral("Adding and deleting fines is not available in this version.");
    for (QPushButton *button : {btnAddFine, btnDeleteFine})
        disableWithHint(button, fines);
}

void TfrmReceiptInfo::connectHandlers()
{
    const auto on = [this](QAction *action, void (TfrmReceiptInfo::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    connect(bbEdit, &QPushButton::clicked, this, [this] { guarded([this] { bbEditClick(); }); });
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
    for (int option = 0; option < m_footerRadios.size(); ++option) {
        connect(m_footerRadios[option], &QRadioButton::clicked, this,
                [this, option] { guarded([this, option] { WorksheetFooterClick(option); }); });
    }
}

void TfrmReceiptInfo::FormCreate()
{
    fraAttachments->Setup(dtmTamor->dbTamor, QStringLiteral("TamorAttachments"), QStringLiteral("ReceiptNo"));
    fraAttachments->SetCaptureForms(std::make_shared<CaptureForms>());
}

// ---------------------------------------------------------------- showing

void TfrmReceiptInfo::showEvent(QShowEvent *event)
{
    TNoxThemeForm::showEvent(event);
    if (event->spontaneous())
        return;
    if (const QWidget *main = applicationForms().MainForm(); main && main != this && main->isVisible())
        move(main->geometry().center() - rect().center());
    try {
        FormShow();
    } catch (...) {
        // Whatever the show did not reach stays read-only.
        SetEditAccess(false);
        tbsDescription->setEnabled(false);
        EnableCaseStylePanels(false);
        EnableSubjectPages(false);
        handleCurrentException();
    }
}

void TfrmReceiptInfo::FormShow()
{
    const Flag showing(m_showing);
    TdtmTamor &dm = *dtmTamor;
    Dataset &document = *dm.tblDocView;
    m_viewer = m_viewerSource ? m_viewerSource() : Viewer();

    // Receipt numbers are typed only where the configuration allows it.
    for (const auto &[edit, column, allowed] :
         {std::tuple{dbedDepositReceipt, "DEPOSITRECEIPT", "AllowDepositReceiptNumberEdit"},
          std::tuple{dbedRefundReceiptNumber, "REFUNDRECEIPT", "AllowRefundReceiptNumberEdit"}}) {
        DataSourceBinding *binding = bindField(dm.dsDocView, QLatin1String(column));
        binding->setControlReadOnly(!templatesFlag(allowed));
        edit->setBinding(binding);
    }

    xsReceiptNo = textOf(document, "RECEIPTNO");
    setWindowTitle(QStringLiteral("Document No: ") + xsReceiptNo);
    xsCategory = textOf(document, "CATEGORY");
    bbEdit->setEnabled(true);
    xbEditAccess = true;
    xbViewAccess = false;

    dm.qryReceiptFee->close();
    dm.qryReceiptFee->parameter(QStringLiteral("ReceiptNo")).setValue(xsReceiptNo);
    SetOrderByOnQuery(*dm.qryReceiptFee, QStringLiteral("Type, Amount"));
    dm.qryReceiptFee->open();

    ApplyCategoryLayout();
    miAlphabetize->setVisible(m_rights.alphabetizeVisible());
    pnlServedByOutOfCounty->hide();
    dbedAssignedToOther->hide();

    SetTableOrder(*dm.tblCourts, QStringLiteral("Name, Code"));
    SetTableOrder(*dm.tblCounties, QStringLiteral("Name, Code"));
    SetParamsAndReopenQuery(*dm.qryTamorProcessTypes2, QStringLiteral("CurrentCategory"), xsCategory);
    setupLookupLists();
    const QList<QLabel *> geography{lblGeoArea, lblGeoSub1, lblGeoSub2, lblGeoSub3};
    for (int i = 0; i < geography.size(); ++i)
        geography[i]->setText(m_viewer.geographyCaptions.value(i));

    const bool alphabetical = templatesFlag("SubjectOrder");
    miAlphabetize->setChecked(alphabetical);
    orderSubjects(alphabetical);

    tbsDescription->setEnabled(false);
    EnableCaseStylePanels(false);
    ShowAssignedAgent();
    EnableSubjectPages(false);
    // An assignment-only Edit of an earlier showing left the service panel disabled.
    pnlSTS->setEnabled(true);

    PageControlMainForm->setCurrentIndex(0);
    PageControlSTS->setCurrentIndex(0);
    PageControlCaseStyle->setCurrentIndex(0);
    m_mainPage = 0;
    m_subjectPage = 0;
}

void TfrmReceiptInfo::ApplyCategoryLayout()
{
    const DocumentCategoryLayout layout = DocumentCategoryLayout::of(xsCategory);
    PageControlSTS->setTabVisible(PageControlSTS->indexOf(tbsSupplementalInfo), layout.supplementalPage);
    miSTSSupplemental->setVisible(layout.supplementalPage);
    pnlCourtInformationLayout->setRowVisible(pnlDORCaseNo, layout.dorCaseNumber);
    pnlChildSupportFines->setVisible(layout.childSupportFines);
    pnlWorksheetFooter->setVisible(layout.worksheetFooter);
    pnlInstructionOptions->setVisible(layout.instructionOptions);
    dbedChildrenTo->setVisible(layout.instructionOptions);
    pnlSuppInfo->setVisible(layout.supplementalMemo);

    SetEditAccess(false);
    SetReturnMenus();
    m_rights = DocumentFormRights(m_viewer.rights, xsCategory);
    SetEditAccess(m_rights.editAccess());
    // The footer shows the stored option; only a user's click writes one.
    if (layout.worksheetFooter)
        showFooterOption(WorksheetFooter::option(textOf(*dtmTamor->tblDocView, "WKSHTOPTION")));

    m_attachmentRights =
        AttachmentRights::FromCodes(m_viewer.attachmentsLevel, m_viewer.attachmentsDeleteLevel, xbEditAccess);
    const bool attachments = m_attachmentRights.PageVisible;
    PageControlMainForm->setTabVisible(PageControlMainForm->indexOf(tbsAttachments), attachments);
    PageControlMainForm->setTabEnabled(PageControlMainForm->indexOf(tbsAttachments), attachments);
    miAttachments->setVisible(attachments);
    miAttachments->setEnabled(attachments);
    fraAttachments->ShowRecord(m_viewer.userPerNo, xsReceiptNo, m_attachmentRights);
}

void TfrmReceiptInfo::SetEditAccess(bool Allowed)
{
    xbEditAccess = Allowed;
    xbViewAccess = !Allowed;
    bbEdit->setEnabled(Allowed);
    for (QPushButton *button : {btnAddSubject, btnAddPersonMNI, btnAddBusinessMBI, btnDeleteSubject})
        button->setEnabled(Allowed && SubjectActionsAvailable);
    btnViewSubject->setText(Allowed ? QStringLiteral("&View/Edit Subject") : QStringLiteral("&View Subject"));
}

void TfrmReceiptInfo::EnableCaseStylePanels(bool Enabled)
{
    for (QWidget *panel :
         {static_cast<QWidget *>(pnlAgent), pnlPlaintiffs, pnlDefendants, pnlThirdParty, pnlClerkOfCourt})
        panel->setEnabled(Enabled);
}

void TfrmReceiptInfo::EnableSubjectPages(bool Enabled)
{
    for (QPushButton *button : {btnAddSubject, btnAddPersonMNI, btnAddBusinessMBI, btnDeleteSubject})
        button->setEnabled(Enabled && SubjectActionsAvailable);
    const bool pages = Enabled && hasSubjects();
    tbsPersonalInfo->setEnabled(pages);
    tbsServiceInfo->setEnabled(pages);
    tbsSupplementalInfo->setEnabled(pages && xsCategory == QLatin1String("CLD"));
}

void TfrmReceiptInfo::SetReturnMenus()
{
    const bool special = DocumentCategoryLayout::of(xsCategory).specialReturns;
    for (QAction *item : {miPreviewReturn, miPrintReturn})
        item->setVisible(true);
    for (QAction *item : {miPreviewConfinementReturn, miPreviewEnforceableReturn, miPreviewFeesEarnedReturn,
                          miPreviewPurgeReturn, miPreviewOtherReturn, miPrintConfinementReturn,
                          miPrintEnforceableReturn, miPrintFeesEarnedReturn, miPrintPurgeReturn, miPrintOtherReturn})
        item->setVisible(special);
}

void TfrmReceiptInfo::ShowAssignedAgent()
{
    // The agent panel of Case Style is not in this version: it shows its heading only.
}

// ---------------------------------------------------------------- Edit

void TfrmReceiptInfo::bbEditClick()
{
    const EditUnlock unlock = m_rights.editUnlock(currentPage());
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
    const int previous = m_mainPage;
    m_mainPage = index;
    if (m_showing)
        return;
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
    const int previous = m_subjectPage;
    m_subjectPage = index;
    if (m_showing)
        return;
    const int service = PageControlSTS->indexOf(tbsServiceInfo);
    if (previous == service && mainPageIs(tbsSubjectsToServe))
        guarded([this] { ServiceInformationHidden(); });
    guarded([this] { PostAndRefreshRecord(); });
    if (index == service)
        guarded([this] { ServiceInformationShown(); });
}

void TfrmReceiptInfo::MainPageHidden(int index)
{
    if (PageControlMainForm->widget(index) == tbsSubjectsToServe && PageControlSTS->currentWidget() == tbsServiceInfo)
        ServiceInformationHidden();
}

void TfrmReceiptInfo::MainPageShown(int index)
{
    if (PageControlMainForm->widget(index) == tbsSubjectsToServe && PageControlSTS->currentWidget() == tbsServiceInfo)
        ServiceInformationShown();
}

void TfrmReceiptInfo::ServiceInformationShown()
{
    if (m_rights.assignmentOnly())
        bbEdit->setEnabled(m_rights.editEnabledOnServiceInformation(hasSubjects()));
}

void TfrmReceiptInfo::ServiceInformationHidden()
{
    if (m_rights.assignmentOnly())
        bbEdit->setEnabled(false);
    ConfirmMarkServed();
}

void TfrmReceiptInfo::PostAndRefreshRecord()
{
    Dataset &document = *dtmTamor->tblDocView;
    if (document.isEditing())
        document.post();
    if (document.isActive())
        document.refresh();

    Dataset &subjects = *dtmTamor->tblSTS;
    if (!subjects.isActive())
        return;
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
    if (xbEditAccess) {
        tbsDescription->setEnabled(true);
        dbedAgencyNo->setFocus(Qt::TabFocusReason);
    }
}

void TfrmReceiptInfo::GoToCaseStyle()
{
    PageControlMainForm->setCurrentWidget(tbsCaseStyle);
    if (xbEditAccess)
        EnableCaseStylePanels(true);
}

void TfrmReceiptInfo::GoToSubjects()
{
    PageControlMainForm->setCurrentWidget(tbsSubjectsToServe);
    if (xbEditAccess) {
        PageControlSTS->setCurrentWidget(tbsPersonalInfo);
        EnableSubjectPages(true);
        btnAddSubject->setFocus(Qt::TabFocusReason);
    }
}

void TfrmReceiptInfo::GoToSubjectPage(QWidget *page, QWidget *firstControl)
{
    PageControlMainForm->setCurrentWidget(tbsSubjectsToServe);
    Dataset *subjects = dtmTamor->tblSTS;
    if (!subjects->isActive())
        subjects->open();
    if (xbEditAccess)
        EnableSubjectPages(true);
    PageControlSTS->setCurrentWidget(page);
    if (xbEditAccess && page->isEnabled())
        firstControl->setFocus(Qt::TabFocusReason);
}

void TfrmReceiptInfo::GoToSupplemental()
{
    if (xsCategory != QLatin1String("CLD"))
        return;
    PageControlMainForm->setCurrentWidget(tbsSubjectsToServe);
    PageControlSTS->setCurrentWidget(tbsSupplementalInfo);
    if (xbEditAccess) {
        EnableSubjectPages(true);
        if (tbsSupplementalInfo->isEnabled())
            FocusFirstControl(pnlSupplemental);
    }
}

void TfrmReceiptInfo::GoToAttachments()
{
    const int index = PageControlMainForm->indexOf(tbsAttachments);
    if (!PageControlMainForm->isTabVisible(index))
        return;
    PageControlMainForm->setCurrentIndex(index);
    fraAttachments->SetFocus();
}

bool TfrmReceiptInfo::focusNextPrevChild(bool next)
{
    QKeyEvent key(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, next ? Qt::NoModifier : Qt::ShiftModifier);
    bool handled = false;
    guarded([&] { handled = HandlePageTabKey(focusWidget(), PageControlCaseStyle, &key); });
    return handled || TNoxThemeForm::focusNextPrevChild(next);
}

// ---------------------------------------------------------------- options

void TfrmReceiptInfo::Alphabetize1Click()
{
    // The item is checkable: Qt has turned it already, so its state is the order asked for.
    const bool alphabetical = miAlphabetize->isChecked();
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
    const QVariant key = subjects.isActive() && !subjects.isEmpty()
                             ? subjects.fieldByName(QStringLiteral("UNIQUEKEY")).value()
                             : QVariant();
    SetOrderByOnQuery(subjects,
                      alphabetical ? QStringLiteral("ReceiptNo, Name") : QStringLiteral("ReceiptNo, Entered"));
    if (!key.isNull())
        subjects.locate(QStringLiteral("UNIQUEKEY"), key);
}

void TfrmReceiptInfo::WorksheetFooterClick(int option)
{
    if (option == m_footerOption)
        return;
    const int shown = m_footerOption;
    try {
        Dataset &document = *dtmTamor->tblDocView;
        if (document.isEmpty())
            throw EDBEditError(QStringLiteral("Document %1 no longer exists.").arg(xsReceiptNo));
        if (document.state() == Dataset::State::Browse)
            document.edit();
        document.fieldByName(QStringLiteral("WKSHTOPTION")).setAsString(WorksheetFooter::code(option));
        m_footerOption = option;
    } catch (...) {
        showFooterOption(shown);
        throw;
    }
}

void TfrmReceiptInfo::showFooterOption(int option)
{
    m_footerOption = option;
    if (option >= 0 && option < m_footerRadios.size())
        m_footerRadios[option]->setChecked(true);
}

// ---------------------------------------------------------------- closing

bool TfrmReceiptInfo::AllSubjectsHaveServiceType()
{
    Dataset &toServe = *dtmTamor->tblSTS;
    if (toServe.isEditing())
        toServe.post();
    Dataset &subjects = *dtmTamor->tblSubjects;
    if (subjects.isActive())
        subjects.refresh();
    else
        subjects.open();
    const Field &serviceType = subjects.fieldByName(QStringLiteral("SVCTYPE"));
    for (int row = 0; row < subjects.recordCount(); ++row) {
        if (subjects.rowValue(row, serviceType.index()).toString().trimmed().isEmpty())
            return false;
    }
    return !subjects.isEmpty();
}

bool TfrmReceiptInfo::ConfirmMarkServed()
{
    if (!xbEditAccess)
        return false;
    Dataset &document = *dtmTamor->tblDocView;
    // A document deleted meanwhile has nothing left to mark.
    if (document.isEmpty())
        return true;
    Field &status = document.fieldByName(QStringLiteral("STATUS"));
    if (status.asString().trimmed().compare(Served, Qt::CaseInsensitive) == 0)
        return false;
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
    if (dm.tblDocView->isEditing())
        dm.tblDocView->post();
    if (dm.tblDocView->isActive())
        dm.tblDocView->refresh();
    for (Dataset *dataset : {static_cast<Dataset *>(dm.tblSTS), static_cast<Dataset *>(dm.qryReceiptFee)}) {
        if (dataset->isEditing())
            dataset->post();
    }
    if (ConfirmMarkServed() || !xbEditAccess || AllSubjectsHaveServiceType()) {
        dm.qryReceiptFee->close();
        return true;
    }
    MessageBoxes::warning(this, QApplication::applicationName(),
                          QStringLiteral("Not all subjects have a service type!"));
    PageControlMainForm->setCurrentWidget(tbsDescription);
    tbsDescription->setEnabled(true);
    dblcStatus->setFocus(Qt::TabFocusReason);
    return false;
}

void TfrmReceiptInfo::closeEvent(QCloseEvent *event)
{
    bool mayClose = false;
    guarded([&] { mayClose = FormCloseQuery(); });
    // Not the dialog's own close handling: that would reject, and rejecting closes here.
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void TfrmReceiptInfo::reject()
{
    close();
}

QString TfrmReceiptInfo::totalDueText() const
{
    return lblTotalDue->text();
}

// ---------------------------------------------------------------- helpers

bool TfrmReceiptInfo::templatesFlag(const char *column) const
{
    Dataset &templates = *dtmTamor->tblTemplates;
    if (!templates.isActive())
        templates.open();
    if (templates.isEmpty())
        return false;
    if (!templates.isEditing())
        templates.first();
    const Field *field = templates.findField(QLatin1String(column));
    return field && field->asBoolean();
}

bool TfrmReceiptInfo::hasSubjects() const
{
    const Dataset *subjects = dtmTamor->tblSTS;
    return subjects->isActive() && !subjects->isEmpty();
}

DocumentPage TfrmReceiptInfo::currentPage() const
{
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

// ---------------------------------------------------------------- Reports

void TfrmReceiptInfo::connectReportMenu()
{
    // Each pair of items runs one operation: previewed ("Screen") or printed ("Printer").
    using Operation = std::function<void(const QString &device)>;
    const auto pair = [this](QAction *preview, QAction *print, const Operation &operation) {
        for (const auto &[action, device] : {std::pair{preview, "Screen"}, std::pair{print, "Printer"}}) {
            const QString target = QLatin1String(device);
            connect(action, &QAction::triggered, this, [operation, target] { guarded([&] { operation(target); }); });
        }
    };
    pair(miPreviewReceipt, miPrintReceipt, [this](const QString &device) { PrintDocumentReceipt(device); });
    pair(miPreviewWorksheet, miPrintWorksheet, [this](const QString &device) { PrintDeputyWorksheet(device); });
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
    PostAndRefreshRecord();
    DocumentPrintQueries::OpenReceipt(*dtmTamor, xsReceiptNo);
    reportsForm().Print(QStringLiteral("rptDocReceipt"), device);
}

void TfrmReceiptInfo::PrintDeputyWorksheet(const QString &device)
{
    PostAndRefreshRecord();
    DocumentPrintQueries::OpenWorksheet(*dtmTamor, xsReceiptNo);
    reportsForm().Print(QStringLiteral("rptDocWkSht"), device);
}

void TfrmReceiptInfo::PrintReturnOfService(const QString &returnType, const QString &device)
{
    xsReportType = returnType;
    Dataset &subjects = *dtmTamor->tblSTS;
    const QString subjectKey = subjects.isActive() && !subjects.isEmpty()
                                   ? subjects.fieldByName(QStringLiteral("UNIQUEKEY")).asString()
                                   : QString();
    PostAndRefreshRecord();
    DocumentPrintQueries::OpenReturnOfService(*dtmTamor, xsReceiptNo, subjectKey);
    reportsForm().Print(QStringLiteral("rptDocRtnSvc"), device);
    if (!subjectKey.isEmpty())
        subjects.locate(QStringLiteral("UNIQUEKEY"), subjectKey);
}

void TfrmReceiptInfo::PrintWorksheetReturn(const QString &device)
{
    PostAndRefreshRecord();
    DocumentPrintQueries::OpenServiceCategories(*dtmTamor);
    const auto dialog = constructForm<TfrmComboCategory>(*dtmTamor->qryTamor2, this);
    if (dialog->exec() != QDialog::Accepted)
        return;
    TfrmTamorReports &reports = reportsForm();
    reports.SetCategories(dialog->GetCategories());
    DocumentPrintQueries::OpenWorksheetReturn(*dtmTamor, xsReceiptNo);
    reports.Print(QStringLiteral("rptDocCombo"), device);
}
