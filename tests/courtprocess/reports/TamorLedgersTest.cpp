/*
 * Exercises the three ledgers of TamorLedgers: the financial-history procedure's rows and pages,
 * the levy account ledger, and the activity report. The fixture fixes the report clock and clears
 * the captions and total due. It inserts rows straight into the module tables through insert(),
 * levyMoney() and cost(). It then prints through the reports form, whose recorded output keeps
 * each rendered report in prints, so printed text can be checked by component name. The demo
 * subclass instead loads the whole demo suite, measures with real fonts and writes each printed
 * report out as a specimen.
 */
#include "courtprocess/reports/FinancialHistoryReport.h"
#include "courtprocess/reports/ReportsFormFixture.h"
#include "courtprocess/reports/TamorLedgers.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvUniqueID.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/report/FixedPitchMeasurer.h"
#include "platform/report/FontMeasurer.h"
#include "platform/report/RecordingOutput.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDisplay.h"
#include "platform/report/RowsPipeline.h"
#include "platform/sql/SqlDateTime.h"
#include "platform/sql/SqlDialect.h"
#include "support/ReportPages.h"
#include "support/ReportSpecimens.h"
#include "support/ReportsFormFakes.h"

namespace {

// Parses decimal text such as "50.25" into a Currency, for the context and the hand-built rows.
Currency money(const char *text)
{
    return Currency::fromString(QLatin1String(text));
}

QDateTime at(const char *text)
{
    // Parses text like "2024-03-01 10:15:00" in SqlDateTime's text format; every fixture date is
    // written this way.
    return QDateTime::fromString(QLatin1String(text), SqlDateTime::TextFormat);
}

} // namespace

// The module's data module over a suite with the demo agency, and the reports form over it with
// a fixed context and a fixed-pitch measurer, its prints kept; on both engines.
class TamorLedgersTest : public ReportsFormTest
{
protected:
    // The form at the ledgers' own moment, without geography captions or a total due.
    void createForm()
    {
        ReportsFormTest::createForm();
        // A fixed clock keeps printed dates and times the same on every run.
        context->clock = QDateTime(QDate(2024, 4, 2), QTime(9, 5));
        context->captions.clear();
        context->totalDue.clear();
    }

    // A row of a module table: its key, then the columns given (date-times as the engine keeps them).
    void insert(const QString &table, const QList<QPair<QString, QVariant>> &columns)
    {
        // The key column always comes first with a fresh NewUniqueKey value, so callers never
        // supply uniquekey.
        QStringList names{QStringLiteral("uniquekey")};
        QStringList marks{QStringLiteral("?")};
        QVariantList values{NewUniqueKey()};
        for (const auto &[name, value] : columns) {
            names << name;
            marks << QStringLiteral("?");
            // Date-times are bound through the dialect, since the engines keep them differently.
            // Everything else, a null QVariant included, is bound as given.
            values << (value.typeId() == QMetaType::QDateTime ? dialect().dateTimeParameter(value.toDateTime())
                                                              : value);
        }
        // For example, insert("levy", {{"levyno", "L-1"}}) runs INSERT INTO levy
        // (uniquekey,levyno) VALUES (?,?).
        run(*tamor, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')),
            values);
    }

    void levyMoney(const char *table, const char *levyNo, const char *when, const char *amount, const char *receipt)
    {
        // Deposits (levydep) are dated in depdate and payments (levypay) in paydate. A null when
        // leaves the date empty.
        const QString date =
            QLatin1String(table) == QLatin1String("levydep") ? QStringLiteral("depdate") : QStringLiteral("paydate");
        insert(QLatin1String(table), {{QStringLiteral("levyno"), QLatin1String(levyNo)},
                                      {date, when ? QVariant(at(when)) : QVariant()},
                                      {QStringLiteral("amount"), QLatin1String(amount)},
                                      {QStringLiteral("receiptno"), QLatin1String(receipt)}});
    }

    void cost(const char *levyNo, const char *when, const char *amount, const char *type, const char *payableTo)
    {
        // A levy cost in levyexp. Every row gets the same check number, 5001.
        insert(QStringLiteral("levyexp"), {{QStringLiteral("levyno"), QLatin1String(levyNo)},
                                           {QStringLiteral("expdate"), at(when)},
                                           {QStringLiteral("amount"), QLatin1String(amount)},
                                           {QStringLiteral("type"), QLatin1String(type)},
                                           {QStringLiteral("payableto"), QLatin1String(payableTo)},
                                           {QStringLiteral("checkno"), QStringLiteral("5001")}});
    }
};

// ---- the financial history's rows -----------------------------------------------------------

struct HistoryCase
{
    const char *levyNo; // null: every levy
    QDate begin;
    QDate end;
    // Each expected row as the test joins it: execution|levy|type|date to the
    // minute|description|deposit|disbursement|amount, with "null" for an empty amount.
    QStringList rows;
};

