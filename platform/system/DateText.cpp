/*
 * Reads dates and date-times as a user types them. parseDateTime splits the text at the first
 * blank, passing the date to parseDate and any rest to parseTime. parseDate places three numbers
 * by the field order it reads from the short date format on each call, and widens two-digit years.
 */
#include "platform/system/DateText.h"

#include "platform/system/FormatSettings.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The order of day, month and year in the short date format, e.g. "MDY".
QString fieldOrder()
{
    // Only the first occurrence of each letter counts, so "dd.MM.yyyy" gives "DMY". A format
    // lacking one of the three letters falls back to month, day, year.
    QString order;
    for (const QChar c : FormatSettings::shortDateFormat().toUpper()) {
        if ((c == u'D' || c == u'M' || c == u'Y') && !order.contains(c))
            order.append(c);
    }
    return order.size() == 3 ? order : QStringLiteral("MDY");
}

int expandTwoDigitYear(int year)
{
    constexpr int window = 50;
    const int centuryBase = QDate::currentDate().year() - window;
    // In 2026 the base is 1976: 30 becomes 1930, which is below the base, so the result is 2030.
    year += centuryBase / 100 * 100;
    if (year < centuryBase)
        year += 100;
    return year;
}

QTime parseTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*(AM|PM|A|P)?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    int hour = match.captured(1).toInt();
    const QString half = match.captured(4).toUpper();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return {};
        // 12 AM becomes 0 and 12 PM stays 12. Without AM or PM the hour is read as 0 to 23, and
        // QTime rejects anything larger.
        hour = hour % 12 + (half.startsWith(u'P') ? 12 : 0);
    }
    return QTime(hour, match.captured(2).toInt(), match.captured(3).toInt());
}

} // namespace

namespace DateText {

QDate parseDate(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[^0-9]"));
    // Two separators in a row leave an empty part, which fails toInt and makes the date invalid.
    const QStringList parts = text.trimmed().split(separators);
    if (parts.size() != 3)
        return {};
    const QString order = fieldOrder();
    int day = 0;
    int month = 0;
    int year = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int value = parts.at(i).toInt(&ok);
        if (!ok || parts.at(i).size() > 4)
            return {};
        switch (order.at(i).unicode()) {
        case u'D':
            day = value;
            break;
        case u'M':
            month = value;
            break;
        default:
            year = parts.at(i).size() <= 2 ? expandTwoDigitYear(value) : value;
        }
    }
    // QDate turns an impossible date, such as a 31st of February, into an invalid one.
    return QDate(year, month, day);
}

QDateTime parseDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    const QDate date = parseDate(blank < 0 ? trimmed : trimmed.left(blank));
    if (!date.isValid())
        return {};
    if (blank < 0)
        return QDateTime(date, QTime(0, 0));
    const QTime time = parseTime(trimmed.mid(blank + 1).trimmed());
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

} // namespace DateText
