/*
 * The data module of the court-process module: it builds the datasets, look-ups and data sources
 * over the tamor and employee connections, opens the shared lists, and carries out the record work
 * the forms ask for. The constructor runs CreateComponents, which declares every dataset, then the
 * data sources bound to them, then wires the events; DataModuleCreate later connects the datasets
 * and opens the lists, filtering each lookup table and linking the levy details to tblLevy so that
 * OpenLevyTables reads only the current levy's rows. Numbers come from the NEXTNO counters through
 * GetNextTamorNo, and receipt numbers are drawn inside the post of the money rows by
 * PostWithReceiptNumbers. New documents, writs and levies take their defaults from the single
 * TEMPLATES row. Deletes and attorney merges each run in one transaction on the tamor connection.
 */
#include "courtprocess/data/dmTamor.h"

#include "courtprocess/data/LevyNumbering.h"

#include "framework/config/KvConfigInfo.h"
#include "framework/data/DataSetLink.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/data/KvUniqueID.h"
#include "platform/crash/ErrorBox.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DataType.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QHash>
#include <QScopeGuard>
#include <array>

// Starts as null; the code here only defines it.
TdtmTamor *dtmTamor = nullptr;

namespace {

// Short names for the column types used in the field declaration tables below.
constexpr DataType Text = DataType::String;
constexpr DataType Memo = DataType::Memo;
constexpr DataType Stamp = DataType::DateTime;
constexpr DataType Flag = DataType::Boolean;

// The employee look-up of the record forms: the visible, non-apparatus employees of the
// configured units (of all units with UseAllUnits), and always the employee already stored.
const char *const kEmpMastLookupSql =
    "SELECT   NAME, PERNO, UNIT, UNIQUEKEY, HIDE, ISAPPARATUS FROM   EMPMAST WHERE   HIDE = 0 AND ISAPPARATUS = 0 AND  "
    "(     UNIT IN ( SELECT NAME FROM tamor.TAMORLOOKUP WHERE CODE = 'U' )     OR :UseAllUnits = 1   ) OR   "
    "PERNO = :PerNo ORDER BY   NAME";

// The fee column of the module's configuration that is a new document's service cost.
QString serviceFeeColumn(const QString &category)
{
    // Built once, on the first call. Example: "ENF" gives "EnfFee"; a category not in the table
    // gives an empty string, and AppendNewDocument then leaves the service cost null.
    static const QHash<QString, QString> columns{{QStringLiteral("NON"), QStringLiteral("NonFee")},
                                                 {QStringLiteral("ENF"), QStringLiteral("EnfFee")},
                                                 {QStringLiteral("CRI"), QStringLiteral("CriFee")},
                                                 {QStringLiteral("DVI"), QStringLiteral("DviFee")},
                                                 {QStringLiteral("CLD"), QStringLiteral("CldFee")}};
    // QHash::value returns an empty QString for a missing key, so no exception escapes for an
    // unknown category.
    return columns.value(category);
}

// The worksheet a new document prints by default.
QString worksheetOption(const QString &category)
{
    // Only DVI, CLD and ENF have a worksheet of their own; "CRI" or "NON" gives an empty option.
    const bool own =
        category == QLatin1String("DVI") || category == QLatin1String("CLD") || category == QLatin1String("ENF");
    return own ? category : QString();
}

// Reaches a detail table's rows through the Levy table's ReceiptNo, so it only finds them while
// their Levy rows still exist; %1 is a detail table name filled in by DeleteCurrentExecution, and
// :ReceiptNo is bound by DeleteRowByRow.
const char *const kLevyDetailOfExecution =
    "SELECT * FROM %1 WHERE LevyNo IN (SELECT LevyNo FROM Levy WHERE ReceiptNo = :ReceiptNo)";

} // namespace

TdtmTamor::TdtmTamor(QObject *AOwner)
    : DataModule(AOwner)
{
    // GetNextTamorNo takes the two-digit year of each counter number from Today, so replacing this
    // callable changes the year those numbers carry.
    Today = [] { return QDate::currentDate(); };
    // KvConfigInfo is created inside CreateComponents, so Loaded can only be called after it.
    CreateComponents();
    KvConfigInfo->Loaded();
}

TdtmTamor::~TdtmTamor() = default;

// ---------------------------------------------------------------- stored definition

void TdtmTamor::CreateComponents()
{
    // Created before anything else because every DataSetBuilder below is given this configuration.
    KvConfigInfo = DataSetBuilder::storedConfigInfo(*this);
    const DataSetBuilder build(*this, KvConfigInfo);
    // All record datasets below use dbTamor; the employee look-ups and the users list use
    // dbEmpMast.
    dbTamor = build.connection("dbTamor", "TAMOR");
    dbCad = build.connection("dbCad", "CAD");
    dbEmpMast = build.connection("dbEmpMast", "EMPMAST");

    // Datasets are built before the data sources that wrap them, and the events are wired last
    // because the handlers are set on the datasets created here.
    CreateDocumentDatasets();
    CreateCodeDatasets();
    CreateEmployeeLookups();
    CreateDataSources();
    ConnectEvents();
}

void TdtmTamor::ConnectEvents()
{
    // One handler for every dataset listed: a new row receives a fresh UNIQUEKEY when the dataset
    // has that column.
    const Dataset::Handler afterInsert = [this](Dataset &dataset) { AllDataSetsAfterInsert(dataset); };
    for (Dataset *dataset : std::initializer_list<Dataset *>{
             tblDocMain,   tblExecMain, tblDocView,      tblExecView,  tblSubjects,     tblSTS,     qryReceiptFee,
             tblLevy,      tblDebtors,  tblLevyExp,      tblLevyPay,   tblLevyDep,      tblLevyInt, tblLevyLookup,
             tblTemplates, tblNextNo,   tblSvcTypes,     tblRecStatus, tblExecStatus,   tblCLDFees, tblLevyFees,
             tblCourts,    tblCounties, tblEmpMastUnits, tblAttorneys, tblPermAttorneys})
        dataset->setHandler(Dataset::Event::AfterInsert, afterInsert);
    // Each posted fee row makes the module emit the new total of all the receipt's fees.
    qryReceiptFee->setHandler(Dataset::Event::AfterPost, [this](Dataset &dataset) { qryReceiptFeeAfterPost(dataset); });
    // The scroll handlers keep each employee look-up built for the current row's stored employee,
    // so that employee stays in the list even when hidden or outside the units.
    tblDocView->setHandler(Dataset::Event::AfterScroll, [this](Dataset &dataset) { tblDocViewAfterScroll(dataset); });
    tblExecView->setHandler(Dataset::Event::AfterScroll, [this](Dataset &dataset) { tblExecViewAfterScroll(dataset); });
    tblSTS->setHandler(Dataset::Event::AfterScroll, [this](Dataset &dataset) { tblSTSAfterScroll(dataset); });
    tblLevy->setHandler(Dataset::Event::AfterScroll, [this](Dataset &dataset) { tblLevyAfterScroll(dataset); });
    // These five are exactly the datasets ReceiptRows returns; any post on them goes through
    // PostWithReceiptNumbers, which draws a due receipt number inside the post's transaction.
    for (Dataset *rows : std::initializer_list<Dataset *>{tblDocView, tblExecView, tblLevy, tblLevyDep, tblLevyPay})
        rows->setPostScope([this, rows](const std::function<void()> &post) { PostWithReceiptNumbers(*rows, post); });
}

