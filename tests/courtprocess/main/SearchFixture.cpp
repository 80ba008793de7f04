/*
 * Prepares the court-process (TAMOR) and employee-master (EMPMAST) databases for the search tests.
 * SetUp creates the schema for three databases, opens one connection each to TAMOR and EMPMAST,
 * and builds unopened datasets: two grid queries with a FILTERS macro and several lookup queries.
 * Tests seed rows through exec(), which binds values on a raw connection; the add* helpers wrap it
 * and give each row a fresh unique key. docsSources and execsSources pass the datasets to a frame
 * as plain pointers, so the fixture must outlive any frame built from them. TearDown closes each
 * dataset before dropping the connections.
 */
#include "SearchFixture.h"

#include "framework/data/KvUniqueID.h"
#include "framework/search/KvSearchLib.h"
#include "platform/dataset/Field.h"
#include "platform/sql/SqlDateTime.h"
#include "platform/sql/SqlDialect.h"
#include "platform/system/FormatSettings.h"
#include "suite/SuiteSchema.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Sets the connection and SQL only. The dataset is not opened here; the search frame that receives
// it is expected to open it.
std::unique_ptr<Dataset> query(SqlConnection *connection, const QString &sql)
{
    auto data = std::make_unique<Dataset>();
    data->setConnection(connection);
    data->setSql(sql);
    return data;
}

} // namespace

void SearchFixture::SetUp()
{
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    // Fixes the short date format for the whole process, so date handling does not follow the
    // machine's settings.
    FormatSettings::setShortDateFormat(QStringLiteral("M/d/yyyy"));
    // Numbers typed and expected in the tests begin with "AB", for example the prefill "AB" +
    // two-digit year + "TMR".
    SetAgencyAbbreviationSource([] { return QStringLiteral("AB"); });
    createSuiteSchema({QStringLiteral("KVADMIN"), QStringLiteral("TAMOR"), QStringLiteral("EMPMAST")});
    tamor = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    empMastConnection = SqlConnection::open(connectionString(QStringLiteral("EMPMAST")));

    // "WHERE 1=1" lets every added condition begin with AND. The outer joins keep receipts that
    // have no subject or attorney while still allowing filters on S and A columns.
    tblDocMain = query(tamor.get(), QStringLiteral("SELECT\n"
                                                   "  R.RECEIPTNO, S.NAME, R.STATUS, S.SERVEDBY, R.UNIQUEKEY,\n"
                                                   "  S.UNIQUEKEY AS SubjectKey\n"
                                                   "FROM\n"
                                                   "  Receipts R\n"
                                                   "  LEFT OUTER JOIN Subjects S ON R.RECEIPTNO = S.RECEIPTNO\n"
                                                   "  LEFT OUTER JOIN Attorneys A ON R.ATTORNEYID = A.ATTORNEYID\n"
                                                   "WHERE\n"
                                                   "  1=1\n"
                                                   "  &FILTERS\n"
                                                   "ORDER BY\n"
                                                   "  S.NAME, R.RECEIPTNO"));
    // A fixed filter that always hides served documents. For example, the third seeded document in
    // the subject test has status SERVED and is never returned.
    tblDocMain->setMacro(QStringLiteral("FILTERS"), QStringLiteral(" AND R.Status <> 'SERVED'"));
    tblExecMain = query(tamor.get(), QStringLiteral("SELECT\n"
                                                    "  D.RECEIPTNO, S.NAME, D.STATUS, D.UNIQUEKEY\n"
                                                    "FROM\n"
                                                    "  Dockets D\n"
                                                    "  LEFT OUTER JOIN Subjects S ON S.RECEIPTNO = D.RECEIPTNO\n"
                                                    "  LEFT OUTER JOIN Attorneys A ON D.ATTORNEYID = A.ATTORNEYID\n"
                                                    "WHERE\n"
                                                    "1=1\n"
                                                    "&FILTERS\n"
                                                    "ORDER BY D.RECEIPTNO"));
    // Executions get the same treatment: satisfied ones never appear.
    tblExecMain->setMacro(QStringLiteral("FILTERS"), QStringLiteral(" AND D.Status <> 'SATISFIED'"));
    // The whole EmpMast table on the EMPMAST connection, shared by both source sets and by their
    // employee lookups.
    tblEmpMast = std::make_unique<TableDataset>();
    tblEmpMast->setConnection(empMastConnection.get());
    tblEmpMast->setTableName(QStringLiteral("EmpMast"));
    // Uses FMNAME alone when LNAME is null or blank, otherwise "LNAME, FMNAME". For example, LNAME
    // "DOE" and FMNAME "JANE" give "DOE, JANE".
    qryAgentNameSearch =
        query(tamor.get(), QStringLiteral("SELECT ATTORNEYID, CASE WHEN COALESCE(TRIM(LNAME), '') = '' THEN FMNAME "
                                          "ELSE LNAME || ', ' || FMNAME END AS AgentName, FIRMNAME, CITY "
                                          "FROM ATTORNEYS ORDER BY AgentName"));
    qryFirmNameSearch =
        query(tamor.get(), QStringLiteral("SELECT DISTINCT\n   FIRMNAME\nFROM ATTORNEYS\nORDER BY FIRMNAME"));
    // Status lists are split by CODE: 'R' rows for documents, 'E' rows for executions.
    qryDocStatusTypes =
        query(tamor.get(), QStringLiteral("SELECT * FROM STATUSTYPES\nWHERE CODE = 'R'\nORDER BY NAME"));
    qryExecStatusTypes =
        query(tamor.get(), QStringLiteral("SELECT * FROM STATUSTYPES\nWHERE CODE = 'E'\nORDER BY NAME"));
    qryProcessTypes = query(tamor.get(), QStringLiteral("SELECT UniqueKey, CategoryCode, ProcessDescription "
                                                        "FROM TamorProcessTypes ORDER BY ProcessDescription"));
    // No INCLUDE condition, so codes of process types no longer offered still count. The number
    // test relies on this with WRT stored with include 0.
    qryProcTypes = query(tamor.get(), QStringLiteral("SELECT CategoryCode FROM TamorProcessTypes"));
}

