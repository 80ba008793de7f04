/*
 * A levy's form over the module data module: the levy row in tblLevy, its debtors, the writ's fee
 * columns from tblExecView, and four detail tables (expenses, deposits, payments, interest). The
 * constructor builds the grids, code lists and bindings and wires every handler through guarded;
 * FormCreate opens the levy-type list; each show runs FormShow, which reads the levy numbers,
 * recomputes all money and locks the pages. Money is recomputed by reloading LevyMoneyInputs from
 * the tables, passing them to LevyMoney into m_totals, and showing the totals. Detail rows are
 * edited in RecordViewDialogs, and every print first posts pending rows and recomputes.
 */
#include "courtprocess/records/fmLevyInfo.h"

#include "courtprocess/data/ExecutionPrintQueries.h"
#include "courtprocess/data/dmTamor.h"
#include "courtprocess/records/IndexRecords.h"
#include "courtprocess/records/RecordFormControls.h"
#include "courtprocess/records/RecordFormEvents.h"
#include "courtprocess/records/RecordFormKeys.h"
#include "courtprocess/records/SubjectBuilders.h"
#include "courtprocess/reports/TamorLedgers.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/app/ApplicationForms.h"
#include "framework/data/DataSetLink.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/reference/dmEMPMAST.h"
#include "framework/reference/dmMNI.h"
#include "framework/reference/dmMastCfg.h"
#include "framework/reference/fmGeoValidation.h"
#include "framework/reference/utMNILink.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DataType.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/system/FormatSettings.h"
#include "platform/widgets/DataSourceBinding.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/RecordViewDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>

// The program's levy form; the destructor clears it only while it still points at the instance
// being destroyed.
TfrmLevyInfo *frmLevyInfo = nullptr;

namespace {

// Display format given to the five date edits in setupCodeLists.
const QString DateFormat = QStringLiteral("m/dd/yyyy");
// Caller name passed to every master name and business index link call.
const QString Caller = QStringLiteral("Tamor Process");

// What differs between the four detail tables of a levy; one helper runs them all.
struct DetailTexts
{
    // textsOf picks an entry by int(detail), so the array's order must follow the values of
    // Detail.
    TfrmLevyInfo::Detail detail;
    const char *dialog; // the dialog's component name
    const char *addCaption;
    const char *editCaption;
    // Interest leaves this null, so Edit on an empty interest table returns without a message.
    const char *editEmpty; // nullptr: an empty table says nothing
    const char *deleteQuestion;
    // Interest leaves this null too, so a delete on an empty interest table is silent.
    const char *deleteEmpty;
    // When set, RunRecordView connects the dialog's Amount exit to DrawReceiptNo for this kind;
    // expenses and interest draw nothing.
    std::optional<TReceiptKind> receipt; // the receipt number drawn on leaving Amount
};

// Returns the static entry for a detail; the reference stays valid for the program's life.
const DetailTexts &textsOf(TfrmLevyInfo::Detail detail)
{
    using D = TfrmLevyInfo::Detail;
    static const DetailTexts texts[] = {
        {D::Expenses, "dlgExpenses", "Add Expense", "Edit Expense", "There are no expenses to edit.", "Delete Expense?",
         "There are no expenses to delete.", std::nullopt},
        {D::Deposits, "dlgDeposits", "Add Deposit", "Edit Deposit", "There are no deposits to edit.", "Delete Deposit?",
         "There are no deposits to delete.", TReceiptKind::AdditionalDeposit},
        {D::Payments, "dlgPayments", "Add Payment", "Edit Payment", "There are no payments to edit.", "Delete Payment?",
         "There are no payments to delete.", TReceiptKind::DebtorPayment},
        {D::Interest, "dlgInterest", "Add Interest Record", "Edit Interest Record", nullptr, "Delete Interest Record?",
         nullptr, std::nullopt},
    };
    return texts[int(detail)];
}

// Expenses, deposits and payments have their own tables; Interest, and any value outside the
// switch, ends on tblLevyInt.
TKvMSTable *tableOf(TfrmLevyInfo::Detail detail)
{
    using D = TfrmLevyInfo::Detail;
    switch (detail) {
    case D::Expenses:
        return dtmTamor->tblLevyExp;
    case D::Deposits:
        return dtmTamor->tblLevyDep;
    case D::Payments:
        return dtmTamor->tblLevyPay;
    case D::Interest:
        break;
    }
    return dtmTamor->tblLevyInt;
}

// The data source counterpart of tableOf, with the same fall-through to the interest source.
DataSource *sourceOf(TfrmLevyInfo::Detail detail)
{
    using D = TfrmLevyInfo::Detail;
    switch (detail) {
    case D::Expenses:
        return dtmTamor->dsLevyExp;
    case D::Deposits:
        return dtmTamor->dsLevyDep;
    case D::Payments:
        return dtmTamor->dsLevyPay;
    case D::Interest:
        break;
    }
    return dtmTamor->dsLevyInt;
}

// upperCase is set for name and check-number fields in the dialogs built below.
RecordViewField viewField(const char *name, const char *caption, int width, bool upperCase = false)
{
    RecordViewField field(name);
    field.caption = QLatin1String(caption);
    field.width = width;
    field.upperCase = upperCase;
    return field;
}

// A payment, deposit or expense is money: OK refuses one without an amount.
RecordViewField amountField()
{
    // Width 10, caption "Amount", and marked required.
    RecordViewField field = viewField("Amount", "Amount", 10);
    field.required = true;
    return field;
}

// A field edited with the dialog's date editor instead of a text edit.
RecordViewField dateField(const char *name, const char *caption, int width)
{
    RecordViewField field = viewField(name, caption, width);
    field.editor = RecordViewField::Editor::Date;
    return field;
}

// A null cell gives a default-constructed Currency; anything else is coerced to the currency type.
Currency moneyValue(const QVariant &value)
{
    return value.isNull() ? Currency() : DataValues::coerce(value, DataType::Currency).value<Currency>();
}

// A null cell gives an invalid QDate; otherwise the coerced date-time's date part is kept.
QDate dateValue(const QVariant &value)
{
    return value.isNull() ? QDate() : DataValues::coerce(value, DataType::DateTime).toDateTime().date();
}

// A column of every row of an open dataset, in table order.
QVariantList columnValues(const Dataset &rows, const char *fieldName)
{
    // An inactive dataset yields an empty list. Each row is read by index with rowValue, with no
    // call that moves the dataset to another record.
    QVariantList values;
    if (!rows.isActive())
        return values;
    const int column = rows.fieldByName(QLatin1String(fieldName)).index();
    for (int row = 0; row < rows.recordCount(); ++row)
        values << rows.rowValue(row, column);
    return values;
}

// One Currency per row, in table order, with null amounts turned into default Currency values.
QList<Currency> amountsOf(const Dataset &rows)
{
    QList<Currency> amounts;
    for (const QVariant &value : columnValues(rows, "Amount"))
        amounts << moneyValue(value);
    return amounts;
}

// Datasets in browse state, or closed ones, are left untouched.
void postIfEditing(Dataset &dataset)
{
    if (dataset.isActive() && dataset.isEditing())
        dataset.post();
}

} // namespace

