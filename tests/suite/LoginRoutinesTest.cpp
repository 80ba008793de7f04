/*
 * Tests the login routines of the "empmast" database (kvsp_Login, fnkv_CheckPassword,
 * fnkv_EncryptPassword, kvsp_Logout, kvsp_WriteLoginHistory and kvsp_CheckPasswordStrength)
 * through the exec, scalar and call helpers of SuiteRoutineTest. The fixture helpers add a user
 * whose hash is made by the database itself, fill the login parameter map, and wrap the password
 * check function. Each test first changes loginpolicy or seeds rows, then reads back output
 * parameters and the users, loginhistory, loginfailures and loginsessions tables. Together they
 * check return codes, messages, expiry flags, session keys, failure counting, lockout and its
 * release, hashes that move between engines, pruning of old failures and concurrent logins.
 */
#include "SuiteRoutineTest.h"

#include "platform/system/UniqueKey.h"
#include "suite/routines/PasswordHash.h"

#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDateTime.h"
#include "platform/sql/SqlDialect.h"

#include <QDateTime>
#include <atomic>
#include <latch>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace {

// Wrong password, unknown user, no stored password and a disabled account with a wrong password
// all get this same text, so a message never shows which of these cases applied.
const QString kRefused = QStringLiteral("The user name or password is incorrect.");
const QString kDisabled = QStringLiteral("This account is disabled. Please contact your administrator.");

// Builds the lock message for a given number of remaining minutes. One test also accepts 19 as
// well as 20, because time passes between the lock being set and the next answer.
QString lockedFor(int minutes)
{
    return QStringLiteral("This account is locked after too many failed login attempts. Please try again in "
                          "%1 minute(s) or contact your administrator.")
        .arg(minutes);
}

} // namespace

class LoginRoutinesTest : public SuiteRoutineTest
{
protected:
    // Binds a point in time in the form the active engine's dialect expects, so the same test code
    // works on both engines.
    QVariant stamp(const QDateTime &when) const { return dialect().dateTimeParameter(when); }

    // The password is hashed by fnkv_EncryptPassword inside the INSERT, so the stored value is the
    // database's own hash. A null QString becomes a null QVariant typed as string, which gives a
    // user with no stored password. pwdlastchanged is set to now, so the password's age starts at
    // zero unless a test changes it.
    void addUser(const QString &name, const QString &password, const QString &perNo = QString())
    {
        exec(QStringLiteral("empmast"),
             QStringLiteral("INSERT INTO users (uniquekey, username, perno, encryptedpassword, pwdlastchanged) "
                            "VALUES (?, ?, ?, %1(?), ?)")
                 .arg(QStringLiteral("empmast.fnkv_EncryptPassword")),
             {UniqueKey::newKey(), name, perNo, password.isNull() ? QVariant(QMetaType::fromType<QString>()) : password,
              stamp(QDateTime::currentDateTime())});
    }

    // call writes the routine's outputs (PasswordExpired, ErrorMessage, LoginSessionKey) back into
    // p, and the tests read them from the returned map. The call runs before insert stores its
    // result, so the routine never sees a RETURN_VALUE entry. PrimaryLogin decides whether a
    // session is opened.
    QVariantMap login(const QString &user, const QString &password, bool primary = true)
    {
        QVariantMap p{{QStringLiteral("UserName"), user},
                      {QStringLiteral("Password"), password},
                      {QStringLiteral("PasswordExpired"), 0},
                      {QStringLiteral("ErrorMessage"), QString()},
                      {QStringLiteral("PrimaryLogin"), primary},
                      {QStringLiteral("ModuleName"), QStringLiteral("Tamorix")},
                      {QStringLiteral("ModuleVersion"), QStringLiteral("1.0.0.0")},
                      {QStringLiteral("LoginSessionKey"), QString()}};
        p.insert(QStringLiteral("RETURN_VALUE"), call(QStringLiteral("empmast"), QStringLiteral("kvsp_Login"), p));
        return p;
    }

    // Returns 1 when the password matches the named user and 0 otherwise, as the tests expect. A
    // mismatch is counted as a failure even though it writes no history.
    int checkPassword(const QString &user, const QString &password)
    {
        return scalar(QStringLiteral("empmast"),
                      QStringLiteral("SELECT %1(?, ?) AS Valid").arg(QStringLiteral("empmast.fnkv_CheckPassword")),
                      {user, password})
            .toInt();
    }
};

