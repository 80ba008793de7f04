/*
 * Drives the report crosstab through whole generated reports over in-memory RowsPipelines and
 * checks the rendered pages. Each test builds a Report, puts crosstabs in the summary band through
 * addCrosstab, generates, and reads the grid back through item names of the form
 * crosstab.row.column: crosstabCells gives the texts, page items give the geometry. The tests
 * cover sums and grand totals, the caption hook, an empty pipeline and an unknown field, wrapping
 * columns into blocks when they pass the item's width, and splitting a tall grid over pages.
 */
#include "platform/report/Crosstab.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/report/ReportFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReportPages.h"

#include <gtest/gtest.h>

using namespace ReportFixture;

namespace {

// Open papers counted by status and category.
std::unique_ptr<RowsPipeline> openPapers()
{
    // The fourth row differs from the first only in case, so it must merge into the NOT SERVED
    // column and give CRI a sum of 2 + 4 = 6.
    return std::make_unique<RowsPipeline>(QStringLiteral("pipeTamor"), QStringList{"Status", "Category", "RecCount"},
                                          QList<QVariantList>{{"NOT SERVED", "CRI", 2},
                                                              {"NOT SERVED", "CLD", 1},
                                                              {"ACTIVE", "CRI", 3},
                                                              {"not served", "CRI", 4},
                                                              {"ACTIVE", "ENF", 5}});
}

// Every crosstab pivots on Status as its columns; an empty rows argument gives a single line of
// sums. The strip starts one Line high, and width bounds how many columns fit beside the labels
// before the grid wraps.
Crosstab *addCrosstab(Report &report, const QString &name, const QString &rows, const QString &value, int width = 19050)
{
    ReportStrip *strip = report.summary()->addStrip(Line);
    auto *crosstab = strip->add<Crosstab>(name, QRect(0, 0, width, Line));
    crosstab->setColumnField(QStringLiteral("Status"));
    crosstab->setRowField(rows);
    crosstab->setValueField(value);
    return crosstab;
}

} // namespace

TEST(Crosstab, StatusesByCategoriesWithBothTotals)
{
    const auto papers = openPapers();
    Report report(QStringLiteral("rptProcessCounts"));
    report.setPipeline(papers.get());
    addCrosstab(report, QStringLiteral("xtbDocuments"), QStringLiteral("Category"), QStringLiteral("RecCount"));
    label(report.summary(), QStringLiteral("lblNote"));

    const RenderedReport rendered = generate(report);
    ASSERT_EQ(rendered.pages.size(), 1);
    const Page &page = rendered.pages.first();
    // Values ascending; "not served" counts with "NOT SERVED", as the database compares texts.
    EXPECT_EQ(crosstabCells(page, QStringLiteral("xtbDocuments")),
              (QList<QStringList>{{"Sum of RecCount", "Status"},
                                  {"Category", "ACTIVE", "NOT SERVED", "Grand Total"},
                                  {"CLD", "", "1", "1"},
                                  {"CRI", "3", "6", "9"},
                                  {"ENF", "5", "", "5"},
                                  {"Grand Total", "8", "7", "15"}}))
        << dump(page).toStdString();
    // Rules under the captions and above the totals; the strip stretched to hold the grid.
    int rules = 0;
    // gridBottom ends as the lowest edge of all the crosstab's items, rules included: six rows of
    // Line + 100 (two caption rows, three categories, the totals), so the label placed after the
    // grid must start exactly there.
    int gridBottom = 0;
    for (const PageItem &item : page.items) {
        rules += item.name == QLatin1String("xtbDocuments.rule") ? 1 : 0;
        if (item.name.startsWith(QLatin1String("xtbDocuments.")))
            gridBottom = qMax(gridBottom, item.rect.bottom() + 1);
    }
    EXPECT_EQ(rules, 2);
    EXPECT_EQ(gridBottom, Top + 6 * (Line + 100));
    EXPECT_EQ(placements(rendered, QStringLiteral("lblNote")), QStringList{QStringLiteral("1:%1").arg(gridBottom)});
    // Sums right-aligned in their column: "NOT SERVED" (10 characters) sets its width.
    const PageItem *sum = findItem(page, QStringLiteral("xtbDocuments.3.2"));
    // Row 3 is CRI and column 2 is NOT SERVED, so the cell holding 6 shares its left edge with its
    // heading in row 1, and its text run starts 1800 into the 2000-wide cell.
    const PageItem *head = findItem(page, QStringLiteral("xtbDocuments.1.2"));
    EXPECT_EQ(sum->rect.x(), head->rect.x());
    EXPECT_EQ(sum->rect.width(), 2000);
    EXPECT_EQ(sum->text()->lines.at(0).runs.at(0).x, 1800);
}

