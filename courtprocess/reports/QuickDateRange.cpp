/*
 * Turns a quick-button kind and the current day into a whole-day range: each case picks its first
 * and last day, and days() stretches them from midnight of the first to the last millisecond of
 * the last.
 */
#include "courtprocess/reports/QuickDateRange.h"

namespace {

QuickDateRange days(QDate first, QDate last)
{
    return {QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59, 59, 999))};
}

QDate mondayOf(QDate day)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday steps back 2 days and a
    // Sunday steps back 6.
    return day.addDays(1 - day.dayOfWeek());
}

QDate firstOfMonth(QDate day)
{
    return QDate(day.year(), day.month(), 1);
}

} // namespace

QuickDateRange QuickDateRange::of(Kind kind, QDate today)
{
    switch (kind) {
    case Kind::Today:
        return days(today, today);
    case Kind::Yesterday:
        return days(today.addDays(-1), today.addDays(-1));
    case Kind::ThisWeek:
        return days(mondayOf(today), mondayOf(today).addDays(6));
    case Kind::LastWeek:
        return days(mondayOf(today).addDays(-7), mondayOf(today).addDays(-1));
    case Kind::ThisMonth:
        // The first of next month less one day is this month's last day, whatever its length.
        return days(firstOfMonth(today), firstOfMonth(today).addMonths(1).addDays(-1));
    case Kind::LastMonth:
        return days(firstOfMonth(today).addMonths(-1), firstOfMonth(today).addDays(-1));
    }
    Q_UNREACHABLE();
}
