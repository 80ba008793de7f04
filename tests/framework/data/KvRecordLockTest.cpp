/*
 * Tests record locks at three levels, first as pure helpers, then through RecordLocks with a
 * scripted provider, then against real databases. The helpers covered are lock names, details cut
 * to column widths, refusal messages and process start times. The fixture cases run on SQLite and
 * PostgreSQL and often drive a LockHolderProcess helper over a line protocol whose replies start
 * with LOCKED, UNLOCKED, REFUSED or RACED. RecordLocks::of gives a connection's lock set, whose
 * lock returns a name that holder and unlock take back. On PostgreSQL the cases inspect advisory
 * locks and the kvadmin.recordlocks table; on SQLite they inspect the files under the data
 * folder's recordlocks folder.
 */
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvRecordLock.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/FormatSettings.h"
#include "platform/system/SystemInfo.h"
#include "suite/SuiteSchema.h"
#include "support/DatabaseTest.h"
#include "LockHolderProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Builds holder details with every field set and a fixed lock time, so the message test can
// predict each line and the scripted provider can hand out a recognisable holder.
RecordLockDetails sampleDetails()
{
    RecordLockDetails details;
    details.databaseName = QStringLiteral("TAMOR");
    details.tableName = QStringLiteral("Receipts");
    details.uniqueKey = QStringLiteral("k");
    details.computerName = QStringLiteral("WS-14");
    details.userName = QStringLiteral("jdoe");
    details.programName = QStringLiteral("Tamorix");
    details.timeLocked = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9));
    return details;
}

} // namespace

// Database and table are upper-cased while the key keeps its case: ("tamor", "Receipts", "aB")
// gives "LOCK-TAMOR.RECEIPTS.aB", and keys "aB" and "ab" give different names.
TEST(RecordLockName, DatabaseAndTableIgnoreCaseTheKeyDoesNot)
{
    EXPECT_EQ(recordLockName(QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("aB")),
              QStringLiteral("LOCK-TAMOR.RECEIPTS.aB"));
    EXPECT_EQ(recordLockName(QStringLiteral("TAMOR"), QStringLiteral("receipts"), QStringLiteral("aB")),
              recordLockName(QStringLiteral("Tamor"), QStringLiteral("RECEIPTS"), QStringLiteral("aB")));
    EXPECT_NE(recordLockName(QStringLiteral("tamor"), QStringLiteral("receipts"), QStringLiteral("aB")),
              recordLockName(QStringLiteral("tamor"), QStringLiteral("receipts"), QStringLiteral("ab")));
    // First 8 bytes of SHA-256("LOCK-TAMOR.RECEIPTS.k"), big-endian.
    EXPECT_EQ(PostgresRecordLocks::lockKey(QStringLiteral("LOCK-TAMOR.RECEIPTS.k")), Q_INT64_C(2444241433474298410));
}

// Overlong inputs show the cut widths: 40 characters of database name become 30, 120 of table name
// become 100, 30 of key become 22; user, computer and program names are cut to 30.
TEST(RecordLockDetails, OfThisProcessAreCutToTheirWidths)
{
    const RecordLockDetails details = RecordLockDetails::ofThisProcess(
        QString(40, QLatin1Char('D')), QString(120, QLatin1Char('T')), QString(30, QLatin1Char('k')));
    EXPECT_EQ(details.databaseName.size(), 30);
    EXPECT_EQ(details.tableName.size(), 100);
    EXPECT_EQ(details.uniqueKey.size(), 22);
    EXPECT_EQ(details.userName, OsUserName().left(30));
    EXPECT_EQ(details.computerName, GetLocalComputerName().left(30));
    EXPECT_EQ(details.programName, QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(30));
    // The lock time is taken from the local clock when the details are built, so it lies within
    // two seconds of now.
    EXPECT_LE(qAbs(details.timeLocked.secsTo(QDateTime::currentDateTime())), 2);
}

