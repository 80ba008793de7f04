#pragma once

#include "courtprocess/records/RecordFormEvents.h"
#include "courtprocess/records/RecordFormViewer.h"
#include "framework/forms/utThemeSupport.h"
#include "framework/util/LevyMoney.h"
#include "platform/dataset/Currency.h"
#include "platform/widgets/GridColumns.h"
#include "ui_fmLevyInfo.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class DataSource;
class DatasetModel;
class IMasterIndexLink;
class QAction;
class RecordViewDialog;
class TKvMSQuery;
class TKvMSTable;
class TdtmMNI;
enum class TReceiptKind;
struct GeoAddress;
struct RecordViewField;

// One levy of a writ of execution, shown modally over the module data module's levy datasets:
// tblLevy positioned on the levy by the caller (the execution form), tblExecView on its
// execution, and the levy's debtors, expenses, additional deposits, payments and interest rows.
// The caller sets the Edit button and the page items (SetEditAccess) before showing it. The
// pages open disabled at every showing; Edit or a page key enables them. The Calculations page
// shows the levy's money rules (LevyMoney), recomputed as the clerk goes; the interest amounts
// computed are stored in the interest rows.
class TfrmLevyInfo : public TNoxThemeForm, public Ui::TfrmLevyInfo
{
    Q_OBJECT

public:
    // Who looks at the levy, read each time the form shows: the user name the index links are
    // called with and the main window's geography captions.
    using Viewer = RecordFormViewer;
    using ViewerSource = RecordFormViewerSource;
    // Validates an address against the dispatch geography (ValidateGeoAddress unless replaced).
    using GeoValidator = std::function<bool(GeoAddress &address)>;

    // The four detail tables of a levy.
    enum class Detail { Expenses, Deposits, Payments, Interest };

    // The configuration choice group of the levy types.
    static constexpr int LevyTypeGroup = 54;

    explicit TfrmLevyInfo(QWidget *parent = nullptr);
    ~TfrmLevyInfo() override;

    void setViewerSource(ViewerSource source) { m_viewerSource = std::move(source); }
    void setIndexLink(IMasterIndexLink *link) { m_indexLink = link; }
    void setNameIndex(TdtmMNI *nameIndex) { m_nameIndex = nameIndex; }
    void setGeoValidator(GeoValidator validator) { m_geoValidator = std::move(validator); }

    // Creates and opens the levy-type list.
    void FormCreate() override;
    void FormShow();
    // What the execution form sets before showing: Edit and the four page items.
    void SetEditAccess(bool Allowed);

    // The money rules: each loads the levy's amounts, runs its step of LevyMoney and the steps
    // that follow it, and shows the results on the Calculations page.
    void CalculateSheriffsFees();
    void CalculateVariousCosts();
    void CalculateDeposits();
    // The payments and every interest row's amount, stored where it differs; then the total
    // interest, balance and application.
    void CalculatePayments();
    // The interest rows' amounts, stored where they differ.
    void CalculateInterestRecord();
    // The total interest, then the balance and application; also called by the reports.
    void CalculateTotalInterest();
    void CalculateBalanceDue();
    void ApplyPayments();
    // Every money rule in order, as the form shows the levy.
    void RecalculateAll();

    // The detail tables: add (a new row in its dialog), edit (the current row), delete (after a
    // confirmation); the recalculation of the table runs afterwards, also after a cancel.
    void AddDetail(Detail detail);
    void EditDetail(Detail detail);
    void DeleteDetail(Detail detail);

    // Printing: each posts what is pending (PostBeforePrint), opens the paper's rows in the data
    // module's scratch queries and prints to device "Screen" (the preview) or "Printer".
    // PostBeforePrint disables the Description and Calculations pages again, posts the levy and
    // its debtor, deposit, payment and expense rows being edited and recalculates the money.
    void PostBeforePrint();
    void PrintDeputyWorksheet(const QString &device);
    // kind "LevyRtn" or "SaleRtn", kept in xsReportType for the report.
    void PrintSaleOrLevyReturn(const QString &kind, const QString &device);
    void PrintSaleNotice(const QString &device);
    void PrintNoticeOfLevy(const QString &device);
    void PrintReleaseOfLevy(const QString &device);
    // The levy's account activity ledger (rptAccountLedger).
    void PrintAccountLedger(const QString &device);
    // kind "CostDep", "AddlDep" or "Payment" (the reports form's xsReportType); the deposit and
    // payment receipts print the current row and nothing without rows. tblLevy is located on
    // the levy again afterwards.
    void PrintLevyReceipt(const QString &kind, const QString &device);