// Two levies of two executions: EX-B's levy L-1 from a cost before the range to a cost just after
// it, EX-A's levy L-2 with one payment on the first day after March; rows without a date or an
// amount, and a levy without a cost deposit, make none.
TEST_P(TamorLedgersTest, TheFinancialHistoryRowsAreEveryTransactionOfTheLeviesActiveInTheRange)
{
    // L-1 has a 100.00 cost deposit on March 1, receipted 000101-24-L, which lists as a type 1
    // COST DEPOSIT row.
    insert(QStringLiteral("levy"), {{QStringLiteral("levyno"), QStringLiteral("L-1")},
                                    {QStringLiteral("receiptno"), QStringLiteral("EX-B")},
                                    {QStringLiteral("statusdate"), at("2024-01-20 00:00:00")},
                                    {QStringLiteral("depositamount"), QStringLiteral("100.00")},
                                    {QStringLiteral("depositdate"), at("2024-03-01 10:15:00")},
                                    {QStringLiteral("depositreceipt"), QStringLiteral("000101-24-L")}});
    // L-2's zero cost deposit makes no row.
    insert(QStringLiteral("levy"), {{QStringLiteral("levyno"), QStringLiteral("L-2")},
                                    {QStringLiteral("receiptno"), QStringLiteral("EX-A")},
                                    {QStringLiteral("depositamount"), QStringLiteral("0")},
                                    {QStringLiteral("depositdate"), at("2024-03-05 00:00:00")}});
    cost("L-1", "2024-02-15 00:00:00", "12.50", "ADVERTISING", "DAILY NEWS");
    levyMoney("levydep", "L-1", "2024-03-10 00:00:00", "50.00", "000102-24-A");
    levyMoney("levypay", "L-1", "2024-03-31 23:30:00", "25.25", "000103-24-P");
    // An empty type makes the description COST - COURIER instead of type - payee.
    cost("L-1", "2024-04-01 00:00:00", "7.00", "", "COURIER");
    levyMoney("levypay", "L-2", "2024-04-01 09:00:00", "40.00", "000104-24-P");
    // Neither this undated payment nor the zero deposit below appears in any case.
    levyMoney("levypay", "L-2", nullptr, "99.00", "undated");
    levyMoney("levydep", "L-2", "2024-03-20 00:00:00", "0", "nothing");

    // Disbursements are type 2 with a negative transaction amount; receipts are type 1 and
    // positive.
    const QString exp1 = "EX-B|L-1|2|2024-02-15 00:00|ADVERTISING - DAILY NEWS|null|12.50|-12.50";
    const QString dep1 = "EX-B|L-1|1|2024-03-01 10:15|COST DEPOSIT 000101-24-L|100.00|null|100.00";
    const QString add1 = "EX-B|L-1|1|2024-03-10 00:00|ADDITIONAL DEPOSIT 000102-24-A|50.00|null|50.00";
    const QString pay1 = "EX-B|L-1|1|2024-03-31 23:30|DEBTOR PAYMENT 000103-24-P|25.25|null|25.25";
    const QString exp2 = "EX-B|L-1|2|2024-04-01 00:00|COST - COURIER|null|7.00|-7.00";
    const QString pay2 = "EX-A|L-2|1|2024-04-01 09:00|DEBTOR PAYMENT 000104-24-P|40.00|null|40.00";
    // A levy is listed once it has a transaction in the range, and then every one of its
    // transactions up to the range's end, earlier ones included. So March lists L-1's February
    // cost but not its April 1 cost.
    const QList<HistoryCase> cases{
        {nullptr, QDate(2024, 3, 1), QDate(2024, 3, 31), {exp1, dep1, add1, pay1}},
        // The last day is whole; the first is included.
        {nullptr, QDate(2024, 3, 31), QDate(2024, 3, 31), {exp1, dep1, add1, pay1}},
        {nullptr, QDate(2024, 2, 15), QDate(2024, 2, 15), {exp1}},
        // No transaction in the range: the earlier cost alone does not list the levy.
        {nullptr, QDate(2024, 2, 16), QDate(2024, 2, 29), {}},
        // Ordered by execution, levy, date and type.
        {nullptr, QDate(2024, 4, 1), QDate(2024, 4, 1), {pay2, exp1, dep1, add1, pay1, exp2}},
        // The levy number, without regard to case or blanks; blank is every levy.
        {"l-2 ", QDate(2024, 3, 1), QDate(2024, 4, 30), {pay2}},
        {"L-9", QDate(2024, 3, 1), QDate(2024, 4, 30), {}},
        {"", QDate(2024, 3, 1), QDate(2024, 3, 31), {exp1, dep1, add1, pay1}},
    };

    createForm();
    TKvMSStoredProc &history = *module->spGetExecutionFinancialHistory;
    for (const HistoryCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 - %3")
                         .arg(QLatin1String(c.levyNo), c.begin.toString(Qt::ISODate), c.end.toString(Qt::ISODate))
                         .toStdString());
        // Closing first makes the next open run with the new parameters.
        history.close();
        // A null LevyNo stands for every levy, as the first cases show.
        history.parameter(QStringLiteral("LevyNo")).setValue(c.levyNo ? QVariant(QLatin1String(c.levyNo)) : QVariant());
        history.parameter(QStringLiteral("BeginDate")).setValue(c.begin.startOfDay());
        // End is passed as midnight, yet the 23:30 payment on March 31 is listed, so the procedure
        // takes in the whole end day.
        history.parameter(QStringLiteral("EndDate")).setValue(c.end.startOfDay());
        history.open();
        QStringList rows;
        // Each row is flattened into the pipe-joined form of the cases.
        for (history.first(); !history.eof(); history.next()) {
            QStringList parts;
            for (const char *field : {"ExecutionNumber", "LevyNo", "TransactionType"})
                parts << history.fieldByName(QLatin1String(field)).asString();
            parts << history.fieldByName(QStringLiteral("TransactionDateTimeStamp"))
                         .asDateTime()
                         .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            parts << history.fieldByName(QStringLiteral("TransactionDescription")).asString();
            for (const char *field : {"DepositAmount", "DisbursementAmount", "TransactionAmount"}) {
                const Field &amount = history.fieldByName(QLatin1String(field));
                // Each amount column must be typed Currency on both engines, null ones included.
                EXPECT_EQ(amount.dataType(), DataType::Currency) << field;
                // Two decimals, as in 12.50. An empty amount becomes "null".
                parts << (amount.isNull() ? QStringLiteral("null") : amount.asCurrency().toString(2));
            }
            rows << parts.join(u'|');
        }
        EXPECT_EQ(rows, c.rows);
    }
    // Checked on the result set of the last case's open.
    EXPECT_EQ(history.fieldByName(QStringLiteral("LevyStatusDate")).dataType(), DataType::DateTime);
}

