/*
 * Tests the writ and levy paper statements and layouts against a fixture database on each engine.
 * Each test seeds a docket, levies, debtors, costs, deposits and payments through addLevy and
 * insertRow, builds the form with createForm, opens a statement through ExecutionPrintQueries, and
 * then either reads the module's qryTamor datasets or prints a layout to the screen and inspects
 * the rendered items by name. The keys counter is shared: insertRow numbers unique keys from it,
 * and addLevy seeds the shared employees, index persons, attorney and docket only while it is
 * still zero. A plain test checks the interest and signer helpers of ExecutionPaperLayout. A
 * derived suite prints every paper of a demo levy to specimen files.
 */
#include "courtprocess/data/ExecutionPrintQueries.h"
#include "courtprocess/reports/ExecutionPaperLayout.h"
#include "courtprocess/reports/ReportsFormFixture.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/data/KvMSAccess.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/report/FixedPitchMeasurer.h"
#include "platform/report/FontMeasurer.h"
#include "support/ReportPages.h"
#include "support/ReportSpecimens.h"
#include "support/ReportsFormFakes.h"

#include <QHash>

namespace {

// Receipt number of the seeded docket. Every seeded levy and subject row points back to it, and
// the writ statements are opened with it.
const QString Writ = QStringLiteral("ABC15TMR000123EXEC");
// Default levy number for addLevy. The first test adds a second levy whose number contains a
// quote.
const QString Levy = QStringLiteral("15-000123-1");

// A field of every row of a query, in order.
QStringList column(Dataset &rows, const char *field)
{
    // Walks from the first row to eof, so the cursor is left past the last row. Values come in the
    // statement's own order, and that order is what the list assertions check.
    QStringList result;
    for (rows.first(); !rows.eof(); rows.next())
        result << rows.fieldByName(QLatin1String(field)).asString();
    return result;
}

QString valueOf(Dataset &rows, const char *field)
{
    // Rewinds before reading, so it returns the first row's field wherever a prior column() walk
    // left the cursor.
    rows.first();
    return rows.fieldByName(QLatin1String(field)).asString();
}

} // namespace

// The writ's and the levy's papers over the suite's real schema, on both engines: the statements
// the execution and levy forms open, and the pages of the eight layouts generated from them.
class ExecutionReportsTest : public ReportsFormTest
{
protected:
    void SetUp() override
    {
        ReportsFormTest::SetUp();
        // If the base skipped the test or failed fatally, return before opening the index
        // connection, so mni stays empty.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A separate connection to the name index database; addLevy writes its persons through it.
        mni = suite->open(QStringLiteral("MNI"));
    }

    void TearDown() override
    {
        // Released before the base teardown runs, so the connection does not outlive the fixture's
        // cleanup.
        mni.reset();
        ReportsFormTest::TearDown();
    }

    void insertRow(const char *table, QVariantMap values)
    {
        // Each row gets a distinct key, K1, K2 and so on, from the shared counter. addLevy reads
        // the same counter to tell whether the shared rows already exist.
        values.insert(QStringLiteral("uniquekey"), QStringLiteral("K%1").arg(++keys));
        insert(*tamor, table, values);
    }

