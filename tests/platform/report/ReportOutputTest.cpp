/*
 * Tests that rendered report pages reach each output: painted on an image, written to PDF, shown
 * in the preview window and sent to a printer. renderedPages builds the report the tests start
 * from, with a page break after every detail row so the page count follows the row count.
 * pdfPageSizes reads a written PDF back through the pdfinfo tool, so those checks need that tool
 * installed. whenShown must be armed before the output call that opens a modal dialog: its timer
 * fires from inside that dialog's event loop, runs the checks there and rejects the dialog so the
 * blocking call can return.
 */
#include "platform/report/FontMeasurer.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/PreviewOutput.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportRect.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/report/ReportFixture.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace ReportFixture;

namespace {

// A report of the given pages in the given orientation, laid out with the real fonts.
RenderedReport renderedPages(int pages, QPageLayout::Orientation orientation, int copies = 1)
{
    // The pipeline stays alive until generate() returns, since the report is given only its raw
    // pointer.
    const auto pipeline = numberedRows(pages);
    Report report(QStringLiteral("rptSmoke"));
    report.setPipeline(pipeline.get());
    report.setOrientation(orientation);
    report.setCopies(copies);
    rowLabel(report.detail(), QStringLiteral("lblRow"), *pipeline);
    // Each row holds a label, a full-width rule and a 2000-tall grey box below it, so one painted
    // page shows text, a line and a fill; APagePaintsOnAnImage samples the box's colour and the
    // text's dark pixels.
    report.detail()->addStrip(Line)->add<ReportLine>(QStringLiteral("linRule"), QRect(0, 0, 10000, Line));
    auto *box = report.detail()->addStrip(2000)->add<ReportRect>(QStringLiteral("shpBox"), QRect(0, 0, 5000, 2000));
    box->setFill(Qt::lightGray);
    // A page break after every row makes the page count equal the row count: renderedPages(2, ...)
    // gives two pages.
    report.detail()->setNewPageAfter(true);
    const FontMeasurer measurer;
    return ReportEngine(report, measurer).generate();
}

// The page sizes pdfinfo reads from the file ("612 x 792" for portrait Letter).
QStringList pdfPageSizes(const QString &fileName, QString *error)
{
    // With -f 1 -l 99 pdfinfo prints a size line for each page from 1 to 99 instead of only for
    // the first page.
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"),
                  {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99"), fileName});
    // A tool that cannot start, runs past 30 s or exits non-zero fills *error and yields an empty
    // list, so the caller's comparison fails and streams the error text.
    if (!pdfinfo.waitForFinished(30000) || pdfinfo.exitCode() != 0) {
        *error = QStringLiteral("pdfinfo (poppler-utils) failed: %1 %2")
                     .arg(pdfinfo.errorString(), QString::fromUtf8(pdfinfo.readAllStandardError()));
        return {};
    }
    QStringList sizes;
    // Matches lines such as "Page 2 size: 612 x 792 pts"; sizes may carry decimals, so they are
    // rounded below to whole points before being compared.
    static const QRegularExpression pageSize(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"));
    const QString output = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    for (auto it = pageSize.globalMatch(output); it.hasNext();) {
        const auto match = it.next();
        sizes << QStringLiteral("%1 x %2")
                     .arg(qRound(match.captured(1).toDouble()))
                     .arg(qRound(match.captured(2).toDouble()));
    }
    return sizes;
}

// Runs check on the modal dialog of the given type once it is shown, then closes it.
template<class Dialog>
void whenShown(std::function<void(Dialog *)> check)
{
    // Parented to qApp so a timer is still cleaned up with the application; started lives on the
    // heap because the lambda outlives this call.
    auto *timer = new QTimer(qApp);
    auto *started = new QElapsedTimer;
    started->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, started, check] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        // Keeps polling every 20 ms until a modal widget of the requested type is active, or until
        // 20 s have passed.
        if (!dialog && started->elapsed() < 20000)
            return;
        timer->stop();
        // deleteLater rather than delete, because this lambda is running inside the timer's own
        // timeout signal.
        timer->deleteLater();
        delete started;
        // On timeout the failure is recorded and any other modal widget is closed, so the blocked
        // output call returns instead of hanging the test.
        if (!dialog) {
            ADD_FAILURE() << "the dialog was not shown";
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        check(dialog);
        // Rejecting ends the dialog's modal loop, which lets the output call that opened it
        // return; for a print dialog that means nothing is printed.
        dialog->reject();
    });
    timer->start(20);
}

} // namespace

