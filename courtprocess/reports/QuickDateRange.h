#pragma once

#include <QDateTime>

// The date ranges of the report-option dialog's quick buttons, as of a given day: whole days
// from 00:00 to 23:59:59.999; a week runs Monday to Sunday.
struct QuickDateRange
{
    enum class Kind { Today, Yesterday, ThisWeek, LastWeek, ThisMonth, LastMonth };

    QDateTime from;
    QDateTime to;

    static QuickDateRange of(Kind kind, QDate today);
};
