/*
 * Checks the levy money calculations on exact decimal types: Currency parsed from text, and
 * InterestRate held as millionths of a percent. Interest is computed per row on a principal chosen
 * by the interest option. Each row is split at calendar-year ends and at payment dates. Year parts
 * of one stretch are summed before rounding to the cent, while stretches between payments are
 * rounded apart. Totals add fees, costs and liquidation to what is owed and subtract payments.
 * Sale money and payments are then applied step by step through a1 to a5. calculateAll runs every
 * step; the step functions can be rerun alone, in the order fees, balance, application.
 */
#include "framework/util/LevyMoney.h"
#include "platform/system/Exceptions.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace LevyMoney;

inline void PrintTo(const Currency &value, std::ostream *os)
{
    *os << value.toString().toStdString();
}

namespace {

// Parses text, never a double, so fixtures state exact amounts.
Currency money(const char *text)
{
    return Currency::fromString(QString::fromLatin1(text));
}

// "" is a missing date.
QDate date(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Bad text throws EConvertError, as the first test shows.
InterestRate rate(const char *text)
{
    return InterestRate::fromString(QString::fromLatin1(text));
}

// An empty date text leaves that end of the row missing.
LevyInterestRow interestRow(const char *from, const char *to, const char *percent)
{
    return {date(from), date(to), rate(percent)};
}

} // namespace

TEST(LevyMoney, InterestRatesAreExactDecimals)
{
    const struct
    {
        const char *text;
        std::int64_t millionths;
    } texts[] = {
        {"6", 6000000},           {" 6.125 ", 6125000}, {"-0.5", -500000}, {"+.25", 250000},
        {"0.0000005", 1},         {"-0.0000005", -1},   {"0.00000049", 0}, {"999999.999999", 999999999999},
        {"0.1234564999", 123456},
    };
    // Six decimals are kept and the seventh rounds half away from zero: 0.0000005 gives 1 and
    // -0.0000005 gives -1, while 0.00000049 and 0.1234564999 round down. Surrounding blanks, a
    // leading + and a missing leading 0 are accepted.
    for (const auto &c : texts)
        EXPECT_EQ(rate(c.text).millionths(), c.millionths) << c.text;
    // The refused texts are empty, letters, a percent sign, an exponent, a comma, two points, and
    // anything that reaches 1,000,000 in size, including 999999.9999995 once rounded.
    for (const char *bad : {"", "abc", "6%", "1e2", "6,5", "1.2.3", "1000000", "999999.9999995", "-1000000"})
        EXPECT_THROW(rate(bad), EConvertError) << bad;

    // A stored double is read through its shortest decimal text, never its binary value.
    const struct
    {
        double value;
        std::int64_t millionths;
    } doubles[] = {{6.1, 6100000}, {0.07, 70000}, {1.15, 1150000}, {6.125, 6125000}, {1e-7, 0}, {-2.5, -2500000}};
    // 6.1 and 1.15 have no exact binary value yet give their decimal millionths; 1e-7 is under
    // half a millionth, so it gives 0.
    for (const auto &c : doubles)
        EXPECT_EQ(InterestRate::fromDouble(c.value).millionths(), c.millionths) << c.value;
    // NaN is refused, and so is 1e6, the first whole value out of range.
    EXPECT_THROW(InterestRate::fromDouble(std::numeric_limits<double>::quiet_NaN()), EConvertError);
    EXPECT_THROW(InterestRate::fromDouble(1e6), EConvertError);

    // A column's value as either engine hands it back.
    const struct
    {
        QVariant value;
        std::int64_t millionths;
    } values[] = {
        {QVariant(), 0},          {QVariant(QString()), 0},          {QVariant(QStringLiteral(" ")), 0},
        {QVariant(6.1), 6100000}, {QVariant(qlonglong(6)), 6000000}, {QVariant(QStringLiteral("4.750000")), 4750000}};
    // Null, empty and blank values read as 0. A double, an integer and text with trailing zeros
    // all read as exact rates, and text that is no number throws.
    for (const auto &c : values)
        EXPECT_EQ(InterestRate::fromValue(c.value).millionths(), c.millionths) << c.value.toString().toStdString();
    EXPECT_THROW(InterestRate::fromValue(QStringLiteral("six")), EConvertError);
}

// One interest row on a levy whose judgement is 10,000.00 and pre-judgement interest 2,000.00,
// at 6 % unless said: a day earns 600/365 = 1.6438… in a common year, 600/366 = 1.6393… in a
// leap year. Stretches are written [first day, last day].
TEST(LevyMoney, InterestOfOneRow)
{
    struct Payment
    {
        const char *date;
        const char *amount;
    };
    // By default interest goes on the judgement (option J) of 10,000.00; cases override the
    // option, and override the judgement where small amounts are needed.
    struct Case
    {
        const char *name;
        const char *from;
        const char *to;
        const char *rate;
        std::vector<Payment> payments;
        const char *expected;
        const char *intOption = "J";
        const char *judgement = "10000.00";
    };
    // P puts interest on the 2,000.00 pre-judgement interest, giving 120.00 for a full year at 6
    // %, and B on both amounts, giving 720.00. An empty or unknown option earns nothing.
    const Case cases[] = {
        // Year splits and leap years.
        {"within one year", "2021-03-01", "2021-03-31", "6", {}, "50.96"}, // 31 × 600/365 = 50.9589
        {"full common year", "2021-01-01", "2021-12-31", "6", {}, "600.00"},
        {"full leap year", "2020-01-01", "2020-12-31", "6", {}, "600.00"}, // 366/366; on 365 it were 601.64
        // 184 days of 2019: 302.4658; 182 of 2020: 298.3607; sum 600.8264
        {"into a leap year", "2019-07-01", "2020-06-30", "6", {}, "600.83"},
        // 184 days of 2020: 301.6393; 181 of 2021: 297.5342; sum 599.1736
        {"out of a leap year", "2020-07-01", "2021-06-30", "6", {}, "599.17"},
        // 1 day of 2019: 1.6438; 366 of 2020: 600.00; 2 of 2021: 3.2877; sum 604.9315
        {"over three years", "2019-12-31", "2021-01-02", "6", {}, "604.93"},
        // 184 days of 2019; January 1 alone after the year end earns nothing.
        {"single day after a year end", "2019-07-01", "2020-01-01", "6", {}, "302.47"},
        {"two days earn", "2021-01-01", "2021-01-02", "10", {}, "0.55", "J", "1000.00"}, // 2 × 100/365 = 0.5479
        // 31 days of 2019: 50.9589; 6 of 2020: 9.8361; sum 60.7950 (years rounded apart: 50.96 + 9.84)
        {"years summed before rounding", "2019-12-01", "2020-01-06", "6", {}, "60.79"},
        {"rate with decimals", "2021-01-01", "2021-12-31", "6.125", {}, "612.50"},
        {"principal pre-judgement interest", "2021-01-01", "2021-12-31", "6", {}, "120.00", "P"},
        {"principal both", "2021-01-01", "2021-12-31", "6", {}, "720.00", "B"},

        // Payment splits, all in a row over 2021 (600.00 unsplit); July 2 is day 183.
        // Split on DateFrom it would earn 0 + 364 × 300/365 = 299.18.
        {"payment on DateFrom", "2021-01-01", "2021-12-31", "6", {{"2021-01-01", "5000"}}, "600.00"},
        {"payment on DateTo", "2021-01-01", "2021-12-31", "6", {{"2021-12-31", "5000"}}, "600.00"},
        {"payments outside",
         "2021-01-01",
         "2021-12-31",
         "6",
         {{"2020-12-31", "5000"}, {"2022-01-01", "5000"}},
         "600.00"},
        // [1/1, 7/2] 183 × 600/365 = 300.8219 → 300.82; [7/3, 12/31] 182 × 360/365 = 179.5068 → 179.51
        {"payment inside", "2021-01-01", "2021-12-31", "6", {{"2021-07-02", "4000"}}, "480.33"},
        // [7/3, 7/2] between the two earns nothing: as one payment of 4,000.00.
        {"two payments on one day",
         "2021-01-01",
         "2021-12-31",
         "6",
         {{"2021-07-02", "2000"}, {"2021-07-02", "2000"}},
         "480.33"},
        // 300.82; [7/3, 7/3] alone earns nothing; [7/4, 12/31] 181 × 360/365 = 178.5205 → 178.52
        {"payments on adjacent days",
         "2021-01-01",
         "2021-12-31",
         "6",
         {{"2021-07-02", "2000"}, {"2021-07-03", "2000"}},
         "479.34"},
        // [1/1, 12/30] 364 × 600/365 = 598.3562; [12/31, 12/31] alone earns nothing
        {"single day after a payment", "2021-01-01", "2021-12-31", "6", {{"2021-12-30", "5000"}}, "598.36"},
        // 300.82; [7/3, 10/1] 91 × 360/365 = 89.7534 → 89.75; [10/2, 12/31] 91 × 300/365 = 74.7945 → 74.79
        {"payments in date order",
         "2021-01-01",
         "2021-12-31",
         "6",
         {{"2021-10-01", "1000"}, {"2021-07-02", "4000"}},
         "465.36"},
        // 300.82; [7/3, 12/31] 182 × -5,000 × 0.06/365 = -149.5890 → -149.59
        {"payment larger than the principal", "2021-01-01", "2021-12-31", "6", {{"2021-07-02", "15000"}}, "151.23"},
        {"payment without a date", "2021-01-01", "2021-12-31", "6", {{"", "5000"}}, "600.00"},

        // Degenerate rows.
        {"start equals end", "2021-05-05", "2021-05-05", "6", {}, "0.00"},
        {"reversed", "2021-12-31", "2021-01-01", "6", {{"2021-06-01", "5000"}}, "0.00"},
        {"IntOption empty", "2021-01-01", "2021-12-31", "6", {}, "0.00", ""},
        {"IntOption unknown", "2021-01-01", "2021-12-31", "6", {}, "0.00", "X"},
        // No principal: a payment inside must not make the rest of the row negative.
        {"IntOption empty, payment inside", "2021-01-01", "2021-12-31", "6", {{"2021-07-02", "4000"}}, "0.00", ""},
        {"IntOption unknown, payment inside", "2021-01-01", "2021-12-31", "6", {{"2021-07-02", "4000"}}, "0.00", "X"},
        {"rate empty", "2021-01-01", "2021-12-31", "0", {}, "0.00"},
        {"DateFrom empty", "", "2021-12-31", "6", {}, "0.00"},
        {"DateTo empty", "2021-01-01", "", "6", {{"2021-07-02", "4000"}}, "0.00"},
        {"both dates empty", "", "", "6", {}, "0.00"},

        // Exact half cents round away from zero.
        {"half a cent", "2021-01-01", "2021-12-31", "2", {}, "0.21", "J", "10.25"}, // 10.25 × 0.02 = 0.205
        {"negative half a cent", "2021-01-01", "2021-12-31", "2", {}, "-0.21", "J", "-10.25"},
        // 73 days of 2019: 73 × 1.65/365 = 0.33; 61 of 2020: 61 × 1.65/366 = 0.275; sum 0.605
        {"half a cent over a year end", "2019-10-20", "2020-03-01", "1", {}, "0.61", "J", "165.00"},
        // [1/1, 10/19] 292 × 1.025/365 = 0.82; [10/20, 12/31] 73 × -1.025/365 = -0.205 → -0.21
        // (rounding the sum 0.615 once, or halves up, would give 0.62)
        {"negative half a cent after a payment",
         "2021-01-01",
         "2021-12-31",
         "10",
         {{"2021-10-19", "20.50"}},
         "0.61",
         "J",
         "10.25"},
    };
    // Pre-judgement interest is fixed at 2,000.00 for every case. Amounts are compared as text, so
    // a mismatch shows both values.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LevyMoneyInputs inputs;
        inputs.intOption = QString::fromLatin1(c.intOption);
        inputs.judgementAmount = money(c.judgement);
        inputs.preInterest = money("2000.00");
        for (const Payment &p : c.payments)
            inputs.payments.append({date(p.date), money(p.amount)});
        const LevyInterestRow row = interestRow(c.from, c.to, c.rate);
        EXPECT_EQ(CalculateInterestRecord(inputs, row).toString(), money(c.expected).toString());
        // Without payments a J row is one plain period on the judgement, so InterestForPeriod must
        // agree, for the missing-date and single-day rows as well.
        if (c.payments.empty() && inputs.intOption == u"J") {
            EXPECT_EQ(InterestForPeriod(row.dateFrom, row.dateTo, row.rate, inputs.judgementAmount).toString(),
                      money(c.expected).toString());
        }
    }
}

