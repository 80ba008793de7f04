/*
 * Tests TKvMSQuery and its relatives: their defaults, Loaded refusing stored index settings, and
 * record locking against a live database. KvMSAccessTest builds the suite schema and two small
 * tables, opens one connection and owns every query it opens. startHolder launches a separate
 * process driven by text commands over its own receipts dataset, so two programs can contend for a
 * row. recordLocks installs a RecordingLockProvider that logs each lock and unlock key, letting
 * tests check exactly when locks are taken and dropped, while locksHeld reads the count from the
 * connection's lock registry.
 */
#include "framework/config/KvConfigInfo.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/SystemInfo.h"
#include "suite/SuiteSchema.h"
#include "support/DatabaseTest.h"
#include "LockHolderProcess.h"
#include "RecordingLockProvider.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

TEST(TKvMSQuery, LoadedRefusesStoredIndexSettings)
{
    struct Case
    {
        const char *what;
        std::function<void(TKvMSQuery &)> set;
        bool refused;
    };
    // Each case sets one stored index property on a fresh query; all but the empty case must make
    // Loaded throw.
    const Case cases[] = {
        {"nothing", [](TKvMSQuery &) {}, false},
        {"index definitions", [](TKvMSQuery &q) { q.SetIndexDefs({QStringLiteral("ixName")}); }, true},
        {"AutoLoadIndexDefs off", [](TKvMSQuery &q) { q.SetAutoLoadIndexDefs(false); }, true},
        {"index name", [](TKvMSQuery &q) { q.SetIndexName(QStringLiteral("ixName")); }, true},
        {"table name", [](TKvMSQuery &q) { q.SetTableName(QStringLiteral("Receipts")); }, true},
    };
    for (const Case &c : cases) {
        TKvMSQuery query;
        query.setObjectName(QStringLiteral("qryReceipts"));
        c.set(query);
        if (!c.refused) {
            EXPECT_NO_THROW(query.Loaded()) << c.what;
            continue;
        }
        try {
            query.Loaded();
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const Exception &error) {
            // The message names the query by its object name and the class to convert it to.
            EXPECT_EQ(error.message(), QStringLiteral("TKvMSQuery 'qryReceipts' must be converted to TKvMSSearchQuery"))
                << c.what;
        }
    }
}

TEST(TKvMSQuery, Defaults)
{
    TKvMSQuery query;
    EXPECT_TRUE(query.RecordLocksMake());
    EXPECT_TRUE(query.RecordLocksCheck());
    // Refresh before edit is on by default, so an edit re-reads the row after taking its lock.
    EXPECT_EQ(query.RefreshOptions(), TRefreshOptions(TRefreshOption::roBeforeEdit));
    EXPECT_TRUE(query.refreshBeforeEdit());
    EXPECT_TRUE(query.Options().TrimVarChar());
    EXPECT_TRUE(query.Options().QuoteNames());
    EXPECT_EQ(query.KvVersion(), QStringLiteral("2.1"));
    EXPECT_TRUE(query.AutoLoadIndexDefs());
    query.SetRecordLocksCheck(false);
    // Turning RecordLocksCheck off also turns RecordLocksMake off.
    EXPECT_FALSE(query.RecordLocksMake());
    // A closed query reports no lock.
    EXPECT_FALSE(query.IsLocked()); // closed
}

class KvMSAccessTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Returns before creating tables when the engine is skipped or setup already failed
        // fatally.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSuiteSchema({QStringLiteral("KVADMIN")});
        // K1's receiptno carries trailing blanks so the VARCHAR trimming can be seen.
        execRaw(
            QStringLiteral("TAMOR"),
            {QStringLiteral(
                 "CREATE TABLE receipts (uniquekey VARCHAR(22) PRIMARY KEY, receiptno VARCHAR(20) NOT NULL, amount INTEGER)"),
             QStringLiteral("INSERT INTO receipts VALUES ('K1', 'R1   ', 10)"),
             QStringLiteral("INSERT INTO receipts VALUES ('K2', 'R2', 20)"),
             QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, note VARCHAR(20))"),
             QStringLiteral("INSERT INTO notes VALUES (1, 'a')")});
        connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    }
    void TearDown() override
    {
        // Queries go before the connection because each holds a raw pointer to it.
        queries.clear();
        connection.reset();
        DatabaseTest::TearDown();
    }

    // Opens the query at once, so callers start in Browse on the first row, K1 in the default
    // statement.
    TKvMSQuery &query(const QString &sql = QStringLiteral("SELECT * FROM receipts ORDER BY uniquekey"))
    {
        queries.push_back(std::make_unique<TKvMSQuery>());
        TKvMSQuery &q = *queries.back();
        q.setConnection(connection.get());
        q.setSql(sql);
        q.open();
        return q;
    }

    std::unique_ptr<LockHolderProcess> startHolder()
    {
        auto holder = std::make_unique<LockHolderProcess>(connectionString(QStringLiteral("TAMOR")));
        EXPECT_TRUE(holder->isReady());
        // 'OPEN 2' confirms the holder's dataset sees both receipts.
        EXPECT_EQ(holder->send(QStringLiteral("open SELECT * FROM receipts ORDER BY uniquekey")),
                  QStringLiteral("OPEN 2"));
        return holder;
    }

    // A recording provider in place of the engine's (set before any dataset locks).
    void recordLocks()
    {
        // fake is a non-owning pointer to the provider handed to RecordLocks, kept so tests can
        // set refusals.
        auto provider = std::make_unique<RecordingLockProvider>(&log);
        fake = provider.get();
        RecordLocks::install(*connection, std::move(provider));
    }

    // Reads the number of locks the connection's lock registry reports.
    int locksHeld() { return RecordLocks::of(*connection)->count(); }

    std::unique_ptr<SqlConnection> connection;
    std::vector<std::unique_ptr<TKvMSQuery>> queries;
    QStringList log;
    RecordingLockProvider *fake = nullptr;
};

TEST_P(KvMSAccessTest, TwoProgramsEditTheSameRow)
{
    auto holder = startHolder();
    // The holder now holds the lock on K1.
    ASSERT_EQ(holder->send(QStringLiteral("edit K1")), QStringLiteral("EDITING"));

    TKvMSQuery &q = query();
    EXPECT_EQ(q.fieldByName(QStringLiteral("receiptno")).asString(), QStringLiteral("R1")); // VARCHAR trimmed
    try {
        q.edit();
        FAIL() << "edited a row another program edits";
    } catch (const EKvDBLockError &error) {
        const QStringList lines = error.message().split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 8) << error.message().toStdString();
        EXPECT_EQ(lines.at(0), QStringLiteral("The requested lock could not be granted."));
        EXPECT_EQ(lines.at(2), QStringLiteral("The record is already being edited."));
        EXPECT_EQ(lines.at(3), QStringLiteral("     User Name: ") + OsUserName().left(30));
        EXPECT_EQ(lines.at(4), QStringLiteral("     Computer Name: ") + GetLocalComputerName().left(30));
        EXPECT_EQ(lines.at(5), QStringLiteral("     Program Name: test_framework_data_helper"));
        EXPECT_TRUE(lines.at(6).startsWith(QStringLiteral("     Time Locked: ")));
        EXPECT_EQ(lines.at(7), QStringLiteral("     Table Name: receipts"));
        EXPECT_LE(qAbs(error.TimeLocked().secsTo(QDateTime::currentDateTime())), 60);
    }
    // The refused edit leaves the query browsing on K1, and IsLocked reports the other program's
    // lock.
    EXPECT_EQ(q.state(), Dataset::State::Browse);
    EXPECT_EQ(q.fieldByName(QStringLiteral("uniquekey")).asString(), QStringLiteral("K1"));
    EXPECT_TRUE(q.IsLocked());
    EXPECT_EQ(q.state(), Dataset::State::Browse);

    ASSERT_EQ(holder->send(QStringLiteral("set receiptno R1-changed")), QStringLiteral("SET"));
    ASSERT_EQ(holder->send(QStringLiteral("post")), QStringLiteral("POSTED"));
    // Posting in the holder drops its lock, so IsLocked turns false.
    EXPECT_FALSE(q.IsLocked());
    q.edit();
    // The value posted by the holder is seen without a reopen because the row is re-read before
    // the edit.
    EXPECT_EQ(q.fieldByName(QStringLiteral("receiptno")).asString(),
              QStringLiteral("R1-changed")); // re-read before the edit
    // Now this query holds K1, so the holder is refused in turn and stays browsing.
    EXPECT_TRUE(holder->send(QStringLiteral("edit K1")).startsWith(QStringLiteral("REFUSED ")));
    EXPECT_EQ(holder->send(QStringLiteral("state")), QStringLiteral("STATE Browse"));
    q.fieldByName(QStringLiteral("amount")).setValue(11);
    q.post();
    // Posting releases the lock, and the holder can edit K1 again.
    EXPECT_EQ(locksHeld(), 0);
    EXPECT_EQ(holder->send(QStringLiteral("edit K1")), QStringLiteral("EDITING"));
}