TEST(ReportOutput, APagePaintsOnAnImage)
{
    const RenderedReport rendered = renderedPages(1, QPageLayout::Portrait);
    // 850 x 1100 pixels is 8.5 x 11 inches at 100 dpi; the dots-per-metre settings give the
    // painter that resolution, 100 / 0.0254 = 3937 dots a metre.
    QImage image(850, 1100, QImage::Format_RGB32); // Letter at 100 dpi
    image.setDotsPerMeterX(qRound(100 / 0.0254));
    image.setDotsPerMeterY(qRound(100 / 0.0254));
    // Filled white first, since a new QImage holds undefined pixels and the dark-pixel count below
    // needs a known background.
    image.fill(Qt::white);
    QPainter painter(&image);
    PagePainter(painter).draw(rendered.pages.at(0));
    // Ends painting before pixels are read; the grey sample lands on pixel (148, 109), from (12.7
    // + 25) / 25.4 * 100 = 148.4 and (12.7 + 15) / 25.4 * 100 = 109.1.
    painter.end();

    // The grey box at 12.7 mm + (10 + 5) mm down, 12.7 mm + 25 mm across; the rule above it.
    EXPECT_EQ(image.pixelColor(qRound((12.7 + 25) / 25.4 * 100), qRound((12.7 + 15) / 25.4 * 100)),
              QColor(Qt::lightGray));
    // Text is judged by counting pixels darker than mid-grey in a 100 x 20 area; more than 20
    // means glyphs were drawn there, whatever font was found.
    int dark = 0;
    for (int y = 50; y < 70; ++y) { // the row's text, 12.7 to 17.7 mm down
        for (int x = 50; x < 150; ++x)
            dark += image.pixelColor(x, y).lightness() < 128;
    }
    EXPECT_GT(dark, 20);
}

TEST(ReportOutput, PdfHasEveryPageInItsOwnOrientation)
{
    RenderedReport rendered = renderedPages(2, QPageLayout::Portrait);
    // A landscape page appended after two portrait ones, so one PDF has to switch orientation from
    // page to page.
    rendered.pages << renderedPages(1, QPageLayout::Landscape).pages;
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("report.pdf"));
    PdfOutput(fileName).output(rendered);

    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
    QString error;
    // 612 x 792 points is Letter, 8.5 x 11 inches at 72 points an inch; the landscape page reads
    // back as 792 x 612.
    EXPECT_EQ(pdfPageSizes(fileName, &error), (QStringList{"612 x 792", "612 x 792", "792 x 612"}))
        << error.toStdString();

    // Writing into a folder that does not exist has to raise the platform's Exception rather than
    // fail quietly.
    EXPECT_THROW(PdfOutput(folder.filePath(QStringLiteral("missing/report.pdf"))).output(rendered), Exception);
}

TEST(ReportOutput, ThePreviewIsTitledAndPrintsTheReportsCopiesUncollated)
{
    // Two pages and three copies; the copies must reach the preview's printer settings while the
    // page count stays at two.
    RenderedReport rendered = renderedPages(2, QPageLayout::Portrait, 3);
    rendered.documentName = QStringLiteral("Return of Service");
    bool checked = false;
    whenShown<ReportPreview>([&](ReportPreview *preview) {
        checked = true;
        EXPECT_EQ(preview->windowTitle(), "Return of Service");
        EXPECT_EQ(preview->printer()->docName(), "Return of Service");
        EXPECT_EQ(preview->printer()->copyCount(), 3);
        EXPECT_FALSE(preview->printer()->collateCopies());
        EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(preview->findChild<QLabel *>(QStringLiteral("lblPage"))->text(), "Page 1 of 2");
        // Page Down moves one page; currentPage counts from zero while the label counts from one.
        QTest::keyClick(preview, Qt::Key_PageDown);
        EXPECT_EQ(preview->currentPage(), 1);
        EXPECT_EQ(preview->findChild<QLabel *>(QStringLiteral("lblPage"))->text(), "Page 2 of 2");
        QTest::mouseClick(preview->findChild<QPushButton *>(QStringLiteral("btnFirst")), Qt::LeftButton);
        EXPECT_EQ(preview->currentPage(), 0);
        // Generation has already finished here, so Print is enabled and Cancel is not.
        EXPECT_TRUE(preview->findChild<QPushButton *>(QStringLiteral("btnPrint"))->isEnabled());
        EXPECT_FALSE(preview->findChild<QPushButton *>(QStringLiteral("btnCancel"))->isEnabled());
    });
    PreviewOutput().output(rendered);
    // checked stays false when the preview never appeared, a case whenShown also reports.
    EXPECT_TRUE(checked);
}