    // Three employees, an agent, a writ and its levy with two debtors (one without an index
    // number), costs, deposits and payments; a person of the name index with safety flags.
    void addLevy(const QString &levyNo = Levy)
    {
        // Employee rows go through insert directly with their own EMP- keys, so they do not
        // advance keys.
        const auto employee = [this](const char *perNo, const char *name, const char *last, const char *first) {
            insert(*empmast, "empmast",
                   {{"uniquekey", QStringLiteral("EMP-") + QLatin1String(perNo)},
                    {"perno", perNo},
                    {"name", name},
                    {"lname", last},
                    {"fname", first},
                    {"title", "DEP"}});
        };
        // keys is zero only before the first insertRow. A second call, for another levy on the
        // same writ, reuses the employees, persons, attorney and docket instead of inserting
        // duplicates.
        if (keys == 0) {
            employee("2001", "DOE, JOHN", "DOE", "JOHN");
            employee("2002", "ROE, RICHARD", "ROE", "RICHARD");
            employee("2003", "POE, SAM", "POE", "SAM");
            // A person with both the inmate and warrant flags, matched by index number T000001 to
            // the first debtor. The worksheet turns these flags into its safety flags line.
            insert(*mni, "mni",
                   {{"uniquekey", "MNI-T1"},
                    {"mnino", "T000001"},
                    {"lname", "ZED"},
                    {"fname", "CARL"},
                    {"jailbook", 1},
                    {"waract", 1},
                    {"dob", "1970-01-01 00:00:00"}});
            // A person with an empty index number and a violence flag. The debtor without an index
            // number must not join to this person, so that debtor's flags stay empty.
            insert(*mni, "mni", {{"uniquekey", "MNI-T2"}, {"mnino", ""}, {"lname", "NOBODY"}, {"i_violent", 1}});
            insertRow("attorneys",
                      {{"attorneyid", "A1"}, {"lname", "LAW"}, {"fmname", "LARRY"}, {"firmname", "LAW FIRM"}});
            // The plaintiff holds braces so the wording tests can see them printed literally. The
            // docket fee of 10.00 plus the certification fee of 5.00 make the writ papers' $15.00
            // total.
            insertRow("dockets", {{"receiptno", Writ},
                                  {"agencyno", "AG-1"},
                                  {"clerk", "2001"},
                                  {"attorneyid", "A1"},
                                  {"plaintiff", "A{B}"},
                                  {"defendant", "DEBTOR ONE"},
                                  {"typeofprocess", "WRIT OF EXECUTION"},
                                  {"docketfee", "10.00"},
                                  {"certificationfee", "5.00"},
                                  {"courtname", "CIRCUIT"},
                                  {"county", "POLK"},
                                  {"stateno", "S-1"}});
        }
        // Employee 2001 prepared the levy and is assigned to it, and 2002 levied it. soldby is
        // left unset, so the release shows no seller until a test sets it. Only comments1 has its
        // print flag set, so only that comment reaches the levy return.
        insertRow("levy", {{"levyno", levyNo},
                           {"receiptno", Writ},
                           {"clerk", "2001"},
                           {"leviedby", "2002"},
                           {"assignedto", "2001"},
                           {"title", "DEP"},
                           {"judgementamount", "1000.00"},
                           {"preinterest", "200.00"},
                           {"annualint", "12"},
                           {"intoption", "B"},
                           {"levyfee", "1.00"},
                           {"recordfee", "2.00"},
                           {"releasefee", "3.00"},
                           {"satisfaction", "4.00"},
                           {"advertisementfee", "6.00"},
                           {"billofsalefee", "7.00"},
                           {"holdingsalefee", "8.00"},
                           {"liquidationamount", "9.00"},
                           {"depositamount", "100.00"},
                           {"deposittype", "K"},
                           {"depositcheckno", "55"},
                           {"depositreceipt", "R-1"},
                           {"depositdate", "2015-03-01 00:00:00"},
                           {"printcomments1", 1},
                           {"comments1", "LEVIED ON THE CAR"},
                           {"printcomments2", 0},
                           {"comments2", "NOT PRINTED"},
                           {"instructions", "BLUE CAR"}});
        // The first debtor, linked to the flagged index person.
        insertRow("subjects", {{"levyno", levyNo},
                               {"receiptno", Writ},
                               {"name", "CARL ZED"},
                               {"subjecttype", "P"},
                               {"mnino", "T000001"},
                               {"role", "D"}});
        // The second debtor has no index number. It sorts first by name in the worksheet and the
        // receipt, though it is inserted second.
        insertRow(
            "subjects",
            {{"levyno", levyNo}, {"receiptno", Writ}, {"name", "ANNA BELL"}, {"subjecttype", "P"}, {"role", "D"}});
        // Three costs. Two are ADVERTISING rows and only one of them has a check, which lets the
        // sale return show a type once per run and the check caption once. The amounts 10 + 50 +
        // 30 make 90.00 of costs.
        insertRow("levyexp", {{"levyno", levyNo},
                              {"type", "STORAGE"},
                              {"amount", "10.00"},
                              {"payableto", "TOW CO"},
                              {"expdate", "2015-03-02 00:00:00"}});
        insertRow("levyexp", {{"levyno", levyNo},
                              {"type", "ADVERTISING"},
                              {"amount", "50.00"},
                              {"checkno", "900"},
                              {"payableto", "GAZETTE"},
                              {"expdate", "2015-03-02 00:00:00"}});
        insertRow("levyexp", {{"levyno", levyNo},
                              {"type", "ADVERTISING"},
                              {"amount", "30.00"},
                              {"payableto", "HERALD"},
                              {"expdate", "2015-03-03 00:00:00"}});
        // Deposits are inserted out of date order, D-2 before D-1, so the statement's own ordering
        // shows. 15 + 25 plus the levy's 100.00 cost deposit make 140.00 of total deposits.
        insertRow("levydep",
                  {{"levyno", levyNo}, {"depdate", "2015-03-04 00:00:00"}, {"amount", "25.00"}, {"receiptno", "D-2"}});
        insertRow("levydep",
                  {{"levyno", levyNo}, {"depdate", "2015-03-03 00:00:00"}, {"amount", "15.00"}, {"receiptno", "D-1"}});
        // The single debtor payment, with check 77, used by the Payment receipt.
        insertRow("levypay", {{"levyno", levyNo},
                              {"paydate", "2015-03-04 00:00:00"},
                              {"amount", "60.00"},
                              {"checkno", "77"},
                              {"receiptno", "P-1"}});
    }

    // The levy form's datasets on the writ's first levy, as the execution form leaves them.
    void openLevyForm()
    {
        // The execution is opened before its levies. Calling this again is also how a test
        // refreshes the form's datasets after changing the database underneath them.
        module->OpenExecution(Writ);
        module->OpenExecutionLevies(Writ);
    }
    const RenderedReport &print(const QString &report)
    {
        // Each print is appended to prints, so the newest rendered report is the last entry.
        reports->Print(report, QStringLiteral("Screen"));
        return prints.last().report;
    }
    const Page &printPage(const QString &report)
    {
        const RenderedReport &printed = print(report);
        // A non-fatal check. A wrong page count reports the rendered dump, but the test goes on
        // with the first page.
        EXPECT_EQ(printed.pages.size(), 1) << dump(printed).toStdString();
        return printed.pages.first();
    }

    // The name index connection opened in SetUp; it is empty when SetUp returned early.
    std::unique_ptr<SqlConnection> mni;
    // The number of rows inserted through insertRow so far.
    int keys = 0;
};