// One table of login cases; each row has a user of its own.
TEST_P(LoginRoutinesTest, LoginConformanceTable)
{
    // A limit of 90 days puts the rows with an age of 89 and 91 on either side of the limit.
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE loginpolicy SET maxpasswordagedays = 90"));
    // pwdChangeNow and ageDays both lead to expectedExpired = 1 while the login still succeeds.
    // disabled refuses even the right password.
    struct Case
    {
        const char *what;
        const char *password; // stored; null: no password (Windows sign-on only)
        const char *typedUser; // null: the row's own user name
        const char *typed;
        int pwdChangeNow;
        int ageDays;
        int disabled;
        int expectedReturn;
        QString expectedMessage;
        int expectedExpired;
    };
    // Five rows expect success: right password, other letter case, must change now, older than the
    // maximum age and just within it. The counts of 5 after the loop come from these rows.
    const Case cases[] = {
        {"right password", "Tamor2024", nullptr, "Tamor2024", 0, 1, 0, 1, QString(), 0},
        {"user name in other letter case", "Tamor2024", "upper", "Tamor2024", 0, 1, 0, 1, QString(), 0},
        {"password is case-sensitive", "Tamor2024", nullptr, "tamor2024", 0, 1, 0, 0, kRefused, 0},
        {"wrong password", "Tamor2024", nullptr, "Wrong2024", 0, 1, 0, 0, kRefused, 0},
        {"unknown user: same message", "Tamor2024", "NOSUCHUSER", "Tamor2024", 0, 1, 0, 0, kRefused, 0},
        {"must change now", "Tamor2024", nullptr, "Tamor2024", 1, 1, 0, 1, QString(), 1},
        {"older than the maximum age", "Tamor2024", nullptr, "Tamor2024", 0, 91, 0, 1, QString(), 1},
        {"just within the maximum age", "Tamor2024", nullptr, "Tamor2024", 0, 89, 0, 1, QString(), 0},
        {"disabled, right password", "Tamor2024", nullptr, "Tamor2024", 0, 1, 1, 0, kDisabled, 0},
        {"disabled, wrong password", "Tamor2024", nullptr, "Wrong2024", 0, 1, 1, 0, kRefused, 0},
        {"no stored password", nullptr, nullptr, "", 0, 1, 0, 0, kRefused, 0},
    };
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own user (user1 to user11), so failures from one row never add to
        // another row's count or lock.
        const QString user = QStringLiteral("user%1").arg(++row);
        addUser(user, c.password ? QString::fromLatin1(c.password) : QString());
        // The INSERT in addUser stamps the current time; this update back-dates pwdlastchanged by
        // ageDays and sets the flags for the row.
        exec(QStringLiteral("empmast"),
             QStringLiteral("UPDATE users SET pwdchangenow = ?, disabled = ?, pwdlastchanged = ? WHERE username = ?"),
             {c.pwdChangeNow, c.disabled, stamp(QDateTime::currentDateTime().addDays(-c.ageDays)), user});
        QString typedUser = user;
        // "upper" is a marker meaning the row's own name in capitals (user2 becomes USER2), not a
        // literal user name.
        if (c.typedUser)
            typedUser = QString::fromLatin1(c.typedUser) == QLatin1String("upper") ? user.toUpper()
                                                                                   : QString::fromLatin1(c.typedUser);
        const QVariantMap result = login(typedUser, QString::fromLatin1(c.typed));
        EXPECT_EQ(result.value(QStringLiteral("RETURN_VALUE")).toInt(), c.expectedReturn);
        EXPECT_EQ(result.value(QStringLiteral("ErrorMessage")).toString(), c.expectedMessage);
        EXPECT_EQ(result.value(QStringLiteral("PasswordExpired")).toInt(), c.expectedExpired);
        const QString key = result.value(QStringLiteral("LoginSessionKey")).toString();
        // A successful login hands back a 22-character session key; a refused one leaves the key
        // empty.
        EXPECT_EQ(key.size(), c.expectedReturn ? 22 : 0);
    }
    // One history row per attempt, successes marked.
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginhistory")).toInt(), row);
    // Each of the five successes was a primary login, so each one also opened exactly one session.
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginhistory WHERE success = 1"))
                  .toInt(),
              5);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginsessions")).toInt(), 5);
}