TEST(LevyMoney, InterestBeyondRangeIsRefused)
{
    // The largest principals still compute exactly: 900 trillion × 0.000001 % = 9 million.
    EXPECT_EQ(InterestForPeriod(date("2021-01-01"), date("2021-12-31"), rate("0.000001"), money("900000000000000")),
              money("9000000.00"));
    // Over a century at the largest rate, the same principal leaves the representable range, and
    // CalculatePayments throws EConvertError instead of returning an amount.
    LevyMoneyInputs inputs;
    inputs.intOption = QStringLiteral("J");
    inputs.judgementAmount = money("900000000000000");
    inputs.interestRows = {interestRow("2000-01-01", "2099-12-31", "999999.999999")};
    LevyMoneyTotals totals;
    EXPECT_THROW(CalculatePayments(inputs, totals), EConvertError);
}

TEST(LevyMoney, SheriffsFeesCountEveryFeeButLiquidation)
{
    // Each fee its own power of two in cents, so a missed or doubled one shows.
    LevyMoneyInputs inputs;
    inputs.docketFee = money("0.01");
    inputs.certificationFee = money("0.02");
    inputs.levyFee = money("0.04");
    inputs.recordFee = money("0.08");
    inputs.releaseFee = money("0.16");
    inputs.satisfaction = money("0.32");
    inputs.advertisementFee = money("0.64");
    inputs.billOfSaleFee = money("1.28");
    inputs.holdingSaleFee = money("2.56");
    // The liquidation amount is large so that counting it would show. The expected 5.11 is 1 + 2 +
    // … + 256 cents, every other fee counted once.
    inputs.liquidationAmount = money("1000.00");
    LevyMoneyTotals totals;
    CalculateSheriffsFees(inputs, totals);
    EXPECT_EQ(totals.sheriffsFees, money("5.11"));
}

