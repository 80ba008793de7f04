/*
 * Checks DisplayFormat's mask-driven formatting against tables of expected text. It covers number
 * masks on exact decimal text, doubles, integers and Currency; amounts held as text; date and time
 * masks; yes/no sections; and the program's short-date setting. Each table row runs in a loop that
 * streams the mask and the input into the failure message, so a failing row names itself. The
 * short-date test changes a FormatSettings value shared by the whole program and restores it
 * before its later checks.
 */
#include "platform/dataset/DisplayFormat.h"
#include "platform/system/Exceptions.h"
#include "platform/system/FormatSettings.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The value is kept as text so that rounding is checked against the exact decimal, not against a
// binary double that may sit just below a half.
struct NumberCase
{
    const char *mask;
    const char *value; // exact decimal text
    const char *expected;
};

// Worked rows: "$##,##0.00" with 999999.995 rounds up to 1000000.00 and keeps grouping past the
// mask's own groups. "$#.##" with 0 gives a bare "$" because # digits are optional. "-0.004"
// rounds to zero and shows no minus sign. In "0.00;(0.00);'zero'" the sections are positive,
// negative and zero, so -3 shows as "(3.00)".
const NumberCase numberCases[] = {
    {"$###,##0.00", "1234.5", "$1,234.50"},
    {"$###,##0.00", "0", "$0.00"},
    {"$###,##0.00", "1234567.891", "$1,234,567.89"},
    {"$###,##0.00", "-5", "-$5.00"},
    {"$##,##0.00", "999999.995", "$1,000,000.00"},
    {"$#,###,##0.00", "12", "$12.00"},
    {"$#,0.00;-$#,0.00", "-1234.5", "-$1,234.50"},
    {"$#,0.00;-$#,0.00", "1234.5", "$1,234.50"},
    {"$#,0.00;-$#,0.00", "0", "$0.00"},
    {"###,##0.00", "-0.004", "0.00"},
    {"###,##0.00", "1000", "1,000.00"},
    {"$#.##", "0", "$"},
    {"$#.##", "0.5", "$.5"},
    {"$#.##", "12.3", "$12.3"},
    {"$#.##", "12", "$12"},
    {"$#.##", "1234.567", "$1234.57"},
    {"#0.###", "0.0328767", "0.033"},
    {"#0.###", "5", "5"},
    {"#0.###", "12.5", "12.5"},
    // half away from zero on the exact value
    {"0.00", "2.675", "2.68"},
    {"0.00", "0.125", "0.13"},
    {"0.00", "-2.675", "-2.68"},
    {"0.00", "-0.125", "-0.13"},
    {"0.00", "1.004999", "1.00"},
    {"0", "0.5", "1"},
    {"0", "-0.5", "-1"},
    {"0", "-0.4", "0"},
    {"0.00;(0.00);'zero'", "-3", "(3.00)"},
    {"0.00;(0.00);'zero'", "0", "zero"},
    {"000", "7", "007"},
    {"#,##0", "1234567", "1,234,567"},
};

// Each row goes through formatDecimal, the text-input entry point, so no floating-point step is
// involved.
TEST(DisplayFormat, NumberMasks)
{
    for (const NumberCase &c : numberCases)
        EXPECT_EQ(DisplayFormat::formatDecimal(c.mask, c.value), QString::fromUtf8(c.expected))
            << c.mask << " with " << c.value;
}

// The same masks are applied through the double, qint64 and Currency overloads and through
// formatValue. For example, Currency -0.005 rounds half away from zero to -0.01 and then takes the
// negative section, giving "-$0.01".
TEST(DisplayFormat, CurrencyFloatsAndWholeNumbers)
{
    // 2.675 and 0.125 as doubles are 2.67499999... and 0.125 exactly: the shortest form rounds up.
    EXPECT_EQ(DisplayFormat::formatNumber(QStringLiteral("0.00"), 2.675), QStringLiteral("2.68"));
    EXPECT_EQ(DisplayFormat::formatNumber(QStringLiteral("0.00"), 0.125), QStringLiteral("0.13"));
    EXPECT_EQ(DisplayFormat::formatNumber(QStringLiteral("$###,##0.00"), 1234.5), QStringLiteral("$1,234.50"));
    EXPECT_EQ(DisplayFormat::formatNumber(QStringLiteral("$###,##0.00"), qint64(-5)), QStringLiteral("-$5.00"));
    EXPECT_EQ(DisplayFormat::formatValue(QStringLiteral("$#,0.00;-$#,0.00"),
                                         QVariant::fromValue(Currency::fromString("-0.005"))),
              QStringLiteral("-$0.01"));
    EXPECT_EQ(DisplayFormat::formatCurrency(QStringLiteral("$##,##0.00"), Currency::fromString("2.675")),
              QStringLiteral("$2.68"));
    // Text that is not a decimal raises EConvertError instead of returning partial output.
    EXPECT_THROW(DisplayFormat::formatDecimal(QStringLiteral("0.00"), QStringLiteral("12a")), EConvertError);
}

