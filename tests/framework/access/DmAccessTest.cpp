/*
 * Tests TdtmAccess, the user-access data module, against AccessSuiteTest's suite on both engines.
 * The areas covered are OS sign-on and dialog logins with retries, expired or requested password
 * changes, sessions and login history, agency-limited access levels, employee and agency look-ups,
 * password rules, and access-definition maintenance. They also cover the switches read at
 * creation, and what exit and destruction do when the database cannot be reached. DmAccessTest
 * adds counters over loginhistory and loginsessions, a helper that ends the program's PostgreSQL
 * sessions from the server, and registerEvents, which records after-login callbacks in order. Exit
 * is simulated by destroying the module, which writes the logout.
 */
#include "AccessSuiteTest.h"

#include "framework/access/UserAccessHelper.h"
#include "framework/config/KvConfigInfo.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "support/MessageBoxRecorder.h"
#include "support/WarningRecorder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <functional>

namespace {

// The module shows this same text for every refused password; the retry test checks it.
const QString kRefused = QStringLiteral("The user name or password is incorrect.");
// Passed as the dialog caption; the tests check it reaches the dialog unchanged.
const QString kCaption = QStringLiteral("Tamor Process");

} // namespace

class DmAccessTest : public AccessSuiteTest
{
protected:
    // The condition is pasted verbatim into the WHERE clause; the default counts every history
    // row.
    int historyRows(const char *condition = "1 = 1")
    {
        return scalar(QStringLiteral("empmast"),
                      QStringLiteral("SELECT COUNT(*) FROM loginhistory WHERE %1").arg(QString::fromLatin1(condition)))
            .toInt();
    }
    // A session counts as open while its logouttime is NULL; closing a session sets the time and
    // keeps the row.
    int openSessions()
    {
        return scalar(QStringLiteral("empmast"),
                      QStringLiteral("SELECT COUNT(*) FROM loginsessions WHERE logouttime IS NULL"))
            .toInt();
    }
    int sessions()
    {
        return scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginsessions")).toInt();
    }

    // An administrator ends every session of the program on the server (PostgreSQL).
    void endProgramSessions()
    {
        // The query ends every backend of the application user in this database, waiting up to
        // 10000 ms for each. FILTER counts the backends that were ended.
        QSqlQuery end(rawConnection(QStringLiteral("empmast")));
        ASSERT_TRUE(end.exec(QStringLiteral("SELECT count(*) FILTER (WHERE pg_terminate_backend(pid, 10000)) "
                                            "FROM pg_stat_activity WHERE datname = current_database() "
                                            "AND usename = '%1'")
                                 .arg(pgServer().appUser))
                    && end.next());
        // At least one backend must have been ended; otherwise no outage was staged.
        ASSERT_GT(end.value(0).toInt(), 0);
    }
    // The clerk's primary login through the dialog, as the program starts.
    void logInClerk(TdtmAccess &access)
    {
        // One scripted answer; the login must succeed and leave exactly one open session.
        loginAnswers = {{true, QStringLiteral("CLERK"), QStringLiteral("TAMOR2024")}};
        ASSERT_EQ(access.Login(kCaption, true), QStringLiteral("CLERK"));
        ASSERT_EQ(openSessions(), 1);
    }
    // The program's exit: the module goes last.
    void exitProgram()
    {
        // Destroying the module writes the logout; the global pointer is cleared afterwards.
        module.reset();
        dtmAccess = nullptr;
    }
    static QStringList logoutWarnings()
    {
        // Only warnings about CLERK's logout that could not reach the database are kept.
        return WarningRecorder::messages().filter(
            QRegularExpression(QStringLiteral("^Logout of CLERK not recorded, the database could not be reached: ")));
    }

    // Counts the after-login events in the order they ran.
    QStringList events;
    void registerEvents(TdtmAccess &access)
    {
        // The first callback also checks that the module passes itself as the sender.
        access.AddAfterLoginEvent([this, &access](QObject *sender) {
            EXPECT_EQ(sender, &access);
            events << QStringLiteral("first");
        });
        access.AddAfterLoginEvent([this](QObject *) { events << QStringLiteral("second"); });
    }
};

TEST_P(DmAccessTest, OperatingSystemSignOnWithoutDialogOrSession)
{
    TdtmAccess &access = createModule(QStringLiteral("UseWindowsAuthentication=1"));
    registerEvents(access);
    // The OS account matches CLERK's windowsusername even though the letter case differs. With the
    // INI switch and the row flag both on, no dialog is shown.
    EXPECT_EQ(access.Login(kCaption, true), QStringLiteral("CLERK"));
    EXPECT_EQ(loginDialogsShown, 0);
    EXPECT_EQ(access.UserName(), QStringLiteral("CLERK"));
    // An OS sign-on knows no password, and it opens no session; its history row is written with
    // primarylogin 0.
    EXPECT_EQ(access.Password(), QString());
    EXPECT_FALSE(access.HasLoginSession());
    EXPECT_EQ(historyRows(), 1);
    EXPECT_EQ(historyRows("primarylogin = 0 AND success = 1 AND username = 'CLERK'"), 1);
    // Once inside SetUserName, once after the agency is known.
    EXPECT_EQ(events, (QStringList{"first", "second", "first", "second"}));
    EXPECT_EQ(access.xsAgencyAbbrev, QStringLiteral("HCSO"));
    // The name comes back without the trailing blank stored in the fixture.
    EXPECT_EQ(access.AgencyName(), QStringLiteral("Harlow County Sheriff's Office"));

    module.reset(); // destruction logs out: no session, so no server call leaves a trace
    dtmAccess = nullptr;
    EXPECT_EQ(sessions(), 0);
    // Still one history row: destroying a module without a session writes nothing.
    EXPECT_EQ(historyRows(), 1);
}

