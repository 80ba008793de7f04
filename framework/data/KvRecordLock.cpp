#include "framework/data/KvRecordLock.h"

#include "framework/data/KvMSAccess.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/system/Exceptions.h"
#include "platform/system/SystemInfo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kExtensionKey = "RecordLocks";
// How long a refusal that found no details of its holder is tried again.
const int kHolderWaitMs = 500;
// Times as the holders write them: "yyyy-MM-ddTHH:mm:ss".
const char kDateTimeFormat[] = "yyyy-MM-ddTHH:mm:ss";

// A time in kDateTimeFormat, without a format parser: it is written on every take.
QString lockTimeText(const QDateTime &time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(), date.day(), clock.hour(),
                             clock.minute(), clock.second());
}

QString serverText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

QString systemError(const QString &what, int error)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error)));
}

QString programFileName()
{
    static const QString name = QFileInfo(GetProgramFilePath()).fileName();
    return name;
}

} // namespace

// ---------------------------------------------------------------- names and details

RecordLockDetails RecordLockDetails::ofThisProcess(const QString &database, const QString &table, const QString &key)
{
    static const QString computer = GetLocalComputerName();
    static const QString user = OsUserName();
    RecordLockDetails details;
    details.databaseName = database.left(30);
    details.tableName = table.left(100);
    details.uniqueKey = key.left(22);
    details.computerName = computer.left(30);
    details.userName = user.left(30);
    details.programName = programFileName().left(30);
    // Whole seconds: what the holder wrote is what a competitor reads back.
    const QDateTime now = QDateTime::currentDateTime();
    details.timeLocked = now.addMSecs(-now.time().msec());
    return details;
}

QString recordLockName(const QString &database, const QString &table, const QString &key)
{
    QString name;
    name.reserve(7 + database.size() + table.size() + key.size());
    return name.append(QLatin1String("LOCK-"))
        .append(database.toUpper())
        .append(QLatin1Char('.'))
        .append(table.toUpper())
        .append(QLatin1Char('.'))
        .append(key);
}

QString processStartTime(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    // The command name in parentheses may hold blanks: count the fields after its end.
    const qsizetype end = text.lastIndexOf(')');
    if (end < 0)
        return {};
    const QList<QByteArray> fields = text.mid(end + 2).split(' ');
    // Field 3 (state) is the first after the name; the start time is field 22.
    return fields.size() > 19 ? QString::fromLatin1(fields.at(19)) : QString();
}

// ---------------------------------------------------------------- the registry

RecordLocks::RecordLocks(SqlConnection &connection, std::unique_ptr<RecordLockProvider> provider)
    : m_connection(connection)
    , m_provider(std::move(provider))
{
}

RecordLocks::~RecordLocks()
{
    const QList<QString> names = m_held.keys() + m_pendingRelease.keys();
    for (const QString &name : names)
        release(name);
}

std::shared_ptr<RecordLocks> RecordLocks::of(SqlConnection &connection)
{
    if (auto existing = std::dynamic_pointer_cast<RecordLocks>(connection.extension(kExtensionKey)))
        return existing;
    std::unique_ptr<RecordLockProvider> provider;
    if (connection.dialect().hasSessionLocks())
        provider = std::make_unique<PostgresRecordLocks>(connection);
    else
        provider = std::make_unique<SqliteRecordLocks>(connection.settings().dataFolder);
    return install(connection, std::move(provider));
}

std::shared_ptr<RecordLocks> RecordLocks::install(SqlConnection &connection,
                                                  std::unique_ptr<RecordLockProvider> provider)
{
    std::shared_ptr<RecordLocks> locks(new RecordLocks(connection, std::move(provider)));
    connection.setExtension(kExtensionKey, locks);
    return locks;
}

QString RecordLocks::lock(Owner owner, const QString &database, const QString &table, const QString &key)
{
    const QString name = recordLockName(database, table, key);
    const auto held = m_held.constFind(name);
    if (held != m_held.cend()) {
        if (held->owner == owner)
            return name;
        throw EKvDBLockError::refused(held->details);
    }
    // Released inside the transaction that is still open: still ours, hand it over.
    const auto pending = m_pendingRelease.find(name);
    if (pending != m_pendingRelease.end()) {
        Held taken = *pending;
        m_pendingRelease.erase(pending);
        taken.owner = owner;
        m_held.insert(name, taken);
        return name;
    }
    const RecordLockDetails details = RecordLockDetails::ofThisProcess(database, table, key);
    std::optional<RecordLockDetails> holder;
    if (!take(name, details, &holder))
        throw EKvDBLockError::refused(holder);
    m_held.insert(name, Held{owner, details});
    return name;
}

