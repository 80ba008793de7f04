/*
 * Builds the shared fixture for the user-access tests. SetUp installs the suite routines and four
 * schemas, registers the three programs in ConnectLib, and seeds two agencies, three users, their
 * employee rows and access rows. It also points the INI probes at a program file in the data
 * folder. createModule writes the INI and builds a TdtmAccess whose dialog, timed-message and
 * OS-account hooks pop scripted answers from the fixture's deques and record what was shown.
 * TearDown clears the global dtmAccess before destroying the module, then fails the test if any
 * error box was left uncleared.
 */
#include "AccessSuiteTest.h"

#include "framework/config/TollvikCfg.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialect.h"
#include "suite/SuiteSchema.h"
#include "suite/routines/PasswordHash.h"
#include "suite/routines/SuiteRoutines.h"

#include <QDir>
#include <QFile>

void AccessSuiteTest::SetUp()
{
    // The base SetUp may skip or fail the test; the early return keeps the seeding below from
    // running without a database.
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    installSuiteRoutines();
    createSuiteSchema(
        {QStringLiteral("kvadmin"), QStringLiteral("empmast"), QStringLiteral("cfg"), QStringLiteral("useraccess")});
    // ConnectLib holds program ids in upper case; each row points the program at its own test
    // database and sets useinitial to 0.
    for (const char *program : {"UserAccess", "EmpMast", "Cfg"}) {
        const QString id = QString::fromLatin1(program);
        exec(QStringLiteral("cfg"),
             QStringLiteral("INSERT INTO connectlib (programid, connstring, useinitial) VALUES (?, ?, 0)"),
             {id.toUpper(), connectionString(id.toUpper())});
    }
    // The first agency's name ends in a blank, so the tests can check that AgencyName trims it.
    // The doubled quote is SQL's escaped apostrophe, and "primary" is quoted because it is a
    // reserved word.
    execRaw(QStringLiteral("cfg"),
            {QStringLiteral("INSERT INTO cfgagncy (uniquekey, org, org_abbrev, org_statea, \"primary\") VALUES "
                            "('g000000000000000000001', 'Harlow County Sheriff''s Office ', 'HCSO', 'FL', 1), "
                            "('g000000000000000000002', 'Other Agency', 'OTHR', 'GA', 0)")});

    // All three users store the hash of the same password, so any of them can log in with it.
    const QString hash = PasswordHash::hash(QStringLiteral("TAMOR2024"), 4);
    // A null windowsUser becomes a typed NULL in windowsusername, which gives OTHER no OS account.
    struct User
    {
        const char *name;
        const char *perNo;
        const char *windowsUser;
        int useWindows;
    };
    // Each key is a fixed prefix plus the last digit of perNo, so PerNo 1001 gives a key ending in
    // 1. pwdlastchanged is the current time, passed in the form the dialect wants for a date-time
    // parameter.
    for (const User &user :
         {User{"CLERK", "1001", "JDoe", 1}, User{"DEPUTY", "1002", "deputy", 0}, User{"OTHER", "1003", nullptr, 0}})
        exec(QStringLiteral("empmast"),
             QStringLiteral("INSERT INTO users (uniquekey, username, perno, windowsusername, usewindowsauthentication, "
                            "encryptedpassword, pwdlastchanged) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {QStringLiteral("u00000000000000000000") + QString::fromLatin1(user.perNo).right(1),
              QString::fromLatin1(user.name), QString::fromLatin1(user.perNo),
              user.windowsUser ? QVariant(QString::fromLatin1(user.windowsUser))
                               : QVariant(QMetaType::fromType<QString>()),
              user.useWindows, hash, dialect().dateTimeParameter(QDateTime::currentDateTime())});
    // The names carry padding, NULL and empty middle names, a badge with leading blanks and a
    // lower-case agency 'hcso'. The trimming and letter-case tests in DmAccessTest depend on these
    // values.
    execRaw(QStringLiteral("empmast"),
            {QStringLiteral(
                "INSERT INTO empmast (uniquekey, perno, name, fname, mname, lname, unit, rank, ssn, empid, "
                "badge_number, office_no, primaryagency) VALUES "
                "('e000000000000000000001', '1001', 'Clerk, Ann', ' Ann ', 'B', 'Clerk ', 'Records', 'Clerk II', "
                "'123-45-6789', 'E1001', '  77', '555-0101', 'HCSO'), "
                "('e000000000000000000002', '1002', 'Deputy, Dan', 'Dan', NULL, 'Deputy', 'Patrol', 'Deputy', "
                "'987-65-4321', 'E1002', '12', NULL, 'hcso'), "
                "('e000000000000000000003', '1003', 'Other, Olga', 'Olga', '', 'Other', 'Civil', 'Sergeant', "
                "'111-22-3333', 'E1003', '9', '555-0303', 'OTHR')")});
    // CLERK has FA and OTHER has LA on TAMORENF, and OTHER also has FA on VIEWJUV. DEPUTY has no
    // row, so its level comes out as XX.
    execRaw(QStringLiteral("useraccess"),
            {QStringLiteral("INSERT INTO accessv4 (uniquekey, suite, module, section, level, perno) VALUES "
                            "('a000000000000000000001', 'DAV_TAMOR', 'TAMOR', 'TAMORENF', 'FA', '1001'), "
                            "('a000000000000000000002', 'DAV_TAMOR', 'TAMOR', 'TAMORENF', 'LA', '1003'), "
                            "('a000000000000000000003', 'DAV', 'ALL_APPS', 'VIEWJUV', 'FA', '1003')")});

    // The probe makes the INI lookups find a program file inside this test's data folder; TearDown
    // resets it.
    SuiteIniProbes probes;
    probes.programFile = [this] { return dataFolder() + QStringLiteral("/Suite/TOLLVIK.APP/Tamorix/tamorix"); };
    TTollvikIni::setProbes(probes);
}

