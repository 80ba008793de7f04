#include "platform/dataset/Dataset.h"
#include "platform/sql/ResultRows.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "support/DatabaseTest.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

// The query a connection hands out for one statement (boundValuesQuery), which every dataset
// runs its statements through: on SQLite the engine's own calls, with the statement kept prepared
// for its text and taken again when the same text runs.
class StatementQueryTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createSuiteSchema({QStringLiteral("TAMOR"), QStringLiteral("CFG")});
        execRaw(QStringLiteral("CFG"),
                {QStringLiteral("INSERT INTO sharedini (uniquekey, variablegroup, variableid, variablevalue) VALUES "
                                "('k1', 'G', 'A', 'one'), ('k2', 'G', 'B', 'two'), ('k3', 'G', 'C', 'three'), "
                                "('k4', 'H', 'A', 'four')")});
        connection = SqlConnection::open(connectionString(QStringLiteral("CFG")));
    }

    // The values of the statement's first column, read as a dataset reads them.
    QStringList firstColumn(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query = Dataset::run(*connection, {sql, values});
        ResultRows rows(query);
        QStringList read;
        while (rows.next())
            read << rows.value(0).toString();
        EXPECT_EQ(rows.error(), QString());
        return read;
    }

    std::unique_ptr<SqlConnection> connection;
};

// The same text again with other values (and with none matching, and a null) reads those values'
// rows, from the first, also after a run whose rows were left half read.
TEST_P(StatementQueryTest, TheSameStatementAgainReadsItsNewValuesRowsFromTheFirst)
{
    const QString byGroup =
        QStringLiteral("SELECT variablevalue FROM sharedini WHERE variablegroup = ? ORDER BY variableid");
    EXPECT_EQ(firstColumn(byGroup, {QStringLiteral("G")}), QStringList({"one", "two", "three"}));
    EXPECT_EQ(firstColumn(byGroup, {QStringLiteral("h")}), QStringList({"four"}));
    EXPECT_EQ(firstColumn(byGroup, {QStringLiteral("X")}), QStringList());
    EXPECT_EQ(firstColumn(byGroup, {QVariant(QMetaType::fromType<QString>())}), QStringList());
    {
        QSqlQuery halfRead = Dataset::run(*connection, {byGroup, {QStringLiteral("G")}});
        ASSERT_TRUE(halfRead.next());
        EXPECT_EQ(halfRead.value(0).toString(), QStringLiteral("one"));
    }
    EXPECT_EQ(firstColumn(byGroup, {QStringLiteral("G")}), QStringList({"one", "two", "three"}));
    // Without values, the text alone.
    const QString all = QStringLiteral("SELECT uniquekey FROM sharedini ORDER BY uniquekey");
    EXPECT_EQ(firstColumn(all), QStringList({"k1", "k2", "k3", "k4"}));
    EXPECT_EQ(firstColumn(all), QStringList({"k1", "k2", "k3", "k4"}));
}

// A statement whose rows were read, or left half read when its query went, holds no read
// snapshot: rows another connection commits afterwards are seen by the next statement.
TEST_P(StatementQueryTest, ReadStatementsLeaveNoSnapshotBehind)
{
    const QString count = QStringLiteral("SELECT count(*) FROM sharedini");
    EXPECT_EQ(firstColumn(count), QStringList({"4"}));
    {
        QSqlQuery halfRead =
            Dataset::run(*connection, {QStringLiteral("SELECT uniquekey FROM sharedini ORDER BY uniquekey"), {}});
        ASSERT_TRUE(halfRead.next());
    }
    const auto other = SqlConnection::open(connectionString(QStringLiteral("CFG")));
    run(*other, QStringLiteral("INSERT INTO sharedini (uniquekey, variablegroup, variableid) VALUES ('k5', 'H', 'B')"));
    EXPECT_EQ(firstColumn(count), QStringList({"5"}));
    EXPECT_EQ(firstColumn(QStringLiteral("SELECT uniquekey FROM sharedini WHERE variablegroup = ? ORDER BY 1"),
                          {QStringLiteral("H")}),
              QStringList({"k4", "k5"}));
}

// A statement run again after the schema changed under it, by another connection adding a column
// to its table or by this connection reaching another suite database, reads the new shape.
TEST_P(StatementQueryTest, TheSameStatementAfterASchemaChangeReadsTheNewShape)
{
    const QString everything = QStringLiteral("SELECT * FROM sharedini WHERE uniquekey = ?");
    const int before = Dataset::run(*connection, {everything, {QStringLiteral("k1")}}).record().count();
    execRaw(QStringLiteral("CFG"), {QStringLiteral("ALTER TABLE sharedini ADD COLUMN note %1").arg(caseBlindText(20)),
                                    QStringLiteral("UPDATE sharedini SET note = 'noted' WHERE uniquekey = 'k1'")});
    QSqlQuery query = Dataset::run(*connection, {everything, {QStringLiteral("k1")}});
    const QSqlRecord record = query.record();
    ASSERT_EQ(record.count(), before + 1);
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(record.indexOf(QStringLiteral("note"))).toString(), QStringLiteral("noted"));
    query.finish();

    EXPECT_EQ(firstColumn(QStringLiteral("SELECT count(*) FROM tamor.receipts")), QStringList({"0"}));
    EXPECT_EQ(firstColumn(QStringLiteral("SELECT note FROM sharedini WHERE uniquekey = ?"), {QStringLiteral("k1")}),
              QStringList({"noted"}));
}

