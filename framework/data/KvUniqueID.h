#pragma once

#include <QString>

// Row keys: every inserted row's "UniqueKey", 22 characters made on the client from a new GUID.
QString NewUniqueKey();

// Its three steps.
QString HexDigitsOnly(const QString &text);
QString KeyFromHex(const QString &hex);
QString ToBase64Digits(int count, qint64 value);