TEST_P(TamorLedgersTest, TheFinancialHistoryWantsBothDates)
{
    createForm();
    TKvMSStoredProc &history = *module->spGetExecutionFinancialHistory;
    // Only BeginDate is set; EndDate is never given a value on this fresh form.
    history.parameter(QStringLiteral("BeginDate")).setValue(QDate(2024, 3, 1).startOfDay());
    try {
        history.open();
        ADD_FAILURE() << "opened without an end date";
    } catch (const EDatabaseError &error) {
        // The procedure refuses to open and names the missing parameter in its message.
        EXPECT_TRUE(error.message().contains(QLatin1String("EndDate is required"))) << error.message().toStdString();
    }
    // A failed open leaves the procedure inactive.
    EXPECT_FALSE(history.isActive());
}

// ---- the levy account ledger ----------------------------------------------------------------

struct LedgerCase
{
    const char *levyNo;
    // Pairs of a printed component's name and its expected text.
    QList<QPair<const char *, QString>> texts;
};

TEST_P(TamorLedgersTest, TheAccountLedgerTotalsComeFromTheWholeLevy)
{
    // EX-1's docket adds 10.00 + 7.00 = 17.00 to the fees of its levies.
    insert(QStringLiteral("dockets"), {{QStringLiteral("receiptno"), QStringLiteral("EX-1")},
                                       {QStringLiteral("docketfee"), QStringLiteral("10.00")},
                                       {QStringLiteral("certificationfee"), QStringLiteral("7.00")}});
    // Every levy gets fees of 50.00 record, 25.00 release and 25.00 satisfaction, and a 500.00
    // cost deposit that no total or balance takes in.
    const auto levy = [this](const char *levyNo, const char *execution, const char *judgement, const char *pre,
                             const char *levyFee, const char *liquidation) {
        insert(QStringLiteral("levy"), {{QStringLiteral("levyno"), QLatin1String(levyNo)},
                                        {QStringLiteral("receiptno"), QLatin1String(execution)},
                                        {QStringLiteral("status"), QStringLiteral("NOT SATISFIED")},
                                        {QStringLiteral("receivedate"), at("2024-03-04 00:00:00")},
                                        {QStringLiteral("receivetime"), at("1899-12-30 14:05:00")},
                                        {QStringLiteral("judgementamount"), QLatin1String(judgement)},
                                        {QStringLiteral("preinterest"), QLatin1String(pre)},
                                        {QStringLiteral("levyfee"), QLatin1String(levyFee)},
                                        {QStringLiteral("recordfee"), QStringLiteral("50.00")},
                                        {QStringLiteral("releasefee"), QStringLiteral("25.00")},
                                        {QStringLiteral("satisfaction"), QStringLiteral("25.00")},
                                        {QStringLiteral("liquidationamount"), QLatin1String(liquidation)},
                                        {QStringLiteral("depositamount"), QStringLiteral("500.00")},
                                        {QStringLiteral("depositdate"), at("2024-03-04 00:00:00")},
                                        {QStringLiteral("depositreceipt"), QStringLiteral("000100-24-L")}});
    };
    // L-1's fees are 100.00 levy + 100.00 fixed + 17.00 docket = 217.00. Its judgement is 1000.00
    // + 200.00 + the context's 50.25 interest = 1,250.25.
    levy("L-1", "EX-1", "1000.00", "200.00", "100.00", "0");
    levy("L-2", "EX-1", "1000.00", "200.00", "100.00", "150.00");
    // No execution row: its fees are empty; the others add up to 1234.50.
    levy("L-3", "EX-3", "0", "0", "1134.50", "0");
    // L-2's money: a 300.00 cost, payments of 250.00 + 150.00, and a 75.00 added deposit.
    cost("L-2", "2024-03-06 00:00:00", "300.00", "ADVERTISING", "DAILY NEWS");
    levyMoney("levypay", "L-2", "2024-03-08 00:00:00", "250.00", "000104-24-P");
    levyMoney("levypay", "L-2", "2024-03-09 00:00:00", "150.00", "000105-24-P");
    levyMoney("levydep", "L-2", "2024-03-07 00:00:00", "75.00", "000106-24-A");
    // Two debtors on L-2, inserted in the opposite order to how they print.
    for (const char *name : {"JOHN DOE", "JANE ROE"})
        insert(QStringLiteral("subjects"), {{QStringLiteral("receiptno"), QStringLiteral("EX-1")},
                                            {QStringLiteral("levyno"), QStringLiteral("L-2")},
                                            {QStringLiteral("name"), QLatin1String(name)}});

    // L-2's balance traces as 1,250.25 + 217.00 + 300.00 costs + 150.00 liquidation − 400.00
    // payments = 1,517.25; deposits leave it unchanged. L-1, with no liquidation, is 1,467.25. L-3
    // has no docket, so its fees are 1,134.50 + 100.00 = 1,234.50 and its judgement is the
    // interest alone.
    const QList<LedgerCase> cases{
        {"L-1",
         {{"lblTotalJudgement", "$1,250.25"},
          {"lblTotalFees", "217.00"},
          {"lblTotalCosts", "$0.00"},
          {"lblTotalPayments", "$0.00"},
          {"lblTotalDeposits", "$0.00"},
          {"lblBalance", "$1,467.25"},
          {"lblDebtorsNone", "Debtor(s):"},
          {"dbtDepositAmount", "$500.00"}}},
        {"L-2",
         {{"lblTotalJudgement", "$1,250.25"},
          {"lblTotalFees", "217.00"},
          {"lblTotalCosts", "$300.00"},
          {"lblTotalPayments", "$400.00"},
          {"lblTotalDeposits", "$75.00"},
          {"lblBalance", "$1,517.25"},
          {"lblDebtors", "Debtor(s):"},
          {"dbtExpAmount", "$300.00"},
          {"dbtReceiveTime", "2:05 PM"}}},
        {"L-3", {{"lblTotalFees", "1,234.50"}, {"lblTotalJudgement", "$50.25"}, {"lblBalance", "$1,284.75"}}},
    };
    createForm();
    // The context supplies the interest that each ledger adds to its judgement total.
    context->interest = money("50.25");
    for (const LedgerCase &c : cases) {
        SCOPED_TRACE(c.levyNo);
        prints.clear();
        // All three are printed with execution EX-1, even L-3, whose levy row names EX-3.
        TamorLedgers::PrintAccountLedger(*module, *reports, QLatin1String(c.levyNo), QStringLiteral("EX-1"),
                                         QStringLiteral("Screen"));
        ASSERT_EQ(prints.size(), 1);
        const RenderedReport &printed = prints.first().report;
        // The ledger must fit on one page. On failure, the whole rendering is dumped.
        ASSERT_EQ(printed.pages.size(), 1) << dump(printed).toStdString();
        const Page &page = printed.pages.first();
        for (const auto &[name, text] : c.texts)
            EXPECT_EQ(textOf(page, QLatin1String(name)), text) << name << "\n" << dump(page).toStdString();
        // The three headings print with or without lines.
        EXPECT_EQ(textOf(page, QStringLiteral("lblCostsTitle")), "VARIOUS COSTS");
        EXPECT_EQ(textOf(page, QStringLiteral("lblPaymentsTitle")), "DEBTOR PAYMENTS");
        EXPECT_EQ(textOf(page, QStringLiteral("lblDepositsTitle")), "DEPOSITS");
        EXPECT_EQ(textOf(page, QStringLiteral("lblTitle")), "LEVY ACCOUNT ACTIVITY LEDGER");
        // The ledger's printed-by line has one space after the colon.
        EXPECT_EQ(textOf(page, QStringLiteral("lblPrintedBy")), "Printed By: CLERK");
    }
    // After the loop, prints holds L-3's screen print, which has no debtor names.
    EXPECT_EQ(allTexts(prints.first().report, QStringLiteral("dbtDebtorName")), QStringList{});
    prints.clear();
    // L-2 is printed again, this time to Printer, to read its debtor and payment rows.
    TamorLedgers::PrintAccountLedger(*module, *reports, QStringLiteral("L-2"), QStringLiteral("EX-1"),
                                     QStringLiteral("Printer"));
    ASSERT_EQ(prints.size(), 1);
    // The debtors by name, as the levy's other papers list them.
    EXPECT_EQ(allTexts(prints.first().report, QStringLiteral("dbtDebtorName")), (QStringList{"JANE ROE", "JOHN DOE"}));
    // The caption prints beside the first debtor only and is empty beside the second.
    EXPECT_EQ(allTexts(prints.first().report, QStringLiteral("lblDebtors")), (QStringList{"Debtor(s):", ""}));
    // Payments print in date order: 250.00 on March 8 before 150.00 on March 9.
    EXPECT_EQ(allTexts(prints.first().report, QStringLiteral("dbtPayAmount")), (QStringList{"$250.00", "$150.00"}));
}

