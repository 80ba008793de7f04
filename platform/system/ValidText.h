#pragma once

#include <QString>

// Text as UTF-16 that every engine reads as typed: an unpaired surrogate (typed, pasted or
// read from a broken source) becomes U+FFFD. SQLite would otherwise join a lone high surrogate
// with the character after it, such as the quote that ends a literal. Also the one place that
// says what a control character is and how long a text is in the columns' characters.
namespace ValidText {

bool isValid(const QString &text);
// The text itself when it is valid.
QString repaired(const QString &text);

// A control character: C0 (U+0000 to U+001F), DEL (U+007F) or C1 (U+0080 to U+009F). A pasted
// NUL ends a string for PostgreSQL and for many readers of the data; none of them is typed text.
bool isControl(QChar c);
// What becomes of tab, CR and LF, the control characters that lay text out.
enum class Layout {
    Kept, // a text of several lines
    OneLine, // each run of them one blank between words, none at either end
    Removed,
};
// The text without control characters.
QString withoutControls(const QString &text, Layout layout = Layout::Kept);

// The length as the engines count a column's width: in code points (a surrogate pair is one).
qsizetype characterCount(const QString &text);
// The first count characters, never half a surrogate pair.
QString leftCharacters(const QString &text, qsizetype count);

} // namespace ValidText
