/*
 * Checks the management report layouts by building each one over in-memory row pipelines,
 * rendering it with a fixed-pitch measurer and reading back the texts, crosstab cells and item
 * rectangles of the generated pages. ReportRows owns all the rows, the fake context, the captions
 * and the freebie counts, and wires pointers and lambdas to them into the one
 * ManagementReportSources that every builder receives. Tests fill or replace those members first
 * and then call print, which builds, fixes the clock and generates. Lengths on the pages are in
 * hundredths of a millimetre, so letter paper is 21590 by 27940.
 */
#include "courtprocess/reports/ManagementReports.h"
#include "platform/report/FixedPitchMeasurer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/RowsPipeline.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReportPages.h"
#include "tests/support/ReportsFormFakes.h"

#include <gtest/gtest.h>

using namespace ManagementReports;

namespace {

// The fixed-pitch measurer's character at 10 points.
constexpr int CharWidth = 200;

// The reports' sources over rows held here: the captions the menu would set, a logo without
// picture and process types described by their keys.
class ReportRows
{
public:
    // Every source points into this object, so the sources hold only while it lives, and a test
    // must change the members in place (as rows.main = ... does) rather than make new objects the
    // pointers would not follow.
    ReportRows()
    {
        sources.pipeTamor = &main;
        sources.pipeTamor2 = &second;
        sources.pipeTamor3 = &third;
        sources.pipeTamor4 = &fourth;
        sources.logo = &logo;
        sources.context = &context;
        // QHash::value gives an empty string for a label never inserted, so an uncaptioned label
        // prints blank; the first test's headers and the fallback document names rely on this.
        sources.caption = [this](const QString &label) { return captions.value(label); };
        // Key K1 becomes "TYPE K1", which lets the category test tell which row's type a header
        // used.
        sources.processTypeDescription = [](const QString &key) { return QStringLiteral("TYPE ") + key; };
        // Read at print time through this, so counts assigned to freebie after construction are
        // the ones printed.
        sources.freebieCounts = [this] { return freebie; };
        sources.sheriffName = [] { return QStringLiteral("JOHN SMITH"); };
        sources.countyName = [] { return QStringLiteral("POLK"); };
    }

    // Builds a fresh report from the current sources on every call, so a change to layoutOption or
    // to the rows between two prints takes effect, as the freebie test needs.
    RenderedReport print(std::unique_ptr<Report> (*build)(const ManagementReportSources &))
    {
        const std::unique_ptr<Report> report = build(sources);
        // Set before generate so the printed-by lines take the context's fixed 3/5/2015, 9:05 AM
        // and not the wall clock.
        report->setClock([this] { return context.now(); });
        // Fixed pitch makes every character CharWidth wide, so widths can be checked as character
        // counts.
        const FixedPitchMeasurer measurer;
        return ReportEngine(*report, measurer).generate();
    }

    // Empty and without fields until a test assigns its own layout; the other pipelines start with
    // the fields the builders read from them.
    RowsPipeline main{QStringLiteral("pipeTamor"), {}};
    RowsPipeline second{QStringLiteral("pipeTamor2"), {"ReceiptNo"}};
    RowsPipeline third{QStringLiteral("pipeTamor3"), {"Status", "ExecCount"}};
    RowsPipeline fourth{QStringLiteral("pipeTamor4"), {"Status"}};
    // A single row whose AGENCYLOGO is null, so the header's logo has no picture.
    RowsPipeline logo{QStringLiteral("CFGLOGO"), {"AGENCYLOGO"}, {{QVariant()}}};
    FakeReportContext context;
    QHash<QString, QString> captions;
    ManagementReportSources::FreebieCounts freebie;
    ManagementReportSources sources;
};

// Thirteen fields, in the order documentRow lists its values.
const QStringList DocumentFields{"ReceiptNo", "AgencyNo", "ReceiveDate", "Category",  "ProcessTypeFKey",
                                 "TypeWrit",  "Status",   "StatusDate",  "CourtDate", "ServeBy",
                                 "Name",      "SvcDate",  "Type"};

// One unserved summons received 3/2/2015 with agency number A-1 and a court date held as text;
// only the receipt number, category, process type key and name vary.
QVariantList documentRow(const QString &receiptNo, const QString &category, const QString &type, const QString &name)
{
    return {receiptNo,    "A-1",      QDateTime(QDate(2015, 3, 2), QTime()),
            category,     type,       "SUMMONS",
            "NOT SERVED", QVariant(), "4/1/2015",
            QVariant(),   name,       QVariant(),
            "PERSONAL"};
}

} // namespace

