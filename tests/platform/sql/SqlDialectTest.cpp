/*
 * Checks SqlDialect's SQL fragments on each engine by running them through an owner connection to
 * CFG and reading the answers with the fixture's scalar helper. Each test builds a fragment, such
 * as a quoted literal, a date-time, a case-blind comparison, a substring, a quoted identifier, an
 * upsert or a row limit, then runs it and compares what the engine returns. A fragment passes only
 * if the engine reads it as intended. SetUp opens the connection after the base setup, and
 * TearDown drops it before the base teardown.
 */
#include "platform/sql/SqlConnection.h"
#include "support/DatabaseTest.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

class SqlDialectTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // If the base setup was skipped or failed, no connection is opened and m_connection stays
        // empty.
        if (IsSkipped() || HasFailure())
            return;
        // The tests make tables of their own: the owner's connection.
        m_connection = SqlConnection::open(ownerConnectionString(QStringLiteral("CFG")));
    }
    void TearDown() override
    {
        // The connection closes before the base fixture cleans up the databases it uses.
        m_connection.reset();
        DatabaseTest::TearDown();
    }

    // Valid only after SetUp has opened m_connection.
    const SqlDialect &dialect() const { return m_connection->dialect(); }

    std::unique_ptr<SqlConnection> m_connection;
};

TEST_P(SqlDialectTest, QuotedStringsRoundTripHostileText)
{
    QString longText;
    // Ten thousand characters cycling through quote, backslash, percent, underscore and a letter,
    // two thousand of each.
    for (int i = 0; i < 10000; ++i)
        longText += QChar(u"a'\\%_"[i % 5]);
    const struct
    {
        QString value;
        QString expected;
    } cases[] = {
        {QStringLiteral("'"), QStringLiteral("'")},
        {QStringLiteral("''"), QStringLiteral("''")},
        {QStringLiteral("\\"), QStringLiteral("\\")},
        {QStringLiteral("trailing\\"), QStringLiteral("trailing\\")},
        {QStringLiteral("\\'; DROP TABLE x; --"), QStringLiteral("\\'; DROP TABLE x; --")},
        {QStringLiteral("100% _sure_"), QStringLiteral("100% _sure_")},
        {QString(QChar(0)) + QStringLiteral("nul"), QStringLiteral("nul")},
        {QStringLiteral("a") + QChar(2) + QStringLiteral("b") + QChar(3) + QStringLiteral("c") + QChar(31)
             + QStringLiteral("d"),
         QStringLiteral("abcd")},
        {QStringLiteral("line\r\nbreak\ttab"), QStringLiteral("linebreaktab")},
        {QStringLiteral("del") + QChar(0x7f) + QStringLiteral("c1") + QChar(0x80) + QChar(0x85) + QChar(0x9f)
             + QStringLiteral("end"),
         QStringLiteral("delc1end")},
        {longText, longText},
        {QStringLiteral("Ærøskøbing – Łódź – 東京 – 🚓"), QStringLiteral("Ærøskøbing – Łódź – 東京 – 🚓")},
        {QStringLiteral(""), QStringLiteral("")},
        // Unpaired surrogates: SQLite would join the last one with the closing quote.
        {QString(QChar(0xD800)) + QStringLiteral("start"),
         QChar(QChar::ReplacementCharacter) + QStringLiteral("start")},
        {QStringLiteral("mid") + QChar(0xDC00) + QStringLiteral("dle"),
         QStringLiteral("mid") + QChar(QChar::ReplacementCharacter) + QStringLiteral("dle")},
        {QStringLiteral("end") + QChar(0xD800), QStringLiteral("end") + QChar(QChar::ReplacementCharacter)},
    };
    for (const auto &c : cases) {
        // expected can differ from value: NUL, C0 and C1 controls and DEL are dropped, and
        // unpaired surrogates become the replacement character, so the literal is always valid
        // text for the engine.
        const QString literal = dialect().quoteString(c.value);
        // Only the first 80 characters are printed, so the long case does not flood the output.
        EXPECT_EQ(scalar(*m_connection, QStringLiteral("SELECT ") + literal).toString(), c.expected)
            << literal.left(80).toStdString();
        // Also where a pattern is compared, as filters do.
        EXPECT_EQ(scalar(*m_connection, QStringLiteral("SELECT 1 WHERE ? = ") + literal, {c.expected}).toInt(), 1)
            << literal.left(80).toStdString();
    }
}

TEST_P(SqlDialectTest, DateTimesInTheCanonicalForm)
{
    const QDateTime value(QDate(2024, 2, 29), QTime(23, 59, 58));
    // PostgreSQL has a timestamp type; SQLite stores the date-time as text, which is why the
    // dialect's parameter and literal must both produce the same canonical form.
    m_connection->execute(QStringLiteral("CREATE TABLE events (at %1)")
                              .arg(isPostgres() ? QStringLiteral("timestamp") : QStringLiteral("TEXT")));
    QSqlQuery insert(m_connection->database());
    ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO events VALUES (?)")));
    insert.addBindValue(dialect().dateTimeParameter(value));
    ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    // A literal finds the bound value, and both read back as the same date-time.
    EXPECT_EQ(scalar(*m_connection,
                     QStringLiteral("SELECT count(*) FROM events WHERE at = ") + dialect().dateTimeLiteral(value))
                  .toInt(),
              1);
    EXPECT_EQ(scalar(*m_connection, QStringLiteral("SELECT count(*) FROM events WHERE at >= ?"),
                     {dialect().dateTimeParameter(value)})
                  .toInt(),
              1);
    // The stored value reads back as a QDateTime equal to the original, to the second.
    EXPECT_EQ(scalar(*m_connection, QStringLiteral("SELECT at FROM events")).toDateTime(), value);

    // The two times are only three seconds apart (23:59:58 to 00:00:01) yet give 1, so daysBetween
    // counts calendar days crossed, not full 24-hour spans.
    EXPECT_EQ(scalar(*m_connection, QStringLiteral("SELECT ")
                                        + dialect().daysBetween(
                                            dialect().dateTimeLiteral(value),
                                            dialect().dateTimeLiteral(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 1)))))
                  .toInt(),
              1);
    // The database clock must agree with the local one within five seconds.
    const QDateTime now = scalar(*m_connection, QStringLiteral("SELECT ") + dialect().currentDateTime()).toDateTime();
    EXPECT_LE(qAbs(now.secsTo(QDateTime::currentDateTime())), 5) << now.toString().toStdString();
}

