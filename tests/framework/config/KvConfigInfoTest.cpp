/*
 * Tests how TKvConfigInfo finds each program's connection string in the ConnectLib table of the
 * CFG database named by the suite INI file, and how TKvSQLDatabase uses that lookup when it
 * connects. The fixture builds the schemas, writes the INI file under the data folder and installs
 * a program-file probe so TTollvikIni finds that file; TearDown removes the probe so later tests
 * start without it. Rows go in through an owner connection before the TKvConfigInfo under test is
 * built. The tests cover UseInitial, the overlay, case-blind ids, when a lookup actually runs, and
 * how lookups share and replace server sessions.
 */
#include "framework/config/KvConfigInfo.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTransaction.h"
#include "suite/SuiteSchema.h"
#include "support/DatabaseTest.h"
#include "support/PgRoundTripCounter.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

// A suite on the test's engine: the INI file names the CFG database, ConnectLib holds a row
// per program, and the program runs from the suite's program folder.
class KvConfigInfoTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skipped or already failed base setup leaves no engine to build schemas on, so nothing
        // below may run.
        if (IsSkipped() || HasFailure())
            return;
        // The programs' connections below reach these.
        createSuiteSchema({QStringLiteral("CFG"), QStringLiteral("TAMOR"), QStringLiteral("MNI")});
        // The INI file gets the application connection string, while rows are written through
        // ownerConnectionString. A test can call writeIni again to point the INI file somewhere
        // else.
        writeIni(connectionString(QStringLiteral("CFG")));
        SuiteIniProbes probes;
        // The program sits under Suite/TOLLVIK.APP, so the INI search lands on the
        // Suite/Tollvik.Cfg/Tollvik.ini that writeIni creates.
        probes.programFile = [this] { return dataFolder() + QStringLiteral("/Suite/TOLLVIK.APP/Tamorix/tamorix"); };
        // The probes are set through a static call, which is why TearDown must reset them.
        TTollvikIni::setProbes(probes);
    }
    void TearDown() override
    {
        TTollvikIni::resetProbes();
        DatabaseTest::TearDown();
    }

    void writeIni(const QString &connStr)
    {
        // This is the same folder the probed program path leads to. Truncate lets a second call
        // replace the whole file. HelpPath and LogPath are the values the UseInitial test expects
        // back.
        const QString folder = dataFolder() + QStringLiteral("/Suite/Tollvik.Cfg");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/Tollvik.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("[Paths]\nHelpPath=/srv/help\nLogPath=/srv/log\n[DataProvider]\nConnStr=%1\n")
                       .arg(connStr)
                       .toUtf8());
    }

    void addProgram(const QString &programId, const QString &connString, bool useInitial,
                    const QString &helpFile = QString(), const QString &logFile = QString())
    {
        // Bound values store ids such as O'Brien's exactly as written. useInitial goes in as 1 or
        // 0. Help and log default to empty strings.
        auto cfg = SqlConnection::open(ownerConnectionString(QStringLiteral("CFG")));
        QSqlQuery query(cfg->database());
        query.prepare(QStringLiteral(
            "INSERT INTO connectlib (programid, connstring, useinitial, helpfile, logfile) VALUES (?, ?, ?, ?, ?)"));
        query.addBindValue(programId);
        query.addBindValue(connString);
        query.addBindValue(useInitial ? 1 : 0);
        query.addBindValue(helpFile);
        query.addBindValue(logFile);
        // ASSERT_TRUE in a helper only leaves the helper; the calling test records the failure and
        // continues.
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    // Changes a row after a TKvConfigInfo already exists, to show when the change is picked up.
    void updateConnString(const QString &programId, const QString &connString)
    {
        auto cfg = SqlConnection::open(ownerConnectionString(QStringLiteral("CFG")));
        QSqlQuery query(cfg->database());
        query.prepare(QStringLiteral("UPDATE connectlib SET connstring = ? WHERE programid = ?"));
        query.addBindValue(connString);
        query.addBindValue(programId);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }
};