TEST(ReportOutput, ThePrinterGetsTheCopiesAndCancelPrintsNothing)
{
    const RenderedReport rendered = renderedPages(2, QPageLayout::Portrait, 2);
    QTemporaryDir folder;

    PrinterOutput direct;
    const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
    // Printing to a file needs no real printer and lets the printed pages be counted afterwards.
    direct.printer().setOutputFileName(printed);
    direct.output(rendered);
    EXPECT_EQ(direct.printer().copyCount(), 2);
    EXPECT_FALSE(direct.printer().collateCopies());
    QString error;
    // Two copies still give a two-page file: the copy count is set on the printer, not repeated as
    // pages.
    EXPECT_EQ(pdfPageSizes(printed, &error).size(), 2) << error.toStdString();

    // With true as the second argument output() shows a print dialog first, as the whenShown check
    // below proves.
    PrinterOutput asking(nullptr, true);
    const QString cancelled = folder.filePath(QStringLiteral("cancelled.pdf"));
    asking.printer().setOutputFileName(cancelled);
    bool asked = false;
    whenShown<QPrintDialog>([&](QPrintDialog *dialog) {
        asked = true;
        EXPECT_EQ(dialog->printer()->copyCount(), 2);
    });
    asking.output(rendered);
    EXPECT_TRUE(asked);
    // A rejected dialog prints nothing, so the output file is never created.
    EXPECT_FALSE(QFile::exists(cancelled));
}

// The print dialog offers the report's own pages, and a range chosen there is what is printed.
TEST(ReportOutput, ThePrinterPrintsTheRangeChosenInTheDialog)
{
    const RenderedReport rendered = renderedPages(3, QPageLayout::Portrait);
    QTemporaryDir folder;

    PrinterOutput offered(nullptr, true);
    offered.printer().setOutputFileName(folder.filePath(QStringLiteral("offered.pdf")));
    bool asked = false;
    whenShown<QPrintDialog>([&](QPrintDialog *dialog) {
        asked = true;
        // The dialog's limits and its initial range both come from the three rendered pages.
        EXPECT_EQ(dialog->minPage(), 1);
        EXPECT_EQ(dialog->maxPage(), 3);
        EXPECT_EQ(dialog->printer()->fromPage(), 1);
        EXPECT_EQ(dialog->printer()->toPage(), 3);
    });
    offered.output(rendered);
    EXPECT_TRUE(asked);

    const struct
    {
        int from;
        int to;
        int pages;
    } ranges[] = {{2, 3, 2}, {2, 2, 1}, {1, 9, 3}, {3, 3, 1}};
    for (const auto &range : ranges) {
        PrinterOutput asking(nullptr, true);
        const QString fileName = folder.filePath(QStringLiteral("range%1-%2.pdf").arg(range.from).arg(range.to));
        asking.printer().setOutputFileName(fileName);
        // setPrintDialog swaps the real dialog for a function that sets a page range and returns
        // true as if OK were pressed, so each range runs without user input.
        asking.setPrintDialog([&](QPrinter &printer, QWidget *) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(range.from, range.to);
            return true;
        });
        asking.output(rendered);
        QString error;
        // The PDF's page count shows which pages the chosen range let through.
        EXPECT_EQ(pdfPageSizes(fileName, &error).size(), range.pages)
            << range.from << "-" << range.to << error.toStdString();
    }
}