TEST_P(ExecutionReportsTest, TheStatementsSelectTheLevysRows)
{
    addLevy();
    const QString quoted = QStringLiteral("15-0'23-2");
    // Being the second call, this adds only levy-level rows under the quoted number to the
    // existing writ.
    addLevy(quoted);
    createForm();
    Dataset &rows = *module->qryTamor;

    // The worksheet has one row per debtor, ordered by name.
    ExecutionPrintQueries::OpenLevyWorksheet(*module, Levy);
    EXPECT_EQ(column(rows, "Name"), (QStringList{"ANNA BELL", "CARL ZED"}));
    EXPECT_EQ(column(rows, "Jailbook"), (QStringList{"", "1"})) << "a debtor without an index number has no flags";
    EXPECT_EQ(column(rows, "AssignedToName"), (QStringList{"DOE, JOHN", "DOE, JOHN"}));
    EXPECT_EQ(column(rows, "AttLName"), (QStringList{"LAW", "LAW"}));

    // The return is one row per levy. The seller's first name is empty because soldby is unset.
    ExecutionPrintQueries::OpenLevyReturn(*module, Levy);
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(valueOf(rows, "LevFName"), "RICHARD");
    EXPECT_EQ(valueOf(rows, "FName"), "") << "no seller yet";
    // Costs come ordered by type, and of the two ADVERTISING rows the one with check 900 comes
    // first. Deposits come back D-1 before D-2, despite the order they were inserted in.
    EXPECT_EQ(column(*module->qryTamor2, "Type"), (QStringList{"ADVERTISING", "ADVERTISING", "STORAGE"}));
    EXPECT_EQ(column(*module->qryTamor2, "ExpCheckNo"), (QStringList{"900", "", ""}));
    EXPECT_EQ(column(*module->qryTamor3, "DepReceiptNo"), (QStringList{"D-1", "D-2"}));

    // Names here read first name then last name. With no seller recorded, the notice's SoldBy
    // shows the levying deputy. The release's SoldBy stays empty until soldby names employee 2003.
    ExecutionPrintQueries::OpenNoticeOfLevy(*module, Levy);
    EXPECT_EQ(valueOf(rows, "PreparedBy"), "JOHN DOE");
    EXPECT_EQ(valueOf(rows, "LeviedBy"), "RICHARD ROE");
    EXPECT_EQ(valueOf(rows, "SoldBy"), "RICHARD ROE");
    ExecutionPrintQueries::OpenReleaseOfLevy(*module, Levy);
    EXPECT_EQ(valueOf(rows, "SoldBy"), "");
    run(*tamor, QStringLiteral("UPDATE levy SET soldby = ? WHERE levyno = ?"), {QStringLiteral("2003"), Levy});
    ExecutionPrintQueries::OpenReleaseOfLevy(*module, Levy);
    EXPECT_EQ(valueOf(rows, "SoldBy"), "SAM POE");
    EXPECT_EQ(valueOf(rows, "PreparedBy"), "JOHN DOE");

    // The sale notice carries the docket's court name.
    ExecutionPrintQueries::OpenSaleNotice(*module, Levy);
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(valueOf(rows, "CourtName"), "CIRCUIT");

    // The receipt's clerk name is the employee's name column as stored, last name first. Its
    // debtor list in the second dataset is ordered by name.
    ExecutionPrintQueries::OpenLevyReceipt(*module, Levy);
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(valueOf(rows, "ClerkName"), "DOE, JOHN");
    EXPECT_EQ(column(*module->qryTamor2, "Debtor"), (QStringList{"ANNA BELL", "CARL ZED"}));

    // A number with a quote is a value like any other.
    ExecutionPrintQueries::OpenLevyReceipt(*module, quoted);
    // Exactly one row: the quoted number matches its own levy and no other.
    EXPECT_EQ(column(rows, "LevyNo"), QStringList{quoted});
    ExecutionPrintQueries::OpenLevyWorksheet(*module, quoted);
    // Both debtors of the quoted levy.
    EXPECT_EQ(rows.recordCount(), 2);

    // Both writ statements return the single docket row, with the clerk's stored name and the
    // state number.
    for (const auto open : {ExecutionPrintQueries::OpenExecutionReceipt, ExecutionPrintQueries::OpenExecutionReturn}) {
        open(*module, Writ);
        ASSERT_EQ(rows.recordCount(), 1);
        EXPECT_EQ(valueOf(rows, "ClerkName"), "DOE, JOHN");
        EXPECT_EQ(valueOf(rows, "StateNo"), "S-1");
    }
}

