/*
 * Gives each test a fresh suite. SetUp makes a temporary folder and, on PostgreSQL, reads the
 * cluster from the environment and creates a uniquely named database through the maintenance
 * database. The connection strings are built from that folder or database and either the owner or
 * the application role. rawConnection records each Qt connection it adds. TearDown closes and
 * removes those connections, then drops the database with FORCE, then deletes the folder. The run
 * and scalar helpers report SQL errors as non-fatal test failures and return the query anyway.
 */
#include "support/DatabaseTest.h"

#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialects.h"
#include "platform/sql/SqliteText.h"
#include "suite/SuiteSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <atomic>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Counts up for each name handed out, so names stay distinct within a process even across threads.
std::atomic<int> g_connectionCounter{0};

QString uniqueConnectionName(const QString &prefix)
{
    // For example "raw_4321_7": the pid and the counter keep Qt connection names distinct.
    return QStringLiteral("%1_%2_%3").arg(prefix).arg(getpid()).arg(++g_connectionCounter);
}

// Runs one statement on the cluster's maintenance database.
bool execOnAdminDatabase(const TestPgServer &pg, const QString &sql, QString *error)
{
    const QString name = uniqueConnectionName(QStringLiteral("pgadmin"));
    bool ok = false;
    {
        // The QSqlDatabase lives in this inner scope so that no handle is left when removeDatabase
        // runs below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(pg.host);
        db.setPort(pg.port);
        db.setUserName(pg.user);
        // CREATE and DROP DATABASE are run from the cluster's maintenance database, never from the
        // test database itself.
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            ok = query.exec(sql);
            if (!ok)
                *error = query.lastError().text();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

std::string testEngineName(const ::testing::TestParamInfo<TestEngine> &info)
{
    return info.param == TestEngine::SQLite ? "sqlite" : "postgres";
}

void PrintTo(TestEngine engine, std::ostream *out)
{
    *out << (engine == TestEngine::SQLite ? "SQLite" : "PostgreSQL");
}

TestPgServer TestPgServer::fromEnvironment()
{
    TestPgServer pg;
    pg.host = qEnvironmentVariable("TAMORIX_PG_HOST", QStringLiteral("127.0.0.1"));
    // Unset or non-numeric gives 0, which available() treats as having no cluster.
    pg.port = qEnvironmentVariableIntValue("TAMORIX_PG_PORT");
    pg.user = qEnvironmentVariable("TAMORIX_PG_USER", QStringLiteral("postgres"));
    pg.appUser = qEnvironmentVariable("TAMORIX_PG_APP_USER", QStringLiteral("tamorix_app"));
    // Empty when unset, and postgresConnectionString then leaves Password out entirely.
    pg.appPassword = qEnvironmentVariable("TAMORIX_PG_APP_PASSWORD");
    return pg;
}

void DatabaseTest::SetUp()
{
    // Made on both engines; the XXXXXX is filled with random characters so concurrent tests get
    // separate folders.
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tamorix-test-XXXXXX"));
    // A failed ASSERT only returns from SetUp; derived fixtures check HasFatalFailure before going
    // on.
    ASSERT_TRUE(m_folder->isValid());
    if (!isPostgres())
        return;

    m_pg = TestPgServer::fromEnvironment();
    if (!m_pg.available()) {
        // FAIL returns at once, so under CI the skip below is never reached.
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "TAMORIX_PG_PORT is not set: PostgreSQL tests must run under CI (use scripts/test)";
        GTEST_SKIP() << "no PostgreSQL test cluster (TAMORIX_PG_PORT unset); run scripts/test";
    }
    // The name is tmx_, the pid, and the first 12 of the 32 lowercase hex digits of a new UUID, so
    // it needs no quoting.
    m_pgDatabase = QStringLiteral("tmx_%1_%2").arg(getpid()).arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    QString error;
    ASSERT_TRUE(execOnAdminDatabase(m_pg, QStringLiteral("CREATE DATABASE %1").arg(m_pgDatabase), &error))
        << error.toStdString();
}

void DatabaseTest::TearDown()
{
    // Open raw connections are closed and removed before the drop below; database(name, false)
    // fetches each one without opening it.
    for (const QString &name : std::as_const(m_rawConnections)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    m_rawConnections.clear();
    if (!m_pgDatabase.isEmpty()) {
        QString error;
        // IF EXISTS also covers a database whose CREATE failed; an error here is ignored.
        execOnAdminDatabase(m_pg, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase), &error);
        m_pgDatabase.clear();
    }
    // Deleting the QTemporaryDir removes the folder together with its SQLite files.
    m_folder.reset();
}

QString DatabaseTest::dataFolder() const
{
    // Empty when SetUp has not made the folder.
    return m_folder ? m_folder->path() : QString();
}

QString DatabaseTest::connectionString(const QString &suiteDatabase) const
{
    // SQLite has no roles, so the program and the owner use the same string.
    if (!isPostgres())
        return ownerConnectionString(suiteDatabase);
    return postgresConnectionString(m_pg.appUser, m_pg.appPassword, suiteDatabase);
}

QString DatabaseTest::ownerConnectionString(const QString &suiteDatabase) const
{
    if (!isPostgres())
        return QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=%2")
            .arg(dataFolder(), suiteDatabase.toLower());
    return postgresConnectionString(m_pg.user, QString(), suiteDatabase);
}

QString DatabaseTest::ownerServerConnectionString() const
{
    return isPostgres() ? postgresConnectionString(m_pg.user, QString(), QString()) : QString();
}

QString DatabaseTest::postgresConnectionString(const QString &user, const QString &password,
                                               const QString &suiteDatabase) const
{
    QString text = QStringLiteral("Provider=PostgreSQL;Server=%1;Port=%2;Database=%3;User ID=%4")
                       .arg(m_pg.host)
                       .arg(m_pg.port)
                       .arg(m_pgDatabase, user);
    if (!password.isEmpty())
        text += QStringLiteral(";Password=") + password;
    if (!suiteDatabase.isEmpty())
        text += QStringLiteral(";Initial Catalog=") + suiteDatabase.toLower();
    return text;
}

void DatabaseTest::createSuiteSchema(const QStringList &suiteDatabases)
{
    // An empty list means every suite database that SuiteSchema knows.
    for (const QString &name : suiteDatabases.isEmpty() ? SuiteSchema::databases() : suiteDatabases) {
        // Each database gets its own owner connection, released at the end of the loop body.
        auto connection = SqlConnection::open(ownerConnectionString(name));
        SuiteSchema::bootstrap(*connection);
    }
}

QString DatabaseTest::caseBlindText(int width) const
{
    if (isPostgres())
        return QStringLiteral("citext");
    // A width of 0 or less gives unbounded TEXT.
    return width > 0 ? QStringLiteral("VARCHAR(%1) COLLATE UNOCASE").arg(width)
                     : QStringLiteral("TEXT COLLATE UNOCASE");
}

const SqlDialect &DatabaseTest::dialect() const
{
    // Built once per process and shared by every test.
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (isPostgres())
        return postgres;
    return sqlite;
}

QSqlDatabase DatabaseTest::rawConnection(const QString &suiteDatabase)
{
    const QString name = uniqueConnectionName(QStringLiteral("raw"));
    // Recorded before opening, so TearDown removes the name even when opening fails.
    m_rawConnections << name;
    const QString schema = suiteDatabase.toLower();
    if (!isPostgres()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dataFolder() + QLatin1Char('/') + schema + QStringLiteral(".db"));
        // Waits up to 5000 ms on a locked file instead of failing at once when another connection
        // is writing.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        // The suite's text columns name the program's case-blind collation.
        const QVariant handle = db.driver()->handle();
        // The cast is done only once the driver handle is confirmed to be a sqlite3 pointer;
        // without the collation, columns declared with UNOCASE could not be used.
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            SqliteText::registerOn(*static_cast<sqlite3 *const *>(handle.constData()));
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(m_pg.host);
    db.setPort(m_pg.port);
    db.setUserName(m_pg.user);
    db.setDatabaseName(m_pgDatabase);
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery query(db);
    // A schema the suite's scripts did not make: the application may use it, as theirs.
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = '%1'").arg(schema)));
    // Only a schema that does not exist yet is created and granted; existing ones are left as the
    // scripts made them.
    if (!query.next()) {
        EXPECT_TRUE(query.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(schema)))
            << query.lastError().text().toStdString();
        EXPECT_TRUE(query.exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, m_pg.appUser)))
            << query.lastError().text().toStdString();
    }
    // Unqualified names then resolve in the suite's schema first, then in public.
    EXPECT_TRUE(query.exec(QStringLiteral("SET search_path TO %1, public").arg(schema)))
        << query.lastError().text().toStdString();
    return db;
}