// The viewer source defaults to the program's, and the address check defaults to
// ValidateGeoAddress; both can be replaced. setupUi must run first, since every later step works
// on its widgets.
TfrmLevyInfo::TfrmLevyInfo(QWidget *parent)
    : TNoxThemeForm(parent)
    , m_viewerSource(ProgramRecordFormViewer)
    , m_geoValidator([](GeoAddress &address) { return ValidateGeoAddress(address); })
{
    setupUi(this);
    // Taller tabs, with the selected tab in bold.
    PageControlMainForm->setStyleSheet(
        QStringLiteral("QTabBar::tab { height: 29px; } QTabBar::tab:selected { font-weight: bold; }"));
    setupActions();
    setupGrids();
    setupCodeLists();
    // Ties the data-aware controls to the levy, the writ view and the debtors.
    bindDataControls(this, {dtmTamor->dsLevy, dtmTamor->dsExecView, dtmTamor->dsDebtors});
    connectHandlers();
    setupPrinting();
    // Lets eventFilter turn Enter in the street edit into StreetKeyEnter.
    dbedStreet->installEventFilter(this);
}

TfrmLevyInfo::~TfrmLevyInfo()
{
    // A newer form that replaced the global keeps its pointer.
    if (frmLevyInfo == this)
        frmLevyInfo = nullptr;
}

// ---------------------------------------------------------------- construction

void TfrmLevyInfo::setupActions()
{
    // Esc is the dialog's own cancel key (reject); the menu shows it beside "&Close".
    addActions({actClose, miDescription, miDebtors, miCalculations, miPayments});
    // The menu items' tool tips are shown while the menus are open.
    for (QMenu *menu : {File1, Options1, Reports1, PrintPreview1, Print1})
        menu->setToolTipsVisible(true);
}

// Each grid gets its own DatasetModel, held by a form member, and a GridColumns kept in
// m_gridColumns for as long as the form lives. Tab key navigation is off, so Tab leaves a grid
// instead of moving between its cells.
void TfrmLevyInfo::setupGrids()
{
    TdtmTamor &dm = *dtmTamor;
    const auto setup = [this](DbGrid *grid, std::unique_ptr<DatasetModel> &model, Dataset *rows,
                              QList<GridColumns::Column> columns) {
        model = std::make_unique<DatasetModel>(rows);
        grid->setDatasetModel(model.get());
        grid->setTabKeyNavigation(false);
        m_gridColumns.push_back(std::make_unique<GridColumns>(grid, model.get(), std::move(columns)));
    };
    setup(dbgrDebtors, m_debtorsModel, dm.tblDebtors, {{"Name", 49, "Name"}, {"Alias", 38, "AKA"}, {"DBA", 38, "DBA"}});
    setup(dbgrInterest, m_interestModel, dm.tblLevyInt,
          {{"DateFrom", 10, "Date From"}, {"DateTo", 10, "Date To"}, {"Rate", 6, "AIR(%)"}, {"Amount", 10, "Amount"}});
    setup(dbgrPayments, m_paymentsModel, dm.tblLevyPay,
          {{"PayDate", 12, "Date"},
           {"Amount", 12, "Amount"},
           {"CheckNo", 14, "Check #"},
           {"ReceiptNo", 20, "Receipt Number"}});
    setup(dbgrDeposits, m_depositsModel, dm.tblLevyDep,
          {{"DepDate", 12, "Date"},
           {"Amount", 12, "Amount"},
           {"CheckNo", 14, "Check #"},
           {"ReceiptNo", 20, "Receipt Number"}});
    setup(dbgrExpenses, m_expensesModel, dm.tblLevyExp,
          {{"ExpDate", 14, "Date"},
           {"Type", 25, "Type"},
           {"PayableTo", 40, "Payable To"},
           {"Amount", 10, "Amount"},
           {"CheckNo", 18, "Check #"}});
    // A debtor from the name or business index is drawn in italics.
    dbgrDebtors->setRowStyler([this](int row) {
        DbGrid::RowStyle style;
        const Dataset *debtors = dtmTamor ? dtmTamor->tblDebtors : nullptr;
        const Field *mniNo = debtors ? debtors->findField(QStringLiteral("MNINO")) : nullptr;
        if (mniNo && !debtors->rowValue(row, mniNo->index()).toString().trimmed().isEmpty()) {
            QFont italic = dbgrDebtors->font();
            italic.setItalic(true);
            style.font = italic;
        }
        return style;
    });
    // The list the expense dialog's Type editor picks from, keyed on Name (see DetailFields).
    m_levyFeesModel = std::make_unique<DatasetModel>(dm.tblLevyFees);
}

// Each pair is the text shown and the code stored; "None" stores an empty code.
void TfrmLevyInfo::setupCodeLists()
{
    const QList<std::pair<const char *, const char *>> paymentTypes{
        {"Cash", "C"},        {"Cashier's Check", "S"},  {"Check", "K"},
        {"Money Order", "M"}, {"Traveler's Check", "T"}, {"Other", "O"},
        {"None", ""}};
    for (const auto &[shown, code] : paymentTypes)
        dbcbDepositType->addCode(QLatin1String(shown), QLatin1String(code));
    // LoadMoneyInputs reads these codes trimmed and upper-cased as intOption.
    dbcbIntOption->addCode(QStringLiteral("Judgement Amount"), QStringLiteral("J"));
    dbcbIntOption->addCode(QStringLiteral("Pre-Interest"), QStringLiteral("P"));
    dbcbIntOption->addCode(QStringLiteral("Judgement & Pre-Interest"), QStringLiteral("B"));
    for (DbDateEdit *date : {dbdtReceiveDate, dbdtStatusDate, dbdtDepositDate, dbdtLevyDate, dbdtSaleDate})
        date->setDisplayFormat(DateFormat);
    // These three lookups can be emptied with the clear key.
    for (DbLookupCombo *clearable : {dblcLevyType, dblcAssignedTo, dblcLeviedBy})
        clearable->setAllowClearKey(true);
}

// Called on each show, but builds the lists only once per form.
void TfrmLevyInfo::setupLookupLists()
{
    if (m_listsReady)
        return;
    TdtmTamor &dm = *dtmTamor;
    const QString name = QStringLiteral("NAME");
    const QString perNo = QStringLiteral("PERNO");
    const QList<DbLookupCombo::FieldColumn> employees{{name, QStringLiteral("Name"), 40},
                                                      {perNo, QStringLiteral("Employee ID"), 28}};
    // The clerk list shows only the name; the row is keyed by PERNO.
    setLookupList(dblcClerk, dm.qryEmpMast_Levy_Clerk, perNo, name, {{name, QString(), 40}});
    // Statuses are keyed and shown by their name.
    setLookupList(dblcStatus, dm.tblExecStatus, name, name, {{name, QString(), 20}});
    setLookupList(dblcAssignedTo, dm.qryEmpMast_Levy_AssignedTo, perNo, name, employees);
    setLookupList(dblcLeviedBy, dm.qryEmpMast_Levy_LeviedBy, perNo, name, employees);
    // Without the employee master module or its dataset, dblcSoldBy gets no list, and m_listsReady
    // still stops later shows from trying again.
    if (dtmEMPMAST && dtmEMPMAST->dtsEmpMast && dtmEMPMAST->dtsEmpMast->dataset())
        setLookupList(dblcSoldBy, dtmEMPMAST->dtsEmpMast->dataset(), perNo, name, employees);
    m_listsReady = true;
}

