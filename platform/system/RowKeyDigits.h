#pragma once

#include <QString>

// The 22-character row key made from a GUID: its hex digits read in groups of three from the
// end (the first group holds what is left), each group written as two digits of the 64-digit
// alphabet "0-9A-Za-z{|". Letter case matters in a key.
namespace RowKeyDigits {

// The hexadecimal digits of the text, in order, upper-cased.
QString hexDigitsOnly(const QString &text);

// The key of a string of hex digits (32 digits give 22 characters).
QString keyFromHex(const QString &hex);

// value written with count digits of the key alphabet, most significant first. A value that
// needs more digits raises EConvertError.
QString toBase64Digits(int count, int value);

// A new key from a freshly created GUID.
QString newKey();

} // namespace RowKeyDigits
