#pragma once

#include "framework/app/DataModule.h"
#include "platform/dataset/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DataSource;
class Dataset;
class TKvConfigInfo;
class TKvMSQuery;
class TKvMSStoredProc;
class TKvMSTable;
class TKvSQLDatabase;

// A new document as the main window creates it: its number (the allocated number followed by
// the category code), its process type and category, and what it takes from the clerk who
// creates it.
struct TamorNewDocument
{
    QString receiptNo;
    QString category;
    QString processTypeFKey;
    QString clerk; // personnel number
    QString county; // the agency's
    QString state;
    QDateTime created;
};

// A new writ of execution as the main window creates it: its number (the allocated number
// followed by "EXEC") and what it takes from the clerk who creates it.
struct TamorNewExecution
{
    QString receiptNo;
    QString clerk; // personnel number
    QString county; // the agency's
    QDateTime created;
};

// A new levy of a writ as the execution form adds it: the writ, the clerk, the moment, and the
// rows of the writ's levies list (one per levy and debtor), from which its numbering starts.
struct TamorNewLevy
{
    QString receiptNo;
    QString clerk; // personnel number
    QDateTime created;
    int listRows = 0;
};

// A receipt number that a money row takes from the RECEIPT counter: the document's deposit
// ("D") and refund ("R") in tblDocView, the writ's fee ("E") in tblExecView, the levy's cost
// deposit ("L") in tblLevy, an additional deposit ("A") in tblLevyDep, a debtor payment ("P")
// in tblLevyPay.
enum class TReceiptKind {
    DocumentDeposit,
    DocumentRefund,
    ExecutionFee,
    LevyDeposit,
    AdditionalDeposit,
    DebtorPayment
};

// The court-process module's data module: its connections (dbTamor "TAMOR", dbCad "CAD",
// dbEmpMast "EMPMAST"), every dataset over the module's tables that the main window, the
// record forms, the search frames and the reports share, the scratch queries qryTamor to
// qryTamor6 into which callers write report SQL, and the module's counters (agent and receipt
// numbers from NEXTNO under the counter row's record lock). It keeps the employee look-ups of
// the record forms restricted to the configured units and the process-type list restricted to
// the categories the user may create.
class TdtmTamor : public DataModule
{
    Q_OBJECT

public:
    // Reads the stored definition: nothing connects; a missing suite INI file raises.
    explicit TdtmTamor(QObject *AOwner = nullptr);
    ~TdtmTamor() override;

    // Connects and opens the shared datasets whose rows do not grow with the suite.
    void DataModuleCreate() override;
    // Opens the levies (tblLevy, tblLevyLookup) and, on the current levy, its debtors, costs,
    // payments, deposits and interest rows; what a levy form needs before it shows.
    void OpenLevyTables();
    // Opens one document's datasets (tblSubjects, tblDocView, tblSTS) on its number, the
    // subjects' condition put back first where the levy form re-pointed it.
    void OpenDocument(const QString &ReceiptNo);

    // Stores the interest amounts of the current levy's interest rows (tblLevyInt, one amount per
    // row in table order): only the rows whose stored Amount differs, each under its record
    // lock, all in one write transaction. False when nothing differed (no lock is taken). A lock
    // held by another user raises EKvDBLockError and nothing is stored; tblLevyInt is read again.
    bool StoreLevyInterestAmounts(const QList<Currency> &amounts);