// Text is formatted only when it parses as a number after trimming, as with " 1234.5 " and "-.5".
// Any other text ("N/A", "$25", "1.2.3") comes back unchanged. An empty mask, a date mask or a
// yes/no mask also leaves text as it is, while "'No. '0" is a number mask with a quoted literal.
TEST(DisplayFormat, AmountsKeptAsTextShowThroughANumberMaskOnly)
{
    const struct
    {
        const char *mask;
        const char *text;
        const char *expected;
    } cases[] = {
        {"$###,##0.00", "25", "$25.00"},  {"$###,##0.00", " 1234.5 ", "$1,234.50"},
        {"$###,##0.00", "-.5", "-$0.50"}, {"$###,##0.00", "N/A", "N/A"},
        {"$###,##0.00", "$25", "$25"},    {"$###,##0.00", "1.2.3", "1.2.3"},
        {"'No. '0", "7", "No. 7"},        {"", "25", "25"},
        {"mm/dd/yyyy", "25", "25"},       {"JUV;", "1", "1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DisplayFormat::formatValue(QLatin1String(c.mask), QString::fromLatin1(c.text)),
                  QLatin1String(c.expected))
            << c.mask << " with " << c.text;
}

struct DateCase
{
    const char *mask;
    QDateTime value;
    const char *expected;
};

// "mm" means minutes after "h" and months elsewhere, and "nn" is always minutes. With AM/PM, hour
// 0 shows as 12, and the case of the marker follows the mask. Without it, "h" shows 21 for 21:07.
// "ddddd" uses the short-date setting, whose value here gives m/d/yyyy.
TEST(DisplayFormat, DateTimeMasks)
{
    const QDateTime fiveAfterMidnight(QDate(2015, 3, 5), QTime(0, 5));
    const QDateTime noon(QDate(2015, 3, 5), QTime(12, 0));
    const QDateTime evening(QDate(1999, 12, 31), QTime(21, 7, 9));
    const DateCase cases[] = {
        {"h:mm AM/PM", fiveAfterMidnight, "12:05 AM"},
        {"h:nn AM/PM", fiveAfterMidnight, "12:05 AM"},
        {"h:mm AM/PM", noon, "12:00 PM"},
        {"h:nn AM/PM", noon, "12:00 PM"},
        {"h:nn am/pm", evening, "9:07 pm"},
        {"hh:nn:ss", evening, "21:07:09"},
        {"mmmm yyyy", noon, "March 2015"},
        {"mmmm d, yyyy", evening, "December 31, 1999"},
        {"dd/mm/yy", noon, "05/03/15"},
        {"m/d/yyyy", noon, "3/5/2015"},
        {"ddddd", noon, "3/5/2015"},
        {"ddddd h:nn AM/PM", evening, "12/31/1999 9:07 PM"},
        {"dddd 'at' h", evening, "Friday at 21"},
    };
    for (const DateCase &c : cases)
        EXPECT_EQ(DisplayFormat::formatDateTime(c.mask, c.value), QString::fromUtf8(c.expected))
            << c.mask << " at " << c.value.toString(Qt::ISODate).toStdString();
}

// A yes/no mask has a true section and a false section. An empty false section gives empty text,
// and a null value gives empty text too. With no mask at all, true shows as "true".
TEST(DisplayFormat, YesNoValuesShowTheirMaskSections)
{
    EXPECT_EQ(DisplayFormat::formatValue(QStringLiteral("JUV;"), QVariant(true)), QStringLiteral("JUV"));
    EXPECT_EQ(DisplayFormat::formatValue(QStringLiteral("JUV;"), QVariant(false)), QString());
    EXPECT_EQ(DisplayFormat::formatValue(QStringLiteral("Yes;No"), QVariant(false)), QStringLiteral("No"));
    EXPECT_EQ(DisplayFormat::formatValue(QString(), QVariant(true)), QStringLiteral("true"));
    EXPECT_EQ(DisplayFormat::formatValue(QStringLiteral("JUV;"), QVariant()), QString());
}

// The checks are EXPECT rather than ASSERT, so the restore below still runs when the first check
// fails. Without it, the default-format check on the next lines would see dd.mm.yyyy.
TEST(DisplayFormat, ShortDateFormatIsTheProgramsSetting)
{
    const QString saved = FormatSettings::shortDateFormat();
    FormatSettings::setShortDateFormat(QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(DisplayFormat::formatDate(QStringLiteral("ddddd"), QDate(2015, 3, 5)), QStringLiteral("05.03.2015"));
    FormatSettings::setShortDateFormat(saved);
    EXPECT_EQ(DisplayFormat::formatValue(QString(), QVariant(QDate(2015, 3, 5))), QStringLiteral("3/5/2015"));
    // A null value under a number mask gives empty text, not "$0.00".
    EXPECT_EQ(DisplayFormat::formatValue(QStringLiteral("$#,0.00;-$#,0.00"), QVariant()), QString());
}

} // namespace
