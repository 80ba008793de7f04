/*
 * Computes soundex codes from the letters A to Z of a text, and exposes the same computation to
 * SQLite as SOUNDEX through a connection initializer so SQL and C++ callers get one result.
 */
#include "framework/search/KvSoundex.h"

#include "platform/sql/SqlConnection.h"

#include <QByteArray>
#include <sqlite3.h>

namespace {

// One code character per letter, indexed by the upper-case letter minus 'A'.
const char kCodes[] = "01230120022455012623010202";

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

char code(char c)
{
    return isAsciiLetter(c) ? kCodes[upper(c) - 'A'] : c;
}

void soundexFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // A NULL or missing argument gives a NULL result rather than an empty code.
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray result = KvSoundex(QString::fromUtf8(text ? text : "")).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, since result is freed on return.
    sqlite3_result_text(context, result.constData(), int(result.size()), SQLITE_TRANSIENT);
}

} // namespace

QString KvSoundex(const QString &text)
{
    // Characters outside A to Z, accented Latin-1 letters included, count as non-letters: skipped
    // before the first letter and ignored after it.
    const QByteArray bytes = text.toLatin1();
    qsizetype i = 0;
    while (i < bytes.size() && !isAsciiLetter(bytes.at(i)))
        ++i;
    if (i >= bytes.size())
        return {};
    QString result(QChar::fromLatin1(upper(bytes.at(i))));
    for (++i; i < bytes.size() && result.size() < 4; ++i) {
        const char c = bytes.at(i);
        // A letter whose code equals that of the character just before it is dropped, so a doubled
        // letter adds one digit; code '0' letters add nothing.
        if (!isAsciiLetter(c) || code(c) == code(bytes.at(i - 1)))
            continue;
        if (code(c) != '0')
            result += QChar::fromLatin1(code(c));
    }
    while (result.size() < 4)
        result += QLatin1Char('0');
    return result;
}

void RegisterSqliteSoundex()
{
    // The static initializer runs once, so repeated calls add a single initializer.
    static const bool registered = [] {
        SqlConnection::addSqliteInitializer([](sqlite3 *db) {
            sqlite3_create_function(db, "SOUNDEX", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, soundexFunction,
                                    nullptr, nullptr);
        });
        return true;
    }();
    Q_UNUSED(registered);
}