TEST(ManagementReports, ProcessCountsWithoutOpenPapers)
{
    // No rows at all, only the field names the counts layout reads.
    ReportRows rows;
    rows.main = RowsPipeline(QStringLiteral("pipeTamor"), {"ProcessDescription", "Status", "RecCount", "Category"});
    rows.captions.insert(QStringLiteral("pplblCountsTitle"), QStringLiteral("PROCESS TYPE COUNTS"));
    const RenderedReport report = rows.print(BuildProcessCounts);
    ASSERT_EQ(report.pages.size(), 1);
    const Page &page = report.pages.first();
    // Landscape letter, 279.4 by 215.9 mm.
    EXPECT_EQ(page.size(), QSize(27940, 21590)); // landscape
    EXPECT_EQ(textOf(page, QStringLiteral("pplblCountsTitle")), "PROCESS TYPE COUNTS");
    EXPECT_EQ(textOf(page, QStringLiteral("lblCountyLine")), "POLK COUNTY, FL");
    // The blank captions print as blanks, as wide as 15 and 16 characters.
    EXPECT_EQ(crosstabCells(page, QStringLiteral("xtbDocuments")),
              (QList<QStringList>{{"", "Paper Status"}, {"Category", "Total"}, {"Total", "0"}}))
        << dump(page).toStdString();
    // 15 characters of 200 each: 3000.
    EXPECT_EQ(findItem(page, QStringLiteral("xtbDocuments.0.0"))->rect.width(), 15 * CharWidth);
    EXPECT_EQ(crosstabCells(page, QStringLiteral("xtbExecutions")),
              (QList<QStringList>{{"", "Execution Status"}, {"", "Grand Total"}, {"", "0"}}));
    // 16 characters of 200 each: 3200.
    EXPECT_EQ(findItem(page, QStringLiteral("xtbExecutions.2.0"))->rect.width(), 16 * CharWidth);
    EXPECT_EQ(textOf(page, QStringLiteral("lblNumberOfPapers")), "Number of Papers: 0");
    // Date and time come from FakeReportContext::now through the clock that print sets.
    EXPECT_EQ(textOf(page, QStringLiteral("lblPrintedBy")), "Printed by: CLERK on 3/5/2015, 9:05 AM");
    EXPECT_EQ(textOf(page, QStringLiteral("lblPageSetDesc")), "Page 1 of 1");
}

TEST(ManagementReports, ProcessCountsOfOpenPapersAndWrits)
{
    ReportRows rows;
    // Two summonses not served in CRI and one active writ in ENF; in the crosstab ACTIVE comes
    // before NOT SERVED though it is the second row here, and a missing combination prints as an
    // empty cell.
    rows.main = RowsPipeline(QStringLiteral("pipeTamor"), {"ProcessDescription", "Status", "RecCount", "Category"},
                             {{"SUMMONS", "NOT SERVED", 2, "CRI"}, {"WRIT", "ACTIVE", 1, "ENF"}});
    rows.second.addRow({"1"});
    rows.second.addRow({"2"});
    rows.second.addRow({"3"});
    // One status row counting 4 executions, and four rows of that status in the last pipeline.
    rows.third.addRow({"NOT SATISFIED", 4});
    for (int i = 0; i < 4; ++i)
        rows.fourth.addRow({"NOT SATISFIED"});
    const RenderedReport report = rows.print(BuildProcessCounts);
    const Page &page = report.pages.first();
    EXPECT_EQ(crosstabCells(page, QStringLiteral("xtbDocuments")),
              (QList<QStringList>{{"", "Paper Status"},
                                  {"Category", "ACTIVE", "NOT SERVED", "Total"},
                                  {"CRI", "", "2", "2"},
                                  {"ENF", "1", "", "1"},
                                  {"Total", "1", "2", "3"}}))
        << dump(page).toStdString();
    // The 3 papers totalled in the documents table and the 4 executions here add up to the 7
    // checked below.
    EXPECT_EQ(crosstabCells(page, QStringLiteral("xtbExecutions")),
              (QList<QStringList>{{"", "Execution Status"}, {"", "NOT SATISFIED", "Grand Total"}, {"", "4", "4"}}));
    // The papers and the writs counted together.
    EXPECT_EQ(textOf(page, QStringLiteral("lblNumberOfPapers")), "Number of Papers: 7");
}

