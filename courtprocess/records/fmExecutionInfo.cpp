/*
 * Shows one execution (writ), the current row of the data module's tblExecView, in a dialog with
 * Description, Case Style, Levies and Attachments pages. FormShow reads the rights and settings
 * while m_showing holds page-change handling off, and leaves every page read-only; Edit or a
 * page's menu item unlocks them. Each page change posts the writ. The Levies page reopens
 * qryPreviewLevies, a read-only list of the writ's levies and debtors that is reread after every
 * levy action. The clock, viewer, levy form and report printer are held as callables; setLevyForm
 * and setReportPrinter can replace the last two.
 */
#include "courtprocess/records/fmExecutionInfo.h"

#include "attachments/capture/CaptureForms.h"
#include "courtprocess/data/ExecutionPrintQueries.h"
#include "courtprocess/data/dmTamor.h"
#include "courtprocess/records/ExecutionFormRules.h"
#include "courtprocess/records/RecordFormControls.h"
#include "courtprocess/records/RecordFormEvents.h"
#include "courtprocess/records/RecordFormKeys.h"
#include "courtprocess/records/fmLevyInfo.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/app/ApplicationForms.h"
#include "framework/data/DataSetLink.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/DataSourceBinding.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStandardItemModel>

namespace {

// Display masks for the dates, times and amounts; the court dates use their own mask.
const QString DateFormat = QStringLiteral("m/dd/yyyy");
const QString CourtDateFormat = QStringLiteral("mm/dd/yyyy");
const QString TimeFormat = QStringLiteral("h:nn AM/PM");
const QString MoneyFormat = QStringLiteral("$###,##0.00");

// Each grid column gives the field name, the width in characters and the heading.
const QList<GridColumns::Column> &levyColumns()
{
    static const QList<GridColumns::Column> columns{{"LevyNo", 12, "Levy Number"}, {"ReceiveDate", 10, "Receive Date"},
                                                    {"Status", 15, "Status"},      {"SubjectName", 70, "Debtor Name"},
                                                    {"Alias", 40, "Debtor AKA"},   {"DBA", 40, "Debtor DBA"}};
    return columns;
}

// One row per levy and debtor of the writ.
const QStringList &previewLeviesSql()
{
    // The outer joins keep a levy without debtors as one row with empty names, and a levy with two
    // debtors appears twice. Rows of one levy stay together, so a locate by LevyNo lands on its
    // first row.
    static const QStringList lines{
        QStringLiteral("SELECT L.LevyNo, L.ReceiveDate, L.Status, S.Name AS SubjectName, S.Alias, S.DBA,"),
        QStringLiteral("L.JudgementAmount, PreInterest, AnnualInt, DepositAmount, DepositDate, Comments1,"),
        QStringLiteral("E.Name AS LevyName, L.Title, L.LevyDate, L.LevyTime, L.SaleDate, L.SaleTime,"),
        QStringLiteral("L.SaleLocation, L.SaleMoney"),
        QStringLiteral("FROM Levy L "),
        QStringLiteral("LEFT OUTER JOIN Subjects S ON S.LevyNo = L.LevyNo "),
        QStringLiteral("LEFT OUTER JOIN empmast.EmpMast E ON L.LeviedBy = E.PerNo"),
        QStringLiteral("WHERE (L.ReceiptNo = :ReceiptNo)"),
        QStringLiteral("ORDER BY L.LevyNo, S.Name")};
    return lines;
}

Dataset &writ()
{
    return *dtmTamor->tblExecView;
}

void editWrit()
{
    // Only a writ in Browse is put into edit; one already editing keeps its pending changes.
    if (writ().state() == Dataset::State::Browse)
        writ().edit();
}

// The program's levy form, made when first shown, on the levy the data module is positioned on.
void showProgramLevyForm(bool editAllowed)
{
    TfrmLevyInfo *form = applicationForms().Use(frmLevyInfo);
    // Without the form, the action stops with an exception instead of calling a null form.
    if (!form)
        throw Exception(QStringLiteral("The levy form is not available."));
    form->SetEditAccess(editAllowed);
    form->exec();
}

// The program's reports form, made when first used.
void printOnProgramReportsForm(const QString &report, const QString &device)
{
    ProgramReportsForm().Print(report, device);
}

} // namespace

