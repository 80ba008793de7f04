// A 1,000-row ledger of 30 pages generated through the report layer (real fonts, two passes)
// and written to PDF, against the same strings drawn straight with QPainter on a QPdfWriter.
// Counters: report_ms, direct_ms, ratio (report / direct), pages.

#include "platform/dataset/Currency.h"
#include "platform/report/FontMeasurer.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportSystemVariable.h"
#include "platform/report/RowsPipeline.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

namespace {

// A thousand rows at 34 to a page take (1000 + 33) / 34 = 30 pages, the last holding 1000 − 29 ×
// 34 = 14 rows.
constexpr int kRows = 1000;
// Heights are in hundredths of a millimetre. A Letter page less two 12.7 mm margins leaves 25400
// in height; the 1500 header and 500 footer leave 23400, and 23400 / 680 = 34.4, so 34 whole rows
// fit.
constexpr int kRowHeight = 680; // 34 rows a page: 30 pages
// Only writeDirectly paginates by this count; the report engine makes its own page breaks from
// kRowHeight.
constexpr int kRowsPerPage = 34;
// The column order is the order of kLefts and kWidths; index 3 (Amount) is the one right-aligned
// in both writers.
const QStringList kFields{"PayDate", "ReceiptNo", "PayableTo", "Amount"};
// Column lefts and widths, in hundredths of a millimetre from the left margin.
const int kLefts[] = {0, 2500, 5500, 15000};
// Each column ends before the next begins: 2400 < 2500, 5400 < 5500, 14900 < 15000, and the last
// ends at 19000, inside the 19050 printable width (215.9 mm less 25.4 mm of margins).
const int kWidths[] = {2400, 2900, 9400, 4000};

RowsPipeline &ledgerRows()
{
    // The static local is built only on the first call; later iterations and both writers reuse
    // the same rows. Row i = 30 becomes "7/3/2015", "10030-15P", "Payee number 30 of the levy" and
    // the amount of raw 30 × 123457.
    static RowsPipeline rows = [] {
        RowsPipeline pipeline(QStringLiteral("pipeLedger"), kFields);
        for (int i = 0; i < kRows; ++i)
            pipeline.addRow({QStringLiteral("%1/%2/2015").arg(i % 12 + 1).arg(i % 28 + 1),
                             QStringLiteral("%1-15P").arg(10000 + i),
                             QStringLiteral("Payee number %1 of the levy").arg(i),
                             QStringLiteral("$%1").arg(Currency::fromRaw(qint64(i) * 123457).toString(2))});
        return pipeline;
    }();
    return rows;
}

QTemporaryDir &folder()
{
    // One folder lives for the whole process, and each iteration overwrites the same two PDF files
    // in it.
    static QTemporaryDir dir;
    return dir;
}

void addHeadings(Report &report)
{
    // The 1500-high header holds the title at 0–700, the headings at 800–1300 and the rule at
    // 1400; writeDirectly draws at these same offsets.
    ReportStrip *title = report.pageHeader()->addStrip(1500);
    title->add<ReportLabel>(QStringLiteral("lblTitle"), QRect(0, 0, 19050, 700), QStringLiteral("LEVY ACCOUNT LEDGER"))
        ->setAlignment(Qt::AlignHCenter);
    for (int c = 0; c < 4; ++c)
        title->add<ReportLabel>(QStringLiteral("lblHead%1").arg(c), QRect(kLefts[c], 800, kWidths[c], 500),
                                kFields.at(c));
    title->add<ReportLine>(QStringLiteral("linHead"), QRect(0, 1400, 19050, 100));
    report.pageFooter()
        ->addStrip(500)
        ->add<ReportSystemVariable>(QStringLiteral("sysPages"), QRect(14000, 0, 5050, 500),
                                    ReportSystemVariable::Kind::PageSetDesc)
        ->setAlignment(Qt::AlignRight);
}

int writeThroughReport(const QString &fileName)
{
    RowsPipeline &rows = ledgerRows();
    Report report(QStringLiteral("rptLedger"));
    // The report keeps a pointer to the pipeline, which is static and so outlives every Report
    // built here.
    report.setPipeline(&rows);
    addHeadings(report);
    ReportStrip *line = report.detail()->addStrip(kRowHeight);
    for (int c = 0; c < 4; ++c) {
        auto *cell = line->add<ReportLabel>(QStringLiteral("lblCell%1").arg(c), QRect(kLefts[c], 0, kWidths[c], 500));
        const QString field = kFields.at(c);
        // The field name is captured by copy because the loop's string dies each pass. The
        // provider reads the pipeline's current row, so it depends on the engine moving the
        // pipeline row by row.
        cell->setTextProvider([&rows, field](QString &text) { text = rows.current(field).toString(); });
        if (c == 3)
            cell->setAlignment(Qt::AlignRight);
    }
    const FontMeasurer measurer;
    // Generation lays out every page with the measurer before any PDF is written; the page count
    // comes from the rendered result.
    const RenderedReport rendered = ReportEngine(report, measurer).generate();
    PdfOutput(fileName).output(rendered);
    return int(rendered.pages.size());
}

// The same strings at the same places, measured only where they are right-aligned.
int writeDirectly(const QString &fileName)
{
    const RowsPipeline &rows = ledgerRows();
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    QPainter painter(&writer);
    // Converts hundredths of a millimetre to 1200-dpi device pixels at 2540 hundredths per inch;
    // for example, 19050 becomes 9000.
    const auto px = [](int hundredths) { return hundredths * 1200.0 / 2540.0; };
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(167);
    painter.setFont(font);
    // Ceiling division: (1000 + 34 − 1) / 34 = 30.
    const int pages = (kRows + kRowsPerPage - 1) / kRowsPerPage;
    for (int page = 0; page < pages; ++page) {
        // The writer starts with one page open, so a new page is needed before every page but the
        // first.
        if (page > 0)
            writer.newPage();
        painter.drawText(QRectF(0, 0, px(19050), px(700)), Qt::AlignHCenter, QStringLiteral("LEVY ACCOUNT LEDGER"));
        for (int c = 0; c < 4; ++c)
            painter.drawText(QPointF(px(kLefts[c]), px(800 + 400)), kFields.at(c));
        painter.drawLine(QPointF(0, px(1400)), QPointF(px(19050), px(1400)));
        for (int i = page * kRowsPerPage; i < qMin(kRows, (page + 1) * kRowsPerPage); ++i) {
            // Baseline of the row: detail top 1500, plus its slot, plus 400. For i = 35 this gives
            // 1500 + 1 × 680 + 400 = 2580, about 1219 px.
            const double y = px(1500 + (i % kRowsPerPage) * kRowHeight + 400);
            for (int c = 0; c < 3; ++c)
                painter.drawText(QPointF(px(kLefts[c]), y), rows.value(i, kFields.at(c)).toString());
            // Only this cell is drawn into a rectangle, starting at the slot top (y − 400), so Qt
            // measures the text to right-align it.
            painter.drawText(QRectF(px(kLefts[3]), y - px(400), px(kWidths[3]), px(500)), Qt::AlignRight,
                             rows.value(i, kFields.at(3)).toString());
        }
        // The footer sits in the last 500 of the 25400 printable height.
        painter.drawText(QRectF(px(14000), px(25400 - 500), px(5050), px(500)), Qt::AlignRight,
                         QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
    }
    // Ending the painter finishes the PDF before the time is taken.
    painter.end();
    return pages;
}

double seconds(const std::function<void()> &run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LedgerThroughReport(benchmark::State &state)
{
    int pages = 0;
    // Each iteration sets pages again, so the counter shows the last run's count.
    for (auto _ : state)
        pages = writeThroughReport(folder().filePath(QStringLiteral("report.pdf")));
    state.counters["pages"] = pages;
}

void BM_LedgerDirect(benchmark::State &state)
{
    for (auto _ : state)
        writeDirectly(folder().filePath(QStringLiteral("direct.pdf")));
}

// Both in the same iteration, so the ratio compares like with like.
void BM_ReportVsDirect(benchmark::State &state)
{
    double report = 0;
    double direct = 0;
    int pages = 0;
    for (auto _ : state) {
        // In every iteration the report runs first, then the direct writer, each to its own file.
        report += seconds([&] { pages = writeThroughReport(folder().filePath(QStringLiteral("report.pdf"))); });
        direct += seconds([] { writeDirectly(folder().filePath(QStringLiteral("direct.pdf"))); });
    }
    state.counters["pages"] = pages;
    // Summed seconds are divided by iterations to give milliseconds per run; the ratio is 0 if the
    // direct time summed to zero.
    state.counters["report_ms"] = report * 1000 / double(state.iterations());
    state.counters["direct_ms"] = direct * 1000 / double(state.iterations());
    state.counters["ratio"] = direct > 0 ? report / direct : 0;
}

} // namespace

BENCHMARK(BM_LedgerThroughReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportVsDirect)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The offscreen platform lets QApplication, which font measuring and QPainter need, start
    // without a display; a platform set by the caller is kept.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