TEST_P(KvConfigInfoTest, UseInitialGivesTheIniStringWithTheOverlay)
{
    // TAMOR's own column is never used because UseInitial is set, so its lookup returns the INI
    // string plus the overlay.
    addProgram(QStringLiteral("TAMOR"), QStringLiteral("Provider=SQLOLEDB.1;Data Source=old"), true);
    addProgram(QStringLiteral("MNI"), connectionString(QStringLiteral("MNI")), false, QStringLiteral("/h/mni.chm"),
               QString());
    TKvConfigInfo info;
    info.SetConnectionStringOverlay(QStringLiteral("Application Name=Tamorix"));
    // The base string has no Application Name item, so the overlay item is appended after a
    // semicolon.
    const QString expected = connectionString(QStringLiteral("CFG")) + QStringLiteral(";Application Name=Tamorix");
    EXPECT_EQ(info.ConnectionString(), expected);
    EXPECT_EQ(info.GetConnectString(QStringLiteral("TAMOR")), expected);
    EXPECT_EQ(info.GetConnectString(QStringLiteral("MNI")),
              connectionString(QStringLiteral("MNI")) + QStringLiteral(";Application Name=Tamorix"));
    // UseInitial also takes the INI file's help and log paths.
    EXPECT_EQ(info.GetHelpPath(QStringLiteral("TAMOR")), QStringLiteral("/srv/help"));
    EXPECT_EQ(info.GetLogPath(QStringLiteral("TAMOR")), QStringLiteral("/srv/log"));
    EXPECT_EQ(info.GetHelpPath(QStringLiteral("MNI")), QStringLiteral("/h/mni.chm"));
    EXPECT_EQ(info.GetLogPath(QStringLiteral("MNI")), QString()); // an empty column is no default
    // An empty program id gives an empty string rather than an error.
    EXPECT_EQ(info.GetConnectString(QString()), QString());
}

TEST_P(KvConfigInfoTest, OverlayReplacesOrRemovesItemsInEveryLookedUpString)
{
    // The row carries two items, which the overlays below first replace and then remove.
    addProgram(QStringLiteral("TAMOR"),
               connectionString(QStringLiteral("TAMOR")) + QStringLiteral(";Application Name=Old;Workstation ID=W1"),
               false);
    // UseInitial with an empty connstring column: the string comes from the INI file, and the
    // overlay still applies.
    addProgram(QStringLiteral("CFG"), QString(), true);
    TKvConfigInfo info;
    // Names match case-blind. "Application Name=Old" is replaced at its own position and takes the
    // overlay's spelling, while Workstation ID is kept.
    info.SetConnectionStringOverlay(QStringLiteral("application name=Tamorix"));
    EXPECT_EQ(info.GetConnectString(QStringLiteral("TAMOR")),
              connectionString(QStringLiteral("TAMOR"))
                  + QStringLiteral(";application name=Tamorix;Workstation ID=W1"));
    EXPECT_TRUE(info.GetConnectString(QStringLiteral("CFG")).endsWith(QStringLiteral(";application name=Tamorix")));

    // Empty values remove items. Removing both leaves exactly the row's base string.
    info.SetConnectionStringOverlay(QStringLiteral("Application Name=;Workstation ID="));
    EXPECT_EQ(info.GetConnectString(QStringLiteral("TAMOR")), connectionString(QStringLiteral("TAMOR")));

    // The looked-up string still opens its database.
    TKvSQLDatabase database;
    database.SetKvConfigInfo(&info);
    database.SetProgramName(QStringLiteral("TAMOR"));
    database.Connect();
    // Connect resolved the program name through info, so the connection reaches the TAMOR schema.
    EXPECT_EQ(database.connection().suiteDatabase(), QStringLiteral("tamor"));
}

