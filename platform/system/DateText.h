#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Date texts in the program's short date format setting (FormatSettings), read the way a user
// types them: the day, month and year numbers in the order the format names them, separated by
// any non-digit; leading zeros optional. A two-digit year lies within the 50 years before and
// 49 after the current one (75 is 2075 and 76 is 1976 in 2026).
namespace DateText {

// An invalid QDate when the text is not a date.
QDate parseDate(const QString &text);

// A date optionally followed by a time ("13:05", "1:05:30 PM"); invalid when not readable.
QDateTime parseDateTime(const QString &text);

} // namespace DateText