// Every click and exit handler runs inside guarded, so an exception in one handler goes to guarded
// instead of out of the Qt signal.
void TfrmLevyInfo::connectHandlers()
{
    // handler is called with the form, so both member pointers wrapped by mem_fn and lambdas
    // taking the form fit.
    const auto onClick = [this](QPushButton *button, auto handler) {
        connect(button, &QPushButton::clicked, this, [this, handler] { guarded([this, handler] { handler(this); }); });
    };
    const auto onExit = [this](auto *control, auto handler) {
        // Connects the exited signal of the control's own class, taken from the pointer's type.
        connect(control, &std::remove_pointer_t<decltype(control)>::exited, this,
                [this, handler] { guarded([this, handler] { handler(this); }); });
    };
    // Button, menu item and shortcut share one path, through QWidget::close and so closeEvent.
    connect(bbClose, &QPushButton::clicked, actClose, &QAction::trigger);
    connect(actClose, &QAction::triggered, this, &QWidget::close);
    onClick(bbEdit, std::mem_fn(&TfrmLevyInfo::bbEditClick));
    const std::pair<QAction *, QWidget *> pageItems[] = {{miDescription, tbsDescription},
                                                         {miDebtors, tbsDebtors},
                                                         {miCalculations, tbsCalculations},
                                                         {miPayments, tbsPayments}};
    for (const auto &[item, page] : pageItems) {
        // A page menu item jumps to its page through GoToPage.
        connect(item, &QAction::triggered, this, [this, page = page] { guarded([this, page] { GoToPage(page); }); });
    }
    // While FormShow runs, a page change is only recorded. Otherwise, if KeepPageWithRefusedValue
    // returns true, the change is dropped: m_mainPage keeps the old index and nothing is posted or
    // recalculated.
    connect(PageControlMainForm, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_showing && KeepPageWithRefusedValue(PageControlMainForm, m_mainPage))
            return;
        m_mainPage = index;
        if (!m_showing)
            PageControlMainFormChange();
    });

    onClick(btnAddDebtor, std::mem_fn(&TfrmLevyInfo::btnAddDebtorClick));
    onClick(btnAddPersonMNI, std::mem_fn(&TfrmLevyInfo::btnAddPersonMNIClick));
    onClick(btnAddBusinessMBI, std::mem_fn(&TfrmLevyInfo::btnAddBusinessMBIClick));
    onClick(btnViewDebtor, std::mem_fn(&TfrmLevyInfo::btnViewDebtorClick));
    onClick(btnDeleteDebtor, std::mem_fn(&TfrmLevyInfo::btnDeleteDebtorClick));
    // Each of these address edits normalizes and posts its own column on exit (AddressExit).
    const std::pair<DbEdit *, const char *> addressEdits[] = {
        {dbedStreetNu, "STREETNU"}, {dbedDir, "DIR"},         {dbedAppt, "APPT"},      {dbedGeoArea, "GEOAREA"},
        {dbedGeoSub1, "GEOSUB1"},   {dbedGeoSub2, "GEOSUB2"}, {dbedGeoSub3, "GEOSUB3"}};
    for (const auto &[edit, column] : addressEdits) {
        connect(edit, &DbEdit::exited, this,
                [this, edit = edit, column = column] { guarded([&] { AddressExit(edit, column); }); });
    }

    // Leaving any fee edit reruns the sheriff's fees, then the balance and the apply steps.
    for (DbEdit *fee : {dbedLevyFee, dbedRecordFee, dbedReleaseFee, dbedSatisfaction, dbedAdvertisementFee,
                        dbedBillOfSaleFee, dbedHoldingSaleFee})
        onExit(fee, std::mem_fn(&TfrmLevyInfo::CalculateSheriffsFees));
    onExit(dbedLiquidationAmount, std::mem_fn(&TfrmLevyInfo::LiquidationAmountExit));
    // The judgement amount and the pre-interest feed the interest chain, so leaving either runs
    // CalculatePayments.
    onExit(dbedJudgementAmount, std::mem_fn(&TfrmLevyInfo::InterestChainExit));
    onExit(dbedPreInterest, std::mem_fn(&TfrmLevyInfo::InterestChainExit));
    onExit(dbedSaleMoney, std::mem_fn(&TfrmLevyInfo::ApplyPayments));
    onExit(dbedDepositAmount, std::mem_fn(&TfrmLevyInfo::DepositAmountExit));
    // After the combo's own handler has written the code.
    connect(dbcbIntOption, &QComboBox::activated, this, [this] { guarded([this] { InterestChainExit(); }); });

    using D = Detail;
    // Each detail gets the same add, edit and delete handlers, told apart only by its Detail
    // value.
    const std::tuple<QPushButton *, QPushButton *, QPushButton *, D> details[] = {
        {btnAddExpense, btnEditExpense, btnDeleteExpense, D::Expenses},
        {btnAddDeposit, btnEditDeposit, btnDeleteDeposit, D::Deposits},
        {btnAddPayment, btnEditPayment, btnDeletePayment, D::Payments},
        {btnAddInterest, btnEditInterest, btnDeleteInterest, D::Interest}};
    for (const auto &[add, change, remove, detail] : details) {
        onClick(add, [detail = detail](TfrmLevyInfo *form) { form->AddDetail(detail); });
        onClick(change, [detail = detail](TfrmLevyInfo *form) { form->EditDetail(detail); });
        onClick(remove, [detail = detail](TfrmLevyInfo *form) { form->DeleteDetail(detail); });
    }
}

// Builds a read-only query on dbTamor for the configuration choices of LevyTypeGroup, ordered by
// Priority; the group id is passed as text. The query and its source are children of the form and
// go with it.
void TfrmLevyInfo::FormCreate()
{
    TdtmTamor &dm = *dtmTamor;
    qryLevyType = new TKvMSQuery(this);
    qryLevyType->setObjectName(QStringLiteral("qryLevyType"));
    LinkDataSet(*qryLevyType, *dm.dbTamor);
    ConnectDataSet(*qryLevyType);
    qryLevyType->setReadOnly(true);
    qryLevyType->setSql(
        QStringLiteral("SELECT LongDescr, ChoiceID FROM cfg.CfgChoices WHERE GroupID = :GroupID ORDER BY Priority"));
    qryLevyType->parameter(QStringLiteral("GroupID")).setValue(QString::number(LevyTypeGroup));
    dsLevyType = new DataSource(this);
    dsLevyType->setObjectName(QStringLiteral("dsLevyType"));
    dsLevyType->setDataset(qryLevyType);
    qryLevyType->open();
    const QString longDescr = QStringLiteral("LongDescr");
    // The levy type is stored as ChoiceID and shown as LongDescr.
    setLookupList(dblcLevyType, qryLevyType, QStringLiteral("ChoiceID"), longDescr, {{longDescr, QString(), 40}});
}

// ---------------------------------------------------------------- showing

void TfrmLevyInfo::showEvent(QShowEvent *event)
{
    // ShowRecordForm gets the saved size, FormShow, and a callback that locks the four pages.
    TNoxThemeForm::showEvent(event);
    ShowRecordForm(
        this, m_size, event, [this] { FormShow(); }, [this] { EnablePages(false); });
}

