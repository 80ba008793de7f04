// A report of 18,667 pages (105,000 rows of eight lines each, about five and a half to a page, a page header
// and "Page n of m" at every foot, laid out with the real fonts: the size of "Documents by Date
// Received" over all dates on the large suite) shown in the screen preview, offscreen. The
// preview is closed once the last page is made. Counters, as min, median and max over the runs:
// - first_page_s: from the print's start to the first page on the screen;
// - all_pages_s: to the last page made;
// - peak_mib: how far the process's resident memory rose above where it stood before the print;
// - left_mib: how much of that was still held after the preview closed.

#include "BenchMeasures.h"
#include "platform/report/FontMeasurer.h"
#include "platform/report/PreviewOutput.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportSystemVariable.h"
#include "platform/report/RowsPipeline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kRows = 105000;
constexpr int kLines = 8;
constexpr int kLine = 520;

RowsPipeline &documentRows()
{
    static RowsPipeline rows = [] {
        QStringList fields;
        for (int l = 0; l < kLines; ++l)
            fields << QStringLiteral("Line%1").arg(l);
        RowsPipeline pipeline(QStringLiteral("pipeDocuments"), fields);
        for (int i = 0; i < kRows; ++i) {
            QVariantList values;
            for (int l = 0; l < kLines; ++l)
                values << QStringLiteral("%1-15T   SUBJECT NUMBER %2   %3 MAIN STREET APT %4   %5/%6/2015")
                              .arg(10000 + i)
                              .arg(i * 7 + l)
                              .arg(100 + i % 900)
                              .arg(l)
                              .arg(i % 12 + 1)
                              .arg(i % 28 + 1);
            pipeline.addRow(values);
        }
        return pipeline;
    }();
    return rows;
}

std::unique_ptr<Report> documentsReport(RowsPipeline &rows)
{
    auto report = std::make_unique<Report>(QStringLiteral("rptDocsByDate"));
    report->setDocumentName(QStringLiteral("Documents by Date Received"));
    report->setPipeline(&rows);
    report->pageHeader()->addStrip(1000)->add<ReportLabel>(QStringLiteral("lblTitle"), QRect(0, 0, 19050, 600),
                                                           QStringLiteral("DOCUMENTS BY DATE RECEIVED"));
    for (int l = 0; l < kLines; ++l) {
        auto *label = report->detail()->addStrip(kLine)->add<ReportLabel>(QStringLiteral("lblLine%1").arg(l),
                                                                          QRect(0, 0, 19050, 500));
        const QString field = QStringLiteral("Line%1").arg(l);
        label->setTextProvider([&rows, field](QString &text) { text = rows.current(field).toString(); });
    }
    report->pageFooter()->addStrip(500)->add<ReportSystemVariable>(
        QStringLiteral("sysPages"), QRect(14000, 0, 5050, 500), ReportSystemVariable::Kind::PageSetDesc);
    return report;
}

void BM_PreviewOfALargeReport(benchmark::State &state)
{
    RowsPipeline &rows = documentRows();
    const FontMeasurer measurer;
    std::vector<double> firstPage, allPages, peak, left;
    int pages = 0;
    for (auto _ : state) {
        const std::unique_ptr<Report> report = documentsReport(rows);
        malloc_trim(0);
        bench::resetPeakMemory();
        const qint64 before = bench::statusKib("VmRSS:");
        QElapsedTimer clock;
        double first = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
            auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            if (first < 0 && preview->currentPage() == 0)
                first = clock.elapsed() / 1000.0;
            if (preview->findChild<QPushButton *>(QStringLiteral("btnPrint"))->isEnabled()) {
                allPages.push_back(clock.elapsed() / 1000.0);
                preview->showPage(1 << 30);
                pages = preview->currentPage() + 1;
                preview->reject();
            }
        });
        watch.start(5);
        clock.start();
        ReportEngine engine(*report, measurer);
        PreviewOutput().print(engine);
        watch.stop();
        peak.push_back(double(bench::statusKib("VmHWM:") - before) / 1024);
        malloc_trim(0);
        left.push_back(double(bench::statusKib("VmRSS:") - before) / 1024);
        firstPage.push_back(first);
    }
    bench::reportSpread(state, "first_page_s", firstPage);
    bench::reportSpread(state, "all_pages_s", allPages);
    bench::reportSpread(state, "peak_mib", peak);
    bench::reportSpread(state, "left_mib", left);
    state.counters["pages"] = pages;
}

} // namespace

BENCHMARK(BM_PreviewOfALargeReport)->Unit(benchmark::kSecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
