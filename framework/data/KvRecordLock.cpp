#include "framework/data/KvRecordLock.h"

#include "framework/data/KvMSAccess.h"
#include "platform/system/Exceptions.h"
#include "platform/system/SystemInfo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kExtensionKey = "RecordLocks";
const char kDateTimeFormat[] = "yyyy-MM-ddTHH:mm:ss";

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
    return QStringLiteral("LOCK-") + database.toUpper() + QLatin1Char('.') + table.toUpper() + QLatin1Char('.') + key;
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
    if (connection.isPostgres())
        provider = std::make_unique<PostgresRecordLocks>(connection);
    else
        provider = std::make_unique<SqliteRecordLocks>(connection.settings().dataFolder);
    return install(connection, std::move(provider));
}

std::shared_ptr<RecordLocks> RecordLocks::install(SqlConnection &connection, std::unique_ptr<RecordLockProvider> provider)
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
    if (!m_provider->tryLock(name, details, &holder))
        throw EKvDBLockError::refused(holder);
    m_held.insert(name, Held{owner, details});
    return name;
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

void PostgresRecordLocks::prepareSession()
{
    if (m_sessionPrepared)
        return;
    // libpq's keepalives let the client notice a lost server; these let the server notice a
    // lost client (without them the system default, often two hours), so its locks go.
    m_connection.execute(QStringLiteral("SET tcp_keepalives_idle = 60"));
    m_connection.execute(QStringLiteral("SET tcp_keepalives_interval = 10"));
    m_connection.execute(QStringLiteral("SET tcp_keepalives_count = 5"));
    m_sessionPrepared = !m_connection.inTransaction(); // a rolled-back SET is undone
}

bool PostgresRecordLocks::tryLock(const QString &name, const RecordLockDetails &details,
                                  std::optional<RecordLockDetails> *holder)
{
    prepareSession();
    const qint64 key = lockKey(name);
    QSqlQuery query(m_connection.database());
    query.prepare(QStringLiteral("SELECT pg_try_advisory_lock(?)"));
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        throw EDatabaseError(serverText(query.lastError()));
    if (!query.value(0).toBool()) {
        *holder = readHolder(name, key);
        return false;
    }

    QSqlQuery write(m_connection.database());
    write.prepare(QStringLiteral(
        "INSERT INTO kvadmin.recordlocks (lockname, databasename, tablename, uniquekey, computername,"
        " username, programname, timelocked, backendpid, backendstart)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, CAST(? AS timestamp), pg_backend_pid(),"
        " (SELECT backend_start FROM pg_stat_activity WHERE pid = pg_backend_pid()))"
        " ON CONFLICT (lockname) DO UPDATE SET databasename = EXCLUDED.databasename,"
        " tablename = EXCLUDED.tablename, uniquekey = EXCLUDED.uniquekey, computername = EXCLUDED.computername,"
        " username = EXCLUDED.username, programname = EXCLUDED.programname, timelocked = EXCLUDED.timelocked,"
        " backendpid = EXCLUDED.backendpid, backendstart = EXCLUDED.backendstart"));
    for (const QString &value : {name, details.databaseName, details.tableName, details.uniqueKey,
                                 details.computerName, details.userName, details.programName})
        write.addBindValue(value);
    write.addBindValue(details.timeLocked.toString(QLatin1String(kDateTimeFormat)));
    // Inside a client transaction a failed write must not abort it: a savepoint keeps the
    // transaction usable, so the advisory lock can be given back at once.
    const bool inTransaction = m_connection.inTransaction();
    if (inTransaction)
        m_connection.execute(QStringLiteral("SAVEPOINT tmx_record_lock"));
    if (!write.exec()) {
        const QString error = serverText(write.lastError());
        if (inTransaction)
            m_connection.execute(QStringLiteral("ROLLBACK TO SAVEPOINT tmx_record_lock"));
        QSqlQuery unlock(m_connection.database());
        unlock.prepare(QStringLiteral("SELECT pg_advisory_unlock(?)"));
        unlock.addBindValue(key);
        if (!unlock.exec())
            qWarning("Advisory lock of %s not given back: %s", qPrintable(name), qPrintable(serverText(unlock.lastError())));
        throw EDatabaseError(error);
    }
    if (inTransaction)
        m_connection.execute(QStringLiteral("RELEASE SAVEPOINT tmx_record_lock"));
    return true;
}

std::optional<RecordLockDetails> PostgresRecordLocks::readHolder(const QString &name, qint64 key)
{
    // Trusted only while the session that wrote the row holds the advisory lock (pid, and
    // backend start where this role may see it, since pids are reused).
    QSqlQuery query(m_connection.database());
    query.prepare(QStringLiteral(
        "SELECT r.databasename, r.tablename, r.uniquekey, r.computername, r.username, r.programname,"
        " r.timelocked FROM kvadmin.recordlocks r"
        " WHERE r.lockname = ?"
        " AND EXISTS (SELECT 1 FROM pg_locks l WHERE l.locktype = 'advisory' AND l.granted"
        " AND l.pid = r.backendpid AND l.objsubid = 1 AND l.classid::bigint = ? AND l.objid::bigint = ?"
        " AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()))"
        " AND COALESCE((SELECT a.backend_start FROM pg_stat_activity a WHERE a.pid = r.backendpid),"
        " r.backendstart) IS NOT DISTINCT FROM r.backendstart"));
    query.addBindValue(name);
    query.addBindValue(qint64(quint32(quint64(key) >> 32)));
    query.addBindValue(qint64(quint32(quint64(key) & 0xffffffffu)));
    if (!query.exec() || !query.next())
        return std::nullopt;
    RecordLockDetails details;
    details.databaseName = query.value(0).toString();
    details.tableName = query.value(1).toString();
    details.uniqueKey = query.value(2).toString();
    details.computerName = query.value(3).toString();
    details.userName = query.value(4).toString();
    details.programName = query.value(5).toString();
    details.timeLocked = query.value(6).toDateTime();
    return details;
}

