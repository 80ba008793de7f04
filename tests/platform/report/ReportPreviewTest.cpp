/*
 * Checks that the preview window shows pages while a long report is still being generated, keeps
 * its event loop responsive, and stops cleanly on Cancel. Both tests build a 5000-page LongReport,
 * arm whilePreviewShown before PreviewOutput().print(engine) opens the modal preview, and drive
 * the window from timer callbacks inside its event loop. The Print button stays disabled while the
 * page count is unknown, which the steps use to tell whether generation has ended.
 */
#include "platform/report/FontMeasurer.h"
#include "platform/report/PreviewOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportSystemVariable.h"
#include "tests/platform/report/ReportFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace ReportFixture;

namespace {

constexpr int kPages = 5000;

// A report of one row a page, forty labels a row, and "Page n of m" at each page's foot,
// laid out with the real fonts; rowsLaidOut counts the detail rows generated.
struct LongReport
{
    // Declared before report so the pipeline exists when the constructor hands its pointer to the
    // report, and is destroyed after it.
    std::unique_ptr<RowsPipeline> rows = numberedRows(kPages);
    Report report{QStringLiteral("rptLong")};
    int rowsLaidOut = 0;

    LongReport()
    {
        report.setPipeline(rows.get());
        for (int i = 0; i < 40; ++i)
            rowLabel(report.detail(), QStringLiteral("lblRow%1").arg(i), *rows);
        report.detail()->setNewPageAfter(true);
        // Counts each row the engine generates, compared with the 5000 rows and with the count at
        // Cancel.
        report.detail()->setBeforeGenerate([this](ReportBand &, int) { ++rowsLaidOut; });
        report.pageFooter()->addStrip(Line)->add<ReportSystemVariable>(
            QStringLiteral("sysPages"), QRect(0, 0, 8000, Line), ReportSystemVariable::Kind::PageSetDesc);
    }
};

// Calls step on the preview every 20 ms while it is shown, until step returns true.
void whilePreviewShown(std::function<bool(ReportPreview *)> step)
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
        auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        // A tick that finds no preview open also stops the timer, so it must be armed just before
        // the call that opens the preview.
        if (preview && !step(preview))
            return;
        timer->stop();
        timer->deleteLater();
    });
    timer->start(20);
}

QString textOf(ReportPreview *preview, const char *label)
{
    // Looks the label up by object name, so that name has to exist in the preview.
    return preview->findChild<QLabel *>(QLatin1String(label))->text();
}

QPushButton *button(ReportPreview *preview, const char *name)
{
    return preview->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

// The pages are made in slices while the preview is open: a 50 ms timer keeps ticking, the first
// page shows before the count is known, and the page numbers read the count once it is.
TEST(ReportPreview, GeneratesWhileTheWindowStaysAlive)
{
    LongReport report;
    const FontMeasurer measurer;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    // Records the longest wait between ticks; restart() returns the time since the previous tick
    // and starts a new one.
    const auto tick = [&] { longestGap = std::max(longestGap, sinceTick.restart()); };
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &ticks, tick);
    QString firstLabel;
    bool ended = false;
    whilePreviewShown([&](ReportPreview *preview) {
        // Captures the first page's label as early as possible, while the count still reads "?".
        if (firstLabel.isEmpty() && preview->currentPage() == 0)
            firstLabel = textOf(preview, "lblPage");
        // Print stays disabled until generation ends; returning false keeps polling.
        if (!button(preview, "btnPrint")->isEnabled())
            return false;
        tick(); // a tick overdue counts too
        ticks.stop();
        ended = true;
        EXPECT_EQ(textOf(preview, "lblPage"), QStringLiteral("Page 1 of %1").arg(kPages));
        // End jumps to page 5000, reachable only because every page exists by now.
        QTest::keyClick(preview, Qt::Key_End);
        EXPECT_EQ(textOf(preview, "lblPage"), QStringLiteral("Page %1 of %1").arg(kPages));
        QTest::mouseClick(button(preview, "btnClose"), Qt::LeftButton);
        return true;
    });
    sinceTick.start();
    ticks.start(50);
    ReportEngine engine(report.report, measurer);
    PreviewOutput().print(engine);
    ticks.stop();
    EXPECT_TRUE(ended);
    EXPECT_EQ(firstLabel, "Page 1 of ?");
    EXPECT_EQ(report.rowsLaidOut, kPages);
    // 200 ms allows a few missed 50 ms periods; a longer gap means generation held the event loop.
    EXPECT_LE(longestGap, 200) << "the longest wait of a 50 ms timer, in ms";
}

TEST(ReportPreview, CancelStopsTheGenerationAndKeepsThePagesMade)
{
    LongReport report;
    const FontMeasurer measurer;
    int rowsAtCancel = -1;
    int pagesShown = 0;
    whilePreviewShown([&](ReportPreview *preview) {
        if (rowsAtCancel < 0) {
            // Waits for the first page to be shown before pressing Cancel.
            if (preview->currentPage() < 0)
                return false;
            QTest::mouseClick(button(preview, "btnCancel"), Qt::LeftButton);
            rowsAtCancel = report.rowsLaidOut;
            return false;
        }
        // Polls until Cancel is disabled and the status has moved past "Stopping".
        if (button(preview, "btnCancel")->isEnabled() || textOf(preview, "lblStatus").startsWith("Stopping"))
            return false;
        EXPECT_TRUE(textOf(preview, "lblStatus").startsWith("Stopped after"))
            << textOf(preview, "lblStatus").toStdString();
        EXPECT_FALSE(button(preview, "btnPrint")->isEnabled()) << "the count is not known";
        QTest::keyClick(preview, Qt::Key_End);
        pagesShown = preview->currentPage() + 1;
        EXPECT_EQ(textOf(preview, "lblPage"), QStringLiteral("Page %1 of ?").arg(pagesShown));
        preview->reject();
        return true;
    });
    ReportEngine engine(report.report, measurer);
    PreviewOutput().print(engine);
    ASSERT_GT(rowsAtCancel, 0);
    EXPECT_LT(rowsAtCancel, kPages);
    // Equal counts mean no row was generated after the click; pages shown can't exceed the rows
    // because each row makes its own page.
    EXPECT_EQ(report.rowsLaidOut, rowsAtCancel) << "no row was generated after Cancel";
    EXPECT_GE(pagesShown, 1);
    EXPECT_LE(pagesShown, rowsAtCancel);
}