void TdtmTamor::CreateDocumentDatasets()
{
    // Each method makes its own builder over the same module and configuration.
    const DataSetBuilder build(*this, KvConfigInfo);
    // One row per subject of each document; a document without subjects gives one row.
    tblDocMain = build.query(
        "tblDocMain",
        SqlLines({"SELECT", "  R.RECEIPTNO, S.NAME, CATEGORY, R.STATUS, CASENO, AGENCYNO, RECEIVEDATE, TYPEWRIT,",
                  "  RTRIM(LTRIM(S.STREETNU)) AS STREETNO, RTRIM(LTRIM(S.DIR)) AS STREETDIR, S.STREET,",
                  "  RTRIM(LTRIM(S.APPT)) AS APT, S.CITY, DEFENDANT, PLAINTIFF, SVCDATE, E.NAME AS SERVEDBYNAME,",
                  "  S.SERVEDBY, R.ATTORNEYID, R.UNIQUEKEY, S.UNIQUEKEY AS SubjectKey, COURTNAME,",
                  "  R.ProcessTypeFKey, C.ProcessDescription, R.ServeBy", "FROM", "  Receipts R ",
                  "  LEFT OUTER JOIN Subjects S ON R.RECEIPTNO = S.RECEIPTNO",
                  "  LEFT OUTER JOIN Attorneys A on R.ATTORNEYID = A.ATTORNEYID",
                  "  LEFT OUTER JOIN empmast.EmpMast E ON E.PERNO = S.SERVEDBY",
                  "  LEFT JOIN TamorProcessTypes C ON R.ProcessTypeFKey = C.UniqueKey", "WHERE", "  1=1", "  &FILTERS",
                  "ORDER BY", "  S.NAME"}),
        dbTamor);
    // One row per subject (debtor) of each execution.
    tblExecMain = build.query(
        "tblExecMain",
        SqlLines({"SELECT", "  D.RECEIPTNO, S.NAME, D.STATUS, AGENCYNO, CASENO, STATENO, D.RECEIVEDATE, TYPEOFPROCESS,",
                  "  RTRIM(LTRIM(S.STREETNU)) AS STREENO, RTRIM(LTRIM(S.DIR)) AS STREETDIR, S.STREET,",
                  "  RTRIM(LTRIM(S.APPT)) AS APT, S.CITY, DEFENDANT, PLAINTIFF, D.THIRDPARTY, D.UNIQUEKEY,",
                  "  S.UNIQUEKEY AS SubjectKey, D.ATTORNEYID, JUDGEMENTDATE, COURTNAME", "FROM", "  Dockets D ",
                  "  LEFT OUTER JOIN Subjects S ON S.RECEIPTNO = D.RECEIPTNO",
                  "  LEFT OUTER JOIN Attorneys A on D.ATTORNEYID = A.ATTORNEYID", "WHERE", "1=1", "&FILTERS"}),
        dbTamor);
    // The macro starts empty so "WHERE 1=1" is valid on its own; any text later put in FILTERS
    // must start with a connective such as AND to follow the 1=1.
    for (TKvMSQuery *grid : {tblDocMain, tblExecMain})
        grid->setMacro(QStringLiteral("FILTERS"), QString());
    // Field declarations of the documents grid; names must match the SQL aliases, for example
    // STREETNO and SERVEDBYNAME.
    DeclareFields(*tblDocMain, {{"RECEIPTNO", "Document No", 20, Text, 20, false},
                                {"NAME", "Name", 40, Text, 70, false},
                                {"CATEGORY", "Category", 3, Text, 3, false},
                                {"STATUS", "Status", 15, Text, 15, false},
                                {"CASENO", "Case No", 20, Text, 20, false},
                                {"AGENCYNO", "Agency No", 20, Text, 20, false},
                                {"RECEIVEDATE", "Rcv Date", 18, Stamp, 0, false},
                                {"STREETNO", "Street No", 6, Text, 6, true},
                                {"STREETDIR", "Dir", 3, Text, 2, true},
                                {"STREET", "Street", 30, Text, 30, false},
                                {"APT", "Apt", 10, Text, 10, true},
                                {"CITY", "City", 18, Text, 18, false},
                                {"DEFENDANT", "Defendant", 20, Memo, 0, false},
                                {"PLAINTIFF", "Plaintiff", 20, Memo, 0, false},
                                {"SVCDATE", "Svc Date", 18, Stamp, 0, false},
                                {"SERVEDBYNAME", "Served By", 40, Text, 40, false},
                                {"COURTNAME", "Court Name", 40, Text, 40, false},
                                {"ProcessDescription", nullptr, 0, Text, 50, false},
                                {"TYPEWRIT", nullptr, 0, Memo, 0, false},
                                {"SubjectKey", nullptr, 0, Text, 22, false},
                                {"ServeBy", nullptr, 0, Stamp, 0, false}});
    // The executions grid; its street number column is aliased STREENO in the SQL, and the
    // declaration must use that same name.
    DeclareFields(*tblExecMain, {{"RECEIPTNO", "Execution No", 23, Text, 20, false},
                                 {"NAME", "Name", 40, Text, 70, false},
                                 {"STATUS", "Status", 15, Text, 15, false},
                                 {"AGENCYNO", "Agency No", 20, Text, 20, false},
                                 {"CASENO", "Case No", 20, Text, 20, false},
                                 {"STATENO", "State No", 20, Text, 20, false},
                                 {"RECEIVEDATE", "Rcv Date", 18, Stamp, 0, false},
                                 {"TYPEOFPROCESS", "Type", 20, Memo, 0, false},
                                 {"STREENO", "Street No", 7, Text, 6, false},
                                 {"STREETDIR", "Dir", 3, Text, 2, false},
                                 {"STREET", "Street", 30, Text, 30, false},
                                 {"APT", "Apt", 10, Text, 10, false},
                                 {"CITY", "City", 18, Text, 18, false},
                                 {"DEFENDANT", "Defendant", 20, Memo, 0, false},
                                 {"PLAINTIFF", "Plaintiff", 20, Memo, 0, false},
                                 {"THIRDPARTY", "Third Party", 20, Memo, 0, false},
                                 {"JUDGEMENTDATE", "Judgement Date", 18, Stamp, 0, false},
                                 {"COURTNAME", "Court Name", 40, Text, 40, false},
                                 {"SubjectKey", nullptr, 0, Text, 22, false}});

    // The single document shown on the form, with the description of its process type; the row is
    // chosen by binding :RECEIPTNO.
    tblDocView = build.query("tblDocView",
                             SqlLines({"SELECT", "  R.*,", "  C.ProcessDescription", "FROM", "  RECEIPTS R",
                                       "  LEFT JOIN TamorProcessTypes C ON (R.ProcessTypeFKey = C.UniqueKey)", "WHERE",
                                       "  R.RECEIPTNO = :RECEIPTNO"}),
                             dbTamor);
    // The single writ of execution whose receipt number is bound to :RECEIPTNO.
    tblExecView =
        build.query("tblExecView", SqlLines({"SELECT *", "FROM DOCKETS", "WHERE", "RECEIPTNO = :RECEIPTNO"}), dbTamor);
    // A writ's fees show as money.
    for (const char *fee : {"DOCKETFEE", "CERTIFICATIONFEE"})
        tblExecView->addField(QLatin1String(fee), DataType::Currency).setDisplayFormat(QStringLiteral("$###,##0.00"));
    // Every subject of one document; OpenDocument resets its WHERE line to the document condition
    // when some other condition has been put there.
    tblSubjects =
        build.query("tblSubjects", SqlLines({"SELECT *", "FROM SUBJECTS", "WHERE", "RECEIPTNO = :RECEIPTNO"}), dbTamor);
    // Only the subjects of role R of one document; its scroll handler refreshes the ServedBy and
    // AssignedTo look-ups.
    tblSTS = build.query("tblSTS",
                         SqlLines({"SELECT *", "FROM SUBJECTS", "WHERE (RECEIPTNO = :RECEIPTNO) AND (ROLE = 'R')",
                                   "ORDER BY RECEIPTNO"}),
                         dbTamor);
    // Declares tblSTS's columns with their types and sizes so the record form's controls have
    // fixed field definitions.
    DeclareFields(*tblSTS, {{"ENTERED", nullptr, 0, Stamp, 0, false},
                            {"LEVYNO", nullptr, 0, Text, 12, false},
                            {"ROLE", nullptr, 0, Text, 2, false},
                            {"SUBJECTTYPE", nullptr, 0, Text, 1, false},
                            {"MNINO", nullptr, 0, Text, 20, false},
                            {"NAME", nullptr, 0, Text, 70, false},
                            {"ALIAS", nullptr, 0, Text, 40, false},
                            {"DBA", nullptr, 0, Text, 40, false},
                            {"STREETNU", nullptr, 0, Text, 6, false},
                            {"DIR", nullptr, 0, Text, 2, false},
                            {"STREET", nullptr, 0, Text, 30, false},
                            {"APPT", nullptr, 0, Text, 10, false},
                            {"CITY", nullptr, 0, Text, 18, false},
                            {"STATE", nullptr, 0, Text, 2, false},
                            {"ZIP", nullptr, 0, Text, 10, false},
                            {"GEOAREA", nullptr, 0, Text, 4, false},
                            {"GEOSUB1", nullptr, 0, Text, 4, false},
                            {"GEOSUB2", nullptr, 0, Text, 4, false},
                            {"GEOSUB3", nullptr, 0, Text, 4, false},
                            {"PHONE", nullptr, 0, Text, 15, false},
                            {"ALTSTREET", nullptr, 0, Text, 30, false},
                            {"ALTCITY", nullptr, 0, Text, 18, false},
                            {"ALTSTATE", nullptr, 0, Text, 2, false},
                            {"ALTZIP", nullptr, 0, Text, 10, false},
                            {"ALTPHONE", nullptr, 0, Text, 15, false},
                            {"PROFILE", nullptr, 0, Text, 120, false},
                            {"COURTTIME", nullptr, 0, Stamp, 0, false},
                            {"WITNESSFEE", nullptr, 0, Flag, 0, false},
                            {"ASSIGNTYPE", nullptr, 0, Text, 1, false},
                            {"ASSIGNEDTO", nullptr, 0, Text, 30, false},
                            {"OFFICERDATE", nullptr, 0, Stamp, 0, false},
                            {"OFFICERTIME", nullptr, 0, Stamp, 0, false},
                            {"SVCCOUNTY", nullptr, 0, Text, 1, false},
                            {"SERVEDBY", nullptr, 0, Text, 30, false},
                            {"TITLE", nullptr, 0, Text, 8, false},
                            {"SVCDATE", nullptr, 0, Stamp, 0, false},
                            {"SVCTIME", nullptr, 0, Stamp, 0, false},
                            {"SVCLOCATION", nullptr, 0, Text, 75, false},
                            {"PRINTSVCLOCATION", nullptr, 0, Flag, 0, false},
                            {"SVCTYPE", nullptr, 0, Text, 2, false},
                            {"SVCINFO1", nullptr, 0, Text, 50, false},
                            {"SVCINFO2", nullptr, 0, Text, 60, false},
                            {"COMMENTS", nullptr, 0, Memo, 0, false},
                            {"PRINTCOMMENTS", nullptr, 0, Flag, 0, false},
                            {"SUPPINFO", nullptr, 0, Memo, 0, false},
                            {"CONFINE", nullptr, 0, Memo, 0, false},
                            {"ENFORCEABLE", nullptr, 0, Memo, 0, false},
                            {"FEESEARNED", nullptr, 0, Memo, 0, false},
                            {"PURGE", nullptr, 0, Memo, 0, false},
                            {"OTHER", nullptr, 0, Memo, 0, false},
                            {"PRINTSUPPINFO", nullptr, 0, Flag, 0, false},
                            {"UNIQUEKEY", nullptr, 0, Text, 22, false},
                            {"RECEIPTNO", nullptr, 0, Text, 20, false}});
    // The document's money shows as money in the form's edits, its fines grid and their dialog.
    const QString money = QStringLiteral("$###,##0.00");
    // These four money columns of a document are currency with the dollar format.
    for (const char *fee : {"SERVICECOST", "OTHERFEES", "DEPOSITAMOUNT", "REFUND"})
        tblDocView->addField(QLatin1String(fee), DataType::Currency).setDisplayFormat(money);
    // The fee rows of one document; after each post the handler totals them.
    qryReceiptFee = build.query("qryReceiptFee",
                                SqlLines({"SELECT * ", "FROM ReceiptFee ", "WHERE ReceiptNo = :ReceiptNo"}), dbTamor);
    // The parameter is typed as a string of 20, the same size as the declared RECEIPTNO fields, so
    // a receipt number that looks numeric is still bound as text.
    qryReceiptFee->addField(QStringLiteral("AMOUNT"), DataType::Currency).setDisplayFormat(money);
    qryReceiptFee->parameter(QStringLiteral("ReceiptNo")).setDataType(DataType::String);
    qryReceiptFee->parameter(QStringLiteral("ReceiptNo")).setSize(20);
    // Typed as string for the same reason: receipt numbers are text even when they hold digits
    // only.
    for (TKvMSQuery *record : {tblDocView, tblExecView, tblSubjects, tblSTS})
        record->parameter(QStringLiteral("RECEIPTNO")).setDataType(DataType::String);

    // The levy tables are only declared here; DataModuleCreate sets their order and master links
    // and OpenLevyTables opens them.
    tblLevy = build.table("tblLevy", "LEVY", dbTamor);
    tblDebtors = build.table("tblDebtors", "SUBJECTS", dbTamor);
    tblLevyExp = build.table("tblLevyExp", "LEVYEXP", dbTamor);
    tblLevyPay = build.table("tblLevyPay", "LEVYPAY", dbTamor);
    tblLevyDep = build.table("tblLevyDep", "LEVYDEP", dbTamor);
    tblLevyInt = build.table("tblLevyInt", "LEVYINT", dbTamor);
    // A second dataset over LEVY, so moving it does not move tblLevy, whose current row the detail
    // tables follow.
    tblLevyLookup = build.table("tblLevyLookup", "LEVY", dbTamor);
    // A levy's money shows as money in the levy form's edits, its grids and their dialogs.
    for (const char *money :
         {"LEVYFEE", "RECORDFEE", "RELEASEFEE", "SATISFACTION", "LIQUIDATIONAMOUNT", "ADVERTISEMENTFEE",
          "BILLOFSALEFEE", "HOLDINGSALEFEE", "JUDGEMENTAMOUNT", "PREINTEREST", "SALEMONEY", "DEPOSITAMOUNT"})
        tblLevy->addField(QLatin1String(money), DataType::Currency).setDisplayFormat(QStringLiteral("$###,##0.00"));
    // The refunds are kept as text: a number among them shows as money, any other text as typed.
    for (const char *refund : {"PLAINRETURN", "DEFENDRETURN"})
        tblLevy->addField(QLatin1String(refund), DataType::String, 20).setDisplayFormat(QStringLiteral("$###,##0.00"));
    // AMOUNT of each levy detail row is currency with the dollar format.
    for (TKvMSTable *detail : {tblLevyExp, tblLevyPay, tblLevyDep, tblLevyInt})
        detail->addField(QStringLiteral("AMOUNT"), DataType::Currency).setDisplayFormat(QStringLiteral("$###,##0.00"));

    // Takes a levy number of up to 12 characters and a date range, and returns the levy's
    // transactions.
    spGetExecutionFinancialHistory =
        build.storedProc("spGetExecutionFinancialHistory", "spkv_GetExecutionFinancialHistory", dbTamor);
    spGetExecutionFinancialHistory->addParameter(QStringLiteral("LevyNo"), DataType::String, ParameterDirection::Input,
                                                 12);
    spGetExecutionFinancialHistory->addParameter(QStringLiteral("BeginDate"), DataType::DateTime);
    spGetExecutionFinancialHistory->addParameter(QStringLiteral("EndDate"), DataType::DateTime);
    // Declared, so the rows read alike on both engines (SQLite gives computed columns no type).
    DeclareFields(*spGetExecutionFinancialHistory, {{"ExecutionNumber", nullptr, 0, Text, 20, true},
                                                    {"LevyNo", nullptr, 0, Text, 12, true},
                                                    {"LevyStatusDate", nullptr, 0, Stamp, 0, true},
                                                    {"TransactionType", nullptr, 0, DataType::Integer, 0, true},
                                                    {"TransactionDateTimeStamp", nullptr, 0, Stamp, 0, true},
                                                    {"TransactionDescription", nullptr, 0, Text, 0, true},
                                                    {"DepositAmount", nullptr, 0, DataType::Currency, 0, true},
                                                    {"DisbursementAmount", nullptr, 0, DataType::Currency, 0, true},
                                                    {"TransactionAmount", nullptr, 0, DataType::Currency, 0, true}});

    // The six general queries are built with no SQL; each caller gives one its statement before
    // opening it.
    qryTamor = build.query("qryTamor", {}, dbTamor);
    qryTamor2 = build.query("qryTamor2", {}, dbTamor);
    qryTamor3 = build.query("qryTamor3", {}, dbTamor);
    qryTamor4 = build.query("qryTamor4", {}, dbTamor);
    qryTamor5 = build.query("qryTamor5", {}, dbTamor);
    qryTamor6 = build.query("qryTamor6", {}, dbTamor);
}