TEST_P(ExecutionReportsTest, TheWritsPapersShowStateOrBookAndTheirFees)
{
    addLevy();
    // A return description template with a plaintiff token, and the sheriff's name for the
    // receipt's signature block.
    run(*tamor, QStringLiteral("UPDATE templates SET execrtndescription = ?, sheriff = ?"),
        {QStringLiteral("RECORDED FOR [PLAINTIFF]"), QStringLiteral("SHERIFF HILL")});
    createForm();
    struct Case
    {
        const char *stateNo;
        const char *bookNo;
        const char *pageNo;
        const char *caption;
        const char *value;
    };
    // A state number takes precedence over book and page. Without it, book and page fill the value
    // under the Book Number caption. With neither, the State Number caption shows an empty value.
    const Case cases[] = {{"S-1", "12", "34", "State Number:", "S-1"},
                          {"", "12", "34", "Book Number:", "12, Page No: 34"},
                          {"", "", "", "State Number:", ""}};
    for (const Case &c : cases) {
        // Each case rewrites all three columns on every docket before both writ papers are
        // reopened and printed.
        run(*tamor, QStringLiteral("UPDATE dockets SET stateno = ?, bookno = ?, pageno = ?"),
            {QLatin1String(c.stateNo), QLatin1String(c.bookNo), QLatin1String(c.pageNo)});
        for (const char *report : {"rptExecReceipt", "rptExecRtnSvc"}) {
            const std::string name = std::string(report) + " " + c.value;
            // Each layout is printed right after opening its own statement, because both read the
            // module's shared datasets.
            if (QLatin1String(report) == QLatin1String("rptExecReceipt"))
                ExecutionPrintQueries::OpenExecutionReceipt(*module, Writ);
            else
                ExecutionPrintQueries::OpenExecutionReturn(*module, Writ);
            const Page &page = printPage(QLatin1String(report));
            EXPECT_EQ(textOf(page, QStringLiteral("lblStateOrBook")), QLatin1String(c.caption)) << name;
            EXPECT_EQ(textOf(page, QStringLiteral("lblStateOrBookValue")), QLatin1String(c.value)) << name;
            // 10.00 docket fee + 5.00 certification fee, the same in every case.
            EXPECT_EQ(textOf(page, QStringLiteral("lblTotal")), "$15.00") << name;
        }
    }
    ExecutionPrintQueries::OpenExecutionReceipt(*module, Writ);
    const Page receipt = printPage(QStringLiteral("rptExecReceipt"));
    EXPECT_EQ(textOf(receipt, QStringLiteral("lblTitle")), "WRIT OF EXECUTION RECEIPT");
    EXPECT_EQ(findItem(receipt, QStringLiteral("lblThirdParty")), nullptr);
    EXPECT_EQ(textOf(receipt, QStringLiteral("lblSheriff")), "SHERIFF HILL");
    EXPECT_EQ(textOf(receipt, QStringLiteral("lblPrintedBy")), "Printed By: CLERK");
    ExecutionPrintQueries::OpenExecutionReturn(*module, Writ);
    const Page writReturn = printPage(QStringLiteral("rptExecRtnSvc"));
    // The token is replaced by the plaintiff, with its braces intact.
    EXPECT_EQ(textOf(writReturn, QStringLiteral("memDescription")), "RECORDED FOR A{B}");
    // The writ return is signed by clerk 2001 in the stored name form. Its total is captioned as a
    // deposit, and it has no judgement label.
    EXPECT_EQ(textOf(writReturn, QStringLiteral("lblSigner")), "DOE, JOHN");
    EXPECT_EQ(textOf(writReturn, QStringLiteral("lblTotalCaption")), "Total Deposit");
    EXPECT_EQ(findItem(writReturn, QStringLiteral("lblJudgement")), nullptr);
}

TEST_P(ExecutionReportsTest, TheLevyReceiptIsTitledAndPaidByKind)
{
    addLevy();
    createForm();
    // The levy form's tables must be open, because the additional deposit receipt reads the
    // current row of tblLevyDep.
    openLevyForm();
    struct Case
    {
        const char *kind;
        const char *checkNo; // of the additional deposit and the payment
        const char *title;
        const char *type;
        const char *amount;
        const char *payment;
        const char *receiptNo;
    };
    // CostDep reads the levy's own cost deposit: 100.00, check 55, receipt R-1. AddlDep reads the
    // current tblLevyDep row, here D-1 at 15.00 with no check, so no payment line. Payment reads
    // the levy's payment: 60.00 with check 77.
    const Case cases[] = {
        {"CostDep", "", "LEVY COST DEPOSIT RECEIPT", "Cost Deposit", "$100.00", "Check No. 55", "R-1"},
        {"AddlDep", "", "LEVY DEPOSIT RECEIPT", "Additional Deposit", "$15.00", "", "D-1"},
        {"Payment", "77", "LEVY PAYMENT RECEIPT", "Debtor Payment", "$60.00", "Check No. 77", "P-1"},
    };
    for (const Case &c : cases) {
        // Rewinds the deposit grid in each case, so AddlDep prints the first deposit, D-1.
        module->tblLevyDep->first();
        // The report kind is set on the reports form before the statement is opened and the
        // receipt printed.
        reports->xsReportType = QLatin1String(c.kind);
        ExecutionPrintQueries::OpenLevyReceipt(*module, Levy);
        const Page &page = printPage(QStringLiteral("rptLevyReceipt"));
        const std::string name = c.kind;
        EXPECT_EQ(textOf(page, QStringLiteral("lblTitle")), QLatin1String(c.title)) << name;
        EXPECT_EQ(textOf(page, QStringLiteral("lblDepositType")), QLatin1String(c.type)) << name;
        EXPECT_EQ(textOf(page, QStringLiteral("lblAmount")), QLatin1String(c.amount)) << name;
        EXPECT_EQ(textOf(page, QStringLiteral("lblPayment")), QLatin1String(c.payment)) << name;
        EXPECT_EQ(textOf(page, QStringLiteral("lblReceiptNo")), QLatin1String(c.receiptNo)) << name;
    }
    // Two debtors, one heading before the first.
    const RenderedReport &receipt = prints.last().report;
    EXPECT_EQ(allTexts(receipt, QStringLiteral("lblDebtorsHeading")), QStringList{"Debtor(s) for Levy:"});
    EXPECT_EQ(allTexts(receipt, QStringLiteral("dbtDebtor")), (QStringList{"ANNA BELL", "CARL ZED"}));

    // The deposit receipt prints the deposit the grid stands on.
    ASSERT_TRUE(module->tblLevyDep->locate(QStringLiteral("ReceiptNo"), QStringLiteral("D-2")));
    // The statement is not reopened. Only the grid's position changed, and the receipt follows it.
    reports->xsReportType = QStringLiteral("AddlDep");
    const Page &second = printPage(QStringLiteral("rptLevyReceipt"));
    EXPECT_EQ(textOf(second, QStringLiteral("lblReceiptNo")), "D-2");
    EXPECT_EQ(textOf(second, QStringLiteral("lblAmount")), "$25.00");
    // Dates print as month/day/year without leading zeros.
    EXPECT_EQ(textOf(second, QStringLiteral("lblDate")), "3/4/2015");

    // A debtor list longer than the page moves the money block onto a further page.
    for (int i = 0; i < 60; ++i) {
        // Sixty more debtors, DEBTOR 00 to DEBTOR 59, plus the two seeded ones make 62 names.
        insertRow("subjects", {{"levyno", Levy},
                               {"receiptno", Writ},
                               {"name", QStringLiteral("DEBTOR %1").arg(i, 2, 10, QLatin1Char('0'))}});
    }
    reports->xsReportType = QStringLiteral("Payment");
    ExecutionPrintQueries::OpenLevyReceipt(*module, Levy);
    const RenderedReport &longList = print(QStringLiteral("rptLevyReceipt"));
    // The debtor list spills onto a second page, while the amount and the heading each print only
    // once.
    ASSERT_EQ(longList.pages.size(), 2);
    EXPECT_EQ(allTexts(longList, QStringLiteral("dbtDebtor")).size(), 62);
    EXPECT_EQ(allTexts(longList, QStringLiteral("lblAmount")), QStringList{"$60.00"});
    EXPECT_EQ(allTexts(longList, QStringLiteral("lblDebtorsHeading")).size(), 1);
}