bool RecordLocks::take(const QString &name, const RecordLockDetails &details, std::optional<RecordLockDetails> *holder)
{
    // A refusal names its holder. The holder's details can be missing for a moment: on
    // PostgreSQL until the statement that took the lock commits (or the client transaction
    // around it), and on both a holder that lets go between the refusal and the reading of its
    // details leaves none. So such a refusal is tried again for a short while (taking the lock
    // if it came free); only a holder that left no details goes unnamed.
    QDeadlineTimer deadline(kHolderWaitMs);
    for (int pause = 1;; pause = qMin(2 * pause, 25)) {
        if (m_provider->tryLock(name, details, holder))
            return true;
        if (holder->has_value() || deadline.hasExpired())
            return false;
        QThread::msleep(pause);
    }
}

void RecordLocks::unlock(Owner owner, const QString &name)
{
    const auto held = m_held.find(name);
    if (held == m_held.end() || held->owner != owner)
        return;
    if (m_connection.inTransaction()) {
        m_pendingRelease.insert(name, *held);
        m_held.erase(held);
        return;
    }
    m_held.erase(held);
    release(name);
}

RecordLocks::Owner RecordLocks::holder(const QString &name) const
{
    return m_held.value(name).owner;
}

void RecordLocks::transactionEnded()
{
    const QList<QString> names = m_pendingRelease.keys();
    m_pendingRelease.clear();
    for (const QString &name : names)
        release(name);
    m_provider->transactionEnded();
}

void RecordLocks::release(const QString &name)
{
    try {
        m_provider->unlock(name);
    } catch (const Exception &error) {
        // The engine frees it with the connection at the latest.
        qWarning("Record lock %s not released: %s", qPrintable(name), qPrintable(error.message()));
    }
}

// ---------------------------------------------------------------- PostgreSQL

qint64 PostgresRecordLocks::lockKey(const QString &name)
{
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    return qFromBigEndian<qint64>(hash.constData());
}

namespace {

// Writes the holder's row when the condition holds; returns a row if it did. What stays the
// same for the session (computer, user, program, backend start) is written into the text, the
// rest is bound by bindRequest, the lock key last (in the condition).
QString writeDetailsSql(const SqlDialect &dialect, const RecordLockDetails &details, const QString &backendStart,
                        const char *condition)
{
    return QStringLiteral(
               "INSERT INTO kvadmin.recordlocks (lockname, databasename, tablename, uniquekey, computername,"
               " username, programname, timelocked, backendpid, backendstart)"
               " SELECT CAST(? AS text), CAST(? AS text), CAST(? AS text), CAST(? AS text), %1, %2, %3,"
               " CAST(? AS timestamp), pg_backend_pid(), CAST(%4 AS timestamptz)"
               " WHERE %5"
               " ON CONFLICT (lockname) DO UPDATE SET databasename = EXCLUDED.databasename,"
               " tablename = EXCLUDED.tablename, uniquekey = EXCLUDED.uniquekey, computername = EXCLUDED.computername,"
               " username = EXCLUDED.username, programname = EXCLUDED.programname, timelocked = EXCLUDED.timelocked,"
               " backendpid = EXCLUDED.backendpid, backendstart = EXCLUDED.backendstart"
               " RETURNING 1")
        .arg(dialect.quoteString(details.computerName), dialect.quoteString(details.userName),
             dialect.quoteString(details.programName), dialect.quoteString(backendStart), QLatin1String(condition));
}

// Whether two details name the same computer, user and program.
bool sameSession(const RecordLockDetails &a, const RecordLockDetails &b)
{
    return a.computerName == b.computerName && a.userName == b.userName && a.programName == b.programName;
}

// Takes the lock and writes the details in one statement.
const char kTakeCondition[] = "pg_try_advisory_lock(CAST(? AS bigint))";
// The lock is held already: its key only fills its place.
const char kHeldCondition[] = "CAST(? AS bigint) IS NOT NULL";

// The holder's details, trusted only while the session that wrote them holds the advisory lock
// (pid, and backend start where this role may see it, since pids are reused).
const char kReadHolderSql[] =
    "SELECT r.databasename, r.tablename, r.uniquekey, r.computername, r.username, r.programname,"
    " r.timelocked FROM kvadmin.recordlocks r"
    " WHERE r.lockname = CAST(? AS text)"
    " AND EXISTS (SELECT 1 FROM pg_locks l WHERE l.locktype = 'advisory' AND l.granted"
    " AND l.objsubid = 1 AND l.pid = r.backendpid"
    " AND CAST(l.classid AS bigint) = ((CAST(? AS bigint) >> 32) & 4294967295)"
    " AND CAST(l.objid AS bigint) = (CAST(? AS bigint) & 4294967295)"
    " AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()))"
    " AND COALESCE((SELECT s.backend_start FROM pg_stat_get_activity(r.backendpid) s), r.backendstart)"
    " IS NOT DISTINCT FROM r.backendstart";

// A release leaves the row: it is trusted no more, and the next take of the lock writes over
// it. A session's rows go when it closes, those of sessions that died with the next session.
const char kReleaseSql[] = "SELECT pg_advisory_unlock(CAST(? AS bigint))";

void bindRequest(QSqlQuery &query, const QString &name, const RecordLockDetails &details)
{
    query.bindValue(0, name);
    query.bindValue(1, details.databaseName);
    query.bindValue(2, details.tableName);
    query.bindValue(3, details.uniqueKey);
    query.bindValue(4, lockTimeText(details.timeLocked));
    query.bindValue(5, PostgresRecordLocks::lockKey(name));
}

void prepare(QSqlQuery &query, const QString &sql)
{
    if (!query.prepare(sql))
        throw EDatabaseError::fromEngine(serverText(query.lastError()));
}

// After a failed statement: the advisory lock, if that statement took it, is given back.
void giveBackAdvisoryLock(const QSqlDatabase &database, const QString &name)
{
    QSqlQuery unlock(database);
    unlock.prepare(QStringLiteral("SELECT pg_advisory_unlock(?)"));
    unlock.addBindValue(PostgresRecordLocks::lockKey(name));
    if (!unlock.exec())
        qWarning("Advisory lock of %s not given back: %s", qPrintable(name),
                 qPrintable(serverText(unlock.lastError())));
}

} // namespace

