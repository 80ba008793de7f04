#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>

// Exact money: a whole number of ten-thousandths in 64 bits. Never computed in double; rounding
// is half away from zero. Overflow raises EConvertError.
class Currency
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    // Whole units ("Currency(5)" is 5.0000).
    static Currency fromUnits(std::int64_t units);
    // Ten-thousandths as stored.
    static constexpr Currency fromRaw(std::int64_t raw) { return Currency(raw); }
    // Text such as "-1,234.5678" or "0.1"; blanks around, group commas and a leading "$" are
    // allowed; more than four decimals round half away from zero. Raises EConvertError.
    static Currency fromString(const QString &text);
    // The same rounded to the given number of decimals (0..4) straight from the text, half away
    // from zero ("10.00499" is 10.00 to the cent, never 10.0050 and then 10.01).
    static Currency fromString(const QString &text, int decimals);
    // A value an engine handed back as a binary double (SQLite NUMERIC): rounded to four
    // decimals through its shortest decimal text, so 0.30000000000000004 reads 0.3000.
    static Currency fromDouble(double value);

    constexpr std::int64_t raw() const { return m_raw; }
    // "-1234.5000": a plain decimal with four places, the form bound to SQL.
    QString toString() const;
    // With the given number of decimals (0..4), rounded half away from zero.
    QString toString(int decimals) const;
    // For display and reports only; never feed it back into money arithmetic.
    double toDouble() const { return double(m_raw) / Scale; }

    // Rounded half away from zero to the given number of decimals (0..4).
    Currency rounded(int decimals) const;

    Currency operator-() const;
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency operator*(std::int64_t factor) const;
    // Product of two amounts (an amount times a rate), rounded half away from zero.
    Currency operator*(Currency other) const;
    // Divided by a whole number, rounded half away from zero; raises EConvertError on zero.
    Currency operator/(std::int64_t divisor) const;
    Currency &operator+=(Currency other) { return *this = *this + other; }
    Currency &operator-=(Currency other) { return *this = *this - other; }

    constexpr auto operator<=>(const Currency &) const = default;
    constexpr bool operator==(const Currency &) const = default;

private:
    constexpr explicit Currency(std::int64_t raw)
        : m_raw(raw)
    {
    }
    std::int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
