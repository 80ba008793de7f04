/*
 * Builds demo suites in the test's data folder (from the owner connection on PostgreSQL, as
 * database files on SQLite) and checks what the program then sees. That covers the suite INI file
 * and each program's connection row, the help page, planner statistics, reuse of an existing
 * suite, and the PostgreSQL application role's login. runProgramFromSuite swaps the INI probes so
 * configuration code behaves as if the program ran from the suite's program folder. TearDown
 * resets those probes so later tests get the defaults back.
 */
#include "framework/config/KvConfigInfo.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/sql/ConnectionString.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "platform/system/IniFile.h"
#include "suite/DemoSuite.h"
#include "support/DatabaseTest.h"
#include "support/PlannerStatistics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

class DemoSuiteTest : public DatabaseTest
{
protected:
    void TearDown() override
    {
        // Resets the probes before the base teardown, so a probe pointing into this test's folder
        // cannot leak into the next test.
        TTollvikIni::resetProbes();
        DatabaseTest::TearDown();
    }

    // On PostgreSQL the test's database without a catalog; on SQLite the suite's own data folder.
    QString postgresConnection() const
    {
        if (!isPostgres())
            return QString();
        return ownerServerConnectionString();
    }
    QString suiteFolder() const { return dataFolder() + QStringLiteral("/demo"); }

    void runProgramFromSuite() const
    {
        SuiteIniProbes probes;
        // The configuration code is expected to find the suite's INI file from this program path,
        // as the TollvikIni check confirms.
        const QString program = suiteFolder() + QStringLiteral("/TOLLVIK.APP/Tamorix/tamorix");
        probes.programFile = [program] { return program; };
        TTollvikIni::setProbes(probes);
    }
};

TEST_P(DemoSuiteTest, EveryProgramConnectsThroughTheSuiteIniAndConnectLib)
{
    DemoSuite suite(suiteFolder(), postgresConnection());
    // Even with no sample steps, create makes the program folder, the INI file and every suite
    // database.
    suite.create({});
    EXPECT_TRUE(QFileInfo(suite.programFolder()).isDir());
    EXPECT_TRUE(QFileInfo(suite.iniFile()).isFile());
    // On SQLite each suite database is a file named after it with a .db suffix in the suite's data
    // folder.
    if (!isPostgres()) {
        for (const QString &name : SqlConnection::suiteDatabases())
            EXPECT_TRUE(QFileInfo(suite.dataFolder() + QLatin1Char('/') + name + QStringLiteral(".db")).isFile())
                << name.toStdString();
    }

    runProgramFromSuite();
    TKvConfigInfo info;
    EXPECT_EQ(info.TollvikIni(), suite.iniFile());
    QStringList programs;
    info.GetProgramList(programs);
    QStringList expected = DemoSuite::programs();
    // The program list is compared after a case-insensitive sort, so the expected list is sorted
    // the same way.
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(programs, expected);
    // Each program connects through its own connection row to the suite database named after it in
    // lower case, and every program shares the suite's Help folder.
    for (const QString &program : DemoSuite::programs()) {
        TKvSQLDatabase database;
        database.SetKvConfigInfo(&info);
        database.SetProgramName(program);
        database.Connect();
        EXPECT_EQ(database.connection().suiteDatabase(), program.toLower());
        EXPECT_EQ(database.HelpFilePath(), suite.folder() + QStringLiteral("/Help"));
    }

    // The module's help page lies where the help path points, under the name the program asks for.
    EXPECT_EQ(suite.helpFile(), suite.folder() + QStringLiteral("/Help/Velkor_Tamor.html"));
    QFile help(suite.helpFile());
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(help.readAll());
    for (const char *topic : {"<kbd>F8</kbd>", "<kbd>F9</kbd>", "<kbd>F10</kbd>", "Saved searches", "2/30/2024"})
        EXPECT_TRUE(page.contains(QLatin1String(topic))) << topic;
}

TEST_P(DemoSuiteTest, SampleRowsAreAnalysedForThePlanner)
{
    DemoSuite suite(suiteFolder(), postgresConnection());
    // The single step inserts 30 receipts. Afterwards the planner must report 30 analysed rows for
    // receipts, and one row for KVADMIN's demosteps, which shows that every suite database is
    // analysed and not only the one the step wrote to.
    suite.create(
        {{QStringLiteral("documents"), [](DemoSuite &demo) {
              auto tamor = demo.open(QStringLiteral("TAMOR"));
              for (int i = 0; i < 30; ++i)
                  tamor->execute(
                      QStringLiteral("INSERT INTO receipts (uniquekey, receiptno) VALUES ('K%1', 'T%1')").arg(i));
          }}});
    auto tamor = suite.open(QStringLiteral("TAMOR"));
    EXPECT_EQ(analysedRows(*tamor, QStringLiteral("receipts")), 30);
    auto admin = suite.open(QStringLiteral("KVADMIN"));
    EXPECT_EQ(analysedRows(*admin, QStringLiteral("demosteps")), 1) << "every suite database";
}