TEST(LevyMoney, WorkedExample)
{
    // Option B puts interest on 10,500.00. The two payments split the single row into three
    // stretches, each checked below before the totals.
    LevyMoneyInputs inputs;
    inputs.judgementAmount = money("10000.00");
    inputs.preInterest = money("500.00");
    inputs.intOption = QStringLiteral("B");
    inputs.interestRows = {interestRow("2019-07-01", "2020-06-30", "6")};
    inputs.payments = {{date("2019-10-15"), money("1000.00")}, {date("2020-03-01"), money("500.00")}};
    inputs.certificationFee = money("12.00");
    inputs.levyFee = money("50.00");
    inputs.recordFee = money("10.00");
    inputs.satisfaction = money("25.00");
    inputs.advertisementFee = money("100.00");
    inputs.billOfSaleFee = money("20.00");
    inputs.expenses = {money("300.00")};
    inputs.liquidationAmount = money("150.00");
    inputs.saleMoney = money("2000.00");
    inputs.depositAmount = money("500.00");
    inputs.additionalDeposits = {money("250.00")};

    // 107 days of 2019: 107 × 10,500 × 0.06/365 = 184.6849
    EXPECT_EQ(InterestForPeriod(date("2019-07-01"), date("2019-10-15"), rate("6"), money("10500")), money("184.68"));
    // 77 days of 2019: 120.2466; 61 days of 2020: 61 × 9,500 × 0.06/366 = 95.0000
    EXPECT_EQ(InterestForPeriod(date("2019-10-16"), date("2020-03-01"), rate("6"), money("9500")), money("215.25"));
    // 121 days of 2020: 121 × 9,000 × 0.06/366 = 178.5246
    EXPECT_EQ(InterestForPeriod(date("2020-03-02"), date("2020-06-30"), rate("6"), money("9000")), money("178.52"));

    // Interest is 184.68 + 215.25 + 178.52 = 578.45. Fees are 12 + 50 + 10 + 25 + 100 + 20 =
    // 217.00, without the liquidation. Total due is 10,000.00 + 500.00 + 578.45 + 217.00 + 300.00
    // + 150.00 = 11,745.45, and the 1,500.00 paid leaves 10,245.45.
    const LevyMoneyTotals totals = calculateAll(inputs);
    EXPECT_EQ(totals.interestAmounts, QList<Currency>{money("578.45")});
    EXPECT_EQ(totals.totalInterest, money("578.45"));
    EXPECT_EQ(totals.sheriffsFees, money("217.00"));
    EXPECT_EQ(totals.variousCosts, money("300.00"));
    EXPECT_EQ(totals.totalPayments, money("1500.00"));
    EXPECT_EQ(totals.totalDue, money("11745.45"));
    EXPECT_EQ(totals.balanceDue, money("10245.45"));
    // a1 is sale money plus payments, 2,000.00 + 1,500.00. a2 takes off the fees, a3 the costs and
    // a4 the liquidation. All of a4 goes to the judgement because it is below the 11,078.45 owed
    // there, so a5 is 0. The 500.00 and 250.00 deposits stay out of the application.
    EXPECT_EQ(totals.a1, money("3500.00"));
    EXPECT_EQ(totals.a2, money("3283.00"));
    EXPECT_EQ(totals.a3, money("2983.00"));
    EXPECT_EQ(totals.a4, money("2833.00"));
    EXPECT_EQ(totals.appliedToJudgement, money("2833.00"));
    EXPECT_EQ(totals.a5, money("0.00"));
    EXPECT_EQ(totals.applyAmount, money("0.00"));
    EXPECT_EQ(totals.addlDeposits, money("250.00"));
    EXPECT_EQ(totals.totalDeposits, money("750.00"));
    EXPECT_EQ(formatAmount(totals.totalDue), "$11,745.45");
    EXPECT_EQ(formatAmount(totals.balanceDue), "$10,245.45");
}