PostgresRecordLocks::PostgresRecordLocks(SqlConnection &connection)
    : m_connection(connection)
    , m_take(connection.database())
    , m_readHolder(connection.database())
    , m_release(connection.database())
{
}

PostgresRecordLocks::~PostgresRecordLocks()
{
    if (m_backendStart.isEmpty())
        return; // wrote nothing
    QSqlQuery remove(m_connection.database());
    if (!remove.exec(QStringLiteral("DELETE FROM kvadmin.recordlocks WHERE backendpid = pg_backend_pid()")))
        qWarning("Record-lock rows of this session not removed: %s", qPrintable(serverText(remove.lastError())));
}

void PostgresRecordLocks::prepareSession()
{
    if (m_sessionPrepared)
        return;
    // libpq's keepalives let the client notice a lost server; these let the server notice a
    // lost client (without them the system default, often two hours), so its locks go. The
    // backend's start is read once, as exact text: reading it per lock costs a copy of every
    // backend's status. Rows of sessions that are gone are removed.
    QSqlQuery session(m_connection.database());
    if (!session.exec(
            QStringLiteral("WITH gone AS (DELETE FROM kvadmin.recordlocks r"
                           " WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = r.backendpid))"
                           " SELECT set_config('tcp_keepalives_idle', '60', false),"
                           " set_config('tcp_keepalives_interval', '10', false),"
                           " set_config('tcp_keepalives_count', '5', false),"
                           " (SELECT CAST(backend_start AS text) FROM pg_stat_get_activity(pg_backend_pid()))"))
        || !session.next())
        throw EDatabaseError::fromEngine(serverText(session.lastError()));
    m_backendStart = session.value(3).toString();
    m_takePreparedFor.reset();
    prepare(m_readHolder, QLatin1String(kReadHolderSql));
    prepare(m_release, QLatin1String(kReleaseSql));
    m_sessionPrepared = !m_connection.inTransaction(); // a rolled-back setting is undone
}

bool PostgresRecordLocks::tryLock(const QString &name, const RecordLockDetails &details,
                                  std::optional<RecordLockDetails> *holder)
{
    // Inside a client transaction a failed statement must not abort it: a savepoint, rolled
    // back on every path that fails, keeps the transaction usable.
    std::optional<SqlTransaction> savepoint;
    if (m_connection.inTransaction())
        savepoint.emplace(m_connection);
    prepareSession();
    bool taken = false;
    try {
        taken = take(name, details);
    } catch (const EDatabaseError &) {
        // The failed statement may have taken the advisory lock: given back once the savepoint
        // made the transaction usable again.
        savepoint.reset();
        giveBackAdvisoryLock(m_connection.database(), name);
        throw;
    }
    if (!taken)
        *holder = readHolder(name);
    if (savepoint) {
        savepoint->commit();
        if (taken)
            m_takenInTransaction.insert(name, details);
    }
    return taken;
}

