/*
 * Checks how the report engine lays out pages: strips that close up or stretch, rows filling a
 * page, bands kept together, page breaks and page limits, memos split across pages, and an error
 * thrown from a row hook. Each test builds a Report from strips and items with the fixture's
 * helpers, generates it and reads back the placed items. Positions are compared as "page:y"
 * strings from placements(), with Top, Line and Bottom taken from the fixture, so one failing
 * check shows both the page and the offset.
 */
#include "platform/report/RecordingOutput.h"
#include "platform/report/ReportSystemVariable.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/report/ReportFixture.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace ReportFixture;

namespace {

// One row of the close-up table: the closing strip's memo and whether that strip may close up, the
// stretching memo that follows, and where lblAfter must land.
struct CloseUpCase
{
    const char *label;
    const char *emptyMemo; // the text of the memo in the closing strip
    bool closesUp;
    bool memoVisible;
    const char *threeLines; // the stretching memo
    // Top plus the closing strip's height, 0 or Line, plus one Line for each line of the
    // stretching memo.
    int afterY; // where the label after them starts
};

// A memo holding only spaces and a line break counts as empty, and a hidden memo closes its strip
// whatever its text; "aaaa bbbb cccc" in a 1000-wide memo wraps to three lines and lands lblAfter
// at Top + 3 * Line, as the explicit three lines do.
const CloseUpCase closeUpCases[] = {
    {"empty memo closes up", "", true, true, "one", Top + Line},
    {"blank memo closes up", "  \r\n", true, true, "one", Top + Line},
    {"hidden memo closes up", "text", true, false, "one", Top + Line},
    {"memo with text keeps its strip", "text", true, true, "one", Top + 2 * Line},
    {"strip that does not close up", "", false, true, "one", Top + 2 * Line},
    {"three lines push down by two", "", true, true, "one\rtwo\rthree", Top + 3 * Line},
    {"wrapped to three lines", "", true, true, "aaaa bbbb cccc", Top + 3 * Line},
};

} // namespace

TEST(ReportPagination, StripsCloseUpAndStretch)
{
    for (const CloseUpCase &c : closeUpCases) {
        Report report(QStringLiteral("rptStrips"));
        // The second argument lets this strip close up when its memo has nothing to show.
        ReportStrip *closing = report.detail()->addStrip(Line, c.closesUp);
        closing->add<ReportMemo>(QStringLiteral("memEmpty"), QRect(0, 0, 8000, Line), QString::fromUtf8(c.emptyMemo))
            ->setVisible(c.memoVisible);
        // memThree's strip is one Line tall in the design and stretches to fit its text, pushing
        // lblAfter down.
        report.detail()->addStrip(Line)->add<ReportMemo>(QStringLiteral("memThree"), QRect(1000, 0, 1000, Line),
                                                         QString::fromUtf8(c.threeLines));
        label(report.detail(), QStringLiteral("lblAfter"));

        const RenderedReport rendered = generate(report);
        ASSERT_EQ(rendered.pages.size(), 1) << c.label;
        const PageItem *after = findItem(rendered.pages.at(0), QStringLiteral("lblAfter"));
        ASSERT_NE(after, nullptr) << c.label;
        EXPECT_EQ(after->rect.y(), c.afterY) << c.label << "\n" << dump(rendered).toStdString();
        // The memo is left off the page only when it is hidden or its strip closes up over blank
        // text; in a strip that does not close up an empty memo is still placed.
        EXPECT_EQ(findItem(rendered.pages.at(0), QStringLiteral("memEmpty")) != nullptr,
                  c.memoVisible && (!c.closesUp || !QString::fromUtf8(c.emptyMemo).trimmed().isEmpty()))
            << c.label;
    }
}

// A page header of 1000 and a footer of 400 leave 24000: 48 rows of 500.
TEST(ReportPagination, RowsFillingAPageExactlyLeaveNoEmptyPage)
{
    struct Case
    {
        int rows;
        int pages;
    };
    // {0, 1}: no rows still make one page; {49, 2}: one row spills over; {96, 2}: two full pages
    // with no empty third.
    for (const Case c : {Case{48, 1}, Case{49, 2}, Case{96, 2}, Case{0, 1}}) {
        const auto pipeline = numberedRows(c.rows);
        Report report(QStringLiteral("rptRows"));
        report.setPipeline(pipeline.get());
        label(report.pageHeader(), QStringLiteral("lblHeader"), 1000);
        label(report.pageFooter(), QStringLiteral("lblFooter"), 400);
        rowLabel(report.detail(), QStringLiteral("lblRow"), *pipeline);

        const RenderedReport rendered = generate(report);
        EXPECT_EQ(rendered.pages.size(), c.pages) << c.rows << " rows\n" << dump(rendered).toStdString();
        // Row 47 is the 48th and last on page 1 and ends exactly where the footer starts, at
        // Bottom - 400 - Line.
        if (c.rows >= 48) {
            EXPECT_EQ(allTexts(rendered, QStringLiteral("lblRow")).at(47), QStringLiteral("row 47"));
            EXPECT_EQ(placements(rendered, QStringLiteral("lblRow")).at(47),
                      QStringLiteral("1:%1").arg(Bottom - 400 - Line));
        }
    }
}