TEST_P(LoginRoutinesTest, SamePasswordTwiceGivesTwoHashesBothValid)
{
    addUser(QStringLiteral("clerk"), QStringLiteral("Tamor2024"));
    const QString encrypt = QStringLiteral("empmast.fnkv_EncryptPassword");
    const QString first =
        scalar(QStringLiteral("empmast"), QStringLiteral("SELECT %1(?)").arg(encrypt), {QStringLiteral("Tamor2024")})
            .toString();
    const QString second =
        scalar(QStringLiteral("empmast"), QStringLiteral("SELECT %1(?)").arg(encrypt), {QStringLiteral("Tamor2024")})
            .toString();
    // Two hashes of the same password differ, which shows that each hash uses a fresh salt.
    EXPECT_NE(first, second);
    for (const QString &hash : {first, second}) {
        // Each hash is a 60-character bcrypt-format string with cost 04, and the client's
        // PasswordHash can verify it.
        EXPECT_TRUE(hash.startsWith(QStringLiteral("$2b$04$"))) << hash.toStdString();
        EXPECT_EQ(hash.size(), 60);
        EXPECT_TRUE(PasswordHash::matches(QStringLiteral("Tamor2024"), hash));
    }
    EXPECT_EQ(checkPassword(QStringLiteral("clerk"), QStringLiteral("Tamor2024")), 1);
    // User names are matched in any letter case; a wrong password and an unknown name both give 0.
    EXPECT_EQ(checkPassword(QStringLiteral("CLERK"), QStringLiteral("Tamor2024")), 1);
    EXPECT_EQ(checkPassword(QStringLiteral("clerk"), QStringLiteral("Tamor2025")), 0);
    EXPECT_EQ(checkPassword(QStringLiteral("nobody"), QStringLiteral("Tamor2024")), 0);
    // Checking a password writes no history; a wrong one counts as a failure, known name or not.
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginhistory")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT failedloginattempts FROM users")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginfailures")).toInt(), 2);
}

// Hashes travel between engines: one made by the other engine's code verifies here.
TEST_P(LoginRoutinesTest, HashFromTheOtherEngineVerifies)
{
    // Made by pgcrypto: crypt('abc', gen_salt('bf', 4)).
    const QString pgcryptoHash = QStringLiteral("$2a$04$kFdNAO7P8t/BxDZ8ikA3DOQu2iBebtZRGjo2PRGsy8z7F0OhtfxoC");
    // A hash made on the client with cost 4.
    const QString clientHash = PasswordHash::hash(QStringLiteral("Tamor2024"), 4);
    // The hashes are inserted as they are, without fnkv_EncryptPassword, so the database must
    // verify hashes it did not make.
    exec(QStringLiteral("empmast"),
         QStringLiteral("INSERT INTO users (uniquekey, username, encryptedpassword) VALUES (?, ?, ?), (?, ?, ?)"),
         {UniqueKey::newKey(), QStringLiteral("fromserver"), pgcryptoHash, UniqueKey::newKey(),
          QStringLiteral("fromclient"), clientHash});
    EXPECT_EQ(checkPassword(QStringLiteral("fromserver"), QStringLiteral("abc")), 1);
    EXPECT_EQ(checkPassword(QStringLiteral("fromclient"), QStringLiteral("Tamor2024")), 1);
    EXPECT_EQ(
        login(QStringLiteral("fromclient"), QStringLiteral("Tamor2024")).value(QStringLiteral("RETURN_VALUE")).toInt(),
        1);
    EXPECT_TRUE(PasswordHash::matches(QStringLiteral("abc"), pgcryptoHash));
    EXPECT_FALSE(PasswordHash::matches(QStringLiteral("abd"), pgcryptoHash));
    // And this engine's own hash verifies in the client's code.
    const QString serverHash =
        scalar(QStringLiteral("empmast"),
               QStringLiteral("SELECT %1(?)").arg(QStringLiteral("empmast.fnkv_EncryptPassword")),
               {QStringLiteral("Zz9 ünïcode")})
            .toString();
    EXPECT_TRUE(PasswordHash::matches(QStringLiteral("Zz9 ünïcode"), serverHash));
}