// ---- the activity report --------------------------------------------------------------------

TEST_P(TamorLedgersTest, TheActivityReportSumsEachKindOfMoneyOverTheWholeDays)
{
    // A document receipt paid by check, number 1234.
    const auto document = [this](const char *number, const char *received, const char *deposit, const char *refund) {
        insert(QStringLiteral("receipts"), {{QStringLiteral("receiptno"), QLatin1String(number)},
                                            {QStringLiteral("receivedate"), at(received)},
                                            {QStringLiteral("depositamount"), QLatin1String(deposit)},
                                            {QStringLiteral("refund"), QLatin1String(refund)},
                                            {QStringLiteral("paymenttype"), QStringLiteral("K")},
                                            {QStringLiteral("checkno"), QStringLiteral("1234")}});
    };
    // Received at 16:30, it still counts for March 5, since the report takes whole days.
    document("HC24TMR000001CLD", "2024-03-05 16:30:00", "100.00", "20.00");
    document("HC24TMR000002CLD", "2024-03-06 00:00:00", "35.00", "0");
    // An execution docket with a 10.00 certification fee on March 7.
    insert(QStringLiteral("dockets"), {{QStringLiteral("receiptno"), QStringLiteral("HC24TMR000003EXEC")},
                                       {QStringLiteral("receivedate"), at("2024-03-07 09:00:00")},
                                       {QStringLiteral("certificationfee"), QStringLiteral("10.00")}});
    insert(QStringLiteral("levy"), {{QStringLiteral("levyno"), QStringLiteral("L-1")},
                                    {QStringLiteral("receiptno"), QStringLiteral("HC24TMR000003EXEC")},
                                    {QStringLiteral("depositamount"), QStringLiteral("200.00")},
                                    {QStringLiteral("depositdate"), at("2024-03-06 11:00:00")}});
    levyMoney("levydep", "L-1", "2024-03-06 00:00:00", "30.00", "000106-24-A");
    levyMoney("levypay", "L-1", "2024-03-06 00:00:00", "45.50", "000107-24-P");

    createForm();
    struct ActivityCase
    {
        const char *from;
        const char *to;
        QList<QPair<const char *, QString>> texts;
    };
    // The totals trace as follows. March 6 is 35.00 + 200.00 + 30.00 + 45.50 = 310.50. All of
    // March adds 100.00 and 10.00 for 420.50. The 20.00 refund is shown but not taken off.
    const QList<ActivityCase> cases{
        {"03/05/2024",
         "03/05/2024",
         {{"pplblDailyTitle", "ACTIVITY REPORT"},
          {"pplblDailyDate", "Date: 03/05/2024"},
          {"lblDocumentsCount", "Number of Documents: 1"},
          {"lblDocumentsReceived", "Money Received: $100.00"},
          {"lblDocumentsRefunded", "Money Refunded: $20.00"},
          {"lblDocPayment", "Check No. 1234"},
          {"lblExecutionsCount", "Number of Executions: 0"},
          {"lblTotalReceived", "Total Money Received: $100.00"}}},
        // No documents: the headings print, the certification fee is the money received.
        {"03/07/2024",
         "03/07/2024",
         {{"lblDocumentsTitle", "Documents"},
          {"lblDocumentsCount", "Number of Documents: 0"},
          {"lblDocumentsReceived", "Money Received: $0.00"},
          {"lblExecutionsReceived", "Money Received: $10.00"},
          {"lblTotalReceived", "Total Money Received: $10.00"}}},
        {"03/06/2024",
         "03/06/2024",
         {{"lblDocumentsCount", "Number of Documents: 1"},
          {"lblExecutionsCount", "Number of Executions: 0"},
          {"lblCostDepositsCount", "Number of Cost Deposits: 1"},
          {"lblCostDepositsReceived", "Money Received: $200.00"},
          {"lblAddlDepositsReceived", "Money Received: $30.00"},
          {"lblPaymentsCount", "Number of Debtor Payments: 1"},
          {"lblPaymentsReceived", "Money Received: $45.50"},
          {"dbtCostDepKind", "Cost Deposit"},
          {"dbtPaymentKind", "Debtor Payment"},
          {"dbtAddlDepReceipt", "000106-24-A"},
          {"lblTotalReceived", "Total Money Received: $310.50"}}},
        {"03/01/2024",
         "03/31/2024",
         {{"pplblDailyDate", "Date Range: 03/01/2024 - 03/31/2024"},
          {"lblDocumentsCount", "Number of Documents: 2"},
          {"lblTotalReceived", "Total Money Received: $420.50"}}},
    };
    for (const ActivityCase &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " - " + c.to);
        prints.clear();
        TamorLedgers::PrintActivityReport(*module, *reports, QLatin1String(c.from), QLatin1String(c.to));
        ASSERT_EQ(prints.size(), 1);
        const Page &page = prints.first().report.pages.first();
        // Every case's first page has this same fixed size.
        EXPECT_EQ(page.size(), QSize(27940, 21590));
        for (const auto &[name, text] : c.texts)
            EXPECT_EQ(textOf(page, QLatin1String(name)), text) << name << "\n" << dump(page).toStdString();
    }
    // An impossible date fails conversion with EConvertError.
    EXPECT_THROW(TamorLedgers::PrintActivityReport(*module, *reports, QStringLiteral("13/45/2024"),
                                                   QStringLiteral("03/31/2024")),
                 EConvertError);
}

