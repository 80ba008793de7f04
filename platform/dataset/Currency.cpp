/*
 * Implements exact money on a signed 64-bit count of ten-thousandths. Arithmetic widens to
 * __int128 so sums and products cannot wrap, rounds through divideRounded, half away from zero,
 * and narrows back through checked, which raises EConvertError outside the 64-bit range. Parsing
 * and formatting work digit by digit on the text.
 */
#include "platform/dataset/Currency.h"

#include "platform/system/Exceptions.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace {

[[noreturn]] void overflow()
{
    throw EConvertError(QStringLiteral("Currency value out of range."));
}

std::int64_t checked(__int128 value)
{
    if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min())
        overflow();
    return static_cast<std::int64_t>(value);
}

// numerator / denominator, rounded half away from zero (denominator > 0).
__int128 divideRounded(__int128 numerator, __int128 denominator)
{
    const __int128 magnitude = numerator < 0 ? -numerator : numerator;
    __int128 quotient = magnitude / denominator;
    // A remainder of at least half the denominator rounds the magnitude up: 25 / 10 gives 2
    // remainder 5, and 10 >= 10 makes it 3; -25 / 10 gives -3.
    if ((magnitude % denominator) * 2 >= denominator)
        ++quotient;
    return numerator < 0 ? -quotient : quotient;
}

std::int64_t powerOfTen(int exponent)
{
    std::int64_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

int clampDecimals(int decimals)
{
    return decimals < 0 ? 0 : (decimals > 4 ? 4 : decimals);
}

} // namespace

Currency Currency::fromUnits(std::int64_t units)
{
    return Currency(checked(__int128(units) * Scale));
}

Currency Currency::fromString(const QString &text)
{
    return fromString(text, 4);
}

Currency Currency::fromString(const QString &text, int decimals)
{
    const int places = clampDecimals(decimals);
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.front() == u'-';
        s.remove(0, 1);
    }
    if (s.startsWith(u'$'))
        s.remove(0, 1);
    s.remove(u',');
    const qsizetype dot = s.indexOf(u'.');
    const QString whole = dot < 0 ? s : s.left(dot);
    const QString fraction = dot < 0 ? QString() : s.mid(dot + 1);
    const auto allDigits = [](const QString &part) {
        for (QChar c : part) {
            // isDigit also accepts non-ASCII digits, which subtracting '0' below cannot convert,
            // so they are refused.
            if (!c.isDigit() || c.unicode() > 127)
                return false;
        }
        return true;
    };
    // Either part may be empty ("5." or ".5") but not both; a second dot lands in the fraction and
    // fails the digit test.
    if ((whole.isEmpty() && fraction.isEmpty()) || !allDigits(whole) || !allDigits(fraction))
        throw EConvertError(QStringLiteral("'%1' is not a valid currency value.").arg(text));

    __int128 value = 0;
    for (QChar c : whole) {
        value = value * 10 + (c.unicode() - '0');
        // Stopping at the 64-bit maximum keeps value * Scale well inside __int128; checked still
        // rejects the final result.
        if (value > __int128(std::numeric_limits<std::int64_t>::max()))
            overflow();
    }
    // Half away from zero at n places depends on the decimal after them alone: the text is
    // rounded once, never first to four places and then again.
    __int128 digits = 0;
    __int128 scale = 1;
    // Only places + 1 decimals count: "10.00499" at two places takes 004 over 1000, and 400 / 1000
    // rounds to 0, giving 10.0000; "10.005" takes 500 / 1000, rounded up to 1, times 100 raw,
    // giving 10.0100.
    for (QChar c : fraction.left(places + 1)) {
        digits = digits * 10 + (c.unicode() - '0');
        scale *= 10;
    }
    __int128 raw = value * Scale + divideRounded(digits * powerOfTen(places), scale) * powerOfTen(4 - places);
    if (negative)
        raw = -raw;
    return Currency(checked(raw));
}

Currency Currency::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("Currency value out of range."));
    // Six places hide the binary noise of a stored decimal; the rounding to four then looks at
    // the fifth decimal alone, as fromString does.
    const double millionths = std::round(value * 1e6);
    // Beyond 9e18 the cast to int64 could overflow, so such magnitudes go through six-place text
    // instead.
    if (std::fabs(millionths) >= 9e18)
        return fromString(QString::number(value, 'f', 6));
    // Integer division drops the sixth decimal toward zero: 0.30000000000000004 becomes 300000
    // millionths, then 30000, then 3000 raw.
    const std::int64_t fiveDecimals = static_cast<std::int64_t>(millionths) / 10;
    return Currency(checked(divideRounded(fiveDecimals, 10)));
}

QString Currency::toString() const
{
    return toString(4);
}

QString Currency::toString(int decimals) const
{
    decimals = clampDecimals(decimals);
    const std::int64_t rounded = this->rounded(decimals).m_raw;
    // Digits written backwards into a buffer: grids format every amount they show.
    std::uint64_t magnitude =
        rounded < 0 ? 0 - static_cast<std::uint64_t>(rounded) : static_cast<std::uint64_t>(rounded);
    // Drops places that rounded() has already zeroed: raw -12345 at two decimals rounds to -12300,
    // leaving 123 and the text -1.23.
    magnitude /= static_cast<std::uint64_t>(powerOfTen(4 - decimals));
    char16_t buffer[32];
    char16_t *end = buffer + std::size(buffer);
    char16_t *p = end;
    for (int digit = 0; digit < decimals; ++digit) {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    }
    if (decimals > 0)
        *--p = u'.';
    do {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    // The sign follows the rounded value, so an amount that rounds to zero prints without a minus.
    if (rounded < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar *>(p), end - p);
}

Currency Currency::rounded(int decimals) const
{
    const std::int64_t unit = powerOfTen(4 - clampDecimals(decimals));
    return Currency(checked(divideRounded(m_raw, unit) * unit));
}

Currency Currency::operator-() const
{
    // Negating the 64-bit minimum would overflow in int64; in __int128 it reaches checked and
    // raises instead.
    return Currency(checked(-__int128(m_raw)));
}

Currency Currency::operator+(Currency other) const
{
    return Currency(checked(__int128(m_raw) + other.m_raw));
}

Currency Currency::operator-(Currency other) const
{
    return Currency(checked(__int128(m_raw) - other.m_raw));
}

Currency Currency::operator*(std::int64_t factor) const
{
    return Currency(checked(__int128(m_raw) * factor));
}

Currency Currency::operator*(Currency other) const
{
    // The raw product is in units of 10^-8; dividing by Scale returns to ten-thousandths: 2.5000 *
    // 0.1000 is 25000 * 1000 / 10000 = 2500, that is 0.2500.
    return Currency(checked(divideRounded(__int128(m_raw) * other.m_raw, Scale)));
}

Currency Currency::operator/(std::int64_t divisor) const
{
    if (divisor == 0)
        throw EConvertError(QStringLiteral("Currency division by zero."));
    __int128 numerator = m_raw;
    __int128 denominator = divisor;
    // divideRounded needs a positive denominator, so the sign moves to the numerator: raw 5 / -2
    // becomes -5 / 2, rounded to -3.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return Currency(checked(divideRounded(numerator, denominator)));
}