TEST_P(LoginRoutinesTest, LockOutAfterFailuresAndReleaseAfterTheConfiguredTime)
{
    // Three failures lock the account for 20 minutes.
    exec(QStringLiteral("empmast"),
         QStringLiteral("UPDATE loginpolicy SET maxfailedattempts = 3, lockoutminutes = 20"));
    addUser(QStringLiteral("clerk"), QStringLiteral("Tamor2024"));
    EXPECT_EQ(login(QStringLiteral("clerk"), QStringLiteral("bad1")).value(QStringLiteral("ErrorMessage")).toString(),
              kRefused);
    EXPECT_EQ(login(QStringLiteral("clerk"), QStringLiteral("bad2")).value(QStringLiteral("ErrorMessage")).toString(),
              kRefused);
    // Taken just before the third failure, so the stored lock end should be about 20 minutes after
    // this.
    const QDateTime before = QDateTime::currentDateTime();
    // The failure that reaches the limit already answers with the lock message instead of
    // kRefused.
    EXPECT_EQ(login(QStringLiteral("clerk"), QStringLiteral("bad3")).value(QStringLiteral("ErrorMessage")).toString(),
              lockedFor(20));

    // Locked: even the right password is refused, with the lock's message.
    const QVariantMap locked = login(QStringLiteral("clerk"), QStringLiteral("Tamor2024"));
    EXPECT_EQ(locked.value(QStringLiteral("RETURN_VALUE")).toInt(), 0);
    EXPECT_TRUE(locked.value(QStringLiteral("ErrorMessage")).toString() == lockedFor(20)
                || locked.value(QStringLiteral("ErrorMessage")).toString() == lockedFor(19));
    // On Postgres the timestamp is formatted with to_char into the text form
    // SqlDateTime::TextFormat parses. On the other engine the column is read as text directly.
    const QDateTime until = QDateTime::fromString(
        scalar(QStringLiteral("empmast"),
               isPostgres() ? QStringLiteral("SELECT to_char(lockeduntil, 'YYYY-MM-DD HH24:MI:SS') FROM users")
                            : QStringLiteral("SELECT lockeduntil FROM users"))
            .toString(),
        SqlDateTime::TextFormat);
    // Allows 5 seconds of slack around 1200 seconds for the time the calls take.
    EXPECT_NEAR(before.secsTo(until), 20 * 60, 5);

    // The configured time has passed: the lock is gone and the count starts again.
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE loginfailures SET lockeduntil = ?"),
         {stamp(QDateTime::currentDateTime().addSecs(-1))});
    EXPECT_EQ(login(QStringLiteral("clerk"), QStringLiteral("bad4")).value(QStringLiteral("ErrorMessage")).toString(),
              kRefused);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT failedloginattempts FROM users")).toInt(), 1);
    // A successful login resets the mirrored counter to 0.
    EXPECT_EQ(login(QStringLiteral("clerk"), QStringLiteral("Tamor2024")).value(QStringLiteral("RETURN_VALUE")).toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT failedloginattempts FROM users")).toInt(), 0);
}