TEST_P(TamorLedgersTest, TheActivityReportFlowsAcrossPagesWithItsSummaryOnce)
{
    // Seventy 10.00 documents on one day, numbered HC24TMR000001NON to HC24TMR000070NON by
    // zero-padding n to six digits.
    for (int n = 1; n <= 70; ++n)
        insert(QStringLiteral("receipts"),
               {{QStringLiteral("receiptno"), QStringLiteral("HC24TMR%1NON").arg(n, 6, 10, QLatin1Char('0'))},
                {QStringLiteral("receivedate"), at("2024-03-05 00:00:00")},
                {QStringLiteral("depositamount"), QStringLiteral("10.00")}});
    createForm();
    TamorLedgers::PrintActivityReport(*module, *reports, QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024"));
    ASSERT_EQ(prints.size(), 1);
    const RenderedReport &printed = prints.first().report;
    // Seventy rows need three pages, each numbered against the total count.
    EXPECT_EQ(allTexts(printed, QStringLiteral("sysPageSet")),
              (QStringList{"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}))
        << dump(printed).toStdString();
    // The summary prints once, 70 × 10.00 = 700.00, and only on the last page.
    EXPECT_EQ(allTexts(printed, QStringLiteral("lblTotalReceived")), QStringList{"Total Money Received: $700.00"});
    EXPECT_EQ(textOf(printed.pages.last(), QStringLiteral("lblTotalReceived")), "Total Money Received: $700.00");
    // Every document row prints; none is lost at a page break.
    EXPECT_EQ(allTexts(printed, QStringLiteral("dbtDocReceiptNo")).size(), 70);
    // The printed-by line repeats on every page, here with two spaces after the colon, unlike the
    // ledger's.
    EXPECT_EQ(allTexts(printed, QStringLiteral("lblPrintedBy")),
              (QStringList{"Printed By:  CLERK", "Printed By:  CLERK", "Printed By:  CLERK"}));
}

// ---- the financial history's pages ----------------------------------------------------------

TEST_P(TamorLedgersTest, TheFinancialHistoryGroupsByLevyWithSubtotalsAndBalances)
{
    createForm();
    // Hand-made rows under the pipeline name the report reads, so the layout is tested without the
    // procedure.
    RowsPipeline rows(QStringLiteral("pipeGetExecutionFinancialHistory"),
                      {"ExecutionNumber", "LevyNo", "LevyStatusDate", "TransactionType", "TransactionDateTimeStamp",
                       "TransactionDescription", "DepositAmount", "DisbursementAmount", "TransactionAmount"});
    const QVariant none;
    const auto amount = [](const char *text) { return QVariant::fromValue(money(text)); };
    rows.addRow({"EX-A", "L-1", none, 1, QDate(2024, 3, 1).startOfDay(), "COST DEPOSIT 000101-24-L", amount("100"),
                 none, amount("100")});
    rows.addRow({"EX-A", "L-1", none, 2, QDate(2024, 3, 2).startOfDay(), "ADVERTISING - DAILY NEWS", none,
                 amount("12.50"), amount("-12.50")});
    // Neither receipt nor disbursement: it moves the balance only.
    rows.addRow({"EX-A", "L-1", none, 3, none, "ADJUSTMENT", amount("5"), amount("5"), amount("5")});
    rows.addRow(
        {"EX-B", "L-2", none, 2, QDate(2024, 3, 3).startOfDay(), "COURIER", none, amount("12.50"), amount("-12.50")});
    // Registers a builder over these rows under the report's name, which Print then looks up.
    reports->RegisterReport(QStringLiteral("rptExecutionFinancialHistory"),
                            [&rows](TfrmTamorReports &form) { return BuildExecutionFinancialHistory(form, rows); });
    reports->Print(QStringLiteral("rptExecutionFinancialHistory"), QStringLiteral("Screen"));
    ASSERT_EQ(prints.size(), 1);
    const RenderedReport &printed = prints.first().report;
    const auto texts = [&](const char *name) { return allTexts(printed, QLatin1String(name)); };
    // The execution number prints once per execution.
    EXPECT_EQ(texts("dbtExecutionNumber"), (QStringList{"EX-A", "EX-B"})) << dump(printed).toStdString();
    // A repeated levy number prints empty.
    EXPECT_EQ(texts("dbtLevyNo"), (QStringList{"L-1", "", "", "L-2"}));
    // Dates print as M/d/yyyy without the time; an undated row reads "Unknown".
    EXPECT_EQ(texts("dbtTransactionDate"), (QStringList{"3/1/2024", "3/2/2024", "Unknown", "3/3/2024"}));
    // Descriptions print in title case from the upper-case rows.
    EXPECT_EQ(texts("dbtTransactionDescription"),
              (QStringList{"Cost Deposit 000101-24-L", "Advertising - Daily News", "Adjustment", "Courier"}));
    EXPECT_EQ(texts("dbtDepositAmount"), QStringList{"$100.00"});
    EXPECT_EQ(texts("dbtDisbursementAmount"), (QStringList{"$12.50", "$12.50"}));
    // L-1's sums take in the adjustment's 5.00 on both sides. Receipts are 100 + 5 = 105.00 and
    // disbursements 12.50 + 5 = 17.50. The balance, from the transaction amounts, is 100 − 12.50 +
    // 5 = 92.50.
    EXPECT_EQ(texts("calcLevyReceipts"), (QStringList{"$105.00", "$0.00"}));
    EXPECT_EQ(texts("calcLevyDisbursements"), (QStringList{"$17.50", "$12.50"}));
    EXPECT_EQ(texts("calcLevyBalance"), (QStringList{"$92.50", "-$12.50"}));
    EXPECT_EQ(texts("calcReportReceipts"), QStringList{"$105.00"});
    // The report totals add the levies: 17.50 + 12.50 = 30.00 disbursed, and 92.50 − 12.50 = 80.00
    // balance.
    EXPECT_EQ(texts("calcReportDisbursements"), QStringList{"$30.00"});
    EXPECT_EQ(texts("calcReportBalance"), QStringList{"$80.00"});
    EXPECT_EQ(texts("sysPageSet"), QStringList{"Page 1 of 1"});
    EXPECT_EQ(printed.copies, 1);
}

TEST_P(TamorLedgersTest, TheFinancialHistoryPrintsTheProceduresRowsForTheRange)
{
    // A levy with only its number and execution, plus one cost in March.
    insert(QStringLiteral("levy"),
           {{QStringLiteral("levyno"), QStringLiteral("L-1")}, {QStringLiteral("receiptno"), QStringLiteral("EX-B")}});
    cost("L-1", "2024-03-15 00:00:00", "12.50", "ADVERTISING", "DAILY NEWS");
    createForm();
    TamorLedgers::PrintExecutionFinancialHistory(*module, *reports, QStringLiteral("03/01/2024"),
                                                 QStringLiteral("03/31/2024"));
    ASSERT_EQ(prints.size(), 1);
    const Page &page = prints.first().report.pages.first();
    EXPECT_EQ(textOf(page, QStringLiteral("lblExecutionDateRange")), "Date Range: 03/01/2024 - 03/31/2024");
    // The single cost gives a negative balance, printed with its sign before the dollar sign.
    EXPECT_EQ(textOf(page, QStringLiteral("calcLevyBalance")), "-$12.50") << dump(page).toStdString();
    EXPECT_EQ(textOf(page, QStringLiteral("dbtTransactionDescription")), "Advertising - Daily News");

    // A failure leaves the procedure closed.
    EXPECT_THROW(TamorLedgers::PrintExecutionFinancialHistory(*module, *reports, QStringLiteral("03/01/2024"),
                                                              QStringLiteral("someday")),
                 EConvertError);
    EXPECT_FALSE(module->spGetExecutionFinancialHistory->isActive());
    EXPECT_EQ(prints.size(), 1);
}

TAMORIX_BOTH_ENGINES(TamorLedgersTest);

// ---- the demo suite ---------------------------------------------------------------------------

// The three reports over the whole demo suite in the program's fonts, written to PDF and turned
// into PNG pages (build/tests/specimens/) for a look.
class TamorLedgersDemoTest : public TamorLedgersTest
{
protected:
    // The fixture's set-up loads these steps, so this suite gets the whole demo suite rather than
    // the agency alone.
    QList<DemoSampleStep> sampleSteps() const override { return demoSampleSteps(); }
};

TEST_P(TamorLedgersDemoTest, TheLedgersPrintTheDemoSuite)
{
    createForm();
    // Real font metrics instead of a fixed pitch, so the specimens look as printed.
    reports->setMeasurer(std::make_unique<FontMeasurer>());

    // A levy with costs, payments and deposits; its balance from the tables themselves.
    QSqlQuery levy =
        run(*tamor, QStringLiteral(
                        "SELECT L.levyno, L.receiptno, COALESCE(L.judgementamount, 0) + COALESCE(L.preinterest, 0) "
                        "+ COALESCE(L.liquidationamount, 0) + COALESCE(L.levyfee, 0) + COALESCE(L.recordfee, 0) "
                        "+ COALESCE(L.releasefee, 0) + COALESCE(L.satisfaction, 0) + COALESCE(L.advertisementfee, 0) "
                        "+ COALESCE(L.billofsalefee, 0) + COALESCE(L.holdingsalefee, 0) + COALESCE(D.docketfee, 0) "
                        "+ COALESCE(D.certificationfee, 0) "
                        "+ (SELECT COALESCE(SUM(amount), 0) FROM levyexp E WHERE E.levyno = L.levyno) "
                        "- (SELECT COALESCE(SUM(amount), 0) FROM levypay P WHERE P.levyno = L.levyno) "
                        "FROM levy L LEFT JOIN dockets D ON D.receiptno = L.receiptno "
                        "WHERE EXISTS (SELECT 1 FROM levyexp E WHERE E.levyno = L.levyno) "
                        "AND EXISTS (SELECT 1 FROM levypay P WHERE P.levyno = L.levyno) "
                        "AND EXISTS (SELECT 1 FROM levydep A WHERE A.levyno = L.levyno) ORDER BY L.levyno"));
    ASSERT_TRUE(levy.next()) << "the demo suite has no levy with costs, payments and deposits";
    // Rounded to cents, to compare with the printed two-decimal text.
    const Currency balance = Currency::fromString(levy.value(2).toString()).rounded(2);
    TamorLedgers::PrintAccountLedger(*module, *reports, levy.value(0).toString(), levy.value(1).toString(),
                                     QStringLiteral("Screen"));
    TamorLedgers::PrintActivityReport(*module, *reports, QStringLiteral("03/01/2025"), QStringLiteral("03/31/2025"));
    TamorLedgers::PrintExecutionFinancialHistory(*module, *reports, QStringLiteral("03/01/2025"),
                                                 QStringLiteral("03/31/2025"));
    ASSERT_EQ(prints.size(), 3);
    // The ledger's balance must equal that sum in the report's money format.
    EXPECT_EQ(allTexts(prints.at(0).report, QStringLiteral("lblBalance")),
              QStringList{ReportDisplay::text(QStringLiteral("$###,##0.00"), QVariant::fromValue(balance))});
    for (const RecordingOutput::Print &print : std::as_const(prints)) {
        const RenderedReport &printed = print.report;
        SCOPED_TRACE(printed.name.toStdString());
        ASSERT_FALSE(printed.pages.isEmpty());
        // Each report is written out as a specimen under the engine's name.
        writeSpecimen(printed, isPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"));
    }
    // Many levies with money in March: pages numbered to their count, the totals once.
    const RenderedReport &history = prints.at(2).report;
    // More than one execution, and a last page numbered n of n, show that the history flowed over
    // its pages.
    EXPECT_GT(allTexts(history, QStringLiteral("dbtExecutionNumber")).size(), 1);
    const QString last = QString::number(history.pages.size());
    EXPECT_EQ(textOf(history.pages.last(), QStringLiteral("sysPageSet")), "Page " + last + " of " + last);
    // The history's totals and the activity summary each print once.
    EXPECT_EQ(allTexts(history, QStringLiteral("calcReportBalance")).size(), 1);
    EXPECT_EQ(allTexts(prints.at(1).report, QStringLiteral("lblTotalReceived")).size(), 1);
}

// Instantiated once per engine, like the fixture it extends.
TAMORIX_BOTH_ENGINES(TamorLedgersDemoTest);