TEST(Crosstab, TheCaptionHookRewritesCaptions)
{
    const auto papers = openPapers();
    Report report(QStringLiteral("rptProcessCounts"));
    report.setPipeline(papers.get());
    Crosstab *crosstab =
        addCrosstab(report, QStringLiteral("xtbDocuments"), QStringLiteral("Category"), QStringLiteral("RecCount"));
    QStringList seen;
    // The hook gets each caption by reference and may overwrite it; captions it leaves alone print
    // unchanged.
    crosstab->setCaptionProvider([&seen](QString &caption) {
        seen << caption;
        if (caption == QLatin1String("Sum of RecCount"))
            caption = QString(15, QLatin1Char(' '));
        else if (caption == QLatin1String("Grand Total"))
            caption = QStringLiteral("Total");
        else if (caption == QLatin1String("Status"))
            caption = QStringLiteral("Paper Status");
    });

    const RenderedReport rendered = generate(report);
    const QList<QStringList> cells = crosstabCells(rendered.pages.first(), QStringLiteral("xtbDocuments"));
    ASSERT_EQ(cells.size(), 6);
    // Blanks print as nothing, in place of the caption.
    EXPECT_EQ(cells.at(0), (QStringList{QString(), "Paper Status"}));
    // The all-blank caption still yields an item at row 0, column 0: only its text disappears, not
    // the cell.
    EXPECT_NE(findItem(rendered.pages.first(), QStringLiteral("xtbDocuments.0.0")), nullptr);
    EXPECT_EQ(cells.at(1), (QStringList{"Category", "ACTIVE", "NOT SERVED", "Total"}));
    EXPECT_EQ(cells.at(5), (QStringList{"Total", "8", "7", "15"}));
    // Every caption passes the hook; the dimension values do not.
    EXPECT_EQ(seen.size(), 4);
    // Four entries that include all four names means each caption passes the hook exactly once;
    // values such as CRI or ACTIVE never reach it.
    for (const char *caption : {"Sum of RecCount", "Status", "Category", "Grand Total"})
        EXPECT_TRUE(seen.contains(QString::fromLatin1(caption))) << caption;
}

TEST(Crosstab, AnEmptyPipelinePrintsCaptionsAndZeroTotals)
{
    RowsPipeline none(QStringLiteral("pipeTamor3"), {"Status", "Category", "RecCount", "ExecCount"});
    Report report(QStringLiteral("rptProcessCounts"));
    report.setPipeline(&none);
    addCrosstab(report, QStringLiteral("xtbDocuments"), QStringLiteral("Category"), QStringLiteral("RecCount"));
    // Without a row field the label column has an empty header and the single value row is
    // labelled Sum of ExecCount.
    addCrosstab(report, QStringLiteral("xtbExecutions"), QString(), QStringLiteral("ExecCount"));

    const RenderedReport rendered = generate(report);
    const Page &page = rendered.pages.first();
    EXPECT_EQ(crosstabCells(page, QStringLiteral("xtbDocuments")),
              (QList<QStringList>{{"Sum of RecCount", "Status"}, {"Category", "Grand Total"}, {"Grand Total", "0"}}));
    EXPECT_EQ(crosstabCells(page, QStringLiteral("xtbExecutions")),
              (QList<QStringList>{{"", "Status"}, {"", "Grand Total"}, {"Sum of ExecCount", "0"}}));

    // A field the pipeline lacks stops the print.
    addCrosstab(report, QStringLiteral("xtbWrong"), QString(), QStringLiteral("Count"));
    // The report is reused with both valid crosstabs still in it, so the unknown value field alone
    // makes generate throw.
    EXPECT_THROW(generate(report), EReportFieldError);
}

