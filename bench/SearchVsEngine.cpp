// Each documents-bar search on the large suite, typed into the bar and run with its Search
// action (writing the statement, reading the rows into the grid's dataset), against two floors
// measured in the same repetition (the bar and the client taking turns at going first) through
// the engine's own client (SQLite's sqlite3_step and sqlite3_column_* on the bar's connection,
// libpq's PQexecParams and PQgetvalue on it, each keeping the rows it reads):
// - the client running the bar's own statement with its values ("client"), which shows what the
//   program adds to the engine's work;
// - the fastest of the bar's statement and hand-written alternatives for the same rows (an
//   index range on the searched column, and the same range written so the engine walks the
//   order's index instead), which shows a plan slower than the engine could do ("best").
// Counters (min, median and max over the repetitions): ratio = bar / client, best_ratio = bar /
// best; rows and engine_rows show that both found the same rows. Every search, the bar's and
// each of the client's, starts after other work (bench::startAfterOtherWork), so that none finds
// what the one before it read. SQLite always; PostgreSQL when
// TAMORIX_PG_PORT names a server.

#include "BenchSamples.h"
#include "BenchSearchBar.h"
#include "BenchSuites.h"

#include "courtprocess/data/dmTamor.h"
#include "courtprocess/main/fraTMRDocsSearch.h"
#include "courtprocess/main/fraTMRSearch.h"
#include "framework/config/TollvikCfg.h"
#include "framework/data/KvMSAccess.h"
#include "framework/reference/dmEMPMAST.h"
#include "framework/search/KvSearchLib.h"
#include "framework/search/fraDAVSearch.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialect.h"
#include "platform/system/LocalTimeZone.h"
#include "platform/widgets/MessageBoxes.h"
#include "suite/routines/SuiteRoutines.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlError>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <map>