void TfrmLevyInfo::FormShow()
{
    // Set for FormShow's whole run and restored when it leaves, by exception too; the page-change
    // handler skips posting while it is set, so the final setCurrentIndex(0) only records the
    // page.
    const QScopedValueRollback<bool> showing(m_showing, true);
    TdtmTamor &dm = *dtmTamor;
    // With no viewer source set, a default Viewer is used.
    m_viewer = m_viewerSource ? m_viewerSource() : Viewer();
    setupLookupLists();

    // 1. The cost deposit's receipt number is typed only where the configuration allows it.
    dbedDepositReceipt->binding()->setControlReadOnly(!templatesFlag("AllowDepositReceiptNumberEdit"));

    // 2. The levy shown.
    xsLevyNo = textOf(*dm.tblLevy, "LEVYNO");
    // For receipt "E12" and levy "L3" the title reads "Execution No: E12, Levy No: L3".
    xsReceiptNo = textOf(*dm.tblLevy, "RECEIPTNO");
    setWindowTitle(QStringLiteral("Execution No: %1, Levy No: %2").arg(xsReceiptNo, xsLevyNo));

    // 3. The money, in the order of the rules; the interest amounts computed are stored.
    RecalculateAll();

    // 4. Every page can be looked at, nothing changed until Edit or a page key.
    EnablePages(false);

    // 6. The geography captions.
    const QList<QLabel *> geography{lblGeoArea, lblGeoSub1, lblGeoSub2, lblGeoSub3};
    // QList::value gives an empty string for an index the viewer has no caption for, which blanks
    // that label.
    for (int i = 0; i < geography.size(); ++i)
        geography[i]->setText(m_viewer.geographyCaptions.value(i));

    // 7. The detail tables from their first rows.
    for (Dataset *rows : {static_cast<Dataset *>(dm.tblLevyDep), static_cast<Dataset *>(dm.tblLevyPay),
                          static_cast<Dataset *>(dm.tblLevyExp), static_cast<Dataset *>(dm.tblLevyInt)}) {
        // Closed tables are skipped instead of opened.
        if (rows->isActive())
            rows->first();
    }
    // Renumbers the tab order of the levy information panel.
    ArrangeTabOrder(pnlLevyInformation);

    // 8. The reports look the levy type up in the configuration choices.
    if (dtmMastCfg && dtmMastCfg->tblCfgChoices && !dtmMastCfg->tblCfgChoices->isActive())
        dtmMastCfg->tblCfgChoices->open();

    // 9. The first page.
    PageControlMainForm->setCurrentIndex(0);
}

// Edit and the four page menu items follow Allowed; the pages keep whatever EnablePages last gave
// them.
void TfrmLevyInfo::SetEditAccess(bool Allowed)
{
    bbEdit->setEnabled(Allowed);
    for (QAction *item : {miDescription, miDebtors, miCalculations, miPayments})
        item->setEnabled(Allowed);
}

// Locks or unlocks all four pages together.
void TfrmLevyInfo::EnablePages(bool Enabled)
{
    for (QWidget *page : {tbsDescription, tbsDebtors, tbsCalculations, tbsPayments})
        page->setEnabled(Enabled);
}

// ---------------------------------------------------------------- Edit and pages

void TfrmLevyInfo::bbEditClick()
{
    // Edit unlocks every page at once, unlike the page items, and puts focus on the current page's
    // first control.
    EnablePages(true);
    FocusPageControl(PageControlMainForm->currentWidget());
}

// If the page-change handler refused the move, the current widget is not page and nothing is
// unlocked. Otherwise only the chosen page is left enabled.
void TfrmLevyInfo::GoToPage(QWidget *page)
{
    PageControlMainForm->setCurrentWidget(page);
    if (PageControlMainForm->currentWidget() != page)
        return; // a refused value keeps its page
    EnablePages(false);
    page->setEnabled(true);
    FocusPageControl(page);
}

// Puts focus on the chosen page's first control; any other widget leaves focus where it was.
void TfrmLevyInfo::FocusPageControl(const QWidget *page)
{
    if (page == tbsDescription)
        dbdtReceiveDate->setFocus(Qt::TabFocusReason);
    else if (page == tbsDebtors)
        btnAddDebtor->setFocus(Qt::TabFocusReason);
    else if (page == tbsCalculations)
        dbedLevyFee->setFocus(Qt::TabFocusReason);
    else if (page == tbsPayments)
        btnAddDeposit->setFocus(Qt::TabFocusReason);
}

// The levy and debtor posts share one guarded call, so a failed levy post skips the debtor post.
// The deposit totals run in their own guarded call, so they run even then.
void TfrmLevyInfo::PageControlMainFormChange()
{
    guarded([] {
        postIfEditing(*dtmTamor->tblLevy);
        postIfEditing(*dtmTamor->tblDebtors);
    });
    guarded([this] { CalculateDeposits(); });
    if (PageControlMainForm->currentWidget() == tbsPayments)
        guarded([this] { tbsPaymentsShow(); });
}

// Tables with a row being edited keep their position; the rest go back to their first row.
void TfrmLevyInfo::tbsPaymentsShow()
{
    TdtmTamor &dm = *dtmTamor;
    for (Dataset *rows : {static_cast<Dataset *>(dm.tblLevyDep), static_cast<Dataset *>(dm.tblLevyPay),
                          static_cast<Dataset *>(dm.tblLevyExp)}) {
        if (rows->isActive() && !rows->isEditing())
            rows->first();
    }
}

// Enter or Return in the street edit runs the address check and is consumed, so the key goes no
// further. Other events take the base class's path.
bool TfrmLevyInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbedStreet && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            guarded([this] { StreetKeyEnter(); });
            return true;
        }
    }
    return TNoxThemeForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- closing

bool TfrmLevyInfo::FormCloseQuery()
{
    TdtmTamor &dm = *dtmTamor;
    for (Dataset *rows : {static_cast<Dataset *>(dm.tblLevy), static_cast<Dataset *>(dm.tblLevyPay),
                          static_cast<Dataset *>(dm.tblLevyDep), static_cast<Dataset *>(dm.tblLevyExp),
                          static_cast<Dataset *>(dm.tblLevyInt), static_cast<Dataset *>(dm.tblDebtors)})
        postIfEditing(*rows);
    return true;
}

void TfrmLevyInfo::closeEvent(QCloseEvent *event)
{
    // CloseRecordForm decides the close with FormCloseQuery.
    CloseRecordForm(event, [this] { return FormCloseQuery(); });
}

void TfrmLevyInfo::reject()
{
    // Esc goes through close(), so the posting in closeEvent runs and the dialog's plain rejection
    // does not.
    close();
}

// ---------------------------------------------------------------- debtors

bool TfrmLevyInfo::RunDebtorDialog(const QString &caption)
{
    // Subject type is picked from BUSINESS and PERSON and stored as B or P; the name columns are
    // upper-cased.
    QList<RecordViewField> fields;
    RecordViewField type = viewField("SubjectType", "Subject Type", 15);
    type.editor = RecordViewField::Editor::CodeList;
    type.codes = {{QStringLiteral("BUSINESS"), QStringLiteral("B")}, {QStringLiteral("PERSON"), QStringLiteral("P")}};
    fields << type << viewField("Name", "Name", 70, true) << viewField("Alias", "AKA", 40, true)
           << viewField("DBA", "DBA", 40, true);
    // Returns whether the dialog was accepted; a cancelled dialog also cancels the row's edit.
    return RunRecordView(QStringLiteral("dlgDebtor"), caption, dtmTamor->dsDebtors, fields);
}

void TfrmLevyInfo::btnAddDebtorClick()
{
    // The new row gets the writ and levy numbers, role D and type P before the dialog opens.
    Dataset &debtors = *dtmTamor->tblDebtors;
    debtors.append();
    debtors.fieldByName(QStringLiteral("ReceiptNo")).setAsString(xsReceiptNo);
    debtors.fieldByName(QStringLiteral("LevyNo")).setAsString(xsLevyNo);
    debtors.fieldByName(QStringLiteral("Role")).setAsString(QStringLiteral("D"));
    debtors.fieldByName(QStringLiteral("SubjectType")).setAsString(QStringLiteral("P"));
    // On cancel RunRecordView has already cancelled the appended row.
    if (!RunDebtorDialog(QStringLiteral("Add Debtor")))
        return;
    // A name of spaces only counts as blank.
    if (!textOf(debtors, "Name").trimmed().isEmpty())
        return;
    MessageBoxes::information(this, QApplication::applicationName(),
                              QStringLiteral("Cannot add debtor with no name.  Record will not be added"));
    // The posted nameless row is deleted and the table is closed and opened again.
    debtors.deleteRecord();
    debtors.close();
    debtors.open();
}

