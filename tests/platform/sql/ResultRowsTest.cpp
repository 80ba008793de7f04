#include "platform/sql/ResultRows.h"
#include "platform/sql/SqlConnection.h"
#include "support/DatabaseTest.h"

#include <QSqlQuery>

class ResultRowsTest : public DatabaseTest
{ };

// On SQLite the rows are read through the engine's own calls on the statement Qt's driver has
// run and stepped once: the first row, texts repeated or changed row after row (to one of the
// same length, a prefix, an empty text, NULL and back, letters outside ASCII) and a second
// result on the same connection read as stored, as they do through the driver on PostgreSQL.
TEST_P(ResultRowsTest, TextsChangingOrRepeatedRowAfterRowReadAsStored)
{
    createSuiteSchema({QStringLiteral("CFG")});
    const auto connection = SqlConnection::open(connectionString(QStringLiteral("CFG")));
    const QList<QPair<QString, QVariant>> stored = {
        {QStringLiteral("01"), QStringLiteral("Smithers")},
        {QStringLiteral("02"), QStringLiteral("Smithers")},
        {QStringLiteral("03"), QStringLiteral("Smith")},
        {QStringLiteral("04"), QStringLiteral("Smyth")},
        {QStringLiteral("05"), QString()},
        {QStringLiteral("06"), QStringLiteral("Smyth")},
        {QStringLiteral("07"), QStringLiteral("")},
        {QStringLiteral("08"), QStringLiteral("Ångström")},
        {QStringLiteral("09"), QStringLiteral("Angstrom")},
        {QStringLiteral("10"), QStringLiteral("Ångström")},
    };
    for (const auto &[id, value] : stored) {
        connection->execute(
            QStringLiteral("INSERT INTO sharedini (uniquekey, variablegroup, variableid, variablevalue) "
                           "VALUES ('%1', 'G', '%1', %2)")
                .arg(id,
                     value.isNull() ? QStringLiteral("NULL") : connection->dialect().quoteString(value.toString())));
    }
    for (int pass = 0; pass < 2; ++pass) {
        QSqlQuery query = connection->boundValuesQuery();
        query.setForwardOnly(true);
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT variableid, variablevalue FROM sharedini ORDER BY uniquekey")));
        ResultRows rows(query);
        QList<QPair<QString, QVariant>> read;
        while (rows.next())
            read.append({rows.value(0).toString(), rows.value(1)});
        EXPECT_TRUE(rows.error().isEmpty()) << qPrintable(rows.error());
        ASSERT_EQ(read.size(), stored.size());
        for (qsizetype k = 0; k < stored.size(); ++k) {
            EXPECT_EQ(read.at(k).first, stored.at(k).first);
            if (stored.at(k).second.isNull()) {
                EXPECT_TRUE(read.at(k).second.isNull()) << "row " << k;
            }
            EXPECT_EQ(read.at(k).second.toString(), stored.at(k).second.toString()) << "row " << k;
        }
    }
}

// PostgreSQL's timestamps read from their parts as Qt's ISO reader reads their text: up to six
// decimals, milliseconds rounded to the nearest (into the next second and the next day), years
// before 1000; the forms with no local date-time (BC, past 9999, infinity) invalid.
TEST_P(ResultRowsTest, PostgresTimestampsReadToTheNearestMillisecond)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite keeps date-times as text";
    createSuiteSchema({QStringLiteral("CFG")});
    const auto connection = SqlConnection::open(connectionString(QStringLiteral("CFG")));
    const QList<QPair<const char *, QDateTime>> cases = {
        {"2025-03-02 10:15:30", QDateTime(QDate(2025, 3, 2), QTime(10, 15, 30))},
        {"2025-03-02 10:15:30.5", QDateTime(QDate(2025, 3, 2), QTime(10, 15, 30, 500))},
        {"2025-03-02 10:15:30.123456", QDateTime(QDate(2025, 3, 2), QTime(10, 15, 30, 123))},
        {"2025-03-02 10:15:30.1235", QDateTime(QDate(2025, 3, 2), QTime(10, 15, 30, 124))},
        {"2025-03-02 10:15:30.0005", QDateTime(QDate(2025, 3, 2), QTime(10, 15, 30, 1))},
        {"2025-03-02 10:15:59.9996", QDateTime(QDate(2025, 3, 2), QTime(10, 16))},
        {"2024-12-31 23:59:59.9996", QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
        {"0099-01-02 10:00:00", QDateTime(QDate(99, 1, 2), QTime(10, 0))},
        {"0044-03-15 12:00:00 BC", QDateTime()},
        {"10000-01-01 00:00:00", QDateTime()},
        {"infinity", QDateTime()},
    };
    QStringList columns;
    for (const auto &[text, expected] : cases)
        columns << QStringLiteral("CAST('%1' AS timestamp)").arg(QLatin1String(text));
    QSqlQuery query = connection->boundValuesQuery();
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))));
    ASSERT_TRUE(query.next());
    for (int k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases.at(k).first);
        const QVariant read = query.value(k);
        EXPECT_EQ(read.typeId(), QMetaType::QDateTime);
        EXPECT_EQ(read.toDateTime(), cases.at(k).second);
        EXPECT_EQ(read.toDateTime().isValid(), cases.at(k).second.isValid());
    }
}

TAMORIX_BOTH_ENGINES(ResultRowsTest);