TEST_P(ExecutionReportsTest, TheWorksheetPrintsAPagePerDebtorWithTheFutureInterest)
{
    addLevy();
    // Two periods of 10.00 and 10.50. The later one ends 3/5/2015, which becomes the worksheet's
    // "thru" date.
    insertRow("levyint", {{"levyno", Levy},
                          {"datefrom", "2015-01-01 00:00:00"},
                          {"dateto", "2015-02-01 00:00:00"},
                          {"rate", "12"},
                          {"amount", "10.00"}});
    insertRow("levyint", {{"levyno", Levy},
                          {"datefrom", "2015-02-02 00:00:00"},
                          {"dateto", "2015-03-05 00:00:00"},
                          {"rate", "12"},
                          {"amount", "10.50"}});
    createForm();
    // Set to the periods' sum, 10.00 + 10.50, before the levy form is opened and the worksheet
    // printed.
    context->interest = Currency::fromString(QStringLiteral("20.50"));
    openLevyForm();
    ExecutionPrintQueries::OpenLevyWorksheet(*module, Levy);
    const RenderedReport &worksheet = print(QStringLiteral("rptLevyWkSht"));
    // One page per debtor.
    ASSERT_EQ(worksheet.pages.size(), 2) << dump(worksheet).toStdString();
    EXPECT_EQ(allTexts(worksheet, QStringLiteral("lblTitle")), QStringList(2, QStringLiteral("LEVY DEPUTY WORKSHEET")));
    const Page &first = worksheet.pages.at(0);
    EXPECT_TRUE(textOf(first, QStringLiteral("memSubject")).startsWith(QStringLiteral("ANNA BELL\n")));
    EXPECT_EQ(textOf(first, QStringLiteral("memSafetyFlags")), "none");
    // The second page belongs to the debtor linked to T000001, whose inmate and warrant flags are
    // listed. The first page's debtor has no index number, hence none.
    EXPECT_EQ(textOf(worksheet.pages.at(1), QStringLiteral("memSafetyFlags")), "Active Inmate, Active Warrants");
    EXPECT_EQ(textOf(first, QStringLiteral("lblInterest")), "Interest thru 3/5/2015");
    EXPECT_EQ(textOf(first, QStringLiteral("lblTotalInterest")), "$20.50");
    // 1000.00 judgement + 200.00 pre-judgement interest + 20.50 interest.
    EXPECT_EQ(textOf(first, QStringLiteral("lblTotalJudgement")), "$1,220.50");
    // 1,220.50 + 10 + 5 + 1 + 2 + 3 + 4 + 6 + 7 + 8 fees + 9 liquidated.
    EXPECT_EQ(textOf(first, QStringLiteral("lblTotalDue")), "$1,275.50");
    // Option B bases future interest on 1000 + 200 = 1200. A rate of 12 % over 365 days prints as
    // 0.033 %, and 1200 × 0.12 / 365 = 0.3945 rounds to $0.39. Accrual begins the day after the
    // last period ends.
    EXPECT_EQ(textOf(first, QStringLiteral("memFutureInterest")),
              "Interest will accrue daily at a rate of 0.033% - $0.39 per day beginning 3/6/2015");
    EXPECT_EQ(findItem(first, QStringLiteral("lblOther")), nullptr);
    EXPECT_EQ(allTexts(worksheet, QStringLiteral("lblPrintedBy")), QStringList(2, QStringLiteral("CLERK")));

    // Without interest periods: nothing after "thru" and no start date.
    run(*tamor, QStringLiteral("DELETE FROM levyint"));
    // Reopening the levy form lets it see the deleted periods; the worksheet statement itself is
    // not reopened.
    openLevyForm();
    const Page bare = print(QStringLiteral("rptLevyWkSht")).pages.at(0);
    EXPECT_EQ(textOf(bare, QStringLiteral("lblInterest")), "Interest thru");
    EXPECT_EQ(textOf(bare, QStringLiteral("memFutureInterest")),
              "Interest will accrue daily at a rate of 0.033% - $0.39 per day beginning");
}

