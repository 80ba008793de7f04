/*
 * Checks that DateText reads dates in the field order the short date format gives, and reads an
 * optional time after the date. Each case sets the process-wide format through FormatSettings
 * before parsing. TearDown puts "M/d/yyyy" back after every test, and DateWithTime relies on that
 * month-first default.
 */
#include "platform/system/DateText.h"
#include "platform/system/FormatSettings.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class DateTextTest : public ::testing::Test
{
protected:
    // The cases change a setting shared by the whole process, so every test leaves the month-first
    // format behind for the next one.
    void TearDown() override { FormatSettings::setShortDateFormat(QStringLiteral("M/d/yyyy")); }
};

TEST_F(DateTextTest, ReadsInTheFormatsOrder)
{
    // Two-digit years fall in the hundred years starting here. If this gives 1975, then "75" reads
    // 1975 and "74" reads 2074.
    const int centuryBase = QDate::currentDate().year() - 50;
    const struct
    {
        const char *format;
        const char *text;
        QDate expected;
    } cases[] = {
        {"M/d/yyyy", "3/15/2000", QDate(2000, 3, 15)},
        {"M/d/yyyy", " 03/05/2000 ", QDate(2000, 3, 5)},
        {"M/d/yyyy", "3-15-2000", QDate(2000, 3, 15)},
        {"dd/mm/yyyy", "15/03/2000", QDate(2000, 3, 15)},
        {"yyyy-mm-dd", "2000-03-15", QDate(2000, 3, 15)},
        {"M/d/yyyy", "2/30/2001", QDate()},
        {"M/d/yyyy", "1/1", QDate()},
        {"M/d/yyyy", "1/1/2001/5", QDate()},
        {"M/d/yyyy", "a/b/c", QDate()},
    };
    // The last case leaves "M/d/yyyy" in force, and the two-digit-year checks below read their
    // "1/1/yy" text with it.
    for (const auto &c : cases) {
        FormatSettings::setShortDateFormat(QString::fromLatin1(c.format));
        EXPECT_EQ(DateText::parseDate(QString::fromLatin1(c.text)), c.expected) << c.format << " " << c.text;
    }
    // Two-digit years: the 100 years starting 50 years ago.
    const QDate base = DateText::parseDate(QStringLiteral("1/1/%1").arg(centuryBase % 100, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(base.year(), centuryBase);
    const QDate before =
        DateText::parseDate(QStringLiteral("1/1/%1").arg((centuryBase - 1) % 100, 2, 10, QLatin1Char('0')));
    // The year just before the base shares its last two digits with base + 99, the last year of
    // the window, so it wraps forward.
    EXPECT_EQ(before.year(), centuryBase + 99);
}

TEST_F(DateTextTest, DateWithTime)
{
    EXPECT_EQ(DateText::parseDateTime("3/15/2000"), QDateTime(QDate(2000, 3, 15), QTime(0, 0)));
    EXPECT_EQ(DateText::parseDateTime("3/15/2000 13:05"), QDateTime(QDate(2000, 3, 15), QTime(13, 5)));
    EXPECT_EQ(DateText::parseDateTime("3/15/2000 1:05:30 pm"), QDateTime(QDate(2000, 3, 15), QTime(13, 5, 30)));
    EXPECT_EQ(DateText::parseDateTime("3/15/2000 12:00 AM"), QDateTime(QDate(2000, 3, 15), QTime(0, 0)));
    EXPECT_FALSE(DateText::parseDateTime("3/15/2000 13:05 PM").isValid());
    EXPECT_FALSE(DateText::parseDateTime("3/15/2000 noon").isValid());
}

} // namespace
