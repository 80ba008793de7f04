#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/QtPrinters.h"
#include <memory>

// The two engines every database test runs on.
enum class TestEngine { SQLite, PostgreSQL };

std::string testEngineName(const ::testing::TestParamInfo<TestEngine> &info);

// Where the private PostgreSQL cluster of scripts/test listens (TAMORIX_PG_HOST, TAMORIX_PG_PORT,
// TAMORIX_PG_USER). Unset outside scripts/test: PostgreSQL tests are then skipped, except under
// CI, where they fail.
struct TestPgServer
{
    QString host;
    int port = 0;
    QString user;
    bool available() const { return port > 0; }
    static TestPgServer fromEnvironment();
};

// Base fixture of every database test. Each test gets a fresh, empty suite: on SQLite a new
// data folder (one file per suite database, "<folder>/<name lower case>.db"), on PostgreSQL
// a new database on the test cluster (one schema per suite database), dropped afterwards.
// The data folder exists on both engines (lock files, demo files).
//
//     class MyTest : public DatabaseTest {};
//     TEST_P(MyTest, Something) { ... connectionString("CFG") ... }
//     TAMORIX_BOTH_ENGINES(MyTest);
class DatabaseTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override;
    void TearDown() override;

    TestEngine engine() const { return GetParam(); }
    bool isPostgres() const { return engine() == TestEngine::PostgreSQL; }

    // The suite's name=value connection string for one suite database, e.g.
    // "Provider=SQLite;Data Source=/tmp/x;Initial Catalog=cfg" or
    // "Provider=PostgreSQL;Server=127.0.0.1;Port=5544;Database=tmx_1_2;User ID=postgres;Initial Catalog=cfg".
    QString connectionString(const QString &suiteDatabase) const;

    // The temporary folder of this test: the SQLite data folder, and scratch space on both.
    QString dataFolder() const;

    // The PostgreSQL database of this test ("" on SQLite).
    QString pgDatabaseName() const { return m_pgDatabase; }
    const TestPgServer &pgServer() const { return m_pg; }

    // A plain Qt connection to one suite database, for arranging fixtures and checking results
    // independently of the code under test. Owned by the fixture, removed at tear-down.
    QSqlDatabase rawConnection(const QString &suiteDatabase);

    // Runs statements on rawConnection(suiteDatabase); fails the test on the first error.
    void execRaw(const QString &suiteDatabase, const QStringList &statements);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    TestPgServer m_pg;
    QString m_pgDatabase;
    QStringList m_rawConnections;
};

#define TAMORIX_BOTH_ENGINES(Suite)                                                        \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                               \
                             ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL), \
                             testEngineName)