namespace {

// The documents grid query's columns and joins (the data module's tblDocMain).
const char *const kGridSelect =
    "SELECT R.RECEIPTNO, S.NAME, CATEGORY, R.STATUS, CASENO, AGENCYNO, RECEIVEDATE, TYPEWRIT, "
    "RTRIM(LTRIM(S.STREETNU)) AS STREETNO, RTRIM(LTRIM(S.DIR)) AS STREETDIR, S.STREET, "
    "RTRIM(LTRIM(S.APPT)) AS APT, S.CITY, DEFENDANT, PLAINTIFF, SVCDATE, E.NAME AS SERVEDBYNAME, "
    "S.SERVEDBY, R.ATTORNEYID, R.UNIQUEKEY, S.UNIQUEKEY AS SubjectKey, COURTNAME, "
    "R.ProcessTypeFKey, C.ProcessDescription, R.ServeBy "
    "FROM Receipts R "
    "LEFT OUTER JOIN Subjects S ON R.RECEIPTNO = S.RECEIPTNO "
    "LEFT OUTER JOIN Attorneys A on R.ATTORNEYID = A.ATTORNEYID "
    "LEFT OUTER JOIN empmast.EmpMast E ON E.PERNO = S.SERVEDBY "
    "LEFT JOIN TamorProcessTypes C ON R.ProcessTypeFKey = C.UniqueKey "
    "WHERE ";

// A search as a clerk types it, and hand-written conditions for the same rows on each engine:
// an index range on the searched columns, and the same with the ranges hidden from the indexes
// (SQLite's unary "+", PostgreSQL's "|| ''") so that the engine walks the ORDER BY index.
struct Search
{
    const char *name;
    // Edit name and typed text, on the bar's pages.
    bench::TypedValues typed;
    bool advanced = false;
    QStringList sqlite;
    QStringList postgres;
};

const QList<Search> &searches()
{
    static const QList<Search> list = {
        {"name",
         {{"edtSubjectName", "SMITH, J"}},
         false,
         {"S.NAME >= 'SMITH, J' AND S.NAME < 'SMITH, K'", "+S.NAME >= 'SMITH, J' AND +S.NAME < 'SMITH, K'"},
         {"lower(left(S.NAME::text, 100)) LIKE 'smith, j%'", "lower(left(S.NAME::text, 100)) || '' LIKE 'smith, j%'"}},
        {"street",
         {{"edtStreet", "HARBOR"}},
         false,
         {"S.STREET >= 'HARBOR' AND S.STREET < 'HARBOS'", "+S.STREET >= 'HARBOR' AND +S.STREET < 'HARBOS'"},
         {"lower(left(S.STREET::text, 100)) LIKE 'harbor%'", "lower(left(S.STREET::text, 100)) || '' LIKE 'harbor%'"}},
        {"city",
         {{"edtCity", "PORT A"}},
         false,
         {"S.CITY >= 'PORT A' AND S.CITY < 'PORT B'", "+S.CITY >= 'PORT A' AND +S.CITY < 'PORT B'"},
         {"lower(left(S.CITY::text, 100)) LIKE 'port a%'", "lower(left(S.CITY::text, 100)) || '' LIKE 'port a%'"}},
        {"case_number",
         {{"edtCaseNo", "2025-CA-0001"}},
         false,
         {"R.CASENO >= '2025-CA-0001' AND R.CASENO < '2025-CA-0002'",
          "+R.CASENO >= '2025-CA-0001' AND +R.CASENO < '2025-CA-0002'"},
         {"lower(left(R.CASENO::text, 100)) LIKE '2025-ca-0001%'",
          "lower(left(R.CASENO::text, 100)) || '' LIKE '2025-ca-0001%'"}},
        {"date_range",
         {{"dtpReceiveDateFrom", "3/2/2025"}, {"dtpReceiveDateTo", "3/6/2025"}},
         false,
         {"R.RECEIVEDATE >= '2025-03-02 00:00:00' AND R.RECEIVEDATE < '2025-03-07 00:00:00'",
          "+R.RECEIVEDATE >= '2025-03-02 00:00:00' AND +R.RECEIVEDATE < '2025-03-07 00:00:00'"},
         {"R.RECEIVEDATE >= TIMESTAMP '2025-03-02 00:00:00' AND R.RECEIVEDATE < TIMESTAMP '2025-03-07 00:00:00'",
          "R.RECEIVEDATE + interval '0 s' >= TIMESTAMP '2025-03-02 00:00:00' AND R.RECEIVEDATE + interval '0 s' < TIMESTAMP '2025-03-07 00:00:00'"}},
        {"advanced",
         {{"edtSubjectName", "MILLER"},
          {"edtCity", "FAIR"},
          {"dtpReceiveDateFrom", "1/1/2025"},
          {"dtpReceiveDateTo", "12/31/2025"}},
         true,
         {"S.NAME >= 'MILLER' AND S.NAME < 'MILLES' AND S.CITY >= 'FAIR' AND S.CITY < 'FAIS' "
          "AND R.RECEIVEDATE >= '2025-01-01 00:00:00' AND R.RECEIVEDATE < '2026-01-01 00:00:00'",
          "S.NAME >= 'MILLER' AND S.NAME < 'MILLES' AND +S.CITY >= 'FAIR' AND +S.CITY < 'FAIS' "
          "AND +R.RECEIVEDATE >= '2025-01-01 00:00:00' AND +R.RECEIVEDATE < '2026-01-01 00:00:00'"},
         {"lower(left(S.NAME::text, 100)) LIKE 'miller%' AND lower(left(S.CITY::text, 100)) LIKE 'fair%' "
          "AND R.RECEIVEDATE >= TIMESTAMP '2025-01-01 00:00:00' AND R.RECEIVEDATE < TIMESTAMP '2026-01-01 00:00:00'",
          "lower(left(S.NAME::text, 100)) LIKE 'miller%' AND lower(left(S.CITY::text, 100)) || '' LIKE 'fair%' "
          "AND R.RECEIVEDATE + interval '0 s' >= TIMESTAMP '2025-01-01 00:00:00' AND R.RECEIVEDATE + interval '0 s' < TIMESTAMP '2026-01-01 00:00:00'"}},
    };
    return list;
}

// The large suite with the module's data module and a documents bar over its grid query.
struct Bench
{
    explicit Bench(bench::Engine engine)
        : suite(engine, true)
    {
        installSuiteRoutines();
        SuiteIniProbes probes;
        const QString program = suite.programFile();
        probes.programFile = [program] { return program; };
        TTollvikIni::setProbes(probes);
        documents = std::make_unique<bench::DocumentsBar>();
    }
    ~Bench()
    {
        documents.reset();
        TTollvikIni::resetProbes();
    }