TEST(EKvDBLockError, EightLinesNamingTheHolderOrTheFirstLineOnly)
{
    // The short date format is shared process state; it is saved here and restored after the loop
    // so later tests format dates as before.
    const QString saved = FormatSettings::shortDateFormat();
    struct Case
    {
        QString shortDate;
        QString timeLine;
    };
    // Each row pairs a short date format with the time line expected for sampleDetails's lock
    // time; only the date part follows the setting.
    const Case cases[] = {
        {QStringLiteral("M/d/yyyy"), QStringLiteral("     Time Locked: 3/7/2026 2:05:09 PM")},
        {QStringLiteral("dd.mm.yyyy"), QStringLiteral("     Time Locked: 07.03.2026 2:05:09 PM")},
    };
    for (const Case &c : cases) {
        FormatSettings::setShortDateFormat(c.shortDate);
        const EKvDBLockError error = EKvDBLockError::refused(sampleDetails());
        // A named refusal is eight CRLF-joined lines: the refusal line, a blank line, the "already
        // being edited" line, then five indented fields. Database name and key are absent from the
        // text and are reachable only through the accessors.
        EXPECT_EQ(error.message(), QStringList({
                                                   QStringLiteral("The requested lock could not be granted."),
                                                   QString(),
                                                   QStringLiteral("The record is already being edited."),
                                                   QStringLiteral("     User Name: jdoe"),
                                                   QStringLiteral("     Computer Name: WS-14"),
                                                   QStringLiteral("     Program Name: Tamorix"),
                                                   c.timeLine,
                                                   QStringLiteral("     Table Name: Receipts"),
                                               })
                                       .join(QStringLiteral("\r\n")));
        EXPECT_EQ(error.UserName(), QStringLiteral("jdoe"));
        EXPECT_EQ(error.ComputerName(), QStringLiteral("WS-14"));
        EXPECT_EQ(error.ProgramName(), QStringLiteral("Tamorix"));
        EXPECT_EQ(error.DatabaseName(), QStringLiteral("TAMOR"));
        EXPECT_EQ(error.TableName(), QStringLiteral("Receipts"));
        EXPECT_EQ(error.UniqueKey(), QStringLiteral("k"));
        EXPECT_EQ(error.TimeLocked(), sampleDetails().timeLocked);
    }
    FormatSettings::setShortDateFormat(saved);

    // Without holder details the message is the first line alone, the accessors are empty, the
    // time is invalid, and the error still derives from EDatabaseError so handlers of the base
    // class catch it.
    const EKvDBLockError unknown = EKvDBLockError::refused(std::nullopt);
    EXPECT_EQ(unknown.message(), QStringLiteral("The requested lock could not be granted."));
    EXPECT_TRUE(unknown.UserName().isEmpty());
    EXPECT_FALSE(unknown.TimeLocked().isValid());
    EXPECT_NE(dynamic_cast<const EDatabaseError *>(&unknown), nullptr);
}

// A live process has a start time that reads the same twice; a process that has exited and been
// reaped through waitForFinished yields an empty string. The details written beside a Pid below
// depend on this.
TEST(ProcessStartTime, NamesLiveProcessesOnly)
{
    EXPECT_FALSE(processStartTime(getpid()).isEmpty());
    EXPECT_EQ(processStartTime(getpid()), processStartTime(getpid()));
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(gone.waitForFinished(10000));
    EXPECT_TRUE(processStartTime(gone.processId()).isEmpty());
}

// Answers each attempt from a script: "free" takes the lock, "named" refuses naming a holder,
// "unnamed" refuses without details; the last answer repeats.
class ScriptedLockProvider : public RecordLockProvider
{
public:
    // The attempt counter lives outside the provider because RecordLocks takes ownership of the
    // provider, and the test reads the count afterwards.
    explicit ScriptedLockProvider(QStringList script, int *attempts)
        : m_script(std::move(script))
        , m_attempts(attempts)
    {
    }

    bool tryLock(const QString &, const RecordLockDetails &, std::optional<RecordLockDetails> *holder) override
    {
        // The index is clamped to the last entry: with script {unnamed, free}, attempt 0 answers
        // unnamed, attempt 1 and every later one answer free.
        const QString answer = m_script.value(qMin(*m_attempts, m_script.size() - 1));
        ++*m_attempts;
        // Only "named" fills the holder; "unnamed" leaves it empty, which is the refusal
        // RecordLocks retries.
        if (answer == QLatin1String("named"))
            *holder = sampleDetails();
        return answer == QLatin1String("free");
    }
    // The provider keeps no lock state, so there is nothing to release.
    void unlock(const QString &) override { }

private:
    QStringList m_script;
    int *m_attempts;
};

