/*
 * Checks QuickDateRange::of against fixed "today" dates. Every kind must run from midnight of its
 * first day to 23:59:59.999 of its last day. Weeks run Monday to Sunday, and months end on their
 * real last day.
 */
#include "courtprocess/reports/QuickDateRange.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(QuickDateRange, WholeDaysWeeksFromMondayAndMonths)
{
    using Kind = QuickDateRange::Kind;
    struct Case
    {
        Kind kind;
        QDate today;
        QDate from;
        QDate to;
    };
    // The rows cross year ends and a leap February. For example, LastMonth on 2016-03-31 gives
    // 2016-02-01 to 2016-02-29, and ThisWeek on Sunday 2015-03-08 reaches back to Monday
    // 2015-03-02.
    const Case cases[] = {
        {Kind::LastMonth, QDate(2015, 3, 10), QDate(2015, 2, 1), QDate(2015, 2, 28)},
        {Kind::LastMonth, QDate(2016, 1, 15), QDate(2015, 12, 1), QDate(2015, 12, 31)},
        {Kind::LastMonth, QDate(2016, 3, 31), QDate(2016, 2, 1), QDate(2016, 2, 29)},
        {Kind::ThisWeek, QDate(2015, 3, 8), QDate(2015, 3, 2), QDate(2015, 3, 8)}, // a Sunday
        {Kind::ThisWeek, QDate(2015, 3, 9), QDate(2015, 3, 9), QDate(2015, 3, 15)}, // a Monday
        {Kind::LastWeek, QDate(2015, 3, 8), QDate(2015, 2, 23), QDate(2015, 3, 1)},
        {Kind::LastWeek, QDate(2016, 1, 6), QDate(2015, 12, 28), QDate(2016, 1, 3)},
        {Kind::Today, QDate(2015, 3, 10), QDate(2015, 3, 10), QDate(2015, 3, 10)},
        {Kind::Yesterday, QDate(2016, 1, 1), QDate(2015, 12, 31), QDate(2015, 12, 31)},
        {Kind::ThisMonth, QDate(2016, 2, 10), QDate(2016, 2, 1), QDate(2016, 2, 29)},
        {Kind::ThisMonth, QDate(2015, 12, 31), QDate(2015, 12, 1), QDate(2015, 12, 31)},
    };
    for (const Case &c : cases) {
        // The trace names the day and the kind's number, so a failing row stands out among the
        // eleven.
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString() + " kind " + std::to_string(int(c.kind)));
        const QuickDateRange range = QuickDateRange::of(c.kind, c.today);
        EXPECT_EQ(range.from, QDateTime(c.from, QTime(0, 0)));
        EXPECT_EQ(range.to, QDateTime(c.to, QTime(23, 59, 59, 999)));
    }
}
