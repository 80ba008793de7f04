/*
 * Works out a levy's money totals in exact integers: interest rates parse into millionths of a
 * percent, and fees, costs, deposits and payments are summed into LevyMoneyTotals. calculateAll
 * runs the steps in a fixed order because later steps read totals earlier ones set:
 * CalculatePayments fills the per-row interest that CalculateTotalInterest sums, and
 * CalculateBalanceDue and ApplyPayments then read that sum. Interest uses 128-bit products over a
 * common year denominator and is rounded half away from zero to whole cents; a result too large
 * raises EConvertError.
 */
#include "framework/util/LevyMoney.h"

#include "platform/dataset/DisplayFormat.h"
#include "platform/system/Exceptions.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The largest magnitude a NUMERIC(12,6) rate holds, plus one millionth.
constexpr std::int64_t RateLimit = 1000000LL * InterestRate::Scale;

// A day of a 365-day year is 366/(365 × 366) of a year, a day of a leap year 365/(365 × 366):
// the years of a stretch add up exactly on this common denominator.
constexpr std::int64_t YearDenominator = 365 * 366;
// Ten-thousandths of a dollar times millionths of a percent, to cents.
constexpr std::int64_t CentsDenominator = 10000LL * InterestRate::Scale;

// numerator / denominator, rounded half away from zero (denominator > 0).
__int128 divideRounded(__int128 numerator, __int128 denominator)
{
    // Rounding the magnitude and restoring the sign keeps the rounding symmetric: 7/2 gives 3
    // remainder 1, and 1×2 ≥ 2 makes it 4, so -7/2 gives -4.
    const __int128 magnitude = numerator < 0 ? -numerator : numerator;
    __int128 quotient = magnitude / denominator;
    if ((magnitude % denominator) * 2 >= denominator)
        ++quotient;
    return numerator < 0 ? -quotient : quotient;
}

bool isAsciiDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

Currency principalOf(const LevyMoneyInputs &inputs)
{
    // The option must match exactly; any other text gives a zero principal, and hasInterestOption
    // accepts the same three values.
    if (inputs.intOption == u"J")
        return inputs.judgementAmount;
    if (inputs.intOption == u"P")
        return inputs.preInterest;
    if (inputs.intOption == u"B")
        return inputs.judgementAmount + inputs.preInterest;
    return Currency();
}

bool hasInterestOption(const LevyMoneyInputs &inputs)
{
    return inputs.intOption == u"J" || inputs.intOption == u"P" || inputs.intOption == u"B";
}

Currency sum(const QList<Currency> &amounts)
{
    Currency total;
    for (Currency amount : amounts)
        total += amount;
    return total;
}

[[noreturn]] void interestOutOfRange(QDate start, QDate end, Currency principal)
{
    throw EConvertError(QStringLiteral("The interest on %1 from %2 to %3 is out of range.")
                            .arg(principal.toString(2), start.toString(Qt::ISODate), end.toString(Qt::ISODate)));
}

} // namespace

InterestRate InterestRate::fromString(const QString &text)
{
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.front() == u'-';
        s.remove(0, 1);
    }
    const qsizetype dot = s.indexOf(u'.');
    const QString whole = dot < 0 ? s : s.left(dot);
    const QString fraction = dot < 0 ? QString() : s.mid(dot + 1);
    // Either side of the point may be empty, so ".5" and "5." are read, while a lone sign, a lone
    // point or a second point (which leaves a non-digit in the fraction) is rejected.
    if ((whole.isEmpty() && fraction.isEmpty()) || !isAsciiDigits(whole) || !isAsciiDigits(fraction))
        throw EConvertError(QStringLiteral("'%1' is not a valid interest rate.").arg(text));

    const auto outOfRange = [&text]() {
        return EConvertError(QStringLiteral("The interest rate '%1' is out of range.").arg(text));
    };
    std::int64_t units = 0;
    for (QChar c : whole) {
        units = units * 10 + (c.unicode() - u'0');
        // Stopping once the whole part reaches 1000000 also keeps a long run of digits from
        // overflowing units.
        if (units >= RateLimit / Scale)
            throw outOfRange();
    }
    // Half away from zero at six places depends on the seventh decimal alone.
    std::int64_t digits = 0;
    std::int64_t scale = 1;
    // "6.1234565" reads digits 1234565 over scale 10^7; ×10^6 and divided gives 123456.5, which
    // rounds to 123457 millionths.
    for (QChar c : fraction.left(7)) {
        digits = digits * 10 + (c.unicode() - u'0');
        scale *= 10;
    }
    // The rounded fraction can reach a whole unit ("0.9999999" gives 1000000 millionths), so the
    // range is checked again on the sum.
    std::int64_t millionths = units * Scale + static_cast<std::int64_t>(divideRounded(__int128(digits) * Scale, scale));
    if (millionths >= RateLimit)
        throw outOfRange();
    return InterestRate(negative ? -millionths : millionths);
}

