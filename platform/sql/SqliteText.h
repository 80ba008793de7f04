#pragma once

struct sqlite3;

#include <QString>

// Text that compares without regard to case for all letters on SQLite, as PostgreSQL's citext
// does: the collation UNOCASE (the suite's text columns are declared with it) and LIKE, both
// by Qt's Unicode case folding (QString::toCaseFolded); and SOUNDEX(text) as PostgreSQL's
// fuzzystrmatch computes it, so a search finds the same rows on both engines. Registered on
// every SQLite connection.
namespace SqliteText {

// The collation's name as the schema scripts and the dialect write it.
inline constexpr const char *CollationName = "UNOCASE";

// Registers the collation and SOUNDEX(X) and replaces like(X,Y) and like(X,Y,Z); returns
// SQLite's result code.
int registerOn(sqlite3 *handle);

// The collation's order: negative, zero or positive. Exposed for tests.
int compare(const char *left, int leftLength, const char *right, int rightLength);
// LIKE with '%', '_' and an optional escape character, case-blind for all letters.
bool like(const char *pattern, int patternLength, const char *text, int textLength, char32_t escape = 0);
// The four-character soundex code; empty for text without letters. Exposed for tests.
QString soundex(const QString &text);

} // namespace SqliteText
