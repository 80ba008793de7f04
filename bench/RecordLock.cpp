// A record lock's take and release against the engine's bare primitive:
// - SQLite: flock(LOCK_EX | LOCK_NB) on a lock file that is created and removed again, as a
//   lock file per row must be (the registry's lock leaves nothing behind either); for scale,
//   the same on a file that stays is reported too;
// - PostgreSQL: pg_try_advisory_lock and pg_advisory_unlock, each a statement prepared once, on
//   a connection of the application role (skipped unless TAMORIX_PG_PORT names a cluster, as
//   scripts/test sets it; TAMORIX_PG_HOST and TAMORIX_PG_USER as there).
// The "ratio" counter is record-lock time / bare time. The two take turns every ten locks, so
// that a machine busy with other work slows both alike, and each benchmark is repeated: read the
// median. On SQLite all the work is this thread's own (system calls included), so its CPU time
// is compared; on PostgreSQL the server does the work, so the time that passes is compared.

#include "framework/data/KvRecordLock.h"
#include "platform/sql/SqlConnection.h"
#include "suite/SuiteSchema.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int kLocksPerIteration = 1000;
constexpr int kLocksPerTurn = 10; // the bare primitive and the record lock take turns
constexpr int kRepetitions = 5;
const int kOwner = 0;

enum class Clock { ThreadCpu, Wall };

