/*
 * Implements the routine-test fixture. SetUp prepares the server routines and the suite databases,
 * the connection caches hand out one program and one owner connection per suite database, and call
 * runs a stored procedure whose parameters come from a fixed table of signatures. Connections are
 * opened on first use, keyed by lower-cased name, and released in TearDown before the base class
 * tears down. scalar and exec always run as the owner, while call by name uses the program
 * connection.
 */
#include "SuiteRoutineTest.h"

#include "platform/dataset/StoredProcedure.h"
#include "platform/sql/SqlConnection.h"
#include "suite/SuiteSchema.h"
#include "suite/routines/SuiteRoutines.h"

#include <QSqlRecord>

void SuiteRoutineTest::SetUp()
{
    DatabaseTest::SetUp();
    // If the base set-up skipped the test or failed fatally, no suite is built.
    if (IsSkipped() || HasFatalFailure())
        return;
    installSuiteRoutines();
    // Only these six suite databases are created for the routine tests.
    createSuiteSchema({QStringLiteral("kvadmin"), QStringLiteral("empmast"), QStringLiteral("cfg"),
                       QStringLiteral("useraccess"), QStringLiteral("cad"), QStringLiteral("tamor")});
    // Cheap hashes keep the tests quick.
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE loginpolicy SET passwordhashcost = 4"));
}

void SuiteRoutineTest::TearDown()
{
    // Dropped before the base tear-down, so no cached connection is still open while it runs.
    m_connections.clear();
    m_ownerConnections.clear();
    DatabaseTest::TearDown();
}

SqlConnection &SuiteRoutineTest::connection(const QString &suiteDatabase)
{
    // Lower-cased so "CFG" and "cfg" share one cached connection.
    const QString key = suiteDatabase.toLower();
    if (!m_connections.contains(key))
        m_connections.insert(key, openConnection(key));
    return *m_connections.value(key);
}

SqlConnection &SuiteRoutineTest::ownerConnection(const QString &suiteDatabase)
{
    const QString key = suiteDatabase.toLower();
    // Opened from the owner connection string and cached apart from the program connections.
    if (!m_ownerConnections.contains(key))
        m_ownerConnections.insert(key, SqlConnection::open(ownerConnectionString(key)));
    return *m_ownerConnections.value(key);
}

QSqlDatabase SuiteRoutineTest::db(const QString &suiteDatabase)
{
    return connection(suiteDatabase).database();
}

// Not cached: each call opens a fresh connection that the caller owns.
std::unique_ptr<SqlConnection> SuiteRoutineTest::openConnection(const QString &suiteDatabase) const
{
    return SqlConnection::open(connectionString(suiteDatabase));
}

int SuiteRoutineTest::call(const QString &suiteDatabase, const QString &procedure, QVariantMap &parameters)
{
    return call(connection(suiteDatabase), procedure, parameters);
}

namespace {

// One declared parameter; size is the string width and is 0 for the non-string types.
struct ParameterSpec
{
    const char *name;
    DataType type;
    ParameterDirection direction;
    int size;
};

// The procedures' parameters as the data modules declare them, in order.
QList<ParameterSpec> signature(const QString &procedure)
{
    using D = ParameterDirection;
    static const QHash<QString, QList<ParameterSpec>> signatures = {
        {QStringLiteral("kvsp_login"),
         {{"UserName", DataType::String, D::Input, 15},
          {"Password", DataType::String, D::Input, 15},
          {"PasswordExpired", DataType::Boolean, D::InputOutput, 0},
          {"ErrorMessage", DataType::String, D::InputOutput, 300},
          {"PrimaryLogin", DataType::Boolean, D::Input, 0},
          {"ModuleName", DataType::String, D::Input, 128},
          {"ModuleVersion", DataType::String, D::Input, 128},
          {"LoginSessionKey", DataType::String, D::InputOutput, 22}}},
        {QStringLiteral("kvsp_logout"), {{"LoginSessionKey", DataType::String, D::Input, 22}}},
        {QStringLiteral("kvsp_writeloginhistory"),
         {{"UserName", DataType::String, D::Input, 15},
          {"Success", DataType::Boolean, D::Input, 0},
          {"PrimaryLogin", DataType::Boolean, D::Input, 0},
          {"ModuleName", DataType::String, D::Input, 128},
          {"ModuleVersion", DataType::String, D::Input, 128},
          {"LoginSessionKey", DataType::String, D::InputOutput, 22}}},
        {QStringLiteral("kvsp_checkpasswordstrength"),
         {{"UserName", DataType::String, D::Input, 15},
          {"Password", DataType::String, D::Input, 15},
          {"ErrorMessage", DataType::String, D::InputOutput, 300}}},
        {QStringLiteral("kvsp_getnextnumber"),
         {{"NumberType", DataType::String, D::Input, 3},
          {"Agency", DataType::String, D::Input, 4},
          {"ServerKey", DataType::String, D::Input, 22},
          {"NextNumber", DataType::String, D::InputOutput, 15}}},
        {QStringLiteral("spkv_getexecutionfinancialhistory"),
         {{"LevyNo", DataType::String, D::Input, 12},
          {"BeginDate", DataType::DateTime, D::Input, 0},
          {"EndDate", DataType::DateTime, D::Input, 0}}},
    };
    // Only the text before the first ';' counts, and letter case is ignored, so "kvsp_Login;1" and
    // "KVSP_LOGIN" find the same list. An unknown procedure gives an empty list, and call then
    // adds only RETURN_VALUE.
    return signatures.value(procedure.section(QLatin1Char(';'), 0, 0).toLower());
}

} // namespace

int SuiteRoutineTest::call(SqlConnection &connection, const QString &procedure, QVariantMap &parameters)
{
    StoredProcedure routine;
    routine.setConnection(&connection);
    routine.setProcedureName(procedure);
    // Parameters are added in the declared order. Each one takes its value from any map entry
    // whose key its hasName accepts; otherwise it is given no value here.
    for (const ParameterSpec &entry : signature(procedure)) {
        Parameter &parameter =
            routine.addParameter(QString::fromLatin1(entry.name), entry.type, entry.direction, entry.size);
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
            if (parameter.hasName(it.key()))
                parameter.setValue(it.value());
        }
    }
    // Added last, after the declared parameters, as the Result parameter that is read after
    // execution.
    routine.addParameter(QStringLiteral("RETURN_VALUE"), DataType::Integer, ParameterDirection::Result);
    routine.execute();
    // Every non-input parameter is written back into the caller's map under its declared name,
    // RETURN_VALUE included; input entries stay as the caller gave them.
    for (const Parameter &parameter : std::as_const(routine.parameters())) {
        if (parameter.direction() != ParameterDirection::Input)
            parameters.insert(parameter.name(), parameter.value());
    }
    return routine.parameter(QStringLiteral("RETURN_VALUE")).asInteger();
}

QVariant SuiteRoutineTest::scalar(const QString &suiteDatabase, const QString &sql, const QVariantList &values)
{
    // Goes through the owner connection, so arranging and checking are not limited by the
    // application role's permissions.
    return DatabaseTest::scalar(ownerConnection(suiteDatabase), sql, values);
}

void SuiteRoutineTest::exec(const QString &suiteDatabase, const QString &sql, const QVariantList &values)
{
    run(ownerConnection(suiteDatabase), sql, values);
}
