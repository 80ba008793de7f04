#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/system/Exceptions.h"
#include "support/DatabaseTest.h"

#include <QSqlQuery>
#include <QSqlError>

class SqlTransactionTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSuiteSchema({QStringLiteral("CFG")});
        connection = SqlConnection::open(connectionString(QStringLiteral("CFG")));
    }
    void TearDown() override
    {
        connection.reset();
        DatabaseTest::TearDown();
    }

    static void insert(SqlConnection &on, const QString &key)
    {
        on.execute(
            QStringLiteral("INSERT INTO sharedini (uniquekey, variablegroup, variableid) VALUES ('%1', 'G', '%1')")
                .arg(key));
    }

    // The keys stored, in order, as a separate connection sees them.
    QStringList storedKeys()
    {
        QSqlQuery query(rawConnection(QStringLiteral("CFG")));
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT uniquekey FROM sharedini ORDER BY uniquekey")));
        QStringList keys;
        while (query.next())
            keys << query.value(0).toString();
        return keys;
    }

    std::unique_ptr<SqlConnection> connection;
};

TEST_P(SqlTransactionTest, RollsBackUnlessCommitted)
{
    {
        SqlTransaction transaction(*connection);
        insert(*connection, QStringLiteral("A"));
    }
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(storedKeys(), QStringList());

    // An error half-way leaves nothing of the transaction.
    EXPECT_THROW(
        {
            SqlTransaction transaction(*connection);
            insert(*connection, QStringLiteral("B"));
            insert(*connection, QStringLiteral("B")); // duplicate key
            transaction.commit();
        },
        EDatabaseError);
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(storedKeys(), QStringList());

    SqlTransaction transaction(*connection);
    insert(*connection, QStringLiteral("C"));
    transaction.commit();
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(storedKeys(), QStringList({"C"}));
    EXPECT_THROW(transaction.commit(), EDatabaseError);
}

// The connection lost half-way: the rollback fails too, and the error that stopped the work is
// the one that reaches the caller.
TEST_P(SqlTransactionTest, AFailedRollbackLeavesTheErrorThatCausedIt)
{
    try {
        SqlTransaction transaction(*connection);
        insert(*connection, QStringLiteral("A"));
        connection->database().close();
        throw EDatabaseError(QStringLiteral("The cause"));
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("The cause"));
    }
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(storedKeys(), QStringList());
}

TEST_P(SqlTransactionTest, ANestedTransactionIsASavepoint)
{
    SqlTransaction outer(*connection);
    EXPECT_FALSE(outer.isSavepoint());
    insert(*connection, QStringLiteral("A"));
    {
        SqlTransaction inner(*connection);
        EXPECT_TRUE(inner.isSavepoint());
        insert(*connection, QStringLiteral("B"));
    } // rolled back to the savepoint only
    EXPECT_TRUE(connection->inTransaction());
    {
        // A failed statement inside: PostgreSQL takes the outer transaction on after the rollback.
        SqlTransaction inner(*connection);
        EXPECT_THROW(insert(*connection, QStringLiteral("A")), EDatabaseError);
    }
    {
        SqlTransaction inner(*connection);
        insert(*connection, QStringLiteral("C"));
        inner.commit();
    }
    EXPECT_TRUE(connection->inTransaction());
    outer.commit();
    EXPECT_EQ(storedKeys(), QStringList({"A", "C"}));

    // A committed savepoint goes with its outer transaction.
    {
        SqlTransaction outerAgain(*connection);
        SqlTransaction inner(*connection);
        insert(*connection, QStringLiteral("D"));
        inner.commit();
    }
    EXPECT_EQ(storedKeys(), QStringList({"A", "C"}));
}