TEST(LevyMoney, EveryInterestRowStartsFromTheFullPrincipal)
{
    LevyMoneyInputs inputs;
    inputs.judgementAmount = money("10000.00");
    inputs.intOption = QStringLiteral("J");
    inputs.interestRows = {interestRow("2019-01-01", "2019-12-31", "6"), interestRow("2020-01-01", "2020-12-31", "6")};
    inputs.payments = {{date("2019-07-02"), money("5000.00")}, {QDate(), money("250.00")}};
    LevyMoneyTotals totals;
    // CalculatePayments fills in each row's interest as well as the payment total;
    // CalculateTotalInterest only sums the stored amounts.
    CalculatePayments(inputs, totals);
    CalculateTotalInterest(totals);
    // 2019: [1/1, 7/2] 183 × 600/365 = 300.8219 → 300.82; [7/3, 12/31] 182 × 300/365 = 149.5890 → 149.59.
    // 2020 on the full 10,000.00, not on the 5,000.00 left after the payment (300.00).
    EXPECT_EQ(totals.interestAmounts, (QList<Currency>{money("450.41"), money("600.00")}));
    EXPECT_EQ(totals.totalInterest, money("1050.41"));
    // The undated payment counts in the total and splits nothing.
    EXPECT_EQ(totals.totalPayments, money("5250.00"));
}