// The dialog unless the switch, the user's row and a primary login all allow the sign-on.
TEST_P(DmAccessTest, SignOnNeedsTheSwitchTheRowAndAPrimaryLogin)
{
    // Each case builds a fresh module. The scripted dialog answer is DEPUTY, so a shown dialog can
    // be told apart from CLERK's sign-on.
    const struct
    {
        const char *what;
        const char *ini;
        const char *osUser;
        bool primary;
        bool dialog;
    } cases[] = {
        {"allowed", "UseWindowsAuthentication=1", "jdoe", true, false},
        {"switch off", "UseWindowsAuthentication=0", "jdoe", true, true},
        {"switch left out (off)", "", "jdoe", true, true},
        {"row flag off", "UseWindowsAuthentication=1", "deputy", true, true},
        {"no row", "UseWindowsAuthentication=1", "stranger", true, true},
        {"not a primary login", "UseWindowsAuthentication=1", "jdoe", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Set before createModule; the hook reads it at Login time.
        osUserName = QString::fromLatin1(c.osUser);
        // The counter belongs to the fixture, so it is reset for each case.
        loginDialogsShown = 0;
        loginAnswers = {{true, QStringLiteral("DEPUTY"), QStringLiteral("TAMOR2024")}};
        TdtmAccess &access = createModule(QString::fromLatin1(c.ini));
        const QString user = access.Login(kCaption, c.primary);
        EXPECT_EQ(loginDialogsShown, c.dialog ? 1 : 0);
        EXPECT_EQ(user, QString::fromLatin1(c.dialog ? "DEPUTY" : "CLERK"));
        if (c.dialog) {
            EXPECT_EQ(loginCaptions.last(), kCaption);
        }
        // A non-primary login answers the name but holds nobody.
        EXPECT_EQ(access.UserName(), c.primary ? user : QString());
        // The module is destroyed before the next case, so any session a case opened is closed.
        // The final count of 0 confirms this.
        module.reset();
        dtmAccess = nullptr;
    }
    EXPECT_EQ(openSessions(), 0);
}

TEST_P(DmAccessTest, WrongPasswordsShowTheServersMessageThenTheRightOneLogsIn)
{
    TdtmAccess &access = createModule();
    registerEvents(access);
    // Two wrong passwords, then the right one. Each refusal shows one timed message and writes a
    // history row, which gives 3 rows and 2 messages.
    loginAnswers = {{true, QStringLiteral("CLERK"), QStringLiteral("WRONG1")},
                    {true, QStringLiteral("CLERK"), QStringLiteral("TAMOR2025")},
                    {true, QStringLiteral("CLERK"), QStringLiteral("TAMOR2024")}};
    EXPECT_EQ(access.Login(kCaption, true), QStringLiteral("CLERK"));
    EXPECT_EQ(loginDialogsShown, 3);
    ASSERT_EQ(timedMessages.size(), 2);
    for (const TimedMessageShown &shown : timedMessages) {
        EXPECT_EQ(shown.caption, QStringLiteral("Invalid Login Attempt"));
        EXPECT_EQ(shown.text, kRefused);
        EXPECT_EQ(shown.seconds, 5);
    }
    EXPECT_EQ(access.UserName(), QStringLiteral("CLERK"));
    EXPECT_EQ(access.Password(), QStringLiteral("TAMOR2024"));
    EXPECT_TRUE(access.HasLoginSession());
    // The after-login events run once, only for the successful attempt.
    EXPECT_EQ(events, (QStringList{"first", "second"}));
    EXPECT_EQ(historyRows(), 3);
    EXPECT_EQ(openSessions(), 1);

    // The crash-report fields, and the juvenile right (CLERK has none).
    EXPECT_EQ(access.CustomFieldNames(),
              (QStringList{"KVPerNo", "KVUserName", "KVFullName", "KVAgencyName", "KVAgencyAbbrev", "KVState"}));
    // The full name is first, middle and last name with their padding trimmed; the state comes
    // from the agency row.
    EXPECT_EQ(access.CustomFieldValues(),
              (QStringList{"1001", "CLERK", "Ann B Clerk", "Harlow County Sheriff's Office", "HCSO", "FL"}));
    // CLERK has no VIEWJUV row, so no juvenile right.
    EXPECT_FALSE(access.CanViewJuvenileInfo());

    // Destruction ends the session.
    module.reset();
    dtmAccess = nullptr;
    EXPECT_EQ(openSessions(), 0);
    // The session row is kept, with its logout time set.
    EXPECT_EQ(sessions(), 1);
}

TEST_P(DmAccessTest, UserNameIsCutToTheColumnWidth)
{
    // The new user copies CLERK's hash, so the same password works.
    exec(QStringLiteral("empmast"),
         QStringLiteral("INSERT INTO users (uniquekey, username, perno, encryptedpassword) "
                        "SELECT 'u000000000000000000009', 'ABCDEFGHIJKLMNO', '1009', encryptedpassword FROM users "
                        "WHERE username = 'CLERK'"));
    TdtmAccess &access = createModule();
    // The typed name has 18 characters. Login cuts it to 15, the width of the unaltered column,
    // and finds the new row; no refusal is shown.
    loginAnswers = {{true, QStringLiteral("ABCDEFGHIJKLMNOPQR"), QStringLiteral("TAMOR2024")}};
    EXPECT_EQ(access.Login(kCaption, true), QStringLiteral("ABCDEFGHIJKLMNO"));
    EXPECT_TRUE(timedMessages.isEmpty());
}

// The longest login name is the width the schema declares for Users.UserName, read through the
// dataset layer: a wider column lets a longer name through uncut.
TEST_P(DmAccessTest, TheLoginNameWidthComesFromTheColumn)
{
    // PostgreSQL widens the limit by replacing the check constraint. SQLite cannot alter a column,
    // so the table is rebuilt as VARCHAR(20) and its rows are copied.
    if (isPostgres()) {
        execRaw(QStringLiteral("empmast"),
                {QStringLiteral("ALTER TABLE users DROP CONSTRAINT users_username_check"),
                 QStringLiteral("ALTER TABLE users ADD CHECK (char_length(username) <= 20)")});
    } else {
        execRaw(
            QStringLiteral("empmast"),
            {QStringLiteral("ALTER TABLE users RENAME TO users_narrow"),
             QStringLiteral(
                 "CREATE TABLE users (uniquekey TEXT NOT NULL PRIMARY KEY, username VARCHAR(20) NOT NULL UNIQUE "
                 "COLLATE UNOCASE, perno TEXT, windowsusername TEXT, usewindowsauthentication INTEGER NOT NULL DEFAULT 0, "
                 "encryptedpassword TEXT, pwdlastchanged DATETIME, pwdchangenow INTEGER NOT NULL DEFAULT 0, "
                 "failedloginattempts INTEGER NOT NULL DEFAULT 0, lockeduntil DATETIME, disabled INTEGER NOT NULL DEFAULT 0)"),
             QStringLiteral("INSERT INTO users (uniquekey, username, perno, encryptedpassword, pwdlastchanged) "
                            "SELECT uniquekey, username, perno, encryptedpassword, pwdlastchanged FROM users_narrow")});
    }
    execRaw(QStringLiteral("empmast"),
            {QStringLiteral(
                "INSERT INTO users (uniquekey, username, perno, encryptedpassword, pwdlastchanged) "
                "SELECT 'u000000000000000000009', 'ABCDEFGHIJKLMNOPQRST', '1009', encryptedpassword, pwdlastchanged "
                "FROM users WHERE username = 'CLERK'")});
    TdtmAccess &access = createModule();
    // With 20 as the width, the 22-character name is cut to the 20 characters of the new user.
    loginAnswers = {{true, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUV"), QStringLiteral("TAMOR2024")}};
    EXPECT_EQ(access.Login(kCaption, true), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_TRUE(timedMessages.isEmpty());
}

TEST_P(DmAccessTest, ExpiredPasswordChangedOrCancelled)
{
    // pwdchangenow forces the change dialog after a correct password.
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE users SET pwdchangenow = 1 WHERE username = 'CLERK'"));
    TdtmAccess &access = createModule();
    registerEvents(access);

    // Cancelled: nobody is logged in and the session the server opened is closed again.
    loginAnswers = {{true, QStringLiteral("CLERK"), QStringLiteral("TAMOR2024")}};
    // false cancels the change.
    changeAnswers = {false};
    EXPECT_EQ(access.Login(kCaption, true), QString());
    ASSERT_EQ(changeRequests.size(), 1);
    EXPECT_EQ(changeRequests[0].userName, QStringLiteral("CLERK"));
    // An expired password is changed without asking for the old one.
    EXPECT_FALSE(changeRequests[0].requireOldPassword);
    EXPECT_EQ(changeRequests[0].message, QStringLiteral("Your password has expired and must be changed."));
    EXPECT_EQ(access.UserName(), QString());
    EXPECT_FALSE(access.HasLoginSession());
    EXPECT_TRUE(events.isEmpty());
    // The session the server opened is kept as a row with its logout set: one session, none open.
    EXPECT_EQ(sessions(), 1);
    EXPECT_EQ(openSessions(), 0);

    // Changed: logged in.
    loginAnswers = {{true, QStringLiteral("CLERK"), QStringLiteral("TAMOR2024")}};
    changeAnswers = {true};
    EXPECT_EQ(access.Login(kCaption, true), QStringLiteral("CLERK"));
    EXPECT_TRUE(access.HasLoginSession());
    EXPECT_EQ(openSessions(), 1);

    // Asked for by the user: the dialog without a message.
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE users SET pwdchangenow = 0"));
    loginAnswers = {{true, QStringLiteral("DEPUTY"), QStringLiteral("TAMOR2024"), true}};
    changeAnswers = {true};
    EXPECT_EQ(access.Login(kCaption, true), QStringLiteral("DEPUTY"));
    // Three requests: CLERK's cancelled and accepted ones, then DEPUTY's.
    ASSERT_EQ(changeRequests.size(), 3);
    EXPECT_EQ(changeRequests[2].message, QString());
    EXPECT_FALSE(changeRequests[2].requireOldPassword);
    EXPECT_EQ(openSessions(), 1); // the primary login ended CLERK's session
}

TEST_P(DmAccessTest, CancelledDialogRunsNoAfterLoginEvent)
{
    TdtmAccess &access = createModule();
    registerEvents(access);
    // A cancelled dialog writes no history and runs no events.
    loginAnswers = {{false, QStringLiteral("CLERK"), QStringLiteral("TAMOR2024")}};
    EXPECT_EQ(access.Login(kCaption, true), QString());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(historyRows(), 0);
    EXPECT_EQ(access.UserName(), QString());
}

TEST_P(DmAccessTest, LoginNeverRaises)
{
    TdtmAccess &access = createModule();
    // Login catches what the dialog throws, shows its message in a box and returns an empty name.
    access.LoginDialog = [](const QString &, bool, QString &, bool &, QString &) -> bool {
        throw EDatabaseError(QStringLiteral("connection lost"));
    };
    EXPECT_EQ(access.Login(kCaption, true), QString());
    EXPECT_EQ(boxes.messages, QStringList{QStringLiteral("connection lost")});

    // A change dialog that raises (a user without a row) also closes the server's session.
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE users SET pwdchangenow = 1 WHERE username = 'CLERK'"));
    // createModule replaces the module; the earlier one is destroyed on the way.
    createModule();
    module->ChangePasswordDialog = [](const QString &, bool, const QString &) -> bool {
        throw Exception(QStringLiteral("User 'CLERK' does not exist."));
    };
    loginAnswers = {{true, QStringLiteral("CLERK"), QStringLiteral("TAMOR2024")}};
    EXPECT_EQ(module->Login(kCaption, true), QString());
    // One box from each of the two failures. They are cleared below so TearDown does not fail the
    // test.
    EXPECT_EQ(boxes.messages.size(), 2);
    EXPECT_EQ(openSessions(), 0);
    boxes.messages.clear();
}

TEST_P(DmAccessTest, SetUserNameAndLogout)
{
    TdtmAccess &access = createModule();
    registerEvents(access);
    // A primary SetUserName opens a session, runs both events once and writes one primary history
    // row.
    access.SetUserName(QStringLiteral("OTHER"), true);
    EXPECT_EQ(access.UserName(), QStringLiteral("OTHER"));
    EXPECT_TRUE(access.HasLoginSession());
    // OTHER has FA on VIEWJUV, which grants the juvenile right.
    EXPECT_TRUE(access.CanViewJuvenileInfo());
    EXPECT_EQ(events.size(), 2);
    EXPECT_EQ(openSessions(), 1);
    EXPECT_EQ(historyRows("primarylogin = 1"), 1);

    // Logout closes the session and clears the user, along with what was known about the user's
    // rights.
    access.Logout();
    EXPECT_EQ(access.UserName(), QString());
    EXPECT_FALSE(access.CanViewJuvenileInfo());
    EXPECT_EQ(openSessions(), 0);
    // Without a session Logout calls nothing and still clears the user.
    access.SetUserName(QStringLiteral("DEPUTY"), false);
    EXPECT_FALSE(access.HasLoginSession());
    access.Logout();
    EXPECT_EQ(access.UserName(), QString());
    EXPECT_EQ(sessions(), 1);
    access.SetUserName(QString(), true); // nobody: nothing written
    // Two history rows, OTHER's and DEPUTY's; an empty name wrote none.
    EXPECT_EQ(historyRows(), 2);
}

// The agency rule: a user's own level, limited for another agency's records unless every
// agency is allowed.
TEST_P(DmAccessTest, AgencyRuleTable)
{
    // Each case sets the switch itself, so the INI default does not matter.
    TdtmAccess &access = createModule();
    const struct
    {
        bool allowAll;
        const char *user;
        const char *agency;
        const char *expected;
    } cases[] = {
        {false, "CLERK", "OTHR", "LA"}, // FA elsewhere gives LA
        {false, "CLERK", "hcso", "FA"}, // own agency, any letter case
        {false, "CLERK", "", "FA"}, // no agency: own level
        {false, "CLERK", "  ", "FA"},    {false, "DEPUTY", "OTHR", "XX"}, // XX stays XX
        {false, "DEPUTY", "HCSO", "XX"}, {false, "OTHER", "HCSO", "LA"}, // LA elsewhere stays LA
        {false, "NOBODY", "HCSO", "XX"}, {true, "CLERK", "OTHR", "FA"}, // every agency allowed: always the own level
        {true, "DEPUTY", "OTHR", "XX"},  {true, "OTHER", "HCSO", "LA"},
    };
    // CLERK belongs to HCSO with FA, so OTHR's records give LA, while a blank or differently cased
    // own agency keeps FA. DEPUTY and unknown users get XX. OTHER's LA stays LA. With every agency
    // allowed, each user keeps their own level.
    for (const auto &c : cases) {
        access.SetAllowAllAgencyAccess(c.allowAll);
        EXPECT_EQ(access.GetAccessLevelByAgency(QString::fromLatin1(c.user), QStringLiteral("DAV_TAMOR"),
                                                QStringLiteral("TAMOR"), QStringLiteral("TAMORENF"),
                                                QString::fromLatin1(c.agency)),
                  QString::fromLatin1(c.expected))
            << c.allowAll << " " << c.user << " '" << c.agency << "'";
    }

    access.SetAllowAllAgencyAccess(false);
    const struct
    {
        const char *reportNumber;
        const char *expected;
    } reports[] = {{"OTHR26TMR000012", "LA"}, {"HCSO26TMR000012", "FA"}, {"26TMR000012", "FA"}, {"", "FA"}};
    // The agency is taken from the front of the report number. An OTHR number gives LA, and a
    // number without an agency or an empty one gives the own level. The lower-case user and suite
    // names still match.
    for (const auto &r : reports)
        EXPECT_EQ(access.GetAccessLevelByReportNumber(QStringLiteral("clerk"), QStringLiteral("dav_tamor"),
                                                      QStringLiteral("tamor"), QStringLiteral("tamorenf"),
                                                      QString::fromLatin1(r.reportNumber)),
                  QString::fromLatin1(r.expected))
            << r.reportNumber;

    // An empty user name gets XX.
    EXPECT_EQ(access.GetAccessLevel(QString(), QStringLiteral("DAV_TAMOR"), QStringLiteral("TAMOR"),
                                    QStringLiteral("TAMORENF")),
              QStringLiteral("XX"));
    // Look-ups trim blanks and ignore letter case in the user name, PerNo and suite.
    EXPECT_EQ(access.GetLoginPERNO(QStringLiteral(" clerk ")), QStringLiteral("1001"));
    EXPECT_EQ(access.GetAccessLevelByPerNo(QStringLiteral(" 1001"), QStringLiteral("dav_tamor "),
                                           QStringLiteral("Tamor"), QStringLiteral("tamorenf")),
              QStringLiteral("FA"));
}

TEST_P(DmAccessTest, UserLongNameTable)
{
    TdtmAccess &access = createModule();
    // ONLYLAST has an employee row with a NULL first name and a blank middle name; NOEMP has no
    // employee row.
    execRaw(
        QStringLiteral("empmast"),
        {QStringLiteral("INSERT INTO users (uniquekey, username, perno) VALUES "
                        "('u000000000000000000005', 'ONLYLAST', '1005'), ('u000000000000000000006', 'NOEMP', '1006')"),
         QStringLiteral("INSERT INTO empmast (uniquekey, perno, fname, mname, lname) VALUES "
                        "('e000000000000000000005', '1005', NULL, ' ', 'Solo')")});
    const struct
    {
        const char *user;
        bool lastNameFirst;
        const char *expected;
    } cases[] = {
        {"CLERK", true, "Clerk, Ann B"}, // padded names are trimmed
        {"CLERK", false, "Ann B Clerk"}, {"DEPUTY", true, "Deputy, Dan"}, // middle name NULL
        {"DEPUTY", false, "Dan Deputy"}, {"OTHER", true, "Other, Olga"}, // middle name empty
        {"OTHER", false, "Olga Other"},  {"ONLYLAST", true, "Solo"}, // no first name: no dangling comma or blank
        {"ONLYLAST", false, "Solo"},     {"NOEMP", true, ""}, // no employee row
        {"NOBODY", false, ""}, // no user row
    };
    for (const auto &c : cases)
        EXPECT_EQ(access.GetUserLongName(QString::fromLatin1(c.user), c.lastNameFirst), QString::fromLatin1(c.expected))
            << c.user << " " << c.lastNameFirst;
}

TEST_P(DmAccessTest, EmployeeAndAgencyLookUps)
{
    TdtmAccess &access = createModule();
    // Employee look-ups ignore the user name's letter case.
    EXPECT_EQ(access.GetLoginOFFNAME(QStringLiteral("clerk")), QStringLiteral("Clerk, Ann"));
    EXPECT_EQ(access.GetLoginOFFRANK(QStringLiteral("CLERK")), QStringLiteral("Clerk II"));
    EXPECT_EQ(access.GetLoginRank(QStringLiteral("CLERK")), QStringLiteral("Clerk II"));
    // The badge is empid, a slash, then badge_number with its leading blanks trimmed: 'E1001' and
    // '  77' give 'E1001/77'.
    EXPECT_EQ(access.GetLoginOFFBADGE(QStringLiteral("CLERK")), QStringLiteral("E1001/77"));
    EXPECT_EQ(access.GetLoginSSN(QStringLiteral("DEPUTY")), QStringLiteral("987-65-4321"));
    EXPECT_EQ(access.GetUserUnit(QStringLiteral("DEPUTY")), QStringLiteral("Patrol"));
    // This maps PerNo back to the user name; an unknown PerNo gives an empty string.
    EXPECT_EQ(access.GetLoginName(QStringLiteral("1003")), QStringLiteral("OTHER"));
    EXPECT_EQ(access.GetLoginName(QStringLiteral("9999")), QString());
    EXPECT_EQ(access.GetLoginOFFNAME(QStringLiteral("NOBODY")), QString());
    // Hostile text is a value like any other.
    EXPECT_EQ(access.GetLoginOFFNAME(QStringLiteral("X' OR '1'='1")), QString());
    EXPECT_FALSE(access.CheckUserExists(QStringLiteral("X' OR '1'='1")));
    EXPECT_TRUE(access.CheckUserExists(QStringLiteral("deputy")));
    EXPECT_FALSE(access.CheckUserExists(QStringLiteral("NOBODY")));

    // The primary agency comes back as stored, lower case included; a blank name gives an empty
    // string.
    EXPECT_EQ(access.GetUserPrimaryAgency(QStringLiteral("DEPUTY")), QStringLiteral("hcso"));
    EXPECT_EQ(access.GetUserPrimaryAgency(QStringLiteral("  ")), QString());
    // The primary agency is the cfgagncy row whose primary flag is 1.
    EXPECT_EQ(access.GetPrimaryAgency(), QStringLiteral("HCSO"));
    // Abbreviations match regardless of case; a quote in the text simply finds nothing.
    EXPECT_EQ(access.GetAgencyNameFromAbrev(QStringLiteral("othr")), QStringLiteral("Other Agency"));
    EXPECT_EQ(access.GetAgencyNameFromAbrev(QStringLiteral("O'X")), QString());
    EXPECT_EQ(access.GetPrimaryAgencyState(QStringLiteral("OTHR")), QStringLiteral("GA"));
    EXPECT_EQ(access.GetPrimaryAgencyState(QString()), QString());
    EXPECT_EQ(access.GetEmployeeNameByPerNo(QStringLiteral("1002")), QStringLiteral("Deputy, Dan"));
    EXPECT_EQ(access.GetEmployeeNameByPerNo(QStringLiteral("9999")), QString());

    // Telephone reads office_no for the current user and caches it. The update below does not show
    // until Logout and a new SetUserName.
    access.SetUserName(QStringLiteral("OTHER"), false);
    EXPECT_EQ(access.Telephone(), QStringLiteral("555-0303"));
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE empmast SET office_no = '555-9999' WHERE perno = '1003'"));
    EXPECT_EQ(access.Telephone(), QStringLiteral("555-0303")); // cached until Logout
    access.Logout();
    access.SetUserName(QStringLiteral("OTHER"), false);
    EXPECT_EQ(access.Telephone(), QStringLiteral("555-9999"));

    // An unlinked login keeps its marker for the main window to refuse.
    exec(
        QStringLiteral("empmast"),
        QStringLiteral(
            "INSERT INTO users (uniquekey, username, perno) VALUES ('u000000000000000000008', 'UNLINKED', 'no link')"));
    // PerNo comes back upper-cased even when it links to no employee.
    EXPECT_EQ(access.GetLoginPERNO(QStringLiteral("unlinked")), QStringLiteral("NO LINK"));

    osUserName = QStringLiteral("a.very.long.operating.system.account.name");
    // The OS account name is cut to 30 characters.
    EXPECT_EQ(access.GetWindowsUserName(), osUserName.left(30));
}

TEST_P(DmAccessTest, PasswordsCheckedAndChanged)
{
    TdtmAccess &access = createModule();
    QString message;
    // Six characters fail the 8-character minimum, and message carries the reason.
    EXPECT_FALSE(access.CheckPasswordStrength(QStringLiteral("CLERK"), QStringLiteral("SHORT1"), message));
    EXPECT_EQ(message, QStringLiteral("The password must be at least 8 characters long."));
    message.clear();
    EXPECT_TRUE(access.CheckPasswordStrength(QStringLiteral("CLERK"), QStringLiteral("GOODPASS1"), message));
    EXPECT_EQ(message, QString());

    // An unknown user gets a generic message. An 8-character password without a digit fails on the
    // digit rule. Neither failure changes the stored hash.
    EXPECT_FALSE(access.UpdateUserPassword(QStringLiteral("NOBODY"), QStringLiteral("GOODPASS1"), message));
    EXPECT_EQ(message, QStringLiteral("Unable to update password."));
    EXPECT_FALSE(access.UpdateUserPassword(QStringLiteral("CLERK"), QStringLiteral("NODIGITS"), message));
    EXPECT_EQ(message, QStringLiteral("The password must contain at least one digit."));
    EXPECT_TRUE(access.CheckUserPassWord(QStringLiteral("CLERK"), QStringLiteral("TAMOR2024")));

    // A successful update also clears pwdchangenow, and it accepts the user name in lower case.
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE users SET pwdchangenow = 1 WHERE username = 'CLERK'"));
    EXPECT_TRUE(access.UpdateUserPassword(QStringLiteral("clerk"), QStringLiteral("GOODPASS1"), message));
    EXPECT_EQ(message, QString());
    EXPECT_TRUE(access.CheckUserPassWord(QStringLiteral("CLERK"), QStringLiteral("GOODPASS1")));
    EXPECT_FALSE(access.CheckUserPassWord(QStringLiteral("CLERK"), QStringLiteral("TAMOR2024")));
    EXPECT_EQ(
        scalar(QStringLiteral("empmast"), QStringLiteral("SELECT pwdchangenow FROM users WHERE username = 'CLERK'"))
            .toInt(),
        0);
}

TEST_P(DmAccessTest, AccessDefinitionMaintenance)
{
    TdtmAccess &access = createModule();
    // The maintenance calls below must leave both queries' SQL text as it was.
    const QString modulesSql = access.qryModules->sql().text();
    const QString accessSql = access.qryAccessV4_SelectAll->sql().text();
    auto count = [this](const char *sql) {
        return scalar(QStringLiteral("useraccess"), QString::fromLatin1(sql)).toInt();
    };

    access.AddAccessLevel(QStringLiteral("DAV_TAMOR"), QStringLiteral("TAMOR"), QStringLiteral("TAMORENF"),
                          QStringLiteral("FA"), QStringLiteral("Court process"), QStringLiteral("Enforceable"),
                          QStringLiteral("Full access"));
    // Repeating the definition in lower case adds no second row, and the first descriptions stay.
    access.AddAccessLevel(QStringLiteral("dav_tamor"), QStringLiteral("tamor"), QStringLiteral("tamorenf"),
                          QStringLiteral("fa"), QStringLiteral("again"), QStringLiteral("again"),
                          QStringLiteral("again"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM uamodules"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM uamodules WHERE sectiondesc = 'Enforceable' AND available = 1 "
                    "AND length(uniquekey) = 22"),
              1);
    EXPECT_EQ(access.qryModules->sql().text(), modulesSql);

    // An existing row takes the level asked for, not full access.
    access.AddUserAccess(QStringLiteral("DAV_TAMOR"), QStringLiteral("TAMOR"), QStringLiteral("TAMORENF"),
                         QStringLiteral("LA"), QStringLiteral("1001"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM accessv4 WHERE perno = '1001' AND section = 'TAMORENF' AND level = 'LA'"), 1);
    // No row exists for 1002, so a new one is inserted with a 22-character key.
    access.AddUserAccess(QStringLiteral("DAV_TAMOR"), QStringLiteral("TAMOR"), QStringLiteral("TAMORENF"),
                         QStringLiteral("XX"), QStringLiteral("1002"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM accessv4 WHERE perno = '1002' AND level = 'XX' AND length(uniquekey) = 22"),
              1);
    EXPECT_EQ(access.qryAccessV4_SelectAll->sql().text(), accessSql);

    // Deleting LA removes both LA rows, CLERK's updated one and OTHER's. That leaves 2 of the 4
    // rows: OTHER's VIEWJUV FA and 1002's XX. The FA module definition stays.
    access.DeleteAccessLevel(QStringLiteral("DAV_TAMOR"), QStringLiteral("TAMOR"), QStringLiteral("TAMORENF"),
                             QStringLiteral("LA"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM uamodules"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM accessv4 WHERE level = 'LA'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM accessv4"), 2);
    // Deleting FA removes the only module definition.
    access.DeleteAccessLevel(QStringLiteral("DAV_TAMOR"), QStringLiteral("TAMOR"), QStringLiteral("TAMORENF"),
                             QStringLiteral("FA"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM uamodules"), 0);
    EXPECT_EQ(access.qryModules->sql().text(), modulesSql);
}

TEST_P(DmAccessTest, CreationReadsTheSwitchesAndNamesThePrograms)
{
    {
        // An INI with no lines gives: every agency allowed, no OS sign-on and the caching helper.
        // Each database is named after its program, and none connects before it is needed.
        TdtmAccess &access = createModule();
        EXPECT_TRUE(access.AllowAllAgencyAccess());
        EXPECT_FALSE(access.UseWindowsAuthentication());
        EXPECT_NE(dynamic_cast<TUserAccessCachingHelper *>(access.UserAccessHelper()), nullptr);
        EXPECT_EQ(access.dbUserAccess->ProgramName(), QStringLiteral("UserAccess"));
        EXPECT_EQ(access.dbEmpMast->ProgramName(), QStringLiteral("EmpMast"));
        EXPECT_EQ(access.dbCFG->ProgramName(), QStringLiteral("Cfg"));
        EXPECT_EQ(access.xsUsersSql, QStringLiteral("SELECT /* 000042-000000 */ UserName, PerNo  FROM USERS"));
        EXPECT_FALSE(access.dbEmpMast->Connected()); // nothing connects before it is needed
    }
    TdtmAccess &access =
        createModule(QStringLiteral("AllowAllAgencyAccess=0\nUseWindowsAuthentication=1\nPermissionCaching=0"));
    EXPECT_FALSE(access.AllowAllAgencyAccess());
    EXPECT_TRUE(access.UseWindowsAuthentication());
    ASSERT_NE(access.UserAccessHelper(), nullptr);
    EXPECT_EQ(dynamic_cast<TUserAccessCachingHelper *>(access.UserAccessHelper()), nullptr);
}

TEST_P(DmAccessTest, GatewayLoginFromAConnectionFile)
{
    // The INI must exist because AfterConstruction reads it.
    writeIni(QString());
    const QString file = dataFolder() + QStringLiteral("/gateway.ini");
    const struct
    {
        const char *text; // null: no file
        const char *overlay;
    } cases[] = {
        {"[SQL]\nUsername=gate\nPassword=secret7\n", "Integrated Security=;User ID=gate;Password=secret7"},
        {"[SQL]\nUsername=gate\n", "Integrated Security=;User ID=jxmwdvqhyg;Password=plumb7ar"},
        {nullptr, "Integrated Security=;User ID=jxmwdvqhyg;Password=plumb7ar"},
    };
    for (const auto &c : cases) {
        QFile::remove(file);
        if (c.text) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.text);
        }
        // A second constructor argument names a connection file. Its [SQL] user and password
        // become the overlay, and a file without a password, or no file, gives the same fixed pair
        // instead.
        TdtmAccess access(nullptr, file);
        access.AfterConstruction();
        EXPECT_EQ(access.KvConfigInfo->ConnectionStringOverlay(), QString::fromLatin1(c.overlay));
    }

    // With the third argument true, the second is taken as the overlay text itself, and
    // OverrideSettings reports it.
    TdtmAccess overlaid(nullptr, QStringLiteral("Application Name=Tamorix"), true);
    overlaid.AfterConstruction();
    EXPECT_TRUE(overlaid.KvConfigInfo->OverrideSettings());
    EXPECT_EQ(overlaid.KvConfigInfo->ConnectionStringOverlay(), QStringLiteral("Application Name=Tamorix"));
    EXPECT_EQ(overlaid.dbCFG->ProgramName(), QStringLiteral("Cfg"));
}

TEST_P(DmAccessTest, DestructionReportsAFailedLogout)
{
    TdtmAccess &access = createModule();
    access.SetUserName(QStringLiteral("CLERK"), true);
    ASSERT_TRUE(access.HasLoginSession());
    // The renamed table makes the logout fail; the destructor shows one box instead of throwing.
    execRaw(QStringLiteral("empmast"), {QStringLiteral("ALTER TABLE loginsessions RENAME TO loginsessions_gone")});
    module.reset(); // does not throw
    dtmAccess = nullptr;
    EXPECT_EQ(boxes.messages.size(), 1);
    boxes.messages.clear();
}

// Exit after an outage that is over: the logout is written on a working connection and nothing
// is shown. PostgreSQL: the server ended the program's sessions (an administrator, a restart), so
// the logout's connection is replaced once. SQLite: the data folder was away while the clerk
// worked and is back.
TEST_P(DmAccessTest, ExitAfterAnOutageWritesTheLogoutWithoutABox)
{
    WarningRecorder warnings;
    TdtmAccess &access = createModule();
    logInClerk(access);
    if (isPostgres()) {
        // PostgreSQL: the server ends the sessions, and the logout replaces its connection once.
        endProgramSessions();
    } else {
        const QString folder = dataFolder();
        // SQLite: while the folder is away a look-up throws EConnectionLost; the folder is back
        // before exit.
        ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".away")));
        EXPECT_THROW(access.GetLoginOFFNAME(QStringLiteral("CLERK")), EConnectionLost);
        ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".away"), folder));
    }
    exitProgram();
    EXPECT_TRUE(boxes.messages.isEmpty()) << boxes.messages.join(QLatin1Char('\n')).toStdString();
    // The logout was written: the one session row is closed.
    EXPECT_EQ(openSessions(), 0);
    EXPECT_EQ(sessions(), 1);
    EXPECT_TRUE(logoutWarnings().isEmpty());
    boxes.messages.clear();
}

// Exit while the logout cannot be written: the program ends without a box and the log says why;
// the session stays open on the server, as after a crash.
TEST_P(DmAccessTest, ExitWhileTheDatabaseIsOutOfReachShowsNoBoxAndLogsWhy)
{
    // arrange runs before the login, begin stages the outage after it, end undoes it after exit,
    // and why is a fragment the logged warning must contain.
    struct Outage
    {
        const char *name;
        bool postgres;
        std::function<void(TdtmAccess &)> arrange; // before the login
        std::function<void()> begin; // after the login
        std::function<void()> end;
        const char *why;
    };
    const QString folder = dataFolder();
    QSqlDatabase otherProgram;
    const QList<Outage> outages = {
        // The sessions were ended and the server no longer answers where the program connects.
        {"server gone", true, [](TdtmAccess &) {},
         [this] {
             // ConnectLib now sends EMPMAST to port 1, so after its sessions are ended the one
             // reconnect cannot reach the server.
             exec(QStringLiteral("cfg"),
                  QStringLiteral("UPDATE connectlib SET connstring = ? WHERE programid = 'EMPMAST'"),
                  {connectionString(QStringLiteral("EMPMAST"))
                       .replace(QRegularExpression(QStringLiteral("Port=\\d+")), QStringLiteral("Port=1"))});
             endProgramSessions();
         },
         [] {}, "The connection to the database was lost"},
        // Another program holds the write lock past the wait (briefer than the suite's).
        {"write lock held", false, [](TdtmAccess &access) { access.dbEmpMast->Options().DefaultLockTimeout = 300; },
         [this, &otherProgram] {
             // A second connection holds SQLite's write lock with BEGIN IMMEDIATE, so the logout's
             // write waits out the module's shorter lock timeout.
             otherProgram = rawConnection(QStringLiteral("empmast"));
             ASSERT_TRUE(QSqlQuery(otherProgram).exec(QStringLiteral("BEGIN IMMEDIATE")));
         },
         [&otherProgram] { ASSERT_TRUE(QSqlQuery(otherProgram).exec(QStringLiteral("ROLLBACK"))); },
         "Another user is saving"},
        // The data folder is gone.
        {"data folder gone", false, [](TdtmAccess &) {},
         [folder] { ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".away"))); },
         [folder] { ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".away"), folder)); }, "is missing"},
    };
    for (const Outage &outage : outages) {
        // Each outage runs only on its own engine.
        if (outage.postgres != isPostgres())
            continue;
        SCOPED_TRACE(outage.name);
        WarningRecorder warnings;
        TdtmAccess &access = createModule();
        outage.arrange(access);
        logInClerk(access);
        outage.begin();
        exitProgram();
        EXPECT_TRUE(boxes.messages.isEmpty()) << boxes.messages.join(QLatin1Char('\n')).toStdString();
        boxes.messages.clear();
        // Exactly one logout warning, and it names the reason.
        const QStringList logged = logoutWarnings();
        EXPECT_EQ(logged.size(), 1) << WarningRecorder::messages().join(QLatin1Char('\n')).toStdString();
        for (const QString &line : logged)
            EXPECT_TRUE(line.contains(QString::fromLatin1(outage.why))) << line.toStdString();
        // The outage is undone before counting, so the database can be read. The session stays
        // open because no logout was written, and it is deleted for the next outage.
        outage.end();
        EXPECT_EQ(openSessions(), 1);
        exec(QStringLiteral("empmast"), QStringLiteral("DELETE FROM loginsessions"));
    }
}

