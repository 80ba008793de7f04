/*
 * Checks the dataset's filter text. It has no effect until filtering is switched on, matches text
 * regardless of letter case, reads a doubled apostrophe and a True literal for a 0/1 column, and
 * stays in force across a reopen. Malformed text is refused when set and unknown fields when
 * applied, both as database errors. SetUp fills statustypes with four rows in two code groups and
 * opens tblRecStatus on them ordered by key. names() walks the dataset from first to eof and
 * collects the name column.
 */
#include "platform/dataset/Dataset.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "support/DatabaseTest.h"

// Status codes as the module keeps them: several code groups in one table, a 0/1 default flag.
class DatasetFilterTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        const QString text = caseBlindText(40);
        // Codes 'R' and 'r' differ only in letter case, so a filter on 'R' must find both S1 and
        // S2.
        execRaw(QStringLiteral("TAMOR"),
                {
                    QStringLiteral("CREATE TABLE statustypes (uniquekey VARCHAR(22) PRIMARY KEY, code %1, name %1, "
                                   "defaultstatus SMALLINT)")
                        .arg(text),
                    QStringLiteral("INSERT INTO statustypes VALUES ('S1', 'R', 'NOT SERVED', 0)"),
                    QStringLiteral("INSERT INTO statustypes VALUES ('S2', 'r', 'SERVED', 1)"),
                    QStringLiteral("INSERT INTO statustypes VALUES ('S3', 'E', 'SATISFIED', 1)"),
                    QStringLiteral("INSERT INTO statustypes VALUES ('S4', 'E', 'O''Brien hold', 0)"),
                });
        connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
        tblRecStatus.setObjectName(QStringLiteral("tblRecStatus"));
        tblRecStatus.setConnection(connection.get());
        tblRecStatus.setSql(QStringLiteral("SELECT * FROM statustypes ORDER BY uniquekey"));
        tblRecStatus.open();
    }

    void TearDown() override
    {
        tblRecStatus.close();
        connection.reset();
        DatabaseTest::TearDown();
    }

    QStringList names()
    {
        QStringList values;
        for (tblRecStatus.first(); !tblRecStatus.eof(); tblRecStatus.next())
            values << tblRecStatus.fieldByName(QStringLiteral("name")).asString();
        return values;
    }

    std::unique_ptr<SqlConnection> connection;
    Dataset tblRecStatus;
};

TEST_P(DatasetFilterTest, FilterTextAppliesWhileFiltered)
{
    // Setting the text alone changes nothing: all four rows still count.
    tblRecStatus.setFilter(QStringLiteral("Code = 'R'"));
    EXPECT_EQ(tblRecStatus.recordCount(), 4); // not filtered yet
    tblRecStatus.setFiltered(true);
    EXPECT_EQ(names(), (QStringList{"NOT SERVED", "SERVED"})); // letter case aside

    // The default-status step: keep the text, add a condition, read the first row, put it back.
    const QString kept = tblRecStatus.filter();
    // Filtering is off while the text changes and on again afterwards, so the combined condition
    // is what applies.
    tblRecStatus.setFiltered(false);
    // True matches the SMALLINT value 1; among the R rows only SERVED has defaultstatus 1.
    tblRecStatus.setFilter(kept + QStringLiteral(" AND (DEFAULTSTATUS = True)"));
    tblRecStatus.setFiltered(true);
    ASSERT_FALSE(tblRecStatus.isEmpty());
    EXPECT_EQ(tblRecStatus.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("SERVED"));
    // Putting the kept text back while filtered applies it at once: the two R rows again.
    tblRecStatus.setFilter(kept);
    EXPECT_EQ(tblRecStatus.recordCount(), 2);

    tblRecStatus.setFiltered(false);
    EXPECT_EQ(tblRecStatus.recordCount(), 4);

    // A reopened dataset stays filtered.
    tblRecStatus.setFiltered(true);
    // Closing and opening keeps both the text and the filtered flag.
    tblRecStatus.close();
    tblRecStatus.open();
    EXPECT_EQ(tblRecStatus.recordCount(), 2);
}

TEST_P(DatasetFilterTest, QuotedValueWithAnApostrophe)
{
    // The doubled apostrophe stands for one and letter case is ignored, so this matches "O'Brien
    // hold".
    tblRecStatus.setFilter(QStringLiteral("NAME = 'o''brien HOLD'"));
    tblRecStatus.setFiltered(true);
    EXPECT_EQ(names(), QStringList{"O'Brien hold"});
}

TEST_P(DatasetFilterTest, MalformedTextAndUnknownFieldsAreErrors)
{
    try {
        tblRecStatus.setFilter(QStringLiteral("Code = 'R"));
        FAIL() << "a malformed filter was taken";
    } catch (const EDatabaseError &error) {
        // The error message quotes the offending text.
        EXPECT_TRUE(error.message().contains(QStringLiteral("Code = 'R"))) << error.message().toStdString();
    }
    // A refused text is not kept: the filter stays empty and all four rows count.
    EXPECT_EQ(tblRecStatus.filter(), QString());
    EXPECT_EQ(tblRecStatus.recordCount(), 4);

    // An unknown field is accepted as text and reported only when the filter is applied.
    tblRecStatus.setFilter(QStringLiteral("Nosuch = 'R'"));
    EXPECT_THROW(tblRecStatus.setFiltered(true), EDatabaseError);
}

TAMORIX_BOTH_ENGINES(DatasetFilterTest);
