/*
 * Turns a valid date-time into "yyyy-MM-dd HH:mm:ss" text, building the 19 characters digit by
 * digit rather than through a format parser.
 */
#include "platform/sql/SqlDateTime.h"

#include <cstdio>

namespace SqlDateTime {

QString toText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    const QDate date = value.date();
    const QTime time = value.time();
    // put writes exactly four digits, so a negative or five-digit year would lose its sign or
    // leading digits; snprintf keeps them, e.g. 12345 gives "12345-…".
    if (date.year() < 0 || date.year() > 9999) {
        char buffer[32];
        const int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", date.year(),
                                         date.month(), date.day(), time.hour(), time.minute(), time.second());
        return QString::fromLatin1(buffer, length);
    }
    QChar text[19];
    // Fills width places right to left with the lowest digits, zero-padded: put(5, 3, 2) writes
    // "03".
    const auto put = [&text](int at, int number, int width) {
        for (int i = at + width - 1; i >= at; --i, number /= 10)
            text[i] = QChar(char16_t(u'0' + number % 10));
    };
    put(0, date.year(), 4);
    text[4] = u'-';
    put(5, date.month(), 2);
    text[7] = u'-';
    put(8, date.day(), 2);
    text[10] = u' ';
    put(11, time.hour(), 2);
    text[13] = u':';
    put(14, time.minute(), 2);
    text[16] = u':';
    put(17, time.second(), 2);
    return QString(text, 19);
}

} // namespace SqlDateTime