TEST(ManagementReports, AgentsInTwoColumns)
{
    ReportRows rows;
    // The first agent has a title, firm and phone but no city, which leaves two spaces between
    // state and zip in its place line; the other 29 have a city.
    rows.main = RowsPipeline(QStringLiteral("pipeTamor"),
                             {"LName", "FMName", "Title", "FirmName", "Street", "City", "State", "Zip", "Phone"});
    rows.main.addRow({"ADAMS", "JOHN Q", "ESQ", "ADAMS LAW", "1 MAIN ST", "", "FL", "32801", "555-0100"});
    for (int i = 1; i < 30; ++i)
        rows.main.addRow({QStringLiteral("AGENT%1").arg(i), "A", "", "", "", "ORLANDO", "FL", "32801", ""});
    const RenderedReport report = rows.print(BuildAgents);
    const Page &first = report.pages.first();
    EXPECT_EQ(textOf(first, QStringLiteral("lblAgentsTitle")), "AGENTS");
    EXPECT_EQ(textOf(first, QStringLiteral("lblAgentName")), "ADAMS, JOHN Q");
    EXPECT_EQ(textOf(first, QStringLiteral("lblAgentPlace")), "FL  32801");
    // Down the first column at the left margin, then the second at 107.95 mm, from the same top.
    QList<int> lefts;
    QList<int> tops;
    for (const Page &page : report.pages) {
        for (const PageItem &item : page.items) {
            // Only page 1 is sampled, so both columns must begin there for the checks below to
            // hold.
            if (item.name == QLatin1String("lblAgentName") && page.number == 1) {
                lefts << item.rect.x();
                tops << item.rect.y();
            }
        }
    }
    ASSERT_GT(lefts.size(), 2);
    // Agents at the left margin, 1270 or 12.7 mm; the items are in print order, so the first one
    // at another x starts the second column.
    const int firstColumn = int(std::count(lefts.begin(), lefts.end(), 1270));
    ASSERT_GT(firstColumn, 1);
    // Fewer than all means some agents reached the second column on page 1.
    ASSERT_LT(firstColumn, lefts.size()) << dump(first).toStdString();
    EXPECT_EQ(lefts.at(firstColumn), 10795);
    // The second column restarts at the first agent's top instead of continuing below the first
    // column.
    EXPECT_EQ(tops.at(firstColumn), tops.at(0));
    for (int i = firstColumn; i < lefts.size(); ++i)
        EXPECT_EQ(lefts.at(i), 10795);
    // One count label in the whole report, covering all 30 rows.
    EXPECT_EQ(allTexts(report, QStringLiteral("lblNumberOfAgents")), QStringList{"Number of Agents: 30"});
}

TEST(ManagementReports, TheCategoryHeaderNamesTheFirstRowsProcessType)
{
    ReportRows rows;
    // Two CRI rows with keys K1 and K2, then one ENF row with K3.
    rows.main = RowsPipeline(QStringLiteral("pipeTamor"), DocumentFields,
                             {documentRow("000001CRI", "CRI", "K1", "DOE, JOHN"),
                              documentRow("000002CRI", "CRI", "K2", "ROE, JANE"),
                              documentRow("000003ENF", "ENF", "K3", "POE, ED")});
    rows.second.addRow({"000001CRI"});
    rows.second.addRow({"000002CRI"});
    rows.second.addRow({"000003ENF"});
    rows.captions = {{"pplblRecDescTitle", "DOCUMENTS BY CATEGORY"},
                     {"pplblRecDescDateRange", "Date Range: 03/01/2015 - 03/05/2015"}};
    const RenderedReport report = rows.print(BuildDocumentDesc);
    // One header per category, taken from the group's first row, so K2 never shows.
    EXPECT_EQ(allTexts(report, QStringLiteral("lblCategoryDescription")), (QStringList{"TYPE K1", "TYPE K3"}));
    EXPECT_EQ(allTexts(report, QStringLiteral("pplblRecDescTitle")), QStringList{"DOCUMENTS BY CATEGORY"});
    EXPECT_EQ(allTexts(report, QStringLiteral("pplblRecDescDateRange")),
              QStringList{"Date Range: 03/01/2015 - 03/05/2015"});
    // Detail lines keep row order, one per row.
    EXPECT_EQ(allTexts(report, QStringLiteral("dbtReceiptNo")), (QStringList{"000001CRI", "000002CRI", "000003ENF"}));
    EXPECT_EQ(allTexts(report, QStringLiteral("dbtName")), (QStringList{"DOE, JOHN", "ROE, JANE", "POE, ED"}));
}