    // The next number of a NEXTNO counter type followed by "-" and the two-digit year of
    // Today(); "ERROR" when NEXTNO has no row of that type. Raises EKvDBLockError when another
    // user holds the counter row, EConvertError when its value is no whole number; the counter
    // is then unchanged and unlocked.
    QString GetNextTamorNo(const QString &sWhat);
    // With TEMPLATES.AutoReceipt on: GetNextTamorNo("RECEIPT") + "-" + sType; otherwise "".
    // A missing RECEIPT counter gives "" after the warning "Error getting next receipt number."
    QString GetNextReceiptNo(const QString &sType);
    // Whether leaving the amount of the kind's current row asks for its receipt number: an
    // amount above 0 (either fee of a writ), no receipt yet, and the TEMPLATES option of the
    // kind on (AutoRefundReceipt for a refund, else AutoReceipt). The number itself comes only
    // with AutoReceipt on, and a CLD document's deposit gets one only once the clerk asked for
    // it (TakeReceiptNo).
    bool ReceiptDue(TReceiptKind kind);
    // Puts the kind's row into edit when it is browsing (taking its lock and reading it again)
    // and posts it, which draws the number while the row still wants one; an unchanged row that
    // wants none is let go. Every post of a row that wants a number draws it (a new document,
    // writ or levy excepted, whose money the clerk has not entered yet): the counter's update and
    // the row's write in one transaction, so a refused post (EDatabaseBusy, EConnectionLost, a
    // refused lock) leaves the counter, the row and the row's receipt field as they were.
    void TakeReceiptNo(TReceiptKind kind);
    // Draws the number into the kind's row being edited without posting it (the levy form's
    // dialogs show it before OK; their post keeps it).
    void DrawReceiptNo(TReceiptKind kind);
    // The description of the included process type with that key; "" when none.
    QString GetDescriptionFromProcessTypeFKey(const QString &AProcessTypeFKey);

    // The categories the user may create documents in (filled by the main window after login);
    // every change rewrites the process-type query's macro at once.
    const QStringList &AvailableCategories() const { return FAvailableCategories; }
    void SetAvailableCategories(const QStringList &categories);
    void AddAvailableCategory(const QString &category);
    void ClearAvailableCategories();
    void UpdateAvailableCategories();

    // The unit-restricted employee look-ups.
    void InitializeEmpMastLookupQuery(TKvMSQuery &query);
    void RefreshEmpMastLookup(TKvMSQuery &query, const QString &PerNo, bool UseAllUnits);

    // Appends the new document to tblDocView with its defaults (status, service cost, plaintiff,
    // worksheet option), posts it, then opens tblDocView, tblSTS and tblSubjects on it.
    void AppendNewDocument(const TamorNewDocument &document);
    // Appends the new writ to tblExecView with its defaults, posts it, then opens tblExecView on it.
    void AppendNewExecution(const TamorNewExecution &execution);
    // Opens tblExecView on a writ, for Open.
    void OpenExecution(const QString &ReceiptNo);
    // Opens tblLevy on the levies of one writ (a range on the server, never all of LEVY), with
    // the levy details following its current levy.
    void OpenExecutionLevies(const QString &ReceiptNo);
    // Appends a levy to the writ's levies in tblLevy with its defaults (TEMPLATES' fees) and posts
    // it; tblLevy stays on it. Its number starts from the list rows + 1 and steps on past any
    // number in use (LevyExists), also when another user takes it first. Raises EDBEditError when the
    // numbers of the writ are used up or its number is too short (LevyNumbering::LevyNumber).
    // Returns the levy number.
    QString AppendNewLevy(const TamorNewLevy &levy);
    // Whether the number is in use: by a levy, or by rows of its detail tables (debtors,
    // payments, deposits, expenses, interest), which a new levy of that number would inherit.
    bool LevyExists(const QString &LevyNo);
    // Deletes a levy with its costs, deposits, payments, interest rows and debtors: all or
    // nothing, in one write transaction, each row under its own lock. A refused lock
    // (EKvDBLockError) or any database error rolls everything back. An empty number deletes nothing.
    void DeleteLevy(const QString &LevyNo);

    // The default document status (tblRecStatus' row marked default); "" when none is.
    QString DefaultDocumentStatus();
    // A column of the first TEMPLATES row, tblTemplates opened when it is closed; null when the
    // table is empty or has no such column.
    QVariant TemplatesValue(const QString &field);
    // A yes/no column of the TEMPLATES row; false while tblTemplates is closed or empty.
    bool TemplatesFlag(const QString &field);
    // The names of the personnel units whose employees the officer lists hold (tblEmpMastUnits),
    // in table order; none while it is closed.
    QStringList UnitNames();

    // Delete the current document of tblDocMain with its fines, its subjects of every role and
    // its attachments, or the current writ of tblExecMain with its levies' costs, deposits,
    // payments and interest rows, its levies, its subjects and its attachments: all or nothing.
    // The grid dataset first takes the lock of the head row it deletes; then, in one write
    // transaction, each detail row is deleted under its own lock and the head row last. A
    // refused lock (EKvDBLockError, naming the holder) or any database error rolls everything
    // back and leaves the grid dataset in browse mode.
    void DeleteCurrentDocument();
    void DeleteCurrentExecution();

