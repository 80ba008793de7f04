// Start-up of the program to its login dialog against a bare Qt program that shows a dialog (the
// floor), on the demo suite and on the large suite, and the program's peak memory after a
// capped search on the large suite, on SQLite and (when TAMORIX_PG_PORT names a server)
// PostgreSQL.
//
// Each measurement starts this executable again: as the program ("--program <program file>
// [--search]"), which runs the program's own modules and start-up steps with the login dialog
// replaced by one that reports to the parent and either ends the program at once or logs in as
// the demo clerk, runs a subject-name search of the documents bar (capped at 1000 rows) and
// reports the peak resident memory (VmHWM); or as the floor ("--bare-dialog"), a QApplication
// that shows a dialog with two edits and a button and reports. The three are started in turn,
// kRuns times, so each ratio compares starts made side by side.
//
// Counters (min, median and max over the runs): ratio = program on the demo suite / bare
// dialog, large_ratio = large suite / demo suite; the medians of bare_ms, demo_ms and
// large_ms; peak_mib and search_rows.

#include "BenchSamples.h"
#include "BenchSuites.h"

#include "courtprocess/TamorixStartup.h"
#include "courtprocess/main/fmTamorMain.h"
#include "framework/access/dmAccess.h"
#include "framework/config/TollvikCfg.h"
#include "framework/search/fraDAVSearch.h"
#include "platform/crash/GuardedApplication.h"
#include "platform/dataset/Dataset.h"
#include "platform/system/LocalTimeZone.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRuns = 7;

// ---------------------------------------------------------------- the program, started again

long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void tellParent(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The documents bar's subject-name search; its warning about the cap is a modal box, during
// which the peak is read.
void searchAndReport()
{
    TfraDAVSearch *bar = frmTamorMain->fraTMRDocsSearch();
    const auto report = [bar] {
        tellParent("search " + QByteArray::number(bar->DataSet()->recordCount()) + ' '
                   + QByteArray::number(peakResidentKiB()));
        std::_Exit(0);
    };
    auto *whileModal = new QTimer(bar);
    QObject::connect(whileModal, &QTimer::timeout, bar, [report] {
        if (QApplication::activeModalWidget())
            report();
    });
    whileModal->start(20);
    bar->findChild<QTabWidget *>(QStringLiteral("pcSearch"))->setCurrentIndex(1);
    bar->findChild<QLineEdit *>(QStringLiteral("edtSubjectName"))->setText(QStringLiteral("S"));
    bar->findChild<QAction *>(QStringLiteral("actApply"))->trigger();
    report();
}

int runProgram(int argc, char **argv, const QString &programFile, bool search)
{
    pinLocalTimeZone();
    GuardedApplication app(argc, argv);
    SetTamorixApplicationFacts();
    SuiteIniProbes probes;
    probes.programFile = [programFile] { return programFile; };
    TTollvikIni::setProbes(probes);

    std::vector<StartupStep> steps = TamorixStartupSteps();
    steps.front().create = [create = steps.front().create, search](ApplicationForms &forms) {
        create(forms);
        dtmAccess->LoginDialog = [search](const QString &, bool, QString &user, bool &change, QString &password) {
            tellParent("login");
            if (!search)
                std::_Exit(0);
            user = QStringLiteral("CLERK");
            password = QStringLiteral("TAMOR2024");
            change = false;
            // Once the main window has run its own first search, close what it shows modally and
            // run ours.
            auto *poll = new QTimer(qApp);
            QObject::connect(poll, &QTimer::timeout, poll, [poll] {
                if (QWidget *modal = QApplication::activeModalWidget()) {
                    modal->close();
                    return;
                }
                if (frmTamorMain && frmTamorMain->isVisible()) {
                    poll->stop();
                    searchAndReport();
                }
            });
            poll->start(50);
            return true;
        };
    };
    ProgramModules modules(TamorixProgramModules());
    modules.initializeAll();
    const int exitCode = RunProgram(applicationForms(), steps);
    tellParent("ended " + QByteArray::number(exitCode));
    std::_Exit(exitCode);
}

// The floor: a Qt program that shows a dialog much like the login.
int runBareDialog(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLineEdit(&dialog));
    layout->addWidget(new QLineEdit(&dialog));
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog));
    dialog.show();
    tellParent("login");
    std::_Exit(0);
}

