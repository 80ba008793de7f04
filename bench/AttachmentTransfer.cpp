// A 100 MB attachment moving through the attachment store in 512000-byte chunks, uploaded (a new
// attachment and its bytes in one transaction, as the attachments frame adds a file) and
// downloaded again, against what the engine itself does with the same bytes, in the same run:
// - SQLite: the engine's C API writing the same chunks into the same table in one transaction,
//   and reading them back with one prepared statement; a plain file copy (and copy + fsync) is
//   printed beside them for reference;
// (a download, the store's and the floor's alike, writes its file through QSaveFile, which syncs
// it to the disk before it takes the file's name);
// - PostgreSQL (when TAMORIX_PG_PORT names a cluster, as scripts/test sets it, with
//   TAMORIX_PG_HOST and TAMORIX_PG_USER; the store runs as the application role): lo_import of the
//   file in a transaction, and one binary-result SELECT of the same chunks written to a file.
// Counters: up_ratio and down_ratio (store / floor) as min, median and max over the iterations;
// the seconds of each; up_peak_mib and down_peak_mib, how far resident memory rose above where it
// stood before a store transfer; post_wait_ms, the longest a post of another connection (a
// one-row update of another table) waited during the upload, and post_failures.

#include "BenchMeasures.h"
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
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <libpq-fe.h>
#include <libpq/libpq-fs.h>
#include <sqlite3.h>
#include <vector>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

// One mebibyte, the block that writeRandomFile fills and writes at a time.
constexpr qint64 MiB = 1024 * 1024;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The data is random, so it does not compress. The last block is cut to size: 100 000 000 bytes
// make 95 full blocks and one of 385 280 bytes.
QString writeRandomFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot write '%1'").arg(path));
    QByteArray block(MiB, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += block.size()) {
        // fillRange works in 32-bit words, so one block is filled as 262 144 of them.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        file.write(block.constData(), qMin<qint64>(block.size(), size - written));
    }
    return path;
}

