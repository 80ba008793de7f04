/*
 * Runs the program's ordinary work on PostgreSQL while logged in as the application role, and
 * checks what that role is refused. The fixture adds a TAMOR schema, its ConnectLib row and two
 * receipts to AccessSuiteTest's suite. programConnection builds a TKvSQLDatabase from the module's
 * config info, the same way the data modules do. One test walks login, access level, password
 * change, a case-blind search, a locked edit and a stored-procedure number. Another sends
 * statements the role must be refused and checks each refusal. A third revokes a grant and expects
 * the connect to fail with ConnectLib's error.
 */
#include "AccessSuiteTest.h"

#include "framework/config/KvConfigInfo.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/StoredProcedure.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"

#include <QSqlError>
#include <QSqlQuery>

// The program as a site runs it on PostgreSQL: every connection logs in as the application
// role, which may do what the program does and nothing more. Roles exist on PostgreSQL only.
class ApplicationRoleTest : public AccessSuiteTest
{
protected:
    void SetUp() override
    {
        // The base seeding must finish before the TAMOR schema is added; a skipped or failed base
        // SetUp stops here.
        AccessSuiteTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSuiteSchema({QStringLiteral("TAMOR")});
        // Without this row the program name TAMOR cannot be resolved through ConnectLib.
        exec(QStringLiteral("cfg"),
             QStringLiteral("INSERT INTO connectlib (programid, connstring, useinitial) VALUES ('TAMOR', ?, 0)"),
             {connectionString(QStringLiteral("TAMOR"))});
        execRaw(QStringLiteral("tamor"),
                {QStringLiteral("INSERT INTO receipts (uniquekey, receiptno, plaintiff) VALUES "
                                "('r000000000000000000001', 'HCSO26TMR000001', 'Smith, John'), "
                                "('r000000000000000000002', 'HCSO26TMR000002', 'Jones, Mary')")});
    }

    // A program connection by name, as the data modules make them.
    std::unique_ptr<TKvSQLDatabase> programConnection(TdtmAccess &access, const QString &programName)
    {
        // The database shares the module's config info, so it gets the same connection settings
        // and overlay the module uses.
        auto database = std::make_unique<TKvSQLDatabase>();
        database->SetKvConfigInfo(access.KvConfigInfo);
        // The program name is resolved through ConnectLib. That is why the revoked-grant test
        // expects this read to fail.
        database->SetProgramName(programName);
        return database;
    }
};

TEST_P(ApplicationRoleTest, TheProgramLogsInSearchesNumbersAndLocksAsTheApplicationRole)
{
    TdtmAccess &access = createModule(); // reads ConnectLib
    auto tamor = programConnection(access, QStringLiteral("TAMOR"));
    // current_user reports the login the connection actually uses, which must be the application
    // role.
    QSqlQuery whoAmI(tamor->connection().database());
    ASSERT_TRUE(whoAmI.exec(QStringLiteral("SELECT current_user")) && whoAmI.next());
    EXPECT_EQ(whoAmI.value(0).toString(), QStringLiteral("tamorix_app"));

    // Only one answer is scripted, so a second dialog would fail the test.
    loginAnswers = {{true, QStringLiteral("CLERK"), QStringLiteral("TAMOR2024")}};
    // The second argument marks a primary login; it succeeds here only if the role may read users
    // and write the login tables.
    EXPECT_EQ(access.Login(QStringLiteral("Tamorix"), true), QStringLiteral("CLERK"));
    EXPECT_EQ(access.GetAccessLevel(QStringLiteral("CLERK"), QStringLiteral("DAV_TAMOR"), QStringLiteral("TAMOR"),
                                    QStringLiteral("TAMORENF")),
              QStringLiteral("FA"));
    QString message;
    // The new password has nine characters and a digit, which passes the strength rules checked in
    // DmAccessTest. message holds the module's reason if the update fails.
    EXPECT_TRUE(access.UpdateUserPassword(QStringLiteral("CLERK"), QStringLiteral("NEWPASS77"), message))
        << message.toStdString();
    EXPECT_TRUE(access.CheckUserPassWord(QStringLiteral("CLERK"), QStringLiteral("NEWPASS77")));

    // A search as the search bars write it: case-blind prefix and soundex.
    TKvMSQuery search;
    search.setConnection(&tamor->connection());
    // caseBlindLike gives the dialect's case-insensitive match on Plaintiff. Only the first
    // receipt passes the 'smi%' prefix; soundex is a server function the role must be allowed to
    // call.
    search.setSql(
        QStringLiteral(
            "SELECT UniqueKey, ReceiptNo, Plaintiff FROM Receipts WHERE %1 AND soundex(Plaintiff) = soundex('Smith, John')")
            .arg(tamor->connection().dialect().caseBlindLike(QStringLiteral("Plaintiff"), QStringLiteral("'smi%'"))));
    search.open();
    ASSERT_EQ(search.recordCount(), 1);
    EXPECT_EQ(search.fieldByName(QStringLiteral("ReceiptNo")).asString(), QStringLiteral("HCSO26TMR000001"));

    // Editing the row takes its lock.
    search.edit();
    // The lock is taken on edit, before anything is posted.
    EXPECT_TRUE(search.IsLocked());
    search.fieldByName(QStringLiteral("Plaintiff")).setValue(QStringLiteral("Smith, Jon"));
    search.post();
    // The stored value is read back on a raw connection, so it shows what the post committed.
    EXPECT_EQ(scalar(QStringLiteral("tamor"),
                     QStringLiteral("SELECT plaintiff FROM receipts WHERE receiptno = 'HCSO26TMR000001'"))
                  .toString(),
              QStringLiteral("Smith, Jon"));

    // A number, as the master configuration takes one.
    StoredProcedure number;
    // The number is taken on the CFG connection. The parameter sizes 3, 4, 22 and 15 are the
    // widths the procedure takes, and ServerKey is sent empty.
    number.setConnection(&access.dbCFG->connection());
    number.setProcedureName(QStringLiteral("kvsp_GetNextNumber;1"));
    number.addParameter(QStringLiteral("NumberType"), DataType::String, ParameterDirection::Input, 3)
        .setValue(QStringLiteral("TMR"));
    number.addParameter(QStringLiteral("Agency"), DataType::String, ParameterDirection::Input, 4)
        .setValue(QStringLiteral("HCSO"));
    number.addParameter(QStringLiteral("ServerKey"), DataType::String, ParameterDirection::Input, 22)
        .setValue(QString());
    number.addParameter(QStringLiteral("NextNumber"), DataType::String, ParameterDirection::InputOutput, 15);
    number.addParameter(QStringLiteral("RETURN_VALUE"), DataType::Integer, ParameterDirection::Result);
    number.execute();
    // A zero return and a number that starts with the agency abbreviation show the procedure ran
    // under the role's rights.
    EXPECT_EQ(number.parameter(QStringLiteral("RETURN_VALUE")).asInteger(), 0);
    EXPECT_TRUE(number.parameter(QStringLiteral("NextNumber")).asString().startsWith(QStringLiteral("HCSO")));
}

