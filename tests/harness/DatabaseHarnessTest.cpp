/*
 * Checks the database fixture on each engine that TAMORIX_BOTH_ENGINES instantiates the suite for.
 * The first two tests both create harness_probe on the "CFG" connection, so whichever runs second
 * passes only if its suite starts without the other's table. The third checks the connection
 * string's form per engine.
 */
#include "support/DatabaseTest.h"

#include <QSqlQuery>
#include <QVariant>

// The fixture itself: every test starts on an empty suite of its own, on both engines.
class DatabaseHarnessTest : public DatabaseTest
{ };

TEST_P(DatabaseHarnessTest, EachTestGetsAnEmptySuiteOfItsOwn)
{
    QSqlDatabase db = rawConnection(QStringLiteral("CFG"));
    QSqlQuery query(db);
    // Creating the table fails if an earlier test's table survived.
    ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE harness_probe (id INTEGER PRIMARY KEY, name VARCHAR(20))")));
    ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO harness_probe VALUES (1, 'probe')")));
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT name FROM harness_probe")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("probe"));
}

// Creating the table again fails if the table from EachTestGetsAnEmptySuiteOfItsOwn outlived that
// test. The other test's CREATE fails the same way if this one's table outlives it.
TEST_P(DatabaseHarnessTest, RunsAgainWithoutLeftovers)
{
    QSqlDatabase db = rawConnection(QStringLiteral("CFG"));
    QSqlQuery query(db);
    EXPECT_TRUE(query.exec(QStringLiteral("CREATE TABLE harness_probe (id INTEGER PRIMARY KEY)")));
}

TEST_P(DatabaseHarnessTest, ConnectionStringNamesTheEngine)
{
    // The expected strings end in "Initial Catalog=tamor" for "TAMOR", so the catalog is expected
    // in lower case. On PostgreSQL only the start and end are fixed; on SQLite the whole string,
    // including dataFolder(), must match.
    const QString cs = connectionString(QStringLiteral("TAMOR"));
    if (isPostgres()) {
        EXPECT_TRUE(cs.startsWith(QStringLiteral("Provider=PostgreSQL;")));
        EXPECT_TRUE(cs.endsWith(QStringLiteral("Initial Catalog=tamor")));
    } else {
        EXPECT_EQ(cs, QStringLiteral("Provider=SQLite;Data Source=") + dataFolder()
                          + QStringLiteral(";Initial Catalog=tamor"));
    }
}

TAMORIX_BOTH_ENGINES(DatabaseHarnessTest);