TEST_P(KvMSAccessTest, AKilledEditorFreesTheRowAtOnce)
{
    auto holder = startHolder();
    ASSERT_EQ(holder->send(QStringLiteral("edit K2")), QStringLiteral("EDITING"));
    TKvMSQuery &q = query();
    ASSERT_TRUE(q.locate(QStringLiteral("UniqueKey"), QStringLiteral("K2")));
    EXPECT_THROW(q.edit(), EKvDBLockError);
    holder->killHard();

    QElapsedTimer timer;
    timer.start();
    // Retries every 20 ms for at most one second; a lock left by a killed process must clear
    // within that time.
    while (q.state() != Dataset::State::Edit && timer.elapsed() < 1000) {
        try {
            q.edit();
        } catch (const EKvDBLockError &) {
            QThread::msleep(20);
        }
    }
    EXPECT_EQ(q.state(), Dataset::State::Edit)
        << "still refused " << timer.elapsed() << " ms after the editor was killed";
}

TEST_P(KvMSAccessTest, ASecondDatasetOnTheSameConnectionIsRefused)
{
    TKvMSQuery &first = query();
    TKvMSQuery &second = query();
    first.edit();
    try {
        // A second dataset on the same connection and row is refused, and the error names this
        // program by its executable file name.
        second.edit();
        FAIL() << "a second dataset edited the same row";
    } catch (const EKvDBLockError &error) {
        EXPECT_EQ(error.ProgramName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(30));
    }
    EXPECT_EQ(second.state(), Dataset::State::Browse);
    // K2 is not locked, so the edit there succeeds.
    second.next(); // another row is free
    second.edit();
    second.cancel();
    second.first();
    first.cancel();
    // Once the first dataset cancels, K1 is free again for the second.
    second.edit();
    EXPECT_EQ(second.state(), Dataset::State::Edit);
    second.close(); // closing while editing drops the lock
    EXPECT_EQ(locksHeld(), 0);
}

TEST_P(KvMSAccessTest, DeleteWhileEditingTheRowKeepsNoLock)
{
    TKvMSQuery &q = query();
    q.edit();
    // Deleting the row being edited ends the edit, removes the row and clears the lock name.
    q.deleteRecord();
    EXPECT_EQ(q.state(), Dataset::State::Browse);
    EXPECT_EQ(scalar(rawConnection(QStringLiteral("TAMOR")),
                     QStringLiteral("SELECT count(*) FROM receipts WHERE uniquekey = 'K1'"))
                  .toInt(),
              0);
    EXPECT_EQ(locksHeld(), 0);
    EXPECT_TRUE(q.LockTableName().isEmpty());
}

TEST_P(KvMSAccessTest, DeletesOfHeldRowsAreRefusedAndNoDeleteLeavesALock)
{
    auto holder = startHolder();
    ASSERT_EQ(holder->send(QStringLiteral("edit K1")), QStringLiteral("EDITING"));
    TKvMSQuery &q = query();
    // The delete of a row another program holds throws before reaching the server, so both rows
    // remain.
    EXPECT_THROW(q.deleteRecord(), EKvDBLockError);
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(scalar(rawConnection(QStringLiteral("TAMOR")),
                     QStringLiteral("SELECT count(*) FROM receipts WHERE uniquekey = 'K1'"))
                  .toInt(),
              1);
    ASSERT_EQ(holder->send(QStringLiteral("cancel")), QStringLiteral("CANCELLED"));

    // A delete that fails on the server, then one that succeeds: neither keeps its lock.
    q.setDeleteSql(QStringLiteral("DELETE FROM no_such_table WHERE uniquekey = :OLD_uniquekey"));
    EXPECT_THROW(q.deleteRecord(), EDatabaseError);
    EXPECT_EQ(locksHeld(), 0);
    EXPECT_EQ(holder->send(QStringLiteral("edit K1")), QStringLiteral("EDITING"));
    EXPECT_EQ(holder->send(QStringLiteral("cancel")), QStringLiteral("CANCELLED"));
    // An empty statement brings back the default delete, which removes K1 and also keeps no lock.
    q.setDeleteSql(QString());
    q.deleteRecord();
    EXPECT_EQ(locksHeld(), 0);
    EXPECT_EQ(scalar(rawConnection(QStringLiteral("TAMOR")),
                     QStringLiteral("SELECT count(*) FROM receipts WHERE uniquekey = 'K1'"))
                  .toInt(),
              0);
    // Deleting K1 did not leave K2 locked either.
    EXPECT_EQ(holder->send(QStringLiteral("edit K2")), QStringLiteral("EDITING"));
}

