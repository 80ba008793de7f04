#include "framework/config/KvConfigInfo.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/sql/SqlConnection.h"
#include "suite/DemoSuite.h"
#include "support/DatabaseTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

class DemoSuiteTest : public DatabaseTest
{
protected:
    void TearDown() override
    {
        TTollvikIni::resetProbes();
        DatabaseTest::TearDown();
    }

    // On PostgreSQL the test's database without a catalog; on SQLite the suite's own data folder.
    QString postgresConnection() const
    {
        if (!isPostgres())
            return QString();
        return connectionString(QStringLiteral("CFG")).section(QStringLiteral(";Initial Catalog"), 0, 0);
    }
    QString suiteFolder() const { return dataFolder() + QStringLiteral("/demo"); }

    void runProgramFromSuite() const
    {
        SuiteIniProbes probes;
        const QString program = suiteFolder() + QStringLiteral("/TOLLVIK.APP/Tamorix/tamorix");
        probes.programFile = [program] { return program; };
        TTollvikIni::setProbes(probes);
    }
};

TEST_P(DemoSuiteTest, EveryProgramConnectsThroughTheSuiteIniAndConnectLib)
{
    DemoSuite suite(suiteFolder(), postgresConnection());
    suite.create({});
    EXPECT_TRUE(QFileInfo(suite.programFolder()).isDir());
    EXPECT_TRUE(QFileInfo(suite.iniFile()).isFile());
    if (!isPostgres()) {
        for (const QString &name : SqlConnection::suiteDatabases())
            EXPECT_TRUE(QFileInfo(suite.dataFolder() + QLatin1Char('/') + name + QStringLiteral(".db")).isFile()) << name.toStdString();
    }

    runProgramFromSuite();
    TKvConfigInfo info;
    EXPECT_EQ(info.TollvikIni(), suite.iniFile());
    QStringList programs;
    info.GetProgramList(programs);
    QStringList expected = DemoSuite::programs();
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(programs, expected);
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

TEST_P(DemoSuiteTest, AnExistingSuiteIsReusedAsItIs)
{
    int runs = 0;
    const QList<DemoSampleStep> steps = {{QStringLiteral("probe"), [&runs](DemoSuite &suite) {
                                              ++runs;
                                              suite.open(QStringLiteral("TAMOR"))->execute(QStringLiteral("CREATE TABLE probe (id INTEGER)"));
                                          }}};
    DemoSuite(suiteFolder(), postgresConnection()).create(steps);
    {
        auto cfg = DemoSuite(suiteFolder()).open(QStringLiteral("CFG"));
        cfg->execute(QStringLiteral("UPDATE connectlib SET helpfile = '/elsewhere' WHERE programid = 'TAMOR'"));
    }
    // The second run reads the suite's INI file (whatever engine it names) and keeps the rows.
    DemoSuite again(suiteFolder());
    again.create(steps);
    EXPECT_EQ(runs, 1);
    auto cfg = again.open(QStringLiteral("CFG"));
    QSqlQuery query(cfg->database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT helpfile FROM connectlib WHERE programid = 'tamor'")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("/elsewhere"));
    EXPECT_EQ(again.open(QStringLiteral("CFG"))->isPostgres(), isPostgres());
}

TAMORIX_BOTH_ENGINES(DemoSuiteTest);