// Freebie shows the summary and hides the count; the next list shows the count again, since
// every print builds its own layout.
TEST(ManagementReports, FreebieSummaryThenTheListByCategory)
{
    ReportRows rows;
    rows.main =
        RowsPipeline(QStringLiteral("pipeTamor"), DocumentFields, {documentRow("000001CRI", "CRI", "K1", "DOE, JOHN")});
    rows.second.addRow({"000001CRI"});
    // Expected back through the served, unserved and total labels, in that order.
    rows.freebie = {2, 3, 7};
    struct Case
    {
        QString option;
        QStringList number;
        QStringList counts;
    };
    // Freebie, then the plain list, then freebie again over the same rows: the second print must
    // not keep the first's hidden count, nor the third the second's layout.
    const QList<Case> cases{{FreebieOption, {}, {"2", "3", "7"}},
                            {QString(), {"Number of Papers: 1"}, {}},
                            {FreebieOption, {}, {"2", "3", "7"}}};
    for (const Case &c : cases) {
        // The option is read when print builds the report, so each case gets its own layout.
        rows.sources.layoutOption = c.option;
        const RenderedReport report = rows.print(BuildDocumentDesc);
        EXPECT_EQ(allTexts(report, QStringLiteral("pplblRecDescNumber")), c.number) << c.option.toStdString();
        QStringList counts;
        for (const char *name : {"lblFreebieServed", "lblFreebieUnserved", "lblFreebieTotal"})
            counts << allTexts(report, QLatin1String(name));
        EXPECT_EQ(counts, c.counts) << c.option.toStdString();
        // The caption appears exactly when the counts do.
        EXPECT_EQ(allTexts(report, QStringLiteral("lblFreebieTotalCaption")),
                  c.counts.isEmpty() ? QStringList() : QStringList{"Total Papers:"});
    }
}

TEST(ManagementReports, ExecutionListServedDateAndOtherNumber)
{
    ReportRows rows;
    rows.main = RowsPipeline(QStringLiteral("pipeTamor"),
                             {"ReceiptNo", "AgencyNo", "ReceiveDate", "CaseNo", "StateNo", "BookNo", "PageNo", "Status",
                              "StatusDate", "SvcDate", "CourtName", "WritDate", "JudgementDate"});
    const QDateTime day(QDate(2015, 3, 2), QTime());
    // Three writs: one with book and page, one with a state number and a service date, one with
    // neither and a service date of 12/31/1899.
    rows.main.addRow(
        {"000001EXEC", "A", day, "C1", "", "12", "34", "NOT SATISFIED", day, QVariant(), "CIRCUIT", day, day});
    rows.main.addRow({"000002EXEC", "A", day, "C2", "ST-9", "", "", "NOT SATISFIED", day, day, "CIRCUIT", day, day});
    rows.main.addRow({"000003EXEC", "A", day, "C3", "", "", "", "NOT SATISFIED", day,
                      QDateTime(QDate(1899, 12, 31), QTime()), "CIRCUIT", day, day});
    const RenderedReport report = rows.print(BuildExecutionDesc);
    // The first row's book and page print as "12, Page 34", the second shows its state number, and
    // the third, with neither, keeps the State Number caption over an empty value.
    EXPECT_EQ(allTexts(report, QStringLiteral("lblOtherNumber")),
              (QStringList{"Book Number:", "State Number:", "State Number:"}));
    EXPECT_EQ(allTexts(report, QStringLiteral("dbtOtherNumber")), (QStringList{"12, Page 34", "ST-9", ""}));
    // Only the second writ was served; the zero date counts as none.
    EXPECT_EQ(allTexts(report, QStringLiteral("lblSvcDate")), QStringList{"Served:"});
    EXPECT_EQ(allTexts(report, QStringLiteral("dbtSvcDate")), QStringList{"3/2/2015"});
    EXPECT_EQ(allTexts(report, QStringLiteral("lblNumberOfWrits")), QStringList{"Number of Writs: 3"});
}

