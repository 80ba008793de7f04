/*
 * Gives SQLite connections case-blind text: a collation and a LIKE that compare Unicode
 * case-folded code points, and a SOUNDEX function. registerOn installs the callbacks on a handle.
 * Each callback (collate, likeFunction for two and three arguments, soundexFunction) unpacks
 * SQLite's values and passes the UTF-8 bytes to compare, like or soundex, which can also be called
 * directly. compare and like lower ASCII bytes in place and decode and fold with QString only when
 * a non-ASCII byte appears. No state is kept between calls.
 */
#include "platform/sql/SqliteText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVarLengthArray>
#include <sqlite3.h>

namespace SqliteText {

namespace {

// Lowers only A to Z and passes every other byte unchanged, so callers use it only on bytes
// already known to be ASCII.
char asciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : char(c);
}

// Decodes UTF-8 and folds case with Qt's Unicode case folding, giving one entry per code point, so
// a character outside the BMP is one element rather than a surrogate pair.
QList<uint> foldedCodePoints(const char *text, int length)
{
    return QString::fromUtf8(text, length).toCaseFolded().toUcs4();
}

int sign(qsizetype value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// SQLite's collation callback. The first argument is the user data, which is registered as null
// and unused.
int collate(void *, int leftLength, const void *left, int rightLength, const void *right)
{
    return compare(static_cast<const char *>(left), leftLength, static_cast<const char *>(right), rightLength);
}

// The text is read before its byte count because sqlite3_value_bytes, called after
// sqlite3_value_text, gives the length of the UTF-8 form just made, even for a number or blob
// argument.
QByteArray argumentText(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QByteArray(text, sqlite3_value_bytes(value));
}

// SQLite calls like(X,Y) for "Y LIKE X" and like(X,Y,Z) for an ESCAPE clause, so argv[0] is the
// pattern and argv[1] the text. Any NULL argument gives NULL.
void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    char32_t escape = 0;
    if (argc == 3) {
        // The escape is folded like the pattern it is compared against, and must fold to exactly
        // one code point. An empty escape also ends in the error.
        const QList<uint> escapeText =
            foldedCodePoints(argumentText(argv[2]).constData(), sqlite3_value_bytes(argv[2]));
        if (escapeText.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = escapeText.first();
    }
    const QByteArray pattern = argumentText(argv[0]);
    const QByteArray text = argumentText(argv[1]);
    sqlite3_result_int(
        context, like(pattern.constData(), int(pattern.size()), text.constData(), int(text.size()), escape) ? 1 : 0);
}

} // namespace

// Example: "Abc" against "abd" differs at index 2 and gives -1 without decoding. "ab" against
// "ABC" runs out at index 2 and gives -1 by length.
int compare(const char *left, int leftLength, const char *right, int rightLength)
{
    // ASCII folds byte for byte, so a common ASCII prefix is skipped without decoding.
    int i = 0;
    const int common = qMin(leftLength, rightLength);
    for (; i < common; ++i) {
        const auto l = static_cast<unsigned char>(left[i]);
        const auto r = static_cast<unsigned char>(right[i]);
        // Breaking at the first non-ASCII byte splits both texts on a character boundary, since
        // every byte before it is a whole UTF-8 character, so the remainders decode cleanly.
        if (l >= 0x80 || r >= 0x80)
            break;
        if (asciiLower(l) != asciiLower(r))
            return asciiLower(l) < asciiLower(r) ? -1 : 1;
    }
    // Reached when the texts are equal ignoring ASCII case, or when one is a prefix of the other.
    if (i == common)
        return sign(qsizetype(leftLength) - rightLength);
    // Only the remainders are decoded. They are ordered by folded code point value, and a longer
    // text sorts after its own prefix.
    const QList<uint> l = foldedCodePoints(left + i, leftLength - i);
    const QList<uint> r = foldedCodePoints(right + i, rightLength - i);
    const qsizetype n = qMin(l.size(), r.size());
    for (qsizetype k = 0; k < n; ++k) {
        if (l.at(k) != r.at(k))
            return l.at(k) < r.at(k) ? -1 : 1;
    }
    return sign(l.size() - r.size());
}

namespace {

bool isAscii(const char *text, int length)
{
    for (int i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

// Greedy matching of folded code points that backtracks to the last '%' only: linear in
// practice, never exponential.
template<typename Sequence>
bool matches(const Sequence &pattern, const Sequence &text, char32_t escape)
{
    // p and t walk the pattern and the text. starPattern is the pattern index just after the last
    // '%' (-1 before any), and starText is the text index where that '%' began absorbing. Example:
    // "a%c" on "abbc": 'a' matches; '%' sets starPattern 2 and starText 1; 'c' fails on 'b' twice,
    // each time making '%' take one more character; 'c' then matches at t 3, and the pattern ends
    // with t at 4: true.
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype starPattern = -1;
    qsizetype starText = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const uint c = pattern.at(p);
            // An escape followed by another pattern character matches that character literally. If
            // it does not equal the text character, control falls through to the backtracking
            // below.
            if (escape != 0 && c == escape && p + 1 < pattern.size()) {
                if (pattern.at(p + 1) == text.at(t)) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (c == u'%') {
                starPattern = ++p;
                starText = t;
                continue;
            } else if (c == u'_' || c == text.at(t)) {
                ++p;
                ++t;
                continue;
            }
        }
        // A mismatch before any '%' is final. After one, the '%' takes one more text character and
        // matching resumes just after it.
        if (starPattern < 0)
            return false;
        p = starPattern;
        t = ++starText;
    }
    // Once the text is used up, only trailing '%' may remain in the pattern, each matching the
    // empty rest.
    while (p < pattern.size() && pattern.at(p) == u'%' && !(escape != 0 && escape == u'%'))
        ++p;
    return p == pattern.size();
}

// ASCII folds byte for byte: no decoding for the common case, which a search runs per row.
QVarLengthArray<uint, 256> asciiFolded(const char *text, int length)
{
    // Up to 256 characters stay in the array's own storage; longer text goes to the heap.
    QVarLengthArray<uint, 256> folded(length);
    for (int i = 0; i < length; ++i)
        folded[i] = static_cast<unsigned char>(asciiLower(static_cast<unsigned char>(text[i])));
    return folded;
}

// Indexed by a letter's upper-case offset from 'A', one digit character per letter.
const char kSoundexCodes[] = "01230120022455012623010202";

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Letters map through the table in either case. Any other character maps to itself, so it never
// equals a letter's code.
char soundexCode(char c)
{
    return isAsciiLetter(c) ? kSoundexCodes[asciiUpper(c) - 'A'] : c;
}

// Anything but exactly one argument, or a NULL argument, gives NULL. SQLITE_TRANSIENT makes SQLite
// copy the result before the local array is destroyed.
void soundexFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray result = soundex(QString::fromUtf8(text ? text : "")).toUtf8();
    sqlite3_result_text(context, result.constData(), int(result.size()), SQLITE_TRANSIENT);
}

} // namespace

QString soundex(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    qsizetype i = 0;
    // Non-letters before the first ASCII letter are skipped, and that letter is kept upper-cased,
    // so "12ab" starts with 'A'. Text with no ASCII letter gives an empty string.
    while (i < bytes.size() && !isAsciiLetter(bytes.at(i)))
        ++i;
    if (i >= bytes.size())
        return {};
    QString result(QChar::fromLatin1(asciiUpper(bytes.at(i))));
    // Each later letter adds its code unless the code equals that of the byte just before it or is
    // '0'. Because the comparison is with the previous byte, not the previous kept code, a
    // non-letter between two equal codes lets the second one count. Output stops at four
    // characters.
    for (++i; i < bytes.size() && result.size() < 4; ++i) {
        const char c = bytes.at(i);
        if (!isAsciiLetter(c) || soundexCode(c) == soundexCode(bytes.at(i - 1)))
            continue;
        if (soundexCode(c) != '0')
            result += QChar::fromLatin1(soundexCode(c));
    }
    // Short results are padded with '0', so "A" gives "A000".
    while (result.size() < 4)
        result += QLatin1Char('0');
    return result;
}

bool like(const char *patternText, int patternLength, const char *textText, int textLength, char32_t escape)
{
    // Both texts must be ASCII for the byte path. A single non-ASCII byte in either sends both
    // through full decoding, so their code points compare alike.
    if (isAscii(patternText, patternLength) && isAscii(textText, textLength))
        return matches(asciiFolded(patternText, patternLength), asciiFolded(textText, textLength), escape);
    return matches(foldedCodePoints(patternText, patternLength), foldedCodePoints(textText, textLength), escape);
}

int registerOn(sqlite3 *handle)
{
    // Each step runs only if the previous one succeeded, so the first failing code is returned and
    // later registrations are skipped. Registering "like" for two and three arguments replaces
    // SQLite's built-in LIKE on this handle. SQLITE_DETERMINISTIC declares that the results depend
    // only on the arguments.
    int rc = sqlite3_create_collation_v2(handle, CollationName, SQLITE_UTF8, nullptr, collate, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "SOUNDEX", 1, flags, nullptr, soundexFunction, nullptr, nullptr,
                                        nullptr);
    return rc;
}

} // namespace SqliteText
