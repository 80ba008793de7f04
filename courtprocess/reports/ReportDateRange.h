#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// A report's date range as the clerk typed it in the report-option dialog ("mm/dd/yyyy"): the
// texts for the captions, the dates for the SQL. A range covers its last day whole, so the SQL
// compares ">= start() AND < dayAfterEnd()"; a "from" after "to" selects nothing.
struct ReportDateRange
{
    QString fromText;
    QString toText;
    QDate from;
    QDate to;

    // Raises Exception naming a text that is no date.
    static ReportDateRange fromTexts(const QString &fromText, const QString &toText);

    QDateTime start() const { return from.startOfDay(); }
    QDateTime dayAfterEnd() const { return to.addDays(1).startOfDay(); }
    // "Date Range: <from> - <to>".
    QString caption() const;
};

// A date the dialog shows ("03/05/2015", also "3/5/2015"); an invalid date when it is none.
QDate ReportOptionDate(const QString &text);