TEST_P(KvConfigInfoTest, ProgramIdsAreCaseBlindAndQuotesAreSafe)
{
    addProgram(QStringLiteral("CFG"), connectionString(QStringLiteral("CFG")), false);
    addProgram(QStringLiteral("O'Brien's"), connectionString(QStringLiteral("MBI")), false);
    TKvConfigInfo info;
    EXPECT_EQ(info.GetConnectString(QStringLiteral("Cfg")), connectionString(QStringLiteral("CFG")));
    // The trailing space still matches, so ids are trimmed as well as compared case-blind.
    EXPECT_EQ(info.GetConnectString(QStringLiteral("cfg ")), connectionString(QStringLiteral("CFG")));
    EXPECT_EQ(info.GetConnectString(QStringLiteral("O'BRIEN'S")), connectionString(QStringLiteral("MBI")));
    // This id matches no row and gives an empty string; it is taken as a plain value, not as SQL.
    EXPECT_EQ(info.GetConnectString(QStringLiteral("x' OR '1'='1")), QString());
    QStringList programs;
    info.GetProgramList(programs);
    // The list gives ids in their stored spelling.
    EXPECT_EQ(programs, (QStringList{QStringLiteral("CFG"), QStringLiteral("O'Brien's")}));
}

TEST_P(KvConfigInfoTest, AChangedRowTakesEffectAtTheNextConnectOnly)
{
    addProgram(QStringLiteral("TAMOR"), connectionString(QStringLiteral("TAMOR")), false);
    TKvConfigInfo info;
    TKvSQLDatabase database;
    database.SetKvConfigInfo(&info);
    // The mixed-case name resolves to the TAMOR row.
    database.SetProgramName(QStringLiteral("Tamor"));
    database.Connect();
    EXPECT_EQ(database.connection().suiteDatabase(), QStringLiteral("tamor"));

    updateConnString(QStringLiteral("TAMOR"), connectionString(QStringLiteral("MNI")));
    // The open connection keeps the string it resolved; updating the row does not reach it.
    EXPECT_EQ(database.connection().suiteDatabase(), QStringLiteral("tamor"));
    database.Disconnect();
    // Only a new Connect reads the row again and so reaches MNI.
    database.Connect();
    EXPECT_EQ(database.connection().suiteDatabase(), QStringLiteral("mni"));
}

TEST_P(KvConfigInfoTest, AProgramWithoutARowFailsAtConnect)
{
    TKvConfigInfo info;
    TKvSQLDatabase database;
    database.SetKvConfigInfo(&info);
    database.SetProgramName(QStringLiteral("NOPE"));
    // Without a row this is empty; no error is raised until Connect.
    EXPECT_EQ(database.ConnectString(), QString());
    try {
        database.Connect();
        FAIL() << "connected";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("No connection string for program 'NOPE' (ConnectLib)."));
    }
    // The failed lookup leaves the database disconnected.
    EXPECT_FALSE(database.Connected());
}

TEST_P(KvConfigInfoTest, NothingConnectsWhileTheOwnerIsBuilt)
{
    // The INI file names an unreachable database: any lookup would raise.
    writeIni(isPostgres()
                 ? QStringLiteral("Provider=PostgreSQL;Server=127.0.0.1;Port=1;Database=none;Initial Catalog=cfg")
                 : QStringLiteral("Provider=SQLite;Data Source=%1/missing;Initial Catalog=cfg").arg(dataFolder()));
    QObject owner;
    // An owner-parented pair built as if from a stored definition. Neither construction, linking,
    // ConnectString() nor Loaded() may touch the unreachable database.
    auto *info = new TKvConfigInfo(&owner, TTollvikIni::Creation::FromStoredDefinition);
    auto *database = new TKvSQLDatabase(&owner);
    database->SetProgramName(QStringLiteral("TAMOR"));
    database->SetKvConfigInfo(info);
    EXPECT_EQ(database->ConnectString(), QString());
    EXPECT_FALSE(database->Connected());
    info->Loaded();
    EXPECT_FALSE(database->Connected());
    // The first real lookup happens when code opens the connection; its error propagates.
    EXPECT_THROW(database->Connect(), EDatabaseError);
    EXPECT_FALSE(database->Connected());
}