bool PostgresRecordLocks::take(const QString &name, const RecordLockDetails &details)
{
    if (!m_takePreparedFor || !sameSession(*m_takePreparedFor, details)) {
        prepare(m_take, writeDetailsSql(m_connection.dialect(), details, m_backendStart, kTakeCondition));
        m_takePreparedFor = details;
    }
    bindRequest(m_take, name, details);
    if (!m_take.exec())
        throw EDatabaseError::fromEngine(serverText(m_take.lastError()));
    const bool taken = m_take.next();
    m_take.finish();
    return taken;
}

std::optional<RecordLockDetails> PostgresRecordLocks::readHolder(const QString &name)
{
    const qint64 key = lockKey(name);
    m_readHolder.bindValue(0, name);
    m_readHolder.bindValue(1, key);
    m_readHolder.bindValue(2, key);
    if (!m_readHolder.exec())
        throw EDatabaseError::fromEngine(serverText(m_readHolder.lastError()));
    std::optional<RecordLockDetails> holder;
    if (m_readHolder.next()) {
        RecordLockDetails details;
        details.databaseName = m_readHolder.value(0).toString();
        details.tableName = m_readHolder.value(1).toString();
        details.uniqueKey = m_readHolder.value(2).toString();
        details.computerName = m_readHolder.value(3).toString();
        details.userName = m_readHolder.value(4).toString();
        details.programName = m_readHolder.value(5).toString();
        details.timeLocked = m_readHolder.value(6).toDateTime();
        holder = details;
    }
    m_readHolder.finish();
    return holder;
}

void PostgresRecordLocks::unlock(const QString &name)
{
    m_takenInTransaction.remove(name);
    prepareSession();
    m_release.bindValue(0, lockKey(name));
    const bool released = m_release.exec();
    m_release.finish();
    if (!released)
        throw EDatabaseError::fromEngine(serverText(m_release.lastError()));
}

void PostgresRecordLocks::transactionEnded()
{
    // A rollback took back the details of locks taken inside the transaction; they are held
    // still, so they are written again (after a commit this writes the same row).
    const QHash<QString, RecordLockDetails> taken = std::exchange(m_takenInTransaction, {});
    for (auto lock = taken.cbegin(); lock != taken.cend(); ++lock) {
        try {
            writeDetails(lock.key(), lock.value());
        } catch (const Exception &error) {
            qWarning("Details of record lock %s not written: %s", qPrintable(lock.key()), qPrintable(error.message()));
        }
    }
}

void PostgresRecordLocks::writeDetails(const QString &name, const RecordLockDetails &details)
{
    QSqlQuery write(m_connection.database());
    prepare(write, writeDetailsSql(m_connection.dialect(), details, m_backendStart, kHeldCondition));
    bindRequest(write, name, details);
    if (!write.exec())
        throw EDatabaseError::fromEngine(serverText(write.lastError()));
}

// ---------------------------------------------------------------- SQLite