TEST_P(SqlDialectTest, CaseBlindComparisonsOfExpressions)
{
    // The bound 'SMITH' equals 'Smith' once case is ignored, so the row comes back.
    EXPECT_EQ(scalar(*m_connection,
                     QStringLiteral("SELECT 1 WHERE ")
                         + dialect().caseBlindEquals(QStringLiteral("'Smith'"), QStringLiteral("?")),
                     {QStringLiteral("SMITH")})
                  .toInt(),
              1);
    EXPECT_EQ(
        scalar(*m_connection, QStringLiteral("SELECT 1 WHERE ")
                                  + dialect().caseBlindLike(QStringLiteral("'Smithson'"), QStringLiteral("'SMITH%'")))
            .toInt(),
        1);
    // No match gives no row, and scalar then returns an invalid QVariant.
    EXPECT_FALSE(
        scalar(*m_connection, QStringLiteral("SELECT 1 WHERE ")
                                  + dialect().caseBlindLike(QStringLiteral("'Smithson'"), QStringLiteral("'JONES%'")))
            .isValid());
    EXPECT_EQ(scalar(*m_connection,
                     QStringLiteral("SELECT ")
                         + dialect().concat({QStringLiteral("'a'"), QStringLiteral("'b'"), QStringLiteral("'c'")}))
                  .toString(),
              QStringLiteral("abc"));
}

TEST_P(SqlDialectTest, LeftSubstringOfAShortOrLongerText)
{
    const struct
    {
        const char *text;
        int length;
        const char *left;
    } cases[] = {{"Elmwood", 3, "Elm"}, {"Elm", 5, "Elm"}, {"Elm", 0, ""}, {"Ünter", 2, "Ün"}};
    for (const auto &c : cases)
        EXPECT_EQ(scalar(*m_connection,
                         QStringLiteral("SELECT ") + dialect().leftSubstring(QStringLiteral("?"), QStringLiteral("?")),
                         {QString::fromUtf8(c.text), c.length})
                      .toString(),
                  QString::fromUtf8(c.left))
            << c.text << " " << c.length;
}

TEST_P(SqlDialectTest, ReservedWordsUpsertBlobsAndRowLimits)
{
    const QString table = dialect().quoteIdentifier(QStringLiteral("Primary"));
    // Identifiers are lower-cased and always quoted, so reserved words such as FROM and To can be
    // used as names.
    EXPECT_EQ(table, QStringLiteral("\"primary\""));
    m_connection->execute(QStringLiteral("CREATE TABLE %1 (%2 INTEGER PRIMARY KEY, %3 VARCHAR(20), %4 %5)")
                              .arg(table, dialect().quoteIdentifier(QStringLiteral("FROM")),
                                   dialect().quoteIdentifier(QStringLiteral("To")),
                                   dialect().quoteIdentifier(QStringLiteral("data")), dialect().blobType()));
    // The upsert keys on from and writes to and data, binding each column by its name with a colon
    // in front.
    const QString upsert = dialect().upsert(QStringLiteral("primary"), {QStringLiteral("from")},
                                            {QStringLiteral("to"), QStringLiteral("data")});
    // The second round hits the same three keys, so it must update rather than insert: the count
    // stays 3 and to holds round 1's text.
    for (int round = 0; round < 2; ++round) {
        for (int key = 1; key <= 3; ++key) {
            QSqlQuery query(m_connection->database());
            ASSERT_TRUE(query.prepare(upsert)) << upsert.toStdString();
            query.bindValue(QStringLiteral(":from"), key);
            query.bindValue(QStringLiteral(":to"), QStringLiteral("r%1k%2").arg(round).arg(key));
            query.bindValue(QStringLiteral(":data"), QByteArray("\0\x01\xff", 3));
            ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
        }
    }
    EXPECT_EQ(scalar(*m_connection, QStringLiteral("SELECT count(*) FROM \"primary\"")).toInt(), 3);
    // Descending by key with a limit of one gives key 3 from the last round, "r1k3".
    EXPECT_EQ(scalar(*m_connection, QStringLiteral("SELECT \"to\" FROM \"primary\" ORDER BY \"from\" DESC")
                                        + dialect().rowLimitClause(1))
                  .toString(),
              QStringLiteral("r1k3"));
    // The blob type keeps the NUL and 0xff bytes exactly.
    EXPECT_EQ(scalar(*m_connection, QStringLiteral("SELECT data FROM \"primary\" WHERE \"from\" = 2")).toByteArray(),
              QByteArray("\0\x01\xff", 3));
}

TAMORIX_BOTH_ENGINES(SqlDialectTest);
