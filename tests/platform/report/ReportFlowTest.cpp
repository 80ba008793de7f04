/*
 * Exercises ReportEngine's page flow on in-memory RowsPipeline data. The tests cover title,
 * header, footer and summary placement, page-set numbering, before-generate hooks, nested group
 * breaks, keeping group headers with their rows, multi-column layout, sub-reports that span pages,
 * child bands and hidden details. Each test builds a report with the ReportFixture helpers,
 * generates it under FixedPitchMeasurer and compares placements as "page:y" or band order as
 * "band:row". The file's own helpers are bandSequence, which lists each band instance, and
 * pageSetDesc, which adds a right-aligned page counter.
 */
#include "platform/report/ReportSystemVariable.h"
#include "platform/report/SubReport.h"
#include "tests/platform/report/ReportFixture.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace ReportFixture;

namespace {

// Every band instance on the pages, in order, as "band:row" (one item each).
QStringList bandSequence(const RenderedReport &rendered)
{
    QStringList sequence;
    // The row is -1 for bands printed with no current row, as the empty-pipeline test expects.
    for (const Page &page : rendered.pages) {
        for (const PageItem &item : page.items)
            sequence << QStringLiteral("%1:%2").arg(item.band).arg(item.row);
    }
    return sequence;
}

ReportSystemVariable *pageSetDesc(ReportBand *band)
{
    // The strip is 400 high, matching the footer height behind the Bottom - 400 placement checked
    // below.
    auto *variable = band->addStrip(400)->add<ReportSystemVariable>(
        QStringLiteral("sysPageSet"), QRect(10000, 0, 3000, 400), ReportSystemVariable::Kind::PageSetDesc);
    // Right alignment within the 3000 width gives "Page 2 of 3" (11 characters) a start of x 800,
    // which implies 200 per character under FixedPitchMeasurer: 3000 - 11 * 200 = 800.
    variable->setAlignment(Qt::AlignRight);
    return variable;
}

} // namespace

