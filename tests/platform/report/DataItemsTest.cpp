/*
 * Checks the data-aware report items and the display formatting behind them by generating reports
 * over in-memory RowsPipelines and reading back the rendered page items. Small helpers build exact
 * currency values, one-strip items, standard line rectangles, encoded pictures and lookups of
 * items across pages. The tests cover empty pipelines and missing fields, masks and default
 * display of money, dates and numbers, suppression of repeated values, memo stretching and its
 * text handler, checkboxes, picture fitting and bad picture data, group-reset calculations with
 * the sumOf and countDistinct totals, and the row index a sub-report handler sees.
 */
#include "platform/dataset/Currency.h"
#include "platform/report/CheckBox.h"
#include "platform/report/DBCalc.h"
#include "platform/report/DBCheckBox.h"
#include "platform/report/DBImage.h"
#include "platform/report/DBMemo.h"
#include "platform/report/DBText.h"
#include "platform/report/PipelineTotals.h"
#include "platform/report/ReportDisplay.h"
#include "platform/report/SubReport.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/report/ReportFixture.h"
#include "tests/support/QtPrinters.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace ReportFixture;

namespace {

// Parsing decimal text keeps test amounts exact rather than binary doubles; the variant carries
// the Currency type itself.
QVariant money(const char *text)
{
    return QVariant::fromValue(Currency::fromString(QString::fromLatin1(text)));
}

// A text item in a strip of its own.
template<class Item, class... Args>
Item *addItem(ReportBand *band, Args &&...args)
{
    // Each call adds its own strip one Line high, so items added this way stack vertically and a
    // detail row built from two of them takes two Lines.
    return band->addStrip(Line)->add<Item>(std::forward<Args>(args)...);
}

QRect lineRect(int x = 0, int width = 8000)
{
    // Starts at the strip's top and is one Line high; x and width default to the left edge and
    // 8000.
    return QRect(x, 0, width, Line);
}

QByteArray jpeg(int width, int height)
{
    // A solid picture of the given size, encoded in memory as JPEG so a pipeline field can hold it
    // like a stored blob.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    return bytes;
}

QList<const PageItem *> itemsNamed(const RenderedReport &rendered, const QString &name)
{
    // The pointers point into rendered's pages, so they hold only while rendered lives unchanged;
    // items come page by page in page order.
    QList<const PageItem *> items;
    for (const Page &page : rendered.pages) {
        for (const PageItem &item : page.items) {
            if (item.name == name)
                items << &item;
        }
    }
    return items;
}

} // namespace

// Without a current row a data-aware item prints nothing (no item at all), a calculation 0; a
// field the pipeline lacks is still an error.
TEST(DataItems, AnEmptyPipelinePrintsNoValues)
{
    // No rows are added, so there is no current row and every field reads as a null variant.
    RowsPipeline empty(QStringLiteral("pipeEmpty"), {"Name", "Flag", "Logo", "Amount"});
    EXPECT_FALSE(empty.hasCurrentRow());
    EXPECT_TRUE(empty.current(QStringLiteral("name")).isNull());
    Report report(QStringLiteral("rptEmpty"));
    report.setPipeline(&empty);
    ReportBand *title = report.title();
    // The blank text is set to show it is not used without a row: dbtName must still produce no
    // item.
    addItem<DBText>(title, QStringLiteral("dbtName"), lineRect(), QStringLiteral("Name"))
        ->setBlankText(QStringLiteral("Unknown"));
    addItem<DBMemo>(title, QStringLiteral("dbmName"), lineRect(), QStringLiteral("Name"));
    addItem<DBCheckBox>(title, QStringLiteral("chkFlag"), QRect(0, 0, 400, 400), QStringLiteral("Flag"));
    title->addStrip(2000)->add<DBImage>(QStringLiteral("imgLogo"), QRect(0, 0, 2000, 2000), QStringLiteral("Logo"));
    // A sum over no rows is zero and still goes through its format, giving $0.00; the Count with
    // an empty field counts rows and prints 0.
    addItem<DBCalc>(title, QStringLiteral("clcAmount"), lineRect(), DBCalc::Kind::Sum, QStringLiteral("Amount"))
        ->setDisplayFormat(QStringLiteral("$#,0.00"));
    addItem<DBCalc>(title, QStringLiteral("clcCount"), lineRect(), DBCalc::Kind::Count, QString());
    rowLabel(report.detail(), QStringLiteral("lblRow"), empty);
    label(report.summary(), QStringLiteral("lblSummary"));

    const RenderedReport rendered = generate(report);
    ASSERT_EQ(rendered.pages.size(), 1);
    const Page &page = rendered.pages.first();
    for (const char *name : {"dbtName", "dbmName", "chkFlag", "imgLogo", "lblRow"})
        EXPECT_EQ(findItem(page, QString::fromLatin1(name)), nullptr) << name << "\n" << dump(page).toStdString();
    EXPECT_EQ(textOf(page, QStringLiteral("clcAmount")), QStringLiteral("$0.00"));
    EXPECT_EQ(textOf(page, QStringLiteral("clcCount")), QStringLiteral("0"));
    EXPECT_NE(findItem(page, QStringLiteral("lblSummary")), nullptr);

    // The same report is generated again with a field the pipeline lacks; having no rows does not
    // excuse it, and the message names both field and pipeline.
    addItem<DBText>(title, QStringLiteral("dbtMissing"), lineRect(), QStringLiteral("LName"));
    try {
        generate(report);
        ADD_FAILURE() << "a missing field printed";
    } catch (const EReportFieldError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Field 'LName' not found in pipeline 'pipeEmpty'."));
    }
}