// Detail rows of two strips (500 and 800) with 24000 to fill: 18 rows take 23400, and the 19th
// row's second strip does not fit the 600 left.
TEST(ReportPagination, KeptTogetherBandsMoveWholeOthersSplitBetweenStrips)
{
    // With keep, the 19th row's first strip would fit at Top + 1000 + 23400 but its second would
    // not, so the whole row moves to the top of page 2 and the second strip follows one Line
    // lower; without keep only the second strip moves.
    for (const bool keep : {true, false}) {
        const auto pipeline = numberedRows(19);
        Report report(QStringLiteral("rptKeep"));
        report.setPipeline(pipeline.get());
        label(report.pageHeader(), QStringLiteral("lblHeader"), 1000);
        label(report.pageFooter(), QStringLiteral("lblFooter"), 400);
        // Each row is two strips, the row label of Line and an 800 label, 1300 in all.
        rowLabel(report.detail(), QStringLiteral("lblFirst"), *pipeline);
        label(report.detail(), QStringLiteral("lblSecond"), 800);
        report.detail()->setKeepTogether(keep);

        const RenderedReport rendered = generate(report);
        ASSERT_EQ(rendered.pages.size(), 2);
        const QString firstStart = QStringLiteral("1:%1").arg(Top + 1000 + 18 * 1300);
        const QString pageTwoTop = QStringLiteral("2:%1").arg(Top + 1000);
        EXPECT_EQ(placements(rendered, QStringLiteral("lblFirst")).last(), keep ? pageTwoTop : firstStart) << keep;
        EXPECT_EQ(placements(rendered, QStringLiteral("lblSecond")).last(),
                  keep ? QStringLiteral("2:%1").arg(Top + 1000 + Line) : pageTwoTop)
            << keep;
    }
}

TEST(ReportPagination, NewPageAfterEachRowAndPageLimit)
{
    const auto pipeline = numberedRows(3);
    Report report(QStringLiteral("rptWorksheets"));
    report.setPipeline(pipeline.get());
    rowLabel(report.detail(), QStringLiteral("lblRow"), *pipeline);
    report.detail()->setNewPageAfter(true);
    // PageSetDesc prints "Page n of m", so its last text proves the total was known when each page
    // was drawn.
    report.pageFooter()->addStrip(Line)->add<ReportSystemVariable>(QStringLiteral("sysPages"), QRect(0, 0, 4000, Line),
                                                                   ReportSystemVariable::Kind::PageSetDesc);

    RenderedReport rendered = generate(report);
    ASSERT_EQ(rendered.pages.size(), 3) << dump(rendered).toStdString();
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(textOf(rendered.pages.at(page), QStringLiteral("lblRow")), QStringLiteral("row %1").arg(page));
    EXPECT_EQ(allTexts(rendered, QStringLiteral("sysPages")).last(), QStringLiteral("Page 3 of 3"));

    Report limited(QStringLiteral("rptReceipt"));
    limited.setPipeline(pipeline.get());
    rowLabel(limited.detail(), QStringLiteral("lblRow"), *pipeline);
    limited.detail()->setNewPageAfter(true);
    // The limit stops generation after one page although each of three rows asks for its own page,
    // and the page count then reads 1 of 1, not 1 of 3.
    limited.setPageLimit(1);
    limited.pageFooter()->addStrip(Line)->add<ReportSystemVariable>(QStringLiteral("sysPages"), QRect(0, 0, 4000, Line),
                                                                    ReportSystemVariable::Kind::PageSetDesc);
    // The same pipeline serves a second report and is read again from its first row, as "row 0"
    // shows.
    rendered = generate(limited);
    ASSERT_EQ(rendered.pages.size(), 1);
    EXPECT_EQ(allTexts(rendered, QStringLiteral("lblRow")), QStringList{"row 0"});
    EXPECT_EQ(allTexts(rendered, QStringLiteral("sysPages")), QStringList{"Page 1 of 1"});
}