TEST_P(KvMSAccessTest, NoLocksWhereNoneBelong)
{
    recordLocks();
    struct Case
    {
        const char *what;
        QString sql;
        bool locksMake;
        std::function<void(TKvMSQuery &)> run;
    };
    const auto editPost = [](TKvMSQuery &q) {
        q.edit();
        q.fieldByName(QStringLiteral("note")).setValue(QStringLiteral("b"));
        q.post();
        q.deleteRecord();
    };
    const auto editPostReceipt = [](TKvMSQuery &q) {
        q.edit();
        q.fieldByName(QStringLiteral("amount")).setValue(5);
        q.post();
        q.deleteRecord();
    };
    const auto insertPost = [](TKvMSQuery &q) {
        q.insert();
        q.fieldByName(QStringLiteral("uniquekey")).setValue(QStringLiteral("K9"));
        q.fieldByName(QStringLiteral("receiptno")).setValue(QStringLiteral("R9"));
        q.post();
        q.insert();
        q.cancel();
    };
    const auto editEmpty = [](TKvMSQuery &q) {
        q.edit(); // on an empty set: an insert
        EXPECT_EQ(q.state(), Dataset::State::Insert);
        q.cancel();
    };
    // Cases that must never lock: a table without a UniqueKey column, RecordLocksMake off,
    // inserts, and an edit on an empty set, which turns into an insert.
    const Case cases[] = {
        {"no UniqueKey column", QStringLiteral("SELECT * FROM notes"), true, editPost},
        {"RecordLocksMake off", QStringLiteral("SELECT * FROM receipts ORDER BY uniquekey"), false, editPostReceipt},
        {"insert and post", QStringLiteral("SELECT * FROM receipts ORDER BY uniquekey"), true, insertPost},
        {"edit on an empty set", QStringLiteral("SELECT * FROM receipts WHERE 1 = 0"), true, editEmpty},
    };
    for (const Case &c : cases) {
        TKvMSQuery &q = query(c.sql);
        q.SetRecordLocksMake(c.locksMake);
        c.run(q);
        q.close();
        EXPECT_EQ(log, QStringList()) << c.what;
    }
    // None of the cases made a recordlocks folder in the data folder.
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("/recordlocks")));
}

TEST_P(KvMSAccessTest, TheLockFollowsEditPostCancelAndClose)
{
    recordLocks();
    // The lock key joins schema, table and key, upper-cased, after 'LOCK-'.
    const QString k1 = QStringLiteral("LOCK-TAMOR.RECEIPTS.K1");
    TKvMSQuery &q = query(QStringLiteral("SELECT * FROM tamor.receipts ORDER BY uniquekey"));

    q.edit();
    EXPECT_EQ(log, QStringList({QStringLiteral("lock ") + k1}));
    EXPECT_EQ(q.LockTableName(), k1);
    q.fieldByName(QStringLiteral("receiptno")).clear();
    // receiptno is NOT NULL, so the post fails; the lock and the edit both stay until the cancel.
    EXPECT_THROW(q.post(), EDatabaseError); // a failed post keeps lock and edit
    EXPECT_EQ(q.state(), Dataset::State::Edit);
    EXPECT_EQ(log.size(), 1);
    q.cancel();
    EXPECT_EQ(log, QStringList({QStringLiteral("lock ") + k1, QStringLiteral("unlock ") + k1}));

    log.clear();
    q.edit();
    q.close();
    EXPECT_EQ(log, QStringList({QStringLiteral("lock ") + k1, QStringLiteral("unlock ") + k1}));

    // The re-read after locking fails: unlocked, the error raised, still browsing.
    log.clear();
    q.open();
    execRaw(QStringLiteral("TAMOR"), {QStringLiteral("DELETE FROM receipts WHERE uniquekey = 'K1'")});
    // K1 was deleted by another connection, so the re-read after locking fails; the lock is
    // dropped and the query stays browsing.
    EXPECT_THROW(q.edit(), EDatabaseError);
    EXPECT_EQ(q.state(), Dataset::State::Browse);
    EXPECT_EQ(log, QStringList({QStringLiteral("lock ") + k1, QStringLiteral("unlock ") + k1}));

    // Refused: browsing on the same row, the edit never started.
    log.clear();
    q.next();
    // The provider refuses K2's key and reports this process as the holder.
    fake->refused << QStringLiteral("LOCK-TAMOR.RECEIPTS.K2");
    fake->refusedBy =
        RecordLockDetails::ofThisProcess(QStringLiteral("TAMOR"), QStringLiteral("Receipts"), QStringLiteral("K2"));
    EXPECT_THROW(q.edit(), EKvDBLockError);
    EXPECT_EQ(q.state(), Dataset::State::Browse);
    EXPECT_TRUE(q.LockTableName().isEmpty());
    // Only the attempt is logged: a refused lock needs no unlock.
    EXPECT_EQ(log, QStringList({QStringLiteral("lock LOCK-TAMOR.RECEIPTS.K2")}));
}