// ---------------------------------------------------------------- the parent

struct ProgramRun
{
    double secondsToLogin = 0;
    int searchRows = 0;
    double peakMiB = 0;
};

ProgramRun startProcess(const QStringList &arguments, bool search)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A child ends at once, without removing what the crash reporter keeps in the temporary
    // folder: give it one of the run's own.
    static const QTemporaryDir childTemporaryFolder;
    environment.insert(QStringLiteral("TMPDIR"), childTemporaryFolder.path());
    process.setProcessEnvironment(environment);
    ProgramRun run;
    const auto start = std::chrono::steady_clock::now();
    process.start(QCoreApplication::applicationFilePath(), arguments);
    while (process.waitForReadyRead(120000) || process.canReadLine()) {
        while (process.canReadLine()) {
            const QList<QByteArray> words = process.readLine().trimmed().split(' ');
            if (words.first() == "login")
                run.secondsToLogin = bench::secondsSince(start);
            else if (words.first() == "search" && words.size() == 3) {
                run.searchRows = words[1].toInt();
                run.peakMiB = words[2].toDouble() / 1024;
            } else if (words.first() == "ended")
                throw Exception(QStringLiteral("The program ended before its login dialog (exit code %1).")
                                    .arg(QString::fromLatin1(words.value(1))));
        }
        if (run.secondsToLogin > 0 && (!search || run.searchRows > 0))
            break;
    }
    process.waitForFinished(60000);
    if (run.secondsToLogin <= 0)
        throw Exception(QStringLiteral("The program never showed its login dialog."));
    return run;
}

ProgramRun startProgram(const bench::Suite &suite, bool search)
{
    QStringList arguments{QStringLiteral("--program"), suite.programFile()};
    if (search)
        arguments << QStringLiteral("--search");
    return startProcess(arguments, search);
}

double bareDialogSeconds()
{
    return startProcess({QStringLiteral("--bare-dialog")}, false).secondsToLogin;
}

void BM_Startup(benchmark::State &state, bench::Engine engine)
{
    for (auto _ : state) {
        const bench::Suite demo(engine, false);
        const bench::Suite large(engine, true);
        // One start of each first, so that all are measured with warm file caches.
        bareDialogSeconds();
        startProgram(demo, false);
        startProgram(large, false);
        bench::Samples bare, demoStarts, largeStarts, ratio, largeRatio;
        for (int k = 0; k < kRuns; ++k) {
            const double bareMs = bareDialogSeconds() * 1000;
            const double demoMs = startProgram(demo, false).secondsToLogin * 1000;
            const double largeMs = startProgram(large, false).secondsToLogin * 1000;
            bare.add(bareMs);
            demoStarts.add(demoMs);
            largeStarts.add(largeMs);
            ratio.add(demoMs / bareMs);
            largeRatio.add(largeMs / demoMs);
        }
        const ProgramRun searched = startProgram(large, true);
        ratio.report(state, "ratio");
        largeRatio.report(state, "large_ratio");
        state.counters["bare_ms"] = bare.median();
        state.counters["demo_ms"] = demoStarts.median();
        state.counters["large_ms"] = largeStarts.median();
        state.counters["peak_mib"] = searched.peakMiB;
        state.counters["search_rows"] = searched.searchRows;
    }
}

} // namespace

int main(int argc, char **argv)
{
    for (int k = 1; k < argc; ++k) {
        if (qstrcmp(argv[k], "--bare-dialog") == 0) {
            int dialogArgc = 1;
            return runBareDialog(dialogArgc, argv);
        }
        if (qstrcmp(argv[k], "--program") == 0 && k + 1 < argc) {
            const bool search = k + 2 < argc && qstrcmp(argv[k + 2], "--search") == 0;
            int programArgc = 1;
            return runProgram(programArgc, argv, QString::fromLocal8Bit(argv[k + 1]), search);
        }
    }
    pinLocalTimeZone();
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const bench::Engine engine : bench::engines()) {
        benchmark::RegisterBenchmark((std::string("BM_Startup/") + bench::engineName(engine)).c_str(), BM_Startup,
                                     engine)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