TEST(ManagementReports, LevyListOtherNumberIsSetForEveryWrit)
{
    ReportRows rows;
    rows.main = RowsPipeline(QStringLiteral("pipeTamor"),
                             {"ReceiptNo", "AgencyNo", "ReceiveDate", "BookNo", "PageNo", "StateNo", "LevyNo",
                              "StartDate", "Status", "StatusDate", "LevyStatus", "LevyStatusDate", "CaseNo",
                              "CourtName", "WritDate", "LevyDate", "SaleDate", "DebtorName"});
    const QDateTime day(QDate(2015, 3, 2), QTime());
    // Adds one active levy row; only the writ, book, page, state number, levy number and debtor
    // vary, and the sale date is null.
    const auto levy = [&](const QString &writ, const QString &book, const QString &page, const QString &state,
                          const QString &levyNo, const QString &debtor) {
        rows.main.addRow({writ, "A", day, book, page, state, levyNo, day, "NOT SATISFIED", day, "ACTIVE", day, "C",
                          "CIRCUIT", day, day, QVariant(), debtor});
    };
    levy("000001EXEC", "", "", "ST-1", "L1", "DOE");
    levy("000001EXEC", "", "", "ST-1", "L1", "ROE"); // a second debtor of the same levy
    // Neither a book nor a state number: this list captions it Other Number, where the execution
    // list says State Number.
    levy("000002EXEC", "", "", "", "L2", "POE");
    levy("000003EXEC", "12", "34", "", "L3", "LOE");
    const RenderedReport report = rows.print(BuildLevyDesc);
    EXPECT_EQ(allTexts(report, QStringLiteral("lblOtherNumber")),
              (QStringList{"State Number:", "Other Number:", "Book Number:"}));
    EXPECT_EQ(allTexts(report, QStringLiteral("dbtOtherNumber")), (QStringList{"ST-1", "", "12, Page 34"}));
    // The two rows of L1 print as one entry.
    EXPECT_EQ(allTexts(report, QStringLiteral("dbtLevyNo")), (QStringList{"L1", "L2", "L3"}));
    // Each levy once, whatever its debtors.
    EXPECT_EQ(allTexts(report, QStringLiteral("lblNumberOfPapers")), QStringList{"Number of Papers: 3"});
}

TEST(ManagementReports, BillingTotalsPerCategoryAndItsFooter)
{
    ReportRows rows;
    rows.main = RowsPipeline(QStringLiteral("pipeTamor"), {"Category", "ProcessTypeFKey", "ReceiptNo", "AgencyNo",
                                                           "DORCaseNo", "Plaintiff", "ServiceCost", "Name", "SvcDate"});
    const QDateTime day(QDate(2015, 3, 2), QTime());
    // Adds one billed service with its fee parsed by Currency::fromString; category, receipt and
    // fee are the only parts that vary.
    const auto bill = [&](const QString &category, const QString &receipt, const char *fee) {
        rows.main.addRow({category, "K", receipt, "A", "DOR-1", "MOTHER",
                          QVariant::fromValue(Currency::fromString(QLatin1String(fee))), "FATHER", day});
    };
    bill("CLD", "000001CLD", "20.00");
    bill("CLD", "000002CLD", "20.00");
    bill("CRI", "000003CRI", "12.50");
    bill("ENF", "000004ENF", "0");
    rows.captions.insert(QStringLiteral("pplblDorDateRange"), QStringLiteral("Date Range: 03/01/2015 - 03/05/2015"));
    const RenderedReport report = rows.print(BuildDOR);
    // Grouped by category in row order: CLD's 2 rows at 20.00 make $40.00, CRI's one is $12.50,
    // and ENF's fee of 0 shows as $0.00.
    EXPECT_EQ(allTexts(report, QStringLiteral("dbcTotalRecords")), (QStringList{"2", "1", "1"}));
    EXPECT_EQ(allTexts(report, QStringLiteral("dbcTotalRevenue")), (QStringList{"$40.00", "$12.50", "$0.00"}));
    const Page &page = report.pages.first();
    EXPECT_EQ(textOf(page, QStringLiteral("mmoDorTitle")),
              "DOR BILLING FOR SERVICE OF PROCESS OF THE CHILD SUPPORT ENFORCEMENT");
    // This layout prints no county line, unlike the counts report.
    EXPECT_EQ(findItem(page, QStringLiteral("lblCountyLine")), nullptr);
    EXPECT_EQ(textOf(page, QStringLiteral("pplblDorDateRange")), "Date Range: 03/01/2015 - 03/05/2015");
    EXPECT_EQ(textOf(page, QStringLiteral("lblColumn1")), "FL DOR Case Number");
    // The sheriff's name can only come from the sheriffName lambda.
    EXPECT_EQ(textOf(page, QStringLiteral("lblSheriffName")), "JOHN SMITH");
    EXPECT_EQ(textOf(page, QStringLiteral("lblCountyName")), "POLK");
    EXPECT_EQ(textOf(page, QStringLiteral("lblPageSetDesc")), "Page 1 of 1");
    EXPECT_EQ(textOf(page, QStringLiteral("lblPrintedBy")), "Printed by: CLERK on 3/5/2015, 9:05 AM");
}