void TfrmLevyInfo::btnAddPersonMNIClick()
{
    // With an empty number the index link returns the subject chosen; a blank answer means none
    // was, and nothing is added.
    const QString answer = indexLink().LinkMasterNameIndex(QString(), m_viewer.user, Caller);
    if (answer.trimmed().isEmpty())
        return;
    // The subject's index number is taken from the answer and the person, with alias and address,
    // read from the name index.
    const QString number = SubjectIndexNumber(answer);
    const IndexPersonRecord record = ReadIndexPerson(nameIndex(), number);
    QList<SubjectBuilders::ColumnValue> values{
        {QStringLiteral("NAME"), SubjectBuilders::DebtorName(record.person.name)},
        {QStringLiteral("ALIAS"), SubjectBuilders::DebtorAlias(record.alias)},
        {QStringLiteral("PROFILE"), SubjectBuilders::DebtorProfile(record.person, FormatSettings::shortDateFormat())}};
    // The address columns are added after the name, alias and profile.
    values += SubjectBuilders::AddressColumns(SubjectBuilders::DebtorAddress(record.address));
    AppendIndexDebtor(QStringLiteral("P"), number, values);
}

void TfrmLevyInfo::btnAddBusinessMBIClick()
{
    // A business adds only its name and address columns.
    const QString answer = indexLink().LinkMasterBusinessIndex(QString(), m_viewer.user, Caller);
    if (answer.trimmed().isEmpty())
        return;
    const QString number = SubjectIndexNumber(answer);
    const SubjectBuilders::IndexBusiness business = ReadIndexBusiness(nameIndex(), number);
    QList<SubjectBuilders::ColumnValue> values{
        {QStringLiteral("NAME"), SubjectBuilders::BusinessSubjectName(business)}};
    values += SubjectBuilders::AddressColumns(SubjectBuilders::BusinessSubjectAddress(business));
    AppendIndexDebtor(QStringLiteral("B"), number, values);
}

// Appends a debtor row from an index subject. If any step throws, the insert is cancelled and the
// exception rethrown, so no half-filled row stays in the table. After the post the table is read
// again, keeping the row's key.
void TfrmLevyInfo::AppendIndexDebtor(const QString &subjectType, const QString &number,
                                     const QList<std::pair<QString, QString>> &values)
{
    Dataset &debtors = *dtmTamor->tblDebtors;
    debtors.append();
    try {
        const auto set = [&debtors](const QString &column, const QVariant &value) {
            debtors.fieldByName(column).setValue(value);
        };
        set(QStringLiteral("ReceiptNo"), xsReceiptNo);
        set(QStringLiteral("LevyNo"), xsLevyNo);
        set(QStringLiteral("Role"), QStringLiteral("D"));
        set(QStringLiteral("SubjectType"), subjectType);
        set(QStringLiteral("MniNo"), number);
        for (const auto &[column, value] : values)
            set(column, value);
        // Only business rows get these print flags: comments on, service location, supplementary
        // information and witness fee off.
        if (subjectType == QLatin1String("B")) {
            set(QStringLiteral("PrintComments"), true);
            for (const char *flag : {"PrintSvcLocation", "PrintSuppInfo", "WitnessFee"})
                set(QLatin1String(flag), false);
        }
        debtors.post();
    } catch (...) {
        if (debtors.isEditing())
            debtors.cancel();
        throw;
    }
    RequeryKeepingKey(debtors);
}

// A debtor linked to an index opens that index record, by subject type P or B; any other type does
// nothing. Only unlinked debtors open the dialog.
void TfrmLevyInfo::btnViewDebtorClick()
{
    Dataset &debtors = *dtmTamor->tblDebtors;
    if (!debtors.isActive() || debtors.isEmpty())
        return;
    const QString mniNo = textOf(debtors, "MniNo").trimmed();
    if (!mniNo.isEmpty()) {
        const QString type = textOf(debtors, "SubjectType").trimmed().toUpper();
        if (type == QLatin1String("P"))
            indexLink().LinkMasterNameIndex(mniNo, m_viewer.user, Caller);
        else if (type == QLatin1String("B"))
            indexLink().LinkMasterBusinessIndex(mniNo, m_viewer.user, Caller);
        return;
    }
    RunDebtorDialog(QStringLiteral("View/Edit Debtor"));
    // Cancel does not end the loop: the dialog reopens until the row holds a name.
    while (textOf(debtors, "Name").trimmed().isEmpty()) {
        MessageBoxes::warning(this, QApplication::applicationName(),
                              QStringLiteral("Debtor name cannot be blank.  Please add a name."));
        RunDebtorDialog(QStringLiteral("View/Edit Debtor"));
    }
}

// An empty or closed table says so and stops; otherwise the current debtor is deleted after a
// confirmation.
void TfrmLevyInfo::btnDeleteDebtorClick()
{
    Dataset &debtors = *dtmTamor->tblDebtors;
    if (!debtors.isActive() || debtors.isEmpty()) {
        MessageBoxes::information(this, QApplication::applicationName(),
                                  QStringLiteral("There are no debtors to delete."));
        return;
    }
    if (MessageBoxes::question(this, QStringLiteral("Confirm"), QStringLiteral("Delete debtor from levy?")))
        debtors.deleteRecord();
}

// With no debtor nothing is written. Otherwise the row is put in edit if it was browsing, the
// column gets the normalized text, and the row is posted at once, so each address field is saved
// on leaving it.
void TfrmLevyInfo::AddressExit(DbEdit *edit, const char *column)
{
    Dataset &debtors = *dtmTamor->tblDebtors;
    if (!debtors.isActive() || debtors.isEmpty())
        return;
    if (debtors.state() == Dataset::State::Browse)
        debtors.edit();
    debtors.fieldByName(QLatin1String(column))
        .setAsString(SubjectBuilders::NormalizedDebtorAddress(QLatin1String(column), edit->text()));
    debtors.post();
}

// Builds an address from the twelve editors and passes it to m_geoValidator. A refused address
// puts focus back on the street and leaves the row as it was. An accepted one writes the validated
// columns without posting, and focus moves to the apartment.
void TfrmLevyInfo::StreetKeyEnter()
{
    Dataset &debtors = *dtmTamor->tblDebtors;
    if (!debtors.isActive() || debtors.isEmpty())
        return;
    SubjectBuilders::SubjectAddress editors{dbedStreetNu->text(), dbedDir->text(),     dbedStreet->text(),
                                            dbedAppt->text(),     dbedCity->text(),    dbedState->text(),
                                            dbedZip->text(),      dbedGeoArea->text(), dbedGeoSub1->text(),
                                            dbedGeoSub2->text(),  dbedGeoSub3->text(), dbedPhone->text()};
    GeoAddress address = SubjectBuilders::GeoAddressFromEditors(editors);
    if (!m_geoValidator(address)) {
        dbedStreet->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!debtors.isEditing())
        debtors.edit();
    for (const auto &[column, value] : SubjectBuilders::ValidatedAddressColumns(address))
        debtors.fieldByName(column).setAsString(value);
    dbedAppt->setFocus(Qt::OtherFocusReason);
}

IMasterIndexLink &TfrmLevyInfo::indexLink() const
{
    // An injected link is used when set, otherwise the program's.
    return m_indexLink ? *m_indexLink : MasterIndexLink();
}

