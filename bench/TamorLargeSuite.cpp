// The court-process module over the large demo suite (100,000 documents, SQLite): making the
// suite's module data, document searches typed into the documents search bar and run with its
// Search action, and receipt numbers from the module's counter.
//
// The suite is made kGenerations times, each in a temporary folder of its own; each time
// SQLite's own client then loads the same rows as INSERT statements into the same empty schema,
// with the same connection settings, in one transaction. BM_MakeLargeSuite reports the ratio
// generator / SQLite's load (min, median and max over the generations) and the median seconds
// of both. The searches run on the last suite made, each repetition against SQLite's own client
// running the statement the bar wrote on the bar's connection (ratio = bar / client, min, median
// and max; rows and engine_rows show that both found the same rows).

#include "BenchSamples.h"
#include "BenchSearchBar.h"

#include "courtprocess/data/dmTamor.h"
#include "framework/config/TollvikCfg.h"
#include "framework/data/KvMSAccess.h"
#include "framework/reference/dmEMPMAST.h"
#include "framework/search/KvSearchLib.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "platform/system/LocalTimeZone.h"
#include "platform/widgets/MessageBoxes.h"
#include "suite/DemoEmpMastSamples.h"
#include "suite/DemoSampleWriter.h"
#include "suite/DemoSuite.h"
#include "suite/DemoTamorSamples.h"
#include "suite/routines/SuiteRoutines.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

