/*
 * Checks the exact money type: parsing and formatting text, arithmetic, rounding from text and
 * from doubles, and the EConvertError each kind of bad input raises. The expected raw values show
 * four implied decimal places. For example, 0.1 is held as 1000, so the largest 64-bit raw value
 * prints as 922337203685477.5807. Each table-driven test loops over its cases under SCOPED_TRACE,
 * so a failure names the input that caused it.
 */
#include "platform/dataset/Currency.h"
#include "platform/system/Exceptions.h"

#include <gtest/gtest.h>
#include <limits>

TEST(Currency, ParsesAndFormatsExactly)
{
    struct Case
    {
        const char *text;
        std::int64_t raw;
        const char *formatted;
    };
    // Digits past the fourth place round half away from zero: 0.00005 gives raw 1, -0.00005 gives
    // -1 and 0.000049999 gives 0. Grouping commas, a dollar sign and surrounding blanks are
    // dropped before parsing, and a leading point is read as 0.5.
    const Case cases[] = {
        {"0.1", 1000, "0.1000"},      {"-1,234.5", -12345000, "-1234.5000"},
        {" $12 ", 120000, "12.0000"}, {".5", 5000, "0.5000"},
        {"0.00005", 1, "0.0001"},     {"-0.00005", -1, "-0.0001"},
        {"0.000049999", 0, "0.0000"}, {"922337203685477.5807", INT64_MAX, "922337203685477.5807"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Currency value = Currency::fromString(QString::fromLatin1(c.text));
        EXPECT_EQ(value.raw(), c.raw);
        EXPECT_EQ(value.toString(), QString::fromLatin1(c.formatted));
    }
    // Each of these throws: empty text, letters, two points, exponent form, a value one raw unit
    // past the 64-bit range, and a blank between the sign and the digits.
    for (const char *bad : {"", "abc", "1.2.3", "1e5", "922337203685477.5808", "- 1"})
        EXPECT_THROW(Currency::fromString(QString::fromLatin1(bad)), EConvertError) << bad;
}

TEST(Currency, ArithmeticStaysExact)
{
    const Currency sum = Currency::fromString("0.10") + Currency::fromString("0.20");
    EXPECT_EQ(sum, Currency::fromString("0.30"));
    Currency total;
    // A thousand additions of 0.01 must come to exactly 10 units, a sum that repeated binary
    // floating-point addition does not reach exactly.
    for (int i = 0; i < 1000; ++i)
        total += Currency::fromString("0.01");
    EXPECT_EQ(total, Currency::fromUnits(10));
    EXPECT_EQ((Currency::fromString("10.00") / 3).toString(), "3.3333");
    EXPECT_EQ((Currency::fromString("-10.00") / 3).toString(), "-3.3333");
    // The product of two amounts is again a four-place amount: 100 times 0.0825 reads back as
    // 8.2500.
    EXPECT_EQ((Currency::fromString("100.00") * Currency::fromString("0.0825")).toString(), "8.2500");
    EXPECT_EQ((Currency::fromString("1.00") * 3 - Currency::fromString("0.5")).toString(2), "2.50");
    EXPECT_LT(Currency::fromString("-0.01"), Currency());
    // Overflow past the raw range and division by zero both throw instead of producing a value.
    EXPECT_THROW(Currency::fromRaw(INT64_MAX) + Currency::fromRaw(1), EConvertError);
    EXPECT_THROW(Currency::fromUnits(1) / 0, EConvertError);
}

TEST(Currency, RoundsHalfAwayFromZero)
{
    struct Case
    {
        const char *value;
        int decimals;
        const char *expected;
    };
    const Case cases[] = {
        {"2.345", 2, "2.35"}, {"-2.345", 2, "-2.35"}, {"2.344", 2, "2.34"},
        {"2.5", 0, "3"},      {"-2.5", 0, "-3"},      {"0.0049", 2, "0.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Currency::fromString(c.value).toString(c.decimals), QString::fromLatin1(c.expected));
        EXPECT_EQ(Currency::fromString(c.value).rounded(c.decimals).toString(c.decimals),
                  QString::fromLatin1(c.expected));
    }
    // As a double, 0.1 + 0.2 is not exactly 0.3, yet it converts to the same amount as the text
    // 0.3.
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2), Currency::fromString("0.3"));
    EXPECT_EQ(Currency::fromDouble(-1234.56789), Currency::fromString("-1234.5679"));
    // Read back from a double, an amount rounds at four places as its six-place text would.
    const struct
    {
        double value;
        const char *expected;
    } doubles[] = {
        {0.00005, "0.0001"},
        {-0.00005, "-0.0001"},
        {0.000049, "0.0000"},
        {2.675, "2.6750"},
        {1234.56785, "1234.5679"},
        {-0.0, "0.0000"},
        {9999999.9999, "9999999.9999"},
        {-123456789.1235, "-123456789.1235"},
        {12345678901234.5, "12345678901234.5000"},
    };
    // For example, 1234.56785 as a double is not exactly that decimal. Rounded at six places it is
    // 1234.567850, which then rounds half away from zero to 1234.5679. Negative zero prints
    // without a sign.
    for (const auto &c : doubles) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Currency::fromDouble(c.value).toString(), QString::fromLatin1(c.expected));
    }
    // Infinity and 1e300, far beyond the raw range, cannot convert and throw.
    EXPECT_THROW(Currency::fromDouble(std::numeric_limits<double>::infinity()), EConvertError);
    EXPECT_THROW(Currency::fromDouble(1e300), EConvertError);
}

TEST(Currency, TextRoundsOnceToTheWantedDecimals)
{
    struct Case
    {
        const char *text;
        int decimals;
        const char *expected;
    };
    // The second argument rounds the parsed text once, at that many places, and the amount still
    // prints with four. So 10.00499 at two places gives 10.0000, where rounding first at four
    // places (10.0050) and then at two would give 10.0100.
    const Case cases[] = {
        {"12.345", 2, "12.3500"},      {"1,234.565", 2, "1234.5700"}, {"10.004", 2, "10.0000"},
        {"10.005", 2, "10.0100"},      {"-0.005", 2, "-0.0100"},      {"25", 2, "25.0000"},
        {"$1,234.50", 2, "1234.5000"}, {"10.00499", 2, "10.0000"},    {"10.00499", 4, "10.0050"},
        {"0.5", 0, "1.0000"},          {"-2.5", 0, "-3.0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Currency::fromString(QString::fromLatin1(c.text), c.decimals).toString(),
                  QString::fromLatin1(c.expected));
    }
    EXPECT_THROW(Currency::fromString(QStringLiteral("ten dollars"), 2), EConvertError);
}