TdtmMNI &TfrmLevyInfo::nameIndex() const
{
    // The name index module, from m_nameIndex when set.
    return NameIndexModule(m_nameIndex);
}

// ---------------------------------------------------------------- money

LevyMoneyInputs TfrmLevyInfo::LoadMoneyInputs() const
{
    // With no levy row, or an empty writ view, those inputs keep their defaults; the detail lists
    // come from every row of their tables.
    TdtmTamor &dm = *dtmTamor;
    const Dataset &levy = *dm.tblLevy;
    LevyMoneyInputs inputs;
    if (levy.isActive() && !levy.isEmpty()) {
        inputs.judgementAmount = moneyOf(levy, "JudgementAmount");
        inputs.preInterest = moneyOf(levy, "PreInterest");
        inputs.intOption = textOf(levy, "IntOption").trimmed().toUpper();
        inputs.levyFee = moneyOf(levy, "LevyFee");
        inputs.recordFee = moneyOf(levy, "RecordFee");
        inputs.releaseFee = moneyOf(levy, "ReleaseFee");
        inputs.satisfaction = moneyOf(levy, "Satisfaction");
        inputs.advertisementFee = moneyOf(levy, "AdvertisementFee");
        inputs.billOfSaleFee = moneyOf(levy, "BillOfSaleFee");
        inputs.holdingSaleFee = moneyOf(levy, "HoldingSaleFee");
        inputs.liquidationAmount = moneyOf(levy, "LiquidationAmount");
        inputs.depositAmount = moneyOf(levy, "DepositAmount");
        inputs.saleMoney = moneyOf(levy, "SaleMoney");
    }
    const Dataset &execution = *dm.tblExecView;
    if (execution.isActive() && !execution.isEmpty()) {
        inputs.docketFee = moneyOf(execution, "DocketFee");
        inputs.certificationFee = moneyOf(execution, "CertificationFee");
    }
    inputs.expenses = amountsOf(*dm.tblLevyExp);
    inputs.additionalDeposits = amountsOf(*dm.tblLevyDep);
    const QVariantList payDates = columnValues(*dm.tblLevyPay, "PayDate");
    const QList<Currency> payAmounts = amountsOf(*dm.tblLevyPay);
    // Dates and amounts come from the same table, so both lists have one entry per row and pair up
    // by index.
    for (int row = 0; row < payAmounts.size(); ++row)
        inputs.payments << LevyPayment{dateValue(payDates.at(row)), payAmounts.at(row)};
    const QVariantList from = columnValues(*dm.tblLevyInt, "DateFrom");
    const QVariantList to = columnValues(*dm.tblLevyInt, "DateTo");
    const QVariantList rates = columnValues(*dm.tblLevyInt, "Rate");
    // One interest row per DateFrom value; the three columns come from the same table and so line
    // up.
    for (int row = 0; row < from.size(); ++row)
        inputs.interestRows << LevyInterestRow{dateValue(from.at(row)), dateValue(to.at(row)),
                                               InterestRate::fromValue(rates.at(row))};
    return inputs;
}

// Each step reloads the inputs from the tables. Several steps already run the balance and apply
// steps; running them again at the end leaves the totals built from the latest values.
void TfrmLevyInfo::RecalculateAll()
{
    CalculateSheriffsFees();
    CalculateVariousCosts();
    CalculateDeposits();
    CalculatePayments();
    CalculateTotalInterest();
    CalculateBalanceDue();
    ApplyPayments();
    LiquidationAmountExit();
}

// The balance and the apply steps depend on the fees, so they follow.
void TfrmLevyInfo::CalculateSheriffsFees()
{
    m_inputs = LoadMoneyInputs();
    LevyMoney::CalculateSheriffsFees(m_inputs, m_totals);
    ShowTotals();
    CalculateBalanceDue();
    ApplyPayments();
}

// As with the fees, the balance and the apply steps follow the costs.
void TfrmLevyInfo::CalculateVariousCosts()
{
    m_inputs = LoadMoneyInputs();
    LevyMoney::CalculateVariousCosts(m_inputs, m_totals);
    ShowTotals();
    CalculateBalanceDue();
    ApplyPayments();
}

// Only the deposit totals change; the balance is not recomputed here.
void TfrmLevyInfo::CalculateDeposits()
{
    m_inputs = LoadMoneyInputs();
    LevyMoney::CalculateDeposits(m_inputs, m_totals);
    ShowTotals();
}

// The interest chain: LevyMoney::CalculatePayments yields the interest amounts, which are then
// stored, read back, totalled, and carried into the balance and the apply steps before one final
// show.
void TfrmLevyInfo::CalculatePayments()
{
    m_inputs = LoadMoneyInputs();
    LevyMoney::CalculatePayments(m_inputs, m_totals);
    // Stored first (another user's lock may refuse it): the totals count what the rows hold.
    guarded([this] { StoreInterestAmounts(); });
    TakeStoredInterestAmounts();
    LevyMoney::CalculateTotalInterest(m_totals);
    LevyMoney::CalculateBalanceDue(m_inputs, m_totals);
    LevyMoney::ApplyPayments(m_inputs, m_totals);
    ShowTotals();
}

// Computes into a copy so only the interest amounts of m_totals change, then stores them; nothing
// is shown.
void TfrmLevyInfo::CalculateInterestRecord()
{
    m_inputs = LoadMoneyInputs();
    LevyMoneyTotals computed = m_totals;
    LevyMoney::CalculatePayments(m_inputs, computed);
    m_totals.interestAmounts = computed.interestAmounts;
    StoreInterestAmounts();
}

// The amounts computed are replaced by the stored ones; for computed 10.00 and 5.00 against stored
// 10.00 and 0.00, the total counts 10.00 and the unsaved flag is set.
void TfrmLevyInfo::CalculateTotalInterest()
{
    m_inputs = LoadMoneyInputs();
    LevyMoneyTotals computed = m_totals;
    LevyMoney::CalculatePayments(m_inputs, computed);
    m_totals.interestAmounts = computed.interestAmounts;
    TakeStoredInterestAmounts();
    LevyMoney::CalculateTotalInterest(m_totals);
    ShowTotals();
    CalculateBalanceDue();
    ApplyPayments();
}

// Reloads the inputs and shows the new balance.
void TfrmLevyInfo::CalculateBalanceDue()
{
    m_inputs = LoadMoneyInputs();
    LevyMoney::CalculateBalanceDue(m_inputs, m_totals);
    ShowTotals();
}

// Reloads the inputs and shows the applied amounts.
void TfrmLevyInfo::ApplyPayments()
{
    m_inputs = LoadMoneyInputs();
    LevyMoney::ApplyPayments(m_inputs, m_totals);
    ShowTotals();
}

void TfrmLevyInfo::StoreInterestAmounts()
{
    TKvMSTable &rows = *dtmTamor->tblLevyInt;
    // A row open in its dialog is stored by the dialog; the recalculation after it stores it.
    if (!rows.isActive() || rows.isEditing())
        return;
    // The data module writes the amounts to the interest rows, in the order held.
    dtmTamor->StoreLevyInterestAmounts(m_totals.interestAmounts);
}

void TfrmLevyInfo::TakeStoredInterestAmounts()
{
    // The grid shows the amounts the interest rows hold: the totals count the same ones, and
    // where the computed amounts differ (not stored, another user holding a row) say so.
    TKvMSTable &rows = *dtmTamor->tblLevyInt;
    if (!rows.isActive() || rows.isEditing())
        return;
    // Read by index, in table order, the same order LoadMoneyInputs gives the interest rows.
    const int column = rows.fieldByName(QStringLiteral("Amount")).index();
    QList<Currency> stored;
    for (int row = 0; row < rows.recordCount(); ++row)
        stored << moneyValue(rows.rowValue(row, column));
    // Lists differing in length or in any amount set the flag.
    m_interestUnsaved = stored != m_totals.interestAmounts;
    m_totals.interestAmounts = stored;
}