TEST_P(DmAccessTest, ProgramNameSetBeforeCreationIsRefused)
{
    writeIni(QString());
    // The program name is set on dbCFG before AfterConstruction. The creation handler shows the
    // error as a box, and creation continues.
    TdtmAccess access(nullptr, QString(), true);
    access.dbCFG->SetProgramName(QStringLiteral("Cfg"));
    access.AfterConstruction(); // the creation handler's error is shown; creation goes on
    EXPECT_EQ(boxes.messages, QStringList{QStringLiteral("One of the dmAccess.TKvSQLDatabase components has the "
                                                         "ProgramName field set at Design Time.  Please remove.")});
    boxes.messages.clear();
}

// A ConnectLib that cannot be read stops creation part-way (the error is shown, start-up goes
// on); every later access-level question then raises an ordinary error naming why.
TEST_P(DmAccessTest, AHalfBuiltModuleRaisesForEveryAccessLevelQuestion)
{
    // Without ConnectLib, creation stops when it reads the Cfg settings.
    execRaw(QStringLiteral("cfg"), {QStringLiteral("ALTER TABLE connectlib RENAME TO connectlib_gone")});
    TdtmAccess &access = createModule();
    // The box names what failed; the engine's text (the statement, the missing table) is logged.
    ASSERT_EQ(boxes.messages.size(), 1);
    EXPECT_EQ(boxes.messages.at(0), QStringLiteral("Cannot read the settings of program 'Cfg' from ConnectLib."));
    boxes.messages.clear();

    const QString suite = QStringLiteral("DAV_TAMOR"), tamor = QStringLiteral("TAMOR"),
                  section = QStringLiteral("TAMORENF");
    // Each of these questions needs the helper that creation never built. Each one raises
    // EDatabaseError, and its message begins with the reason set-up failed.
    const std::vector<std::function<QString()>> questions = {
        [&] { return access.GetLoginPERNO(QStringLiteral("CLERK")); },
        [&] { return access.GetAccessLevelByPerNo(QStringLiteral("1001"), suite, tamor, section); },
        [&] { return access.GetAccessLevel(QStringLiteral("CLERK"), suite, tamor, section); },
    };
    for (const auto &question : questions) {
        try {
            question();
            ADD_FAILURE() << "answered without its helper";
        } catch (const EDatabaseError &error) {
            EXPECT_TRUE(
                error.message().startsWith(QStringLiteral("User access is not available: the user-access module could "
                                                          "not be set up (Cannot read the settings of program 'Cfg'")))
                << error.message().toStdString();
        }
    }
    // The agency questions look up the user's agency first, on a connection that never got its
    // program name: an ordinary database error too.
    EXPECT_THROW(access.GetAccessLevelByAgency(QStringLiteral("CLERK"), suite, tamor, section, QStringLiteral("HCSO")),
                 EDatabaseError);
    EXPECT_THROW(access.GetAccessLevelByReportNumber(QStringLiteral("CLERK"), suite, tamor, section,
                                                     QStringLiteral("HCSO26TMR000001")),
                 EDatabaseError);
    // With nobody to ask about, the answer needs no helper.
    EXPECT_EQ(access.GetAccessLevel(QString(), suite, tamor, section), QStringLiteral("XX"));
}

