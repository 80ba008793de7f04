#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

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
QString trimRight(const QString &text);
QString typeName(DataType type);

} // namespace DataValues