// A refusal that names a holder is reported at once, while one without details is asked again for
// a while and then reported as it stands.
TEST(RecordLocks, ARefusalWithoutTheHoldersDetailsIsTriedAgainForAMoment)
{
    struct Case
    {
        QStringList script;
        bool taken;
        bool named;
    };
    const Case cases[] = {
        {{QStringLiteral("named")}, false, true},
        {{QStringLiteral("unnamed"), QStringLiteral("unnamed"), QStringLiteral("named")}, false, true},
        {{QStringLiteral("unnamed"), QStringLiteral("free")}, true, false}, // the holder let go
        {{QStringLiteral("unnamed")}, false, false}, // a holder that left no details
    };
    // The SQLite connection in a temporary folder only gives RecordLocks::install a connection;
    // the scripted provider answers every attempt.
    QTemporaryDir folder;
    auto connection =
        SqlConnection::open(QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=tamor").arg(folder.path()));
    // Only the address of owner serves as the owner's identity; its value is never read.
    const int owner = 0;
    for (const Case &c : cases) {
        int attempts = 0;
        // A fresh install per case restarts both the script and the attempt count.
        auto locks = RecordLocks::install(*connection, std::make_unique<ScriptedLockProvider>(c.script, &attempts));
        const QString script = c.script.join(QLatin1Char(' '));
        try {
            locks->lock(&owner, QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k"));
            EXPECT_TRUE(c.taken) << script.toStdString();
        } catch (const EKvDBLockError &error) {
            EXPECT_FALSE(c.taken) << script.toStdString();
            EXPECT_EQ(error.UserName(), c.named ? QStringLiteral("jdoe") : QString()) << script.toStdString();
        }
        // A script not ending in "unnamed" stops exactly at its end: named gives 1 attempt,
        // unnamed unnamed named gives 3, unnamed free gives 2. One ending in "unnamed" retries for
        // a time, so only "more than one" is asserted.
        if (c.script.last() != QLatin1String("unnamed"))
            EXPECT_EQ(attempts, c.script.size()) << script.toStdString();
        else
            EXPECT_GT(attempts, 1) << script.toStdString();
    }
}

// Each case gets a fresh KVADMIN and TAMOR schema and its own connection to TAMOR; other processes
// and sessions are opened by the cases themselves.
class RecordLockTest : public DatabaseTest
{
protected:
    // Returns early when the base class skipped or failed, so no schema or connection is made
    // without a usable database.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSuiteSchema({QStringLiteral("KVADMIN"), QStringLiteral("TAMOR")});
        connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    }
    void TearDown() override
    {
        // The connection is closed before the base TearDown runs, so its locks end with it.
        connection.reset();
        DatabaseTest::TearDown();
    }

    // Each helper is a separate process with its own TAMOR connection; readiness is only an
    // EXPECT, so the caller still gets the helper and can decide whether to stop.
    std::unique_ptr<LockHolderProcess> startHolder()
    {
        auto holder = std::make_unique<LockHolderProcess>(connectionString(QStringLiteral("TAMOR")));
        EXPECT_TRUE(holder->isReady());
        return holder;
    }

    // Takes and releases a lock on this process's connection; the error when refused.
    std::optional<EKvDBLockError> tryLock(const void *owner, const QString &table, const QString &key)
    {
        // The lock set is looked up per call; a successful lock is not released here and stays
        // with owner on this connection, which later steps rely on.
        auto locks = RecordLocks::of(*connection);
        try {
            locks->lock(owner, QStringLiteral("tamor"), table, key);
        } catch (const EKvDBLockError &error) {
            return error;
        }
        return std::nullopt;
    }

    std::unique_ptr<SqlConnection> connection;
    // Two distinct members give two distinct addresses, which is all that tells ownerA from
    // ownerB.
    const int ownerA = 0;
    const int ownerB = 0;
};

// Shows that a helper's lock refuses this process with the helper's details until the helper
// unlocks, and that the roles then swap.
TEST_P(RecordLockTest, AnotherProcessIsRefusedWithTheHoldersDetailsUntilItUnlocks)
{
    auto holder = startHolder();
    ASSERT_EQ(holder->send(QStringLiteral("lock Receipts kX1")), QStringLiteral("LOCKED"));

    // The table is asked for as "RECEIPTS" yet found, since table names are upper-cased in the
    // lock name.
    const auto refused = tryLock(&ownerA, QStringLiteral("RECEIPTS"), QStringLiteral("kX1"));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->UserName(), OsUserName().left(30));
    EXPECT_EQ(refused->ComputerName(), GetLocalComputerName().left(30));
    EXPECT_EQ(refused->ProgramName(), QStringLiteral("test_framework_data_helper"));
    EXPECT_EQ(refused->TableName(), QStringLiteral("Receipts")); // as the holder wrote it
    EXPECT_EQ(refused->DatabaseName(), QStringLiteral("tamor"));
    EXPECT_EQ(refused->UniqueKey(), QStringLiteral("kX1"));
    // The lock was taken moments ago; a minute of slack covers the helper's start-up and a slow
    // machine.
    EXPECT_LE(qAbs(refused->TimeLocked().secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(refused->message().split(QStringLiteral("\r\n")).size(), 8);
    EXPECT_TRUE(refused->message().contains(QStringLiteral("     Program Name: test_framework_data_helper")));

    // The key keeps its case: another row.
    EXPECT_FALSE(tryLock(&ownerA, QStringLiteral("Receipts"), QStringLiteral("kx1")).has_value());
    // Quotes, a backslash and a control character come back as the holder wrote them.
    const QString oddKey = QStringLiteral("q\"b\\'%\tz");
    // The odd key goes through the helper's command line and the stored details and must come back
    // character for character.
    ASSERT_EQ(holder->send(QStringLiteral("lock Receipts ") + oddKey), QStringLiteral("LOCKED"));
    const auto refusedOdd = tryLock(&ownerA, QStringLiteral("Receipts"), oddKey);
    ASSERT_TRUE(refusedOdd.has_value());
    EXPECT_EQ(refusedOdd->UniqueKey(), oddKey);

    ASSERT_EQ(holder->send(QStringLiteral("unlock Receipts kX1")), QStringLiteral("UNLOCKED"));
    // This lock now stays held by ownerA on this connection, so the helper's next attempt is
    // refused.
    EXPECT_FALSE(tryLock(&ownerA, QStringLiteral("Receipts"), QStringLiteral("kX1")).has_value());
    // Now the helper is refused, naming this program.
    const QString reply = holder->send(QStringLiteral("lock receipts kX1"));
    ASSERT_TRUE(reply.startsWith(QStringLiteral("REFUSED "))) << reply.toStdString();
    EXPECT_TRUE(LockHolderProcess::message(reply).contains(
        QStringLiteral("     Program Name: ") + QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
}

// Once the holder is killed without any clean-up, its lock must become free within about a second;
// the loop retries every 20 ms until then.
TEST_P(RecordLockTest, AKilledHolderFreesItsLockAtOnce)
{
    auto holder = startHolder();
    ASSERT_EQ(holder->send(QStringLiteral("lock Receipts k1")), QStringLiteral("LOCKED"));
    ASSERT_TRUE(tryLock(&ownerA, QStringLiteral("Receipts"), QStringLiteral("k1")).has_value());
    holder->killHard();

    QElapsedTimer timer;
    timer.start();
    bool locked = false;
    while (!locked && timer.elapsed() < 1000) {
        locked = !tryLock(&ownerA, QStringLiteral("Receipts"), QStringLiteral("k1")).has_value();
        if (!locked)
            QThread::msleep(20);
    }
    EXPECT_TRUE(locked) << "still refused " << timer.elapsed() << " ms after the holder was killed";
}

// Within one connection, the owner that holds a lock gets the same name back when locking again,
// even with different letter case, and any other owner is refused with this program's own details.
TEST_P(RecordLockTest, OneConnectionRefusesASecondDatasetWithThisProgramsDetails)
{
    auto locks = RecordLocks::of(*connection);
    const QString name =
        locks->lock(&ownerA, QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k1"));
    EXPECT_EQ(locks->holder(name), &ownerA);
    EXPECT_EQ(locks->lock(&ownerA, QStringLiteral("TAMOR"), QStringLiteral("receipts"), QStringLiteral("k1")), name);

    const auto refused = tryLock(&ownerB, QStringLiteral("RECEIPTS"), QStringLiteral("k1"));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->ProgramName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(30));
    EXPECT_EQ(refused->UserName(), OsUserName().left(30));
    EXPECT_EQ(refused->message().split(QStringLiteral("\r\n")).size(), 8);

    // A second connection of this process is another session and another file description.
    auto other = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    // Even inside one process, a second connection is another holder and is refused.
    EXPECT_THROW(RecordLocks::of(*other)->lock(&ownerB, QStringLiteral("tamor"), QStringLiteral("Receipts"),
                                               QStringLiteral("k1")),
                 EKvDBLockError);

    // unlock by an owner that does not hold the name leaves the lock and its holder unchanged.
    locks->unlock(&ownerB, name); // not the holder: nothing happens
    EXPECT_EQ(locks->holder(name), &ownerA);
    locks->unlock(&ownerA, name);
    EXPECT_EQ(locks->count(), 0);
    // Once the holder released it, the other connection takes the row.
    EXPECT_NO_THROW(RecordLocks::of(*other)->lock(&ownerB, QStringLiteral("tamor"), QStringLiteral("Receipts"),
                                                  QStringLiteral("k1")));
}

// Closing a connection with no unlock call releases every lock it took.
TEST_P(RecordLockTest, AClosedConnectionTakesItsLocksAlong)
{
    auto other = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    RecordLocks::of(*other)->lock(&ownerB, QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k1"));
    ASSERT_TRUE(tryLock(&ownerA, QStringLiteral("Receipts"), QStringLiteral("k1")).has_value());
    other.reset();
    EXPECT_FALSE(tryLock(&ownerA, QStringLiteral("Receipts"), QStringLiteral("k1")).has_value());
}

// Runs once with commit and once with rollback: an unlock inside a transaction keeps the lock
// until the transaction ends, and count reports it as still held.
TEST_P(RecordLockTest, AReleaseInsideATransactionWaitsForItsEnd)
{
    for (const bool commit : {true, false}) {
        // A new helper each round; the helper's final unlock leaves the row free for the next
        // round.
        auto holder = startHolder();
        auto locks = RecordLocks::of(*connection);
        connection->beginTransaction();
        const QString name =
            locks->lock(&ownerA, QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k1"));
        locks->unlock(&ownerA, name);
        EXPECT_EQ(locks->count(), 1);
        EXPECT_TRUE(holder->send(QStringLiteral("lock Receipts k1")).startsWith(QStringLiteral("REFUSED")));
        // Taken again before the end: still this connection's.
        EXPECT_EQ(locks->lock(&ownerB, QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k1")),
                  name);
        locks->unlock(&ownerB, name);
        commit ? connection->commit() : connection->rollback();
        // Ending the transaction carries out the deferred release, after which the helper can take
        // the row.
        EXPECT_EQ(locks->count(), 0);
        EXPECT_EQ(holder->send(QStringLiteral("lock Receipts k1")), QStringLiteral("LOCKED"))
            << (commit ? "commit" : "rollback");
        EXPECT_EQ(holder->send(QStringLiteral("unlock Receipts k1")), QStringLiteral("UNLOCKED"));
    }
}

// A lock taken inside a transaction that is rolled back stays held and still refuses others with
// this program's details.
TEST_P(RecordLockTest, ALockTakenInARolledBackTransactionStillNamesItsHolder)
{
    auto holder = startHolder();
    auto locks = RecordLocks::of(*connection);
    connection->beginTransaction();
    locks->lock(&ownerA, QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k1"));
    connection->rollback();
    ASSERT_EQ(locks->count(), 1);
    const QString reply = holder->send(QStringLiteral("lock Receipts k1"));
    ASSERT_TRUE(reply.startsWith(QStringLiteral("REFUSED "))) << reply.toStdString();
    EXPECT_TRUE(LockHolderProcess::message(reply).contains(
        QStringLiteral("     Program Name: ") + QFileInfo(QCoreApplication::applicationFilePath()).fileName()))
        << LockHolderProcess::message(reply).toStdString();
}

// Eight helpers race for the same row in 100 rounds, the key cycling through k0, k1 and k2 by
// round % 3.
TEST_P(RecordLockTest, EightProcessesRaceAndExactlyOneWinsEveryRound)
{
    std::vector<std::unique_ptr<LockHolderProcess>> holders;
    for (int i = 0; i < 8; ++i)
        holders.push_back(startHolder());
    for (const auto &holder : holders)
        ASSERT_TRUE(holder->isReady());
    for (int round = 0; round < 100; ++round) {
        const QString key = QStringLiteral("k%1").arg(round % 3);
        // Every request is written before any reply is read, so all eight helpers contend at once.
        for (const auto &holder : holders)
            holder->write(QStringLiteral("lock Receipts ") + key);
        int winner = -1;
        int winners = 0;
        for (int i = 0; i < 8; ++i) {
            const QString reply = holders[size_t(i)]->readLine();
            if (reply == QLatin1String("LOCKED")) {
                winner = i;
                ++winners;
            } else {
                ASSERT_TRUE(reply.startsWith(QStringLiteral("REFUSED "))) << reply.toStdString();
                EXPECT_TRUE(LockHolderProcess::message(reply).contains(
                    QStringLiteral("     Program Name: test_framework_data_helper")))
                    << "round " << round << ": " << LockHolderProcess::message(reply).toStdString();
            }
        }
        // Exactly one LOCKED per round; the winner then unlocks, so the key is free when it comes
        // round again three rounds later.
        ASSERT_EQ(winners, 1) << "round " << round;
        ASSERT_EQ(holders[size_t(winner)]->send(QStringLiteral("unlock Receipts ") + key), QStringLiteral("UNLOCKED"));
    }
}

TEST_P(RecordLockTest, EveryRefusalInAFreeRaceNamesItsHolder)
{
    // Eight processes take and release one row's lock as fast as they can until each has held
    // it 50 times. A refusal that meets a holder between taking the lock and making its details
    // readable, or one that has just let go, must still name a holder.
    std::vector<std::unique_ptr<LockHolderProcess>> holders;
    for (int i = 0; i < 8; ++i)
        holders.push_back(startHolder());
    for (const auto &holder : holders)
        ASSERT_TRUE(holder->isReady());
    for (const auto &holder : holders)
        holder->write(QStringLiteral("race Receipts k1 50"));
    int refusals = 0;
    for (const auto &holder : holders) {
        const QStringList reply = holder->readLine().split(QLatin1Char(' '));
        ASSERT_GE(reply.size(), 3) << reply.join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(reply.at(0), QStringLiteral("RACED"));
        refusals += reply.at(1).toInt();
        EXPECT_EQ(reply.at(2).toInt(), 0)
            << "of " << reply.at(1).toInt()
            << " refusals, first unnamed: " << QUrl::fromPercentEncoding(reply.value(3).toUtf8()).toStdString();
    }
    // With no refusals the helpers never met one another and the test has shown nothing.
    EXPECT_GT(refusals, 0) << "no race took place";
}

// Details are reported only when the process or session they name is the one that holds the lock;
// details naming anyone else give the plain one-line refusal.
TEST_P(RecordLockTest, DetailsAreTrustedOnlyWhileTheirWriterHoldsTheLock)
{
    const QString name = recordLockName(QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k1"));
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(gone.waitForFinished(10000));

    // A KVADMIN session takes the advisory lock for the name and writes a row naming the TAMOR
    // session's backend, which is alive but does not hold the lock.
    if (isPostgres()) {
        // The advisory lock held by a session that wrote no row; a row naming another live
        // backend, which does not hold it.
        QSqlDatabase raw = rawConnection(QStringLiteral("KVADMIN"));
        QSqlQuery query(raw);
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(PostgresRecordLocks::lockKey(name))));
        QSqlQuery other(rawConnection(QStringLiteral("TAMOR")));
        ASSERT_TRUE(other.exec(QStringLiteral("SELECT pg_backend_pid()")) && other.next());
        ASSERT_TRUE(query.exec(
            QStringLiteral(
                "INSERT INTO kvadmin.recordlocks VALUES ('%1', 'tamor', 'Receipts', 'k1', 'ghost', 'ghost', 'ghost.exe',"
                " LOCALTIMESTAMP, %2, NULL)")
                .arg(name)
                .arg(other.value(0).toInt())));
        const auto stale = tryLock(&ownerA, QStringLiteral("Receipts"), QStringLiteral("k1"));
        ASSERT_TRUE(stale.has_value());
        EXPECT_EQ(stale->message(), QStringLiteral("The requested lock could not be granted."));
        // The same row naming the session that holds the lock: trusted.
        ASSERT_TRUE(query.exec(QStringLiteral(
            "UPDATE kvadmin.recordlocks SET backendpid = pg_backend_pid(),"
            " backendstart = (SELECT backend_start FROM pg_stat_activity WHERE pid = pg_backend_pid())")));
        const auto live = tryLock(&ownerA, QStringLiteral("Receipts"), QStringLiteral("k1"));
        ASSERT_TRUE(live.has_value());
        EXPECT_EQ(live->UserName(), QStringLiteral("ghost"));
        return;
    }

    // SQLite: a lock file held by a file description of this test, its details naming a
    // process that has ended, then this process.
    SqliteRecordLocks files(dataFolder());
    ASSERT_TRUE(QDir().mkpath(files.folder()));
    const QByteArray path = QFile::encodeName(files.lockFilePath(name));
    // The test opens its own file description of the lock file; flock binds to that description,
    // so this process's connection meets it as another holder. LOCK_NB fails at once rather than
    // waiting if the file were already locked.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    auto writeDetails = [&](qint64 pid) {
        QJsonObject object{{QStringLiteral("UserName"), QStringLiteral("ghost")},
                           {QStringLiteral("TableName"), QStringLiteral("Receipts")},
                           {QStringLiteral("TimeLocked"), QStringLiteral("2026-03-07T14:05:09")},
                           {QStringLiteral("Pid"), pid},
                           {QStringLiteral("ProcessStart"),
                            processStartTime(pid).isEmpty() ? QStringLiteral("1") : processStartTime(pid)}};
        const QByteArray text = QJsonDocument(object).toJson();
        // Truncating before writing at offset 0 leaves no tail of the earlier, longer details in
        // the file.
        ASSERT_EQ(ftruncate(fd, 0), 0);
        ASSERT_EQ(pwrite(fd, text.constData(), size_t(text.size()), 0), text.size());
    };
    // Details naming an ended process give the plain refusal; the same details naming this
    // process, which holds the file through fd, are reported in full.
    writeDetails(gone.processId());
    const auto stale = tryLock(&ownerA, QStringLiteral("Receipts"), QStringLiteral("k1"));
    ASSERT_TRUE(stale.has_value());
    EXPECT_EQ(stale->message(), QStringLiteral("The requested lock could not be granted."));
    writeDetails(getpid());
    const auto live = tryLock(&ownerA, QStringLiteral("Receipts"), QStringLiteral("k1"));
    ASSERT_TRUE(live.has_value());
    EXPECT_EQ(live->UserName(), QStringLiteral("ghost"));
    EXPECT_EQ(live->TimeLocked(), QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)));
    ::close(fd);
}

// When the lock cannot be stored at all, the failure is an EDatabaseError rather than a lock
// conflict, and nothing is left held.
TEST_P(RecordLockTest, OtherFailuresAreDatabaseErrorsNotLockErrors)
{
    if (isPostgres()) {
        // Without the holder table the lock cannot be written: refused as a database error,
        // and the advisory lock is given back.
        execRaw(QStringLiteral("KVADMIN"), {QStringLiteral("DROP TABLE kvadmin.recordlocks")});
    } else {
        // The lock folder cannot be made: a file stands in its way.
        QFile blocker(QDir(dataFolder()).filePath(QStringLiteral("recordlocks")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    auto locks = RecordLocks::of(*connection);
    try {
        locks->lock(&ownerA, QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k1"));
        FAIL() << "locked without a place for the lock";
    } catch (const EKvDBLockError &) {
        FAIL() << "a failure to lock was reported as a conflict";
    } catch (const EDatabaseError &error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
    EXPECT_EQ(locks->count(), 0);
    // Another session can take the advisory lock at once, so the failed attempt gave it back.
    if (isPostgres()) {
        QSqlQuery query(rawConnection(QStringLiteral("KVADMIN")));
        const QString name = recordLockName(QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k1"));
        ASSERT_TRUE(
            query.exec(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(PostgresRecordLocks::lockKey(name))));
        ASSERT_TRUE(query.next());
        EXPECT_TRUE(query.value(0).toBool());
    }
}

// On PostgreSQL, a failed read of who holds a lock must not leave the transaction broken for the
// next lock and the commit.
TEST_P(RecordLockTest, AFailedHolderReadLeavesTheTransactionUsableForTheNextLock)
{
    if (!isPostgres())
        GTEST_SKIP() << "the holder is read by a statement on PostgreSQL only";
    auto holder = startHolder();
    ASSERT_EQ(holder->send(QStringLiteral("lock Receipts k1")), QStringLiteral("LOCKED"));
    auto locks = RecordLocks::of(*connection);
    // k0 is taken and released while the role can still read pg_locks, before the revoke below.
    locks->unlock(&ownerA,
                  locks->lock(&ownerA, QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k0")));
    // The application role may still take locks but no longer tell who holds them.
    execRaw(QStringLiteral("KVADMIN"), {QStringLiteral("REVOKE SELECT ON pg_catalog.pg_locks FROM PUBLIC")});
    connection->beginTransaction();
    try {
        // k1 is held by the helper and its holder can no longer be read, so the attempt fails as a
        // database error, not a conflict.
        locks->lock(&ownerA, QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k1"));
        FAIL() << "locked a row the helper holds";
    } catch (const EKvDBLockError &) {
        FAIL() << "the holder was read although the role may not read it";
    } catch (const EDatabaseError &) {
    }
    // In PostgreSQL a failed statement would abort the rest of the transaction; this lock, the
    // unlock and the commit all going through show the failure was contained.
    const QString name =
        locks->lock(&ownerA, QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k2"));
    locks->unlock(&ownerA, name);
    EXPECT_NO_THROW(connection->commit());
    EXPECT_EQ(locks->count(), 0);
    // The helper takes k2, so the commit carried out the deferred release.
    EXPECT_EQ(holder->send(QStringLiteral("lock Receipts k2")), QStringLiteral("LOCKED"));
}

// After taking a lock, the session has keepalive idle set to 60 and count set to 5, so the server
// watches a session that holds locks.
TEST_P(RecordLockTest, TheServerWatchesALockingSessionWithKeepalives)
{
    if (!isPostgres())
        GTEST_SKIP() << "PostgreSQL sessions only";
    RecordLocks::of(*connection)
        ->lock(&ownerA, QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k1"));
    QSqlQuery query(connection->database());
    ASSERT_TRUE(query.exec(QStringLiteral("SHOW tcp_keepalives_idle")) && query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("60"));
    ASSERT_TRUE(query.exec(QStringLiteral("SHOW tcp_keepalives_count")) && query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("5"));
}

// The application role's connection string both takes locks and reads their holders, as does the
// fixture's connection.
TEST_P(RecordLockTest, TheApplicationRoleLocksAndReadsHolders)
{
    if (!isPostgres())
        GTEST_SKIP() << "PostgreSQL roles only";
    const QString appRole = connectionString(QStringLiteral("TAMOR"));
    // The connection string must log in as the application role, or this case tests nothing about
    // it.
    ASSERT_NE(appRole.indexOf(QStringLiteral("User ID=tamorix_app")), -1);
    LockHolderProcess holder(appRole);
    ASSERT_TRUE(holder.isReady());
    ASSERT_EQ(holder.send(QStringLiteral("lock Receipts k1")), QStringLiteral("LOCKED"));

    auto app = SqlConnection::open(appRole);
    for (SqlConnection *session : {app.get(), connection.get()}) {
        try {
            RecordLocks::of(*session)->lock(&ownerA, QStringLiteral("tamor"), QStringLiteral("Receipts"),
                                            QStringLiteral("k1"));
            FAIL() << "locked a row the helper holds";
        } catch (const EKvDBLockError &error) {
            EXPECT_EQ(error.ProgramName(), QStringLiteral("test_framework_data_helper"));
        }
    }
    ASSERT_EQ(holder.send(QStringLiteral("unlock Receipts k1")), QStringLiteral("UNLOCKED"));
    EXPECT_NO_THROW(RecordLocks::of(*app)->lock(&ownerA, QStringLiteral("tamor"), QStringLiteral("Receipts"),
                                                QStringLiteral("k1")));
}

// The key holds a slash and a percent sign; its release must leave no lock, row or file beyond the
// one spare described below.
TEST_P(RecordLockTest, ReleasedLocksLeaveNothingBehind)
{
    auto locks = RecordLocks::of(*connection);
    const QString name =
        locks->lock(&ownerA, QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k/1%"));
    locks->unlock(&ownerA, name);
    if (isPostgres()) {
        // No advisory lock; the released lock's row, no longer trusted, goes with the session,
        // and a killed session's row with the next session's first lock.
        QSqlQuery query(rawConnection(QStringLiteral("KVADMIN")));
        const auto scalar = [&query](const QString &sql) {
            EXPECT_TRUE(query.exec(sql) && query.next()) << sql.toStdString();
            return query.value(0).toInt();
        };
        // No advisory lock remains in this database after the unlock; the row stays until its
        // session closes.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory'"
                                  " AND database = (SELECT oid FROM pg_database WHERE datname = current_database())")),
            0);
        locks.reset();
        connection.reset();
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM kvadmin.recordlocks")), 0);

        auto holder = startHolder();
        ASSERT_EQ(holder->send(QStringLiteral("lock Receipts k1")), QStringLiteral("LOCKED"));
        // The killed helper's backend pid is read from its row before the kill; the loop then
        // waits up to ten seconds for that backend to leave pg_stat_activity.
        const int killedPid = scalar(QStringLiteral("SELECT backendpid FROM kvadmin.recordlocks"));
        holder->killHard();
        QElapsedTimer timer;
        timer.start();
        while (scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(killedPid)) > 0
               && timer.elapsed() < 10000)
            QThread::msleep(20);
        // The dead session's row outlives it until the first lock of the connection opened next
        // removes it.
        ASSERT_EQ(scalar(QStringLiteral("SELECT count(*) FROM kvadmin.recordlocks")), 1);
        connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
        locks = RecordLocks::of(*connection);
        locks->unlock(&ownerA,
                      locks->lock(&ownerA, QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k2")));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM kvadmin.recordlocks WHERE uniquekey = 'k1'")), 0);
        return;
    }
    // SQLite: the released file stays as the connection's spare and goes with the connection;
    // the spare of a killed process goes with the next connection's first lock.
    const QDir folder(dataFolder() + QStringLiteral("/recordlocks"));
    const auto files = [&folder] { return folder.entryList(QDir::Files | QDir::Hidden); };
    const QString ownSpare = QStringLiteral(".spare-%1-").arg(getpid());
    // After the unlock exactly one file remains, this process's spare, named ".spare-<pid>-";
    // closing the connection removes it.
    ASSERT_EQ(files().size(), 1) << files().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(files().constFirst().startsWith(ownSpare)) << files().constFirst().toStdString();
    locks.reset();
    connection.reset();
    EXPECT_TRUE(files().isEmpty()) << files().join(QLatin1Char(' ')).toStdString();

    auto holder = startHolder();
    ASSERT_EQ(holder->send(QStringLiteral("lock Receipts k1")), QStringLiteral("LOCKED"));
    ASSERT_EQ(holder->send(QStringLiteral("unlock Receipts k1")), QStringLiteral("UNLOCKED"));
    // The helper's lock and unlock leave its spare; killing it leaves that spare behind.
    holder->killHard();
    ASSERT_EQ(files().size(), 1) << "the killed helper's spare";
    connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    locks = RecordLocks::of(*connection);
    locks->unlock(&ownerA,
                  locks->lock(&ownerA, QStringLiteral("tamor"), QStringLiteral("Receipts"), QStringLiteral("k1")));
    // After the new connection's first lock and unlock, the only file is this process's spare, so
    // the killed helper's spare was removed.
    ASSERT_EQ(files().size(), 1) << files().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(files().constFirst().startsWith(ownSpare)) << files().constFirst().toStdString();
}

// Instantiates every RecordLockTest case for both database engines.
TAMORIX_BOTH_ENGINES(RecordLockTest);