void TfrmLevyInfo::ShowTotals()
{
    const LevyMoneyTotals &t = m_totals;
    // The xd fields keep the totals apart from the labels.
    xdSheriffsFees = t.sheriffsFees;
    xdVariousCosts = t.variousCosts;
    xdAddlDeposits = t.addlDeposits;
    xdTotalDeposits = t.totalDeposits;
    xdTotalPayments = t.totalPayments;
    xdTotalInterest = t.totalInterest;
    xdBalanceDue = t.balanceDue;
    xdApplyAmount = t.applyAmount;
    // The liquidation and cost deposit labels show inputs read from the levy, not computed totals.
    const std::pair<QLabel *, Currency> labels[] = {
        {lblInterest, t.totalInterest},
        {lblTotalInterest, t.totalInterest},
        {lblSheriffsFees, t.sheriffsFees},
        {lblApplySheriffsFees, t.sheriffsFees},
        {lblCostsToLevy, t.variousCosts},
        {lblApplyCosts, t.variousCosts},
        {lblLiquidatedExpenses, m_inputs.liquidationAmount},
        {lblApplyLiquidated, m_inputs.liquidationAmount},
        {lblTotalDue, t.totalDue},
        {lblPayments, t.totalPayments},
        {lblApplyPayments, t.totalPayments},
        {lblBalanceDue, t.balanceDue},
        {lblBalance1, t.a1},
        {lblBalance2, t.a2},
        {lblBalance3, t.a3},
        {lblBalance4, t.a4},
        {lblAmountToApply, t.appliedToJudgement},
        {lblBalance5, t.a5},
        {lblCostDeposit, m_inputs.depositAmount},
        {lblAddlDeposits, t.addlDeposits},
        {lblTotalDeposit, t.totalDeposits},
    };
    for (const auto &[label, amount] : labels)
        label->setText(LevyMoney::formatAmount(amount));
    // The note is appended after the formatted total interest.
    if (m_interestUnsaved)
        lblTotalInterest->setText(lblTotalInterest->text() + QStringLiteral(" (new amounts not saved)"));
}

void TfrmLevyInfo::LiquidationAmountExit()
{
    // The liquidation amount enters only the balance and the apply steps.
    CalculateBalanceDue();
    ApplyPayments();
}

void TfrmLevyInfo::InterestChainExit()
{
    CalculatePayments();
}

// After the deposits are recomputed, a cost deposit receipt number is taken only when the data
// module says one is due.
void TfrmLevyInfo::DepositAmountExit()
{
    CalculateDeposits();
    if (dtmTamor->ReceiptDue(TReceiptKind::LevyDeposit))
        dtmTamor->TakeReceiptNo(TReceiptKind::LevyDeposit);
}

// ---------------------------------------------------------------- detail tables

QList<RecordViewField> TfrmLevyInfo::DetailFields(Detail detail) const
{
    // Expenses pick their type from the levy fees list. Deposits and payments lock their receipt
    // number unless the deposit or the refund flag allows editing. Interest rows have dates and a
    // rate only, as their amount is computed and stored.
    switch (detail) {
    case Detail::Expenses: {
        RecordViewField type = viewField("Type", "Type", 25);
        type.editor = RecordViewField::Editor::List;
        type.listModel = m_levyFeesModel.get();
        type.listKeyField = QStringLiteral("Name");
        return {dateField("ExpDate", "Date", 14), type, viewField("PayableTo", "PayableTo", 40, true), amountField(),
                viewField("CheckNo", "Check #", 10, true)};
    }
    case Detail::Deposits:
    case Detail::Payments: {
        const bool deposits = detail == Detail::Deposits;
        RecordViewField receipt = viewField("ReceiptNo", "Receipt #", 20, true);
        receipt.readOnly = !templatesFlag(deposits ? "AllowDepositReceiptNumberEdit" : "AllowRefundReceiptNumberEdit");
        return {dateField(deposits ? "DepDate" : "PayDate", "Date", 12), amountField(),
                viewField("CheckNo", "Check #", 10, true), receipt};
    }
    case Detail::Interest:
        break;
    }
    return {dateField("DateFrom", "Date From", 12), dateField("DateTo", "Date To", 12),
            viewField("Rate", "Rate (%)", 10)};
}

// The scope guard recalculates after the dialog, whether it was accepted, cancelled, or left by an
// exception.
void TfrmLevyInfo::AddDetail(Detail detail)
{
    const DetailTexts &texts = textsOf(detail);
    Dataset &rows = *tableOf(detail);
    // The recalculation runs however the dialog ends.
    const auto recalculate = qScopeGuard([this, detail] { guarded([this, detail] { Recalculate(detail, false); }); });
    // Interest rows take the levy number from the current levy row; the others take xsLevyNo.
    const QString levyNo = detail == Detail::Interest ? textOf(*dtmTamor->tblLevy, "LevyNo") : xsLevyNo;
    rows.append();
    rows.fieldByName(QStringLiteral("LevyNo")).setAsString(levyNo);
    RunRecordView(QLatin1String(texts.dialog), QLatin1String(texts.addCaption), sourceOf(detail), DetailFields(detail),
                  texts.receipt);
}

void TfrmLevyInfo::EditDetail(Detail detail)
{
    const DetailTexts &texts = textsOf(detail);
    Dataset &rows = *tableOf(detail);
    if (!rows.isActive() || rows.isEmpty()) {
        if (texts.editEmpty)
            MessageBoxes::information(this, QApplication::applicationName(), QLatin1String(texts.editEmpty));
        return;
    }
    // Set only after the empty check, so an empty table returns without recalculating.
    const auto recalculate = qScopeGuard([this, detail] { guarded([this, detail] { Recalculate(detail, false); }); });
    RunRecordView(QLatin1String(texts.dialog), QLatin1String(texts.editCaption), sourceOf(detail), DetailFields(detail),
                  texts.receipt);
}

// Recalculates only after a confirmed delete; an empty table or a No changes nothing.
void TfrmLevyInfo::DeleteDetail(Detail detail)
{
    const DetailTexts &texts = textsOf(detail);
    Dataset &rows = *tableOf(detail);
    if (!rows.isActive() || rows.isEmpty()) {
        if (texts.deleteEmpty)
            MessageBoxes::information(this, QApplication::applicationName(), QLatin1String(texts.deleteEmpty));
        return;
    }
    if (!MessageBoxes::question(this, QStringLiteral("Confirm"), QLatin1String(texts.deleteQuestion)))
        return;
    rows.deleteRecord();
    Recalculate(detail, true);
}

// A new or edited interest row first gets its amounts computed and stored; after a delete that
// step is skipped, and only the totals run.
void TfrmLevyInfo::Recalculate(Detail detail, bool deleted)
{
    switch (detail) {
    case Detail::Expenses:
        CalculateVariousCosts();
        return;
    case Detail::Deposits:
        CalculateDeposits();
        return;
    case Detail::Payments:
        CalculatePayments();
        return;
    case Detail::Interest:
        if (!deleted)
            CalculateInterestRecord();
        CalculateTotalInterest();
        return;
    }
}