    // The money shown, kept until the next recalculation.
    Currency xdApplyAmount;
    Currency xdTotalPayments;
    Currency xdBalanceDue;
    Currency xdAddlDeposits;
    Currency xdTotalDeposits;
    Currency xdTotalInterest;
    Currency xdSheriffsFees;
    Currency xdVariousCosts;
    // The execution and levy numbers of the levy shown.
    QString xsReceiptNo;
    QString xsLevyNo;
    // "LevyRtn" or "SaleRtn" while a return of service prints (read by the reports).
    QString xsReportType;

    // The levy-type list: configuration choices of the levy-type group, opened once.
    DataSource *dsLevyType = nullptr;
    TKvMSQuery *qryLevyType = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupActions();
    void setupGrids();
    void setupCodeLists();
    void setupLookupLists();
    void setupPrinting();
    void connectHandlers();

    void EnablePages(bool Enabled);
    void bbEditClick();
    void GoToPage(QWidget *page);
    void FocusPageControl(const QWidget *page);
    void PageControlMainFormChange();
    void tbsPaymentsShow();
    bool FormCloseQuery();

    // Debtors.
    void btnAddDebtorClick();
    void btnAddPersonMNIClick();
    void btnAddBusinessMBIClick();
    void btnViewDebtorClick();
    void btnDeleteDebtorClick();
    bool RunDebtorDialog(const QString &caption);
    void AppendIndexDebtor(const QString &subjectType, const QString &number,
                           const QList<std::pair<QString, QString>> &values);
    void AddressExit(DbEdit *edit, const char *column);
    void StreetKeyEnter();
    IMasterIndexLink &indexLink() const;
    TdtmMNI &nameIndex() const;

    // Money.
    LevyMoneyInputs LoadMoneyInputs() const;
    void StoreInterestAmounts();
    void TakeStoredInterestAmounts();
    void ShowTotals();
    void LiquidationAmountExit();
    void InterestChainExit();
    void DepositAmountExit();

    // Detail dialogs; a dialog whose rows take receipt numbers draws one on leaving Amount.
    bool RunRecordView(const QString &name, const QString &caption, DataSource *source,
                       const QList<RecordViewField> &fields, std::optional<TReceiptKind> receipt = std::nullopt);
    QList<RecordViewField> DetailFields(Detail detail) const;
    void Recalculate(Detail detail, bool deleted);

    bool templatesFlag(const char *column) const;
    void PrintReport(const QString &report, const QString &device);

    ViewerSource m_viewerSource;
    Viewer m_viewer;
    IMasterIndexLink *m_indexLink = nullptr;
    TdtmMNI *m_nameIndex = nullptr;
    GeoValidator m_geoValidator;
    LevyMoneyInputs m_inputs;
    LevyMoneyTotals m_totals;
    bool m_showing = false; // set while the form shows: its own page changes are no user's
    RecordFormSize m_size;
    int m_mainPage = 0; // the main page shown, until a page change is taken
    bool m_interestUnsaved = false; // the computed interest amounts differ from the stored ones
    bool m_listsReady = false;

    std::unique_ptr<DatasetModel> m_debtorsModel;
    std::unique_ptr<DatasetModel> m_interestModel;
    std::unique_ptr<DatasetModel> m_paymentsModel;
    std::unique_ptr<DatasetModel> m_depositsModel;
    std::unique_ptr<DatasetModel> m_expensesModel;
    std::unique_ptr<DatasetModel> m_levyFeesModel;
    std::vector<std::unique_ptr<GridColumns>> m_gridColumns;
};

extern TfrmLevyInfo *frmLevyInfo;