void PostgresRecordLocks::unlock(const QString &name)
{
    QSqlQuery remove(m_connection.database());
    remove.prepare(QStringLiteral("DELETE FROM kvadmin.recordlocks WHERE lockname = ? AND backendpid = pg_backend_pid()"));
    remove.addBindValue(name);
    const bool removed = remove.exec();
    QSqlQuery unlock(m_connection.database());
    unlock.prepare(QStringLiteral("SELECT pg_advisory_unlock(?)"));
    unlock.addBindValue(lockKey(name));
    if (!unlock.exec())
        throw EDatabaseError(serverText(unlock.lastError()));
    if (!removed)
        throw EDatabaseError(serverText(remove.lastError()));
}

// ---------------------------------------------------------------- SQLite

namespace {

QByteArray detailsText(const RecordLockDetails &details)
{
    QJsonObject object;
    object.insert(QStringLiteral("DatabaseName"), details.databaseName);
    object.insert(QStringLiteral("TableName"), details.tableName);
    object.insert(QStringLiteral("UniqueKey"), details.uniqueKey);
    object.insert(QStringLiteral("ComputerName"), details.computerName);
    object.insert(QStringLiteral("UserName"), details.userName);
    object.insert(QStringLiteral("ProgramName"), details.programName);
    object.insert(QStringLiteral("TimeLocked"), details.timeLocked.toString(QLatin1String(kDateTimeFormat)));
    object.insert(QStringLiteral("Pid"), qint64(getpid()));
    object.insert(QStringLiteral("ProcessStart"), processStartTime(getpid()));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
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
    details.timeLocked = QDateTime::fromString(object.value(QStringLiteral("TimeLocked")).toString(), QLatin1String(kDateTimeFormat));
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

} // namespace

SqliteRecordLocks::SqliteRecordLocks(const QString &dataFolder)
    : m_folder(QDir(dataFolder).filePath(QStringLiteral("recordlocks")))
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
}

QString SqliteRecordLocks::lockFilePath(const QString &name) const
{
    QByteArray encoded = QUrl::toPercentEncoding(name, "-_.", "%");
    if (encoded.startsWith('.'))
        encoded.replace(0, 1, "%2E");
    // File names are limited to 255 bytes; long names go by their hash.
    if (encoded.size() > 200)
        encoded = "LOCK-" + QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(encoded) + QStringLiteral(".lock");
}

bool SqliteRecordLocks::tryLock(const QString &name, const RecordLockDetails &details,
                                std::optional<RecordLockDetails> *holder)
{
    if (m_files.contains(name))
        throw EDatabaseError(QStringLiteral("Record lock %1 is already held by this connection.").arg(name));
    if (!QDir().mkpath(m_folder))
        throw EDatabaseError(QStringLiteral("Cannot create the record-lock folder %1.").arg(m_folder));
    const QByteArray path = QFile::encodeName(lockFilePath(name));
    for (;;) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            throw EDatabaseError(systemError(QStringLiteral("Cannot open the record-lock file %1").arg(QFile::decodeName(path)), errno));
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) {
                *holder = detailsFromText(readAll(fd));
                ::close(fd);
                return false;
            }
            ::close(fd);
            if (error == EINTR)
                continue;
            throw EDatabaseError(systemError(QStringLiteral("Cannot lock the record-lock file %1").arg(QFile::decodeName(path)), error));
        }
        // The holder before us may have unlinked the file between our open and our lock: only
        // a lock on the file that is still under the name counts.
        struct stat opened{};
        struct stat named{};
        if (fstat(fd, &opened) != 0 || ::stat(path.constData(), &named) != 0
            || opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        if (ftruncate(fd, 0) != 0 || !writeAll(fd, detailsText(details))) {
            const int error = errno;
            ::unlink(path.constData());
            ::close(fd);
            throw EDatabaseError(systemError(QStringLiteral("Cannot write the record-lock file %1").arg(QFile::decodeName(path)), error));
        }
        m_files.insert(name, fd);
        return true;
    }
}

void SqliteRecordLocks::unlock(const QString &name)
{
    const auto file = m_files.find(name);
    if (file == m_files.end())
        return;
    const int fd = *file;
    m_files.erase(file);
    const QByteArray path = QFile::encodeName(lockFilePath(name));
    // Truncate and unlink while still holding the lock, so no one reads stale details or
    // locks a file that is about to lose its name.
    const bool truncated = ftruncate(fd, 0) == 0;
    const int truncateError = errno;
    ::unlink(path.constData());
    ::close(fd);
    if (!truncated)
        throw EDatabaseError(systemError(QStringLiteral("Cannot clear the record-lock file %1").arg(QFile::decodeName(path)), truncateError));
}