InterestRate InterestRate::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("The interest rate is not a number."));
    return fromString(QString::number(value, 'f', QLocale::FloatingPointShortest));
}

InterestRate InterestRate::fromValue(const QVariant &value)
{
    if (value.isNull())
        return InterestRate();
    if (value.typeId() == QMetaType::Double)
        return fromDouble(value.toDouble());
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? InterestRate() : fromString(text);
}

namespace LevyMoney {

void CalculateSheriffsFees(const LevyMoneyInputs &inputs, LevyMoneyTotals &totals)
{
    totals.sheriffsFees = inputs.docketFee + inputs.certificationFee + inputs.levyFee + inputs.recordFee
                          + inputs.releaseFee + inputs.satisfaction + inputs.advertisementFee + inputs.billOfSaleFee
                          + inputs.holdingSaleFee;
}

void CalculateVariousCosts(const LevyMoneyInputs &inputs, LevyMoneyTotals &totals)
{
    totals.variousCosts = sum(inputs.expenses);
}

void CalculateDeposits(const LevyMoneyInputs &inputs, LevyMoneyTotals &totals)
{
    totals.addlDeposits = sum(inputs.additionalDeposits);
    totals.totalDeposits = inputs.depositAmount + totals.addlDeposits;
}

void CalculatePayments(const LevyMoneyInputs &inputs, LevyMoneyTotals &totals)
{
    Currency payments;
    for (const LevyPayment &payment : inputs.payments)
        payments += payment.amount;
    totals.totalPayments = payments;
    // Clearing first means a rerun replaces the amounts instead of appending a second set.
    totals.interestAmounts.clear();
    for (const LevyInterestRow &row : inputs.interestRows)
        totals.interestAmounts.append(CalculateInterestRecord(inputs, row));
}

Currency CalculateInterestRecord(const LevyMoneyInputs &inputs, const LevyInterestRow &row)
{
    // Without an interest option there is no principal: the payments must not turn that into
    // negative interest.
    if (!row.dateFrom.isValid() || !row.dateTo.isValid() || !hasInterestOption(inputs))
        return Currency();
    // Only payments strictly inside the row split it; every row starts from the full principal.
    QList<LevyPayment> inside;
    // A payment dated on either end of the row does not split it, and stable_sort keeps payments
    // on the same date in their input order.
    for (const LevyPayment &payment : inputs.payments) {
        if (payment.payDate.isValid() && row.dateFrom < payment.payDate && payment.payDate < row.dateTo)
            inside.append(payment);
    }
    std::stable_sort(inside.begin(), inside.end(),
                     [](const LevyPayment &a, const LevyPayment &b) { return a.payDate < b.payDate; });

    Currency principal = principalOf(inputs);
    Currency amount;
    QDate start = row.dateFrom;
    for (const LevyPayment &payment : inside) {
        // For a row from 1 to 31 January with a payment on the 10th, the first stretch covers 1 to
        // 10 January and the next starts on the 11th with the reduced principal; a second payment
        // on the same date yields a stretch that starts after it ends, which earns nothing.
        amount += InterestForPeriod(start, payment.payDate, row.rate, principal);
        principal -= payment.amount; // may go below zero: later stretches then earn negative interest
        start = payment.payDate.addDays(1);
    }
    return amount + InterestForPeriod(start, row.dateTo, row.rate, principal);
}

Currency InterestForPeriod(QDate start, QDate end, InterestRate rate, Currency principal)
{
    if (!start.isValid() || !end.isValid())
        return Currency();
    const QDate first = start;
    std::int64_t yearParts = 0; // days / days in year, over YearDenominator
    // Each day of a 365-day year adds 366 and each day of a leap year adds 365, so 10 days of a
    // common year give 3660, which over 133590 is exactly 10/365.
    while (start < end) {
        const QDate yearEnd(start.year(), 12, 31);
        const QDate periodEnd = end < yearEnd ? end : yearEnd;
        const std::int64_t days = start.daysTo(periodEnd) + 1;
        yearParts += days * (QDate::isLeapYear(start.year()) ? 365 : 366);
        start = periodEnd.addDays(1);
    }
    // principal × rate fits in 104 bits; the product with the year parts is checked.
    __int128 numerator = 0;
    // principal.raw() is in ten-thousandths of a dollar; $1000 at 6% over a whole common year is
    // 10^7 × 6×10^6 × 133590, which divided by 10^10 × 133590 gives 6000 cents.
    if (__builtin_mul_overflow(__int128(principal.raw()) * rate.millionths(), __int128(yearParts), &numerator))
        interestOutOfRange(first, end, principal);
    const __int128 cents = divideRounded(numerator, __int128(CentsDenominator) * YearDenominator);
    // The cents are multiplied by 100 back into raw units below, so anything beyond a hundredth of
    // the int64 range would overflow there.
    if (cents > std::numeric_limits<std::int64_t>::max() / 100
        || cents < std::numeric_limits<std::int64_t>::min() / 100)
        interestOutOfRange(first, end, principal);
    return Currency::fromRaw(static_cast<std::int64_t>(cents) * 100);
}

void CalculateTotalInterest(LevyMoneyTotals &totals)
{
    totals.totalInterest = sum(totals.interestAmounts);
}

void CalculateBalanceDue(const LevyMoneyInputs &inputs, LevyMoneyTotals &totals)
{
    totals.totalDue = inputs.judgementAmount + inputs.preInterest + totals.totalInterest + totals.sheriffsFees
                      + totals.variousCosts + inputs.liquidationAmount;
    totals.balanceDue = totals.totalDue - totals.totalPayments;
}

void ApplyPayments(const LevyMoneyInputs &inputs, LevyMoneyTotals &totals)
{
    // Each running balance subtracts one charge from the one before it, and the form shows every
    // stage.
    totals.a1 = inputs.saleMoney + totals.totalPayments;
    totals.a2 = totals.a1 - totals.sheriffsFees;
    totals.a3 = totals.a2 - totals.variousCosts;
    totals.a4 = totals.a3 - inputs.liquidationAmount;
    const Currency judgementTotal = inputs.judgementAmount + inputs.preInterest + totals.totalInterest;
    // Judgement, pre-judgement interest and computed interest are applied in full when a4 covers
    // them; otherwise whatever positive a4 remains is applied (500 against 800 applies 500 and
    // leaves a5 at 0), and a negative a4 applies nothing, so a5 stays negative.
    if (judgementTotal <= totals.a4)
        totals.appliedToJudgement = judgementTotal;
    else
        totals.appliedToJudgement = totals.a4 > Currency() ? totals.a4 : Currency();
    totals.a5 = totals.a4 - totals.appliedToJudgement;
    totals.applyAmount = totals.a5;
}

LevyMoneyTotals calculateAll(const LevyMoneyInputs &inputs)
{
    // Reordering these calls would let a step read totals that are still zero, such as the
    // interest before CalculatePayments has filled it.
    LevyMoneyTotals totals;
    CalculateSheriffsFees(inputs, totals);
    CalculateVariousCosts(inputs, totals);
    CalculateDeposits(inputs, totals);
    CalculatePayments(inputs, totals);
    CalculateTotalInterest(totals);
    CalculateBalanceDue(inputs, totals);
    ApplyPayments(inputs, totals);
    return totals;
}

QString formatAmount(Currency amount)
{
    return DisplayFormat::formatCurrency(QStringLiteral("$###,##0.00"), amount);
}

} // namespace LevyMoney