// A failing statement raises the database error with the engine's text, on SQLite the text Qt's
// driver reports for it; a text of two statements runs neither (Qt's driver says "not an error"
// for it).
TEST_P(StatementQueryTest, FailingStatementsRaiseTheEnginesError)
{
    struct Case
    {
        const char *sql;
        QVariantList values;
    };
    const QList<Case> cases = {
        {"SELEC variablevalue FROM sharedini", {}},
        {"SELECT variablevalue FROM no_such_table WHERE uniquekey = ?", {QStringLiteral("k1")}},
        {"SELECT variablevalue FROM sharedini WHERE uniquekey = ?", {}},
        {"DELETE FROM sharedini WHERE uniquekey = 'k1'; DELETE FROM sharedini", {}},
        {"INSERT INTO sharedini (uniquekey, variablegroup, variableid) VALUES (?, 'G', 'A')", {QStringLiteral("k9")}},
    };
    for (const Case &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(c.sql);
        QString expected = QStringLiteral("Only one sql statement is allowed");
        if (!isPostgres() && !sql.contains(u';')) {
            QSqlQuery driver(connection->database());
            if (driver.prepare(sql)) {
                for (const QVariant &value : c.values)
                    driver.addBindValue(value);
                EXPECT_FALSE(driver.exec());
            }
            expected = driver.lastError().databaseText().trimmed();
            if (expected.isEmpty())
                expected = driver.lastError().text().trimmed();
        }
        try {
            static_cast<void>(Dataset::run(*connection, {sql, c.values}));
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseBusy &) {
            ADD_FAILURE() << "busy";
        } catch (const EDatabaseError &error) {
            if (!isPostgres()) {
                EXPECT_EQ(error.message(), expected);
            }
        }
    }
    EXPECT_EQ(scalar(*connection, QStringLiteral("SELECT count(*) FROM sharedini")).toInt(), 4);
}

// The connection closes with statements kept prepared and a query still half way through its
// rows: the database is closed for good (on SQLite the write-ahead log goes with the last
// connection), and the query left behind reads no more rows from it (PostgreSQL's were read
// whole).
TEST_P(StatementQueryTest, TheConnectionClosesWithStatementsKeptAndAQueryHalfRead)
{
    auto tamor = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    {
        QSqlQuery done =
            Dataset::run(*tamor, {QStringLiteral("SELECT count(*) FROM receipts WHERE receiptno = ?"), {1}});
        ASSERT_TRUE(done.next());
        EXPECT_EQ(done.value(0).toInt(), 0);
    }
    QSqlQuery halfRead =
        Dataset::run(*tamor, {QStringLiteral("SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3 ORDER BY 1"), {}});
    ASSERT_TRUE(halfRead.next());
    ASSERT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("/tamor.db-wal")) || isPostgres());
    tamor.reset();
    if (!isPostgres()) {
        EXPECT_FALSE(halfRead.next());
        EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("/tamor.db-wal")));
    }
}

// SQLite attaches a limited number of other databases: a statement kept prepared while its
// database was let go of runs again once the database is attached anew.
TEST_P(StatementQueryTest, AStatementKeptWhileItsDatabaseWasLetGoOfRunsAgain)
{
    if (isPostgres())
        GTEST_SKIP() << "PostgreSQL reaches every schema without attaching it";
    createSuiteSchema();
    const auto tamor = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    const QString settings = QStringLiteral("SELECT variablevalue FROM cfg.sharedini WHERE uniquekey = ?");
    QSqlQuery first = Dataset::run(*tamor, {settings, {QStringLiteral("k2")}});
    ASSERT_TRUE(first.next());
    EXPECT_EQ(first.value(0).toString(), QStringLiteral("two"));
    first.finish();
    for (const QString &name : SqlConnection::suiteDatabases()) {
        if (name != QLatin1String("tamor") && name != QLatin1String("cfg"))
            run(*tamor, QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(name));
    }
    ASSERT_FALSE(tamor->attachedDatabases().contains(QStringLiteral("cfg")));
    QSqlQuery again = Dataset::run(*tamor, {settings, {QStringLiteral("k3")}});
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.value(0).toString(), QStringLiteral("three"));
}

TAMORIX_BOTH_ENGINES(StatementQueryTest);