TEST(ManagementReports, GeographyHeadersAndAddresses)
{
    ReportRows rows;
    rows.main = RowsPipeline(QStringLiteral("pipeTamor"),
                             {"ReceiptNo", "AgencyNo", "ReceiveDate", "Category", "Status", "StatusDate", "CourtDate",
                              "ServeBy", "TypeWrit", "Name", "StreetNu", "Dir", "Street", "Appt", "City", "State",
                              "Zip", "GeoArea", "GeoSub1"});
    // Street number, direction and street carry stray spaces, the apartment is empty, and the two
    // geography codes are 01 and 3A.
    rows.main.addRow({"000001CRI", "A", QVariant(), "CRI", "NOT SERVED", QVariant(), "", QVariant(), "SUMMONS", "DOE",
                      " 12 ", "N ", " MAIN ST", "", "ORLANDO", "FL", "32801", "01", "3A"});
    rows.captions.insert(QStringLiteral("pplblGeoTitle"), QStringLiteral("BY ZONE, DIST"));
    const RenderedReport report = rows.print(BuildGeoArea);
    const Page &page = report.pages.first();
    EXPECT_EQ(textOf(page, QStringLiteral("pplblGeoTitle")), "BY ZONE, DIST");
    // ZONE and DIST match the first two of FakeReportContext's geography captions.
    EXPECT_EQ(textOf(page, QStringLiteral("lblGeoArea")), "ZONE: 01");
    EXPECT_EQ(textOf(page, QStringLiteral("lblGeoSub1")), "DIST: 3A");
    // The pieces are trimmed and joined by single spaces, and the empty apartment adds nothing.
    EXPECT_EQ(textOf(page, QStringLiteral("lblSubjectAddress")), "12 N MAIN ST, ORLANDO, FL 32801");
    EXPECT_EQ(textOf(page, QStringLiteral("lblNumberOfSubjects")), "Number of Subjects: 1");
}