void TdtmTamor::CreateCodeDatasets()
{
    const DataSetBuilder build(*this, KvConfigInfo);
    // TemplatesValue and TemplatesFlag read this table's current row as the module's settings and
    // default fees.
    tblTemplates = build.table("tblTemplates", "TEMPLATES", dbTamor);
    // The default fees show as money wherever they are shown.
    for (const char *fee : {"LEVYFEE", "SATISFACTIONFEE", "CERTIFICATIONFEE", "LiquidationAmount", "CLDFEE", "CRIFEE",
                            "DVIFEE", "ENFFEE", "NONFEE"})
        tblTemplates->addField(QLatin1String(fee), DataType::Currency).setDisplayFormat(QStringLiteral("$###,##0.00"));
    // One row per counter Type; GetNextTamorNo locates a row by Type and increments its NextNo.
    tblNextNo = build.table("tblNextNo", "NEXTNO", dbTamor);
    tblSvcTypes = build.table("tblSvcTypes", "SVCTYPES", dbTamor);
    // The order is also set again in DataModuleCreate just before opening.
    tblSvcTypes->setOrderFields(QStringLiteral("Category, Type"));
    // Both status tables read STATUSTYPES; DataModuleCreate filters this one to Code 'R' and the
    // next to Code 'E'.
    tblRecStatus = build.table("tblRecStatus", "STATUSTYPES", dbTamor);
    tblExecStatus = build.table("tblExecStatus", "STATUSTYPES", dbTamor);
    // The document and execution status lists as queries, each sorted by name.
    qryDocStatusTypes = build.query(
        "qryDocStatusTypes", SqlLines({"SELECT * FROM STATUSTYPES", "WHERE CODE = 'R'", "ORDER BY NAME"}), dbTamor);
    qryExecStatusTypes = build.query(
        "qryExecStatusTypes", SqlLines({"SELECT * FROM STATUSTYPES", "WHERE CODE = 'E'", "ORDER BY NAME"}), dbTamor);
    // Five tables over TamorLookup, separated by the Code filters set in DataModuleCreate: '1',
    // '2', 'C', 'Y' and 'U' in this order.
    tblCLDFees = build.table("tblCLDFees", "TamorLookup", dbTamor);
    tblLevyFees = build.table("tblLevyFees", "TamorLookup", dbTamor);
    tblCourts = build.table("tblCourts", "TamorLookup", dbTamor);
    tblCounties = build.table("tblCounties", "TamorLookup", dbTamor);
    tblEmpMastUnits = build.table("tblEmpMastUnits", "TamorLookup", dbTamor);
    // tblPermAttorneys reads the same table but is filtered to Status 'P' when opened.
    tblAttorneys = build.table("tblAttorneys", "ATTORNEYS", dbTamor);
    tblPermAttorneys = build.table("tblPermAttorneys", "ATTORNEYS", dbTamor);
    qryAttorneys = build.query("qryAttorneys", {}, dbTamor);
    // Each firm name once, for the firm search list.
    qryFirmNameSearch =
        build.query("qryFirmNameSearch",
                    SqlLines({"SELECT DISTINCT ", "   FIRMNAME ", "FROM ATTORNEYS", "ORDER BY FIRMNAME"}), dbTamor);
    // An agent with a blank or null last name is listed under FMNAME alone; otherwise as "LNAME,
    // FMNAME", so LNAME "SMITH" and FMNAME "JOHN" give "SMITH, JOHN".
    qryAgentNameSearch = build.query(
        "qryAgentNameSearch",
        SqlLines(
            {"SELECT", "  ATTORNEYID,",
             "  CASE WHEN RTRIM(LTRIM(COALESCE(LNAME, ''))) = '' THEN FMNAME ELSE LNAME || ', ' || FMNAME END AS AgentName,",
             "  FIRMNAME,", "  CITY", "FROM tamor.ATTORNEYS", "ORDER BY AgentName"}),
        dbTamor);

    // The macro's stored value matches no category until the main window fills the list.
    qryTamorProcessTypes =
        build.query("qryTamorProcessTypes",
                    SqlLines({"SELECT", "  UniqueKey,", "  CategoryCode,", "  ProcessDescription", "FROM",
                              "  TamorProcessTypes", "WHERE", "  Include = 1 AND",
                              "  CategoryCode IN (&AvailableCategories)", "ORDER BY", "  ProcessDescription"}),
                    dbTamor);
    // UpdateAvailableCategories replaces this text whenever the category list changes.
    qryTamorProcessTypes->setMacro(QStringLiteral("AvailableCategories"), QStringLiteral("''"));
    // The included process types of one category bound to :CurrentCategory, with descriptions
    // upper-cased; the query is read-only.
    qryTamorProcessTypes2 = build.query(
        "qryTamorProcessTypes2",
        SqlLines({"SELECT", "  UniqueKey,", "  CategoryCode,", "  UPPER(ProcessDescription) AS ProcessDescription",
                  "FROM", "  TamorProcessTypes", "WHERE", "  Include = 1 AND", "  CategoryCode = :CurrentCategory",
                  "ORDER BY", "  ProcessDescription"}),
        dbTamor);
    qryTamorProcessTypes2->setReadOnly(true);
    qryTamorProcessTypes2->parameter(QStringLiteral("CurrentCategory")).setDataType(DataType::String);
    // Every included process type, whatever its category.
    qryProcessTypes =
        build.query("qryProcessTypes",
                    SqlLines({"SELECT", "  UniqueKey,", "  CategoryCode,", "  ProcessDescription", "FROM",
                              "  TamorProcessTypes", "WHERE", "  Include = 1", "ORDER BY", "  ProcessDescription"}),
                    dbTamor);
    // Opened and closed around each call of GetDescriptionFromProcessTypeFKey.
    qryGetDescriptionFromProcessTypeFKey =
        build.query("qryGetDescriptionFromProcessTypeFKey",
                    SqlLines({"SELECT", "  ProcessDescription", "FROM", "  TamorProcessTypes", "WHERE",
                              "  Include = 1 AND", "  UniqueKey = :ProcessTypeFKey"}),
                    dbTamor);
    qryGetDescriptionFromProcessTypeFKey->parameter(QStringLiteral("ProcessTypeFKey")).setDataType(DataType::String);

    // The WHERE on E.HIDE also drops users without an employee row, since their HIDE is NULL and
    // NULL = 0 is never true.
    qryUsers =
        build.query("qryUsers",
                    SqlLines({"SELECT U.PERNO, U.USERNAME, E.HIDE, E.NAME", "FROM USERS U", "LEFT JOIN", "  EMPMAST E",
                              "  ON U.PERNO = E.PERNO", "WHERE E.HIDE = 0", "ORDER BY U.USERNAME"}),
                    dbEmpMast);
}

