#include "platform/sql/SqliteText.h"
#include "tests/support/QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace {

int compare(const char *left, const char *right)
{
    return SqliteText::compare(left, int(qstrlen(left)), right, int(qstrlen(right)));
}

bool like(const char *pattern, const char *text, char32_t escape = 0)
{
    return SqliteText::like(pattern, int(qstrlen(pattern)), text, int(qstrlen(text)), escape);
}

} // namespace

TEST(SqliteTextTest, CollationFoldsTheCaseOfAllLetters)
{
    struct Case
    {
        const char *left;
        const char *right;
        int expected;
    };
    const Case cases[] = {
        {"smith", "SMITH", 0},
        {"ZQémile", "ZQÉMILE", 0},
        {"straße", "STRASSE", 1}, // simple folding: ß is its own letter
        {"ÅNGSTRÖM", "ångström", 0},
        {"abc", "abd", -1},
        {"ab", "abc", -1},
        {"Émile", "Emile", 1}, // accents are not ignored, only case
        {"emile", "Émile", -1},
        {"ΣΟΦΊΑ", "σοφία", 0},
        {"", "", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(compare(c.left, c.right), c.expected) << c.left << " ? " << c.right;
        EXPECT_EQ(compare(c.right, c.left), -c.expected) << c.right << " ? " << c.left;
    }
}

TEST(SqliteTextTest, LikeMatchesWildcardsWithoutRegardToCase)
{
    struct Case
    {
        const char *pattern;
        const char *text;
        bool matches;
    };
    const Case cases[] = {
        {"zqÉm%", "ZQÉMILE", true},
        {"%ÉMILE", "zqémile", true},
        {"z_émile", "ZQÉMILE", true},
        {"z_émile", "ZQQÉMILE", false},
        {"%a%b%c", "xAyBzC", true},
        {"%a%b%c", "xAyCzB", false},
        {"", "", true},
        {"%", "", true},
        {"_", "", false},
        {"ab", "abc", false},
        {"__", "é😀", true}, // one character each, whatever their encoded length
        {"SMITH, J%", "smith, jo", true}, // all ASCII: folded byte by byte
        {"SMITH, J%", "Smith, J\xC3\xB6rg", true}, // ASCII pattern, other letters in the text
        {"smith, j_rg", "SMITH, J\xC3\x96RG", true},
        {"[a]%", "[A]x", true},
        {"{z}", "{Z}", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(like(c.pattern, c.text), c.matches) << c.pattern << " LIKE " << c.text;

    // An escaped wildcard is itself.
    EXPECT_TRUE(like("100\\%", "100%", U'\\'));
    EXPECT_FALSE(like("100\\%", "1000", U'\\'));
    EXPECT_TRUE(like("a\\_b%", "A_Bc", U'\\'));
    EXPECT_FALSE(like("a\\_b%", "AxBc", U'\\'));
}

// The case-blind range of a prefix holds what LIKE matches: from the folded prefix up to the
// prefix with its last character raised to the next one folded text can hold ('@' is followed
// by '[', since no character folds to a capital), for every character that may follow the
// prefix (no character beyond U+1FFFF has a case).
TEST(SqliteTextTest, PrefixRangesHoldWhatLikeMatches)
{
    const struct
    {
        QByteArray from;
        QByteArray to;
    } ranges[] = {{"a@", "a["}, {"a`", "aa"}, {"az", "a{"}, {"a", "b"}, {"a ", "a!"}};
    const auto compareText = [](const QByteArray &left, const QByteArray &right) {
        return SqliteText::compare(left.constData(), int(left.size()), right.constData(), int(right.size()));
    };
    QStringList mismatches;
    for (char32_t c = 1; c <= 0x1FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QByteArray text = "a" + QString::fromUcs4(&c, 1).toUtf8();
        for (const auto &range : ranges) {
            const bool inRange = compareText(text, range.from) >= 0 && compareText(text, range.to) < 0;
            const QByteArray pattern = range.from + "%";
            const bool matches =
                SqliteText::like(pattern.constData(), int(pattern.size()), text.constData(), int(text.size()));
            if (inRange != matches && mismatches.size() < 10)
                mismatches << QStringLiteral("U+%1 after %2")
                                  .arg(uint(c), 4, 16, QLatin1Char('0'))
                                  .arg(QString::fromLatin1(range.from));
        }
    }
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join(QStringLiteral(", ")).toStdString();
}

// SOUNDEX comes with the text functions on every handle they are registered on, with the codes
// PostgreSQL's fuzzystrmatch gives (compared with the server itself in the search tests).
TEST(SqliteTextTest, SoundexIsRegisteredWithTheTextFunctions)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> closer(db, sqlite3_close);
    ASSERT_EQ(SqliteText::registerOn(db), SQLITE_OK);
    sqlite3_stmt *raw = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT SOUNDEX(?)", -1, &raw, nullptr), SQLITE_OK);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);
    const auto soundexOf = [&statement](const char *text) -> std::optional<QString> {
        sqlite3_reset(statement.get());
        if (text)
            sqlite3_bind_text(statement.get(), 1, text, -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(statement.get(), 1);
        if (sqlite3_step(statement.get()) != SQLITE_ROW || sqlite3_column_type(statement.get(), 0) == SQLITE_NULL)
            return std::nullopt;
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), 0)));
    };
    const struct
    {
        const char *text;
        const char *code;
    } cases[] = {
        {"Robert", "R163"}, {"rupert", "R163"}, {"Tymczak", "T522"}, {"Pfister", "P236"},
        {"Lee", "L000"},    {"  x", "X000"},    {"1234", ""},        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(soundexOf(c.text), QString::fromLatin1(c.code)) << c.text;
        EXPECT_EQ(SqliteText::soundex(QString::fromUtf8(c.text)), QString::fromLatin1(c.code)) << c.text;
    }
    EXPECT_EQ(soundexOf(nullptr), std::nullopt);
}