namespace {

const QStringList kRecordTables = {"tamorlookup", "attorneys", "receipts", "subjects", "receiptfee", "dockets",
                                   "levy",        "levyexp",   "levydep",  "levypay",  "levyint"};

// Runs SQL text on the connection's SQLite handle; the seconds it took.
double execTimed(SqlConnection &target, const QByteArray &sql)
{
    const auto start = std::chrono::steady_clock::now();
    char *error = nullptr;
    if (sqlite3_exec(target.sqliteHandle(), sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        throw Exception(message);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// SQLite loading the rows of the court-process tables of `made` into `empty` (the same schema
// and seed rows): INSERT statements rendered by SQLite's quote(), run in batches of about 8 MB.
// Only the running of the statements is timed.
double sqliteLoadSeconds(SqlConnection &made, SqlConnection &empty)
{
    prepareForBulkWrites(empty);
    double seconds = execTimed(empty, "BEGIN");
    for (const QString &table : kRecordTables) {
        QSqlQuery columns(made.database());
        columns.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
        QStringList quoted;
        while (columns.next())
            quoted << QStringLiteral("quote(\"%1\")").arg(columns.value(0).toString());
        QSqlQuery rows(made.database());
        rows.setForwardOnly(true);
        if (!rows.exec(QStringLiteral("SELECT 'INSERT OR IGNORE INTO %1 VALUES(' || %2 || ');' FROM %1")
                           .arg(table, quoted.join(QStringLiteral(" || ',' || ")))))
            throw Exception(rows.lastError().text());
        QByteArray batch;
        while (rows.next()) {
            batch += rows.value(0).toString().toUtf8();
            batch += '\n';
            if (batch.size() > 8 * 1024 * 1024) {
                seconds += execTimed(empty, batch);
                batch.clear();
            }
        }
        seconds += execTimed(empty, batch);
    }
    return seconds + execTimed(empty, "COMMIT");
}

constexpr int kGenerations = 3;

struct LargeSuite
{
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<DemoSuite> suite;
    std::unique_ptr<bench::DocumentsBar> documents;
    bench::Samples makeSeconds;
    bench::Samples sqliteSeconds;
    bench::Samples ratio;

    LargeSuite()
    {
        installSuiteRoutines();
        for (int k = 0; k < kGenerations; ++k)
            generate();
        SuiteIniProbes probes;
        const QString program = suite->programFolder() + QStringLiteral("/tamorix");
        probes.programFile = [program] { return program; };
        TTollvikIni::setProbes(probes);
        documents = std::make_unique<bench::DocumentsBar>();
    }

    // One suite made anew (kept until the next), and the same rows loaded by SQLite into a
    // second suite made up to the same point.
    void generate()
    {
        suite.reset();
        folder = std::make_unique<QTemporaryDir>();
        suite = std::make_unique<DemoSuite>(folder->path());
        double made = 0;
        suite->create({{QStringLiteral("Employee master"), fillDemoEmployees},
                       {QStringLiteral("Court-process records"), [&made](DemoSuite &s) {
                            const auto start = std::chrono::steady_clock::now();
                            fillDemoTamor(s, DemoTamorVolume::large());
                            made = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                        }}});
        QTemporaryDir emptyFolder;
        DemoSuite empty(emptyFolder.path());
        empty.create({{QStringLiteral("Employee master"), fillDemoEmployees}});
        const double loaded =
            sqliteLoadSeconds(*suite->open(QStringLiteral("TAMOR")), *empty.open(QStringLiteral("TAMOR")));
        makeSeconds.add(made);
        sqliteSeconds.add(loaded);
        ratio.add(made / loaded);
    }
};

LargeSuite &largeSuite()
{
    static LargeSuite instance;
    return instance;
}

void search(benchmark::State &state, const bench::TypedValues &typed, bool advanced = false)
{
    TfraTMRDocsSearch &bar = *largeSuite().documents->bar;
    SqlConnection &connection = *bar.DataSet()->connection();
    bench::typeSearch(bar, typed, advanced);
    bench::barSearch(bar); // the bar's statement, once written
    const bench::ClientStatement statement = bench::barStatement(connection, *bar.DataSet());
    bench::Samples ratio, barMs, clientMs;
    int rows = 0;
    int engineRows = 0;
    bench::TakingTurns turns;
    for (auto _ : state) {
        double barSeconds = 0;
        double clientSeconds = 0;
        turns.run(
            [&] {
                const auto start = std::chrono::steady_clock::now();
                rows = bench::barSearch(bar);
                barSeconds = bench::secondsSince(start);
            },
            [&] { clientSeconds = bench::clientSeconds(connection, statement, engineRows); });
        barMs.add(barSeconds * 1000);
        clientMs.add(clientSeconds * 1000);
        ratio.add(barSeconds / clientSeconds);
    }
    state.counters["bar_ms"] = barMs.median();
    state.counters["client_ms"] = clientMs.median();
    ratio.report(state, "ratio");
    state.counters["rows"] = rows;
    state.counters["engine_rows"] = engineRows;
}

void BM_MakeLargeSuite(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(largeSuite().makeSeconds.median());
    state.counters["seconds"] = largeSuite().makeSeconds.median();
    state.counters["sqlite3_seconds"] = largeSuite().sqliteSeconds.median();
    largeSuite().ratio.report(state, "ratio");
}

void BM_SearchByName(benchmark::State &state)
{
    search(state, {{"edtSubjectName", "SMITH, J"}});
}

void BM_SearchByCaseNumber(benchmark::State &state)
{
    search(state, {{"edtCaseNo", "2025-CA-1"}});
}

void BM_SearchOpenPapersOfOneDeputy(benchmark::State &state)
{
    search(state, {{"lcbStatus", "NOT SERVED"}, {"lcbAssignedTo", "1003"}}, true);
}

void BM_NextReceiptNumber(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(largeSuite().documents->module->GetNextTamorNo(QStringLiteral("RECEIPT")));
}

} // namespace

BENCHMARK(BM_MakeLargeSuite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchByName)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchByCaseNumber)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchOpenPapersOfOneDeputy)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextReceiptNumber)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    pinLocalTimeZone(); // as the generator does
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The bar's warning about the cap is no part of the search.
    MessageBoxes::setPresenter([](const MessageBoxes::Box &) { return false; });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    largeSuite().documents.reset();
    TTollvikIni::resetProbes();
    benchmark::Shutdown();
    return 0;
}
