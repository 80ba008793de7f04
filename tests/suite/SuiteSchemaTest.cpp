#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "suite/SuiteSchema.h"
#include "support/DatabaseTest.h"

#include <QSqlQuery>

class SuiteSchemaTest : public DatabaseTest
{
};

TEST_P(SuiteSchemaTest, EverySuiteDatabaseHasAScriptOnBothEngines)
{
    EXPECT_EQ(SuiteSchema::databases().size(), 12);
    for (const QString &name : SuiteSchema::databases()) {
        EXPECT_TRUE(SuiteSchema::script(name, false).startsWith(QStringLiteral("-- Suite database ") + name.toUpper())) << name.toStdString();
        EXPECT_TRUE(SuiteSchema::script(name, true).startsWith(QStringLiteral("-- Suite database ") + name.toUpper())) << name.toStdString();
    }
}

TEST_P(SuiteSchemaTest, BootstrapCreatesWhatIsMissingOnceAndRecordsTheVersion)
{
    SuiteSchema::bootstrapAll(ownerConnectionString(QStringLiteral("CFG")));
    auto cfg = SqlConnection::open(ownerConnectionString(QStringLiteral("CFG")));
    EXPECT_FALSE(SuiteSchema::bootstrap(*cfg)); // unchanged script: nothing runs

    QSqlQuery query(cfg->database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT version FROM schemaversion WHERE scriptname = 'cfg'")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), SuiteSchema::Version);

    // ProgramID is a case-blind key.
    ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO connectlib (programid, useinitial) VALUES ('CFG', 1)")));
    EXPECT_FALSE(query.exec(QStringLiteral("INSERT INTO connectlib (programid, useinitial) VALUES ('cfg', 0)")));

    // Every database was reached and versioned.
    for (const QString &name : SuiteSchema::databases()) {
        auto connection = SqlConnection::open(SuiteSchema::withInitialCatalog(ownerConnectionString(QStringLiteral("CFG")), name));
        QSqlQuery version(connection->database());
        ASSERT_TRUE(version.exec(QStringLiteral("SELECT count(*) FROM schemaversion")));
        ASSERT_TRUE(version.next());
        EXPECT_EQ(version.value(0).toInt(), 1) << name.toStdString();
    }
}

TEST_P(SuiteSchemaTest, AChangedScriptRunsAgainOverExistingTables)
{
    auto cfg = SqlConnection::open(ownerConnectionString(QStringLiteral("CFG")));
    EXPECT_TRUE(SuiteSchema::bootstrap(*cfg));
    // A stale record (an older script) makes the whole script run again without harm.
    cfg->execute(QStringLiteral("UPDATE schemaversion SET scripthash = 'old'"));
    EXPECT_TRUE(SuiteSchema::bootstrap(*cfg));
    EXPECT_FALSE(SuiteSchema::bootstrap(*cfg));
}

TAMORIX_BOTH_ENGINES(SuiteSchemaTest);