    // Agents.
    bool DoesAttorneyExist(const QString &sAttorneyID);
    // True when the agent was inserted; on failure the server's error is shown and false returned.
    bool InsertNewAttorney(const QString &sAttorneyID, const QString &sStatus);
    void ClearAttorneyFromAllPapers(const QString &sAttorneyID);
    // Clears the current agent of tblAttorneys from every paper and deletes it, under the
    // agent row's lock, in one transaction.
    void DeleteCurrentAttorney();
    // Opens qryAttorneys on the agents with these first-middle and last names, street and city,
    // and this firm unless it is empty, ordered by record id. Values are bound: equality is the
    // columns' (case-blind), and a NULL part matches no agent.
    void OpenAttorneyGroup(const QVariant &fmName, const QVariant &lName, const QVariant &firmName,
                           const QVariant &street, const QVariant &city);
    // Points every document and execution of the duplicate agent at the survivor, each paper
    // under its record lock, then deletes the duplicate: one write transaction, all or nothing.
    void MergeAttorney(const QString &sSurvivorID, const QString &sDuplicateID);
    // Walks tblAttorneys in the order "LName, FMName, AttorneyID" with its controls disabled:
    // each agent visited absorbs the other agents of its group (OpenAttorneyGroup) and becomes
    // permanent ("P"). A refused lock ends the walk with EKvDBLockError; the duplicates merged
    // before it stay merged. tblAttorneys stays in that order.
    void MergeDuplicateAttorneys();

    // Event handlers.
    void AllDataSetsAfterInsert(Dataset &DataSet);
    void qryReceiptFeeAfterPost(Dataset &DataSet);
    void tblDocViewAfterScroll(Dataset &DataSet);
    void tblExecViewAfterScroll(Dataset &DataSet);
    void tblSTSAfterScroll(Dataset &DataSet);
    void tblLevyAfterScroll(Dataset &DataSet);

    // Today's date for the counters' year (the system's unless replaced by tests).
    std::function<QDate()> Today;

    // Components of the stored definition.
    TKvConfigInfo *KvConfigInfo;
    TKvSQLDatabase *dbTamor;
    TKvSQLDatabase *dbCad;
    TKvSQLDatabase *dbEmpMast;

    TKvMSQuery *tblDocMain;
    TKvMSQuery *tblExecMain;
    TKvMSQuery *tblDocView;
    TKvMSQuery *tblExecView;
    TKvMSQuery *tblSubjects;
    TKvMSQuery *tblSTS;
    TKvMSQuery *qryReceiptFee;
    TKvMSTable *tblLevy;
    TKvMSTable *tblDebtors;
    TKvMSTable *tblLevyExp;
    TKvMSTable *tblLevyPay;
    TKvMSTable *tblLevyDep;
    TKvMSTable *tblLevyInt;
    TKvMSTable *tblLevyLookup;

    TKvMSTable *tblTemplates;
    TKvMSTable *tblNextNo;
    TKvMSTable *tblSvcTypes;
    TKvMSTable *tblRecStatus;
    TKvMSTable *tblExecStatus;
    TKvMSQuery *qryDocStatusTypes;
    TKvMSQuery *qryExecStatusTypes;
    TKvMSTable *tblCLDFees;
    TKvMSTable *tblLevyFees;
    TKvMSTable *tblCourts;
    TKvMSTable *tblCounties;
    TKvMSTable *tblEmpMastUnits;
    TKvMSTable *tblAttorneys;
    TKvMSTable *tblPermAttorneys;
    TKvMSQuery *qryAttorneys;
    TKvMSQuery *qryFirmNameSearch;
    TKvMSQuery *qryAgentNameSearch;
    TKvMSQuery *qryTamorProcessTypes;
    TKvMSQuery *qryTamorProcessTypes2;
    TKvMSQuery *qryProcessTypes;
    TKvMSQuery *qryGetDescriptionFromProcessTypeFKey;
    TKvMSQuery *qryUsers;
    TKvMSQuery *qryEmpMastLookup;
    TKvMSQuery *qryEmpMast_STS_ServedBy;
    TKvMSQuery *qryEmpMast_STS_AssignedTo;
    TKvMSQuery *qryEmpMast_Levy_AssignedTo;
    TKvMSQuery *qryEmpMast_Levy_LeviedBy;
    TKvMSQuery *qryEmpMast_ExecView_ServedBy;
    TKvMSQuery *qryEmpMast_Levy_Clerk;
    TKvMSQuery *qryEmpMast_DocView_Clerk;
    TKvMSQuery *qryEmpMast_ExecView_Clerk;
    TKvMSQuery *qryTamor;
    TKvMSQuery *qryTamor2;
    TKvMSQuery *qryTamor3;
    TKvMSQuery *qryTamor4;
    TKvMSQuery *qryTamor5;
    TKvMSQuery *qryTamor6;
    TKvMSStoredProc *spGetExecutionFinancialHistory;

