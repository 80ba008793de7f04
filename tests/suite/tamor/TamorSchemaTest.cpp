/*
 * Runs on both engines, creating the TAMOR suite database with its schema script and opening a
 * program connection to it. The tests check the seed rows a new database gets, and that running
 * the script a second time adds no rows. They check that receipt values come back unchanged, both
 * through plain queries and through the Dataset layer's Currency fields. They also check which
 * business keys are unique without regard to case. SetUp must let the base fixture run first,
 * because it makes the folder or PostgreSQL database that the schema goes into.
 */
#include "platform/dataset/Currency.h"
#include "platform/dataset/Dataset.h"
#include "platform/sql/SqlConnection.h"
#include "suite/SuiteSchema.h"
#include "support/DatabaseTest.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

// The module's tables on both engines: the conventions every data module relies on.
class TamorSchemaTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // When the base fixture skipped the test (no PostgreSQL cluster) or failed fatally, there
        // is no place to build the schema in, so nothing more is set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSuiteSchema({QStringLiteral("TAMOR")});
        // Opened with connectionString, not the owner's string, so on PostgreSQL every query in
        // these tests runs as the application role, and a missing grant fails the test.
        tamor = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    }

    // The program connection to TAMOR, kept open for the whole test.
    std::unique_ptr<SqlConnection> tamor;
};

TEST_P(TamorSchemaTest, SeedRowsANewDatabaseNeeds)
{
    // Each counter in nextno starts at 1 in a fresh database.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT nextno FROM nextno WHERE type = 'receipt'")).toInt(), 1);
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT nextno FROM nextno WHERE type = 'ATTORNEY'")).toInt(), 1);
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM templates")).toInt(), 1);
    // Each of the two names must appear exactly once under code R; streaming the name tells which
    // one failed.
    for (const char *status : {"SERVED", "NOT SERVED"})
        EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM statustypes WHERE code = 'R' AND name = ?"),
                         {QString::fromLatin1(status)})
                      .toInt(),
                  1)
            << status;
    for (const char *status : {"SATISFIED", "NOT SATISFIED"})
        EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM statustypes WHERE code = 'E' AND name = ?"),
                         {QString::fromLatin1(status)})
                      .toInt(),
                  1)
            << status;
    // Exactly two status types are marked as the default.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM statustypes WHERE defaultstatus = 1")).toInt(), 2);
    EXPECT_EQ(
        scalar(*tamor, QStringLiteral("SELECT count(DISTINCT categorycode) FROM tamorprocesstypes WHERE include = 1"))
            .toInt(),
        5);
    // The service types are only required to be present, in any number.
    EXPECT_GT(scalar(*tamor, QStringLiteral("SELECT count(*) FROM svctypes")).toInt(), 0);

    // A second run of the script adds nothing.
    SqlConnection::open(ownerConnectionString(QStringLiteral("TAMOR")))
        ->executeScript(SuiteSchema::script(QStringLiteral("tamor"), tamor->dialect()));
    // After the second run there is still one template, and still just the two nextno rows seeded
    // above.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM templates")).toInt(), 1);
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM nextno")).toInt(), 2);
}