// What the role may not do, each refused by the server with its reason.
TEST_P(ApplicationRoleTest, TheApplicationRoleCreatesNothingAndReadsNoPasswordHash)
{
    // This opens CFG's connection string directly; per the class comment, every connection logs in
    // as the application role.
    auto app = SqlConnection::open(connectionString(QStringLiteral("CFG")));
    struct Case
    {
        const char *sql;
        const char *refusal;
    };
    // Each refusal is a fragment of the server's text and is matched with indexOf, so the rest of
    // the message may vary.
    const Case cases[] = {
        {"CREATE TABLE cfg.scratch (id integer)", "permission denied for schema cfg"},
        {"CREATE TABLE public.scratch (id integer)", "permission denied for schema public"},
        {"CREATE TEMP TABLE scratch (id integer)", "permission denied to create temporary tables"},
        {"CREATE SCHEMA scratch", "permission denied for database"},
        {"SELECT encryptedpassword FROM empmast.users", "permission denied for table users"},
        {"SELECT * FROM empmast.loginpolicy", "permission denied for table loginpolicy"},
        {"UPDATE cfg.connectlib SET connstring = 'Provider=SQLite'", "permission denied for table connectlib"},
        {"UPDATE cfg.cfgnextnumber SET lastnumber = 0", "permission denied for table cfgnextnumber"},
        {"DELETE FROM cfg.schemaversion", "permission denied for table schemaversion"},
    };
    for (const Case &c : cases) {
        QSqlQuery query(app->database());
        // The statement must fail. databaseText is the server's own message, not the driver's
        // wrapper.
        EXPECT_FALSE(query.exec(QString::fromLatin1(c.sql))) << c.sql;
        EXPECT_NE(query.lastError().databaseText().indexOf(QString::fromLatin1(c.refusal)), -1)
            << c.sql << ": " << query.lastError().databaseText().toStdString();
    }
    // The suite's owner owns every object of the suite.
    EXPECT_EQ(
        scalar(QStringLiteral("cfg"), QStringLiteral("SELECT (SELECT count(*) FROM pg_class WHERE relowner = r.oid) + "
                                                     "(SELECT count(*) FROM pg_proc WHERE proowner = r.oid) + "
                                                     "(SELECT count(*) FROM pg_namespace WHERE nspowner = r.oid) "
                                                     "FROM pg_roles r WHERE r.rolname = 'tamorix_app'"))
            .toInt(),
        0);
}

// A grant taken away in this test's own database: the program's connect fails, naming the table.
TEST_P(ApplicationRoleTest, AMissingGrantFailsTheConnectNamingTheTable)
{
    // The module is created before the revoke, so its own ConnectLib read still succeeds.
    TdtmAccess &access = createModule();
    execRaw(QStringLiteral("cfg"), {QStringLiteral("REVOKE SELECT ON cfg.connectlib FROM tamorix_app")});
    auto tamor = std::make_unique<TKvSQLDatabase>();
    tamor->SetKvConfigInfo(access.KvConfigInfo);
    // FAIL is reached only if both calls complete without reading ConnectLib.
    try {
        tamor->SetProgramName(QStringLiteral("TAMOR"));
        tamor->Connect();
        FAIL() << "connected without reading ConnectLib";
    } catch (const EDatabaseError &error) {
        // The message starts with the program's wording and then carries the server's refusal.
        EXPECT_TRUE(
            error.message().startsWith(QStringLiteral("Cannot read the settings of program 'TAMOR' from ConnectLib: ")))
            << error.message().toStdString();
        EXPECT_NE(error.message().indexOf(QStringLiteral("permission denied for table connectlib")), -1)
            << error.message().toStdString();
    }
}

// The suite is instantiated only for PostgreSQL, since the roles exist only there.
INSTANTIATE_TEST_SUITE_P(PostgreSQLOnly, ApplicationRoleTest, ::testing::Values(TestEngine::PostgreSQL),
                         testEngineName);
