// The SQL of a one-month "Unserved Papers" report on the large SQLite suite as the generator
// leaves it, against the same SQL on a copy of the suite analysed by hand (ANALYZE of every
// database), run alternately in one process. A copy without statistics is timed beside them for
// reference. Counters, as min, median and max over the runs: ratio (suite / analysed copy),
// suite_ms, analysed_ms, unanalysed_ms; rows.

#include "BenchMeasures.h"
#include "BenchSuites.h"
#include "platform/dataset/Dataset.h"
#include "platform/sql/SqlConnection.h"
#include "suite/DemoSuite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// The four placeholders are bound in order: the status to exclude, the subject role, the month's
// first instant (inclusive) and the next month's first instant (exclusive). E is read through the
// empmast schema name on the same connection.
const QString kUnservedPapers = QStringLiteral(
    "SELECT R.ReceiptNo, R.AgencyNo, R.ReceiveDate, R.ReceiveTime, R.TypeWrit, R.Status, "
    "R.StatusDate, S.Name, R.ServeBy, R.CourtDate, E.Name AS AssignName FROM Receipts R "
    "LEFT OUTER JOIN Subjects S ON S.ReceiptNo = R.ReceiptNo "
    "LEFT OUTER JOIN empmast.empmast E ON S.AssignedTo = E.PerNo "
    "WHERE R.Status <> ? AND S.Role = ? AND R.ReceiveDate >= ? AND R.ReceiveDate < ? ORDER BY R.ReceiptNo");

// Only *.db files at the top of the folder are copied. QFile::copy will not overwrite, so an
// existing copy from an earlier run makes this throw.
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList({QStringLiteral("*.db")}, QDir::Files)) {
        if (!QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name))
            throw Exception(QStringLiteral("Cannot copy %1").arg(name));
    }
}

QString connectionTo(const QString &folder)
{
    return QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=tamor").arg(folder);
}

// The report's rows in one month and the milliseconds they took.
std::pair<int, double> unservedPapers(SqlConnection &connection)
{
    const auto start = std::chrono::steady_clock::now();
    // The half-open range 1 Oct to 1 Nov 2026 covers exactly one month.
    QSqlQuery query = Dataset::run(
        connection, {kUnservedPapers,
                     {QStringLiteral("SERVED"), QStringLiteral("R"), QDateTime(QDate(2026, 10, 1), QTime(0, 0)),
                      QDateTime(QDate(2026, 11, 1), QTime(0, 0))}});
    int rows = 0;
    // Stepping through every row puts the fetch inside the timed span, not only the statement's
    // start.
    while (query.next())
        ++rows;
    return {rows, bench::secondsSince(start) * 1000};
}

void BM_UnservedPapersOneMonth(benchmark::State &state)
{
    bench::Suite large(bench::Engine::SQLite, true);
    const QString data = large.suite->dataFolder();
    const QString analysed = data + QStringLiteral("-analysed");
    const QString unanalysed = data + QStringLiteral("-unanalysed");
    // Both copies are made from the suite's folder as the generator left it, before either is
    // changed.
    copyFolder(data, analysed);
    copyFolder(data, unanalysed);
    // For each database, the analysed copy gets fresh statistics. The other copy loses
    // sqlite_stat1, so its planner has none even if the suite had some.
    for (const QString &name : SqlConnection::suiteDatabases()) {
        auto copy = SqlConnection::open(
            QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=%2").arg(analysed, name));
        copy->execute(QStringLiteral("ANALYZE"));
        auto bare = SqlConnection::open(
            QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=%2").arg(unanalysed, name));
        bare->execute(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
    }
    // The three connections are opened after the statistics are settled and are reused by every
    // iteration.
    auto suite = SqlConnection::open(connectionTo(data));
    auto reference = SqlConnection::open(connectionTo(analysed));
    auto bare = SqlConnection::open(connectionTo(unanalysed));
    std::vector<double> ratio, suiteMs, analysedMs, unanalysedMs;
    int rows = 0;
    for (auto _ : state) {
        // The order is the same in each iteration: suite, analysed copy, then the copy without
        // statistics.
        const auto [suiteRows, suiteTime] = unservedPapers(*suite);
        const auto [referenceRows, referenceTime] = unservedPapers(*reference);
        const auto [bareRows, bareTime] = unservedPapers(*bare);
        // A row count that differs between copies ends the benchmark instead of reporting timings
        // of unlike work.
        if (suiteRows != referenceRows || suiteRows != bareRows) {
            state.SkipWithError("the copies disagree");
            return;
        }
        rows = suiteRows;
        suiteMs.push_back(suiteTime);
        analysedMs.push_back(referenceTime);
        unanalysedMs.push_back(bareTime);
        // Each iteration yields its own ratio, for example 12 ms / 8 ms = 1.5; the spread is over
        // these ratios, not a ratio of medians.
        ratio.push_back(suiteTime / referenceTime);
    }
    bench::reportSpread(state, "ratio", ratio);
    bench::reportSpread(state, "suite_ms", suiteMs);
    bench::reportSpread(state, "analysed_ms", analysedMs);
    bench::reportSpread(state, "unanalysed_ms", unanalysedMs);
    state.counters["rows"] = rows;
}

} // namespace

// The 21 iterations give reportSpread 21 samples of each measure.
BENCHMARK(BM_UnservedPapersOneMonth)->Unit(benchmark::kMillisecond)->Iterations(21);

int main(int argc, char **argv)
{
    // QCoreApplication is enough here because nothing is drawn or measured in fonts.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
