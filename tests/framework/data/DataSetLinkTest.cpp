/*
 * Tests that a dataset linked with LinkDataSet follows a TKvSQLDatabase's connection. It runs on
 * the linked database's connection, is closed when that database disconnects, and moves to the
 * replacement after a lost connection. A post that meets another program's write lock fails
 * plainly and keeps the edit. Each test builds its own schemas; LockHolderProcess is a separate
 * process that holds a transaction open until told to commit.
 */
#include "framework/data/DataSetLink.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "support/DatabaseTest.h"
#include "LockHolderProcess.h"

#include <QDir>
#include <QSqlQuery>

// A dataset linked to a program connection follows that connection, and only the one it is
// linked to last.
class DataSetLinkTest : public DatabaseTest
{ };

TEST_P(DataSetLinkTest, ADataSetFollowsOnlyTheConnectionItIsLinkedTo)
{
    createSuiteSchema({QStringLiteral("TAMOR")});
    TKvSQLDatabase first;
    TKvSQLDatabase second;
    first.SetConnectString(connectionString(QStringLiteral("TAMOR")));
    second.SetConnectString(connectionString(QStringLiteral("TAMOR")));
    TKvMSQuery query;
    query.setSql(QStringLiteral("SELECT uniquekey FROM tamorattachments"));
    LinkDataSet(query, first);
    OpenDataSet(query);
    // Opening runs the query on the connection of the database it is linked to.
    EXPECT_EQ(query.connection(), &first.connection());

    LinkDataSet(query, second);
    // Relinking closes the query and records the new database.
    EXPECT_FALSE(query.isActive());
    EXPECT_EQ(LinkedDatabase(query), &second);
    OpenDataSet(query);
    EXPECT_EQ(query.connection(), &second.connection());
    first.Disconnect();
    first.Connect();
    // Reconnecting the old database leaves the query on second.
    EXPECT_TRUE(query.isActive());
    EXPECT_EQ(query.connection(), &second.connection());

    second.Disconnect();
    // Disconnecting the linked database closes the query and clears its connection.
    EXPECT_FALSE(query.isActive());
    EXPECT_EQ(query.connection(), nullptr);
}

TEST_P(DataSetLinkTest, ALostConnectionIsReplacedUnderEveryLinkedDataSet)
{
    createSuiteSchema({QStringLiteral("TAMOR"), QStringLiteral("KVADMIN")});
    TKvSQLDatabase database;
    database.SetConnectString(connectionString(QStringLiteral("TAMOR")));
    TKvMSQuery open;
    TKvMSQuery closed;
    for (TKvMSQuery *query : {&open, &closed}) {
        query->setSql(QStringLiteral("SELECT uniquekey FROM tamorattachments"));
        LinkDataSet(*query, database);
    }
    OpenDataSet(open);
    // The address of the old connection object, kept to show that a new one replaces it.
    SqlConnection *const lost = &database.connection();

    if (isPostgres()) {
        // An administrator ends the session: the next open runs on a new one.
        QSqlQuery pid(lost->database());
        ASSERT_TRUE(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
        // Ends this connection's own server session from a separate raw connection.
        QSqlQuery end(rawConnection(QStringLiteral("TAMOR")));
        ASSERT_TRUE(end.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.value(0).toInt())));
        EXPECT_NO_THROW(closed.open());
        EXPECT_NE(&database.connection(), lost);
    } else {
        // The data folder goes away: said plainly, naming it, until it is back.
        const QString folder = dataFolder();
        // Moving the folder away makes the connection fail. The error names the folder, and
        // opening works again once it is back.
        ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".away")));
        try {
            closed.open();
            ADD_FAILURE() << "opened without its data folder";
        } catch (const EConnectionLost &error) {
            EXPECT_EQ(error.message(), QStringLiteral("The data folder %1 is missing or cannot be read. "
                                                      "Ask your administrator to make it available.")
                                           .arg(folder));
        }
        ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".away"), folder));
        EXPECT_NO_THROW(closed.open());
    }
    // Both follow the connection; the open one kept its rows.
    EXPECT_TRUE(open.isActive());
    EXPECT_EQ(open.connection(), &database.connection());
    EXPECT_EQ(closed.connection(), &database.connection());
    // The open query can refresh on the replacement connection.
    EXPECT_NO_THROW(open.refresh());
}

TEST_P(DataSetLinkTest, APostWhileAnotherProgramSavesSaysSoPlainlyAndKeepsTheEdit)
{
    if (isPostgres())
        GTEST_SKIP() << "SQLite's one write lock for the whole database; PostgreSQL locks rows";
    createSuiteSchema({QStringLiteral("TAMOR"), QStringLiteral("KVADMIN")});
    execRaw(QStringLiteral("TAMOR"),
            {QStringLiteral("INSERT INTO attorneys (uniquekey, attorneyid, lname) VALUES ('ATT1', 'A1', 'SMITH')")});
    TKvSQLDatabase database;
    // The suite waits 10 s; a short wait keeps the test short, the other program holding on
    // until it is told to let go.
    database.Options().DefaultLockTimeout = 300;
    database.SetConnectString(connectionString(QStringLiteral("TAMOR")));
    TKvMSQuery query;
    query.setSql(QStringLiteral("SELECT * FROM attorneys"));
    LinkDataSet(query, database);
    OpenDataSet(query);

    LockHolderProcess saving(connectionString(QStringLiteral("TAMOR")));
    ASSERT_TRUE(saving.isReady());
    // Once BEGUN comes back, the other process holds SQLite's write lock.
    ASSERT_EQ(saving.send(QStringLiteral("begin")), QStringLiteral("BEGUN"));
    query.edit();
    query.fieldByName(QStringLiteral("LNAME")).setAsString(QStringLiteral("JONES"));
    try {
        query.post();
        FAIL() << "posted while another program held the write lock";
    } catch (const EDatabaseBusy &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Another user is saving; try again in a moment."));
    }
    // The refused post leaves the query in Edit with the typed value, so the user can post again.
    EXPECT_EQ(query.state(), Dataset::State::Edit);
    EXPECT_EQ(query.fieldByName(QStringLiteral("LNAME")).asString(), QStringLiteral("JONES"));

    ASSERT_EQ(saving.send(QStringLiteral("commit")), QStringLiteral("COMMITTED"));
    // After the other process commits, the same edit posts, and the raw read below confirms it was
    // stored.
    query.post();
    QSqlQuery stored(rawConnection(QStringLiteral("TAMOR")));
    ASSERT_TRUE(stored.exec(QStringLiteral("SELECT lname FROM attorneys WHERE uniquekey = 'ATT1'")) && stored.next());
    EXPECT_EQ(stored.value(0).toString(), QStringLiteral("JONES"));
}

TAMORIX_BOTH_ENGINES(DataSetLinkTest);