TEST(ExecutionPaperLayoutTest, TheFutureInterestBaseAndDailyAmount)
{
    using namespace ExecutionPaperLayout;
    const auto money = [](const char *text) { return Currency::fromString(QLatin1String(text)); };
    struct Case
    {
        const char *option;
        const char *base;
    };
    // J takes the judgement, P the pre-judgement interest, and B their sum. Any other option, the
    // empty one included, takes the third amount.
    for (const Case &c :
         {Case{"J", "1000"}, Case{"P", "200"}, Case{"B", "1200"}, Case{"X", "1500"}, Case{"", "1500"}}) {
        EXPECT_EQ(FutureInterestBase(QLatin1String(c.option), money("1000"), money("200"), money("1500")),
                  money(c.base))
            << c.option;
    }
    struct Daily
    {
        const char *rate;
        const char *base;
        const char *daily;
    };
    // Exact, then rounded once: 1 % of 182.50 is 0.005 a day, which rounds up.
    for (const Daily &d : {Daily{"12", "1200", "0.39"}, Daily{"1", "182.50", "0.01"}, Daily{"1", "182.49", "0"},
                           Daily{"5.25", "10000", "1.44"}, Daily{"0", "1000", "0"}}) {
        // The annual percent rate times the base, over 365 days. 12 % of 1200 gives 0.3945, which
        // becomes 0.39. 5.25 % of 10000 gives 1.4384, which becomes 1.44. 1 % of 182.49 falls just
        // under half a cent, which becomes 0.
        EXPECT_EQ(DailyInterest(money(d.rate), money(d.base)), money(d.daily)) << d.rate << " " << d.base;
    }
    // First initial, last name and title. With neither name, the label is empty even though a
    // title is given.
    EXPECT_EQ(SignerLabel(QStringLiteral("JOHN"), QStringLiteral("DOE"), QStringLiteral("DEP")), "J. DOE, DEP");
    EXPECT_EQ(SignerLabel(QString(), QString(), QStringLiteral("DEP")), "");
}

TEST_P(ExecutionReportsTest, TheReturnShowsTheBlocksOfItsKind)
{
    addLevy();
    // Distinct descriptions for each return kind, plus a seller, a plaintiff check number and a
    // plaintiff return, so the sale blocks have values.
    run(*tamor, QStringLiteral("UPDATE templates SET levyrtndescription = ?, salertndescription = ?"),
        {QStringLiteral("LEVIED"), QStringLiteral("SOLD")});
    run(*tamor, QStringLiteral("UPDATE levy SET soldby = ?, plaincheckno = ?, plainreturn = ?"),
        {QStringLiteral("2003"), QStringLiteral("1001"), QStringLiteral("5.00")});
    createForm();
    struct Case
    {
        const char *type;
        const char *title;
        const char *description;
        const char *comments;
        const char *signer;
        bool levyFees;
    };
    // One layout serves both returns. The context's levy type picks the title, description,
    // comments, signer and fee blocks. The levy return is signed by levying deputy 2002 and the
    // sale return by seller 2003, in the SignerLabel form.
    const Case cases[] = {
        {"LevyRtn", "LEVY RETURN OF SERVICE", "LEVIED", "LEVIED ON THE CAR", "R. ROE, DEP", true},
        {"SaleRtn", "SALE RETURN OF SERVICE", "SOLD", "", "S. POE, DEP", false},
    };
    for (const Case &c : cases) {
        context->levyType = QLatin1String(c.type);
        ExecutionPrintQueries::OpenLevyReturn(*module, Levy);
        const Page &page = printPage(QStringLiteral("rptSaleRtnSvc"));
        const std::string name = c.type;
        EXPECT_EQ(textOf(page, QStringLiteral("lblTitle")), QLatin1String(c.title)) << name;
        EXPECT_EQ(textOf(page, QStringLiteral("memDescription")), QLatin1String(c.description)) << name;
        EXPECT_EQ(textOf(page, QStringLiteral("memComments")), QLatin1String(c.comments)) << name;
        EXPECT_EQ(textOf(page, QStringLiteral("lblSigner")), QLatin1String(c.signer)) << name;
        // The levy fee label appears only on the levy return, and the five sale items only on the
        // sale return.
        EXPECT_EQ(findItem(page, QStringLiteral("lblLevyFee")) != nullptr, c.levyFees) << name;
        for (const char *saleItem :
             {"lblSheriffsFees", "lblVariousCosts", "lblTotalFeesAndCosts", "lblTotalDeposits", "lblRefund"})
            EXPECT_EQ(findItem(page, QLatin1String(saleItem)) != nullptr, !c.levyFees) << name << " " << saleItem;
    }
    // The sale return: each type once per run, the check caption only with a check.
    const RenderedReport &sale = prints.last().report;
    // The two ADVERTISING costs print their type once.
    EXPECT_EQ(allTexts(sale, QStringLiteral("dbtType")).count(QStringLiteral("ADVERTISING")), 1)
        << dump(sale).toStdString();
    EXPECT_EQ(allTexts(sale, QStringLiteral("dbtType")).count(QStringLiteral("STORAGE")), 1);
    // Only the 50.00 cost has a check.
    EXPECT_EQ(allTexts(sale, QStringLiteral("lblExpCheck")).size(), 1);
    // Amounts follow the statement's order: both ADVERTISING rows, then STORAGE.
    EXPECT_EQ(allTexts(sale, QStringLiteral("dbtExpAmount")), (QStringList{"$50.00", "$30.00", "$10.00"}));
    // 90.00 of costs and the nine fees: 10 + 5 + 1 + 2 + 3 + 4 + 6 + 7 + 8.
    EXPECT_EQ(allTexts(sale, QStringLiteral("lblTotalFeesAndCosts")), QStringList{"$136.00"});
    // 100.00 cost deposit + 15.00 + 25.00.
    EXPECT_EQ(allTexts(sale, QStringLiteral("lblTotalDeposits")), QStringList{"$140.00"});
    // The plaintiff check caption appears because plaincheckno is set. No defendant check is
    // stored, so its caption is absent.
    EXPECT_EQ(allTexts(sale, QStringLiteral("lblPlainCheck")), QStringList{"Check #"});
    EXPECT_TRUE(allTexts(sale, QStringLiteral("lblDefendCheck")).isEmpty());

    // A levy return made before any levying deputy is named signs with nothing.
    run(*tamor, QStringLiteral("UPDATE levy SET leviedby = NULL"));
    context->levyType = QStringLiteral("LevyRtn");
    ExecutionPrintQueries::OpenLevyReturn(*module, Levy);
    EXPECT_EQ(textOf(printPage(QStringLiteral("rptSaleRtnSvc")), QStringLiteral("lblSigner")), "");
}