// Another user saving a row again and again while it runs: the longest wait and the failures.
class OtherUserPosts
{
public:
    // The constructor waits until the thread has connected, or failed to connect. This way the
    // upload's timer starts with the other user already posting.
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
    // The updates run on a connection of their own, apart from the store's. Each one is timed
    // whether it succeeds or throws, so a lock wait counts even when it ends in an error.
    void run(const QString &connectionString)
    {
        try {
            auto connection = SqlConnection::open(connectionString);
            m_started = true;
            while (!m_stop) {
                const auto start = std::chrono::steady_clock::now();
                try {
                    // This rewrites the row with its own value: a real write each time that leaves
                    // the row as it was.
                    connection->execute(QStringLiteral("UPDATE nextno SET nextno = nextno WHERE type = 'RECEIPT'"));
                } catch (const Exception &) {
                    ++m_failures;
                }
                // The load and the store are separate atomic steps, but only this thread writes
                // m_longest, so no update is lost.
                m_longest = std::max(m_longest.load(), secondsSince(start));
                // The 10 ms pause spaces the posts, so at most about a hundred are tried each
                // second.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        } catch (const Exception &error) {
            qWarning("The other user cannot connect: %s", error.what());
            // A failed connect still sets m_started; otherwise the constructor would wait forever.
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
    // SQLite needs no server: both catalogs are opened in the fixture's temporary folder.
    // PostgreSQL gets a fresh database named after the process id, and the destructor drops it
    // again.
    explicit Fixture(bool postgres)
    {
        if (!postgres) {
            m_appConnection =
                QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=tamor").arg(m_folder.path());
            bootstrap(m_appConnection,
                      QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=kvadmin").arg(m_folder.path()));
            return;
        }
        // With no port, error is set and transfer skips the benchmark instead of failing it.
        if (m_port <= 0) {
            error = QStringLiteral("TAMORIX_PG_PORT is not set: no PostgreSQL cluster");
            return;
        }
        m_database = QStringLiteral("tmx_bench_attachments_%1").arg(getpid());
        if (!onMaintenanceDatabase(QStringLiteral("CREATE DATABASE %1").arg(m_database)))
            return;
        m_appConnection = pgConnection(QStringLiteral("tamorix_app"), QStringLiteral("tamor"));
        // The schema is built as the configured user, while m_appConnection, used by the store and
        // the other user, connects as tamorix_app.
        bootstrap(pgConnection(m_user, QStringLiteral("tamor")), pgConnection(m_user, QStringLiteral("kvadmin")));
    }
    ~Fixture()
    {
        // The store is released before the database it uses. The connection is closed before DROP
        // DATABASE, whose WITH (FORCE) ends any sessions still open on it.
        store.reset();
        database.Disconnect();
        if (!m_database.isEmpty())
            onMaintenanceDatabase(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
    }
    Fixture(const Fixture &) = delete;
    Fixture &operator=(const Fixture &) = delete;

    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    QString appConnection() const { return m_appConnection; }
    bool postgres() const { return !m_database.isEmpty(); }
    // libpq's conninfo of the application role's connection.
    QByteArray pgConninfo() const
    {
        // The floor functions connect through libpq directly, as the same role and with the same
        // schema search path as the store.
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=tamorix_app options='-c search_path=tamor'")
            .arg(m_host)
            .arg(m_port)
            .arg(m_database)
            .toUtf8();
    }
    QString sqliteFile() const { return m_folder.filePath(QStringLiteral("tamor.db")); }

    // Adds the file as the attachments frame does; its key.
    QString upload(const QString &path)
    {
        // One transaction holds the new row and its bytes, so LoadAttachmentFromFile runs as a
        // savepoint inside it, and the upload's timing includes the commit.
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
            // Each catalog gets the suite's schema before the store's connection string is set.
            SuiteSchema::bootstrap(*SqlConnection::open(tamor));
            SuiteSchema::bootstrap(*SqlConnection::open(kvadmin));
            database.SetConnectString(m_appConnection);
            store = std::make_unique<TdtmAttachments>();
            store->SetConnection(&database);
            store->SetTableName(QStringLiteral("TamorAttachments"));
            store->SetAttachedToFKeyFields(QStringLiteral("ReceiptNo"));
            // Every upload belongs to the record "BENCH", so the list gains one attachment per
            // iteration.
            store->SetAttachedToFKey(QStringLiteral("BENCH"));
        } catch (const Exception &failure) {
            // Any setup failure ends up in error, which transfer turns into a skipped benchmark.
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
        // A database cannot be dropped while connected to it, so both CREATE and DROP go through
        // the postgres database on a named Qt connection.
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

// The store's chunk size, so the floors move pieces of the same size: 100 000 000 bytes make 195
// full chunks and one of 160 000.
constexpr int ChunkSize = 512000;

[[noreturn]] void fail(const QString &what)
{
    throw Exception(what);
}

// A plain copy of the file in chunks, optionally synced to the disk.
void copyFile(const QString &from, const QString &to, bool sync)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("Cannot copy '%1'").arg(from));
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    // read returns 0 at the end and -1 on error, and either one ends the loop.
    for (qint64 count; (count = source.read(chunk.data(), ChunkSize)) > 0;)
        target.write(chunk.constData(), count);
    target.flush();
    if (sync)
        fsync(target.handle());
}

void sqliteCheck(sqlite3 *db, int result, const char *what)
{
    // SQLITE_DONE and SQLITE_ROW are the normal results of sqlite3_step, so only other codes
    // raise.
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
        fail(QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

void sqliteExec(const QString &dbFile, const char *sql)
{
    sqlite3 *db = nullptr;
    sqliteCheck(db, sqlite3_open(dbFile.toUtf8().constData(), &db), "open");
    // Waits up to 10 s for a lock instead of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 10000);
    sqliteCheck(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), sql);
    sqlite3_close(db);
}

// The engine's own C API on a handle of its own, with the program's settings (WAL, the default
// synchronous level): the file's chunks written under a new key in one transaction.
void sqliteFloorWrite(const QString &dbFile, const QString &path, const QByteArray &key)
{
    sqlite3 *db = nullptr;
    sqliteCheck(db, sqlite3_open(dbFile.toUtf8().constData(), &db), "open");
    sqlite3_busy_timeout(db, 10000);
    // BEGIN IMMEDIATE takes the write lock at the start, and all chunks commit together, as in the
    // store's upload.
    sqliteCheck(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    sqlite3_stmt *insert = nullptr;
    sqliteCheck(db,
                sqlite3_prepare_v2(db,
                                   "INSERT INTO tamorattachmentchunks (attachmentkey, chunkno, data) VALUES (?, ?, ?)",
                                   -1, &insert, nullptr),
                "prepare");
    QFile source(path);
    source.open(QIODevice::ReadOnly);
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    int number = 0;
    for (qint64 count; (count = source.read(chunk.data(), ChunkSize)) > 0;) {
        // SQLITE_STATIC lets SQLite read key and chunk in place without copying them; both stay
        // unchanged until sqlite3_step returns.
        sqlite3_bind_text(insert, 1, key.constData(), int(key.size()), SQLITE_STATIC);
        // Chunk numbers start at 1, which sqliteFloorRead counts on.
        sqlite3_bind_int(insert, 2, ++number);
        sqlite3_bind_blob(insert, 3, chunk.constData(), int(count), SQLITE_STATIC);
        sqliteCheck(db, sqlite3_step(insert), "insert");
        // reset lets the same prepared statement run again for the next chunk.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqliteCheck(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(db);
}

void sqliteFloorRead(const QString &dbFile, const QString &path, const QByteArray &key)
{
    sqlite3 *db = nullptr;
    sqliteCheck(db, sqlite3_open(dbFile.toUtf8().constData(), &db), "open");
    // One read transaction spans all the chunk selects, so they read a single snapshot.
    sqliteCheck(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "begin");
    sqlite3_stmt *select = nullptr;
    sqliteCheck(db,
                sqlite3_prepare_v2(db, "SELECT data FROM tamorattachmentchunks WHERE attachmentkey = ? AND chunkno = ?",
                                   -1, &select, nullptr),
                "prepare");
    QSaveFile target(path);
    target.open(QIODevice::WriteOnly);
    // Chunks are fetched one by one from number 1 until a number has no row: 196 rows for the 100
    // 000 000-byte file.
    for (int number = 1;; ++number) {
        sqlite3_bind_text(select, 1, key.constData(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(select, 2, number);
        if (sqlite3_step(select) != SQLITE_ROW)
            break;
        // The blob pointer is valid only until the next step or reset, so its bytes are written
        // before sqlite3_reset.
        target.write(static_cast<const char *>(sqlite3_column_blob(select, 0)), sqlite3_column_bytes(select, 0));
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // QSaveFile writes to a temporary file and takes the target's name only at commit, as the
    // store's download does.
    target.commit();
}

PGconn *pgConnect(const QByteArray &conninfo)
{
    PGconn *connection = PQconnectdb(conninfo.constData());
    if (PQstatus(connection) != CONNECTION_OK)
        fail(QString::fromUtf8(PQerrorMessage(connection)));
    return connection;
}

void pgExec(PGconn *connection, const char *sql)
{
    PGresult *result = PQexec(connection, sql);
    // COMMAND_OK covers BEGIN and COMMIT; TUPLES_OK covers statements that return rows.
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    PQclear(result);
    if (!ok)
        fail(QString::fromUtf8(PQerrorMessage(connection)));
}

// libpq's lo_import of the file in a transaction; the large object removed again afterwards.
double pgFloorWrite(const QByteArray &conninfo, const QString &path)
{
    PGconn *connection = pgConnect(conninfo);
    // Timing starts after the connection is made and stops at COMMIT; removing the large object
    // afterwards is not counted.
    const auto start = std::chrono::steady_clock::now();
    pgExec(connection, "BEGIN");
    // lo_import reads the file on the client and stores it as one large object, which must happen
    // inside a transaction.
    const Oid object = lo_import(connection, path.toUtf8().constData());
    if (object == InvalidOid)
        fail(QString::fromUtf8(PQerrorMessage(connection)));
    pgExec(connection, "COMMIT");
    const double seconds = secondsSince(start);
    pgExec(connection, "BEGIN");
    // Removes the large object, so the database does not keep another 100 MB each iteration.
    lo_unlink(connection, object);
    pgExec(connection, "COMMIT");
    PQfinish(connection);
    return seconds;
}

// One binary-result SELECT of the attachment's chunks, written to a file.
void pgFloorRead(const QByteArray &conninfo, const QString &path, const QByteArray &key)
{
    PGconn *connection = pgConnect(conninfo);
    // The key goes as a text parameter, since the formats are null. Result format 1 returns the
    // data column as raw bytes rather than escaped text.
    const char *values[] = {key.constData()};
    PGresult *result =
        PQexecParams(connection, "SELECT data FROM tamorattachmentchunks WHERE attachmentkey = $1 ORDER BY chunkno", 1,
                     nullptr, values, nullptr, nullptr, 1);
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        fail(QString::fromUtf8(PQerrorMessage(connection)));
    QSaveFile target(path);
    target.open(QIODevice::WriteOnly);
    // PQgetlength gives each binary value's byte length, which matters because the data holds zero
    // bytes.
    for (int row = 0; row < PQntuples(result); ++row)
        target.write(PQgetvalue(result, row, 0), PQgetlength(result, row, 0));
    PQclear(result);
    PQfinish(connection);
    target.commit();
}

void transfer(benchmark::State &state, bool postgres)
{
    // One fixture per benchmark: a fresh database and store, which are released when transfer
    // returns.
    Fixture fixture(postgres);
    if (!fixture.error.isEmpty()) {
        state.SkipWithError(fixture.error.toStdString().c_str());
        return;
    }
    // About 95 MiB of random data, reused by every iteration and every path.
    const QString file = writeRandomFile(fixture.filePath(QStringLiteral("100mb.bin")), 100 * 1000 * 1000);
    const QString back = fixture.filePath(QStringLiteral("back.bin"));
    std::vector<double> upRatio, downRatio, upSeconds, downSeconds, upFloor, downFloor, copy, copySynced;
    double upPeak = 0, downPeak = 0, postWait = 0;
    int postFailures = 0;
    try {
        for (auto _ : state) {
            // Resetting the peak makes VmHWM afterwards show the highest resident memory of this
            // transfer alone. Minus VmRSS before, the KiB are divided by 1024 to give MiB.
            bench::resetPeakMemory();
            qint64 before = bench::statusKib("VmRSS:");
            // The other user starts before the timer and stops right after the upload, so its
            // waits cover the upload only.
            OtherUserPosts other(fixture.appConnection());
            auto start = std::chrono::steady_clock::now();
            const QString key = fixture.upload(file);
            const double up = secondsSince(start);
            other.stop();
            upPeak = std::max(upPeak, double(bench::statusKib("VmHWM:") - before) / 1024);
            postWait = std::max(postWait, other.longestWaitMs());
            postFailures += other.failures();

            bench::resetPeakMemory();
            before = bench::statusKib("VmRSS:");
            start = std::chrono::steady_clock::now();
            // Downloads the attachment just uploaded; the floors and the copies overwrite back.bin
            // later in the same iteration.
            fixture.store->SaveAttachmentToFile(key, back);
            const double down = secondsSince(start);
            downPeak = std::max(downPeak, double(bench::statusKib("VmHWM:") - before) / 1024);

            double floorUp = 0;
            double floorDown = 0;
            if (fixture.postgres()) {
                // pgFloorWrite times itself and leaves out its connect; the floor read fetches the
                // store's own chunks of key.
                floorUp = pgFloorWrite(fixture.pgConninfo(), file);
                start = std::chrono::steady_clock::now();
                pgFloorRead(fixture.pgConninfo(), back, key.toUtf8());
                floorDown = secondsSince(start);
            } else {
                start = std::chrono::steady_clock::now();
                // The SQLite floor writes a second copy under "FLOOR" and deletes it untimed, so
                // the table grows by the store's chunks only.
                sqliteFloorWrite(fixture.sqliteFile(), file, "FLOOR");
                floorUp = secondsSince(start);
                sqliteExec(fixture.sqliteFile(), "DELETE FROM tamorattachmentchunks WHERE attachmentkey = 'FLOOR'");
                start = std::chrono::steady_clock::now();
                // The floor reads the store's chunks rather than FLOOR's, so both downloads read
                // the same rows.
                sqliteFloorRead(fixture.sqliteFile(), back, key.toUtf8());
                floorDown = secondsSince(start);
            }
            start = std::chrono::steady_clock::now();
            // Plain copies of the same file, for reference.
            copyFile(file, back, false);
            copy.push_back(secondsSince(start));
            start = std::chrono::steady_clock::now();
            copyFile(file, back, true);
            copySynced.push_back(secondsSince(start));

            upSeconds.push_back(up);
            downSeconds.push_back(down);
            upFloor.push_back(floorUp);
            downFloor.push_back(floorDown);
            // A ratio above 1 means the store took longer than the floor: 2.0 is twice the floor's
            // time.
            upRatio.push_back(up / floorUp);
            downRatio.push_back(down / floorDown);
        }
    } catch (const Exception &error) {
        // An exception skips the whole run; nothing is reported for the iterations already done.
        state.SkipWithError(error.message().toStdString().c_str());
        return;
    }
    bench::reportSpread(state, "up_ratio", upRatio);
    bench::reportSpread(state, "down_ratio", downRatio);
    bench::reportSpread(state, "up_s", upSeconds);
    bench::reportSpread(state, "down_s", downSeconds);
    bench::reportSpread(state, "up_floor_s", upFloor);
    bench::reportSpread(state, "down_floor_s", downFloor);
    bench::reportSpread(state, "copy_s", copy);
    bench::reportSpread(state, "copy_fsync_s", copySynced);
    // The peaks and post_wait_ms are the largest over all iterations; post_failures is their sum.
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

// Iterations(5) runs the loop five times in one call of transfer, so the fixture and the random
// file are built once per benchmark.
BENCHMARK(BM_SqliteAttachmentTransfer)->Unit(benchmark::kSecond)->Iterations(5);
BENCHMARK(BM_PostgresAttachmentTransfer)->Unit(benchmark::kSecond)->Iterations(5);

int main(int argc, char **argv)
{
    // Qt's SQL drivers need a QCoreApplication. Without a graphical application, the store's icon
    // list keeps a null generic icon.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unrecognized command-line arguments end the program with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
