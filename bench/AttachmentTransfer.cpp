// Attachments moving through the attachment store in 512000-byte chunks: a file of 8 MB and one
// of 64 MB uploaded (a new attachment and its bytes in one transaction, as the attachments frame
// adds a file) and downloaded again, on SQLite and, when TAMORIX_PG_PORT names a cluster (as
// scripts/test sets it, with TAMORIX_PG_HOST and TAMORIX_PG_USER), on PostgreSQL as the
// application role. Counters:
// - up_ratio, down_ratio: time for 64 MB / time for 8 MB (8 when the time grows linearly);
// - up_peak_mib, down_peak_mib: how far the process's resident memory rose above where it stood
//   before the 64 MB transfer (one chunk and the engine's buffers; the file is never held whole);
// - post_wait_ms: the longest a post of another connection (a one-row update of another table)
//   waited while the 64 MB upload ran, and post_failures: how many of those posts failed.

#include "attachments/store/dmAttachments.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/system/Exceptions.h"
#include "suite/SuiteSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 statusKib(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(qstrlen(name) + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The resident high-water mark starts again at the current size.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QString writeRandomFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot write '%1'").arg(path));
    QByteArray block(MiB, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += block.size()) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        file.write(block.constData(), qMin<qint64>(block.size(), size - written));
    }
    return path;
}