TEST_P(KvMSAccessTest, TableAndStoredProcedureLockToo)
{
    recordLocks();
    TKvMSTable table;
    table.setConnection(connection.get());
    table.setTableName(QStringLiteral("Receipts"));
    table.open();
    table.edit();
    table.cancel();
    // Opened by table name without a schema, the table still builds its key with TAMOR.
    EXPECT_EQ(log, QStringList({QStringLiteral("lock LOCK-TAMOR.RECEIPTS.K1"),
                                QStringLiteral("unlock LOCK-TAMOR.RECEIPTS.K1")}));
    TKvMSStoredProc procedure;
    EXPECT_TRUE(procedure.RecordLocksMake());
    EXPECT_TRUE(procedure.refreshBeforeEdit());
}

TEST_P(KvMSAccessTest, ProgramConnectionsHandOutTheFrameworkQuery)
{
    TKvSQLDatabase database;
    database.SetConnectString(connectionString(QStringLiteral("TAMOR")));
    QObject owner;
    // Datasets made by TKvSQLDatabase are TKvMSQuery, parented to the given owner and bound to the
    // database's connection.
    Dataset *dataset = database.CreateDataSet(&owner);
    auto *q = qobject_cast<TKvMSQuery *>(dataset);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->parent(), &owner);
    EXPECT_EQ(q->connection(), &database.connection());
    q->setSql(QStringLiteral("SELECT * FROM receipts ORDER BY uniquekey"));
    q->open();
    q->edit();
    // Editing there registers one lock with that connection.
    EXPECT_EQ(RecordLocks::of(database.connection())->count(), 1);
    q->cancel();
}

TEST_P(KvMSAccessTest, AfterInsertWritesANewRowKey)
{
    TKvMSQuery &q = query();
    // WriteNewUniqueKey runs as the AfterInsert handler, filling a new 22-character key.
    q.setHandler(Dataset::Event::AfterInsert, WriteNewUniqueKey);
    q.insert();
    const QString key = q.fieldByName(QStringLiteral("UniqueKey")).asString();
    EXPECT_EQ(key.size(), 22);
    q.fieldByName(QStringLiteral("receiptno")).setValue(QStringLiteral("R3"));
    q.post();
    EXPECT_EQ(scalar(rawConnection(QStringLiteral("TAMOR")),
                     QStringLiteral("SELECT receiptno FROM receipts WHERE uniquekey = '%1'").arg(key))
                  .toString(),
              QStringLiteral("R3"));
    q.insert();
    // Each insert gets a fresh key.
    EXPECT_NE(q.fieldByName(QStringLiteral("UniqueKey")).asString(), key);
    q.cancel();

    TKvMSQuery &notes = query(QStringLiteral("SELECT * FROM notes"));
    // notes has no UniqueKey field, so the handler does nothing and the insert succeeds.
    notes.setHandler(Dataset::Event::AfterInsert, WriteNewUniqueKey); // no such field: nothing
    EXPECT_NO_THROW(notes.insert());
    notes.cancel();
}

TAMORIX_BOTH_ENGINES(KvMSAccessTest);