// 140 lines with 25400 a page (50 lines) after a first row of 500: 49, 50 and 41 lines.
TEST(ReportPagination, AMemoTallerThanAPageSplitsByLinesAndEnds)
{
    QStringList lines;
    for (int i = 0; i < 140; ++i)
        lines << QStringLiteral("line %1").arg(i);
    Report report(QStringLiteral("rptMemo"));
    label(report.detail(), QStringLiteral("lblBefore"));
    ReportStrip *strip = report.detail()->addStrip(Line);
    // Lines are joined with '\r' here, while the parts come back joined with '\n', which is why
    // the rejoined text is compared with '\n' on both sides.
    strip->add<ReportMemo>(QStringLiteral("memLong"), QRect(0, 0, 8000, Line), lines.join(QLatin1Char('\r')));
    // lblBeside shares the memo's strip and must appear once, not repeat on each continued part.
    strip->add<ReportLabel>(QStringLiteral("lblBeside"), QRect(9000, 0, 4000, Line), QStringLiteral("beside"));
    label(report.detail(), QStringLiteral("lblAfter"));

    const RenderedReport rendered = generate(report);
    ASSERT_EQ(rendered.pages.size(), 3) << dump(rendered).toStdString();
    const QStringList parts = allTexts(rendered, QStringLiteral("memLong"));
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts.at(0).split(QLatin1Char('\n')).size(), 49);
    EXPECT_EQ(parts.at(1).split(QLatin1Char('\n')).size(), 50);
    EXPECT_EQ(parts.at(2).split(QLatin1Char('\n')).size(), 41);
    EXPECT_EQ(parts.join(QLatin1Char('\n')), lines.join(QLatin1Char('\n')));
    // Page 1 starts the memo below lblBefore at Top + Line; each continuation starts at Top.
    EXPECT_EQ(placements(rendered, QStringLiteral("memLong")),
              (QStringList{QStringLiteral("1:%1").arg(Top + Line), QStringLiteral("2:%1").arg(Top),
                           QStringLiteral("3:%1").arg(Top)}));
    // The continued lines start at the top of their part.
    EXPECT_EQ(findItem(rendered.pages.at(1), QStringLiteral("memLong"))->text()->lines.first().baseline, 400);
    EXPECT_EQ(allTexts(rendered, QStringLiteral("lblBeside")), QStringList{"beside"});
    // lblAfter follows the 41 remaining lines on page 3.
    EXPECT_EQ(placements(rendered, QStringLiteral("lblAfter")),
              QStringList{QStringLiteral("3:%1").arg(Top + 41 * Line)});
}

TEST(ReportPagination, ALineTallerThanThePageStillEnds)
{
    Report report(QStringLiteral("rptHuge"));
    ReportMemo *memo = report.detail()->addStrip(Line)->add<ReportMemo>(
        QStringLiteral("memHuge"), QRect(0, 0, 8000, Line), QStringLiteral("a\rb\rc"));
    ReportFont huge;
    huge.points = 600; // lines of 30000, taller than a page
    memo->setFont(huge);
    // Each line alone is taller than the page, so the engine has to place it anyway rather than
    // push it forward forever; all three lines still come out, in order.
    const RenderedReport rendered = generate(report);
    EXPECT_EQ(allTexts(rendered, QStringLiteral("memHuge")), (QStringList{"a", "b", "c"}));
}

TEST(ReportPagination, AThrowingHookEndsThePrintBeforeAnyOutput)
{
    const auto pipeline = numberedRows(60);
    Report report(QStringLiteral("rptFailing"));
    report.setPipeline(pipeline.get());
    rowLabel(report.detail(), QStringLiteral("lblRow"), *pipeline);
    // The hook runs before each detail row with its index; throwing late, at row 55 of 60, checks
    // that pages already laid out are not sent.
    report.detail()->setBeforeGenerate([](ReportBand &, int row) {
        if (row == 55)
            throw EDatabaseError(QStringLiteral("Field 'Plaintiff' not found."));
    });
    // RecordingOutput records each print it is given, read back through prints(), so the test can
    // see whether anything was sent.
    RecordingOutput output(ReportOutput::Device::Printer);
    const FixedPitchMeasurer measurer;
    try {
        ReportEngine::print(report, measurer, output);
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Field 'Plaintiff' not found."));
    }
    // The error leaves print() unchanged and nothing reached the output: the report must be
    // generated in full before any of it is sent.
    EXPECT_TRUE(output.prints().isEmpty());

    // Clearing the hook with an empty function lets the same report print; the copy count travels
    // with the print record, and the 60 rows fill two pages.
    report.detail()->setBeforeGenerate({});
    report.setCopies(3);
    ReportEngine::print(report, measurer, output);
    ASSERT_EQ(output.prints().size(), 1);
    EXPECT_EQ(output.prints().at(0).device, ReportOutput::Device::Printer);
    EXPECT_EQ(output.prints().at(0).copies, 3);
    EXPECT_EQ(output.prints().at(0).report.pages.size(), 2);
}