// 100 rows of 500; page header 1000, footer 400; the title (1000) on page 1 leaves room for 46
// rows there, 48 on later pages: rows 0-45, 46-93, 94-99 and the summary.
TEST(ReportFlow, TitleHeadersFootersSummaryAndPageNumbers)
{
    const auto pipeline = numberedRows(100);
    Report report(QStringLiteral("rptList"));
    report.setPipeline(pipeline.get());
    // A fixed clock makes the summary's Date variable render as 3/5/2015.
    report.setClock([] { return QDateTime(QDate(2015, 3, 5), QTime(14, 30)); });
    label(report.title(), QStringLiteral("lblTitle"), 1000);
    label(report.pageHeader(), QStringLiteral("lblHeader"), 1000);
    rowLabel(report.detail(), QStringLiteral("lblRow"), *pipeline);
    pageSetDesc(report.pageFooter());
    label(report.summary(), QStringLiteral("lblSummary"));
    report.summary()->addStrip(Line)->add<ReportSystemVariable>(QStringLiteral("sysDate"), QRect(0, 0, 4000, Line),
                                                                ReportSystemVariable::Kind::Date);

    QStringList hooks;
    QList<int> headerRows;
    // Logs each hook call as "band:row" so the test can count calls per band instance.
    const auto record = [&hooks](ReportBand &band, int row) {
        hooks << QStringLiteral("%1:%2").arg(band.name()).arg(row);
    };
    for (ReportBand *band : {report.title(), report.detail(), report.pageFooter(), report.summary()})
        band->setBeforeGenerate(record);
    // The page header gets its own hook so it can also record the pipeline's current row as the
    // hook runs.
    report.pageHeader()->setBeforeGenerate([&](ReportBand &band, int row) {
        record(band, row);
        headerRows << pipeline->currentRow(); // the pipeline stands on the row the hook is given
    });
    int beforePrint = 0;
    report.setBeforePrint([&beforePrint] { ++beforePrint; });

    const RenderedReport rendered = generate(report);
    ASSERT_EQ(rendered.pages.size(), 3) << dump(rendered).toStdString();
    EXPECT_EQ(placements(rendered, QStringLiteral("lblTitle")), QStringList{QStringLiteral("1:%1").arg(Top)});
    // On page 1 the header sits below the 1000-high title. On later pages it starts at Top.
    EXPECT_EQ(placements(rendered, QStringLiteral("lblHeader")),
              (QStringList{QStringLiteral("1:%1").arg(Top + 1000), QStringLiteral("2:%1").arg(Top),
                           QStringLiteral("3:%1").arg(Top)}));
    const QString foot = QString::number(Bottom - 400);
    EXPECT_EQ(placements(rendered, QStringLiteral("sysPageSet")), (QStringList{"1:" + foot, "2:" + foot, "3:" + foot}));
    // The "of 3" total is known only once every page exists, so these texts are filled in after
    // generation.
    EXPECT_EQ(allTexts(rendered, QStringLiteral("sysPageSet")),
              (QStringList{"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}));
    // Filled in after generation and right-aligned: 11 characters in 3000.
    EXPECT_EQ(findItem(rendered.pages.at(1), QStringLiteral("sysPageSet"))->text()->lines.at(0).runs.at(0).x, 800);
    // Page 3 holds rows 94-99, six lines below the 1000-high header, so the summary lands at Top +
    // 1000 + 3000.
    EXPECT_EQ(placements(rendered, QStringLiteral("lblSummary")),
              QStringList{QStringLiteral("3:%1").arg(Top + 1000 + 6 * Line)});
    EXPECT_EQ(allTexts(rendered, QStringLiteral("sysDate")), QStringList{"3/5/2015"});
    EXPECT_EQ(allTexts(rendered, QStringLiteral("lblRow")).at(46), QStringLiteral("row 46"));
    // Row 46 opens page 2, directly below the header.
    EXPECT_EQ(placements(rendered, QStringLiteral("lblRow")).at(46), QStringLiteral("2:%1").arg(Top + 1000));

    // Each hook once per band instance; page header and footer see their page's last row.
    EXPECT_EQ(beforePrint, 1);
    EXPECT_EQ(hooks.count(QStringLiteral("Title:0")), 1);
    EXPECT_EQ(hooks.filter(QStringLiteral("Detail:")).size(), 100);
    for (int row = 0; row < 100; ++row)
        EXPECT_EQ(hooks.count(QStringLiteral("Detail:%1").arg(row)), 1) << row;
    // The header and footer hooks get the last row of their page (45, 93, 99), not the first.
    // Their items carry that row too, as the page 1 header check shows.
    EXPECT_EQ(hooks.filter(QStringLiteral("PageHeader:")),
              (QStringList{"PageHeader:45", "PageHeader:93", "PageHeader:99"}));
    EXPECT_EQ(hooks.filter(QStringLiteral("PageFooter:")),
              (QStringList{"PageFooter:45", "PageFooter:93", "PageFooter:99"}));
    EXPECT_EQ(hooks.filter(QStringLiteral("Summary:")), QStringList{"Summary:99"});
    EXPECT_EQ(headerRows, (QList<int>{45, 93, 99}));
    EXPECT_EQ(hooks.first(), QStringLiteral("Title:0"));
    // The final page footer runs after the summary, so it is the last hook.
    EXPECT_EQ(hooks.last(), QStringLiteral("PageFooter:99"));
    EXPECT_EQ(findItem(rendered.pages.at(0), QStringLiteral("lblHeader"))->row, 45);
}

TEST(ReportFlow, AnEmptyPipelinePrintsOnePageWithSummary)
{
    const auto pipeline = numberedRows(0);
    Report report(QStringLiteral("rptEmpty"));
    report.setPipeline(pipeline.get());
    label(report.title(), QStringLiteral("lblTitle"));
    label(report.pageHeader(), QStringLiteral("lblHeader"));
    label(report.columnHeader(), QStringLiteral("lblColumns"));
    rowLabel(report.detail(), QStringLiteral("lblRow"), *pipeline);
    // A group on Name with no rows prints no group header, and no detail either.
    report.addGroup(QStringLiteral("Name"));
    label(report.groups().front()->header(), QStringLiteral("lblGroup"));
    label(report.columnFooter(), QStringLiteral("lblColumnsEnd"));
    label(report.summary(), QStringLiteral("lblSummary"));
    pageSetDesc(report.pageFooter());

    const RenderedReport rendered = generate(report);
    ASSERT_EQ(rendered.pages.size(), 1);
    // Page header and footer items come after the summary in item order. Space is still reserved
    // for the header at the top: the summary sits four lines down, below the title, page header,
    // column header and column footer.
    EXPECT_EQ(bandSequence(rendered), (QStringList{"Title:-1", "ColumnHeader:-1", "ColumnFooter:-1", "Summary:-1",
                                                   "PageHeader:-1", "PageFooter:-1"}));
    EXPECT_EQ(placements(rendered, QStringLiteral("lblSummary")),
              QStringList{QStringLiteral("1:%1").arg(Top + 4 * Line)});
    EXPECT_EQ(textOf(rendered.pages.at(0), QStringLiteral("sysPageSet")), QStringLiteral("Page 1 of 1"));
}

TEST(ReportFlow, GroupsThreeDeepBreakInnerFirst)
{
    // A break in an outer field forces breaks in every inner group, even where the inner value is
    // unchanged, as in row 3.
    RowsPipeline pipeline(QStringLiteral("pipeGroups"), {"A", "B", "C"},
                          {{"a1", "b1", "c1"},
                           {"a1", "b1", "c2"}, // C breaks
                           {"a1", "b2", "c2"}, // B breaks, and C with it
                           {"a2", "b2", "c2"}, // A breaks, and B and C with it
                           {"a2", "b2", "c2"}}); // nothing breaks
    Report report(QStringLiteral("rptGroups"));
    report.setPipeline(&pipeline);
    for (const char *field : {"A", "B", "C"}) {
        ReportGroup *group = report.addGroup(QString::fromLatin1(field));
        label(group->header(), QStringLiteral("lblHeader") + QLatin1String(field));
        label(group->footer(), QStringLiteral("lblFooter") + QLatin1String(field));
    }
    label(report.detail(), QStringLiteral("lblRow"));

    const RenderedReport rendered = generate(report);
    // Footers close innermost first and carry the last row of the closing group. Headers open
    // outermost first on the new row. Row 4 repeats row 3, so it adds only a Detail.
    EXPECT_EQ(bandSequence(rendered),
              (QStringList{"Group0Header:0", "Group1Header:0", "Group2Header:0", "Detail:0",       "Group2Footer:0",
                           "Group2Header:1", "Detail:1",       "Group2Footer:1", "Group1Footer:1", "Group1Header:2",
                           "Group2Header:2", "Detail:2",       "Group2Footer:2", "Group1Footer:2", "Group0Footer:2",
                           "Group0Header:3", "Group1Header:3", "Group2Header:3", "Detail:3",       "Detail:4",
                           "Group2Footer:4", "Group1Footer:4", "Group0Footer:4"}));
}

// Without headers or footers a page holds 50 lines: a group header plus 48 rows leave 900, room
// for the next group's header but not for it and its first row.
TEST(ReportFlow, AGroupHeaderIsNotLeftAloneAtThePageFoot)
{
    RowsPipeline pipeline(QStringLiteral("pipeGroups"), {"Name", "Category"});
    for (int i = 0; i < 50; ++i)
        pipeline.addRow({QStringLiteral("row %1").arg(i), i < 48 ? "CLD" : "CRI"});
    Report report(QStringLiteral("rptGroupFoot"));
    report.setPipeline(&pipeline);
    ReportGroup *group = report.addGroup(QStringLiteral("Category"));
    label(group->header(), QStringLiteral("lblCategory"));
    rowLabel(report.detail(), QStringLiteral("lblRow"), pipeline);

    const RenderedReport rendered = generate(report);
    ASSERT_EQ(rendered.pages.size(), 2);
    // The CRI header moves to page 2 along with row 48, one line below it.
    EXPECT_EQ(placements(rendered, QStringLiteral("lblCategory")),
              (QStringList{QStringLiteral("1:%1").arg(Top), QStringLiteral("2:%1").arg(Top)}));
    EXPECT_EQ(textOf(rendered.pages.at(1), QStringLiteral("lblRow")), QStringLiteral("row 48"));
    EXPECT_EQ(placements(rendered, QStringLiteral("lblRow")).at(48), QStringLiteral("2:%1").arg(Top + Line));
}

// A page header of 19400 leaves 6000 a column: 12 rows, 24 a page.
TEST(ReportFlow, ThirtyRowsInTwoColumnsRunDownThenAcross)
{
    const auto pipeline = numberedRows(30);
    Report report(QStringLiteral("rptAgents"));
    report.setPipeline(pipeline.get());
    report.setColumns(2);
    // The page is 25400 high. Removing the 19400 header leaves 6000, which is 12 rows of 500 per
    // column.
    label(report.pageHeader(), QStringLiteral("lblHeader"), 19400);
    report.detail()->addStrip(Line)->add<ReportLabel>(QStringLiteral("lblAgent"), QRect(0, 0, 9000, Line));
    // The label has no field binding, so the hook sets its caption from the row being generated.
    report.detail()->setBeforeGenerate([&](ReportBand &band, int row) {
        static_cast<ReportLabel *>(band.strips().front()->items().front().get())
            ->setCaption(QStringLiteral("agent %1").arg(row));
    });

    const RenderedReport rendered = generate(report);
    ASSERT_EQ(rendered.pages.size(), 2);
    const int columnTop = Top + 19400;
    int row = 0;
    for (const Page &page : rendered.pages) {
        for (const PageItem &item : page.items) {
            if (item.name != QStringLiteral("lblAgent"))
                continue;
            EXPECT_EQ(item.plainText(), QStringLiteral("agent %1").arg(row));
            EXPECT_EQ(page.number, row / 24 + 1) << row;
            // Letter is 21590 wide. Less 2540 of margins that leaves 19050, so each column is 9525
            // wide and the second starts at 1270 + 9525 = 10795.
            EXPECT_EQ(item.rect.x(), (row % 24) < 12 ? 1270 : 10795) << row; // 12.7 and 107.95 mm
            // Rows run down a column first: row % 24 picks the column and row % 12 the line within
            // it.
            EXPECT_EQ(item.rect.y(), columnTop + (row % 12) * Line) << row;
            ++row;
        }
    }
    EXPECT_EQ(row, 30);
}

// The sub-report's page: 25400 less header 1000, footer 400 and column header 500 leaves 23500,
// 47 lines. Page 1: the label before, the sub-report's title and rows 0-44; page 2: rows 45-91;
// page 3: rows 92-99, the sub-report's summary and the label after.
TEST(ReportFlow, ASubReportFlowsAcrossPagesAndWhatFollowsContinuesBelowIt)
{
    const auto rows = numberedRows(100);
    // The main report has no pipeline. Its detail prints once, with lblBefore, the sub-report and
    // lblAfter in sequence.
    Report report(QStringLiteral("rptLedger"));
    label(report.pageHeader(), QStringLiteral("lblHeader"), 1000);
    label(report.columnHeader(), QStringLiteral("lblColumns"));
    label(report.pageFooter(), QStringLiteral("lblFooter"), 400);
    label(report.detail(), QStringLiteral("lblBefore"));
    auto *sub = report.detail()->addStrip(Line)->add<SubReport>(QStringLiteral("srCosts"), QRect(2000, 0, 15000, Line),
                                                                rows.get());
    label(sub->title(), QStringLiteral("lblCostsTitle"));
    rowLabel(sub->detail(), QStringLiteral("lblCost"), *rows);
    label(sub->summary(), QStringLiteral("lblCostsTotal"));
    label(report.detail(), QStringLiteral("lblAfter"));

    const RenderedReport rendered = generate(report);
    ASSERT_EQ(rendered.pages.size(), 3) << dump(rendered).toStdString();
    for (const QString name : {"lblHeader", "lblColumns", "lblFooter"})
        EXPECT_EQ(allTexts(rendered, name).size(), 3) << name.toStdString();
    // first is the line just below the page header (1000) and the column header (Line) on every
    // page.
    const int first = Top + 1000 + Line;
    EXPECT_EQ(placements(rendered, QStringLiteral("lblCostsTitle")),
              QStringList{QStringLiteral("1:%1").arg(first + Line)});
    const QStringList costs = placements(rendered, QStringLiteral("lblCost"));
    ASSERT_EQ(costs.size(), 100);
    EXPECT_EQ(costs.at(0), QStringLiteral("1:%1").arg(first + 2 * Line));
    EXPECT_EQ(costs.at(44), QStringLiteral("1:%1").arg(first + 46 * Line));
    EXPECT_EQ(costs.at(45), QStringLiteral("2:%1").arg(first));
    EXPECT_EQ(costs.at(92), QStringLiteral("3:%1").arg(first));
    EXPECT_EQ(costs.at(99), QStringLiteral("3:%1").arg(first + 7 * Line));
    EXPECT_EQ(allTexts(rendered, QStringLiteral("lblCost")).at(99), QStringLiteral("row 99"));
    // Sub-report items are offset by the sub-report's x 2000 from the margin, and their band names
    // are prefixed with the sub-report's name.
    EXPECT_EQ(findItem(rendered.pages.at(2), QStringLiteral("lblCost"))->rect.x(), 1270 + 2000);
    EXPECT_EQ(findItem(rendered.pages.at(2), QStringLiteral("lblCost"))->band, QStringLiteral("srCosts.Detail"));
    EXPECT_EQ(placements(rendered, QStringLiteral("lblCostsTotal")),
              QStringList{QStringLiteral("3:%1").arg(first + 8 * Line)});
    EXPECT_EQ(placements(rendered, QStringLiteral("lblAfter")),
              QStringList{QStringLiteral("3:%1").arg(first + 9 * Line)});
}

TEST(ReportFlow, ChildBandsFollowTheirParentAndAHiddenDetailStillWalksItsRows)
{
    RowsPipeline pipeline(QStringLiteral("pipeLevies"), {"ReceiptNo", "LevyNo"},
                          {{"100-15EXEC", "1"}, {"100-15EXEC", "2"}, {"200-15EXEC", "1"}});
    Report report(QStringLiteral("rptLevyDesc"));
    report.setPipeline(&pipeline);
    label(report.addGroup(QStringLiteral("ReceiptNo"))->header(), QStringLiteral("lblExecution"));
    label(report.detail(), QStringLiteral("lblLevy"));
    label(report.detail()->addChild(QStringLiteral("DetailChild")), QStringLiteral("lblLevyMore"));
    // A new page after every detail gives one row per page, 3 pages in all. Each child band stays
    // on the same page as its parent.
    report.detail()->setNewPageAfter(true);

    RenderedReport rendered = generate(report);
    ASSERT_EQ(rendered.pages.size(), 3);
    EXPECT_EQ(bandSequence(rendered), (QStringList{"Group0Header:0", "Detail:0", "DetailChild:0", "Detail:1",
                                                   "DetailChild:1", "Group0Header:2", "Detail:2", "DetailChild:2"}));
    // Page 2 shows no group header, because row 1 has the same ReceiptNo as row 0, so its child
    // sits one line higher.
    EXPECT_EQ(placements(rendered, QStringLiteral("lblLevyMore")),
              (QStringList{QStringLiteral("1:%1").arg(Top + 2 * Line), QStringLiteral("2:%1").arg(Top + Line),
                           QStringLiteral("3:%1").arg(Top + 2 * Line)}));

    QList<int> detailRows;
    report.detail()->setBeforeGenerate([&detailRows](ReportBand &band, int row) {
        detailRows << row;
        // Hiding the detail in its own hook suppresses the detail, its child and its new-page
        // break for every row.
        band.setVisible(false);
    });
    rendered = generate(report);
    ASSERT_EQ(rendered.pages.size(), 1);
    EXPECT_EQ(bandSequence(rendered), (QStringList{"Group0Header:0", "Group0Header:2"}));
    // The hidden detail still walks all three rows, so the group still breaks on row 2.
    EXPECT_EQ(detailRows, (QList<int>{0, 1, 2}));
}