namespace {

// This process's start time, which its lock files name.
const QString &ownStartTime()
{
    static const QString start = processStartTime(getpid());
    return start;
}

// A JSON string. Written by hand: a lock file is written on every take, and building it
// through QJsonDocument costs more than all the file operations of the take.
void appendJsonString(QByteArray &text, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    text.append('"');
    if (std::none_of(utf8.cbegin(), utf8.cend(), [](char c) { return c == '"' || c == '\\' || uchar(c) < 0x20; }))
        return void(text.append(utf8).append('"'));
    for (const char c : utf8) {
        if (c == '"' || c == '\\')
            text.append('\\').append(c);
        else if (uchar(c) < 0x20)
            text.append("\\u00").append(QByteArray::number(uchar(c), 16).rightJustified(2, '0'));
        else
            text.append(c);
    }
    text.append('"');
}

// The lock file's text: a JSON object (read by detailsFromText).
QByteArray detailsText(const RecordLockDetails &details)
{
    const std::pair<const char *, QString> fields[] = {
        {"DatabaseName", details.databaseName},
        {"TableName", details.tableName},
        {"UniqueKey", details.uniqueKey},
        {"ComputerName", details.computerName},
        {"UserName", details.userName},
        {"ProgramName", details.programName},
        {"TimeLocked", lockTimeText(details.timeLocked)},
        {"ProcessStart", ownStartTime()},
    };
    QByteArray text;
    text.reserve(512);
    text.append("{\"Pid\":").append(QByteArray::number(qint64(getpid())));
    for (const auto &[name, value] : fields) {
        text.append(",\"").append(name).append("\":");
        appendJsonString(text, value);
    }
    return text.append("}\n");
}

// The details in a lock file, when the process they name still lives.
std::optional<RecordLockDetails> detailsFromText(const QByteArray &text)
{
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    const qint64 pid = object.value(QStringLiteral("Pid")).toInteger();
    const QString start = object.value(QStringLiteral("ProcessStart")).toString();
    if (pid <= 0 || start.isEmpty() || processStartTime(pid) != start)
        return std::nullopt;
    RecordLockDetails details;
    details.databaseName = object.value(QStringLiteral("DatabaseName")).toString();
    details.tableName = object.value(QStringLiteral("TableName")).toString();
    details.uniqueKey = object.value(QStringLiteral("UniqueKey")).toString();
    details.computerName = object.value(QStringLiteral("ComputerName")).toString();
    details.userName = object.value(QStringLiteral("UserName")).toString();
    details.programName = object.value(QStringLiteral("ProgramName")).toString();
    details.timeLocked =
        QDateTime::fromString(object.value(QStringLiteral("TimeLocked")).toString(), QLatin1String(kDateTimeFormat));
    return details;
}

QByteArray readAll(int fd)
{
    QByteArray text;
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, offset);
        if (n <= 0)
            break;
        text.append(buffer, n);
        offset += n;
    }
    return text;
}

bool writeAll(int fd, const QByteArray &text)
{
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t n = pwrite(fd, text.constData() + done, size_t(text.size() - done), off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

// Whether the file open on fd is the one under path.
bool isNamed(int fd, const QByteArray &path)
{
    struct stat opened
    { };
    struct stat named
    { };
    return fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_ino == named.st_ino
           && opened.st_dev == named.st_dev;
}

const char kSparePrefix[] = ".spare-";

} // namespace

SqliteRecordLocks::SqliteRecordLocks(const QString &dataFolder)
    : m_folder(QDir(dataFolder).filePath(QStringLiteral("recordlocks")))
    , m_folderPath(QFile::encodeName(m_folder))
{
}

SqliteRecordLocks::~SqliteRecordLocks()
{
    const QList<QString> names = m_files.keys();
    for (const QString &name : names) {
        try {
            unlock(name);
        } catch (const Exception &error) {
            qWarning("Record lock %s not released: %s", qPrintable(name), qPrintable(error.message()));
        }
    }
    discard(m_spare);
}

QString SqliteRecordLocks::lockFilePath(const QString &name) const
{
    return QFile::decodeName(lockFile(name));
}

QByteArray SqliteRecordLocks::lockFile(const QString &name) const
{
    QByteArray encoded = QUrl::toPercentEncoding(name, "-_.", "%");
    if (encoded.startsWith('.'))
        encoded.replace(0, 1, "%2E");
    // File names are limited to 255 bytes; long names go by their hash.
    if (encoded.size() > 200)
        encoded = "LOCK-" + QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
    QByteArray path;
    path.reserve(m_folderPath.size() + encoded.size() + 6);
    return path.append(m_folderPath).append('/').append(encoded).append(".lock");
}

bool SqliteRecordLocks::tryLock(const QString &name, const RecordLockDetails &details,
                                std::optional<RecordLockDetails> *holder)
{
    if (m_files.contains(name))
        throw EDatabaseError(QStringLiteral("Record lock %1 is already held by this connection.").arg(name));
    const QByteArray path = lockFile(name);
    writeSpare(detailsText(details));
    for (;;) {
        if (::link(m_spare.ownPath.constData(), path.constData()) == 0) {
            LockFile held = std::exchange(m_spare, LockFile());
            held.lockPath = path;
            m_files.insert(name, held);
            return true;
        }
        if (errno != EEXIST) {
            const int error = errno;
            throw EDatabaseError(systemError(
                QStringLiteral("Cannot create the record-lock file %1%2")
                    .arg(QFile::decodeName(path),
                         error == EPERM ? QStringLiteral(" (the file system has no hard links)") : QString()),
                error));
        }

        // Another file has the name: a holder's, or one its dead holder left.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                continue; // let go meanwhile
            throw EDatabaseError(
                systemError(QStringLiteral("Cannot open the record-lock file %1").arg(QFile::decodeName(path)), errno));
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // No one holds it. Removed while locked (when still under the name), so no one
            // else removes a file that has meanwhile become a holder's.
            const bool removed = !isNamed(fd, path) || ::unlink(path.constData()) == 0 || errno == ENOENT;
            const int error = errno;
            ::close(fd);
            if (!removed)
                throw EDatabaseError(systemError(
                    QStringLiteral("Cannot remove the record-lock file %1").arg(QFile::decodeName(path)), error));
            continue;
        }
        const int error = errno;
        if (error == EWOULDBLOCK) {
            const QByteArray text = readAll(fd);
            // Still under the name after reading: the details are this lock's (a holder that
            // let go meanwhile rewrites the file for its next lock).
            const bool current = isNamed(fd, path);
            ::close(fd);
            if (!current)
                continue;
            *holder = detailsFromText(text);
            return false;
        }
        ::close(fd);
        if (error != EINTR)
            throw EDatabaseError(
                systemError(QStringLiteral("Cannot lock the record-lock file %1").arg(QFile::decodeName(path)), error));
    }
}