// Whether a name exists cannot be told from the answers: a real and an invented name get the
// same answer at every attempt, password checks counting like logins, until the lock has run out
// and the right password is typed.
TEST_P(LoginRoutinesTest, RealAndInventedNamesGetTheSameAnswers)
{
    const int limit = 3;
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE loginpolicy SET maxfailedattempts = ?, lockoutminutes = 20"),
         {limit});
    addUser(QStringLiteral("clerk"), QStringLiteral("Tamor2024"));
    // message is empty for check rows because fnkv_CheckPassword returns only 0 or 1. Trace with
    // limit 3: Wrong1 counts 1, the checked Wrong2 counts 2, and Wrong3 reaches 3 and locks both
    // names.
    const struct
    {
        const char *what;
        bool check; // fnkv_CheckPassword instead of kvsp_Login
        const char *password;
        QString message; // of a login
    } attempts[] = {
        {"first wrong password", false, "Wrong1", kRefused},
        {"a wrong password checked counts", true, "Wrong2", QString()},
        {"the limit: locked", false, "Wrong3", lockedFor(20)},
        {"past the limit", false, "Wrong4", lockedFor(20)},
        {"limit + 2", false, "Wrong5", lockedFor(20)},
        {"the right password checked while locked", true, "Tamor2024", QString()},
        {"the right password while locked", false, "Tamor2024", lockedFor(20)},
    };
    for (const auto &attempt : attempts) {
        SCOPED_TRACE(attempt.what);
        const QString password = QString::fromLatin1(attempt.password);
        if (attempt.check) {
            // While locked, the check answers 0 even for the right password, for the real name and
            // the invented one alike.
            EXPECT_EQ(checkPassword(QStringLiteral("clerk"), password), 0);
            EXPECT_EQ(checkPassword(QStringLiteral("inventd"), password), 0);
            continue;
        }
        const QVariantMap real = login(QStringLiteral("clerk"), password);
        const QVariantMap invented = login(QStringLiteral("inventd"), password);
        for (const QVariantMap &answer : {real, invented}) {
            EXPECT_EQ(answer.value(QStringLiteral("RETURN_VALUE")).toInt(), 0);
            EXPECT_EQ(answer.value(QStringLiteral("ErrorMessage")).toString(), attempt.message);
            EXPECT_EQ(answer.value(QStringLiteral("PasswordExpired")).toInt(), 0);
            EXPECT_TRUE(answer.value(QStringLiteral("LoginSessionKey")).toString().isEmpty());
        }
    }
    // The real user's row mirrors its count and lock.
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT failedloginattempts FROM users")).toInt(),
              limit);

    // Once the lock has run out only the right password tells them apart.
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE loginfailures SET lockeduntil = ?"),
         {stamp(QDateTime::currentDateTime().addSecs(-1))});
    EXPECT_EQ(
        login(QStringLiteral("inventd"), QStringLiteral("Tamor2024")).value(QStringLiteral("ErrorMessage")).toString(),
        kRefused);
    // Only the right password for the real name succeeds, here typed in capitals. The success
    // resets the counter, and the failure row looked up under the upper-case name is gone.
    EXPECT_EQ(login(QStringLiteral("CLERK"), QStringLiteral("Tamor2024")).value(QStringLiteral("RETURN_VALUE")).toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT failedloginattempts FROM users")).toInt(), 0);
    EXPECT_EQ(
        scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginfailures WHERE username = 'CLERK'"))
            .toInt(),
        0);
}

// Failures are forgotten a day after the last one, for any name; a lock in force stays.
TEST_P(LoginRoutinesTest, OldFailuresArePruned)
{
    // Three seeded names: stale failed two days ago with no lock; lockedlong failed two days ago
    // but is locked until tomorrow; recent failed an hour ago.
    exec(QStringLiteral("empmast"),
         QStringLiteral("INSERT INTO loginfailures (username, failedattempts, lastfailure, lockeduntil) "
                        "VALUES ('stale', 2, ?, NULL), ('lockedlong', 5, ?, ?), ('recent', 2, ?, NULL)"),
         {stamp(QDateTime::currentDateTime().addDays(-2)), stamp(QDateTime::currentDateTime().addDays(-2)),
          stamp(QDateTime::currentDateTime().addDays(1)), stamp(QDateTime::currentDateTime().addSecs(-3600))});
    // A failed login for an unrelated name is enough to prune. stale goes, while lockedlong,
    // recent and the new row for someone remain, which makes 3.
    login(QStringLiteral("someone"), QStringLiteral("Wrong1"));
    EXPECT_EQ(
        scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginfailures WHERE username = 'stale'"))
            .toInt(),
        0);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginfailures")).toInt(), 3);
    // A stale count starts afresh; a recent one goes on.
    login(QStringLiteral("stale"), QStringLiteral("Wrong1"));
    login(QStringLiteral("recent"), QStringLiteral("Wrong1"));
    EXPECT_EQ(scalar(QStringLiteral("empmast"),
                     QStringLiteral("SELECT failedattempts FROM loginfailures WHERE username = 'stale'"))
                  .toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("empmast"),
                     QStringLiteral("SELECT failedattempts FROM loginfailures WHERE username = 'recent'"))
                  .toInt(),
              3);
}