void TdtmTamor::CreateEmployeeLookups()
{
    const DataSetBuilder build(*this, KvConfigInfo);
    // Built with no SQL; it gets a statement from its users before opening.
    qryEmpMastLookup = build.query("qryEmpMastLookup", {}, dbEmpMast);
    const auto lookup = [this, &build](const char *name) {
        // This plain statement only lasts until DataModuleCreate gives each look-up the
        // unit-filtered SQL through InitializeEmpMastLookupQuery.
        return build.query(name, SqlLines({"SELECT NAME, PERNO FROM EMPMAST ORDER BY NAME"}), dbEmpMast);
    };
    // One look-up per employee column of the record forms, so each list can be built around the
    // employee stored in its own column.
    qryEmpMast_STS_ServedBy = lookup("qryEmpMast_STS_ServedBy");
    qryEmpMast_STS_AssignedTo = lookup("qryEmpMast_STS_AssignedTo");
    qryEmpMast_Levy_AssignedTo = lookup("qryEmpMast_Levy_AssignedTo");
    qryEmpMast_Levy_LeviedBy = lookup("qryEmpMast_Levy_LeviedBy");
    qryEmpMast_ExecView_ServedBy = lookup("qryEmpMast_ExecView_ServedBy");
    qryEmpMast_Levy_Clerk = lookup("qryEmpMast_Levy_Clerk");
    qryEmpMast_DocView_Clerk = lookup("qryEmpMast_DocView_Clerk");
    qryEmpMast_ExecView_Clerk = lookup("qryEmpMast_ExecView_Clerk");
}

void TdtmTamor::CreateDataSources()
{
    const DataSetBuilder build(*this, KvConfigInfo);
    // The forms bind to these sources; each wraps exactly one dataset built above, and they are
    // created after those datasets exist.
    dsDocMain = build.source("dsDocMain", tblDocMain);
    dsExecMain = build.source("dsExecMain", tblExecMain);
    dsDocView = build.source("dsDocView", tblDocView);
    dsExecView = build.source("dsExecView", tblExecView);
    dsSubjects = build.source("dsSubjects", tblSubjects);
    dsSTS = build.source("dsSTS", tblSTS);
    dsReceiptFee = build.source("dsReceiptFee", qryReceiptFee);
    dsLevy = build.source("dsLevy", tblLevy);
    dsDebtors = build.source("dsDebtors", tblDebtors);
    dsLevyExp = build.source("dsLevyExp", tblLevyExp);
    dsLevyPay = build.source("dsLevyPay", tblLevyPay);
    dsLevyDep = build.source("dsLevyDep", tblLevyDep);
    dsLevyInt = build.source("dsLevyInt", tblLevyInt);
    dsLevyLookup = build.source("dsLevyLookup", tblLevyLookup);
    dsTemplates = build.source("dsTemplates", tblTemplates);
    dsNextNo = build.source("dsNextNo", tblNextNo);
    dsSvcTypes = build.source("dsSvcTypes", tblSvcTypes);
    dsRecStatus = build.source("dsRecStatus", tblRecStatus);
    dsExecStatus = build.source("dsExecStatus", tblExecStatus);
    dsCLDFees = build.source("dsCLDFees", tblCLDFees);
    dsLevyFees = build.source("dsLevyFees", tblLevyFees);
    dsCourts = build.source("dsCourts", tblCourts);
    dsCounties = build.source("dsCounties", tblCounties);
    dsEmpMastUnits = build.source("dsEmpMastUnits", tblEmpMastUnits);
    dsAttorneys = build.source("dsAttorneys", tblAttorneys);
    dsPermAttorneys = build.source("dsPermAttorneys", tblPermAttorneys);
    dsEmpMastLookup = build.source("dsEmpMastLookup", qryEmpMastLookup);
    dsQryTamor = build.source("dsQryTamor", qryTamor);
    dsQryTamor2 = build.source("dsQryTamor2", qryTamor2);
    dsQryTamor3 = build.source("dsQryTamor3", qryTamor3);
    dsQryTamor4 = build.source("dsQryTamor4", qryTamor4);
    dsQryTamor5 = build.source("dsQryTamor5", qryTamor5);
    dsQryTamor6 = build.source("dsQryTamor6", qryTamor6);
    dtsTamorProcessTypes = build.source("dtsTamorProcessTypes", qryTamorProcessTypes);
    dsTamorProcessTypes2 = build.source("dsTamorProcessTypes2", qryTamorProcessTypes2);
    dtsUsers = build.source("dtsUsers", qryUsers);
    dtsGetExecutionFinancialHistory = build.source("dtsGetExecutionFinancialHistory", spGetExecutionFinancialHistory);
}

// ---------------------------------------------------------------- creation

void TdtmTamor::DataModuleCreate()
{
    // The agent queries are stored open: they connect dbTamor first.
    for (Dataset *dataset : findChildren<Dataset *>(QString(), Qt::FindDirectChildrenOnly))
        ConnectDataSet(*dataset);
    // Opened right after every direct child dataset is connected.
    qryFirmNameSearch->open();
    qryAgentNameSearch->open();

    // Each look-up gets the unit-filtered SQL and typed parameters and is left closed; the first
    // scroll of its record dataset opens it through RefreshEmpMastLookup.
    for (TKvMSQuery *lookup :
         {qryEmpMast_STS_ServedBy, qryEmpMast_STS_AssignedTo, qryEmpMast_Levy_AssignedTo, qryEmpMast_Levy_LeviedBy,
          qryEmpMast_Levy_Clerk, qryEmpMast_ExecView_ServedBy, qryEmpMast_ExecView_Clerk, qryEmpMast_DocView_Clerk})
        InitializeEmpMastLookupQuery(*lookup);

    // Opened early because TemplatesFlag answers false while the table is closed, which would turn
    // off every automatic receipt.
    tblTemplates->open();
    // The order is set before opening so the first read is already sorted.
    SetTableOrder(*tblSvcTypes, QStringLiteral("Category, Type"));
    tblSvcTypes->open();
    tblDocView->open();
    tblAttorneys->open();
    qryDocStatusTypes->open();

    // Each table is filtered before it opens, so it is read once.
    OpenFiltered(*tblPermAttorneys, QStringLiteral("Status = 'P'"));
    OpenFiltered(*tblCLDFees, QStringLiteral("Code = '1'"));
    OpenFiltered(*tblLevyFees, QStringLiteral("Code = '2'"));
    OpenFiltered(*tblRecStatus, QStringLiteral("Code = 'R'"));
    OpenFiltered(*tblExecStatus, QStringLiteral("Code = 'E'"));
    OpenFiltered(*tblCourts, QStringLiteral("Code = 'C'"));
    OpenFiltered(*tblCounties, QStringLiteral("Code = 'Y'"));
    // UnitNames reads this table; the employee look-up SQL reads the same Code 'U' rows directly
    // in its subquery.
    OpenFiltered(*tblEmpMastUnits, QStringLiteral("Code = 'U'"));

    tblNextNo->open();
    tblExecView->open();

    // The levies and their details are linked, ordered and filtered now and read when a levy
    // form needs them (OpenLevyTables): read at start-up, they would grow with the suite.
    tblDebtors->setFilter(QStringLiteral("Role = 'D'"));
    // Only the debtors, role D, of the SUBJECTS table.
    tblDebtors->setFiltered(true);
    // Each detail gets its order and follows tblLevy by LevyNo, so once open it shows only the
    // current levy's rows.
    MakeLevyDetail(*tblDebtors, QStringLiteral("LevyNo, Name"));
    MakeLevyDetail(*tblLevyExp, QStringLiteral("LevyNo, ExpDate, Type"));
    MakeLevyDetail(*tblLevyPay, QStringLiteral("LevyNo, PayDate, Amount"));
    MakeLevyDetail(*tblLevyDep, QStringLiteral("LevyNo, DepDate, Amount"));
    MakeLevyDetail(*tblLevyInt, QStringLiteral("LevyNo, DateFrom"));

    // The users list and the execution status and process type lists open last.
    qryUsers->open();
    qryExecStatusTypes->open();
    qryProcessTypes->open();
}

void TdtmTamor::OpenLevyTables()
{
    // The master opens before its details so they open already narrowed to its current levy.
    tblLevy->open();
    tblLevyLookup->open();
    // The details read the rows of the current levy only.
    for (TKvMSTable *detail : {tblDebtors, tblLevyExp, tblLevyPay, tblLevyDep, tblLevyInt})
        detail->open();
}

// Writes the interest amounts by row position: amounts[0] goes to the first row. Rows past either
// list's end are left alone, and a null stored amount always counts as changed. Returns false when
// the table is closed or nothing differs, true after the commit. Example: stored 10.00, 15.00,
// 5.00 and amounts 10.00, 20.00 change the second row only.
bool TdtmTamor::StoreLevyInterestAmounts(const QList<Currency> &amounts)
{
    TKvMSTable &rows = *tblLevyInt;
    if (!rows.isActive())
        return false;
    // The column index lets rowValue read every row without moving the cursor.
    const int amount = rows.fieldByName(QStringLiteral("Amount")).index();
    QList<int> changed;
    for (int row = 0; row < rows.recordCount() && row < amounts.size(); ++row) {
        const QVariant stored = rows.rowValue(row, amount);
        // Both sides are compared as Currency, so a stored value of another numeric type does not
        // count as changed only because of its type.
        if (stored.isNull() || DataValues::coerce(stored, DataType::Currency).value<Currency>() != amounts.at(row))
            changed << row;
    }
    if (changed.isEmpty())
        return false;

    // recNo is 1-based; it is put back after the loop if that row still exists.
    const int current = rows.recNo();
    // Bound controls stop following the cursor while it jumps between rows; the guard switches
    // them back on however the method ends.
    rows.disableControls();
    const auto restore = qScopeGuard([&rows] { rows.enableControls(); });
    try {
        // Declared inside the try, so on an exception it is destroyed before the catch block runs;
        // the catch relies on the rollback having happened.
        SqlTransaction transaction(dbTamor->connection());
        for (const int row : std::as_const(changed)) {
            // row counts from 0 and recNo from 1, hence the +1.
            rows.setRecNo(row + 1);
            rows.edit();
            rows.fieldByName(QStringLiteral("Amount")).setAsCurrency(amounts.at(row));
            rows.post();
        }
        // The counter of changed rows all commit together; one failed post leaves none of them
        // stored.
        transaction.commit();
    } catch (...) {
        // Rolled back by now: the rows are read again so none shows an amount that is not stored.
        try {
            // A failed post can leave the row in edit; that edit is cancelled before the refresh.
            if (rows.isEditing())
                rows.cancel();
            rows.refresh();
        } catch (const std::exception &error) {
            // A failure here is only logged, so the error that stopped the store is the one
            // rethrown.
            qWarning("Reading the interest rows again after a failed store failed: %s", error.what());
        }
        throw;
    }
    // The saved row is restored only when it is still in range after the store.
    if (current >= 1 && current <= rows.recordCount())
        rows.setRecNo(current);
    return true;
}

