/*
 * Tests the suite-schema bootstrap on each engine. Every suite database must have a script for
 * both dialects. Bootstrapping records a version per database and runs again only when the
 * recorded script hash no longer matches. An older table is upgraded in place with its rows
 * converted. The tests drive SuiteSchema through owner connections and check the results with
 * plain queries, a Dataset for declared field types, and the planner statistics helper.
 */
#include "platform/dataset/Dataset.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialects.h"
#include "platform/system/Exceptions.h"
#include "suite/SuiteSchema.h"
#include "support/DatabaseTest.h"
#include "support/PlannerStatistics.h"

#include <QSqlQuery>

class SuiteSchemaTest : public DatabaseTest
{ };

TEST_P(SuiteSchemaTest, EverySuiteDatabaseHasAScriptOnBothEngines)
{
    // The number of suite databases is fixed at 12.
    EXPECT_EQ(SuiteSchema::databases().size(), 12);
    for (const QString &name : SuiteSchema::databases()) {
        // Each script begins with a header naming the database in upper case, for example "--
        // Suite database CFG".
        EXPECT_TRUE(SuiteSchema::script(name, SqliteDialect())
                        .startsWith(QStringLiteral("-- Suite database ") + name.toUpper()))
            << name.toStdString();
        EXPECT_TRUE(SuiteSchema::script(name, PostgresDialect())
                        .startsWith(QStringLiteral("-- Suite database ") + name.toUpper()))
            << name.toStdString();
    }
}

