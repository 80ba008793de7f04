#pragma once

#include <QString>

// Row keys: 22 digits of a 64-character alphabet made from a GUID's 32 hex digits. The client
// (framework/data/KvUniqueID) and the server function fnkv_GetUniqueID share this algorithm.
namespace UniqueKey {

// "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz{|"
extern const QString Alphabet;

// The hexadecimal digits of the text, in order, upper-cased.
QString hexDigitsOnly(const QString &text);

// Groups of three hex digits from the end (the first group takes what is left), each written
// as two alphabet digits. Raises EConvertError on a character that is no hex digit.
QString keyFromHex(const QString &hex);

// The value written with count alphabet digits, most significant first. Raises EConvertError
// when the value needs more digits or is negative.
QString toBase64Digits(int count, qint64 value);

// A key from a freshly created GUID.
QString newKey();

} // namespace UniqueKey