TEST(DataItems, ValuesPrintThroughTheirMaskOrTheDefaultDisplay)
{
    struct Case
    {
        QVariant value;
        const char *mask;
        const char *text;
    };
    // -0.125 rounds away from zero to -$0.13; a date of 1899-12-30 marks a bare time of day, so
    // only the time prints, even at midnight; ddddd gives the short date; 9007199254740993 is past
    // a double's exact range and must print in full.
    const Case cases[] = {
        {money("1234.5"), "", "$1,234.50"},
        {money("-0.125"), "", "-$0.13"},
        {money("-12.5"), "$#,0.00;-$#,0.00", "-$12.50"},
        {money("1234.5"), "###,##0.00", "1,234.50"},
        {-12.5, "$#,0.00;-$#,0.00", "-$12.50"},
        {QDateTime(QDate(2015, 3, 5), QTime(0, 0)), "", "3/5/2015"},
        {QDateTime(QDate(2015, 3, 5), QTime(14, 30)), "", "3/5/2015 2:30 PM"},
        {QDateTime(QDate(1899, 12, 30), QTime(9, 5)), "", "9:05 AM"},
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "", "12:00 AM"}, // a time of day at midnight
        {QDateTime(QDate(1899, 12, 30), QTime(21, 5)), "h:mm AM/PM", "9:05 PM"},
        {QDateTime(QDate(2015, 3, 5), QTime(14, 30)), "ddddd", "3/5/2015"},
        {QDate(2015, 3, 5), "", "3/5/2015"},
        {QTime(21, 5), "", "9:05 PM"},
        {42, "", "42"},
        {qint64(9007199254740993), "", "9007199254740993"},
        {QStringLiteral("ADVERTISING"), "", "ADVERTISING"},
        {QVariant(), "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReportDisplay::text(QString::fromLatin1(c.mask), c.value), QString::fromUtf8(c.text))
            << c.value.toString().toStdString() << " " << c.mask;

    // In a report: an empty value prints the item's blank text.
    RowsPipeline rows(QStringLiteral("pipeHistory"), {"TransactionDateTimeStamp", "Amount"},
                      {{QDateTime(QDate(2015, 3, 5), QTime(9, 5)), money("-12.5")}, {QVariant(), money("0")}});
    Report report(QStringLiteral("rptHistory"));
    report.setPipeline(&rows);
    // Field names match whatever their case. The null date prints the blank text, while the zero
    // amount is a value and prints $0.00.
    addItem<DBText>(report.detail(), QStringLiteral("dbtDate"), lineRect(), QStringLiteral("transactiondatetimestamp"))
        ->setBlankText(QStringLiteral("Unknown"));
    addItem<DBText>(report.detail(), QStringLiteral("dbtAmount"), lineRect(), QStringLiteral("AMOUNT"))
        ->setDisplayFormat(QStringLiteral("$#,0.00;-$#,0.00"));
    const RenderedReport rendered = generate(report);
    EXPECT_EQ(allTexts(rendered, QStringLiteral("dbtDate")), (QStringList{"3/5/2015 9:05 AM", "Unknown"}));
    EXPECT_EQ(allTexts(rendered, QStringLiteral("dbtAmount")), (QStringList{"-$12.50", "$0.00"}));
}

// A repeated value prints once, again as the first on a page and where a group starts. Without
// headers a page holds 50 detail lines.
TEST(DataItems, RepeatedValuesAreSuppressed)
{
    // The first four rows set the cases: a repeat in a group, a new value, and LEVY again where
    // group L2 starts; the loop fills to 60 rows.
    RowsPipeline rows(QStringLiteral("pipeCosts"), {"LevyNo", "Type"},
                      {{"L1", "ADVERTISING"}, {"L1", "ADVERTISING"}, {"L1", "LEVY"}, {"L2", "LEVY"}});
    for (int i = 4; i < 60; ++i)
        rows.addRow({"L2", "LEVY"});
    Report report(QStringLiteral("rptCosts"));
    report.setPipeline(&rows);
    report.addGroup(QStringLiteral("LevyNo"));
    addItem<DBText>(report.detail(), QStringLiteral("dbtType"), lineRect(), QStringLiteral("Type"))
        ->setSuppressRepeatedValues(true);
    addItem<DBText>(report.detail(), QStringLiteral("dbtLevy"), lineRect(), QStringLiteral("LevyNo"));

    // Each row takes two Lines, one strip per item, so a page holds 25 rows and 60 rows need three
    // pages.
    const RenderedReport rendered = generate(report);
    ASSERT_EQ(rendered.pages.size(), 3);
    const QStringList types = allTexts(rendered, QStringLiteral("dbtType"));
    ASSERT_EQ(types.size(), 60);
    EXPECT_EQ(types.mid(0, 5), (QStringList{"ADVERTISING", "", "LEVY", "LEVY", ""}));
    // The first dbtType on page 2 is row 25; it prints LEVY although it repeats, while the rows on
    // either side of it stay blank.
    const int firstOnPage2 = placements(rendered, QStringLiteral("dbtType")).indexOf(QStringLiteral("2:%1").arg(Top));
    ASSERT_GT(firstOnPage2, 4);
    EXPECT_EQ(types.at(firstOnPage2 - 1), QString());
    EXPECT_EQ(types.at(firstOnPage2), QStringLiteral("LEVY"));
    EXPECT_EQ(types.at(firstOnPage2 + 1), QString());
    // LEVY prints for row 2, row 3 (group start) and the first rows of pages 2 and 3: four in all.
    // Rows 3 to 59 hold L2, hence 57 below.
    EXPECT_EQ(types.count(QStringLiteral("LEVY")), 4) << types.join(QLatin1Char('|')).toStdString();
    // The unsuppressed item prints every row.
    EXPECT_EQ(allTexts(rendered, QStringLiteral("dbtLevy")).count(QStringLiteral("L2")), 57);
}

TEST(DataItems, ADatabaseMemoStretchesAndItsHandlerMayReplaceTheText)
{
    RowsPipeline rows(QStringLiteral("pipeDocs"), {"Comments"},
                      {{"serve after five at the back door"}, {QVariant()}, {"short"}});
    Report report(QStringLiteral("rptDocs"));
    report.setPipeline(&rows);
    // The memo is 2400 wide and one Line high; its text wraps at that width and it grows by whole
    // lines, pushing the label below it down.
    auto *memo = addItem<DBMemo>(report.detail(), QStringLiteral("dbmComments"), QRect(0, 0, 2400, Line),
                                 QStringLiteral("Comments"));
    label(report.detail(), QStringLiteral("lblBelow"));
    // The provider sees the text about to print and may overwrite it; only the row at index 2 is
    // replaced, and the null second row prints empty.
    memo->setTextProvider([&rows](QString &text) {
        if (rows.currentRow() == 2)
            text = QStringLiteral("Replaced");
    });
    // Row one's three-line memo puts its label at Top + 3 Line; each later memo takes one line, so
    // the next labels fall at Top + 5 Line and Top + 7 Line.
    const RenderedReport rendered = generate(report);
    EXPECT_EQ(allTexts(rendered, QStringLiteral("dbmComments")),
              (QStringList{"serve after\nfive at the\nback door", "", "Replaced"}));
    // The first row's memo takes three lines, so the label below it is 1000 lower than the next.
    EXPECT_EQ(placements(rendered, QStringLiteral("lblBelow")),
              (QStringList{QStringLiteral("1:%1").arg(Top + 3 * Line), QStringLiteral("1:%1").arg(Top + 5 * Line),
                           QStringLiteral("1:%1").arg(Top + 7 * Line)}));
}

TEST(DataItems, CheckBoxesShowTheFlag)
{
    // The flag column mixes an integer 1, a 0, a null and a bool true; only 1 and true show
    // checked.
    RowsPipeline rows(QStringLiteral("pipeWitness"), {"WitnessFee"}, {{1}, {0}, {QVariant()}, {true}});
    Report report(QStringLiteral("rptWitness"));
    report.setPipeline(&rows);
    ReportStrip *strip = report.detail()->addStrip(Line);
    strip->add<DBCheckBox>(QStringLiteral("chkWitnessFee"), QRect(0, 0, 400, 400), QStringLiteral("WitnessFee"));
    // A plain CheckBox reads no field and prints unchecked on every detail row.
    strip->add<CheckBox>(QStringLiteral("chkIndividual"), QRect(1000, 0, 400, 400));

    const RenderedReport rendered = generate(report);
    QList<bool> flags;
    for (const PageItem *item : itemsNamed(rendered, QStringLiteral("chkWitnessFee"))) {
        ASSERT_EQ(item->kind(), PageItem::Kind::CheckBox);
        flags << std::get<PageCheckBox>(item->content).checked;
    }
    EXPECT_EQ(flags, (QList<bool>{true, false, false, true}));
    const QList<const PageItem *> blanks = itemsNamed(rendered, QStringLiteral("chkIndividual"));
    ASSERT_EQ(blanks.size(), 4);
    for (const PageItem *item : blanks)
        EXPECT_FALSE(std::get<PageCheckBox>(item->content).checked);
    // The second row's box sits one Line lower, at x 1000 plus the 1270 left offset, and keeps its
    // 400 x 400 size.
    EXPECT_EQ(blanks.at(1)->rect, QRect(1270 + 1000, Top + Line, 400, 400));
}

// A 400 x 100 picture in a 30 x 30 mm frame is drawn 30 x 7.5 mm, centred; damaged or missing
// data prints no picture and the report goes on.
TEST(DataItems, ImagesKeepTheirAspectRatioAndBadDataPrintsNothing)
{
    const QByteArray good = jpeg(400, 100);
    // Keeps the first two bytes of the valid JPEG followed by filler, so the data begins like a
    // picture but cannot be decoded.
    QByteArray corrupt = good.left(2) + QByteArray(200, 'x');
    RowsPipeline rows(QStringLiteral("pipeLogo"), {"AgencyLogo", "Agency"},
                      {{good, "HCSO"}, {corrupt, "BAD"}, {QVariant(), "NONE"}, {QByteArray(), "EMPTY"}});
    Report report(QStringLiteral("rptLogo"));
    report.setPipeline(&rows);
    ReportStrip *strip = report.detail()->addStrip(3000);
    strip->add<DBImage>(QStringLiteral("imgLogo"), QRect(1000, 0, 3000, 3000), QStringLiteral("AgencyLogo"));
    strip->add<DBText>(QStringLiteral("dbtAgency"), QRect(5000, 0, 2000, Line), QStringLiteral("Agency"));

    const RenderedReport rendered = generate(report);
    const QList<const PageItem *> images = itemsNamed(rendered, QStringLiteral("imgLogo"));
    ASSERT_EQ(images.size(), 1) << dump(rendered).toStdString();
    const PageImage &image = std::get<PageImage>(images.first()->content);
    EXPECT_EQ(image.picture.size(), QSize(400, 100));
    // Scaling 400 x 100 by 3000 / 400 = 7.5 gives 3000 x 750; the spare 2250 of height is halved,
    // so the picture starts 1125 below the frame top, while the item keeps the whole frame.
    EXPECT_EQ(image.target, QRect(1270 + 1000, Top + 1125, 3000, 750));
    EXPECT_EQ(images.first()->rect, QRect(1270 + 1000, Top, 3000, 3000));
    // All four rows print their agency, so bad picture data does not stop the report.
    EXPECT_EQ(allTexts(rendered, QStringLiteral("dbtAgency")), (QStringList{"HCSO", "BAD", "NONE", "EMPTY"}));
    // A tall picture is centred across.
    EXPECT_EQ(DBImage::fitted(QSize(100, 400), QRect(0, 0, 3000, 3000)), QRect(1125, 0, 750, 3000));
}

// Group sums and counts start again at each break, also where only an outer group breaks; the
// report's totals are the sums of the groups'.
TEST(DataItems, CalculationsResetAtGroupBreaks)
{
    // The fourth row changes Execution but not LevyNo; the last has a null amount.
    RowsPipeline rows(QStringLiteral("pipeLedger"), {"Execution", "LevyNo", "Amount", "Pages"},
                      {{"E1", "L1", money("10.10"), 2},
                       {"E1", "L1", money("0.20"), 3},
                       {"E1", "L2", money("0.10"), 1},
                       {"E2", "L2", money("-12.50"), 4}, // only the outer group breaks
                       {"E2", "L2", QVariant(), 5}});
    Report report(QStringLiteral("rptLedger"));
    report.setPipeline(&rows);
    report.addGroup(QStringLiteral("Execution"));
    // Execution is added first, so it is the outer group and LevyNo the inner.
    ReportGroup *levy = report.addGroup(QStringLiteral("LevyNo"));
    const QString mask = QStringLiteral("$#,0.00;-$#,0.00");
    const auto calc = [&](ReportBand *band, const QString &name, DBCalc::Kind kind, const QString &field) {
        auto *added = addItem<DBCalc>(band, name, lineRect(), kind, field);
        // Only amount sums get the money mask; counts and the page sum use the default display.
        added->setDisplayFormat(kind == DBCalc::Kind::Sum && field == QLatin1String("Amount") ? mask : QString());
        return added;
    };
    calc(levy->footer(), QStringLiteral("clcLevySum"), DBCalc::Kind::Sum, QStringLiteral("Amount"))
        ->setResetGroup(report, *levy);
    calc(levy->footer(), QStringLiteral("clcLevyCount"), DBCalc::Kind::Count, QStringLiteral("Amount"))
        ->setResetGroup(report, *levy);
    // A Count without a field counts rows, the null-amount row included: 2, 1, 2, where the Amount
    // count skips it: 2, 1, 1.
    calc(levy->footer(), QStringLiteral("clcLevyRows"), DBCalc::Kind::Count, QString())->setResetGroup(report, *levy);
    calc(levy->footer(), QStringLiteral("clcLevyPages"), DBCalc::Kind::Sum, QStringLiteral("Pages"))
        ->setResetGroup(report, *levy);
    // In the detail band the sum prints after each row and restarts at each levy break: 10.10,
    // then 10.30, 0.10 once L2 starts, then -12.50 twice as the null adds nothing.
    calc(report.detail(), QStringLiteral("clcRunning"), DBCalc::Kind::Sum, QStringLiteral("Amount"))
        ->setResetGroup(report, *levy);
    calc(report.summary(), QStringLiteral("clcTotal"), DBCalc::Kind::Sum, QStringLiteral("Amount"));
    calc(report.summary(), QStringLiteral("clcCount"), DBCalc::Kind::Count, QStringLiteral("Amount"));
    calc(report.summary(), QStringLiteral("clcPages"), DBCalc::Kind::Sum, QStringLiteral("Pages"));

    const RenderedReport rendered = generate(report);
    // 10.10 + 0.20 = 10.30 for E1/L1, 0.10 for E1/L2, and -12.50 for E2/L2, which restarts
    // although LevyNo stays L2 because the outer group broke.
    EXPECT_EQ(allTexts(rendered, QStringLiteral("clcLevySum")), (QStringList{"$10.30", "$0.10", "-$12.50"}));
    EXPECT_EQ(allTexts(rendered, QStringLiteral("clcLevyCount")), (QStringList{"2", "1", "1"}));
    EXPECT_EQ(allTexts(rendered, QStringLiteral("clcLevyRows")), (QStringList{"2", "1", "2"}));
    EXPECT_EQ(allTexts(rendered, QStringLiteral("clcLevyPages")), (QStringList{"5", "1", "9"}));
    EXPECT_EQ(allTexts(rendered, QStringLiteral("clcRunning")),
              (QStringList{"$10.10", "$10.30", "$0.10", "-$12.50", "-$12.50"}));
    // 10.30 + 0.10 - 12.50 = -2.10; four non-null amounts; pages 2 + 3 + 1 + 4 + 5 = 15.
    EXPECT_EQ(allTexts(rendered, QStringLiteral("clcTotal")), QStringList{"-$2.10"});
    EXPECT_EQ(allTexts(rendered, QStringLiteral("clcCount")), QStringList{"4"});
    EXPECT_EQ(allTexts(rendered, QStringLiteral("clcPages")), QStringList{"15"});

    // The same totals for handlers, exact and of the field's kind.
    EXPECT_EQ(sumOf(rows, QStringLiteral("amount")), money("-2.10"));
    // Integer fields sum to qint64, while currency sums stay Currency.
    EXPECT_EQ(sumOf(rows, QStringLiteral("Pages")), QVariant(qint64(15)));
    EXPECT_EQ(countDistinct(rows, QStringLiteral("LevyNo")), 2);
    // Amount has four distinct non-null values; the null row adds none.
    EXPECT_EQ(countDistinct(rows, QStringLiteral("Amount")), 4);
    EXPECT_THROW(sumOf(rows, QStringLiteral("Cost")), EReportFieldError);
    EXPECT_THROW(countDistinct(RowsPipeline(QStringLiteral("pipeNone"), {"A"}), QStringLiteral("B")),
                 EReportFieldError);

    // Whole numbers stay exact past a double's precision; an overflow is an error, not a wrap.
    RowsPipeline big(QStringLiteral("pipeBig"), {"N"}, {{qint64(9007199254740993)}, {qint64(2)}});
    // 9007199254740993 + 2 comes out exact as an integer sum, odd last digit kept.
    EXPECT_EQ(sumOf(big, QStringLiteral("N")), QVariant(qint64(9007199254740995)));
    big.addRow({std::numeric_limits<qint64>::max()});
    // Adding the qint64 maximum to the positive sum overflows, which throws EConvertError.
    EXPECT_THROW(sumOf(big, QStringLiteral("N")), EConvertError);
}

// A handler knows the row's index within its sub-report: the levy receipt shows a heading on
// the first debtor only.
TEST(DataItems, HandlersSeeTheRowIndexWithinASubReport)
{
    // Two levy rows, each printing the sub-report with all three debtors.
    const auto levies = numberedRows(2);
    RowsPipeline debtors(QStringLiteral("pipeDebtors"), {"Debtor"}, {{"ANN"}, {"BOB"}, {"CY"}});
    Report report(QStringLiteral("rptReceipt"));
    report.setPipeline(levies.get());
    auto *sub = report.detail()->addStrip(Line)->add<SubReport>(QStringLiteral("srDebtors"), QRect(0, 0, 10000, Line),
                                                                &debtors);
    ReportStrip *line = sub->detail()->addStrip(Line);
    auto *heading = line->add<ReportLabel>(QStringLiteral("lblDebtors"), QRect(0, 0, 4000, Line),
                                           QStringLiteral("Debtor(s) for Levy:"));
    line->add<DBText>(QStringLiteral("dbtDebtor"), QRect(4000, 0, 4000, Line), QStringLiteral("Debtor"));
    // The flag keeps whatever it was last set to, so it is set before every debtor row: shown on
    // row 0, hidden again on rows 1 and 2 of each run.
    sub->detail()->setBeforeGenerate([&](ReportBand &, int) { heading->setVisible(debtors.currentRow() == 0); });

    const RenderedReport rendered = generate(report);
    EXPECT_EQ(allTexts(rendered, QStringLiteral("dbtDebtor")), (QStringList{"ANN", "BOB", "CY", "ANN", "BOB", "CY"}));
    // Each run of three debtors takes three Lines, so the second levy's heading prints at Top + 3
    // Line.
    EXPECT_EQ(placements(rendered, QStringLiteral("lblDebtors")),
              (QStringList{QStringLiteral("1:%1").arg(Top), QStringLiteral("1:%1").arg(Top + 3 * Line)}));
}
