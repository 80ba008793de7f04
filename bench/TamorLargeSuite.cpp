// The court-process module over the large demo suite (100,000 documents, SQLite): making the
// suite's module data, document searches through the documents grid query of the data module,
// and receipt numbers from the module's counter.
//
// The suite is made once per run in a temporary folder; BM_MakeLargeSuite reports that time.

#include "courtprocess/data/dmTamor.h"
#include "framework/config/TollvikCfg.h"
#include "framework/data/KvMSAccess.h"
#include "platform/sql/SqlConnection.h"
#include "suite/DemoEmpMastSamples.h"
#include "suite/DemoSuite.h"
#include "suite/DemoTamorSamples.h"
#include "suite/routines/SuiteRoutines.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

struct LargeSuite
{
    QTemporaryDir folder;
    std::unique_ptr<DemoSuite> suite;
    std::unique_ptr<TdtmTamor> module;
    double makeSeconds = 0;

    LargeSuite()
    {
        installSuiteRoutines();
        suite = std::make_unique<DemoSuite>(folder.path());
        const auto start = std::chrono::steady_clock::now();
        suite->create({{QStringLiteral("Employee master"), fillDemoEmployees},
                       {QStringLiteral("Court-process records"), [](DemoSuite &s) { fillDemoTamor(s, DemoTamorVolume::large()); }}});
        makeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        SuiteIniProbes probes;
        const QString program = suite->programFolder() + QStringLiteral("/tamorix");
        probes.programFile = [program] { return program; };
        TTollvikIni::setProbes(probes);
        module = std::make_unique<TdtmTamor>();
        module->DataModuleCreate();
    }
};

LargeSuite &largeSuite()
{
    static LargeSuite instance;
    return instance;
}

void search(benchmark::State &state, const QString &filters)
{
    TKvMSQuery &grid = *largeSuite().module->tblDocMain;
    int rows = 0;
    for (auto _ : state) {
        grid.close();
        grid.setMacro(QStringLiteral("FILTERS"), filters);
        grid.sql().setRowLimit(1000); // what a search returns at most
        grid.open();
        rows = grid.recordCount();
    }
    state.counters["rows"] = rows;
}

void BM_MakeLargeSuite(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(largeSuite().makeSeconds);
    state.counters["seconds"] = largeSuite().makeSeconds;
}

void BM_SearchByName(benchmark::State &state)
{
    search(state, QStringLiteral("AND S.NAME LIKE 'SMITH, J%'"));
}

void BM_SearchByCaseNumber(benchmark::State &state)
{
    search(state, QStringLiteral("AND R.CASENO LIKE '2025-CA-1%'"));
}

void BM_SearchOpenPapersOfOneDeputy(benchmark::State &state)
{
    search(state, QStringLiteral("AND R.STATUS = 'NOT SERVED' AND S.ASSIGNEDTO = '1003'"));
}

void BM_NextReceiptNumber(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(largeSuite().module->GetNextTamorNo(QStringLiteral("RECEIPT")));
}

} // namespace

BENCHMARK(BM_MakeLargeSuite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchByCaseNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchOpenPapersOfOneDeputy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextReceiptNumber)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    largeSuite().module.reset();
    TTollvikIni::resetProbes();
    benchmark::Shutdown();
    return 0;
}