void TdtmTamor::OpenDocument(const QString &ReceiptNo)
{
    const QString documentCondition = QStringLiteral("RECEIPTNO = :RECEIPTNO");
    // Compared trimmed and without regard to case, so the WHERE line and the ORDER BY are
    // rewritten only when tblSubjects carries some other condition.
    if (GetWhereLine(*tblSubjects).trimmed().compare(documentCondition, Qt::CaseInsensitive) != 0) {
        ReplaceWhereLine(*tblSubjects, documentCondition);
        SetOrderByOnQuery(*tblSubjects, QStringLiteral("NAME"));
    }
    // The three datasets of the document form are bound to the same receipt number and reopened.
    SetParamsAndReopenQueries({tblSubjects, tblDocView, tblSTS}, QStringLiteral("RECEIPTNO"), ReceiptNo);
}

void TdtmTamor::OpenFiltered(TKvMSTable &table, const QString &filter)
{
    // The filter text is set, then switched on, then the table is opened, so the first read is
    // already filtered.
    table.setFilter(filter);
    table.setFiltered(true);
    table.open();
}

void TdtmTamor::MakeLevyDetail(TKvMSTable &table, const QString &order)
{
    // The order is set before the master link; the details follow tblLevy on LevyNo on both sides.
    SetTableOrder(table, order);
    table.setMasterSource(tblLevy, QStringLiteral("LevyNo"), QStringLiteral("LevyNo"));
}

// ---------------------------------------------------------------- counters

QString TdtmTamor::GetNextTamorNo(const QString &sWhat)
{
    // Refreshed first so a number a colleague took since the last read is seen.
    tblNextNo->refresh();
    SetTableOrder(*tblNextNo, QStringLiteral("Type"));
    tblNextNo->first();
    // A missing counter type gives the text "ERROR", which GetNextReceiptNo and
    // PostWithReceiptNumbers compare against.
    if (!tblNextNo->locate(QStringLiteral("Type"), sWhat))
        return QStringLiteral("ERROR");

    // The edit takes the counter row's lock and re-reads the row: only then is the value ours.
    tblNextNo->edit();
    QString number;
    try {
        Field &nextNo = tblNextNo->fieldByName(QStringLiteral("NextNo"));
        // The returned number is the counter's value before the increment.
        number = nextNo.asString().trimmed();
        bool isNumber = false;
        const qlonglong value = number.toLongLong(&isNumber);
        // A counter holding text that is not an integer throws EConvertError; the catch below
        // cancels the edit, so the counter is left unchanged.
        if (!isNumber)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(number));
        // The row is posted with the value plus one, so the next caller gets the following number.
        nextNo.setValue(value + 1);
        tblNextNo->post();
    } catch (...) {
        // Any failure in the read, parse or post releases the edit and its lock before the error
        // goes on.
        if (tblNextNo->isEditing())
            tblNextNo->cancel();
        throw;
    }
    // The year is Today's year modulo 100, padded to two digits: NextNo "1234" with a year
    // remainder of 24 gives "1234-24" and stores 1235; a remainder of 5 gives "-05".
    return number + QLatin1Char('-') + QStringLiteral("%1").arg(Today().year() % 100, 2, 10, QLatin1Char('0'));
}

// Returns an empty string when AutoReceipt is off or the templates are closed or empty, and also,
// after a warning box, when the RECEIPT counter is missing. Example: counter "1234-24" with type
// "D" gives "1234-24-D".
QString TdtmTamor::GetNextReceiptNo(const QString &sType)
{
    if (!TemplatesFlag(QStringLiteral("AutoReceipt")))
        return QString();
    const QString number = GetNextTamorNo(QStringLiteral("RECEIPT"));
    if (number == QLatin1String("ERROR")) {
        MessageBoxes::warning(nullptr, QApplication::applicationName(),
                              QStringLiteral("Error getting next receipt number."));
        return QString();
    }
    return number + QLatin1Char('-') + sType;
}

// ---------------------------------------------------------------- receipt numbers

// A receipt number a money row takes: its amount columns (a writ has two fees), its receipt
// column, the TEMPLATES option that asks for it, the number's suffix; whether a new row draws
// it at its first post (a new document, writ or levy is posted with the program's defaults
// before the clerk enters its money) and whether a CLD document's clerk is asked first.
struct TdtmTamor::ReceiptRule
{
    // RuleOf indexes its table with this value, so the table rows must stay in the enum's order.
    TReceiptKind kind;
    // The second slot is nullptr when the row has only one amount column; ReceiptDue skips null
    // slots.
    std::array<const char *, 2> amountColumns;
    // The column that receives the drawn number.
    const char *receiptColumn;
    // The TEMPLATES flag that must be set for this kind; ReceiptWanted also requires AutoReceipt
    // itself.
    const char *option;
    // Appended after the counter number and a dash, as in "1234-24-E".
    const char *suffix;
    // Only the additional deposit and debtor payment rules set this, so only those rows draw a
    // number on the post of a new row.
    bool drawsOnInsert;
    // Only the document deposit rule sets this.
    bool asksForCld;
};

const TdtmTamor::ReceiptRule &TdtmTamor::RuleOf(TReceiptKind kind)
{
    using K = TReceiptKind;
    // Entry i must describe the kind whose value is i; a reordered enum or table would give a kind
    // another kind's columns.
    static const ReceiptRule rules[] = {
        {K::DocumentDeposit, {"DEPOSITAMOUNT", nullptr}, "DEPOSITRECEIPT", "AutoReceipt", "D", false, true},
        {K::DocumentRefund, {"REFUND", nullptr}, "REFUNDRECEIPT", "AutoRefundReceipt", "R", false, false},
        {K::ExecutionFee, {"DOCKETFEE", "CERTIFICATIONFEE"}, "FEERECEIPT", "AutoReceipt", "E", false, false},
        {K::LevyDeposit, {"DepositAmount", nullptr}, "DepositReceipt", "AutoReceipt", "L", false, false},
        {K::AdditionalDeposit, {"Amount", nullptr}, "ReceiptNo", "AutoReceipt", "A", true, false},
        {K::DebtorPayment, {"Amount", nullptr}, "ReceiptNo", "AutoReceipt", "P", true, false},
    };
    return rules[int(kind)];
}

// Both document kinds use tblDocView, so one post of a document can draw a deposit and a refund
// number.
Dataset &TdtmTamor::ReceiptRows(TReceiptKind kind) const
{
    switch (kind) {
    case TReceiptKind::DocumentDeposit:
    case TReceiptKind::DocumentRefund:
        return *tblDocView;
    case TReceiptKind::ExecutionFee:
        return *tblExecView;
    case TReceiptKind::LevyDeposit:
        return *tblLevy;
    case TReceiptKind::AdditionalDeposit:
        return *tblLevyDep;
    case TReceiptKind::DebtorPayment:
        // DebtorPayment leaves the switch and returns tblLevyPay below.
        break;
    }
    return *tblLevyPay;
}

bool TdtmTamor::ReceiptDue(TReceiptKind kind)
{
    const ReceiptRule &rule = RuleOf(kind);
    const Dataset &rows = ReceiptRows(kind);
    if (!rows.isActive() || rows.isEmpty())
        return false;
    bool paid = false;
    // Once one column is found paid, the rest are not read.
    for (const char *column : rule.amountColumns)
        paid = paid || (column && rows.fieldByName(QLatin1String(column)).asCurrency() > Currency());
    return paid && rows.fieldByName(QLatin1String(rule.receiptColumn)).asString().trimmed().isEmpty()
           && TemplatesFlag(QLatin1String(rule.option));
}

// On top of ReceiptDue the row must be in edit or insert, a new row only for the rules that draw
// on insert, and AutoReceipt must be set, so a refund needs both AutoRefundReceipt and
// AutoReceipt. A CLD document's deposit is wanted only after TakeReceiptNo recorded its key.
bool TdtmTamor::ReceiptWanted(const ReceiptRule &rule)
{
    const Dataset &rows = ReceiptRows(rule.kind);
    if (!rows.isEditing() || (rows.state() == Dataset::State::Insert && !rule.drawsOnInsert) || !ReceiptDue(rule.kind)
        || !TemplatesFlag(QStringLiteral("AutoReceipt")))
        return false;
    if (!rule.asksForCld || rows.fieldByName(QStringLiteral("CATEGORY")).asString().trimmed() != QLatin1String("CLD"))
        return true;
    // The document's UNIQUEKEY stands for it in the set of CLD documents whose clerk asked for a
    // deposit receipt.
    return FDepositReceiptsAsked.contains(rows.fieldByName(QStringLiteral("UNIQUEKEY")).asString());
}

// Records a CLD document's key first so ReceiptWanted passes during the post, then posts when the
// row holds changes or wants a number; otherwise the edit it opened is cancelled. The post goes
// through the post scope, which draws the number.
void TdtmTamor::TakeReceiptNo(TReceiptKind kind)
{
    const ReceiptRule &rule = RuleOf(kind);
    Dataset &rows = ReceiptRows(kind);
    if (rule.asksForCld)
        FDepositReceiptsAsked.insert(rows.fieldByName(QStringLiteral("UNIQUEKEY")).asString());
    // The edit takes the row's lock and reads it again: a receipt a colleague gave meanwhile stays.
    if (rows.state() == Dataset::State::Browse)
        rows.edit();
    // A row with nothing to store and no number to draw is not posted, so its lock is released
    // without a write.
    if (rows.isModified() || ReceiptWanted(rule))
        rows.post();
    else
        rows.cancel();
}

// Writes a due number into the row being edited without posting it; nothing happens when the row
// is not in edit or insert, nothing is due, or GetNextReceiptNo gives an empty string.
void TdtmTamor::DrawReceiptNo(TReceiptKind kind)
{
    Dataset &rows = ReceiptRows(kind);
    if (!rows.isEditing() || !ReceiptDue(kind))
        return;
    const ReceiptRule &rule = RuleOf(kind);
    const QString number = GetNextReceiptNo(QLatin1String(rule.suffix));
    if (!number.isEmpty())
        rows.fieldByName(QLatin1String(rule.receiptColumn)).setAsString(number);
}

