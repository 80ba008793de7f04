#pragma once

#include "platform/dataset/Currency.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// Display masks, one formatter for grids, edits and reports.
//
// Number masks: "0" a digit always shown, "#" a digit shown when significant, "." the decimal
// point, "," anywhere turns on thousands grouping, quoted text and other characters are
// literals; up to three ";" sections (positive;negative;zero). With one section a negative value
// gets a leading "-". Rounding is half away from zero on the exact decimal value.
//
// Date-time masks: d dd ddd dddd ddddd (short date format setting), m mm mmm mmmm (month, or
// minutes right after an hour), n nn (minutes), yy yyyy, h hh, s ss, z zzz, AM/PM am/pm A/P a/p
// (12-hour clock), quoted literals.
namespace DisplayFormat {

// The value as an exact decimal text ("-1234.5"); the path money takes.
QString formatDecimal(const QString &mask, const QString &decimalText);
QString formatNumber(const QString &mask, qint64 value);
QString formatCurrency(const QString &mask, Currency value);
// Floats are taken at their shortest exact decimal form (2.675 stays 2.675).
QString formatNumber(const QString &mask, double value);
QString formatDateTime(const QString &mask, const QDateTime &value);
QString formatDate(const QString &mask, QDate value);
QString formatTime(const QString &mask, QTime value);

// Chooses the path by the value's type; a null value gives an empty text and an empty mask the
// value's plain text. A yes/no value's mask is "shown when true;shown when false" ("JUV;"). A
// text holding a decimal number ("25.5") shows through a number mask; any other text as it is.
QString formatValue(const QString &mask, const QVariant &value);
QString formatBoolean(const QString &mask, bool value);

} // namespace DisplayFormat
