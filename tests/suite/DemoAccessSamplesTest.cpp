/*
 * Checks that a demo suite built with the access samples lets the printed demo logins in, grants
 * the expected section access levels, and hands out document numbers. The suite is created once
 * with only the access fill. Its stored encrypted passwords are then cleared, and it is created
 * again with a second step that stores the passwords as typed. Every later check goes through the
 * connection strings that the suite names.
 */
#include "framework/access/UserAccessHelper.h"
#include "framework/config/TollvikCfg.h" // TKvCustomConfigInfo, used inline by KvSQLDatabase.h
#include "framework/data/KvSQLDatabase.h"
#include "platform/dataset/StoredProcedure.h"
#include "platform/sql/SqlConnection.h"
#include "suite/DemoAccessSamples.h"
#include "suite/DemoSuite.h"
#include "support/DatabaseTest.h"

class DemoAccessSamplesTest : public DatabaseTest
{
protected:
    // Only Postgres gets the owner server connection; on other engines DemoSuite receives an empty
    // QString.
    QString postgresConnection() const { return isPostgres() ? ownerServerConnectionString() : QString(); }
};

// The printed demo logins work, and give the clerk full and the deputy limited access.
TEST_P(DemoAccessSamplesTest, DemoLoginsAndTheirAccess)
{
    DemoSuite suite(dataFolder() + QStringLiteral("/demo"), postgresConnection());
    // This first build only seeds the access samples, so the passwords-as-typed step below has
    // stored rows to rework.
    suite.create({{QStringLiteral("access"), fillDemoAccessSamples}});
    // A suite whose demo passwords were stored as printed gets them again as the dialog types them.
    suite.open(QStringLiteral("EMPMAST"))->execute(QStringLiteral("UPDATE users SET encryptedpassword = NULL"));
    // The second create runs after encryptedpassword was set to NULL, so it exercises the path
    // where the passwords were stored as printed.
    suite.create(
        {{QStringLiteral("access"), fillDemoAccessSamples}, {QStringLiteral("passwords"), storeDemoPasswordsAsTyped}});
    // The summary lines are joined with newlines so that one contains() call searches all of them.
    EXPECT_TRUE(suite.summary().join(QLatin1Char('\n')).contains(QStringLiteral("password Tamor2024")));

    auto empMast = SqlConnection::open(suite.connectionString(QStringLiteral("EMPMAST")));
    // The user names differ in case on purpose, so both the lower-case and upper-case spellings
    // must log in.
    for (const QString &user : {QStringLiteral("clerk"), QStringLiteral("DEPUTY")}) {
        StoredProcedure login;
        login.setConnection(empMast.get());
        login.setProcedureName(QStringLiteral("kvsp_Login"));
        login.addParameter(QStringLiteral("UserName"), DataType::String).setValue(user);
        // The printed password as the login dialog's upper-case edit sends it.
        login.addParameter(QStringLiteral("Password"), DataType::String).setValue(QStringLiteral("TAMOR2024"));
        // The InputOutput parameters get no input value; only their returned values matter here.
        login.addParameter(QStringLiteral("PasswordExpired"), DataType::Boolean, ParameterDirection::InputOutput);
        login.addParameter(QStringLiteral("ErrorMessage"), DataType::String, ParameterDirection::InputOutput);
        login.addParameter(QStringLiteral("PrimaryLogin"), DataType::Boolean).setValue(true);
        login.addParameter(QStringLiteral("ModuleName"), DataType::String).setValue(QStringLiteral("Tamorix"));
        login.addParameter(QStringLiteral("ModuleVersion"), DataType::String).setValue(QStringLiteral("1.0"));
        login.addParameter(QStringLiteral("LoginSessionKey"), DataType::String, ParameterDirection::InputOutput);
        login.addParameter(QStringLiteral("RETURN_VALUE"), DataType::Integer, ParameterDirection::Result);
        login.execute();
        // Streaming the user name makes a failure show which of the two logins was rejected.
        EXPECT_EQ(login.parameter(QStringLiteral("RETURN_VALUE")).asInteger(), 1) << user.toStdString();
        // A successful login must also produce a session key of exactly 22 characters.
        EXPECT_EQ(login.parameter(QStringLiteral("LoginSessionKey")).asString().size(), 22);
    }

    TKvSQLDatabase empMastDb;
    TKvSQLDatabase userAccessDb;
    empMastDb.SetConnectString(suite.connectionString(QStringLiteral("EMPMAST")));
    userAccessDb.SetConnectString(suite.connectionString(QStringLiteral("USERACCESS")));
    TUserAccessHelper helper(&empMastDb, &userAccessDb);
    // Both person numbers are asserted non-empty, because every level lookup below depends on
    // them.
    const QString clerk = helper.GetLoginPerNo(QStringLiteral("CLERK"));
    const QString deputy = helper.GetLoginPerNo(QStringLiteral("DEPUTY"));
    ASSERT_FALSE(clerk.isEmpty());
    ASSERT_FALSE(deputy.isEmpty());
    // The lambda fixes the two outer identifiers, so each check varies only the person number and
    // the section.
    auto level = [&](const QString &perNo, const char *section) {
        return helper.GetAccessLevelByPerNo(perNo, QStringLiteral("DAV_TAMOR"), QStringLiteral("TAMOR"),
                                            QString::fromLatin1(section));
    };
    // The clerk must get FA in all ten sections listed.
    for (const char *section : {"TAMORENF", "TAMORNON", "TAMORCRI", "TAMORDVI", "TAMORCOM", "TAMOREXE", "TAMOROTH",
                                "TAMORASSIGN", "ATTACHMENTS", "ATTACHMENTS_DEL"})
        EXPECT_EQ(level(clerk, section), QStringLiteral("FA")) << section;
    // The deputy gets LA in some sections and XX in others, matching the test's "limited" access.
    EXPECT_EQ(level(deputy, "TAMORENF"), QStringLiteral("LA"));
    EXPECT_EQ(level(deputy, "TAMOREXE"), QStringLiteral("LA"));
    EXPECT_EQ(level(deputy, "TAMOROTH"), QStringLiteral("XX"));
    EXPECT_EQ(level(deputy, "ATTACHMENTS"), QStringLiteral("LA"));
    EXPECT_EQ(level(deputy, "ATTACHMENTS_DEL"), QStringLiteral("XX"));

    // The demo agency numbers documents.
    auto cfg = suite.open(QStringLiteral("CFG"));
    StoredProcedure next;
    next.setConnection(cfg.get());
    // The call targets the CFG connection, not EMPMAST.
    next.setProcedureName(QStringLiteral("kvsp_GetNextNumber;1"));
    next.addParameter(QStringLiteral("NumberType"), DataType::String).setValue(QStringLiteral("TMR"));
    next.addParameter(QStringLiteral("Agency"), DataType::String).setValue(QStringLiteral("HCSO"));
    next.addParameter(QStringLiteral("ServerKey"), DataType::String).setValue(QStringLiteral("DEMO"));
    next.addParameter(QStringLiteral("NextNumber"), DataType::String, ParameterDirection::InputOutput);
    next.addParameter(QStringLiteral("RETURN_VALUE"), DataType::Integer, ParameterDirection::Result);
    next.execute();
    EXPECT_EQ(next.parameter(QStringLiteral("RETURN_VALUE")).asInteger(), 0);
    // Only the suffix is checked, so any prefix before TMR000001 is accepted.
    EXPECT_TRUE(next.parameter(QStringLiteral("NextNumber")).asString().endsWith(QStringLiteral("TMR000001")));
    // Both helper databases are disconnected explicitly once every check has run.
    empMastDb.Disconnect();
    userAccessDb.Disconnect();
}

// The TEST_P above runs only once this instantiation supplies its parameters.
TAMORIX_BOTH_ENGINES(DemoAccessSamplesTest);