// A row that wants its number draws it here, whoever posts it: the counter's update and the
// row's write share one transaction, so a post refused after the draw gives the number back.
void TdtmTamor::PostWithReceiptNumbers(Dataset &rows, const std::function<void()> &post)
{
    // Rules are gathered in the kinds' order, so on a document the deposit number is drawn before
    // the refund number.
    QList<const ReceiptRule *> wanted;
    for (const TReceiptKind kind :
         {TReceiptKind::DocumentDeposit, TReceiptKind::DocumentRefund, TReceiptKind::ExecutionFee,
          TReceiptKind::LevyDeposit, TReceiptKind::AdditionalDeposit, TReceiptKind::DebtorPayment}) {
        // Only the rules whose dataset is the one being posted are asked.
        if (&ReceiptRows(kind) == &rows && ReceiptWanted(RuleOf(kind)))
            wanted.append(&RuleOf(kind));
    }
    if (wanted.isEmpty()) {
        // With no number wanted, the post runs as it would without this scope.
        post();
        return;
    }
    // Set inside the lambda and read after it, once the transaction is over.
    bool counterMissing = false;
    RunOnLiveConnection(rows, [&] {
        // A replaced connection cancelled the edit, whose lock went with the old session.
        if (!rows.isEditing())
            throw EConnectionLost(EConnectionLost::changeLostText());
        // Holds each filled receipt field with its value before the draw, for the catch block.
        QList<std::pair<Field *, QVariant>> drawn;
        // The transaction is on the row's own connection; the counter updates and the row's write
        // are committed or rolled back together.
        SqlTransaction transaction(*rows.connection());
        try {
            for (const ReceiptRule *rule : std::as_const(wanted)) {
                const QString number = GetNextTamorNo(QStringLiteral("RECEIPT"));
                // A missing counter stops further draws, but the row is still posted with any
                // numbers drawn before it; the warning follows after the commit.
                counterMissing = number == QLatin1String("ERROR");
                if (counterMissing)
                    break;
                Field &receipt = rows.fieldByName(QLatin1String(rule->receiptColumn));
                drawn.append({&receipt, receipt.value()});
                // Counter number, dash, suffix: "1234-24" for a refund becomes "1234-24-R".
                receipt.setAsString(number + QLatin1Char('-') + QLatin1String(rule->suffix));
            }
            post();
            // Committed only after the row's post succeeded, so a refused post also undoes the
            // counter increments.
            transaction.commit();
            // Only the first rule can be the deposit rule that asks; once its number is committed
            // the key is removed, so that document's next edit must be asked again.
            if (!drawn.isEmpty() && wanted.first()->asksForCld)
                FDepositReceiptsAsked.remove(rows.fieldByName(QStringLiteral("UNIQUEKEY")).asString());
        } catch (...) {
            // Rolled back: the counter hands these numbers out again, so the row must not keep them.
            if (rows.isEditing()) {
                // The previous values are put back only while the row is still in edit; a
                // cancelled row has nothing to restore.
                for (const auto &[receipt, before] : std::as_const(drawn))
                    receipt->setValue(before);
            }
            // The original error is rethrown after the fields are restored.
            throw;
        }
    });
    // Told once the transaction is over: nobody waits on the counter while the box is open.
    if (counterMissing)
        MessageBoxes::warning(nullptr, QApplication::applicationName(),
                              QStringLiteral("Error getting next receipt number."));
}

// Opens the templates when closed and returns a null QVariant when they have no row or no column
// of that name. While the templates row is in edit the cursor stays put, so the value read is the
// edited one.
QVariant TdtmTamor::TemplatesValue(const QString &field)
{
    if (!tblTemplates->isActive())
        tblTemplates->open();
    if (tblTemplates->isEmpty())
        return QVariant();
    if (!tblTemplates->isEditing())
        tblTemplates->first();
    const Field *column = tblTemplates->findField(field);
    return column ? column->value() : QVariant();
}

// Never opens the table and reads the current row as it stands; a closed or empty table gives
// false.
bool TdtmTamor::TemplatesFlag(const QString &field)
{
    if (!tblTemplates->isActive() || tblTemplates->isEmpty())
        return false;
    return tblTemplates->fieldByName(field).asBoolean();
}

// The Name of each row of tblEmpMastUnits; an empty list while the table is closed.
QStringList TdtmTamor::UnitNames()
{
    QStringList names;
    if (!tblEmpMastUnits->isActive())
        return names;
    for (int row = 0; row < tblEmpMastUnits->recordCount(); ++row)
        names
            << tblEmpMastUnits->rowValue(row, tblEmpMastUnits->fieldByName(QStringLiteral("Name")).index()).toString();
    return names;
}

// The query is closed both before binding and after reading; a key with no included process type
// gives an empty string.
QString TdtmTamor::GetDescriptionFromProcessTypeFKey(const QString &AProcessTypeFKey)
{
    qryGetDescriptionFromProcessTypeFKey->close();
    qryGetDescriptionFromProcessTypeFKey->parameter(QStringLiteral("ProcessTypeFKey")).setValue(AProcessTypeFKey);
    qryGetDescriptionFromProcessTypeFKey->open();
    const QString description =
        qryGetDescriptionFromProcessTypeFKey->isEmpty()
            ? QString()
            : qryGetDescriptionFromProcessTypeFKey->fieldByName(QStringLiteral("ProcessDescription")).asString();
    qryGetDescriptionFromProcessTypeFKey->close();
    return description;
}

// ---------------------------------------------------------------- categories

void TdtmTamor::SetAvailableCategories(const QStringList &categories)
{
    // Each of the three setters changes the list and then rebuilds the macro.
    FAvailableCategories = categories;
    UpdateAvailableCategories();
}

void TdtmTamor::AddAvailableCategory(const QString &category)
{
    FAvailableCategories << category;
    UpdateAvailableCategories();
}

void TdtmTamor::ClearAvailableCategories()
{
    FAvailableCategories.clear();
    UpdateAvailableCategories();
}

