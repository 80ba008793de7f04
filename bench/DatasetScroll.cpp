// Opening 10,000 rows and scrolling them through the grid model, against a bare QSqlQuery loop
// over the same SQL. The "ratio" counter is dataset time / bare time.

#include "platform/dataset/DatasetModel.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/LocalTimeZone.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kRows = 10000;
const QString kSql = QStringLiteral("SELECT uniquekey, receiptno, name, status, amount, receivedate FROM receipts ORDER BY uniquekey");

struct Fixture
{
    QTemporaryDir folder;
    std::unique_ptr<SqlConnection> connection;

    Fixture()
    {
        connection = SqlConnection::open(QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=tamor").arg(folder.path()));
        connection->execute(QStringLiteral(
            "CREATE TABLE receipts (uniquekey VARCHAR(22) PRIMARY KEY, receiptno VARCHAR(20) COLLATE UNOCASE, "
            "name VARCHAR(70) COLLATE UNOCASE, status VARCHAR(15) COLLATE UNOCASE, amount NUMERIC(19,4), receivedate TIMESTAMP)"));
        connection->beginTransaction();
        QSqlQuery insert(connection->database());
        insert.prepare(QStringLiteral("INSERT INTO receipts VALUES (?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            insert.addBindValue(QStringLiteral("K%1").arg(i, 8, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("%1-15CLD").arg(i));
            insert.addBindValue(QStringLiteral("Name %1   ").arg(i));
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
    static Fixture instance;
    return instance;
}

void bareQueryLoop()
{
    QSqlQuery query(fixture().connection->database());
    query.setForwardOnly(true);
    query.exec(kSql);
    const int columns = query.record().count();
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(query.value(c));
    }
}

void datasetModelScroll()
{
    Dataset dataset;
    dataset.setConnection(fixture().connection.get());
    dataset.setSql(kSql);
    DatasetModel model(&dataset);
    dataset.open();
    const int columns = model.columnCount();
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

// Both in the same iteration, so the ratio compares like with like.
void BM_DatasetVsBareQuery(benchmark::State &state)
{
    double bare = 0;
    double dataset = 0;
    for (auto _ : state) {
        bare += seconds(bareQueryLoop);
        dataset += seconds(datasetModelScroll);
    }
    state.counters["bare_ms"] = bare * 1000 / double(state.iterations());
    state.counters["dataset_ms"] = dataset * 1000 / double(state.iterations());
    state.counters["ratio"] = bare > 0 ? dataset / bare : 0;
}

} // namespace

BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetModelScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetVsBareQuery)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    pinLocalTimeZone(); // as the program does
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