// Many clients logging in at once: each login is answered rightly and none fails on the user
// database's write lock (on SQLite the hash is computed before the lock is taken).
TEST_P(LoginRoutinesTest, BurstOfConcurrentLogins)
{
    // 12 clients with 3 logins each make 36 logins and 36 hashes. Logins 0 and 2 of each client
    // use the right password, so 24 should succeed.
    const int clients = 12;
    const int loginsEach = 3;
    // A higher bcrypt cost makes each hash take real time, so a write lock held across hashing
    // would show up as waiting clients.
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE loginpolicy SET passwordhashcost = 10"));
    for (int client = 0; client < clients; ++client)
        addUser(QStringLiteral("user%1").arg(client), QStringLiteral("Tamor2024"));
    std::atomic<int> accepted{0};
    // Each thread writes only its own slot, so the vector needs no lock. A slot that stays empty
    // means the client had no fault.
    std::vector<QString> errors(clients);
    // Every thread arrives at the latch even when its connection failed; otherwise the other
    // threads would wait forever. The latch also makes all logins start together.
    std::latch ready(clients);
    std::vector<std::thread> threads;
    for (int client = 0; client < clients; ++client) {
        threads.emplace_back([&, client] {
            std::unique_ptr<SqlConnection> connection;
            try {
                connection = openConnection(QStringLiteral("empmast"));
                // Far less patience than the program's: logins that held the write lock across
                // their hashes (36 hashes in all) would keep some client waiting longer than this,
                // while short writes leave room for a loaded machine.
                if (sqlite3 *handle = connection->sqliteHandle())
                    sqlite3_busy_timeout(handle, 1500);
            } catch (const std::exception &error) {
                errors[size_t(client)] = QString::fromUtf8(error.what());
            }
            ready.arrive_and_wait();
            // A thread without a connection has already recorded its error and stops here.
            if (!connection)
                return;
            try {
                for (int i = 0; i < loginsEach; ++i) {
                    const bool right = i % 2 == 0;
                    // The map carries only the inputs. The call runs on this thread's own
                    // connection rather than on the fixture's shared connection.
                    QVariantMap p{
                        {QStringLiteral("UserName"), QStringLiteral("user%1").arg(client)},
                        {QStringLiteral("Password"), right ? QStringLiteral("Tamor2024") : QStringLiteral("Wrong1")},
                        {QStringLiteral("PrimaryLogin"), 1}};
                    const int result = call(*connection, QStringLiteral("kvsp_Login"), p);
                    // Only the last mismatch of a client is kept; any mismatch at all fails the
                    // test.
                    if (result != (right ? 1 : 0))
                        errors[size_t(client)] = QStringLiteral("login %1 answered %2").arg(i).arg(result);
                    // result is 1 or 0, so adding it counts the successes.
                    accepted += result;
                }
            } catch (const std::exception &error) {
                errors[size_t(client)] = QString::fromUtf8(error.what());
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const QString &error : errors)
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // One history row per attempt, and one session per accepted primary login.
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginhistory")).toInt(),
              clients * loginsEach);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginsessions")).toInt(),
              accepted.load());
    EXPECT_EQ(accepted.load(), clients * 2);
}

TEST_P(LoginRoutinesTest, SessionOpenedByPrimaryLoginAndClosedByLogoutTwice)
{
    addUser(QStringLiteral("clerk"), QStringLiteral("Tamor2024"));
    const QString key =
        login(QStringLiteral("clerk"), QStringLiteral("Tamor2024")).value(QStringLiteral("LoginSessionKey")).toString();
    // ASSERT stops the test here, because the later steps use the key.
    ASSERT_EQ(key.size(), 22);
    EXPECT_EQ(scalar(QStringLiteral("empmast"),
                     QStringLiteral("SELECT COUNT(*) FROM loginsessions WHERE sessionkey = ? AND logouttime IS NULL"),
                     {key})
                  .toInt(),
              1);

    // A secondary login is checked and logged but opens no session.
    const QVariantMap secondary = login(QStringLiteral("clerk"), QStringLiteral("Tamor2024"), false);
    EXPECT_EQ(secondary.value(QStringLiteral("RETURN_VALUE")).toInt(), 1);
    EXPECT_TRUE(secondary.value(QStringLiteral("LoginSessionKey")).toString().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginsessions")).toInt(), 1);

    // Logging out twice answers 1 both times, yet only one session row gets a logout time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVariantMap p{{QStringLiteral("LoginSessionKey"), key}};
        EXPECT_EQ(call(QStringLiteral("empmast"), QStringLiteral("kvsp_Logout"), p), 1);
    }
    EXPECT_EQ(scalar(QStringLiteral("empmast"),
                     QStringLiteral("SELECT COUNT(*) FROM loginsessions WHERE logouttime IS NOT NULL"))
                  .toInt(),
              1);
    // Keys are case-sensitive: the key in other letter case ends nothing.
    QVariantMap other{{QStringLiteral("LoginSessionKey"), key.toLower() == key ? key.toUpper() : key.toLower()}};
    EXPECT_EQ(call(QStringLiteral("empmast"), QStringLiteral("kvsp_Logout"), other), 0);
}

TEST_P(LoginRoutinesTest, WriteLoginHistoryOpensASessionOnlyForAPrimaryLogin)
{
    struct Case
    {
        bool success;
        bool primary;
        bool session;
    };
    // Only a successful primary login gets a 22-character key; a secondary success and a failed
    // primary get none.
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        QVariantMap p{{QStringLiteral("UserName"), QStringLiteral("jdoe")},
                      {QStringLiteral("Success"), c.success},
                      {QStringLiteral("PrimaryLogin"), c.primary},
                      {QStringLiteral("ModuleName"), QStringLiteral("Tamorix")},
                      {QStringLiteral("ModuleVersion"), QStringLiteral("1.0")},
                      {QStringLiteral("LoginSessionKey"), QString()}};
        call(QStringLiteral("empmast"), QStringLiteral("kvsp_WriteLoginHistory"), p);
        EXPECT_EQ(p.value(QStringLiteral("LoginSessionKey")).toString().size(), c.session ? 22 : 0);
    }
    // All three calls were recorded, with the name stored in capitals ("jdoe" becomes JDOE).
    EXPECT_EQ(
        scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginhistory WHERE username = 'JDOE'"))
            .toInt(),
        3);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginsessions")).toInt(), 1);
}