void SqliteRecordLocks::unlock(const QString &name)
{
    const auto file = m_files.find(name);
    if (file == m_files.end())
        return;
    LockFile held = *file;
    m_files.erase(file);
    // The lock's name goes while the file is still locked, so no one locks a file that is
    // about to lose its name. The file keeps its own name and lock: the spare for the next lock.
    const bool removed = ::unlink(held.lockPath.constData()) == 0 || errno == ENOENT;
    const int error = errno;
    if (!removed || m_spare.fd >= 0) {
        discard(held);
        if (!removed)
            throw EDatabaseError(systemError(
                QStringLiteral("Cannot remove the record-lock file %1").arg(QFile::decodeName(held.lockPath)), error));
        return;
    }
    held.lockPath.clear();
    m_spare = held;
}

void SqliteRecordLocks::writeSpare(const QByteArray &details)
{
    if (m_spare.fd < 0)
        m_spare = newSpare();
    // Blanks after the object pad it over a longer text written before, which spares a truncate.
    const QByteArray text = details.leftJustified(m_spare.size, ' ');
    if (!writeAll(m_spare.fd, text))
        throw EDatabaseError(systemError(
            QStringLiteral("Cannot write the record-lock file %1").arg(QFile::decodeName(m_spare.ownPath)), errno));
    m_spare.size = text.size();
}

SqliteRecordLocks::LockFile SqliteRecordLocks::newSpare()
{
    if (!m_deadSparesRemoved) {
        removeDeadSpares();
        m_deadSparesRemoved = true;
    }
    static std::atomic<int> counter{0};
    for (bool folderMade = false;;) {
        LockFile spare;
        spare.ownPath = m_folderPath + '/' + kSparePrefix + QByteArray::number(qint64(getpid())) + '-'
                        + QByteArray::number(++counter);
        spare.fd = ::open(spare.ownPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (spare.fd < 0) {
            const int error = errno;
            if (error == EEXIST)
                continue; // left by a dead process with this pid
            if (error == ENOENT && !folderMade && QDir().mkpath(m_folder)) {
                folderMade = true;
                continue;
            }
            throw EDatabaseError(
                systemError(QStringLiteral("Cannot create a record-lock file in %1").arg(m_folder), error));
        }
        // Another process's clean-up may have taken the file before it was locked.
        const bool locked = flock(spare.fd, LOCK_EX | LOCK_NB) == 0;
        const int error = errno;
        if (locked && isNamed(spare.fd, spare.ownPath))
            return spare;
        ::close(spare.fd);
        if (!locked && error != EWOULDBLOCK)
            throw EDatabaseError(
                systemError(QStringLiteral("Cannot lock a record-lock file in %1").arg(m_folder), error));
    }
}

void SqliteRecordLocks::discard(LockFile &file)
{
    if (file.fd < 0)
        return;
    ::unlink(file.ownPath.constData());
    ::close(file.fd);
    file = LockFile();
}

void SqliteRecordLocks::removeDeadSpares() const
{
    // A process that ended without releasing leaves its files: unlocked, so removable.
    const QStringList names =
        QDir(m_folder).entryList({QLatin1String(kSparePrefix) + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QByteArray path = m_folderPath + '/' + QFile::encodeName(name);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && isNamed(fd, path))
            ::unlink(path.constData());
        ::close(fd);
    }
}