void AccessSuiteTest::TearDown()
{
    // dtmAccess is cleared only when it points at this fixture's module, so it never outlives the
    // object it names.
    if (dtmAccess == module.get())
        dtmAccess = nullptr;
    module.reset();
    // Any box a test did not expect and clear fails here, and the failure shows the box texts.
    EXPECT_TRUE(boxes.messages.isEmpty()) << boxes.messages.join(QLatin1Char('\n')).toStdString();
    TTollvikIni::resetProbes();
    DatabaseTest::TearDown();
}

QString AccessSuiteTest::iniFolder() const
{
    return dataFolder() + QStringLiteral("/Suite/Tollvik.Cfg");
}

void AccessSuiteTest::writeIni(const QString &userAccessLines)
{
    // Truncate means each call replaces the file. For example, "UseWindowsAuthentication=1" gives
    // ConnStr under [DataProvider] followed by "[UserAccess]\nUseWindowsAuthentication=1".
    QDir().mkpath(iniFolder());
    QFile file(iniFolder() + QStringLiteral("/Tollvik.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("[DataProvider]\nConnStr=%1\n[UserAccess]\n%2\n")
                   .arg(connectionString(QStringLiteral("CFG")), userAccessLines)
                   .toUtf8());
}

TdtmAccess &AccessSuiteTest::createModule(const QString &userAccessLines)
{
    // The INI must exist before AfterConstruction, which reads its switches and the CFG connection
    // string.
    writeIni(userAccessLines);
    module = std::make_unique<TdtmAccess>();
    // The hooks are set after creation completes, so they are in place for every later Login.
    module->AfterConstruction();
    dtmAccess = module.get();
    // Each dialog call counts, records its caption, expects allowChange to be true and takes the
    // next scripted answer. If the script is empty, the test fails and the call returns false, as
    // a cancel would.
    module->LoginDialog = [this](const QString &caption, bool allowChange, QString &userName, bool &requestChange,
                                 QString &password) {
        ++loginDialogsShown;
        loginCaptions << caption;
        EXPECT_TRUE(allowChange);
        if (loginAnswers.empty()) {
            ADD_FAILURE() << "login dialog shown more often than scripted";
            return false;
        }
        const LoginAnswer answer = loginAnswers.front();
        loginAnswers.pop_front();
        userName = answer.userName;
        password = answer.password;
        requestChange = answer.requestChange;
        return answer.ok;
    };
    // An unscripted change request fails the test and answers false, which the module treats as a
    // cancelled change.
    module->ChangePasswordDialog = [this](const QString &userName, bool requireOld, const QString &message) {
        changeRequests.append({userName, requireOld, message});
        if (changeAnswers.empty()) {
            ADD_FAILURE() << "change-password dialog not scripted";
            return false;
        }
        const bool answer = changeAnswers.front();
        changeAnswers.pop_front();
        return answer;
    };
    module->TimedMessage = [this](const QString &caption, const QString &text, int seconds) {
        timedMessages.append({caption, text, seconds});
    };
    // The lambda reads osUserName at call time, so a test can change the OS account after
    // createModule.
    module->OsUserName = [this] { return osUserName; };
    return *module;
}

QVariant AccessSuiteTest::scalar(const QString &suiteDatabase, const QString &sql)
{
    // Queries go through a raw connection to the suite database, not through the module, so they
    // see what was committed.
    return DatabaseTest::scalar(rawConnection(suiteDatabase), sql);
}

void AccessSuiteTest::exec(const QString &suiteDatabase, const QString &sql, const QVariantList &values)
{
    run(rawConnection(suiteDatabase), sql, values);
}