void SearchFixture::TearDown()
{
    // The static_cast gives the initializer list a single element type, because tblEmpMast holds a
    // TableDataset rather than a Dataset.
    for (auto *data : {tblDocMain.get(), tblExecMain.get(), static_cast<Dataset *>(tblEmpMast.get()),
                       qryAgentNameSearch.get(), qryFirmNameSearch.get(), qryDocStatusTypes.get(),
                       qryExecStatusTypes.get(), qryProcessTypes.get(), qryProcTypes.get()}) {
        // Null when SetUp returned early before creating the datasets.
        if (data)
            data->close();
    }
    // Connections are dropped only after every dataset that uses them has been closed.
    tamor.reset();
    empMastConnection.reset();
    DatabaseTest::TearDown();
}

void SearchFixture::exec(const QString &suiteDatabase, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(rawConnection(suiteDatabase));
    // In a void helper, ASSERT ends this helper on failure but not the calling test. The message
    // carries the driver's error text.
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant &value : values) {
        // Date-times are converted by the dialect into its own parameter form. Every other value
        // is bound unchanged.
        if (value.typeId() == QMetaType::QDateTime)
            q.addBindValue(dialect().dateTimeParameter(value.toDateTime()));
        else
            q.addBindValue(value);
    }
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " " << sql.toStdString();
}

void SearchFixture::addDocument(const QString &number, const QString &status, const QString &subject,
                                const QString &servedBy)
{
    // Two rows linked by receiptno, each with its own unique key. Passing {} as servedBy leaves
    // that column empty.
    exec(QStringLiteral("TAMOR"),
         QStringLiteral("INSERT INTO receipts (uniquekey, receiptno, status) VALUES (?, ?, ?)"),
         {NewUniqueKey(), number, status});
    exec(QStringLiteral("TAMOR"),
         QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, name, servedby) VALUES (?, ?, ?, ?)"),
         {NewUniqueKey(), number, subject, servedBy});
}

void SearchFixture::addExecution(const QString &number, const QString &status)
{
    exec(QStringLiteral("TAMOR"), QStringLiteral("INSERT INTO dockets (uniquekey, receiptno, status) VALUES (?, ?, ?)"),
         {NewUniqueKey(), number, status});
}

void SearchFixture::addLevy(const QString &levyNo, const QString &receiptNo, const QString &leviedBy,
                            const QString &levyDate)
{
    // The date text is parsed with SqlDateTime::TextFormat, for example "2015-01-31 00:00:00", and
    // exec then binds it through the dialect.
    exec(QStringLiteral("TAMOR"),
         QStringLiteral("INSERT INTO levy (uniquekey, levyno, receiptno, leviedby, levydate) VALUES (?, ?, ?, ?, ?)"),
         {NewUniqueKey(), levyNo, receiptNo, leviedBy, QDateTime::fromString(levyDate, SqlDateTime::TextFormat)});
}

void SearchFixture::addEmployee(const QString &perNo, const QString &name, int hide, int isApparatus)
{
    // The name goes into both name and lname. The hide and isapparatus flags decide whether the
    // employee lookups list the row.
    exec(QStringLiteral("EMPMAST"),
         QStringLiteral(
             "INSERT INTO empmast (uniquekey, perno, name, lname, hide, isapparatus) VALUES (?, ?, ?, ?, ?, ?)"),
         {NewUniqueKey(), perNo, name, name, hide, isApparatus});
}

void SearchFixture::addProcessType(const QString &code, const QString &description, int include)
{
    exec(QStringLiteral("TAMOR"),
         QStringLiteral("INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) "
                        "VALUES (?, ?, ?, ?)"),
         {NewUniqueKey(), code, description, include});
}

TTMRSearchSources SearchFixture::docsSources()
{
    TTMRSearchSources sources;
    // These are plain pointers into the fixture's datasets; the frame does not own them.
    sources.GridQuery = tblDocMain.get();
    sources.EmpMast = tblEmpMast.get();
    sources.AgentNameSearch = qryAgentNameSearch.get();
    sources.FirmNameSearch = qryFirmNameSearch.get();
    sources.StatusTypes = qryDocStatusTypes.get();
    sources.ProcessTypes = qryProcessTypes.get();
    sources.ProcTypes = qryProcTypes.get();
    return sources;
}

TTMRSearchSources SearchFixture::execsSources()
{
    // The execution sources use the execution grid and status list and supply no process-type
    // queries.
    TTMRSearchSources sources;
    sources.GridQuery = tblExecMain.get();
    sources.EmpMast = tblEmpMast.get();
    sources.AgentNameSearch = qryAgentNameSearch.get();
    sources.FirmNameSearch = qryFirmNameSearch.get();
    sources.StatusTypes = qryExecStatusTypes.get();
    return sources;
}

QStringList SearchFixture::column(Dataset &data, const QString &field)
{
    QStringList values;
    // An inactive dataset yields an empty list rather than an error.
    if (!data.isActive())
        return values;
    // Looks up the field's column index once, then reads every row through it.
    const int index = data.fieldByName(field).index();
    for (int row = 0; row < data.recordCount(); ++row)
        values << data.rowValue(row, index).toString();
    return values;
}
