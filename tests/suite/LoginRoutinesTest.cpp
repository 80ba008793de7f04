#include "SuiteRoutineTest.h"

#include "platform/system/UniqueKey.h"
#include "suite/routines/PasswordHash.h"

#include <QDateTime>

namespace {

const QString kRefused = QStringLiteral("The user name or password is incorrect.");
const QString kDisabled = QStringLiteral("This account is disabled. Please contact your administrator.");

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
    QVariant stamp(const QDateTime &when) const
    {
        return isPostgres() ? QVariant(when) : QVariant(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }

    void addUser(const QString &name, const QString &password, const QString &perNo = QString())
    {
        exec(QStringLiteral("empmast"),
             QStringLiteral("INSERT INTO users (uniquekey, username, perno, encryptedpassword, pwdlastchanged) "
                            "VALUES (?, ?, ?, %1(?), ?)")
                 .arg(QStringLiteral("empmast.fnkv_EncryptPassword")),
             {UniqueKey::newKey(), name, perNo, password.isNull() ? QVariant(QMetaType::fromType<QString>()) : password,
              stamp(QDateTime::currentDateTime())});
    }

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
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE loginpolicy SET maxpasswordagedays = 90"));
    struct Case
    {
        const char *what;
        const char *password;     // stored; null: no password (Windows sign-on only)
        const char *typedUser;    // null: the row's own user name
        const char *typed;
        int pwdChangeNow;
        int ageDays;
        int disabled;
        int expectedReturn;
        QString expectedMessage;
        int expectedExpired;
    };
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
        const QString user = QStringLiteral("user%1").arg(++row);
        addUser(user, c.password ? QString::fromLatin1(c.password) : QString());
        exec(QStringLiteral("empmast"),
             QStringLiteral("UPDATE users SET pwdchangenow = ?, disabled = ?, pwdlastchanged = ? WHERE username = ?"),
             {c.pwdChangeNow, c.disabled, stamp(QDateTime::currentDateTime().addDays(-c.ageDays)), user});
        QString typedUser = user;
        if (c.typedUser)
            typedUser = QString::fromLatin1(c.typedUser) == QLatin1String("upper") ? user.toUpper()
                                                                                    : QString::fromLatin1(c.typedUser);
        const QVariantMap result = login(typedUser, QString::fromLatin1(c.typed));
        EXPECT_EQ(result.value(QStringLiteral("RETURN_VALUE")).toInt(), c.expectedReturn);
        EXPECT_EQ(result.value(QStringLiteral("ErrorMessage")).toString(), c.expectedMessage);
        EXPECT_EQ(result.value(QStringLiteral("PasswordExpired")).toInt(), c.expectedExpired);
        const QString key = result.value(QStringLiteral("LoginSessionKey")).toString();
        EXPECT_EQ(key.size(), c.expectedReturn ? 22 : 0);
    }
    // One history row per attempt, successes marked.
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginhistory")).toInt(), row);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginhistory WHERE success = 1")).toInt(), 5);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginsessions")).toInt(), 5);
}

TEST_P(LoginRoutinesTest, SamePasswordTwiceGivesTwoHashesBothValid)
{
    addUser(QStringLiteral("clerk"), QStringLiteral("Tamor2024"));
    const QString encrypt = QStringLiteral("empmast.fnkv_EncryptPassword");
    const QString first = scalar(QStringLiteral("empmast"), QStringLiteral("SELECT %1(?)").arg(encrypt), {QStringLiteral("Tamor2024")}).toString();
    const QString second = scalar(QStringLiteral("empmast"), QStringLiteral("SELECT %1(?)").arg(encrypt), {QStringLiteral("Tamor2024")}).toString();
    EXPECT_NE(first, second);
    for (const QString &hash : {first, second}) {
        EXPECT_TRUE(hash.startsWith(QStringLiteral("$2b$04$"))) << hash.toStdString();
        EXPECT_EQ(hash.size(), 60);
        EXPECT_TRUE(PasswordHash::matches(QStringLiteral("Tamor2024"), hash));
    }
    EXPECT_EQ(checkPassword(QStringLiteral("clerk"), QStringLiteral("Tamor2024")), 1);
    EXPECT_EQ(checkPassword(QStringLiteral("CLERK"), QStringLiteral("Tamor2024")), 1);
    EXPECT_EQ(checkPassword(QStringLiteral("clerk"), QStringLiteral("Tamor2025")), 0);
    EXPECT_EQ(checkPassword(QStringLiteral("nobody"), QStringLiteral("Tamor2024")), 0);
    // Checking a password has no side effects: no history, no failure counted.
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginhistory")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT failedloginattempts FROM users")).toInt(), 0);
}