// A transaction that will write takes SQLite's write lock when it starts: a second writer waits
// for the busy timeout, then fails cleanly with nothing done, while the first goes on. (A
// deferred one that had read first would fail at its first write instead, as soon as the other
// committed.) PostgreSQL has row locks, nothing to take at the start.
TEST_P(SqlTransactionTest, AWritingTransactionTakesTheSqliteWriteLockAtOnce)
{
    if (isPostgres())
        GTEST_SKIP() << "SQLite's database write lock";
    auto other = SqlConnection::open(connectionString(QStringLiteral("CFG")));
    other->setLockTimeout(100);

    SqlTransaction first(*connection);
    QSqlQuery read(connection->database());
    ASSERT_TRUE(read.exec(QStringLiteral("SELECT count(*) FROM sharedini")));
    read.finish();
    try {
        SqlTransaction second(*other);
        ADD_FAILURE() << "the second writer got the write lock";
    } catch (const EDatabaseBusy &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Another user is saving; try again in a moment."));
    }
    EXPECT_FALSE(other->inTransaction());
    insert(*connection, QStringLiteral("A"));
    first.commit();
    EXPECT_EQ(storedKeys(), QStringList({"A"}));

    // Reading transactions start deferred and do not block the writer.
    SqlTransaction reading(*other, SqlTransaction::Mode::Read);
    SqlTransaction writing(*connection);
    insert(*connection, QStringLiteral("B"));
    writing.commit();
    EXPECT_EQ(storedKeys(), QStringList({"A", "B"}));
}

// A statement that meets another connection's lock waits as long as the connection's lock
// timeout says (PostgreSQL's lock_timeout, SQLite's busy timeout), then fails with nothing done.
TEST_P(SqlTransactionTest, ALockTimeoutEndsTheWaitForAnotherConnectionsLock)
{
    insert(*connection, QStringLiteral("A"));
    auto other = SqlConnection::open(connectionString(QStringLiteral("CFG")));
    other->setLockTimeout(150);
    QSqlQuery setting(other->database());
    ASSERT_TRUE(
        setting.exec(isPostgres() ? QStringLiteral("SHOW lock_timeout") : QStringLiteral("PRAGMA busy_timeout")));
    ASSERT_TRUE(setting.next());
    EXPECT_EQ(setting.value(0).toString(), isPostgres() ? QStringLiteral("150ms") : QStringLiteral("150"));
    setting.finish();

    SqlTransaction holder(*connection);
    connection->execute(QStringLiteral("UPDATE sharedini SET variablegroup = 'H' WHERE uniquekey = 'A'"));
    QSqlQuery blocked(other->database());
    EXPECT_FALSE(blocked.exec(QStringLiteral("UPDATE sharedini SET variablegroup = 'O' WHERE uniquekey = 'A'")));
    EXPECT_FALSE(blocked.lastError().databaseText().isEmpty());
    holder.commit();
    QSqlQuery stored(rawConnection(QStringLiteral("CFG")));
    ASSERT_TRUE(stored.exec(QStringLiteral("SELECT variablegroup FROM sharedini WHERE uniquekey = 'A'")));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toString(), QStringLiteral("H"));
}

// A statement of the program's that waits past the lock timeout for another connection's lock
// says that another user is saving, on either engine, and leaves the holder's change.
TEST_P(SqlTransactionTest, ALockHeldPastTheLockTimeoutSaysAnotherUserIsSaving)
{
    insert(*connection, QStringLiteral("A"));
    auto other = SqlConnection::open(connectionString(QStringLiteral("CFG")));
    other->setLockTimeout(150);

    SqlTransaction holder(*connection);
    connection->execute(QStringLiteral("UPDATE sharedini SET variablegroup = 'H' WHERE uniquekey = 'A'"));
    try {
        other->execute(QStringLiteral("UPDATE sharedini SET variablegroup = 'O' WHERE uniquekey = 'A'"));
        ADD_FAILURE() << "the update did not wait for the lock";
    } catch (const EDatabaseBusy &error) {
        EXPECT_EQ(textToShow(error), QStringLiteral("Another user is saving; try again in a moment."));
    }
    holder.commit();
    QSqlQuery stored(rawConnection(QStringLiteral("CFG")));
    ASSERT_TRUE(stored.exec(QStringLiteral("SELECT variablegroup FROM sharedini WHERE uniquekey = 'A'")));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toString(), QStringLiteral("H"));
}

TAMORIX_BOTH_ENGINES(SqlTransactionTest);