// Another user saving a row again and again while it runs: the longest wait and the failures.
class OtherUserPosts
{
public:
    explicit OtherUserPosts(const QString &connectionString)
        : m_thread([this, connectionString] { run(connectionString); })
    {
        while (!m_started)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~OtherUserPosts() { stop(); }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    double longestWaitMs() const { return m_longest * 1000; }
    int failures() const { return m_failures; }

private:
    void run(const QString &connectionString)
    {
        try {
            auto connection = SqlConnection::open(connectionString);
            m_started = true;
            while (!m_stop) {
                const auto start = std::chrono::steady_clock::now();
                try {
                    connection->execute(QStringLiteral("UPDATE nextno SET nextno = nextno WHERE type = 'RECEIPT'"));
                } catch (const Exception &) {
                    ++m_failures;
                }
                m_longest = std::max(m_longest.load(), secondsSince(start));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        } catch (const Exception &error) {
            qWarning("The other user cannot connect: %s", error.what());
            m_started = true;
        }
    }

    std::atomic<bool> m_started{false};
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_longest{0};
    std::atomic<int> m_failures{0};
    std::thread m_thread;
};

// A TAMOR database with the record locks' KVADMIN, and a store over its attachments.
class Fixture
{
public:
    explicit Fixture(bool postgres)
    {
        if (!postgres) {
            m_appConnection =
                QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=tamor").arg(m_folder.path());
            bootstrap(m_appConnection,
                      QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=kvadmin").arg(m_folder.path()));
            return;
        }
        if (m_port <= 0) {
            error = QStringLiteral("TAMORIX_PG_PORT is not set: no PostgreSQL cluster");
            return;
        }
        m_database = QStringLiteral("tmx_bench_attachments_%1").arg(getpid());
        if (!onMaintenanceDatabase(QStringLiteral("CREATE DATABASE %1").arg(m_database)))
            return;
        m_appConnection = pgConnection(QStringLiteral("tamorix_app"), QStringLiteral("tamor"));
        bootstrap(pgConnection(m_user, QStringLiteral("tamor")), pgConnection(m_user, QStringLiteral("kvadmin")));
    }
    ~Fixture()
    {
        store.reset();
        database.Disconnect();
        if (!m_database.isEmpty())
            onMaintenanceDatabase(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
    }
    Fixture(const Fixture &) = delete;
    Fixture &operator=(const Fixture &) = delete;

    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    QString appConnection() const { return m_appConnection; }

    // Adds the file as the attachments frame does; its key.
    QString upload(const QString &path)
    {
        SqlTransaction transaction(database.connection());
        const QString key = store->CreateAttachmentRecord();
        store->LoadAttachmentFromFile(key, path);
        transaction.commit();
        return key;
    }

    TKvSQLDatabase database;
    std::unique_ptr<TdtmAttachments> store;
    QString error;

private:
    void bootstrap(const QString &tamor, const QString &kvadmin)
    {
        try {
            SuiteSchema::bootstrap(*SqlConnection::open(tamor));
            SuiteSchema::bootstrap(*SqlConnection::open(kvadmin));
            database.SetConnectString(m_appConnection);
            store = std::make_unique<TdtmAttachments>();
            store->SetConnection(&database);
            store->SetTableName(QStringLiteral("TamorAttachments"));
            store->SetAttachedToFKeyFields(QStringLiteral("ReceiptNo"));
            store->SetAttachedToFKey(QStringLiteral("BENCH"));
        } catch (const Exception &failure) {
            error = failure.message();
        }
    }

    QString pgConnection(const QString &role, const QString &catalog) const
    {
        return QStringLiteral("Provider=PostgreSQL;Server=%1;Port=%2;Database=%3;User ID=%4;Initial Catalog=%5")
            .arg(m_host)
            .arg(m_port)
            .arg(m_database, role, catalog);
    }

    bool onMaintenanceDatabase(const QString &sql)
    {
        const QString name = QStringLiteral("bench_attachments_maintenance");
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(m_host);
            db.setPort(m_port);
            db.setUserName(m_user);
            db.setDatabaseName(QStringLiteral("postgres"));
            QSqlQuery query(db);
            done = db.open() && query.exec(sql);
            if (!done)
                error = db.lastError().text() + query.lastError().text();
        }
        QSqlDatabase::removeDatabase(name);
        return done;
    }

    QTemporaryDir m_folder;
    QString m_host = qEnvironmentVariable("TAMORIX_PG_HOST", QStringLiteral("127.0.0.1"));
    int m_port = qEnvironmentVariableIntValue("TAMORIX_PG_PORT");
    QString m_user = qEnvironmentVariable("TAMORIX_PG_USER", QStringLiteral("postgres"));
    QString m_database;
    QString m_appConnection;
};

void transfer(benchmark::State &state, bool postgres)
{
    Fixture fixture(postgres);
    if (!fixture.error.isEmpty()) {
        state.SkipWithError(fixture.error.toStdString().c_str());
        return;
    }
    const QString small = writeRandomFile(fixture.filePath(QStringLiteral("8mb.bin")), 8 * MiB);
    const QString large = writeRandomFile(fixture.filePath(QStringLiteral("64mb.bin")), 64 * MiB);
    double up8 = 0, up64 = 0, down8 = 0, down64 = 0, upPeak = 0, downPeak = 0, postWait = 0;
    int postFailures = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const QString smallKey = fixture.upload(small);
        up8 += secondsSince(start);
        start = std::chrono::steady_clock::now();
        fixture.store->SaveAttachmentToFile(smallKey, fixture.filePath(QStringLiteral("back8.bin")));
        down8 += secondsSince(start);

        resetPeakMemory();
        qint64 before = statusKib("VmRSS:");
        OtherUserPosts other(fixture.appConnection());
        start = std::chrono::steady_clock::now();
        const QString largeKey = fixture.upload(large);
        up64 += secondsSince(start);
        other.stop();
        upPeak = std::max(upPeak, double(statusKib("VmHWM:") - before) / 1024);
        postWait = std::max(postWait, other.longestWaitMs());
        postFailures += other.failures();

        resetPeakMemory();
        before = statusKib("VmRSS:");
        start = std::chrono::steady_clock::now();
        fixture.store->SaveAttachmentToFile(largeKey, fixture.filePath(QStringLiteral("back64.bin")));
        down64 += secondsSince(start);
        downPeak = std::max(downPeak, double(statusKib("VmHWM:") - before) / 1024);
    }
    const double runs = double(state.iterations());
    state.counters["up8_s"] = up8 / runs;
    state.counters["up64_s"] = up64 / runs;
    state.counters["up_ratio"] = up64 / up8;
    state.counters["down8_s"] = down8 / runs;
    state.counters["down64_s"] = down64 / runs;
    state.counters["down_ratio"] = down64 / down8;
    state.counters["up_peak_mib"] = upPeak;
    state.counters["down_peak_mib"] = downPeak;
    state.counters["post_wait_ms"] = postWait;
    state.counters["post_failures"] = postFailures;
}

void BM_SqliteAttachmentTransfer(benchmark::State &state)
{
    transfer(state, false);
}

void BM_PostgresAttachmentTransfer(benchmark::State &state)
{
    transfer(state, true);
}

} // namespace

BENCHMARK(BM_SqliteAttachmentTransfer)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_PostgresAttachmentTransfer)->Unit(benchmark::kSecond)->Iterations(3);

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