    DataSource *dsDocMain;
    DataSource *dsExecMain;
    DataSource *dsDocView;
    DataSource *dsExecView;
    DataSource *dsSubjects;
    DataSource *dsSTS;
    DataSource *dsReceiptFee;
    DataSource *dsLevy;
    DataSource *dsDebtors;
    DataSource *dsLevyExp;
    DataSource *dsLevyPay;
    DataSource *dsLevyDep;
    DataSource *dsLevyInt;
    DataSource *dsLevyLookup;
    DataSource *dsTemplates;
    DataSource *dsNextNo;
    DataSource *dsSvcTypes;
    DataSource *dsRecStatus;
    DataSource *dsExecStatus;
    DataSource *dsCLDFees;
    DataSource *dsLevyFees;
    DataSource *dsCourts;
    DataSource *dsCounties;
    DataSource *dsEmpMastUnits;
    DataSource *dsAttorneys;
    DataSource *dsPermAttorneys;
    DataSource *dsEmpMastLookup;
    DataSource *dsQryTamor;
    DataSource *dsQryTamor2;
    DataSource *dsQryTamor3;
    DataSource *dsQryTamor4;
    DataSource *dsQryTamor5;
    DataSource *dsQryTamor6;
    DataSource *dtsTamorProcessTypes;
    DataSource *dsTamorProcessTypes2;
    DataSource *dtsUsers;
    DataSource *dtsGetExecutionFinancialHistory;

signals:
    // The fines of the current document were posted: their exact total, for the document
    // form's total-due label.
    void ReceiptFeeTotalChanged(const Currency &total);

private:
    void CreateComponents();
    void CreateDocumentDatasets();
    void CreateCodeDatasets();
    void CreateEmployeeLookups();
    void CreateDataSources();
    void ConnectEvents();
    void OpenFiltered(TKvMSTable &table, const QString &filter);
    void MakeLevyDetail(TKvMSTable &table, const QString &order);
    // A query on dbTamor made for one call.
    std::unique_ptr<TKvMSQuery> CommandQuery(const QString &sql);
    void DeleteWithDetails(TKvMSQuery &head, const QStringList &detailQueries);
    // Deletes the rows the query finds by its one parameter, each under its own lock.
    void DeleteRowByRow(const QString &sql, const QString &parameter, const QString &value);
    void AppendLevyRow(const TamorNewLevy &levy, const QString &levyNo);
    struct ReceiptRule;
    static const ReceiptRule &RuleOf(TReceiptKind kind);
    Dataset &ReceiptRows(TReceiptKind kind) const;
    // Whether the post of the rule's row, being edited, draws its number.
    bool ReceiptWanted(const ReceiptRule &rule);
    // The post scope of the datasets whose rows take receipt numbers.
    void PostWithReceiptNumbers(Dataset &rows, const std::function<void()> &post);
    // The record ids of the other agents of the current agent's group.
    QStringList AttorneyDuplicates(const Dataset &agent);

    QStringList FAvailableCategories;
    // The CLD documents (by UniqueKey) whose deposit receipt the clerk asked for.
    QSet<QString> FDepositReceiptsAsked;
};

extern TdtmTamor *dtmTamor;