// Without a row field, one line of sums; columns past the width continue in a block below with
// the row labels repeated.
TEST(Crosstab, ColumnsPastTheWidthContinueBelow)
{
    RowsPipeline executions(QStringLiteral("pipeTamor3"), {"Status", "ExecCount"});
    // Statuses go in from STATUS 7 with 1 to STATUS 0 with 8, so ascending columns reverse them
    // and the sums read 8 down to 1.
    for (int i = 0; i < 8; ++i)
        executions.addRow({QStringLiteral("STATUS %1").arg(7 - i), i + 1});
    Report report(QStringLiteral("rptProcessCounts"));
    report.setPipeline(&executions);
    // Labels 3400 wide ("Sum of ExecCount" and padding), columns 1800 ("STATUS 0"), the total
    // 2400: three columns fit 10000 beside the labels, so three blocks.
    addCrosstab(report, QStringLiteral("xtbExecutions"), QString(), QStringLiteral("ExecCount"), 10000);

    const RenderedReport rendered = generate(report);
    const Page &page = rendered.pages.first();
    const QList<QStringList> cells = crosstabCells(page, QStringLiteral("xtbExecutions"));
    ASSERT_EQ(cells.size(), 3);
    // crosstabCells joins the blocks back into logical rows, so three rows hold every status
    // although the page shows three blocks.
    EXPECT_EQ(cells.at(1), (QStringList{"", "STATUS 0", "STATUS 1", "STATUS 2", "STATUS 3", "STATUS 4", "STATUS 5",
                                        "STATUS 6", "STATUS 7", "Grand Total"}));
    EXPECT_EQ(cells.at(2), (QStringList{"Sum of ExecCount", "8", "7", "6", "5", "4", "3", "2", "1", "36"}));
    QList<QPoint> sums;
    QList<int> labelRows;
    for (const PageItem &item : page.items) {
        // Row 2 is the only value row; leaving out its label cell keeps the nine sums, eight
        // statuses and the grand total, in page order.
        if (item.name.startsWith(QLatin1String("xtbExecutions.2.")) && item.name != QLatin1String("xtbExecutions.2.0"))
            sums << item.rect.topLeft();
        if (item.name == QLatin1String("xtbExecutions.2.0"))
            labelRows << item.rect.y();
    }
    // Each block repeats the caption rows above its sums, and successive blocks are four row
    // heights apart.
    const int block = 4 * (Line + 100);
    const int firstSums = Top + 2 * (Line + 100);
    EXPECT_EQ(labelRows, (QList<int>{firstSums, firstSums + block, firstSums + 2 * block}));
    ASSERT_EQ(sums.size(), 9);
    // Columns restart after the labels in each block: 1270 left offset, 3400 of labels, then 100.
    // Index 3 (STATUS 3) opens the second block; index 8, the grand total, follows STATUS 6 and
    // STATUS 7 in the third.
    EXPECT_EQ(sums.at(0), QPoint(1270 + 3400 + 100, firstSums));
    EXPECT_EQ(sums.at(3), QPoint(1270 + 3400 + 100, firstSums + block));
    EXPECT_EQ(sums.at(8), QPoint(1270 + 3400 + 1800 + 1800 + 100, firstSums + 2 * block));
}

// A grid taller than a page continues on the next by whole rows: the row the page cut goes
// through moves on, and the rows after it keep their distance from it.
TEST(Crosstab, ATallGridContinuesOnTheNextPageByWholeRows)
{
    RowsPipeline counts(QStringLiteral("pipeTamor"), {"Status", "Category", "RecCount"});
    // Zero-padded codes C00 to C59 sort in numeric order, each counting 1 in the single OPEN
    // column.
    for (int i = 0; i < 60; ++i)
        counts.addRow({"OPEN", QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), 1});
    Report report(QStringLiteral("rptProcessCounts"));
    report.setPipeline(&counts);
    label(report.summary(), QStringLiteral("lblAbove"), 550); // the cut falls through a row's text
    addCrosstab(report, QStringLiteral("xtbDocuments"), QStringLiteral("Category"), QStringLiteral("RecCount"));

    const RenderedReport rendered = generate(report);
    ASSERT_EQ(rendered.pages.size(), 2);
    const int rowHeight = Line + 100;
    QList<int> labelTops;
    for (const Page &page : rendered.pages) {
        QList<int> tops;
        for (const PageItem &item : page.items) {
            const QStringList place = item.name.split(QLatin1Char('.'));
            // Names crosstab.row.0 are the row-label cells, one per grid row; two-part names such
            // as the rules are skipped.
            if (place.size() == 3 && place.at(2) == QLatin1String("0"))
                tops << item.rect.y();
        }
        // Consecutive rows on a page stay one row height apart, so the cut row moves whole to the
        // next page rather than splitting or overlapping.
        for (qsizetype i = 1; i < tops.size(); ++i)
            EXPECT_EQ(tops.at(i) - tops.at(i - 1), rowHeight) << "page " << page.number << " row " << i;
        labelTops << int(tops.size());
    }
    // 2 caption rows, 60 categories and the totals: 63 rows, each printed once.
    EXPECT_EQ(labelTops.at(0) + labelTops.at(1), 63);
    // Row 62, the totals, lands on page 2; its column 2 is the grand total of sixty ones.
    EXPECT_EQ(findItem(rendered.pages.at(1), QStringLiteral("xtbDocuments.62.0"))->plainText(),
              QStringLiteral("Grand Total"));
    EXPECT_EQ(textOf(rendered.pages.at(1), QStringLiteral("xtbDocuments.62.2")), QStringLiteral("60"));
}