TEST(ManagementReports, UnservedCountsAPaperOnceWhateverItsSubjects)
{
    ReportRows rows;
    rows.main = RowsPipeline(QStringLiteral("pipeTamor"),
                             {"ReceiptNo", "AgencyNo", "ReceiveDate", "ReceiveTime", "TypeWrit", "Status", "StatusDate",
                              "Name", "ServeBy", "CourtDate", "AssignName"});
    // Three subjects of one paper, 000001CRI; the receive time sits on 12/30/1899, so only its
    // clock part prints.
    for (const char *name : {"DOE", "ROE", "POE"})
        rows.main.addRow({"000001CRI", "A", QVariant(), QDateTime(QDate(1899, 12, 30), QTime(14, 5)), "SUMMONS",
                          "NOT SERVED", QVariant(), QLatin1String(name), QVariant(), "4/1/2015", "DEPUTY DAWG"});
    rows.captions = {{"pplblUnservedTitle", "UNSERVED PAPERS"}, {"pplblUnservedDateRange", "Date Range: a - b"}};
    const RenderedReport report = rows.print(BuildUnserved);
    const Page &page = report.pages.first();
    // Portrait letter, 215.9 by 279.4 mm.
    EXPECT_EQ(page.size(), QSize(21590, 27940)); // portrait
    // Each subject gets its own name line, while the paper count stays 1.
    EXPECT_EQ(allTexts(report, QStringLiteral("dbtName")), (QStringList{"DOE", "ROE", "POE"}));
    EXPECT_EQ(textOf(page, QStringLiteral("dbtReceiveTime")), "2:05 PM");
    EXPECT_EQ(textOf(page, QStringLiteral("lblCourtDate")), "Court Date:");
    EXPECT_EQ(findItem(page, QStringLiteral("dbtCourtDate")), nullptr);
    EXPECT_EQ(textOf(page, QStringLiteral("pplblUnservedDateRange")), "Date Range: a - b");
    EXPECT_EQ(textOf(page, QStringLiteral("lblNumberOfPapers")), "Number of Papers: 1");
    // This layout spells the footer Printed By, with a capital B.
    EXPECT_EQ(textOf(page, QStringLiteral("lblPrintedBy")), "Printed By: CLERK on 3/5/2015, 9:05 AM");
}

TEST(ManagementReports, TheRulesOfTheComputedTexts)
{
    using namespace ManagementReportLayout;
    // With both strings empty and a null value the helper gives no caption.
    EXPECT_EQ(OtherNumberOf("", "", QVariant()).caption, "");
    EXPECT_FALSE(HasServiceDate(QVariant()));
    // 12/30/1899 counts as no service date, just as a null does.
    EXPECT_FALSE(HasServiceDate(QDateTime(QDate(1899, 12, 30), QTime())));
    EXPECT_TRUE(HasServiceDate(QDateTime(QDate(2015, 3, 5), QTime())));
}

// The document name (the preview's title and the print job's name, as the generated report carries
// it): the printed title the menu sets, else a plain name; never the layout's internal name.
TEST(ManagementReports, EachReportIsNamedByItsTitle)
{
    using Build = std::unique_ptr<Report> (*)(const ManagementReportSources &);
    // Each case either captions the title label or inserts an empty label, which leaves every
    // caption empty and brings out the fallback name.
    const struct
    {
        Build build;
        const char *titleLabel;
        const char *title;
        const char *documentName;
    } cases[] = {
        {BuildProcessCounts, "pplblCountsTitle", "PROCESS TYPE COUNTS", "PROCESS TYPE COUNTS"},
        {BuildProcessCounts, "", "", "Process Type Counts"},
        {BuildUnserved, "pplblUnservedTitle", "UNSERVED PAPERS", "UNSERVED PAPERS"},
        {BuildUnserved, "", "", "Unserved Papers"},
        {BuildAgents, "", "", "AGENTS"},
        {BuildDocumentDesc, "pplblRecDescTitle", "DOCUMENTS RECEIVED", "DOCUMENTS RECEIVED"},
        {BuildDocumentDesc, "", "", "Document List"},
        {BuildExecutionDesc, "pplblExecDescTitle", "EXECUTIONS PAST DUE", "EXECUTIONS PAST DUE"},
        {BuildExecutionDesc, "", "", "Execution List"},
        {BuildLevyDesc, "pplblLevyDescTitle", "LEVIES RECEIVED", "LEVIES RECEIVED"},
        {BuildLevyDesc, "", "", "Levy List"},
        {BuildDOR, "", "", "DOR BILLING FOR SERVICE OF PROCESS OF THE CHILD SUPPORT ENFORCEMENT"},
        {BuildGeoArea, "pplblGeoTitle", "PAPERS BY ZONE", "PAPERS BY ZONE"},
        {BuildGeoArea, "", "", "Papers by Geographic Area"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.documentName);
        ReportRows rows;
        rows.captions.insert(QLatin1String(c.titleLabel), QLatin1String(c.title));
        // documentName is read from the built report; nothing is generated, so the clock and
        // measurer play no part.
        EXPECT_EQ(c.build(rows.sources)->documentName(), QLatin1String(c.documentName));
    }
}