double now(Clock clock)
{
    timespec time{};
    clock_gettime(clock == Clock::ThreadCpu ? CLOCK_THREAD_CPUTIME_ID : CLOCK_MONOTONIC, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

// Takes and releases the record lock of row i through the connection's registry.
void recordLock(SqlConnection &connection, int i)
{
    const auto locks = RecordLocks::of(connection);
    const QString name = locks->lock(&kOwner, QStringLiteral("tamor"), QStringLiteral("Receipts"), QString::number(i));
    locks->unlock(&kOwner, name);
}

void compare(benchmark::State &state, Clock clock, const std::function<void(int)> &bare,
             const std::function<void(int)> &lock)
{
    double bareSeconds = 0;
    double lockSeconds = 0;
    for (auto _ : state) {
        for (int first = 0; first < kLocksPerIteration; first += kLocksPerTurn) {
            const double start = now(clock);
            for (int i = first; i < first + kLocksPerTurn; ++i)
                bare(i);
            const double between = now(clock);
            for (int i = first; i < first + kLocksPerTurn; ++i)
                lock(i);
            const double end = now(clock);
            bareSeconds += between - start;
            lockSeconds += end - between;
        }
    }
    const double locks = double(state.iterations()) * kLocksPerIteration;
    state.counters["bare_us"] = bareSeconds * 1e6 / locks;
    state.counters["lock_us"] = lockSeconds * 1e6 / locks;
    state.counters["ratio"] = bareSeconds > 0 ? lockSeconds / bareSeconds : 0;
}

// ---------------------------------------------------------------- SQLite

struct SqliteFixture
{
    QTemporaryDir folder;
    std::unique_ptr<SqlConnection> connection;
    QByteArray barePath;

    SqliteFixture()
        : connection(SqlConnection::open(
            QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=tamor").arg(folder.path())))
        , barePath(QFile::encodeName(folder.filePath(QStringLiteral("bare.lock"))))
    {
    }

    static SqliteFixture &instance()
    {
        static SqliteFixture fixture;
        return fixture;
    }
};

// open, flock, (unlink), close: the least a lock file per row costs.
void bareFlock(bool removeFile)
{
    const QByteArray &path = SqliteFixture::instance().barePath;
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0)
        std::abort();
    if (removeFile)
        ::unlink(path.constData());
    ::close(fd);
}

void sqliteRecordLock(int i)
{
    recordLock(*SqliteFixture::instance().connection, i);
}

void BM_SqliteRecordLockVsFlock(benchmark::State &state)
{
    compare(
        state, Clock::ThreadCpu, [](int) { bareFlock(true); }, sqliteRecordLock);
}

void BM_SqliteRecordLockVsKeptFileFlock(benchmark::State &state)
{
    compare(
        state, Clock::ThreadCpu, [](int) { bareFlock(false); }, sqliteRecordLock);
}

// ---------------------------------------------------------------- PostgreSQL

struct PostgresFixture
{
    QString host = qEnvironmentVariable("TAMORIX_PG_HOST", QStringLiteral("127.0.0.1"));
    int port = qEnvironmentVariableIntValue("TAMORIX_PG_PORT");
    QString user = qEnvironmentVariable("TAMORIX_PG_USER", QStringLiteral("postgres"));
    QString database = QStringLiteral("tmx_bench_recordlock_%1").arg(getpid());
    std::unique_ptr<SqlConnection> connection;
    QSqlQuery tryLock;
    QSqlQuery unlock;
    QString error;

    PostgresFixture()
    {
        if (port <= 0) {
            error = QStringLiteral("TAMORIX_PG_PORT is not set: no PostgreSQL cluster");
            return;
        }
        if (!onMaintenanceDatabase(QStringLiteral("CREATE DATABASE %1").arg(database)))
            return;
        try {
            auto admin = SqlConnection::open(connectionString(user, QStringLiteral("kvadmin")));
            SuiteSchema::bootstrap(*admin);
            SqlConnection::open(connectionString(user, QStringLiteral("tamor"))); // makes the schema
            connection = SqlConnection::open(connectionString(QStringLiteral("tamorix_app"), QStringLiteral("tamor")));
        } catch (const std::exception &failure) {
            error = QString::fromUtf8(failure.what());
            return;
        }
        tryLock = QSqlQuery(connection->database());
        unlock = QSqlQuery(connection->database());
        if (!tryLock.prepare(QStringLiteral("SELECT pg_try_advisory_lock(?)"))
            || !unlock.prepare(QStringLiteral("SELECT pg_advisory_unlock(?)")))
            error = tryLock.lastError().text() + unlock.lastError().text();
    }

    ~PostgresFixture()
    {
        tryLock = QSqlQuery();
        unlock = QSqlQuery();
        connection.reset();
        if (port > 0)
            onMaintenanceDatabase(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
    }

    QString connectionString(const QString &role, const QString &catalog) const
    {
        return QStringLiteral("Provider=PostgreSQL;Server=%1;Port=%2;Database=%3;User ID=%4;Initial Catalog=%5")
            .arg(host)
            .arg(port)
            .arg(database, role, catalog);
    }

    bool onMaintenanceDatabase(const QString &sql)
    {
        const QString name = QStringLiteral("bench_pg_maintenance");
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(host);
            db.setPort(port);
            db.setUserName(user);
            db.setDatabaseName(QStringLiteral("postgres"));
            QSqlQuery query(db);
            done = db.open() && query.exec(sql);
            if (!done)
                error = db.lastError().text() + query.lastError().text();
        }
        QSqlDatabase::removeDatabase(name);
        return done;
    }

    static PostgresFixture &instance()
    {
        static PostgresFixture fixture;
        return fixture;
    }
};

void bareAdvisoryLock(int i)
{
    PostgresFixture &fixture = PostgresFixture::instance();
    fixture.tryLock.addBindValue(qint64(i));
    fixture.unlock.addBindValue(qint64(i));
    if (!fixture.tryLock.exec() || !fixture.tryLock.next() || !fixture.tryLock.value(0).toBool()
        || !fixture.unlock.exec())
        std::abort();
}

void BM_PostgresRecordLockVsAdvisoryLock(benchmark::State &state)
{
    PostgresFixture &fixture = PostgresFixture::instance();
    if (!fixture.error.isEmpty()) {
        state.SkipWithError(fixture.error.toStdString().c_str());
        return;
    }
    compare(state, Clock::Wall, bareAdvisoryLock, [&fixture](int i) { recordLock(*fixture.connection, i); });
}

} // namespace

BENCHMARK(BM_SqliteRecordLockVsFlock)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_SqliteRecordLockVsKeptFileFlock)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_PostgresRecordLockVsAdvisoryLock)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
