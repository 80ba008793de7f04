// Each documents-bar search on the large suite, typed into the bar and run with its Search
// action, against the engine answering the same question with SQL written by hand to use an
// index (read with a bare forward-only query loop). The "ratio" counter is bar time / engine
// time; rows and engine_rows show that both found the same rows. SQLite always; PostgreSQL when
// TAMORIX_PG_PORT names a server.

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
#include "platform/system/LocalTimeZone.h"
#include "platform/widgets/DbDateEdit.h"
#include "platform/widgets/MessageBoxes.h"
#include "suite/routines/SuiteRoutines.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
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

// A search as a clerk types it, and the engines' hand-written conditions for the same rows.
struct Search
{
    const char *name;
    // Edit name and typed text, on the bar's pages.
    QList<QPair<QString, QString>> typed;
    bool advanced = false;
    const char *sqlite;
    const char *postgres;
};

const QList<Search> &searches()
{
    static const QList<Search> list = {
        {"name", {{"edtSubjectName", "SMITH, J"}}, false,
         "S.NAME >= 'SMITH, J' AND S.NAME < 'SMITH, K'", "lower(left(S.NAME::text, 100)) LIKE 'smith, j%'"},
        {"street", {{"edtStreet", "HARBOR"}}, false,
         "S.STREET >= 'HARBOR' AND S.STREET < 'HARBOS'", "lower(left(S.STREET::text, 100)) LIKE 'harbor%'"},
        {"city", {{"edtCity", "PORT A"}}, false,
         "S.CITY >= 'PORT A' AND S.CITY < 'PORT B'", "lower(left(S.CITY::text, 100)) LIKE 'port a%'"},
        {"case_number", {{"edtCaseNo", "2025-CA-0001"}}, false,
         "R.CASENO >= '2025-CA-0001' AND R.CASENO < '2025-CA-0002'", "lower(left(R.CASENO::text, 100)) LIKE '2025-ca-0001%'"},
        {"date_range", {{"dtpReceiveDateFrom", "3/2/2025"}, {"dtpReceiveDateTo", "3/6/2025"}}, false,
         "R.RECEIVEDATE >= '2025-03-02 00:00:00' AND R.RECEIVEDATE < '2025-03-07 00:00:00'",
         "R.RECEIVEDATE >= TIMESTAMP '2025-03-02 00:00:00' AND R.RECEIVEDATE < TIMESTAMP '2025-03-07 00:00:00'"},
        {"advanced", {{"edtSubjectName", "MILLER"}, {"edtCity", "FAIR"}, {"dtpReceiveDateFrom", "1/1/2025"}, {"dtpReceiveDateTo", "12/31/2025"}},
         true,
         "S.NAME >= 'MILLER' AND S.NAME < 'MILLES' AND S.CITY >= 'FAIR' AND S.CITY < 'FAIS' "
         "AND R.RECEIVEDATE >= '2025-01-01 00:00:00' AND R.RECEIVEDATE < '2026-01-01 00:00:00'",
         "lower(left(S.NAME::text, 100)) LIKE 'miller%' AND lower(left(S.CITY::text, 100)) LIKE 'fair%' "
         "AND R.RECEIVEDATE >= TIMESTAMP '2025-01-01 00:00:00' AND R.RECEIVEDATE < TIMESTAMP '2026-01-01 00:00:00'"},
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
        SetAgencyAbbreviationSource([] { return QStringLiteral("HC"); });
        module = std::make_unique<TdtmTamor>();
        module->DataModuleCreate();
        empMast = std::make_unique<TdtmEMPMAST>();
        empMast->DataModuleCreate();
        bar = std::make_unique<TfraTMRDocsSearch>(TTMRSearchSources::Documents(*module, empMast->tblEmpMast));
    }
    ~Bench()
    {
        bar.reset();
        empMast.reset();
        module.reset();
        TTollvikIni::resetProbes();
    }

    bench::Suite suite;
    std::unique_ptr<TdtmTamor> module;
    std::unique_ptr<TdtmEMPMAST> empMast;
    std::unique_ptr<TfraTMRDocsSearch> bar;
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

void typeSearch(TfraTMRDocsSearch &bar, const Search &search)
{
    bar.findChild<QAction *>(QStringLiteral("actClearAll"))->trigger();
    bar.findChild<QCheckBox *>(QStringLiteral("ckAdvancedSearchEnabled"))->setChecked(search.advanced);
    for (const auto &[edit, text] : search.typed) {
        if (auto *date = bar.findChild<DbDateEdit *>(edit))
            date->setDate(QDate::fromString(text, QStringLiteral("M/d/yyyy")));
        else
            bar.findChild<QLineEdit *>(edit)->setText(text);
    }
}

int barSearch(TfraTMRDocsSearch &bar)
{
    bar.findChild<QAction *>(QStringLiteral("actApply"))->trigger();
    return bar.DataSet()->recordCount();
}

// The hand-written statement as the engine takes it (on SQLite with the other suite databases
// attached and named as attached).
QString engineSql(SqlConnection &connection, const QString &condition)
{
    return connection.prepareForStatement(QString::fromLatin1(kGridSelect) + condition + QStringLiteral(" ORDER BY S.NAME LIMIT 1000"));
}

int engineSearch(SqlConnection &connection, const QString &sql)
{
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw Exception(query.lastError().text());
    const int columns = query.record().count();
    int rows = 0;
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(query.value(c));
        ++rows;
    }
    return rows;
}

void BM_SearchVsEngine(benchmark::State &state, bench::Engine engine, int index)
{
    Bench &b = benchOn(engine);
    const Search &search = searches().at(index);
    SqlConnection &connection = *b.module->tblDocMain->connection();
    const QString sql = engineSql(connection, QString::fromLatin1(engine == bench::Engine::SQLite ? search.sqlite : search.postgres));
    typeSearch(*b.bar, search);
    double barSeconds = 0;
    double engineSeconds = 0;
    int rows = 0;
    int engineRows = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        rows = barSearch(*b.bar);
        barSeconds += bench::secondsSince(start);
        start = std::chrono::steady_clock::now();
        engineRows = engineSearch(connection, sql);
        engineSeconds += bench::secondsSince(start);
    }
    state.counters["bar_ms"] = barSeconds * 1000 / double(state.iterations());
    state.counters["engine_ms"] = engineSeconds * 1000 / double(state.iterations());
    state.counters["ratio"] = engineSeconds > 0 ? barSeconds / engineSeconds : 0;
    state.counters["rows"] = rows;
    state.counters["engine_rows"] = engineRows;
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
            const std::string name = std::string("BM_SearchVsEngine/") + bench::engineName(engine) + "/" + searches().at(k).name;
            benchmark::RegisterBenchmark(name.c_str(), BM_SearchVsEngine, engine, k)->Unit(benchmark::kMillisecond);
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
