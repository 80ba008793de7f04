#include "courtprocess/records/fmReceiptInfo.h"

#include "attachments/capture/CaptureForms.h"
#include "courtprocess/data/dmTamor.h"
#include "courtprocess/main/fmTamorMain.h"
#include "courtprocess/records/RecordFormKeys.h"
#include "framework/access/dmAccess.h"
#include "framework/app/ApplicationForms.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "platform/crash/ErrorHandling.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/ControlLink.h"
#include "platform/widgets/DataSourceBinding.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/RecordViewDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QStandardItemModel>

TfrmReceiptInfo *frmReceiptInfo = nullptr;

namespace {

// Parts of the form that are not in this version: their controls stay disabled and say so.
constexpr bool SubjectActionsAvailable = false;
constexpr bool PrintingAvailable = false;

const QString Served = QStringLiteral("SERVED");
const QString DateFormat = QStringLiteral("m/dd/yyyy");
const QString TotalDueFormat = QStringLiteral("$##,##0.00");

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

void disableWithHint(QWidget *control, const QString &hint)
{
    control->setEnabled(false);
    control->setToolTip(hint);
}

void disableWithHint(QAction *action, const QString &hint)
{
    action->setEnabled(false);
    action->setStatusTip(hint);
    action->setToolTip(hint);
}

template<typename Control>
void bind(Control *control, DataSource *source, const char *fieldName)
{
    control->setBinding(bindField(source, QLatin1String(fieldName)));
}

// The lookup list of a combo: a dataset of the data module, opened when it is not.
void setLookupList(DbLookupCombo *combo, Dataset *list, const QString &keyField, const QString &displayField,
                   const QList<DbLookupCombo::FieldColumn> &columns)
{
    if (!list->isActive())
        list->open();
    auto *model = new DatasetModel(list, combo);
    combo->setLookupDataset(model, keyField, displayField, columns);
}

QString textOf(const Dataset &dataset, const char *fieldName)
{
    return dataset.fieldByName(QLatin1String(fieldName)).asString();
}

Currency moneyOf(const Dataset &dataset, const char *fieldName)
{
    return dataset.fieldByName(QLatin1String(fieldName)).asCurrency();
}

// The viewer as the program knows it: the main window's rights and names, the user-access data
// module's attachment levels.
TfrmReceiptInfo::Viewer programViewer()
{
    TfrmReceiptInfo::Viewer viewer;
    if (frmTamorMain) {
        viewer.rights = frmTamorMain->rights();
        viewer.user = frmTamorMain->xsUser;
        viewer.geographyCaptions = {frmTamorMain->xsGeoAreaName, frmTamorMain->xsGeoSub1Name,
                                    frmTamorMain->xsGeoSub2Name, frmTamorMain->xsGeoSub3Name};
    }
    if (dtmAccess) {
        const QString user = dtmAccess->UserName();
        const auto level = [&user](const char *section) {
            return dtmAccess->GetAccessLevel(user, TamorMainRights::Suite, TamorMainRights::Module,
                                             QLatin1String(section));
        };
        viewer.attachmentsLevel = level("ATTACHMENTS");
        viewer.attachmentsDeleteLevel = level("ATTACHMENTS_DEL");
        viewer.userPerNo = dtmAccess->GetLoginPERNO(user);
    }
    return viewer;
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
    , m_viewerSource(programViewer)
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
    connectFeeHandlers();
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
    bind(dbedReceiptNo, document, "RECEIPTNO");
    bind(dblcProcessType, document, "PROCESSTYPEFKEY");
    bind(dbedAgencyNo, document, "AGENCYNO");
    bind(dblcClerk, document, "CLERK");
    bind(dbedTypeWrit, document, "TYPEWRIT");
    bind(dbdtReceiveDate, document, "RECEIVEDATE");
    bind(dbtmReceiveTime, document, "RECEIVETIME");
    bind(dblcStatus, document, "STATUS");
    bind(dbdtStatusDate, document, "STATUSDATE");
    bind(dbmComments, document, "COMMENTS");
    bind(dbcbPrintComments, document, "PRINTCOMMENTS");
    bind(dblcCourtName, document, "COURTNAME");
    bind(dbedCaseNo, document, "CASENO");
    bind(dbedDORCaseNo, document, "DORCASENO");
    bind(dblcCounty, document, "COUNTY");
    bind(dbedAppearBefore, document, "APPEARBEFORE");
    bind(dbedCourtDate, document, "COURTDATE");
    bind(dbdtServeBy, document, "SERVEBY");
    bind(dbdtIssueDate, document, "ISSUEDATE");
    bind(dbedServiceCost, document, "SERVICECOST");
    bind(dbedOtherFees, document, "OTHERFEES");
    bind(dbedFeeType, document, "FEETYPE");
    bind(dbedDepositAmount, document, "DEPOSITAMOUNT");
    bind(dbcbPaymentType, document, "PAYMENTTYPE");
    bind(dbedCheckNo, document, "CHECKNO");
    bind(dbedRefund, document, "REFUND");
    bind(dbedRefundCheckNo, document, "REFUNDCHECKNO");
    bind(dbdtRefundDate, document, "REFUNDDATE");
    bind(dbcbExclusive, document, "EXCLUSIVE");
    bind(dbcbFireUse, document, "FIREUSE");
    bind(dbcbFireSurr, document, "FIRESURR");
    bind(dblcFirearmsTo, document, "FIREARMSTO");
    bind(dbcbCustody, document, "CUSTODY");
    bind(dbedChildrenTo, document, "CHILDRENTO");
    bind(dbmPlaintiff, document, "PLAINTIFF");
    bind(dbmDefendant, document, "DEFENDANT");
    bind(dbmThirdParty, document, "THIRDPARTY");
    bind(dbmClerkOfCourt, document, "CLERKOFCOURT");

    DataSource *subject = dtmTamor->dsSTS;
    bind(dbedStreetNu, subject, "STREETNU");
    bind(dbedDir, subject, "DIR");
    bind(dbedStreet, subject, "STREET");
    bind(dbedAppt, subject, "APPT");
    bind(dbedCity, subject, "CITY");
    bind(dbedState, subject, "STATE");
    bind(dbedZip, subject, "ZIP");
    bind(dbedPhone, subject, "PHONE");
    bind(dbedProfile, subject, "PROFILE");
    bind(dbedGeoArea, subject, "GEOAREA");
    bind(dbedGeoSub1, subject, "GEOSUB1");
    bind(dbedGeoSub2, subject, "GEOSUB2");
    bind(dbedGeoSub3, subject, "GEOSUB3");
    bind(dbedAltStreet, subject, "ALTSTREET");
    bind(dbedAltCity, subject, "ALTCITY");
    bind(dbedAltState, subject, "ALTSTATE");
    bind(dbedAltZip, subject, "ALTZIP");
    bind(dbedAltPhone, subject, "ALTPHONE");
    bind(dbtmCourtTime, subject, "COURTTIME");
    bind(dbcbWitnessFee, subject, "WITNESSFEE");
    bind(dbmSTSComments, subject, "COMMENTS");
    bind(dbcbSTSPrintComments, subject, "PRINTCOMMENTS");
    bind(dbcbAssignType, subject, "ASSIGNTYPE");
    bind(dblcAssignedTo, subject, "ASSIGNEDTO");
    bind(dbedAssignedToOther, subject, "ASSIGNEDTO");
    bind(dbdtOfficerDate, subject, "OFFICERDATE");
    bind(dbtmOfficerTime, subject, "OFFICERTIME");
    bind(dbcbSvcCounty, subject, "SVCCOUNTY");
    bind(dblcServedBy, subject, "SERVEDBY");
    bind(dbedServedBy, subject, "SERVEDBY");
    bind(dbedTitle, subject, "TITLE");
    bind(dbdtSvcDate, subject, "SVCDATE");
    bind(dbtmSvcTime, subject, "SVCTIME");
    bind(dblcSvcType, subject, "SVCTYPE");
    bind(dbedSvcLocation, subject, "SVCLOCATION");
    bind(dbcbPrintSvcLocation, subject, "PRINTSVCLOCATION");
    bind(dbedSvcInfo1, subject, "SVCINFO1");
    bind(dbedSvcInfo2, subject, "SVCINFO2");
    bind(dbmSuppInfo, subject, "SUPPINFO");
    bind(dbcbPrintSuppInfo, subject, "PRINTSUPPINFO");
    bind(dbcbPrintSuppInfoCLD, subject, "PRINTSUPPINFO");
    bind(dbmPurge, subject, "PURGE");
    bind(dbmConfine, subject, "CONFINE");
    bind(dbmEnforceable, subject, "ENFORCEABLE");
    bind(dbmFeesEarned, subject, "FEESEARNED");
    bind(dbmOther, subject, "OTHER");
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
    for (QMenu *menu : {PrintPreview1, Print1}) {
        for (QAction *item : menu->actions())
            disableWithHint(item, QStringLiteral("Printing is not available in this version."));
    }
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

    ReopenFines();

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
    if (layout.childSupportFines)
        CalculateTotalDue();
    else
        lblTotalDue->clear(); // no other paper's total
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

// ---------------------------------------------------------------- fees and fines

void TfrmReceiptInfo::connectFeeHandlers()
{
    connect(dbedDepositAmount, &DbEdit::exited, this, [this] { guarded([this] { dbedDepositAmountExit(); }); });
    connect(dbedRefund, &DbEdit::exited, this, [this] { guarded([this] { dbedRefundExit(); }); });
    connect(btnAddFine, &QPushButton::clicked, this, [this] { guarded([this] { btnAddFineClick(); }); });
    connect(btnDeleteFine, &QPushButton::clicked, this, [this] { guarded([this] { btnDeleteFineClick(); }); });
    dbgrReceiptFees->installEventFilter(this);
    connect(dtmTamor, &TdtmTamor::ReceiptFeeTotalChanged, this, &TfrmReceiptInfo::ShowTotalDue);
}

// A receipt the document row takes from the counter: its amount, its receipt, the option of
// TEMPLATES that asks for it and the receipt number's suffix.
struct TfrmReceiptInfo::ReceiptRule
{
    const char *amountColumn;
    const char *receiptColumn;
    const char *option;
    const char *suffix;

    static const ReceiptRule Deposit;
    static const ReceiptRule Refund;
};

const TfrmReceiptInfo::ReceiptRule TfrmReceiptInfo::ReceiptRule::Deposit{"DEPOSITAMOUNT", "DEPOSITRECEIPT",
                                                                         "AutoReceipt", "D"};
const TfrmReceiptInfo::ReceiptRule TfrmReceiptInfo::ReceiptRule::Refund{"REFUND", "REFUNDRECEIPT", "AutoRefundReceipt",
                                                                        "R"};

// Runs whenever the edit is left, changed or not.
void TfrmReceiptInfo::dbedDepositAmountExit()
{
    if (!ReceiptDue(ReceiptRule::Deposit))
        return;
    if (xsCategory == QLatin1String("CLD")
        && !MessageBoxes::question(this, QStringLiteral("Confirm"), QStringLiteral("Calculate Receipt #?")))
        return;
    TakeReceiptNo(ReceiptRule::Deposit);
}

void TfrmReceiptInfo::dbedRefundExit()
{
    if (ReceiptDue(ReceiptRule::Refund))
        TakeReceiptNo(ReceiptRule::Refund);
}

// A positive amount without its receipt, and the configuration gives receipts of that kind.
bool TfrmReceiptInfo::ReceiptDue(const ReceiptRule &rule) const
{
    const Dataset &document = *dtmTamor->tblDocView;
    return document.isActive() && !document.isEmpty() && moneyOf(document, rule.amountColumn) > Currency()
           && textOf(document, rule.receiptColumn).trimmed().isEmpty() && templatesFlag(rule.option);
}

// The row's edit takes its lock before a number is drawn, so a refused lock costs no number.
// The edit reads the row again: a receipt a colleague gave meanwhile stays.
void TfrmReceiptInfo::TakeReceiptNo(const ReceiptRule &rule)
{
    Dataset &document = *dtmTamor->tblDocView;
    if (document.state() == Dataset::State::Browse) {
        document.edit();
        if (!ReceiptDue(rule)) {
            document.cancel();
            return;
        }
    }
    document.fieldByName(QLatin1String(rule.receiptColumn))
        .setAsString(dtmTamor->GetNextReceiptNo(QLatin1String(rule.suffix)));
    document.post();
    document.refresh();
}

void TfrmReceiptInfo::btnAddFineClick()
{
    if (textOf(*dtmTamor->tblDocView, "STATUS").trimmed().compare(Served, Qt::CaseInsensitive) == 0) {
        MessageBoxes::information(this, QStringLiteral("Information"),
                                  QStringLiteral("Cannot add fines to SERVED paper."));
        return;
    }
    Dataset &fines = *dtmTamor->qryReceiptFee;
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
    TKvMSTable *feeTypes = dtmTamor->tblCLDFees;
    SetTableOrder(*feeTypes, QStringLiteral("Name"));
    if (!feeTypes->isActive())
        feeTypes->open();
    DatasetModel feeTypeList(feeTypes);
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
    Dataset &fines = *dtmTamor->qryReceiptFee;
    fines.close();
    fines.parameter(QStringLiteral("ReceiptNo")).setValue(xsReceiptNo);
    SetOrderByOnQuery(fines, QStringLiteral("Type, Amount"));
    fines.open();
}

// The exact sum over every row, the current one left where it is.
void TfrmReceiptInfo::CalculateTotalDue()
{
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

bool TfrmReceiptInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgrReceiptFees && event->type() == QEvent::FocusOut
        && leavesControl(static_cast<QFocusEvent *>(event)))
        guarded([this] { dbgrReceiptFeesExit(); });
    return TNoxThemeForm::eventFilter(watched, event);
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