TEST_P(ExecutionReportsTest, TheNoticeAndReleaseFillBlanksAndEscapeTheirWording)
{
    addLevy();
    // Null instructions, case number and court name exercise the blanks. Employee 2003 becomes the
    // seller for the release.
    run(*tamor, QStringLiteral("UPDATE levy SET instructions = NULL, soldby = ?"), {QStringLiteral("2003")});
    run(*tamor, QStringLiteral("UPDATE dockets SET caseno = NULL, courtname = NULL"));
    // The seeded levy has no levy date or sale date, so those tokens print nothing in the results
    // below.
    run(*tamor, QStringLiteral("UPDATE templates SET levynotice = ?, levyrelease = ?, salenotice = ?"),
        {QStringLiteral("10 days notice to [PLAINTIFF][LEVYDATE][LEVYNO]"),
         QStringLiteral("Released for [PLAINTIFF][LEVYDATE][SALEDATE][PROPERTY][BOOK]"),
         QStringLiteral("SALE FOR [PLAINTIFF]")});
    createForm();

    ExecutionPrintQueries::OpenNoticeOfLevy(*module, Levy);
    const Page notice = printPage(QStringLiteral("rptNoticeOfLevy"));
    // Each null becomes a run of underscores of its own width: 15 for the case number, 50 for the
    // property and 10 before the court caption.
    EXPECT_EQ(textOf(notice, QStringLiteral("lblCaseNumber")), QString(15, QLatin1Char('_')));
    EXPECT_EQ(textOf(notice, QStringLiteral("memProperty")), QString(50, QLatin1Char('_')));
    EXPECT_EQ(textOf(notice, QStringLiteral("lblCourt")), QString(10, QLatin1Char('_')) + " COURT IN AND FOR");
    // The notice is signed by levying deputy 2002, first name first.
    EXPECT_EQ(textOf(notice, QStringLiteral("lblSignedBy")), "RICHARD ROE");
    const QStringList sworn = linesOf(notice, QStringLiteral("memSworn"));
    ASSERT_EQ(sworn.size(), 3) << sworn.join('|').toStdString();
    // The sworn block runs to three lines. The first is indented five spaces and carries an
    // uppercase ordinal date.
    EXPECT_EQ(sworn.at(0), "     SWORN TO AND SUBSCRIBED BEFORE ME THIS 5TH DAY OF MARCH, 2015,");
    EXPECT_EQ(sworn.at(2), "BY RICHARD ROE.");
    const PageItem *wording = findItem(notice, QStringLiteral("rtWording"));
    ASSERT_NE(wording, nullptr);
    // The wording's levy tokens read the levy's own columns.
    EXPECT_EQ(wording->plainText(), "10 days notice to A{B}" + Levy);
    // Every run of the rich-text wording prints at 12 points.
    for (const TextLine &line : wording->text()->lines) {
        for (const TextRun &run : line.runs)
            EXPECT_EQ(run.font.points, 12) << run.text.toStdString();
    }

    ExecutionPrintQueries::OpenReleaseOfLevy(*module, Levy);
    const Page release = printPage(QStringLiteral("rptReleaseOfLevy"));
    EXPECT_EQ(textOf(release, QStringLiteral("rtWording")), "Released for A{B}______"); // an empty book blanked
    // Plaintiff and defendant joined by VS., with the braces kept.
    EXPECT_EQ(textOf(release, QStringLiteral("memParties")), "A{B} VS. DEBTOR ONE");
    // The release writes its date in mixed case, unlike the notice's uppercase sworn line.
    EXPECT_EQ(textOf(release, QStringLiteral("lblSigned")), "Signed this 5th day of March, 2015");
    // The release is signed by the seller, employee 2003.
    EXPECT_EQ(textOf(release, QStringLiteral("lblSignedBy")), "SAM POE");
    EXPECT_EQ(linesOf(release, QStringLiteral("memSworn")).last(), "by SAM POE.");

    ExecutionPrintQueries::OpenSaleNotice(*module, Levy);
    const Page sale = printPage(QStringLiteral("rptSaleNotice"));
    EXPECT_EQ(textOf(sale, QStringLiteral("lblTitle")), "NOTICE OF SHERIFF'S SALE");
    EXPECT_EQ(textOf(sale, QStringLiteral("memSaleNotice")), "SALE FOR A{B}");
}

