#include "SuiteRoutineTest.h"

#include "suite/routines/SuiteFunctions.h"
#include "suite/routines/SuiteProcedures.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace {

QString schemaScript(const QString &engine, const QString &suiteDatabase)
{
    const QString path = QFileInfo(QStringLiteral(__FILE__)).absolutePath()
                         + QStringLiteral("/../../suite/schema/%1/%2.sql").arg(engine, suiteDatabase);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

sqlite3 *sqliteHandle(QSqlDatabase db)
{
    const QVariant handle = db.driver()->handle();
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace

const QStringList &SuiteRoutineTest::suiteDatabases()
{
    static const QStringList names = {QStringLiteral("kvadmin"), QStringLiteral("empmast"), QStringLiteral("cfg"),
                                      QStringLiteral("useraccess"), QStringLiteral("cad"), QStringLiteral("tamor")};
    return names;
}

void SuiteRoutineTest::SetUp()
{
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    installSchema();
}

void SuiteRoutineTest::TearDown()
{
    m_connections.clear();
    DatabaseTest::TearDown();
}

void SuiteRoutineTest::installSchema()
{
    for (const QString &name : suiteDatabases()) {
        QSqlDatabase connection = db(name);
        const QString script = schemaScript(isPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"), name);
        if (isPostgres()) {
            QSqlQuery query(connection);
            ASSERT_TRUE(query.exec(script)) << name.toStdString() << ": " << query.lastError().text().toStdString();
        } else {
            char *error = nullptr;
            const int rc = sqlite3_exec(sqliteHandle(connection), script.toUtf8().constData(), nullptr, nullptr, &error);
            const std::string message = error ? error : "";
            sqlite3_free(error);
            ASSERT_EQ(rc, SQLITE_OK) << name.toStdString() << ": " << message;
        }
    }
    // Cheap hashes keep the tests quick.
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE loginpolicy SET passwordhashcost = 4"));
}

QSqlDatabase SuiteRoutineTest::db(const QString &suiteDatabase)
{
    const QString key = suiteDatabase.toLower();
    if (!m_connections.contains(key)) {
        QSqlDatabase connection = rawConnection(key);
        if (!isPostgres())
            SuiteFunctions::registerOn(sqliteHandle(connection));
        m_connections.insert(key, connection);
    }
    return m_connections.value(key);
}

QSqlDatabase SuiteRoutineTest::openConnection(const QString &suiteDatabase, const QString &connectionName)
{
    const QString schema = suiteDatabase.toLower();
    if (!isPostgres()) {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        connection.setDatabaseName(dataFolder() + QLatin1Char('/') + schema + QStringLiteral(".db"));
        connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (connection.open())
            SuiteFunctions::registerOn(sqliteHandle(connection));
        return connection;
    }
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    connection.setHostName(pgServer().host);
    connection.setPort(pgServer().port);
    connection.setUserName(pgServer().user);
    connection.setDatabaseName(pgDatabaseName());
    if (connection.open())
        QSqlQuery(connection).exec(QStringLiteral("SET search_path TO %1, public").arg(schema));
    return connection;
}

int SuiteRoutineTest::call(const QString &suiteDatabase, const QString &procedure, QVariantMap &parameters)
{
    return call(db(suiteDatabase), isPostgres(), suiteDatabase, procedure, parameters);
}

int SuiteRoutineTest::call(QSqlDatabase db, bool postgres, const QString &suiteDatabase, const QString &procedure,
                           QVariantMap &parameters)
{
    if (!postgres) {
        const SuiteProcedures::Procedure routine = SuiteProcedures::find(procedure);
        if (!routine)
            throw std::runtime_error("no procedure " + procedure.toStdString());
        return routine(db, parameters);
    }
    QStringList arguments;
    QVariantList values;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        arguments << it.key().toLower() + QStringLiteral(" => ?");
        values << (it.value().typeId() == QMetaType::Bool ? QVariant(it.value().toBool() ? 1 : 0) : it.value());
    }
    QSqlQuery query(db);
    const QString sql = QStringLiteral("SELECT * FROM %1.%2(%3)")
                            .arg(suiteDatabase.toLower(), procedure.section(QLatin1Char(';'), 0, 0).toLower(), arguments.join(QStringLiteral(", ")));
    if (!query.prepare(sql))
        throw std::runtime_error(query.lastError().text().toStdString());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec() || !query.next())
        throw std::runtime_error(sql.toStdString() + ": " + query.lastError().text().toStdString());
    const QSqlRecord record = query.record();
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        const int index = record.indexOf(it.key().toLower());
        if (index >= 0)
            it.value() = query.value(index);
    }
    return query.value(record.indexOf(QStringLiteral("return_value"))).toInt();
}

QString SuiteRoutineTest::fn(const QString &suiteDatabase, const QString &name) const
{
    return isPostgres() ? suiteDatabase.toLower() + QLatin1Char('.') + name.toLower() : name;
}

QVariant SuiteRoutineTest::scalar(const QString &suiteDatabase, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db(suiteDatabase));
    EXPECT_TRUE(query.prepare(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    for (const QVariant &value : values)
        query.addBindValue(value);
    EXPECT_TRUE(query.exec()) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    return query.next() ? query.value(0) : QVariant();
}

void SuiteRoutineTest::exec(const QString &suiteDatabase, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db(suiteDatabase));
    ASSERT_TRUE(query.prepare(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    for (const QVariant &value : values)
        query.addBindValue(value);
    ASSERT_TRUE(query.exec()) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}