    bench::Suite suite;
    std::unique_ptr<bench::DocumentsBar> documents;
};

std::map<bench::Engine, std::unique_ptr<Bench>> &benches()
{
    static std::map<bench::Engine, std::unique_ptr<Bench>> instances;
    return instances;
}

Bench &benchOn(bench::Engine engine)
{
    std::unique_ptr<Bench> &instance = benches()[engine];
    if (!instance)
        instance = std::make_unique<Bench>(engine);
    return *instance;
}

// The hand-written statement over the grid's columns.
bench::ClientStatement handWritten(SqlConnection &connection, const QString &condition)
{
    return bench::clientStatement(connection, QString::fromLatin1(kGridSelect) + condition
                                                  + QStringLiteral(" ORDER BY S.NAME LIMIT 1000"));
}

void BM_SearchVsEngine(benchmark::State &state, bench::Engine engine, int index)
{
    Bench &b = benchOn(engine);
    const Search &search = searches().at(index);
    TfraTMRDocsSearch &bar = *b.documents->bar;
    SqlConnection &connection = *bar.DataSet()->connection();
    bench::typeSearch(bar, search.typed, search.advanced);
    bench::barSearch(bar); // the bar's statement, once written
    QList<bench::ClientStatement> alternatives{bench::barStatement(connection, *bar.DataSet())};
    for (const QString &condition : engine == bench::Engine::SQLite ? search.sqlite : search.postgres)
        alternatives << handWritten(connection, condition);
    bench::Samples ratio, bestRatio, barMs, clientMs, bestMs;
    int rows = 0;
    int engineRows = 0;
    int mismatches = 0;
    bench::TakingTurns turns;
    for (auto _ : state) {
        double barSeconds = 0;
        double clientBar = 0;
        double best = 1e9;
        const auto searchWithTheBar = [&] {
            bench::startAfterOtherWork(connection);
            const auto start = std::chrono::steady_clock::now();
            rows = bench::barSearch(bar);
            barSeconds = bench::secondsSince(start);
        };
        const auto searchWithTheClient = [&] {
            for (qsizetype k = 0; k < alternatives.size(); ++k) {
                int found = 0;
                bench::startAfterOtherWork(connection);
                const double seconds = bench::clientSeconds(connection, alternatives.at(k), found);
                if (k == 0) {
                    clientBar = seconds;
                    engineRows = found;
                } else if (found != engineRows) {
                    ++mismatches; // shown as a counter: such an alternative is no floor
                }
                best = qMin(best, seconds);
            }
        };
        turns.run(searchWithTheBar, searchWithTheClient);
        barMs.add(barSeconds * 1000);
        clientMs.add(clientBar * 1000);
        bestMs.add(best * 1000);
        ratio.add(barSeconds / clientBar);
        bestRatio.add(barSeconds / best);
    }
    state.counters["bar_ms"] = barMs.median();
    state.counters["client_ms"] = clientMs.median();
    state.counters["best_ms"] = bestMs.median();
    ratio.report(state, "ratio");
    bestRatio.report(state, "best_ratio");
    state.counters["rows"] = rows;
    state.counters["engine_rows"] = engineRows;
    state.counters["other_rows"] = mismatches;
}

} // namespace

int main(int argc, char **argv)
{
    pinLocalTimeZone();
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The bar's warning about the cap is no part of the search.
    MessageBoxes::setPresenter([](const MessageBoxes::Box &) { return false; });
    for (const bench::Engine engine : bench::engines()) {
        for (int k = 0; k < searches().size(); ++k) {
            const std::string name =
                std::string("BM_SearchVsEngine/") + bench::engineName(engine) + "/" + searches().at(k).name;
            benchmark::RegisterBenchmark(name.c_str(), BM_SearchVsEngine, engine, k)
                ->Iterations(31)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benches().clear();
    benchmark::Shutdown();
    return 0;
}
