#pragma once

#include "platform/sql/SqlConnection.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Record locks between users: one lock per row, named after the database, the updating table and
// the row key, atomic to take, naming its holder, refused to every other dataset (also one of this
// program on the same connection) and gone when the holder's connection or process ends.
//
// RecordLocks is the registry of one connection; a RecordLockProvider takes and releases the
// locks on the engine: PostgresRecordLocks (session advisory locks, holder details in
// kvadmin.recordlocks) and SqliteRecordLocks (flock on one file per lock beside the databases).

// Who holds a lock, as the holder wrote it.
struct RecordLockDetails
{
    QString databaseName;
    QString tableName;
    QString uniqueKey;
    QString computerName;
    QString userName;
    QString programName;
    QDateTime timeLocked;

    // This process's details for a lock it takes now, each cut to its column's width.
    static RecordLockDetails ofThisProcess(const QString &database, const QString &table, const QString &key);
    bool operator==(const RecordLockDetails &other) const = default;
};

// "LOCK-" + DATABASE + "." + TABLE + "." + key: database and table compare without regard to
// case, the key exactly.
QString recordLockName(const QString &database, const QString &table, const QString &key);

// Takes and releases locks on one connection's engine. tryLock is the atomic test-and-set; it
// returns false only when another session or process holds the lock, with *holder set to the
// holder's details when they can be trusted. Every other failure throws EDatabaseError.
class RecordLockProvider
{
public:
    virtual ~RecordLockProvider() = default;
    virtual bool tryLock(const QString &name, const RecordLockDetails &details,
                         std::optional<RecordLockDetails> *holder) = 0;
    // Throws EDatabaseError when the release fails.
    virtual void unlock(const QString &name) = 0;
    // After the connection's transaction ended and the releases it held back were made.
    virtual void transactionEnded() { }
};

// The lock registry of one connection (one per connection, living as long as it). It remembers
// which dataset holds each lock, so a second dataset of this program is refused with this
// program's own details without asking the engine, and it holds back releases requested inside
// a client transaction until the transaction ends.
class RecordLocks : public SqlConnectionExtension
{
public:
    using Owner = const void *;

    // The connection's registry, created with the engine's provider on first use.
    static std::shared_ptr<RecordLocks> of(SqlConnection &connection);
    // Gives the connection a registry over another provider (tests: a recording fake).
    static std::shared_ptr<RecordLocks> install(SqlConnection &connection,
                                                std::unique_ptr<RecordLockProvider> provider);

    ~RecordLocks() override;

    // Takes the lock of a row for owner and returns its name. An owner asking again for a lock it
    // holds keeps it. Throws EKvDBLockError when another dataset or process holds the lock,
    // EDatabaseError when the lock cannot be taken for another reason.
    QString lock(Owner owner, const QString &database, const QString &table, const QString &key);
    // Releases owner's lock; inside a client transaction once the transaction ends. A failed
    // release is only logged: the lock goes with the connection at the latest.
    void unlock(Owner owner, const QString &name);

    // The dataset holding a lock of this connection (null when none does).
    Owner holder(const QString &name) const;
    // Locks this connection holds, including those waiting for the transaction's end.
    int count() const { return int(m_held.size() + m_pendingRelease.size()); }

    void transactionEnded() override;

private:
    RecordLocks(SqlConnection &connection, std::unique_ptr<RecordLockProvider> provider);
    bool take(const QString &name, const RecordLockDetails &details, std::optional<RecordLockDetails> *holder);
    void release(const QString &name);

    struct Held
    {
        Owner owner = nullptr;
        RecordLockDetails details;
    };

    SqlConnection &m_connection;
    std::unique_ptr<RecordLockProvider> m_provider;
    QHash<QString, Held> m_held;
    QHash<QString, Held> m_pendingRelease;
};

// PostgreSQL: pg_try_advisory_lock on the first 8 bytes of the name's SHA-256 is the
// test-and-set; the holder's details are upserted into the unlogged table kvadmin.recordlocks
// with its backend's pid and start time, by the statement that takes the lock, and are read
// back only while that backend holds the advisory lock. A take and a release are one statement
// each, prepared once per connection; the release writes nothing (the row, no longer trusted,
// stays until the lock is taken again or the session ends). The lock dies with the session: a
// killed client's socket closes at once, and the server's own TCP keepalives on the session
// notice a client lost with its network.
//
// Inside a client transaction the details are seen by others at its commit; they are written
// again when it ends, so a rollback does not take them from a lock that is still held.
class PostgresRecordLocks : public RecordLockProvider
{
public:
    explicit PostgresRecordLocks(SqlConnection &connection);
    ~PostgresRecordLocks() override;

    bool tryLock(const QString &name, const RecordLockDetails &details,
                 std::optional<RecordLockDetails> *holder) override;
    void unlock(const QString &name) override;
    void transactionEnded() override;

    // The advisory lock key of a lock name.
    static qint64 lockKey(const QString &name);

private:
    void prepareSession();
    bool take(const QString &name, const RecordLockDetails &details);
    std::optional<RecordLockDetails> readHolder(const QString &name);
    void writeDetails(const QString &name, const RecordLockDetails &details);

    SqlConnection &m_connection;
    bool m_sessionPrepared = false;
    QString m_backendStart; // as text, exact to the microsecond
    QSqlQuery m_take;
    std::optional<RecordLockDetails> m_takePreparedFor; // whose session values m_take holds
    QSqlQuery m_readHolder;
    QSqlQuery m_release;
    QHash<QString, RecordLockDetails> m_takenInTransaction;
};

// SQLite: one file per lock in the folder "recordlocks" beside the database files, locked with
// flock(LOCK_EX | LOCK_NB) on its own open file description, so two connections of one process
// exclude each other too. Each of a connection's files is locked from its making to its end
// under a name of its own (".spare-<pid>-<n>"); a take writes the holder's details into such a
// spare file and then gives it the lock's name as a second name (link), so whoever finds the
// name finds the details, and a release removes that name again. A take and release thus make
// and remove no file. Details are trusted only while the process they name (pid and start
// time) lives; files a dead process left are removed by the next taker. Local file systems with
// hard links only.
class SqliteRecordLocks : public RecordLockProvider
{
public:
    explicit SqliteRecordLocks(const QString &dataFolder);
    ~SqliteRecordLocks() override;

    bool tryLock(const QString &name, const RecordLockDetails &details,
                 std::optional<RecordLockDetails> *holder) override;
    void unlock(const QString &name) override;

    QString folder() const { return m_folder; }
    // The file of a lock name (percent-encoded).
    QString lockFilePath(const QString &name) const;

private:
    struct LockFile
    {
        int fd = -1; // holds the flock as long as the file lives
        QByteArray ownPath;
        QByteArray lockPath; // while it holds a lock
        qsizetype size = 0; // of the text in it
    };

    QByteArray lockFile(const QString &name) const;
    // Writes the details into the spare, made on first use.
    void writeSpare(const QByteArray &details);
    LockFile newSpare();
    static void discard(LockFile &file);
    void removeDeadSpares() const;

    QString m_folder;
    QByteArray m_folderPath;
    LockFile m_spare; // fd -1 while there is none
    bool m_deadSparesRemoved = false;
    QHash<QString, LockFile> m_files;
};

// The start time of a process (field 22 of /proc/<pid>/stat, clock ticks since boot); empty
// when the process does not exist.
QString processStartTime(qint64 pid);