TEST_P(TamorSchemaTest, ValuesRoundTripExactly)
{
    const QDateTime received(QDate(2015, 3, 31), QTime(0, 0));
    // Only the time part of this value is read back, so its date never matters to the test.
    const QDateTime timeOfDay(QDate(1899, 12, 30), QTime(14, 5));
    // 100 × 1024 = 102400 characters, compared by length only after reading back, to show long
    // comments are not cut short.
    const QString memo(100 * 1024, QLatin1Char('m'));
    const QString insert = QStringLiteral(
        "INSERT INTO receipts (uniquekey, receiptno, servicecost, otherfees, printcomments, exclusive, custody,"
        " receivedate, receivetime, comments) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The money values are bound as strings, and printcomments as null, to check that null is not
    // stored as 0.
    run(*tamor, insert,
        {QStringLiteral("abcDEF0123456789abcdeF"), QStringLiteral("AB15TMR000001CLD"), QStringLiteral("1234.5"),
         QStringLiteral("0.3"), QVariant(), 0, 1, received, timeOfDay, memo});
    // A key differing only in case is another row.
    run(*tamor, insert,
        {QStringLiteral("ABCDEF0123456789ABCDEF"), QStringLiteral("AB15TMR000002CLD"), QStringLiteral("0.1"),
         QStringLiteral("0.2"), 1, 1, 0, received.addDays(1), timeOfDay, QString()});
    // Both rows were accepted, yet an exact-case key matches only one of them, so uniquekey
    // compares with case.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM receipts WHERE uniquekey = ?"),
                     {QStringLiteral("abcDEF0123456789abcdeF")})
                  .toInt(),
              1);

    QSqlQuery row =
        run(*tamor,
            QStringLiteral(
                "SELECT servicecost, otherfees, printcomments, exclusive, custody, receivetime, comments FROM receipts"
                " WHERE uniquekey = 'abcDEF0123456789abcdeF'"));
    ASSERT_TRUE(row.next());
    // Formatting to four places makes 1234.5 read "1234.5000" whatever float noise the driver
    // adds.
    EXPECT_EQ(QString::number(row.value(0).toDouble(), 'f', 4), QStringLiteral("1234.5000"));
    EXPECT_EQ(QString::number(row.value(1).toDouble(), 'f', 4), QStringLiteral("0.3000"));
    EXPECT_TRUE(row.value(2).isNull());
    EXPECT_EQ(row.value(3).toInt(), 0);
    EXPECT_EQ(row.value(4).toInt(), 1);
    EXPECT_EQ(row.value(5).toDateTime().time(), QTime(14, 5));
    EXPECT_EQ(row.value(6).toString().size(), memo.size());

    // The fee total adds up exactly on the server too.
    EXPECT_EQ(
        QString::number(
            scalar(*tamor,
                   QStringLiteral("SELECT servicecost + otherfees FROM receipts WHERE receiptno = 'ab15tmr000002cld'"))
                .toDouble(),
            'f', 4),
        QStringLiteral("0.3000"));

    // Through the dataset layer the money columns are exact fixed-point values.
    Dataset fees;
    fees.setConnection(tamor.get());
    // Ordering by receiptno puts "…000001…" first, so the first record is the 1234.5 row and the
    // second is the 0.1 + 0.2 row.
    fees.setSql(QStringLiteral("SELECT servicecost, otherfees FROM receipts ORDER BY receiptno"));
    fees.open();
    ASSERT_EQ(fees.recordCount(), 2);
    EXPECT_EQ(fees.fieldByName(QStringLiteral("servicecost")).dataType(), DataType::Currency);
    EXPECT_EQ(fees.fieldByName(QStringLiteral("servicecost")).asCurrency(),
              Currency::fromString(QStringLiteral("1234.5")));
    EXPECT_EQ(fees.fieldByName(QStringLiteral("otherfees")).asCurrency(), Currency::fromString(QStringLiteral("0.3")));
    // On the second row, 0.1 + 0.2 must equal 0.3 exactly as Currency, with no binary rounding.
    fees.next();
    EXPECT_EQ(fees.fieldByName(QStringLiteral("servicecost")).asCurrency()
                  + fees.fieldByName(QStringLiteral("otherfees")).asCurrency(),
              Currency::fromString(QStringLiteral("0.3")));

    // A range whose last day is the row's day includes it.
    const QString range = QStringLiteral("SELECT count(*) FROM receipts WHERE receivedate >= %1 AND receivedate < %2")
                              .arg(tamor->dialect().dateTimeLiteral(QDateTime(QDate(2015, 3, 1), QTime(0, 0))),
                                   tamor->dialect().dateTimeLiteral(QDateTime(QDate(2015, 4, 1), QTime(0, 0))));
    // The range runs from March 1, inclusive, to April 1, exclusive: the first row, received March
    // 31 at midnight, is counted and the second, received April 1, is not, giving 1.
    EXPECT_EQ(scalar(*tamor, range).toInt(), 1);
}

TEST_P(TamorSchemaTest, BusinessKeysAreUniqueWithoutRegardToCase)
{
    run(*tamor, QStringLiteral("INSERT INTO attorneys (uniquekey, attorneyid, lname) VALUES ('k1', '12-15', 'Smith')"));
    // A plain QSqlQuery, so an insert that is rejected returns false instead of adding a failure
    // the way run does.
    QSqlQuery duplicate(tamor->database());
    // The && means the check passes when either insert is rejected; the second should be, since
    // 'AB1' differs from 'ab1' only in case.
    EXPECT_FALSE(duplicate.exec(QStringLiteral("INSERT INTO levy (uniquekey, levyno) VALUES ('k2', 'ab1')"))
                 && duplicate.exec(QStringLiteral("INSERT INTO levy (uniquekey, levyno) VALUES ('k3', 'AB1')")));
    // The seed row 'receipt' already exists, so 'Receipt' must collide with it.
    EXPECT_FALSE(
        duplicate.exec(QStringLiteral("INSERT INTO nextno (uniquekey, type, nextno) VALUES ('k4', 'Receipt', 5)")));
    // 'SMITH' finds the row, but the value comes back in the case it was stored in.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT lname FROM attorneys WHERE lname = 'SMITH'")).toString(),
              QStringLiteral("Smith"));
}

// Runs every test of this fixture once on SQLite and once on PostgreSQL.
TAMORIX_BOTH_ENGINES(TamorSchemaTest);