void DatabaseTest::execRaw(const QString &suiteDatabase, const QStringList &statements)
{
    // Captures the created name with any schema prefix or quotes, e.g. "CREATE TABLE IF NOT EXISTS
    // cfg.items (id int)" gives cfg.items.
    static const QRegularExpression created(
        QStringLiteral(
            "^\\s*CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:TABLE|VIEW)\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?([A-Za-z0-9_.\"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QSqlDatabase db = rawConnection(suiteDatabase);
    QSqlQuery query(db);
    for (const QString &sql : statements) {
        // The ASSERT returns from execRaw, so the statements after a failing one are not run.
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        const QRegularExpressionMatch match = created.match(sql);
        // SQLite has no grants, so only PostgreSQL needs one.
        if (isPostgres() && match.hasMatch()) {
            const QString grant =
                QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2").arg(match.captured(1), m_pg.appUser);
            ASSERT_TRUE(query.exec(grant)) << grant.toStdString() << ": " << query.lastError().text().toStdString();
        }
    }
}

QSqlQuery DatabaseTest::run(SqlConnection &connection, const QString &sql, const QVariantList &values)
{
    // The statement is rewritten by the connection, as the program's own statements are, before it
    // runs on the connection's Qt database.
    return run(connection.database(), connection.prepareForStatement(sql), values);
}

QSqlQuery DatabaseTest::run(const QSqlDatabase &database, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(database);
    // Without values the statement is executed directly, unprepared.
    if (values.isEmpty()) {
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return query;
    }
    EXPECT_TRUE(query.prepare(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    for (const QVariant &value : values)
        query.addBindValue(value);
    EXPECT_TRUE(query.exec()) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    return query;
}

QVariant DatabaseTest::scalar(SqlConnection &connection, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = run(connection, sql, values);
    // With no row, the result is a null QVariant, which toInt turns into 0.
    return query.next() ? query.value(0) : QVariant();
}

QVariant DatabaseTest::scalar(const QSqlDatabase &database, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = run(database, sql, values);
    return query.next() ? query.value(0) : QVariant();
}
