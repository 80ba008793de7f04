#pragma once

#include <QDateTime>
#include <QString>

// The text form of date-times kept as text: how SQLite stores and binds them, and how stamps in
// text columns read on both engines.
namespace SqlDateTime {

// "yyyy-MM-dd HH:mm:ss", for QDateTime::toString and fromString.
inline const QString TextFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The value in TextFormat without a format parser (grids and writes format every date-time they
// handle); "" for an invalid one.
QString toText(const QDateTime &value);

} // namespace SqlDateTime
