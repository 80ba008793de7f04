#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// The declared type of a field or parameter. Values are held in one canonical C++ form per
// type (QString, int, qlonglong, bool, double, Currency, QDateTime, QByteArray) whatever the
// engine handed back; SQLite's dynamic types (0/1 flags, date text, REAL money) are coerced
// here.
enum class DataType { Unknown, String, Memo, Integer, Int64, Boolean, Float, Currency, DateTime, Bytes };

namespace DataValues {

// The canonical form of a value for a type; null stays null. Raises EConvertError.
QVariant coerce(const QVariant &value, DataType type);
// The value to bind for a canonical value: flags as 0/1, money as exact decimal text, text
// without trailing blanks. Date-times stay QDateTime: the statement runner binds them through
// the dialect (canonical text on SQLite, a timestamp on PostgreSQL).
QVariant toSql(const QVariant &value, DataType type);
// The type a driver's value suggests, for fields created from a result.
DataType typeOf(QMetaType metaType);

// Reads the canonical form, a date alone, or ISO 8601 with "T"; invalid when none fits.
QDateTime parseDateTime(const QString &text);
// A date-time read in the canonical form (or as a date alone) and not made a local date-time
// yet: making one costs the C library's time-zone arithmetic. Small enough for a QVariant to
// hold without an allocation.
struct DateTimeParts
{
    qint16 year = 0;
    quint8 month = 0;
    quint8 day = 0;
    quint8 hour = 0;
    quint8 minute = 0;
    quint8 second = 0;
    bool dateOnly = false;

    // Invalid where the local clock skipped that time, as the PostgreSQL driver reads such a
    // timestamp.
    QDateTime toLocalDateTime() const;
    // The same date and time of day without a time zone to look up (a UTC date-time): enough to
    // show it, which reads only its date and time.
    QDateTime toWallClock() const;
};
// The parts of text that is exactly the canonical form or a date alone, naming a date and a
// time of day that exist; none otherwise.
std::optional<DateTimeParts> canonicalDateTimeParts(const QString &text);
// The same of a text as UTF-8 bytes.
std::optional<DateTimeParts> canonicalDateTimeParts(QByteArrayView utf8);
QString trimRight(const QString &text);
QString typeName(DataType type);

} // namespace DataValues
