#pragma once

#include <QString>

// Text as UTF-16 that every engine reads as typed: an unpaired surrogate (typed, pasted or
// read from a broken source) becomes U+FFFD. SQLite would otherwise join a lone high surrogate
// with the character after it, such as the quote that ends a literal.
namespace ValidText {

bool isValid(const QString &text);
// The text itself when it is valid.
QString repaired(const QString &text);
// The text without the C0 control characters but tab, CR and LF (a pasted NUL ends a string for
// PostgreSQL and for many readers of the data; the others are no typed text).
QString withoutControls(const QString &text);

} // namespace ValidText