TfrmExecutionInfo::TfrmExecutionInfo(QWidget *parent)
    : TNoxThemeForm(parent)
    , Now([] { return QDateTime::currentDateTime(); })
    , qryPreviewLevies(new TKvMSQuery(this))
    , dsPreviewLevies(new DataSource(qryPreviewLevies, this))
    , m_viewerSource(ProgramRecordFormViewer)
    , m_levyForm(showProgramLevyForm)
    , m_reportPrinter(printOnProgramReportsForm)
    , m_processTypes(new QStandardItemModel(0, 1, this))
{
    setupUi(this);
    qryPreviewLevies->setObjectName(QStringLiteral("qryPreviewLevies"));
    dsPreviewLevies->setObjectName(QStringLiteral("dsPreviewLevies"));
    LinkDataSet(*qryPreviewLevies, *dtmTamor->dbTamor);
    ConnectDataSet(*qryPreviewLevies);
    // The list is display-only, so it makes no record locks that would stand in the way of edits
    // to the same rows.
    qryPreviewLevies->setReadOnly(true);
    qryPreviewLevies->SetRecordLocksMake(false);
    PageControlMainForm->setStyleSheet(
        QStringLiteral("QTabBar::tab { height: 29px; } QTabBar::tab:selected { font-weight: bold; }"));
    lblJudgementAlert->hide();
    // A writ's agent has no position.
    fraAssignedAgent->dbedAgentTitle->hide();
    fraAssignedAgent->lblAgentTitle->hide();
    // The frame writes AttorneyID into the writ through dsExecView, and Assign leads on to the
    // Plaintiffs tab.
    fraAssignedAgent->Setup(dtmTamor->dsExecView, PageControlCaseStyle, tbsPlaintiffs);
    // Both fee editors start hidden; UpdateFeeEditors shows the one that matches the fee type.
    dbedDocketFee->hide();
    dbedCertificationFee->hide();
    setupActions();
    setupLists();
    bindControls();
    connectHandlers();
}

TfrmExecutionInfo::~TfrmExecutionInfo() = default;

void TfrmExecutionInfo::setLevyForm(LevyForm form)
{
    m_levyForm = std::move(form);
}

void TfrmExecutionInfo::setReportPrinter(ReportPrinter printer)
{
    m_reportPrinter = std::move(printer);
}

// ---------------------------------------------------------------- construction

void TfrmExecutionInfo::setupActions()
{
    // Esc is the dialog's own cancel key (reject); the menu shows it beside "&Close".
    addActions({actClose, miDescription, miCaseStyle, miLevies, miAttachments});
    for (QMenu *menu : {File1, Options1, Reports1, PrintPreview1, Print1})
        menu->setToolTipsVisible(true);
}

void TfrmExecutionInfo::setupLists()
{
    // The form owns the model and the column set; the model must exist before the grid and the
    // columns are bound to it.
    m_leviesModel = std::make_unique<DatasetModel>(qryPreviewLevies);
    dbgrPreviewLevies->setDatasetModel(m_leviesModel.get());
    m_levyColumns = std::make_unique<GridColumns>(dbgrPreviewLevies, m_leviesModel.get(), levyColumns());
    dbgrPreviewLevies->setTabKeyNavigation(false);

    // Each pair is the shown text and the stored code; choosing "None" stores an empty code.
    const QList<std::pair<const char *, const char *>> paymentTypes{
        {"CASH", "C"},        {"CASHIER'S CHECK", "S"},  {"CHECK", "K"},
        {"MONEY ORDER", "M"}, {"TRAVELER'S CHECK", "T"}, {"OTHER", "O"},
        {"None", ""}};
    for (const auto &[shown, code] : paymentTypes)
        dbcbFeePmtType->addCode(QLatin1String(shown), QLatin1String(code));
    for (const char *type : {"TAX WARRANT", "WRIT OF EXECUTION"})
        m_processTypes->appendRow(new QStandardItem(QLatin1String(type)));
    dblcTypeOfProcess->setLookupModel(m_processTypes, 0, 0);
    // These three accept text that is not in their lists, so a court or county not yet in its
    // table can still be typed.
    for (DbLookupCombo *freeText : {dblcTypeOfProcess, dblcCourtName, dblcCounty})
        freeText->setListOnly(false);
    for (DbDateEdit *date : {dbdtReceiveDate, dbdtStatusDate, dbdtSvcDate})
        date->setDisplayFormat(DateFormat);
    for (DbDateEdit *date : {dbdtJudgementDate, dbdtWritDate})
        date->setDisplayFormat(CourtDateFormat);
    // No fee type is chosen until FormShow picks one from the writ's fees.
    dbcbFeeType->setCurrentIndex(-1);
}