// Rules shown by the table: 8 to 15 characters, at least one letter and one digit, and not equal
// to the user name in any letter case. A password that only contains the name (clerk2024 for
// clerk) is allowed.
TEST_P(LoginRoutinesTest, PasswordStrengthTable)
{
    const QString tooLong = QStringLiteral("The password must be at most 15 characters long.");
    const QString tooShort = QStringLiteral("The password must be at least 8 characters long.");
    const QString noLetter = QStringLiteral("The password must contain at least one letter.");
    const QString noDigit = QStringLiteral("The password must contain at least one digit.");
    const QString userName = QStringLiteral("The password must not be the user name.");
    const struct
    {
        const char *user;
        const char *password;
        int expected;
        QString message;
    } cases[] = {
        {"clerk", "abcdefg1", 1, QString()},
        {"clerk", "abcdefghijklmn1", 1, QString()}, // 15
        {"clerk", "abcdefghijklmno1", 0, tooLong}, // 16
        {"clerk", "abcdef1", 0, tooShort}, // 7
        {"clerk", "", 0, tooShort},
        {"clerk", "12345678", 0, noLetter},
        {"clerk", "abcdefgh", 0, noDigit},
        {"Clerk2024", "cLERK2024", 0, userName},
        {"clerk", "clerk2024", 1, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.password);
        QVariantMap p{{QStringLiteral("UserName"), QString::fromLatin1(c.user)},
                      {QStringLiteral("Password"), QString::fromLatin1(c.password)},
                      {QStringLiteral("ErrorMessage"), QString()}};
        EXPECT_EQ(call(QStringLiteral("empmast"), QStringLiteral("kvsp_CheckPasswordStrength"), p), c.expected);
        const QString message = p.value(QStringLiteral("ErrorMessage")).toString();
        EXPECT_EQ(message, c.message);
        // Every reason text stays within 300 characters.
        EXPECT_LE(message.size(), 300);
    }
}

TAMORIX_BOTH_ENGINES(LoginRoutinesTest);