// Quotes each category as an SQL literal, doubling embedded quotes: CRI and O'X become 'CRI',
// 'O''X'.
void TdtmTamor::UpdateAvailableCategories()
{
    QStringList quoted;
    for (const QString &category : FAvailableCategories) {
        QString text = category;
        quoted << QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
    // An empty list matches no category (an empty IN list would be an SQL error).
    const QString macro = quoted.isEmpty() ? QStringLiteral("NULL") : quoted.join(QStringLiteral(", "));
    // The query is closed before its macro changes and reopened only if it was open before.
    const bool wasOpen = qryTamorProcessTypes->isActive();
    qryTamorProcessTypes->close();
    qryTamorProcessTypes->setMacro(QStringLiteral("AvailableCategories"), macro);
    if (wasOpen)
        qryTamorProcessTypes->open();
}

// ---------------------------------------------------------------- employee look-ups

void TdtmTamor::InitializeEmpMastLookupQuery(TKvMSQuery &query)
{
    // Closed first: the SQL cannot change on an open query.
    query.close();
    query.setSql(QString::fromLatin1(kEmpMastLookupSql));
    // UseAllUnits is bound as a boolean and compared with 1 in the SQL; PerNo as text.
    query.parameter(QStringLiteral("UseAllUnits")).setDataType(DataType::Boolean);
    query.parameter(QStringLiteral("PerNo")).setDataType(DataType::String);
}

// Reopens the look-up only when it is closed or either parameter is null or different, so
// scrolling through rows with the same employee and setting does not read the employees again.
void TdtmTamor::RefreshEmpMastLookup(TKvMSQuery &query, const QString &PerNo, bool UseAllUnits)
{
    const Parameter &useAllUnits = query.parameter(QStringLiteral("UseAllUnits"));
    const Parameter &perNo = query.parameter(QStringLiteral("PerNo"));
    if (query.isActive() && !useAllUnits.isNull() && useAllUnits.asBoolean() == UseAllUnits && !perNo.isNull()
        && perNo.asString() == PerNo)
        return;
    // The names are separated by semicolons and paired in order with the values.
    SetParamsAndReopenQueries({&query}, QStringLiteral("UseAllUnits;PerNo"), QVariantList{UseAllUnits, PerNo});
}

void TdtmTamor::tblSTSAfterScroll(Dataset &DataSet)
{
    // Both look-ups of the service form follow the current subject's ServedBy and AssignedTo.
    const bool useAllUnits = TemplatesFlag(QStringLiteral("UseAllUnits"));
    RefreshEmpMastLookup(*qryEmpMast_STS_ServedBy, DataSet.fieldByName(QStringLiteral("ServedBy")).asString(),
                         useAllUnits);
    RefreshEmpMastLookup(*qryEmpMast_STS_AssignedTo, DataSet.fieldByName(QStringLiteral("AssignedTo")).asString(),
                         useAllUnits);
}

void TdtmTamor::tblLevyAfterScroll(Dataset &DataSet)
{
    // The levy form has three employee columns, each with its own look-up.
    const bool useAllUnits = TemplatesFlag(QStringLiteral("UseAllUnits"));
    RefreshEmpMastLookup(*qryEmpMast_Levy_LeviedBy, DataSet.fieldByName(QStringLiteral("LeviedBy")).asString(),
                         useAllUnits);
    RefreshEmpMastLookup(*qryEmpMast_Levy_AssignedTo, DataSet.fieldByName(QStringLiteral("AssignedTo")).asString(),
                         useAllUnits);
    RefreshEmpMastLookup(*qryEmpMast_Levy_Clerk, DataSet.fieldByName(QStringLiteral("Clerk")).asString(), useAllUnits);
}

void TdtmTamor::tblExecViewAfterScroll(Dataset &DataSet)
{
    // The writ form's server and clerk each have their own look-up.
    const bool useAllUnits = TemplatesFlag(QStringLiteral("UseAllUnits"));
    RefreshEmpMastLookup(*qryEmpMast_ExecView_ServedBy, DataSet.fieldByName(QStringLiteral("ServedBy")).asString(),
                         useAllUnits);
    RefreshEmpMastLookup(*qryEmpMast_ExecView_Clerk, DataSet.fieldByName(QStringLiteral("Clerk")).asString(),
                         useAllUnits);
}

void TdtmTamor::tblDocViewAfterScroll(Dataset &DataSet)
{
    // The document form has only the clerk look-up.
    RefreshEmpMastLookup(*qryEmpMast_DocView_Clerk, DataSet.fieldByName(QStringLiteral("Clerk")).asString(),
                         TemplatesFlag(QStringLiteral("UseAllUnits")));
}

// ---------------------------------------------------------------- events

void TdtmTamor::AllDataSetsAfterInsert(Dataset &DataSet)
{
    // Datasets without a UNIQUEKEY column are skipped; findField returns null for them.
    if (Field *key = DataSet.findField(QStringLiteral("UNIQUEKEY")))
        key->setAsString(NewUniqueKey());
}

// Totals Amount over every row from the first; an empty set emits zero. The cursor ends past the
// last row.
void TdtmTamor::qryReceiptFeeAfterPost(Dataset &DataSet)
{
    Currency total;
    DataSet.first();
    while (!DataSet.eof()) {
        total += DataSet.fieldByName(QStringLiteral("Amount")).asCurrency();
        DataSet.next();
    }
    emit ReceiptFeeTotalChanged(total);
}

// ---------------------------------------------------------------- new documents

QString TdtmTamor::DefaultDocumentStatus()
{
    // Opens the status table if needed and returns the NAME of the first row marked DEFAULTSTATUS,
    // or an empty string when none is.
    if (!tblRecStatus->isActive())
        tblRecStatus->open();
    const QString keptFilter = tblRecStatus->filter();
    const bool keptFiltered = tblRecStatus->filtered();
    // The guard restores the kept filter after the return value is read, however the method ends.
    const auto restore = qScopeGuard([&] {
        tblRecStatus->setFiltered(false);
        tblRecStatus->setFilter(keptFilter);
        tblRecStatus->setFiltered(keptFiltered);
    });
    tblRecStatus->setFiltered(false);
    // The default condition is added to the kept one: with the filter "Code = 'R'" the text
    // becomes "Code = 'R' AND (DEFAULTSTATUS = True)".
    tblRecStatus->setFilter(keptFilter.isEmpty() ? QStringLiteral("DEFAULTSTATUS = True")
                                                 : keptFilter + QStringLiteral(" AND (DEFAULTSTATUS = True)"));
    tblRecStatus->setFiltered(true);
    return tblRecStatus->isEmpty() ? QString() : tblRecStatus->fieldByName(QStringLiteral("NAME")).asString();
}

// Appends and posts a new document with the program's defaults, then reopens the document's
// datasets on its receipt number. The post goes through PostWithReceiptNumbers, but a new document
// draws no deposit number since that rule does not draw on insert.
void TdtmTamor::AppendNewDocument(const TamorNewDocument &document)
{
    QString status = DefaultDocumentStatus();
    // With no default status in the table the document starts as "NOT SERVED".
    if (status.isEmpty())
        status = QStringLiteral("NOT SERVED");
    if (!tblTemplates->isActive())
        tblTemplates->open();
    tblTemplates->first();
    const QString feeColumn = serviceFeeColumn(document.category);
    // Null when the templates have no row or the category has no fee column.
    const QVariant serviceCost =
        !tblTemplates->isEmpty() && !feeColumn.isEmpty() ? tblTemplates->fieldByName(feeColumn).value() : QVariant();
    const QDate today = document.created.date();

    if (!tblDocView->isActive())
        tblDocView->open();
    // The append runs the shared AfterInsert handler, which fills UNIQUEKEY.
    tblDocView->append();
    try {
        const auto set = [this](const char *field, const QVariant &value) {
            tblDocView->fieldByName(QLatin1String(field)).setValue(value);
        };
        set("ReceiptNo", document.receiptNo);
        set("Category", document.category);
        set("ProcessTypeFKey", document.processTypeFKey);
        set("ReceiveDate", QDateTime(today, QTime(0, 0)));
        // A time of day is kept on the zero date.
        set("ReceiveTime", QDateTime(QDate(1899, 12, 30), document.created.time()));
        set("Clerk", document.clerk);
        set("PaymentType", QStringLiteral("K"));
        set("Status", status);
        set("StatusDate", QDateTime(today, QTime(0, 0)));
        for (const char *flag : {"Exclusive", "FireUse", "FireSurr", "Custody"})
            set(flag, false);
        set("PrintComments", true);
        set("County", document.county);
        // Only a CRI document gets a plaintiff, "STATE OF " followed by the state given.
        if (document.category == QLatin1String("CRI"))
            set("Plaintiff", QStringLiteral("STATE OF ") + document.state);
        set("WkShtOption", worksheetOption(document.category));
        set("ServiceCost", serviceCost);
        set("ServeBy", QVariant());
        set("RefundDate", QVariant());
        tblDocView->post();
    } catch (...) {
        // A failed set or post cancels the new row before the error goes on.
        tblDocView->cancel();
        throw;
    }
    // Reopened on the new receipt number so the form shows the stored row.
    SetParamsAndReopenQueries({tblDocView, tblSTS, tblSubjects}, QStringLiteral("RECEIPTNO"), document.receiptNo);
}

// ---------------------------------------------------------------- writs and levies

void TdtmTamor::AppendNewExecution(const TamorNewExecution &execution)
{
    if (!tblTemplates->isActive())
        tblTemplates->open();
    tblTemplates->first();
    // Null when the templates have no row.
    const QVariant certificationFee =
        tblTemplates->isEmpty() ? QVariant() : tblTemplates->fieldByName(QStringLiteral("CertificationFee")).value();
    const QDate today = execution.created.date();

    if (!tblExecView->isActive())
        tblExecView->open();
    // New writs start NOT SATISFIED with the template's certification fee.
    tblExecView->append();
    try {
        const auto set = [this](const char *field, const QVariant &value) {
            tblExecView->fieldByName(QLatin1String(field)).setValue(value);
        };
        set("ReceiptNo", execution.receiptNo);
        set("ReceiveDate", QDateTime(today, QTime(0, 0)));
        // A time of day is kept on the zero date.
        set("ReceiveTime", QDateTime(QDate(1899, 12, 30), execution.created.time()));
        set("Clerk", execution.clerk);
        set("Status", QStringLiteral("NOT SATISFIED"));
        set("StatusDate", QDateTime(today, QTime(0, 0)));
        set("County", execution.county);
        set("PrintComments", true);
        set("CertificationFee", certificationFee);
        tblExecView->post();
    } catch (...) {
        tblExecView->cancel();
        throw;
    }
    // Reopens tblExecView on the new writ's number.
    OpenExecution(execution.receiptNo);
}

void TdtmTamor::OpenExecution(const QString &ReceiptNo)
{
    SetParamsAndReopenQueries({tblExecView}, QStringLiteral("RECEIPTNO"), ReceiptNo);
}

void TdtmTamor::OpenExecutionLevies(const QString &ReceiptNo)
{
    // The range narrows tblLevy to the levies of this writ before it opens; the details follow its
    // current levy.
    tblLevy->setRange(QStringLiteral("ReceiptNo"), {ReceiptNo});
    if (!tblLevy->isActive())
        tblLevy->open();
    for (TKvMSTable *detail : {tblDebtors, tblLevyExp, tblLevyPay, tblLevyDep, tblLevyInt}) {
        if (!detail->isActive())
            detail->open();
    }
}

// Asks the six tables in turn, one row at most each, and stops at the first that holds the number.
bool TdtmTamor::LevyExists(const QString &LevyNo)
{
    // Detail rows left under a number (by an older program or by hand) would pass to a new levy
    // numbered alike: such a number counts as taken.
    for (const char *table : {"Levy", "LevyPay", "LevyDep", "LevyExp", "LevyInt", "Subjects"}) {
        auto query =
            CommandQuery(QStringLiteral("SELECT LevyNo FROM %1 WHERE LevyNo = :LevyNo").arg(QLatin1String(table)));
        query->setReadOnly(true);
        query->sql().setRowLimit(1);
        query->parameter(QStringLiteral("LevyNo")).setValue(LevyNo);
        query->open();
        if (!query->isEmpty())
            return true;
    }
    return false;
}

QString TdtmTamor::AppendNewLevy(const TamorNewLevy &levy)
{
    OpenExecutionLevies(levy.receiptNo);
    // Tries numbers from listRows+1 up, skipping any already used. Example: listRows 2 tries
    // sequence 3, and 4 if 3's number exists. The loop ends only by returning a number or by an
    // error.
    for (int sequence = levy.listRows + 1;; ++sequence) {
        const QString levyNo = LevyNumbering::LevyNumber(levy.receiptNo, sequence);
        if (LevyExists(levyNo))
            continue;
        // A database error on a number that still does not exist is rethrown; one on a number now
        // taken moves on.
        try {
            AppendLevyRow(levy, levyNo);
            return levyNo;
        } catch (const EDatabaseError &) {
            // Another user took the number between the look and the insert: the next one.
            if (!LevyExists(levyNo))
                throw;
        }
    }
}

void TdtmTamor::AppendLevyRow(const TamorNewLevy &levy, const QString &levyNo)
{
    if (!tblTemplates->isActive())
        tblTemplates->open();
    tblTemplates->first();
    // Each template value is null when the templates have no row.
    const auto templateValue = [this](const char *field) {
        return tblTemplates->isEmpty() ? QVariant() : tblTemplates->fieldByName(QLatin1String(field)).value();
    };
    const QDate today = levy.created.date();
    // New levies start NOT SATISFIED with the template's levy, satisfaction and liquidation
    // amounts.
    tblLevy->append();
    try {
        const auto set = [this](const char *field, const QVariant &value) {
            tblLevy->fieldByName(QLatin1String(field)).setValue(value);
        };
        set("LevyNo", levyNo);
        set("ReceiptNo", levy.receiptNo);
        set("ReceiveDate", QDateTime(today, QTime(0, 0)));
        set("ReceiveTime", QDateTime(QDate(1899, 12, 30), levy.created.time()));
        set("Clerk", levy.clerk);
        set("Status", QStringLiteral("NOT SATISFIED"));
        set("StatusDate", QDateTime(today, QTime(0, 0)));
        set("PrintComments1", true);
        set("PrintComments2", true);
        set("LevyFee", templateValue("LevyFee"));
        set("Satisfaction", templateValue("SatisfactionFee"));
        set("LiquidationAmount", templateValue("LiquidationAmount"));
        tblLevy->post();
    } catch (...) {
        // The new row is cancelled only if it is still in edit after the failure.
        if (tblLevy->isEditing())
            tblLevy->cancel();
        throw;
    }
}

void TdtmTamor::DeleteLevy(const QString &LevyNo)
{
    // A blank number deletes nothing.
    if (LevyNo.trimmed().isEmpty())
        return;
    {
        SqlTransaction transaction(dbTamor->connection());
        // Details go first, then the levy row, then the subjects carrying this levy number;
        // leaving the block before the commit stores none of the deletes.
        for (const char *table : {"LevyExp", "LevyDep", "LevyPay", "LevyInt", "Levy", "Subjects"})
            DeleteRowByRow(QStringLiteral("SELECT * FROM %1 WHERE LevyNo = :LevyNo").arg(QLatin1String(table)),
                           QStringLiteral("LevyNo"), LevyNo);
        transaction.commit();
    }
    // Refreshed after the commit so the list drops the deleted levy.
    if (tblLevy->isActive())
        tblLevy->refresh();
}

// ---------------------------------------------------------------- deleting records

void TdtmTamor::DeleteCurrentDocument()
{
    // The document's fees and subjects go before its attachments and the document row itself.
    DeleteWithDetails(*tblDocMain, {QStringLiteral("SELECT * FROM ReceiptFee WHERE ReceiptNo = :ReceiptNo"),
                                    QStringLiteral("SELECT * FROM Subjects WHERE ReceiptNo = :ReceiptNo")});
}

void TdtmTamor::DeleteCurrentExecution()
{
    QStringList details;
    // The levy details are found through the Levy rows of the writ, so they must be deleted before
    // those Levy rows.
    for (const char *table : {"LevyExp", "LevyDep", "LevyPay", "LevyInt"})
        details << QString::fromLatin1(kLevyDetailOfExecution).arg(QLatin1String(table));
    details << QStringLiteral("SELECT * FROM Levy WHERE ReceiptNo = :ReceiptNo ORDER BY LevyNo")
            << QStringLiteral("SELECT * FROM Subjects WHERE ReceiptNo = :ReceiptNo");
    // After the details, the writ's levies and subjects go, then its attachments and the writ row.
    DeleteWithDetails(*tblExecMain, details);
}

void TdtmTamor::DeleteWithDetails(TKvMSQuery &head, const QStringList &detailQueries)
{
    // A closed or empty list deletes nothing.
    if (!head.isActive() || head.isEmpty())
        return;
    // Read before the edit and kept, so every detail delete uses the same number.
    const QString receiptNo = head.fieldByName(QStringLiteral("RECEIPTNO")).asString();
    // Editing takes the head row's lock and re-reads the row; the holder may delete it.
    head.edit();
    try {
        SqlTransaction transaction(dbTamor->connection());
        for (const QString &sql : detailQueries)
            DeleteRowByRow(sql, QStringLiteral("ReceiptNo"), receiptNo);
        // Attachments are removed by one DELETE statement, not row by row.
        auto attachments = CommandQuery(QStringLiteral("DELETE FROM TamorAttachments WHERE ReceiptNo = :ReceiptNo"));
        attachments->parameter(QStringLiteral("ReceiptNo")).setValue(receiptNo);
        attachments->execute();
        // The head row goes last, within the same transaction as its details.
        head.deleteRecord();
        transaction.commit();
    } catch (...) {
        // Rolled back by now; the head row's lock goes with the edit. The error that stopped the
        // delete is the one reported.
        try {
            // The edit, and its lock, is released only if it is still open; a failure here is
            // logged and the first error rethrown.
            if (head.isEditing())
                head.cancel();
        } catch (const std::exception &error) {
            qWarning("Releasing the row after a failed delete failed: %s", error.what());
        }
        throw;
    }
}

// Each row is deleted by a dataset of its own table, so each delete asks the row's lock.
void TdtmTamor::DeleteRowByRow(const QString &sql, const QString &parameter, const QString &value)
{
    // Deletes the first row until none is left; an empty result deletes nothing.
    auto rows = CommandQuery(sql);
    rows->parameter(parameter).setValue(value);
    rows->open();
    while (!rows->isEmpty()) {
        rows->first();
        rows->deleteRecord();
    }
    rows->close();
}

// ---------------------------------------------------------------- agents

std::unique_ptr<TKvMSQuery> TdtmTamor::CommandQuery(const QString &sql)
{
    // A fresh query on dbTamor, connected and given its SQL; the caller owns it and it is
    // destroyed when the pointer goes out of scope.
    auto query = std::make_unique<TKvMSQuery>();
    LinkDataSet(*query, *dbTamor);
    ConnectDataSet(*query);
    query->setSql(sql);
    return query;
}

bool TdtmTamor::DoesAttorneyExist(const QString &sAttorneyID)
{
    auto query = CommandQuery(QStringLiteral("SELECT ATTORNEYID\nFROM ATTORNEYS\nWHERE (ATTORNEYID = :AttorneyID)"));
    // Read-only and limited to one row, since only existence is asked.
    query->setReadOnly(true);
    query->sql().setRowLimit(1);
    query->parameter(QStringLiteral("AttorneyID")).setValue(sAttorneyID);
    query->open();
    return !query->isEmpty();
}

// Inserts the agent enabled, with a new UNIQUEKEY; a raw insert does not pass through the
// AfterInsert handler, so the key is given here. A database error is shown and gives false; other
// errors propagate.
bool TdtmTamor::InsertNewAttorney(const QString &sAttorneyID, const QString &sStatus)
{
    try {
        auto command =
            CommandQuery(QStringLiteral("INSERT INTO ATTORNEYS\n  (ATTORNEYID\n  ,STATUS\n  ,UNIQUEKEY\n  ,Enabled)\n"
                                        "VALUES\n  (:AttorneyID\n  ,:Status\n  ,:UniqueKey\n  ,1)"));
        command->parameter(QStringLiteral("AttorneyID")).setValue(sAttorneyID);
        command->parameter(QStringLiteral("Status")).setValue(sStatus);
        command->parameter(QStringLiteral("UniqueKey")).setValue(NewUniqueKey());
        command->execute();
        return true;
    } catch (const EDatabaseError &error) {
        showErrorBox(error);
        return false;
    }
}

void TdtmTamor::ClearAttorneyFromAllPapers(const QString &sAttorneyID)
{
    // Documents and writs lose the agent by setting ATTORNEYID to an empty string, not NULL.
    for (const char *table : {"Receipts", "Dockets"}) {
        auto command = CommandQuery(QStringLiteral("UPDATE %1\nSET ATTORNEYID = ''\nWHERE (ATTORNEYID = :AttorneyID)")
                                        .arg(QLatin1String(table)));
        command->parameter(QStringLiteral("AttorneyID")).setValue(sAttorneyID);
        command->execute();
    }
}

void TdtmTamor::DeleteCurrentAttorney()
{
    // Nothing happens when the agents table is closed or empty.
    if (!tblAttorneys->isActive() || tblAttorneys->isEmpty())
        return;
    const QString attorneyId = tblAttorneys->fieldByName(QStringLiteral("AttorneyID")).asString();
    // Clearing the papers and deleting the agent commit together or not at all.
    SqlTransaction transaction(dbTamor->connection());
    ClearAttorneyFromAllPapers(attorneyId);
    tblAttorneys->deleteRecord();
    transaction.commit();
}

void TdtmTamor::OpenAttorneyGroup(const QVariant &fmName, const QVariant &lName, const QVariant &firmName,
                                  const QVariant &street, const QVariant &city)
{
    // The firm name is compared only when it is not blank; with a blank firm, agents of any firm
    // with the same names, street and city match. A null name, street or city gives an empty
    // group, since = never matches NULL.
    const bool byFirm = !firmName.toString().trimmed().isEmpty();
    QString condition =
        QStringLiteral(" WHERE FMName = :FMName AND LName = :LName AND Street = :Street AND City = :City");
    if (byFirm)
        condition += QStringLiteral(" AND FirmName = :FirmName");
    qryAttorneys->close();
    // The SQL is rebuilt on each call, so the parameters are bound after it is set.
    qryAttorneys->sql().setLines(
        {QStringLiteral("SELECT * FROM ATTORNEYS"), condition, QStringLiteral("ORDER BY AttorneyID")});
    const auto bind = [this](const char *name, const QVariant &value) {
        Parameter &parameter = qryAttorneys->parameter(QLatin1String(name));
        parameter.setDataType(DataType::String);
        parameter.setValue(value);
    };
    bind("FMName", fmName);
    bind("LName", lName);
    bind("Street", street);
    bind("City", city);
    if (byFirm)
        bind("FirmName", firmName);
    qryAttorneys->open();
}

// The IDs of the agent's group other than its own, compared without regard to case; the group
// query is closed when the method returns.
QStringList TdtmTamor::AttorneyDuplicates(const Dataset &agent)
{
    const auto value = [&agent](const char *name) { return agent.fieldByName(QLatin1String(name)).value(); };
    const QString survivor = agent.fieldByName(QStringLiteral("AttorneyID")).asString();
    OpenAttorneyGroup(value("FMName"), value("LName"), value("FirmName"), value("Street"), value("City"));
    const auto close = qScopeGuard([this] { qryAttorneys->close(); });
    QStringList duplicates;
    for (qryAttorneys->first(); !qryAttorneys->eof(); qryAttorneys->next()) {
        const QString id = qryAttorneys->fieldByName(QStringLiteral("AttorneyID")).asString();
        if (id.compare(survivor, Qt::CaseInsensitive) != 0)
            duplicates << id;
    }
    return duplicates;
}

void TdtmTamor::MergeAttorney(const QString &sSurvivorID, const QString &sDuplicateID)
{
    // Repointing the papers and deleting the duplicate commit together.
    SqlTransaction transaction(dbTamor->connection());
    for (const char *table : {"Receipts", "Dockets"}) {
        // Each paper is edited by a dataset of its own table, so each edit asks the row's lock.
        auto papers =
            CommandQuery(QStringLiteral("SELECT * FROM %1 WHERE AttorneyID = :AttorneyID").arg(QLatin1String(table)));
        // Every document and writ of the duplicate is edited one by one to carry the survivor's
        // ID.
        papers->parameter(QStringLiteral("AttorneyID")).setValue(sDuplicateID);
        papers->open();
        for (papers->first(); !papers->eof(); papers->next()) {
            papers->edit();
            papers->fieldByName(QStringLiteral("AttorneyID")).setAsString(sSurvivorID);
            papers->post();
        }
    }
    auto duplicate = CommandQuery(QStringLiteral("SELECT * FROM ATTORNEYS WHERE AttorneyID = :AttorneyID"));
    duplicate->parameter(QStringLiteral("AttorneyID")).setValue(sDuplicateID);
    duplicate->open();
    // The duplicate row may already be gone; deleting is then skipped.
    if (!duplicate->isEmpty())
        duplicate->deleteRecord();
    transaction.commit();
}

// Walks the agents sorted by last name, first name and ID; each one's duplicates are merged into
// it, and it is then marked as permanent. Example: A1 and A2 with the same names, street and city,
// A1 sorted first: A2's papers move to A1, A2 is deleted, and A1's status becomes 'P'.
void TdtmTamor::MergeDuplicateAttorneys()
{
    TKvMSTable &agents = *tblAttorneys;
    // Controls are switched off during the walk; the guard switches them back on however the
    // method ends.
    agents.disableControls();
    const auto restore = qScopeGuard([&agents] { agents.enableControls(); });
    SetTableOrder(agents, QStringLiteral("LName, FMName, AttorneyID"));
    if (agents.isActive())
        agents.refresh();
    else
        agents.open();
    for (agents.first(); !agents.eof(); agents.next()) {
        const QString survivor = agents.fieldByName(QStringLiteral("AttorneyID")).asString();
        const QStringList duplicates = AttorneyDuplicates(agents);
        for (const QString &duplicate : duplicates) {
            MergeAttorney(survivor, duplicate);
            // The refresh moves the cursor, so the walk goes back to the survivor before going on.
            agents.refresh();
            agents.first();
            agents.locate(QStringLiteral("AttorneyID"), survivor);
        }
        Field &status = agents.fieldByName(QStringLiteral("Status"));
        // Only agents not already 'P' are edited.
        if (status.asString() != QLatin1String("P")) {
            agents.edit();
            status.setAsString(QStringLiteral("P"));
            agents.post();
        }
    }
}