// Lookups read through an open connection to the same place, but never through one inside a
// transaction: on PostgreSQL a failed statement leaves it refusing every statement until rollback.
TEST_P(KvConfigInfoTest, LookupsDoNotReadThroughAConnectionInsideATransaction)
{
    // Same string for the row and the program connection, so lookups could read through that
    // connection.
    const QString cfg = connectionString(QStringLiteral("CFG"));
    addProgram(QStringLiteral("CFG"), cfg, false);
    TKvConfigInfo info;
    TKvSQLDatabase database;
    database.SetKvConfigInfo(&info);
    database.SetProgramName(QStringLiteral("CFG"));
    database.Connect();
    // The failed statement inside this transaction leaves the connection unusable on PostgreSQL.
    // The lookups below still succeed, so they read elsewhere.
    SqlTransaction transaction(database.connection());
    EXPECT_THROW(database.connection().execute(QStringLiteral("SELECT no_such_column FROM connectlib")),
                 EDatabaseError);
    EXPECT_EQ(info.GetConnectString(QStringLiteral("CFG")), cfg);
    QStringList programs;
    info.GetProgramList(programs);
    EXPECT_EQ(programs, QStringList{QStringLiteral("CFG")});
}

// Lookups of several components and the program connection to the same place use one session;
// when the server ends it, the next lookup reads through a new one.
TEST_P(KvConfigInfoTest, LookupsAndTheProgramConnectionShareOneSessionAndOutliveItsEnd)
{
    if (!isPostgres())
        GTEST_SKIP() << "sessions are the server's";
    // Connections opened with cfg go through this relay, which counts them. The rewritten port
    // sends both the INI string and the CFG row through it.
    PgRoundTripCounter relay(pgServer().host, pgServer().port);
    const QString cfg =
        connectionString(QStringLiteral("CFG"))
            .replace(QStringLiteral(";Port=%1;").arg(pgServer().port), QStringLiteral(";Port=%1;").arg(relay.port()));
    // If the port text were not found, cfg would bypass the relay and the counts would prove
    // nothing.
    ASSERT_NE(cfg, connectionString(QStringLiteral("CFG")));
    writeIni(cfg);
    addProgram(QStringLiteral("CFG"), cfg, false);
    // TAMOR with UseInitial resolves to the INI string, which is cfg.
    addProgram(QStringLiteral("TAMOR"), QString(), true);

    TKvConfigInfo first;
    TKvConfigInfo second;
    QStringList programs;
    first.GetProgramList(programs);
    EXPECT_EQ(programs, (QStringList{QStringLiteral("CFG"), QStringLiteral("TAMOR")}));
    EXPECT_EQ(second.GetConnectString(QStringLiteral("TAMOR")), cfg);
    TKvSQLDatabase database;
    database.SetKvConfigInfo(&second);
    database.SetProgramName(QStringLiteral("CFG"));
    database.Connect();
    EXPECT_EQ(first.GetConnectString(QStringLiteral("CFG")), cfg);
    // Two TKvConfigInfo objects' lookups plus the program connection opened one session between
    // them.
    EXPECT_EQ(relay.connections(), 1);

    // Ends every session of the application user on the CFG database; the second argument waits up
    // to 10000 ms for each to end.
    execRaw(QStringLiteral("CFG"), {QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                                                   "WHERE usename = '%1' AND datname = current_database()")
                                        .arg(pgServer().appUser)});
    EXPECT_EQ(first.GetConnectString(QStringLiteral("CFG")), cfg);
    // The next lookup opened a second session instead of failing.
    EXPECT_EQ(relay.connections(), 2);
    // The program connection notices that its session ended.
    EXPECT_TRUE(database.ConnectionLost());
}

// Registers the parameterized tests; isPostgres() tells a run which engine it uses.
TAMORIX_BOTH_ENGINES(KvConfigInfoTest);