TEST_P(DemoSuiteTest, AnExistingSuiteIsReusedAsItIs)
{
    // Counts how often the probe step runs; a reused suite must not run it again.
    int runs = 0;
    const QList<DemoSampleStep> steps = {
        {QStringLiteral("probe"), [&runs](DemoSuite &suite) {
             ++runs;
             suite.open(QStringLiteral("TAMOR"))->execute(QStringLiteral("CREATE TABLE probe (id INTEGER)"));
         }}};
    DemoSuite(suiteFolder(), postgresConnection()).create(steps);
    {
        // The scope closes this connection before the suite is opened again. The changed help path
        // marks a row that a rebuild would overwrite.
        auto cfg = DemoSuite(suiteFolder(), postgresConnection()).open(QStringLiteral("CFG"));
        cfg->execute(QStringLiteral("UPDATE connectlib SET helpfile = '/elsewhere' WHERE programid = 'TAMOR'"));
    }
    // The second run reads the suite's INI file (SQLite) or is given the owner again (PostgreSQL)
    // and keeps the rows.
    DemoSuite again(suiteFolder(), postgresConnection());
    again.create(steps);
    // The second create found the existing suite and ran no step.
    EXPECT_EQ(runs, 1);
    auto cfg = again.open(QStringLiteral("CFG"));
    QSqlQuery query(cfg->database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT helpfile FROM connectlib WHERE programid = 'tamor'")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("/elsewhere"));
    // The reused suite stays on the same engine as the first run.
    EXPECT_EQ(again.open(QStringLiteral("CFG"))->isPostgres(), isPostgres());
}

// On PostgreSQL the owner creates the suite and the program logs in as the application role,
// with the password the generator set on the role, from an INI file only its owner can read.
TEST_P(DemoSuiteTest, APostgresSuiteNamesTheApplicationRoleForTheProgram)
{
    if (!isPostgres())
        GTEST_SKIP() << "server logins exist on PostgreSQL only";
    // The password contains a single quote, which the connection strings and the role's password
    // both have to carry unchanged.
    const QString password = QStringLiteral("Demo'Pass42");
    DemoSuite suite(suiteFolder(), postgresConnection(), password);
    suite.create({});

    const QString iniConnection =
        IniFile::load(suite.iniFile()).readString(QStringLiteral("DataProvider"), QStringLiteral("ConnStr"));
    EXPECT_EQ(ConnectionString::value(iniConnection, QStringLiteral("User ID")), QStringLiteral("tamorix_app"));
    EXPECT_EQ(ConnectionString::value(iniConnection, QStringLiteral("Password")), password);
    // Neither the group nor others may read the INI file, since it holds the password.
    EXPECT_EQ(QFileInfo(suite.iniFile()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    // Reads the CFG database directly, without going through the suite.
    QSqlQuery rows(rawConnection(QStringLiteral("CFG")));
    ASSERT_TRUE(rows.exec(QStringLiteral("SELECT programid, connstring FROM connectlib")));
    int count = 0;
    while (rows.next()) {
        ++count;
        EXPECT_EQ(ConnectionString::value(rows.value(1).toString(), QStringLiteral("User ID")),
                  QStringLiteral("tamorix_app"))
            << rows.value(0).toString().toStdString();
        EXPECT_EQ(ConnectionString::value(rows.value(1).toString(), QStringLiteral("Password")), password);
    }
    // There is exactly one connection row per demo program, and each names the application role.
    EXPECT_EQ(count, DemoSuite::programs().size());
    // pg_authid shows whether the role may log in and whether a password is set on it.
    ASSERT_TRUE(rows.exec(
        QStringLiteral("SELECT rolcanlogin, rolpassword IS NOT NULL FROM pg_authid WHERE rolname = 'tamorix_app'")));
    ASSERT_TRUE(rows.next());
    EXPECT_TRUE(rows.value(0).toBool());
    EXPECT_TRUE(rows.value(1).toBool());

    // Run again as the generator runs it, the suite keeps its password.
    EXPECT_EQ(DemoSuite::existingApplicationPassword(suiteFolder()), password);
    // Without its owner a PostgreSQL suite cannot be completed, and says how.
    try {
        // Without an owner connection, create must throw, and the message must name the --postgres
        // option.
        DemoSuite(suiteFolder()).create({});
        FAIL() << "completed a PostgreSQL suite as the application role";
    } catch (const Exception &error) {
        EXPECT_NE(error.message().indexOf(QStringLiteral("--postgres")), -1) << error.message().toStdString();
    }
}

TAMORIX_BOTH_ENGINES(DemoSuiteTest);