// Hashes travel between engines: one made by the other engine's code verifies here.
TEST_P(LoginRoutinesTest, HashFromTheOtherEngineVerifies)
{
    // Made by pgcrypto: crypt('abc', gen_salt('bf', 4)).
    const QString pgcryptoHash = QStringLiteral("$2a$04$kFdNAO7P8t/BxDZ8ikA3DOQu2iBebtZRGjo2PRGsy8z7F0OhtfxoC");
    const QString clientHash = PasswordHash::hash(QStringLiteral("Tamor2024"), 4);
    exec(QStringLiteral("empmast"),
         QStringLiteral("INSERT INTO users (uniquekey, username, encryptedpassword) VALUES (?, ?, ?), (?, ?, ?)"),
         {UniqueKey::newKey(), QStringLiteral("fromserver"), pgcryptoHash, UniqueKey::newKey(),
          QStringLiteral("fromclient"), clientHash});
    EXPECT_EQ(checkPassword(QStringLiteral("fromserver"), QStringLiteral("abc")), 1);
    EXPECT_EQ(checkPassword(QStringLiteral("fromclient"), QStringLiteral("Tamor2024")), 1);
    EXPECT_EQ(login(QStringLiteral("fromclient"), QStringLiteral("Tamor2024")).value(QStringLiteral("RETURN_VALUE")).toInt(), 1);
    EXPECT_TRUE(PasswordHash::matches(QStringLiteral("abc"), pgcryptoHash));
    EXPECT_FALSE(PasswordHash::matches(QStringLiteral("abd"), pgcryptoHash));
    // And this engine's own hash verifies in the client's code.
    const QString serverHash = scalar(QStringLiteral("empmast"),
                                      QStringLiteral("SELECT %1(?)").arg(QStringLiteral("empmast.fnkv_EncryptPassword")),
                                      {QStringLiteral("Zz9 ünïcode")}).toString();
    EXPECT_TRUE(PasswordHash::matches(QStringLiteral("Zz9 ünïcode"), serverHash));
}

TEST_P(LoginRoutinesTest, LockOutAfterFailuresAndReleaseAfterTheConfiguredTime)
{
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE loginpolicy SET maxfailedattempts = 3, lockoutminutes = 20"));
    addUser(QStringLiteral("clerk"), QStringLiteral("Tamor2024"));
    EXPECT_EQ(login(QStringLiteral("clerk"), QStringLiteral("bad1")).value(QStringLiteral("ErrorMessage")).toString(), kRefused);
    EXPECT_EQ(login(QStringLiteral("clerk"), QStringLiteral("bad2")).value(QStringLiteral("ErrorMessage")).toString(), kRefused);
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_EQ(login(QStringLiteral("clerk"), QStringLiteral("bad3")).value(QStringLiteral("ErrorMessage")).toString(), lockedFor(20));

    // Locked: even the right password is refused, with the lock's message.
    const QVariantMap locked = login(QStringLiteral("clerk"), QStringLiteral("Tamor2024"));
    EXPECT_EQ(locked.value(QStringLiteral("RETURN_VALUE")).toInt(), 0);
    EXPECT_TRUE(locked.value(QStringLiteral("ErrorMessage")).toString() == lockedFor(20)
                || locked.value(QStringLiteral("ErrorMessage")).toString() == lockedFor(19));
    const QDateTime until = QDateTime::fromString(
        scalar(QStringLiteral("empmast"), isPostgres() ? QStringLiteral("SELECT to_char(lockeduntil, 'YYYY-MM-DD HH24:MI:SS') FROM users")
                                                       : QStringLiteral("SELECT lockeduntil FROM users"))
            .toString(),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_NEAR(before.secsTo(until), 20 * 60, 5);

    // The configured time has passed: the lock is gone and the count starts again.
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE users SET lockeduntil = ?"),
         {stamp(QDateTime::currentDateTime().addSecs(-1))});
    EXPECT_EQ(login(QStringLiteral("clerk"), QStringLiteral("bad4")).value(QStringLiteral("ErrorMessage")).toString(), kRefused);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT failedloginattempts FROM users")).toInt(), 1);
    EXPECT_EQ(login(QStringLiteral("clerk"), QStringLiteral("Tamor2024")).value(QStringLiteral("RETURN_VALUE")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT failedloginattempts FROM users")).toInt(), 0);
}

TEST_P(LoginRoutinesTest, SessionOpenedByPrimaryLoginAndClosedByLogoutTwice)
{
    addUser(QStringLiteral("clerk"), QStringLiteral("Tamor2024"));
    const QString key = login(QStringLiteral("clerk"), QStringLiteral("Tamor2024")).value(QStringLiteral("LoginSessionKey")).toString();
    ASSERT_EQ(key.size(), 22);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginsessions WHERE sessionkey = ? AND logouttime IS NULL"), {key}).toInt(), 1);

    // A secondary login is checked and logged but opens no session.
    const QVariantMap secondary = login(QStringLiteral("clerk"), QStringLiteral("Tamor2024"), false);
    EXPECT_EQ(secondary.value(QStringLiteral("RETURN_VALUE")).toInt(), 1);
    EXPECT_TRUE(secondary.value(QStringLiteral("LoginSessionKey")).toString().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginsessions")).toInt(), 1);

    for (int attempt = 0; attempt < 2; ++attempt) {
        QVariantMap p{{QStringLiteral("LoginSessionKey"), key}};
        EXPECT_EQ(call(QStringLiteral("empmast"), QStringLiteral("kvsp_Logout"), p), 1);
    }
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginsessions WHERE logouttime IS NOT NULL")).toInt(), 1);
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
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginhistory WHERE username = 'JDOE'")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("empmast"), QStringLiteral("SELECT COUNT(*) FROM loginsessions")).toInt(), 1);
}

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
        {"clerk", "abcdefghijklmn1", 1, QString()},   // 15
        {"clerk", "abcdefghijklmno1", 0, tooLong},    // 16
        {"clerk", "abcdef1", 0, tooShort},            // 7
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
        EXPECT_LE(message.size(), 300);
    }
}

TAMORIX_BOTH_ENGINES(LoginRoutinesTest);