void TfrmExecutionInfo::bindControls()
{
    bindDataControls(this, {dtmTamor->dsExecView, dsPreviewLevies});
    for (DbLabel *money : {dblJudgementAmount, dblPreInterest, dblDepositAmount, dblSaleMoney})
        money->setDisplayMask(MoneyFormat);
    for (DbLabel *date : {dblDepositDate, dblLevyDate, dblSaleDate})
        date->setDisplayMask(DateFormat);
    for (DbLabel *time : {dblLevyTime, dblSaleTime})
        time->setDisplayMask(TimeFormat);
}

// The look-up lists need their datasets' fields: they are set up when the form first shows.
void TfrmExecutionInfo::setupLookupLists()
{
    // The lookup lists are built once per form, and later showings keep them.
    if (m_listsReady)
        return;
    TdtmTamor &dm = *dtmTamor;
    const QString name = QStringLiteral("NAME");
    const QString perNo = QStringLiteral("PERNO");
    setLookupList(dblcClerk, dm.qryEmpMast_ExecView_Clerk, perNo, name, {{name, QString(), 40}});
    setLookupList(dbcbStatusCodes, dm.qryExecStatusTypes, name, name, {{name, QString(), 20}});
    setLookupList(dblcCourtName, dm.tblCourts, name, name, {{name, QString(), 40}});
    setLookupList(dblcCounty, dm.tblCounties, name, name, {{name, QString(), 40}});
    // The served-by list shows two columns, name and employee ID, and stores PERNO.
    setLookupList(dblcServedBy, dm.qryEmpMast_ExecView_ServedBy, perNo, name,
                  {{name, QStringLiteral("Name"), 40}, {perNo, QStringLiteral("Employee ID"), 28}});
    m_listsReady = true;
}

