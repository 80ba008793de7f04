#pragma once

#include <QString>
#include <QVariant>

// The text a report prints for a value: through its display mask (DisplayFormat), or, without
// one, in the report's default display: money "$###,##0.00"; a date, or a date-time at
// midnight, the short date; a time of day (a date-time on 30 December 1899) "h:nn AM/PM";
// another date-time the short date and that time. Null prints nothing.
namespace ReportDisplay {

inline const QString MoneyMask = QStringLiteral("$###,##0.00");
inline const QString TimeMask = QStringLiteral("h:nn AM/PM");

QString text(const QString &mask, const QVariant &value);
// The mask text() uses for the value when the layout gives none (empty: the plain value).
QString defaultMask(const QVariant &value);

} // namespace ReportDisplay
