/*
 * Picks the mask a report prints a value with and formats the value through DisplayFormat; a given
 * mask wins, otherwise defaultMask chooses one by the value's type.
 */
#include "platform/report/ReportDisplay.h"

#include "platform/dataset/Currency.h"
#include "platform/dataset/DisplayFormat.h"

#include <QDateTime>

namespace {

const QDate TimeOfDayDate(1899, 12, 30);
const QString ShortDate = QStringLiteral("ddddd");

QString dateTimeMask(const QDateTime &value)
{
    // A date-time on TimeOfDayDate holds only a time of day, so no date is printed.
    if (value.date() == TimeOfDayDate)
        return ReportDisplay::TimeMask;
    // Midnight stands for a plain date, so only the short date prints.
    if (value.time() == QTime(0, 0))
        return ShortDate;
    return ShortDate + QLatin1Char(' ') + ReportDisplay::TimeMask;
}

} // namespace

namespace ReportDisplay {

QString defaultMask(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return MoneyMask;
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return dateTimeMask(value.toDateTime());
    case QMetaType::QDate:
        return ShortDate;
    case QMetaType::QTime:
        return TimeMask;
    default:
        // Other types, numbers among them, get an empty mask.
        return QString();
    }
}

QString text(const QString &mask, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // An empty mask from defaultMask is passed on as it is.
    return DisplayFormat::formatValue(mask.isEmpty() ? defaultMask(value) : mask, value);
}

} // namespace ReportDisplay