bool TfrmLevyInfo::RunRecordView(const QString &name, const QString &caption, DataSource *source,
                                 const QList<RecordViewField> &fields, std::optional<TReceiptKind> receipt)
{
    // The dialog edits the dataset's current record through the given source.
    Dataset *rows = source->dataset();
    RecordViewDialog dialog(RecordViewDialog::recordOf(source), fields, this);
    dialog.setObjectName(name);
    dialog.setWindowTitle(caption);
    hookRecordView(&dialog);
    dialog.createControls();
    // The post draws a number the row still wants (Enter in Amount, a draw that failed here).
    if (auto *amount = receipt ? qobject_cast<DbEdit *>(dialog.editor(QStringLiteral("Amount"))) : nullptr) {
        connect(amount, &DbEdit::exited, &dialog,
                [kind = *receipt] { guarded([kind] { dtmTamor->DrawReceiptNo(kind); }); });
    }
    // A dialog closed without a post leaves no new row behind.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // A dialog closed without a post leaves no new row behind.
    if (!accepted && rows->isEditing())
        rows->cancel();
    return accepted;
}

// ---------------------------------------------------------------- helpers

bool TfrmLevyInfo::templatesFlag(const char *column) const
{
    // Reads the named flag through the data module.
    return dtmTamor->TemplatesFlag(QLatin1String(column));
}

// ---------------------------------------------------------------- printing

void TfrmLevyInfo::setupPrinting()
{
    // Preview items print to "Screen" and print items to "Printer"; each runs inside guarded.
    const auto onDevices = [this](QAction *preview, QAction *print, auto handler) {
        for (const auto &[item, device] : {std::pair{preview, "Screen"}, std::pair{print, "Printer"}}) {
            connect(item, &QAction::triggered, this,
                    [this, handler, device = QString::fromLatin1(device)] { guarded([&] { handler(device); }); });
        }
    };
    onDevices(miPreviewWorksheet, miPrintWorksheet, [this](const QString &device) { PrintDeputyWorksheet(device); });
    onDevices(miPreviewLevyReturn, miPrintLevyReturn,
              [this](const QString &device) { PrintSaleOrLevyReturn(QStringLiteral("LevyRtn"), device); });
    onDevices(miPreviewSaleReturn, miPrintSaleReturn,
              [this](const QString &device) { PrintSaleOrLevyReturn(QStringLiteral("SaleRtn"), device); });
    onDevices(miPreviewSaleNotice, miPrintSaleNotice, [this](const QString &device) { PrintSaleNotice(device); });
    onDevices(miPreviewNoticeOfLevy, miPrintNoticeOfLevy, [this](const QString &device) { PrintNoticeOfLevy(device); });
    onDevices(miPreviewReleaseOfLevy, miPrintReleaseOfLevy,
              [this](const QString &device) { PrintReleaseOfLevy(device); });
    onDevices(miPreviewAccountLedger, miPrintAccountLedger,
              [this](const QString &device) { PrintAccountLedger(device); });

    // Each receipt button opens its pop-up menu.
    const std::tuple<QPushButton *, const char *, const char *> receipts[] = {
        {btnCostDepositReceipt, "pmCostDepositReceipt", "CostDep"},
        {btnDepositReceipt, "pmDepositReceipt", "AddlDep"},
        {btnPaymentReceipt, "pmPaymentReceipt", "Payment"}};
    // Each receipt button gets a menu with Print Preview and Print, passing its kind to
    // PrintLevyReceipt.
    for (const auto &[button, name, kind] : receipts) {
        auto *menu = new QMenu(button);
        menu->setObjectName(QLatin1String(name));
        QAction *preview = menu->addAction(QStringLiteral("Print Preview"));
        QAction *print = menu->addAction(QStringLiteral("Print"));
        onDevices(preview, print,
                  [this, kind = QString::fromLatin1(kind)](const QString &device) { PrintLevyReceipt(kind, device); });
        button->setMenu(menu);
    }
}

// Locks the calculations and description pages, posts pending rows of five tables (the interest
// table is not among them), and recomputes all money before a report is opened.
void TfrmLevyInfo::PostBeforePrint()
{
    tbsCalculations->setEnabled(false);
    tbsDescription->setEnabled(false);
    TdtmTamor &dm = *dtmTamor;
    for (Dataset *rows : {static_cast<Dataset *>(dm.tblLevy), static_cast<Dataset *>(dm.tblDebtors),
                          static_cast<Dataset *>(dm.tblLevyDep), static_cast<Dataset *>(dm.tblLevyPay),
                          static_cast<Dataset *>(dm.tblLevyExp)})
        postIfEditing(*rows);
    RecalculateAll();
}

// Prints through the program's reports form.
void TfrmLevyInfo::PrintReport(const QString &report, const QString &device)
{
    ProgramReportsForm().Print(report, device);
}

// The ledger is printed by TamorLedgers with the levy and receipt numbers.
void TfrmLevyInfo::PrintAccountLedger(const QString &device)
{
    PostBeforePrint();
    TamorLedgers::PrintAccountLedger(*dtmTamor, ProgramReportsForm(), xsLevyNo, xsReceiptNo, device);
}

void TfrmLevyInfo::PrintDeputyWorksheet(const QString &device)
{
    PostBeforePrint();
    ExecutionPrintQueries::OpenLevyWorksheet(*dtmTamor, xsLevyNo);
    PrintReport(QStringLiteral("rptLevyWkSht"), device);
}

// The kind is kept in xsReportType; LevyRtn and SaleRtn both print rptSaleRtnSvc.
void TfrmLevyInfo::PrintSaleOrLevyReturn(const QString &kind, const QString &device)
{
    PostBeforePrint();
    xsReportType = kind;
    ExecutionPrintQueries::OpenLevyReturn(*dtmTamor, xsLevyNo);
    PrintReport(QStringLiteral("rptSaleRtnSvc"), device);
}

void TfrmLevyInfo::PrintSaleNotice(const QString &device)
{
    PostBeforePrint();
    ExecutionPrintQueries::OpenSaleNotice(*dtmTamor, xsLevyNo);
    PrintReport(QStringLiteral("rptSaleNotice"), device);
}

void TfrmLevyInfo::PrintNoticeOfLevy(const QString &device)
{
    PostBeforePrint();
    ExecutionPrintQueries::OpenNoticeOfLevy(*dtmTamor, xsLevyNo);
    PrintReport(QStringLiteral("rptNoticeOfLevy"), device);
}

void TfrmLevyInfo::PrintReleaseOfLevy(const QString &device)
{
    PostBeforePrint();
    ExecutionPrintQueries::OpenReleaseOfLevy(*dtmTamor, xsLevyNo);
    PrintReport(QStringLiteral("rptReleaseOfLevy"), device);
}

// AddlDep and Payment need rows in their table, and an empty one prints nothing, without a
// message; any other kind prints without that check. After printing, tblLevy is put back on the
// levy by its number.
void TfrmLevyInfo::PrintLevyReceipt(const QString &kind, const QString &device)
{
    TdtmTamor &dm = *dtmTamor;
    const Dataset *rows = kind == QLatin1String("AddlDep")   ? static_cast<Dataset *>(dm.tblLevyDep)
                          : kind == QLatin1String("Payment") ? static_cast<Dataset *>(dm.tblLevyPay)
                                                             : nullptr;
    if (rows && (!rows->isActive() || rows->isEmpty()))
        return;
    PostBeforePrint();
    TfrmTamorReports &reports = ProgramReportsForm();
    reports.xsReportType = kind;
    ExecutionPrintQueries::OpenLevyReceipt(dm, xsLevyNo);
    reports.Print(QStringLiteral("rptLevyReceipt"), device);
    dm.tblLevy->locate(QStringLiteral("LevyNo"), xsLevyNo);
}