void TfrmExecutionInfo::connectHandlers()
{
    // Every handler connected this way runs inside guarded, so an exception from it is handled
    // there rather than leaving the slot.
    const auto on = [this](auto *sender, auto signal, void (TfrmExecutionInfo::*handler)()) {
        connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    on(bbEdit, &QPushButton::clicked, &TfrmExecutionInfo::bbEditClick);
    // The button goes through the action, so both Close paths end in close() and closeEvent.
    connect(bbClose, &QPushButton::clicked, actClose, &QAction::trigger);
    connect(actClose, &QAction::triggered, this, &QWidget::close);
    on(miDescription, &QAction::triggered, &TfrmExecutionInfo::miDescriptionClick);
    on(miCaseStyle, &QAction::triggered, &TfrmExecutionInfo::miCaseStyleClick);
    on(miLevies, &QAction::triggered, &TfrmExecutionInfo::miLeviesClick);
    on(miAttachments, &QAction::triggered, &TfrmExecutionInfo::miAttachmentsClick);
    connect(PageControlMainForm, &QTabWidget::currentChanged, this, &TfrmExecutionInfo::MainPageChanged);
    connect(PageControlCaseStyle, &QTabWidget::currentChanged, this, &TfrmExecutionInfo::CaseStylePageChanged);

    on(dbcbStatusCodes, &DbLookupCombo::exited, &TfrmExecutionInfo::ShowJudgementDateAlert);
    on(dbdtJudgementDate, &DbDateEdit::exited, &TfrmExecutionInfo::ShowJudgementDateAlert);
    // A change of index only shows the matching editor. Emptying the other fee waits for a user's
    // choice through activated, which FormShow's setCurrentIndex does not emit.
    on(dbcbFeeType, &QComboBox::currentIndexChanged, &TfrmExecutionInfo::UpdateFeeEditors);
    connect(dbcbFeeType, &QComboBox::activated, this,
            [this](int index) { guarded([this, index] { dbcbFeeTypeCloseUp(index); }); });
    // Leaving Payment Type tests the certification fee, whichever fee the writ carries.
    const auto feeReceipt = [this](const char *feeColumn) {
        return [this, feeColumn] { guarded([this, feeColumn] { AssignFeeReceipt(feeColumn); }); };
    };
    connect(dbedDocketFee, &DbEdit::exited, this, feeReceipt("DocketFee"));
    connect(dbedCertificationFee, &DbEdit::exited, this, feeReceipt("CertificationFee"));
    connect(dbcbFeePmtType, &DbCodeCombo::exited, this, feeReceipt("CertificationFee"));

    on(bbAddLevy, &QPushButton::clicked, &TfrmExecutionInfo::bbAddLevyClick);
    on(bbViewLevy, &QPushButton::clicked, &TfrmExecutionInfo::bbViewLevyClick);
    on(bbDeleteLevy, &QPushButton::clicked, &TfrmExecutionInfo::bbDeleteLevyClick);
    // Disabling the Levies panel also disables View, so a double-click opens a levy only while the
    // page is editable.
    connect(dbgrPreviewLevies, &QAbstractItemView::doubleClicked, this, [this] {
        if (bbViewLevy->isEnabled())
            guarded([this] { bbViewLevyClick(); });
    });

    const auto print = [this](QAction *item, void (TfrmExecutionInfo::*method)(const QString &), const char *device) {
        connect(item, &QAction::triggered, this, [this, method, device] {
            guarded([this, method, device] { (this->*method)(QLatin1String(device)); });
        });
    };
    print(miPreviewReceipt, &TfrmExecutionInfo::PrintExecutionReceipt, "Screen");
    print(miPrintReceipt, &TfrmExecutionInfo::PrintExecutionReceipt, "Printer");
    print(miPreviewReturnOfServiceRecorded, &TfrmExecutionInfo::PrintReturnOfServiceRecorded, "Screen");
    print(miPrintReturnOfServiceRecorded, &TfrmExecutionInfo::PrintReturnOfServiceRecorded, "Printer");
}

void TfrmExecutionInfo::FormCreate()
{
    fraAttachments->Setup(dtmTamor->dbTamor, QStringLiteral("TamorAttachments"), QStringLiteral("ReceiptNo"));
    fraAttachments->SetCaptureForms(std::make_shared<CaptureForms>());
    // Alt+E is the form's Edit, also on the attachments page; the frame's own mnemonic for
    // "&Edit Comments..." would make the key only move the focus between the two.
    fraAttachments->tbEditComments->setShortcut(QKeySequence());
}

// ---------------------------------------------------------------- showing

void TfrmExecutionInfo::showEvent(QShowEvent *event)
{
    TNoxThemeForm::showEvent(event);
    // The first callback reads the record; the second turns off edit access and locks every page.
    ShowRecordForm(
        this, m_size, event, [this] { FormShow(); },
        [this] {
            m_editAccess = false;
            bbEdit->setEnabled(false);
            SetDescriptionEditable(false);
            SetCaseStyleEditable(false);
            SetLeviesEditable(false);
        });
}

void TfrmExecutionInfo::FormShow()
{
    // m_showing is restored on return, even when an exception ends FormShow, so the page changes
    // below neither post the writ nor read levies.
    const QScopedValueRollback<bool> showing(m_showing, true);
    TdtmTamor &dm = *dtmTamor;
    m_viewer = m_viewerSource ? m_viewerSource() : RecordFormViewer();

    // The receipt number is typed only where the configuration allows it.
    dbedFeeReceipt->binding()->setControlReadOnly(
        !dm.TemplatesValue(QStringLiteral("AllowDepositReceiptNumberEdit")).toBool());

    xsReceiptNo = textOf(writ(), "RECEIPTNO");
    setWindowTitle(QStringLiteral("Execution No: ") + xsReceiptNo);
    // A writ deleted meanwhile stays read-only: an edit of no row would insert one.
    m_editAccess = ExecutionFormRules::EditAccess(m_viewer.rights.xsExecAccess) && !writ().isEmpty();
    for (QPushButton *button : {bbEdit, bbAddLevy, bbDeleteLevy})
        button->setEnabled(m_editAccess);
    showAttachmentRights();

    // FeeTypeIndex picks the fee type from which of the two fees the writ carries.
    const Currency certificationFee = writ().fieldByName(QStringLiteral("CERTIFICATIONFEE")).asCurrency();
    const Currency docketFee = writ().fieldByName(QStringLiteral("DOCKETFEE")).asCurrency();
    dbcbFeeType->setCurrentIndex(ExecutionFormRules::FeeTypeIndex(certificationFee, docketFee));
    pnlServiceInformation->setVisible(dm.TemplatesValue(QStringLiteral("ShowExecSvcInfo")).toBool());

    SetDescriptionEditable(false);
    SetCaseStyleEditable(false);
    // This runs after the case-style panels are locked, and sets the frame's buttons for this
    // record.
    ShowAssignedAgent();
    SetLeviesEditable(false);

    // The courts and counties are ordered before their lookup lists are built on them.
    SetTableOrder(*dm.tblCourts, QStringLiteral("Name, Code"));
    SetTableOrder(*dm.tblCounties, QStringLiteral("Name, Code"));
    setupLookupLists();

    PageControlMainForm->setCurrentIndex(0);
    PageControlCaseStyle->setCurrentIndex(0);
    // m_mainPage is set by hand, because setCurrentIndex(0) emits no change when the first page is
    // already shown.
    m_mainPage = 0;
    // The list is read only when the Levies page is chosen.
    qryPreviewLevies->close();
    // UpdateFeeEditors is called directly, since setting a fee type index that doesn't change
    // emits no signal.
    UpdateFeeEditors();
    ShowJudgementDateAlert();
}

void TfrmExecutionInfo::showAttachmentRights()
{
    // The attachment rights depend on edit access, so they are read after m_editAccess is set.
    m_attachmentRights =
        AttachmentRights::FromCodes(m_viewer.attachmentsLevel, m_viewer.attachmentsDeleteLevel, m_editAccess);
    ShowAttachmentsPage(PageControlMainForm, tbsAttachments, miAttachments, fraAttachments, m_viewer.userPerNo,
                        xsReceiptNo, m_attachmentRights);
}

void TfrmExecutionInfo::SetDescriptionEditable(bool Editable)
{
    // Disabling a panel disables every editor on it, which is how the pages are made read-only.
    for (QWidget *panel : {pnlDescription, pnlFees, pnlCourtInformation, pnlComments, pnlServiceInformation})
        panel->setEnabled(Editable);
}

void TfrmExecutionInfo::SetCaseStyleEditable(bool Editable)
{
    for (QWidget *panel : {static_cast<QWidget *>(pnlAgent), pnlPlaintiffs, pnlDefendants, pnlThirdParty})
        panel->setEnabled(Editable);
}

void TfrmExecutionInfo::SetLeviesEditable(bool Editable)
{
    pnlLevies->setEnabled(Editable);
}

void TfrmExecutionInfo::ShowAssignedAgent()
{
    fraAssignedAgent->ShowAssignedAgent();
}

// ---------------------------------------------------------------- Edit and the F-keys

void TfrmExecutionInfo::bbEditClick()
{
    if (!m_editAccess)
        return;
    SetDescriptionEditable(true);
    SetCaseStyleEditable(true);
    SetLeviesEditable(true);
    // All three pages unlock together, and only the focus depends on the current page; on Case
    // Style the focus stays where it is.
    if (mainPageIs(tbsDescription))
        dbedAgencyNo->setFocus(Qt::TabFocusReason);
    else if (mainPageIs(tbsLevies))
        dbgrPreviewLevies->setFocus(Qt::TabFocusReason);
    else if (mainPageIs(tbsAttachments))
        fraAttachments->SetFocus();
}

void TfrmExecutionInfo::miDescriptionClick()
{
    PageControlMainForm->setCurrentWidget(tbsDescription);
    if (!mainPageIs(tbsDescription))
        return; // a refused value keeps its page
    if (m_editAccess) {
        SetDescriptionEditable(true);
        dbedAgencyNo->setFocus(Qt::TabFocusReason);
    }
}

void TfrmExecutionInfo::miCaseStyleClick()
{
    PageControlMainForm->setCurrentWidget(tbsCaseStyle);
    if (!mainPageIs(tbsCaseStyle))
        return; // a refused value keeps its page
    if (m_editAccess)
        SetCaseStyleEditable(true);
}

void TfrmExecutionInfo::miLeviesClick()
{
    PageControlMainForm->setCurrentWidget(tbsLevies);
    if (!mainPageIs(tbsLevies))
        return; // a refused value keeps its page
    if (m_editAccess) {
        SetLeviesEditable(true);
        dbgrPreviewLevies->setFocus(Qt::TabFocusReason);
    }
}

void TfrmExecutionInfo::miAttachmentsClick()
{
    if (SelectVisiblePage(PageControlMainForm, tbsAttachments))
        fraAttachments->SetFocus();
}

bool TfrmExecutionInfo::focusNextPrevChild(bool next)
{
    // HandlePageTabStep may take the Tab step across the case-style tabs; otherwise the dialog's
    // usual focus chain applies.
    return HandlePageTabStep(focusWidget(), PageControlCaseStyle, next) || TNoxThemeForm::focusNextPrevChild(next);
}

// ---------------------------------------------------------------- pages

void TfrmExecutionInfo::MainPageChanged(int index)
{
    // A page change that KeepPageWithRefusedValue turns back ends here, with m_mainPage still on
    // the page that was kept.
    if (!m_showing && KeepPageWithRefusedValue(PageControlMainForm, m_mainPage))
        return;
    // The old page is read before m_mainPage moves on, to know whether the Levies list is being
    // left.
    const QWidget *previous = PageControlMainForm->widget(m_mainPage);
    m_mainPage = index;
    if (m_showing)
        return;
    if (previous == tbsLevies)
        qryPreviewLevies->close();
    // Each step is guarded on its own, so a failed post still lets the alert or the list update.
    guarded([this] { PostExecution(); });
    const QWidget *page = PageControlMainForm->widget(index);
    if (page == tbsDescription)
        guarded([this] { ShowJudgementDateAlert(); });
    else if (page == tbsLevies)
        guarded([this] { OpenLeviesList(); });
}

void TfrmExecutionInfo::CaseStylePageChanged(int)
{
    if (!m_showing)
        guarded([this] { PostExecution(); });
}

void TfrmExecutionInfo::PostExecution()
{
    // Only a writ being edited is posted; a writ in Browse is left alone.
    if (writ().isEditing())
        writ().post();
}

// ---------------------------------------------------------------- fees

void TfrmExecutionInfo::UpdateFeeEditors()
{
    // Index 0 is the certification fee and 1 the docket fee; -1 (no type chosen) hides both
    // editors.
    const bool certification = dbcbFeeType->currentIndex() == 0;
    const bool docket = dbcbFeeType->currentIndex() == 1;
    // The early return means the tab order is rearranged only after an editor's visibility
    // actually changes.
    if (dbedCertificationFee->isVisibleTo(pnlFees) == certification && dbedDocketFee->isVisibleTo(pnlFees) == docket)
        return;
    dbedCertificationFee->setVisible(certification);
    dbedDocketFee->setVisible(docket);
    ArrangeTabOrder(pnlFeeAmount);
}

// An execution carries one kind of fee: choosing one empties the other.
void TfrmExecutionInfo::dbcbFeeTypeCloseUp(int index)
{
    // Example: choosing index 1 (docket) empties CERTIFICATIONFEE; an index other than 0 or 1
    // empties nothing.
    const char *other = index == 0 ? "DOCKETFEE" : index == 1 ? "CERTIFICATIONFEE" : nullptr;
    if (!other || writ().isEmpty())
        return;
    editWrit();
    // A null value empties the fee, and the change is posted at once.
    writ().fieldByName(QLatin1String(other)).setValue(QVariant());
    writ().post();
}

void TfrmExecutionInfo::AssignFeeReceipt(const char *feeColumn)
{
    TdtmTamor &dm = *dtmTamor;
    if (writ().isEmpty())
        return;
    const Currency fee = writ().fieldByName(QLatin1String(feeColumn)).asCurrency();
    const QString receipt = textOf(writ(), "FEERECEIPT");
    // FeeReceiptDue decides from the fee, the receipt already stored and the AutoReceipt setting;
    // only when it says yes is a receipt number taken.
    if (!ExecutionFormRules::FeeReceiptDue(fee, receipt, dm.TemplatesValue(QStringLiteral("AutoReceipt")).toBool()))
        return;
    dm.TakeReceiptNo(TReceiptKind::ExecutionFee);
}

// ---------------------------------------------------------------- judgement alert

void TfrmExecutionInfo::ShowJudgementDateAlert()
{
    TdtmTamor &dm = *dtmTamor;
    // An empty writ gives a null value, whose date is invalid, and an empty status.
    const QVariant judged = writ().isEmpty() ? QVariant() : writ().fieldByName(QStringLiteral("JUDGEMENTDATE")).value();
    const QString text = ExecutionFormRules::JudgementAlertText(
        dm.TemplatesValue(QStringLiteral("SHOWJUDGEDATEALERT")).toBool(),
        dm.TemplatesValue(QStringLiteral("JUDGEDATENUMDAYS")).toInt(), judged.toDateTime().date(),
        writ().isEmpty() ? QString() : textOf(writ(), "STATUS"), Now().date());
    lblJudgementAlert->setText(text);
    // An empty text means there is no alert, and the label is hidden.
    lblJudgementAlert->setVisible(!text.isEmpty());
}

// ---------------------------------------------------------------- levies

void TfrmExecutionInfo::OpenLeviesList()
{
    // The query is closed before its SQL lines and parameter change.
    qryPreviewLevies->close();
    qryPreviewLevies->sql().setLines(previewLeviesSql());
    Parameter &receiptNo = qryPreviewLevies->parameter(QStringLiteral("ReceiptNo"));
    receiptNo.setDataType(DataType::String);
    // This is the receipt number read in FormShow, so the list belongs to the writ shown then.
    receiptNo.setValue(xsReceiptNo);
    qryPreviewLevies->open();
}

bool TfrmExecutionInfo::leviesListed() const
{
    return qryPreviewLevies->isActive() && !qryPreviewLevies->isEmpty();
}

QString TfrmExecutionInfo::currentLevyNo() const
{
    return textOf(*qryPreviewLevies, "LevyNo");
}

void TfrmExecutionInfo::bbAddLevyClick()
{
    if (!m_editAccess || !MessageBoxes::question(this, QStringLiteral("Confirm"), QStringLiteral("Add new levy?")))
        return;
    // Pending writ edits are posted before the new levy is appended.
    PostExecution();
    const TamorNewLevy levy{.receiptNo = xsReceiptNo,
                            .clerk = m_viewer.userPerNo,
                            .created = Now(),
                            .listRows = qryPreviewLevies->isActive() ? qryPreviewLevies->recordCount() : 0};
    // Once the levy form closes, ReadLeviesAfter rereads the list and moves it to the new levy's
    // number.
    ReadLeviesAfter([this, &levy] {
        const QString levyNo = dtmTamor->AppendNewLevy(levy);
        m_levyForm(m_editAccess);
        return levyNo;
    });
}

void TfrmExecutionInfo::bbViewLevyClick()
{
    PostExecution();
    // An inactive list counts as empty, so View needs the Levies list open and holding rows.
    if (!leviesListed()) {
        MessageBoxes::information(this, QStringLiteral("Information"), QStringLiteral("There are no levies to view."));
        return;
    }
    const QString levyNo = currentLevyNo();
    ReadLeviesAfter([this, &levyNo] {
        showLevy(levyNo);
        return levyNo;
    });
}

void TfrmExecutionInfo::ReadLeviesAfter(const std::function<QString()> &action)
{
    QString levyNo;
    try {
        // The action returns the levy number to move to afterwards; an empty number leaves the
        // list on its first row.
        levyNo = action();
    } catch (...) {
        // The list shows what the database holds; the action's error is the one reported.
        try {
            OpenLeviesList();
        } catch (const std::exception &error) {
            // A failure to reread is only logged, so the rethrow below reports the action's own
            // error.
            qWarning("Reading the levies again after a failed levy action failed: %s", error.what());
        }
        throw;
    }
    OpenLeviesList();
    if (!levyNo.isEmpty())
        qryPreviewLevies->locate(QStringLiteral("LevyNo"), levyNo);
}

// The levy form on the levy, its details following it.
void TfrmExecutionInfo::showLevy(const QString &levyNo)
{
    TdtmTamor &dm = *dtmTamor;
    // The writ's levies are opened in the data module and tblLevy is moved to the levy, since the
    // levy form works on the row tblLevy stands on.
    dm.OpenExecutionLevies(xsReceiptNo);
    // A levy deleted since the list was read is reported, and no form is opened.
    if (!dm.tblLevy->locate(QStringLiteral("LevyNo"), levyNo)) {
        MessageBoxes::warning(this, QApplication::applicationName(),
                              QStringLiteral("Levy No. %1 no longer exists.").arg(levyNo));
        return;
    }
    m_levyForm(m_editAccess);
}

void TfrmExecutionInfo::bbDeleteLevyClick()
{
    if (!m_editAccess || !leviesListed())
        return;
    const QString levyNo = currentLevyNo();
    ReadLeviesAfter([this, &levyNo] {
        // Declining returns the number, so the reread list stays on that levy; after a delete the
        // list starts again from its first row.
        if (!MessageBoxes::question(this, QStringLiteral("Confirm"), QStringLiteral("Delete Levy No. %1?").arg(levyNo)))
            return levyNo;
        dtmTamor->DeleteLevy(levyNo);
        return QString();
    });
}

// ---------------------------------------------------------------- printing

void TfrmExecutionInfo::PrintExecutionReceipt(const QString &device)
{
    // The device is "Screen" for a preview and "Printer" for a print, as connectHandlers passes
    // it.
    PrintReport(QStringLiteral("rptExecReceipt"), ExecutionPrintQueries::OpenExecutionReceipt, device);
}

void TfrmExecutionInfo::PrintReturnOfServiceRecorded(const QString &device)
{
    PrintReport(QStringLiteral("rptExecRtnSvc"), ExecutionPrintQueries::OpenExecutionReturn, device);
}

void TfrmExecutionInfo::PrintReport(const QString &report, const OpenReportRows &open, const QString &device)
{
    // Pending edits are posted and the writ refreshed, so the report reads what is stored.
    PostExecution();
    writ().refresh();
    // The open function reads the report's rows for this writ's receipt number before the printer
    // runs.
    open(*dtmTamor, xsReceiptNo);
    m_reportPrinter(report, device);
}

// ---------------------------------------------------------------- closing

void TfrmExecutionInfo::closeEvent(QCloseEvent *event)
{
    // The callback posts the writ's pending edits and lets the close go on.
    CloseRecordForm(event, [this] {
        PostExecution();
        return true;
    });
}

void TfrmExecutionInfo::reject()
{
    // Esc reaches reject; closing instead sends it through closeEvent, so the writ is posted just
    // as with Close.
    close();
}

bool TfrmExecutionInfo::mainPageIs(const QWidget *page) const
{
    return PageControlMainForm->currentWidget() == page;
}

// ---------------------------------------------------------------- showing for one call

void ShowExecutionInfo()
{
    // The form is parented to the main form and destroyed when exec returns, so each call gets a
    // new form.
    const std::unique_ptr<TfrmExecutionInfo> form = constructForm<TfrmExecutionInfo>(applicationForms().MainForm());
    form->exec();
}