TEST_P(SuiteSchemaTest, BootstrapCreatesWhatIsMissingOnceAndRecordsTheVersion)
{
    // Starts from the CFG owner connection string; the loop below shows that every suite database
    // was reached from there.
    SuiteSchema::bootstrapAll(ownerConnectionString(QStringLiteral("CFG")));
    auto cfg = SqlConnection::open(ownerConnectionString(QStringLiteral("CFG")));
    // bootstrap returns false when nothing ran.
    EXPECT_FALSE(SuiteSchema::bootstrap(*cfg)); // unchanged script: nothing runs

    QSqlQuery query(cfg->database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT version FROM schemaversion WHERE scriptname = 'cfg'")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), SuiteSchema::Version);

    // ProgramID is a case-blind key.
    ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO connectlib (programid, useinitial) VALUES ('CFG', 1)")));
    // The second insert differs only in letter case, so the case-blind key rejects it.
    EXPECT_FALSE(query.exec(QStringLiteral("INSERT INTO connectlib (programid, useinitial) VALUES ('cfg', 0)")));

    // Every database was reached and versioned.
    for (const QString &name : SuiteSchema::databases()) {
        // withInitialCatalog points the CFG owner connection string at each suite database in
        // turn.
        auto connection =
            SqlConnection::open(SuiteSchema::withInitialCatalog(ownerConnectionString(QStringLiteral("CFG")), name));
        QSqlQuery version(connection->database());
        ASSERT_TRUE(version.exec(QStringLiteral("SELECT count(*) FROM schemaversion")));
        ASSERT_TRUE(version.next());
        // Each database has exactly one version row, even though CFG was bootstrapped twice.
        EXPECT_EQ(version.value(0).toInt(), 1) << name.toStdString();
    }
}

TEST_P(SuiteSchemaTest, AChangedScriptRunsAgainOverExistingTables)
{
    auto cfg = SqlConnection::open(ownerConnectionString(QStringLiteral("CFG")));
    // On a fresh suite the first bootstrap does the work and returns true.
    EXPECT_TRUE(SuiteSchema::bootstrap(*cfg));
    // A stale record (an older script) makes the whole script run again without harm.
    cfg->execute(QStringLiteral("UPDATE schemaversion SET scripthash = 'old'"));
    // A hash that no longer matches makes the script run over the existing tables; the call after
    // it finds nothing to do.
    EXPECT_TRUE(SuiteSchema::bootstrap(*cfg));
    EXPECT_FALSE(SuiteSchema::bootstrap(*cfg));
}

TEST_P(SuiteSchemaTest, AnOlderModuleSchemaIsUpgradedWithItsRows)
{
    // The module's documents as suites stored them before dates, flags and widths were declared.
    execRaw(QStringLiteral("TAMOR"),
            {
                isPostgres()
                    ? QStringLiteral(
                        "CREATE TABLE receipts (uniquekey VARCHAR(22) NOT NULL PRIMARY KEY, receiptno citext NOT NULL "
                        "UNIQUE, caseno citext, receivedate timestamp, printcomments SMALLINT DEFAULT 0, "
                        "servicecost NUMERIC(19,4))")
                    : QStringLiteral(
                        "CREATE TABLE receipts (uniquekey VARCHAR(22) NOT NULL PRIMARY KEY, receiptno VARCHAR(20) "
                        "COLLATE NOCASE NOT NULL UNIQUE, caseno VARCHAR(20) COLLATE NOCASE, receivedate TEXT, "
                        "printcomments INTEGER DEFAULT 0, servicecost NUMERIC(19,4))"),
                QStringLiteral("CREATE INDEX ix_receipts_caseno ON receipts (caseno)"),
                QStringLiteral("INSERT INTO receipts VALUES ('R1', 'T1', 'C-1', '2015-01-31', 1, 12.5)"),
                QStringLiteral("INSERT INTO receipts VALUES ('R2', 'T2', 'C-2', '1/31/2015', 0, NULL)"),
                QStringLiteral("INSERT INTO receipts VALUES ('R3', 'T3', NULL, '2015-01-31T10:20:30', 0, NULL)"),
                QStringLiteral("INSERT INTO receipts VALUES ('R4', 'T4', NULL, '2015-01-31 08:00:00', NULL, NULL)"),
            });
    // The old table exists before any bootstrap, so this bootstrap must upgrade it rather than
    // create it.
    auto tamor = SqlConnection::open(ownerConnectionString(QStringLiteral("TAMOR")));
    EXPECT_TRUE(SuiteSchema::bootstrap(*tamor));

    Dataset receipts;
    receipts.setConnection(tamor.get());
    receipts.setSql(QStringLiteral("SELECT * FROM receipts ORDER BY uniquekey"));
    receipts.open();
    // All four rows survive the upgrade.
    ASSERT_EQ(receipts.recordCount(), 4);
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("ReceiveDate")).dataType(), DataType::DateTime);
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("PrintComments")).dataType(), DataType::Boolean);
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("CaseNo")).size(), 20);
    // Columns the old table lacked, such as Status, are added.
    EXPECT_NE(receipts.findField(QStringLiteral("Status")), nullptr) << "columns the old table lacked";
    // The four stored forms, "2015-01-31", "1/31/2015", "2015-01-31T10:20:30" and "2015-01-31
    // 08:00:00", all read as 31 January 2015, with a time only where one was stored.
    const QTime times[] = {QTime(0, 0), QTime(0, 0), QTime(10, 20, 30), QTime(8, 0)};
    for (const QTime &time : times) {
        SCOPED_TRACE(receipts.fieldByName(QStringLiteral("UniqueKey")).asString().toStdString());
        EXPECT_EQ(receipts.fieldByName(QStringLiteral("ReceiveDate")).asDateTime(),
                  QDateTime(QDate(2015, 1, 31), time));
        receipts.next();
    }
    // Back on R1, which was stored with flag 1 and cost 12.5.
    receipts.first();
    EXPECT_TRUE(receipts.fieldByName(QStringLiteral("PrintComments")).asBoolean());
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("ServiceCost")).asCurrency(),
              Currency::fromString(QStringLiteral("12.5")));
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("CaseNo")).asString(), QStringLiteral("C-1"));
    receipts.close();

    // Stored in the one text form on SQLite, so ranges and sorts compare as dates.
    if (!isPostgres()) {
        // On SQLite each date is rewritten as "yyyy-MM-dd HH:mm:ss"; R2's "1/31/2015" becomes
        // "2015-01-31 00:00:00", so text order matches date order.
        QSqlQuery stored(tamor->database());
        ASSERT_TRUE(stored.exec(QStringLiteral("SELECT receivedate FROM receipts ORDER BY uniquekey")));
        QStringList texts;
        while (stored.next())
            texts << stored.value(0).toString();
        EXPECT_EQ(texts, (QStringList{"2015-01-31 00:00:00", "2015-01-31 00:00:00", "2015-01-31 10:20:30",
                                      "2015-01-31 08:00:00"}));
    }
    // After the upgrade the recorded hash matches, so nothing runs.
    EXPECT_FALSE(SuiteSchema::bootstrap(*tamor));

    // A later change of the script leaves the upgraded table alone.
    tamor->execute(isPostgres()
                       ? QStringLiteral("INSERT INTO receipts (uniquekey, receiptno) VALUES ('R9', 'T9')")
                       : QStringLiteral("INSERT INTO receipts (rowid, uniquekey, receiptno) VALUES (100, 'R9', 'T9')"));
    // Reads the R9 row's physical locator, ctid on PostgreSQL and rowid on SQLite; the same value
    // before and after the rerun shows the row was not moved into a rebuilt table.
    const auto rowSignature = [&] {
        QSqlQuery query(tamor->database());
        EXPECT_TRUE(query.exec(isPostgres() ? QStringLiteral("SELECT ctid::text FROM receipts WHERE uniquekey = 'R9'")
                                            : QStringLiteral("SELECT rowid FROM receipts WHERE uniquekey = 'R9'")));
        return query.next() ? query.value(0).toString() : QString();
    };
    const QString before = rowSignature();
    // A stale hash forces the script to run again.
    tamor->execute(QStringLiteral("UPDATE schemaversion SET scripthash = 'older'"));
    EXPECT_TRUE(SuiteSchema::bootstrap(*tamor));
    EXPECT_EQ(rowSignature(), before) << "the table was not rebuilt again";
    // The planner counts five rows: the four upgraded ones plus R9.
    EXPECT_EQ(analysedRows(*tamor, QStringLiteral("receipts")), 5) << "an upgrade is planned on its rows";
}

TAMORIX_BOTH_ENGINES(SuiteSchemaTest);