// Judgement 700.00 + pre-judgement interest 250.00 + interest 50.00 (20 % on 250.00 over 2021)
// = 1,000.00; fees 100.00, costs 50.00 and liquidated expenses 25.00 come first (total due 1,175.00).
// Payments are dated after the interest row, so they do not change its interest.
TEST(LevyMoney, ApplicationOfSaleProceedsAndPayments)
{
    struct Case
    {
        const char *name;
        const char *sale;
        const char *payments;
        const char *a1;
        const char *a2;
        const char *a3;
        const char *a4;
        const char *applied;
        const char *a5;
        const char *balanceDue;
    };
    // The amount applied to the judgement is a4 capped at the 1,000.00 owed and never below 0, and
    // a5 is a4 minus that amount. A short sale leaves a5 at -115.00. Balance due subtracts
    // payments only, never sale money, so overpaying gives 1,175.00 - 1,375.00 = -200.00.
    const Case cases[] = {
        {"short sale", "60", "0", "$60.00", "-$40.00", "-$90.00", "-$115.00", "$0.00", "-$115.00", "$1,175.00"},
        {"surplus", "1500", "0", "$1,500.00", "$1,400.00", "$1,350.00", "$1,325.00", "$1,000.00", "$325.00",
         "$1,175.00"},
        {"exact cover", "1175", "0", "$1,175.00", "$1,075.00", "$1,025.00", "$1,000.00", "$1,000.00", "$0.00",
         "$1,175.00"},
        {"A4 exactly 0", "175", "0", "$175.00", "$75.00", "$25.00", "$0.00", "$0.00", "$0.00", "$1,175.00"},
        {"partly covered", "500", "175", "$675.00", "$575.00", "$525.00", "$500.00", "$500.00", "$0.00", "$1,000.00"},
        {"overpaid levy", "0", "1375", "$1,375.00", "$1,275.00", "$1,225.00", "$1,200.00", "$1,000.00", "$200.00",
         "-$200.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LevyMoneyInputs inputs;
        inputs.judgementAmount = money("700.00");
        inputs.preInterest = money("250.00");
        inputs.intOption = QStringLiteral("P");
        inputs.interestRows = {interestRow("2021-01-01", "2021-12-31", "20")};
        inputs.levyFee = money("100.00");
        inputs.expenses = {money("50.00")};
        inputs.liquidationAmount = money("25.00");
        inputs.saleMoney = money(c.sale);
        inputs.payments = {{date("2022-02-01"), money(c.payments)}};
        const LevyMoneyTotals totals = calculateAll(inputs);
        EXPECT_EQ(totals.totalInterest, money("50.00"));
        EXPECT_EQ(formatAmount(totals.a1), c.a1);
        EXPECT_EQ(formatAmount(totals.a2), c.a2);
        EXPECT_EQ(formatAmount(totals.a3), c.a3);
        EXPECT_EQ(formatAmount(totals.a4), c.a4);
        EXPECT_EQ(formatAmount(totals.appliedToJudgement), c.applied);
        EXPECT_EQ(formatAmount(totals.a5), c.a5);
        EXPECT_EQ(totals.applyAmount, totals.a5);
        EXPECT_EQ(formatAmount(totals.balanceDue), c.balanceDue);
    }
}

TEST(LevyMoney, StepsRecomputeOnlyTheirOwnPart)
{
    LevyMoneyInputs inputs;
    inputs.judgementAmount = money("1000.00");
    inputs.levyFee = money("100.00");
    inputs.saleMoney = money("500.00");
    // Balance due is 1,000.00 + 100.00; the 500.00 of sale money does not reduce it.
    LevyMoneyTotals totals = calculateAll(inputs);
    EXPECT_EQ(totals.balanceDue, money("1100.00"));

    // A changed fee, as the fee edits' exit reruns fees, balance and application.
    inputs.levyFee = money("150.00");
    // Rerunning fees alone leaves the balance stale. CalculateBalanceDue then picks up the new
    // fee, and ApplyPayments recomputes a2 as 500.00 - 150.00, all of which is under the
    // judgement.
    CalculateSheriffsFees(inputs, totals);
    EXPECT_EQ(totals.balanceDue, money("1100.00"));
    CalculateBalanceDue(inputs, totals);
    ApplyPayments(inputs, totals);
    EXPECT_EQ(totals.balanceDue, money("1150.00"));
    EXPECT_EQ(totals.a2, money("350.00"));
    EXPECT_EQ(totals.appliedToJudgement, money("350.00"));

    // Amounts of interest rows as stored, summed without the interest being recomputed.
    totals.interestAmounts = {money("12.34"), money("-0.34")};
    // 12.34 - 0.34 gives exactly 12.00.
    CalculateTotalInterest(totals);
    EXPECT_EQ(totals.totalInterest, money("12.00"));
}

TEST(LevyMoney, FormattedLabels)
{
    // Fees of 0.10 and 0.20 against sale proceeds of 0.30 leave exactly nothing; in binary
    // floating point the same steps leave a tiny negative that prints as "-$0.00".
    const double binaryA2 = 0.30 - 0.10 - 0.20;
    EXPECT_LT(binaryA2, 0.0);
    LevyMoneyInputs inputs;
    inputs.saleMoney = money("0.30");
    inputs.levyFee = money("0.10");
    inputs.recordFee = money("0.20");
    // With Currency, a1 is 0.30 and both a2 and a5 come out at exactly 0.00 after the two fees.
    const LevyMoneyTotals totals = calculateAll(inputs);
    EXPECT_EQ(formatAmount(totals.a1), "$0.30");
    EXPECT_EQ(formatAmount(totals.a2), "$0.00");
    EXPECT_EQ(formatAmount(totals.a5), "$0.00");
    // The minus sign comes before the dollar sign, thousands are grouped with commas, and two
    // decimals show.
    EXPECT_EQ(formatAmount(money("-1234.5")), "-$1,234.50");
    EXPECT_EQ(formatAmount(money("1234567.891")), "$1,234,567.89");
}
