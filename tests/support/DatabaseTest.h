#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include "support/QtPrinters.h"
#include <memory>

class SqlConnection;
class SqlDialect;

// The two engines every database test runs on.
enum class TestEngine { SQLite, PostgreSQL };

// The engine as the last part of a test's name: "Engines/MyTest.Something/postgres".
std::string testEngineName(const ::testing::TestParamInfo<TestEngine> &info);
// The engine in GoogleTest's messages ("where GetParam() = PostgreSQL").
void PrintTo(TestEngine engine, std::ostream *out);

// Where the private PostgreSQL cluster of scripts/test listens (TAMORIX_PG_HOST, TAMORIX_PG_PORT,
// TAMORIX_PG_USER) and the application's login (TAMORIX_PG_APP_USER, default tamorix_app;
// TAMORIX_PG_APP_PASSWORD, default none). Unset outside scripts/test: PostgreSQL tests are then
// skipped, except under CI, where they fail.
struct TestPgServer
{
    QString host;
    int port = 0;
    QString user; // the suite's owner: creates the schemas, arranges and checks data
    QString appUser;
    QString appPassword;
    bool available() const { return port > 0; }
    static TestPgServer fromEnvironment();
};

// Base fixture of every database test. Each test gets a fresh, empty suite: on SQLite a new
// data folder (one file per suite database, "<folder>/<name lower case>.db"), on PostgreSQL
// a new database on the test cluster (one schema per suite database), dropped afterwards.
// The data folder exists on both engines (lock files, demo files).
//
// On PostgreSQL the program's connections (connectionString) log in as the application role, as
// a site runs the program, so a grant the program lacks fails the test; the suite is created,
// and data arranged and checked, as its owner (ownerConnectionString, rawConnection, execRaw).
//
//     class MyTest : public DatabaseTest {};
//     TEST_P(MyTest, Something) { createSuiteSchema({"CFG"}); ... connectionString("CFG") ... }
//     TAMORIX_BOTH_ENGINES(MyTest);
class DatabaseTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override;
    void TearDown() override;

    TestEngine engine() const { return GetParam(); }
    bool isPostgres() const { return engine() == TestEngine::PostgreSQL; }

    // The program's name=value connection string for one suite database, e.g.
    // "Provider=SQLite;Data Source=/tmp/x;Initial Catalog=cfg" or
    // "Provider=PostgreSQL;Server=127.0.0.1;Port=5544;Database=tmx_1_2;User ID=tamorix_app;Initial Catalog=cfg".
    QString connectionString(const QString &suiteDatabase) const;
    // The same as the suite's owner (on SQLite the same string): for creating and arranging.
    QString ownerConnectionString(const QString &suiteDatabase) const;
    // The owner's connection string without Initial Catalog ("" on SQLite): the demo suite's
    // --postgres argument.
    QString ownerServerConnectionString() const;

    // Creates the suite databases (all when none are named) with the schema scripts, as the owner.
    void createSuiteSchema(const QStringList &suiteDatabases = {});

    // The temporary folder of this test: the SQLite data folder, and scratch space on both.
    QString dataFolder() const;

    // The PostgreSQL database of this test ("" on SQLite).
    QString pgDatabaseName() const { return m_pgDatabase; }
    const TestPgServer &pgServer() const { return m_pg; }

    // A plain Qt connection to one suite database as its owner, for arranging fixtures and
    // checking results independently of the code under test. Owned by the fixture, removed at
    // tear-down. On PostgreSQL a schema it has to create is made usable by the application role.
    QSqlDatabase rawConnection(const QString &suiteDatabase);

    // Runs a statement with its values bound by position (without values it runs as it is, so
    // statements PostgreSQL does not prepare work too) and fails the test on an error. On a
    // program connection the statement is prepared as the program prepares it, so the suite
    // databases it names are reached.
    static QSqlQuery run(SqlConnection &connection, const QString &sql, const QVariantList &values = {});
    static QSqlQuery run(const QSqlDatabase &database, const QString &sql, const QVariantList &values = {});
    // The first value of the first row; null when there is no row.
    static QVariant scalar(SqlConnection &connection, const QString &sql, const QVariantList &values = {});
    static QVariant scalar(const QSqlDatabase &database, const QString &sql, const QVariantList &values = {});

    // Runs statements on rawConnection(suiteDatabase); fails the test on the first error. A
    // table or view a statement creates is granted to the application role (select, insert,
    // update, delete), as the suite's scripts grant theirs.
    void execRaw(const QString &suiteDatabase, const QStringList &statements);

    // The suite scripts' case-blind text type for a table a test makes: "VARCHAR(width) COLLATE
    // UNOCASE" ("TEXT COLLATE UNOCASE" without a width) on SQLite, citext on PostgreSQL.
    QString caseBlindText(int width = 0) const;

    // The engine's dialect, for values a test binds on a raw connection (dateTimeParameter).
    const SqlDialect &dialect() const;

private:
    QString postgresConnectionString(const QString &user, const QString &password, const QString &suiteDatabase) const;

    std::unique_ptr<QTemporaryDir> m_folder;
    TestPgServer m_pg;
    QString m_pgDatabase;
    QStringList m_rawConnections;
};

#define TAMORIX_BOTH_ENGINES(Suite)                                                                                    \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),            \
                             testEngineName)