// A connection closed and opened again (a lost server, a new sign-in) leaves no dataset on the
// connection that went: each is closed before it goes and takes the new one when it comes.
TEST_P(DmAccessTest, DatasetsWorkAfterTheirConnectionIsClosedAndOpenedAgain)
{
    TdtmAccess &access = createModule();
    access.AddUserAccess(QStringLiteral("DAV_TAMOR"), QStringLiteral("TAMOR"), QStringLiteral("TAMORENF"),
                         QStringLiteral("LA"), QStringLiteral("1001"));
    // The query is opened on the live connection before both connections are cycled.
    access.qryAccessV4_SelectAll->open();
    ASSERT_TRUE(access.qryAccessV4_SelectAll->isActive());
    const int rows = access.qryAccessV4_SelectAll->recordCount();
    for (TKvSQLDatabase *database : {access.dbUserAccess, access.dbEmpMast}) {
        // Disconnecting closes every dataset on that connection.
        database->Disconnect();
        database->Connect();
    }
    EXPECT_FALSE(access.qryAccessV4_SelectAll->isActive());

    // Reopening uses the new connection and finds the same rows, and the write and the look-up
    // below work on the new connections too.
    access.qryAccessV4_SelectAll->open();
    EXPECT_EQ(access.qryAccessV4_SelectAll->recordCount(), rows);
    access.AddUserAccess(QStringLiteral("DAV_TAMOR"), QStringLiteral("TAMOR"), QStringLiteral("TAMORENF"),
                         QStringLiteral("FA"), QStringLiteral("1002"));
    EXPECT_EQ(scalar(QStringLiteral("useraccess"), QStringLiteral("SELECT COUNT(*) FROM accessv4")).toInt(), rows + 1);
    EXPECT_EQ(access.GetLoginOFFNAME(QStringLiteral("clerk")), QStringLiteral("Clerk, Ann"));
}

// Instantiates every DmAccessTest case once for each engine.
TAMORIX_BOTH_ENGINES(DmAccessTest);

TEST(DmAccessInitializationTest, LockConflictsAreNotReported)
{
    // After initialization, the error handler skips lock conflicts, even a refusal with no
    // details, while other database errors are still reported.
    dmAccessInitialization();
    const EKvDBLockError lockError = EKvDBLockError::refused(std::nullopt);
    EXPECT_TRUE(errorHandler().isSkipped(lockError));
    EXPECT_FALSE(errorHandler().isSkipped(EDatabaseError(QStringLiteral("other"))));
}
