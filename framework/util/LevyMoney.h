#pragma once

#include "platform/dataset/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>

// An annual interest rate in percent, as an exact decimal of up to six places (the rate columns
// are NUMERIC(12,6)): a whole number of millionths of a percent, never a binary float.
class InterestRate
{
public:
    static constexpr std::int64_t Scale = 1000000;

    constexpr InterestRate() = default;
    static constexpr InterestRate fromMillionths(std::int64_t millionths) { return InterestRate(millionths); }
    // Text such as "6", "6.125" or "-0.5"; more than six decimals round half away from zero, as
    // the column does. Raises EConvertError for other text or a value the column cannot hold.
    static InterestRate fromString(const QString &text);
    // A value an engine handed back as a double, read through its shortest decimal text, so 6.1
    // is 6.100000 exactly.
    static InterestRate fromDouble(double value);
    // A rate column's value as an engine hands it back: NULL or blank text is 0, a double is read
    // through fromDouble, anything else through its text.
    static InterestRate fromValue(const QVariant &value);

    constexpr std::int64_t millionths() const { return m_millionths; }

    constexpr bool operator==(const InterestRate &) const = default;

private:
    constexpr explicit InterestRate(std::int64_t millionths)
        : m_millionths(millionths)
    {
    }
    std::int64_t m_millionths = 0;
};

// One debtor payment. A null date counts in the total payments and splits no interest row.
struct LevyPayment
{
    QDate payDate;
    Currency amount;
};

// One interest row. A null date on either end earns nothing.
struct LevyInterestRow
{
    QDate dateFrom;
    QDate dateTo;
    InterestRate rate;
};

// What the levy's money rules read: the levy row, its execution's two fees and the levy's detail
// rows. Empty columns are 0 (an empty IntOption earns no interest); dates are calendar dates
// (the caller drops any time of day).
struct LevyMoneyInputs
{
    Currency judgementAmount;
    Currency preInterest;
    QString intOption; // "J" judgement, "P" pre-judgement interest, "B" both
    Currency levyFee;
    Currency recordFee;
    Currency releaseFee;
    Currency satisfaction;
    Currency advertisementFee;
    Currency billOfSaleFee;
    Currency holdingSaleFee;
    Currency liquidationAmount;
    Currency depositAmount;
    Currency saleMoney;
    Currency docketFee; // of the execution
    Currency certificationFee; // of the execution
    QList<Currency> expenses;
    QList<Currency> additionalDeposits;
    QList<LevyPayment> payments;
    QList<LevyInterestRow> interestRows;
};

// What the rules compute, shown on the levy form's Calculations page.
struct LevyMoneyTotals
{
    Currency sheriffsFees;
    Currency variousCosts;
    Currency addlDeposits;
    Currency totalDeposits;
    Currency totalPayments;
    QList<Currency> interestAmounts; // one per interest row, in the inputs' order
    Currency totalInterest;
    Currency totalDue;
    Currency balanceDue;
    // Running balances of the application of sale proceeds and payments.
    Currency a1; // sale proceeds + payments
    Currency a2; // - sheriff's fees
    Currency a3; // - costs to levy
    Currency a4; // - liquidated expenses
    Currency a5; // - amount applied to the judgement
    Currency appliedToJudgement;
    Currency applyAmount; // = a5
};

// The levy's money rules. Each step fills its own part of the totals from the inputs and from
// the parts computed before it; a caller that changes one input reruns that step and the steps
// after it. Amounts are exact; Currency raises EConvertError where one leaves its range.
namespace LevyMoney {

// DocketFee + CertificationFee + the levy's seven fees (not LiquidationAmount).
void CalculateSheriffsFees(const LevyMoneyInputs &inputs, LevyMoneyTotals &totals);
// The sum of the expenses.
void CalculateVariousCosts(const LevyMoneyInputs &inputs, LevyMoneyTotals &totals);
// The additional deposits and, with the cost deposit, the total deposit.
void CalculateDeposits(const LevyMoneyInputs &inputs, LevyMoneyTotals &totals);
// The total payments and every interest row's amount; CalculateTotalInterest follows.
void CalculatePayments(const LevyMoneyInputs &inputs, LevyMoneyTotals &totals);
// The interest of one row: simple interest on the full principal chosen by IntOption, cut
// into stretches at the payments dated strictly inside the row, each stretch rounded to cents.
Currency CalculateInterestRecord(const LevyMoneyInputs &inputs, const LevyInterestRow &row);
// Simple interest on the principal from start to end, year by year on each year's length,
// rounded to whole cents half away from zero. The end day counts only when start is before
// it: a stretch whose start equals its end earns nothing.
Currency InterestForPeriod(QDate start, QDate end, InterestRate rate, Currency principal);
// The sum of the interest rows' amounts.
void CalculateTotalInterest(LevyMoneyTotals &totals);
// Total due and balance due (sale proceeds and deposits do not enter them).
void CalculateBalanceDue(const LevyMoneyInputs &inputs, LevyMoneyTotals &totals);
// The application of sale proceeds and payments: fees, costs and liquidated expenses in full,
// then the judgement, interest included, up to what is left.
void ApplyPayments(const LevyMoneyInputs &inputs, LevyMoneyTotals &totals);

// Every step in order, as the levy form recomputes when it shows a levy.
LevyMoneyTotals calculateAll(const LevyMoneyInputs &inputs);
// An amount as the Calculations page shows it ("$###,##0.00", "-$200.00").
QString formatAmount(Currency amount);

} // namespace LevyMoney
