// Opening 10,000 rows and scrolling them through the grid model (every cell's display text),
// against a bare QSqlQuery loop over the same SQL and against SQLite's own calls reading the
// same rows (sqlite3_step and sqlite3_column_* on the connection's handle), measured in turn in
// each repetition. Counters (min, median and max over the repetitions): ratio = dataset / bare
// query loop, engine_ratio = dataset / SQLite's calls; the medians of the three times.

#include "BenchSamples.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/LocalTimeZone.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// Used both to fill the table and in SetItemsProcessed, so the reported rate is rows per second.
constexpr int kRows = 10000;
const QString kSql =
    QStringLiteral("SELECT uniquekey, receiptno, name, status, amount, receivedate FROM receipts ORDER BY uniquekey");

// One SQLite database in a temporary folder. folder is declared before connection, so the
// connection is destroyed first and the folder removed after it.
struct Fixture
{
    QTemporaryDir folder;
    std::unique_ptr<SqlConnection> connection;

    Fixture()
    {
        connection = SqlConnection::open(
            QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=tamor").arg(folder.path()));
        connection->execute(QStringLiteral(
            "CREATE TABLE receipts (uniquekey VARCHAR(22) PRIMARY KEY, receiptno VARCHAR(20) COLLATE UNOCASE, "
            "name VARCHAR(70) COLLATE UNOCASE, status VARCHAR(15) COLLATE UNOCASE, amount NUMERIC(19,4), receivedate TIMESTAMP)"));
        // All 10,000 inserts go in one transaction, committed once at the end.
        connection->beginTransaction();
        QSqlQuery insert(connection->database());
        insert.prepare(QStringLiteral("INSERT INTO receipts VALUES (?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            // Keys are zero-padded to eight digits so their text order matches i: 42 becomes
            // K00000042 and sorts before K00000100, so ORDER BY uniquekey returns the rows in
            // insert order.
            insert.addBindValue(QStringLiteral("K%1").arg(i, 8, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("%1-15CLD").arg(i));
            insert.addBindValue(QStringLiteral("Name %1   ").arg(i));
            // Even rows get NOT SERVED and odd rows SERVED; the amount for row 7 is the text 7.25.
            insert.addBindValue(i % 2 ? QStringLiteral("SERVED") : QStringLiteral("NOT SERVED"));
            insert.addBindValue(QStringLiteral("%1.25").arg(i));
            insert.addBindValue(QStringLiteral("2015-03-05 14:30:00"));
            insert.exec();
        }
        connection->commit();
    }
};

Fixture &fixture()
{
    // Built on the first call only, so whichever benchmark runs first also pays for creating and
    // filling the table inside its timed loop. Later calls share the same connection.
    static Fixture instance;
    return instance;
}

void bareQueryLoop()
{
    QSqlQuery query(fixture().connection->database());
    // Forward-only, so Qt need not keep rows already read for moving back.
    query.setForwardOnly(true);
    query.exec(kSql);
    const int columns = query.record().count();
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(query.value(c));
    }
}

// SQLite's own client reading the same rows: each value as the engine holds it.
void engineLoop()
{
    sqlite3 *handle = fixture().connection->sqliteHandle();
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = kSql.toUtf8();
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle));
    const int columns = sqlite3_column_count(statement);
    // Any result other than SQLITE_ROW, an error included, ends the loop just as the end of the
    // rows does.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(statement, c));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(statement, c));
                break;
            // Text, BLOB and NULL values all land here, read as text with their byte count.
            default:
                benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes(statement, c));
            }
        }
    }
    // Each call prepares and finalizes anew, so preparing is part of every measured run.
    sqlite3_finalize(statement);
}

void datasetModelScroll()
{
    Dataset dataset;
    dataset.setConnection(fixture().connection.get());
    dataset.setSql(kSql);
    DatasetModel model(&dataset);
    dataset.open();
    const int columns = model.columnCount();
    // row follows the dataset's cursor, so each pass reads every column of the current row through
    // the model before moving to the next row, until eof.
    for (int row = 0; !dataset.eof(); ++row) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(model.data(model.index(row, c)));
        dataset.next();
    }
}

double seconds(void (*run)())
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BareQuery(benchmark::State &state)
{
    for (auto _ : state)
        bareQueryLoop();
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_DatasetModelScroll(benchmark::State &state)
{
    for (auto _ : state)
        datasetModelScroll();
    state.SetItemsProcessed(state.iterations() * kRows);
}

// All three in each iteration, so each ratio compares runs made side by side.
void BM_DatasetVsBareQuery(benchmark::State &state)
{
    bench::Samples bare, engine, dataset, ratio, engineRatio;
    for (auto _ : state) {
        // Fixed order in every iteration: the dataset always runs after the other two have just
        // read the same rows.
        const double bareSeconds = seconds(bareQueryLoop);
        const double engineSeconds = seconds(engineLoop);
        const double datasetSeconds = seconds(datasetModelScroll);
        bare.add(bareSeconds * 1000);
        engine.add(engineSeconds * 1000);
        dataset.add(datasetSeconds * 1000);
        // A dataset run of 12 ms against a bare loop of 4 ms adds a ratio of 3.0.
        ratio.add(datasetSeconds / bareSeconds);
        engineRatio.add(datasetSeconds / engineSeconds);
    }
    // The times get only their medians, in milliseconds; the two ratios get min, median and max.
    state.counters["bare_ms"] = bare.median();
    state.counters["engine_ms"] = engine.median();
    state.counters["dataset_ms"] = dataset.median();
    ratio.report(state, "ratio");
    engineRatio.report(state, "engine_ratio");
}

} // namespace

BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetModelScroll)->Unit(benchmark::kMillisecond);
// Thirty fixed iterations give each Samples 30 values, so each median averages the 15th and 16th
// sorted values.
BENCHMARK(BM_DatasetVsBareQuery)->Iterations(30)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    pinLocalTimeZone(); // as the program does
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Exits with 1 when arguments remain that Google Benchmark did not recognize.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