// Runs every test of the fixture once per database engine.
TAMORIX_BOTH_ENGINES(ExecutionReportsTest);

// ---- the demo suite ---------------------------------------------------------------------------

// The eight papers of a demo writ and its levy in the program's fonts, written to PDF and turned
// into PNG pages (build/tests/specimens/) for a look.
class ExecutionReportsDemoTest : public ExecutionReportsTest
{
protected:
    // Supplies the demo sample steps in place of the base's, so the test works on the demo suite's
    // rows rather than on seeded ones.
    QList<DemoSampleStep> sampleSteps() const override { return demoSampleSteps(); }
};

TEST_P(ExecutionReportsDemoTest, TheWritAndLevyPapersPrintTheDemoSuite)
{
    createForm();
    // The main window's county and state of the demo agency.
    context->countyName = QStringLiteral("HARLOW");
    context->stateName = QStringLiteral("Florida");
    // Measures text with fonts, so the specimens wrap as the program's fonts would.
    reports->setMeasurer(std::make_unique<FontMeasurer>());
    // Picks the lowest-numbered levy that has costs, payments, deposits, debtors and a sale date,
    // so every paper has content.
    QSqlQuery levy = run(
        *tamor,
        QStringLiteral(
            "SELECT L.levyno, L.receiptno FROM levy L "
            "WHERE EXISTS (SELECT 1 FROM levyexp E WHERE E.levyno = L.levyno) "
            "AND EXISTS (SELECT 1 FROM levypay P WHERE P.levyno = L.levyno) "
            "AND EXISTS (SELECT 1 FROM levydep A WHERE A.levyno = L.levyno) "
            "AND EXISTS (SELECT 1 FROM subjects S WHERE S.levyno = L.levyno) AND L.saledate IS NOT NULL ORDER BY L.levyno"));
    ASSERT_TRUE(levy.next()) << "the demo suite has no levy with debtors, costs, payments, deposits and a sale";
    const QString levyNo = levy.value(0).toString();
    const QString receiptNo = levy.value(1).toString();
    module->OpenExecution(receiptNo);
    module->OpenExecutionLevies(receiptNo);
    // Moves the levy grid onto the chosen levy, so the levy papers print it rather than the writ's
    // first levy.
    module->tblLevy->locate(QStringLiteral("LevyNo"), levyNo);

    // Pairs of a report name and the call that opens its statement, in print order.
    const QList<std::pair<QString, std::function<void()>>> papers = executionPapers(receiptNo, levyNo);
    // The demo's sheriff signs every paper that has a signature, and its wording prints merged:
    // the first words of the template, no token left and none unknown.
    const QHash<QString, std::pair<QString, QString>> wordingOf{
        {QStringLiteral("rptExecRtnSvc"), {QStringLiteral("memDescription"), QStringLiteral("Received this Writ")}},
        {QStringLiteral("LevyRtn"), {QStringLiteral("memDescription"), QStringLiteral("On ")}},
        {QStringLiteral("SaleRtn"), {QStringLiteral("memDescription"), QStringLiteral("After advertising")}},
        {QStringLiteral("rptSaleNotice"), {QStringLiteral("memSaleNotice"), QStringLiteral("NOTICE IS HEREBY GIVEN")}},
        {QStringLiteral("rptNoticeOfLevy"), {QStringLiteral("rtWording"), QStringLiteral("TO ")}},
        {QStringLiteral("rptReleaseOfLevy"), {QStringLiteral("rtWording"), QStringLiteral("TO ")}}};
    // For each paper: open its statement, print it, write a specimen under the engine's name, then
    // check the first page.
    for (const auto &[report, open] : papers) {
        SCOPED_TRACE(report.toStdString());
        open();
        const RenderedReport &printed = print(report);
        ASSERT_FALSE(printed.pages.isEmpty());
        writeSpecimen(printed, isPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"));
        EXPECT_NE(printed.documentName, report); // the preview's title is no internal name
        const Page &page = printed.pages.first();
        const QString sheriff = textOf(page, QStringLiteral("lblSheriff"));
        // A null text is taken as the page having no sheriff label. Only signed papers check the
        // signature and the county line, built from the context's county and state.
        if (!sheriff.isNull()) {
            EXPECT_EQ(sheriff.toUpper(), "DANIEL R. WHITFIELD");
            EXPECT_EQ(textOf(page, QStringLiteral("lblTemplateCounty")).toUpper(), "HARLOW COUNTY, FLORIDA");
        }
        // rptSaleRtnSvc prints both returns, so its wording is looked up by the levy type its
        // opener left in the context.
        const QString key = report == QLatin1String("rptSaleRtnSvc") ? context->levyType : report;
        if (wordingOf.contains(key)) {
            const QString wording = textOf(page, wordingOf[key].first);
            EXPECT_TRUE(wording.startsWith(wordingOf[key].second)) << wording.toStdString();
            // A leftover '[' means a template token was not merged.
            EXPECT_FALSE(wording.contains(QLatin1Char('['))) << wording.toStdString();
        }
        // No text anywhere in the rendered report reads UNKNOWN.
        EXPECT_FALSE(dump(printed).contains(QStringLiteral("UNKNOWN"))) << dump(printed).toStdString();
    }
    // The first and third papers in print order each fit on one page.
    EXPECT_EQ(prints.at(0).report.pages.size(), 1);
    EXPECT_EQ(prints.at(2).report.pages.size(), 1);
}

TAMORIX_BOTH_ENGINES(ExecutionReportsDemoTest);
