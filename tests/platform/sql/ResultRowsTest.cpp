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

TAMORIX_BOTH_ENGINES(ResultRowsTest);
