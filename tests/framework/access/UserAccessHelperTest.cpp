/*
 * Checks how access-level codes become levels, and how the plain and the caching user access
 * helpers look up levels and personnel numbers in a seeded database. SetUp builds the EMPMAST and
 * USERACCESS schemas and points one connection at each. It seeds one user with a personnel number,
 * one without, and four access rows for one personnel number with a full, a limited, a blank and a
 * null level. Counting wraps either helper so that each ExecScalar call is counted, which tells a
 * question answered by a query from one answered without.
 */
#include "framework/access/KvUserAccessLib.h"
#include "framework/access/UserAccessHelper.h"
#include "framework/config/TollvikCfg.h" // TKvCustomConfigInfo, used inline by KvSQLDatabase.h
#include "framework/data/KvSQLDatabase.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "suite/SuiteSchema.h"
#include "support/DatabaseTest.h"

TEST(AccessLevelFromCodeTest, CodesInAnyCaseAndTheExactMessageOtherwise)
{
    // A level indexes AccessLevelCodes to get its code, always in upper case, which is the form
    // the helpers return below.
    EXPECT_EQ(AccessLevelCodes[kalNone], QStringLiteral("XX"));
    EXPECT_EQ(AccessLevelCodes[kalLimited], QStringLiteral("LA"));
    EXPECT_EQ(AccessLevelCodes[kalFull], QStringLiteral("FA"));
    const struct
    {
        const char *code;
        TKvAccessLevel level;
    } accepted[] = {{"fa", kalFull}, {"Fa", kalFull}, {"FA", kalFull}, {"la", kalLimited}, {"xX", kalNone}};
    for (const auto &c : accepted)
        EXPECT_EQ(AccessLevelFromCode(QString::fromLatin1(c.code)), c.level) << c.code;

    // Surrounding spaces are not trimmed and the empty code is refused; the message doubles a
    // single quote inside the code, so "O'K" shows as 'O''K'.
    const struct
    {
        const char *code;
        const char *message;
    } refused[] = {
        {" FA", "Invalid access level ' FA'"},   {"FA ", "Invalid access level 'FA '"},
        {"", "Invalid access level ''"},         {"O'K", "Invalid access level 'O''K'"},
        {"full", "Invalid access level 'full'"},
    };
    for (const auto &c : refused) {
        try {
            AccessLevelFromCode(QString::fromLatin1(c.code));
            // Reached only when no EConvertError was thrown for a code that should be refused.
            ADD_FAILURE() << "accepted '" << c.code << "'";
        } catch (const EConvertError &error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(c.message));
        }
    }
}

namespace {

// Counts the queries a helper runs.
template<typename Base>
class Counting : public Base
{
public:
    using Base::Base;
    int queries = 0;

protected:
    // Counts each call and then delegates, so the answers are exactly those of Base.
    QVariant ExecScalar(TKvSQLDatabase &connection, const QString &sql, const QVariantList &values) override
    {
        ++queries;
        return Base::ExecScalar(connection, sql, values);
    }
};

} // namespace

class UserAccessHelperTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSuiteSchema({QStringLiteral("EMPMAST"), QStringLiteral("USERACCESS")});
        empMast.SetConnectString(connectionString(QStringLiteral("EMPMAST")));
        userAccess.SetConnectString(connectionString(QStringLiteral("USERACCESS")));
        // The personnel number ' e100' has a leading space and is in lower case, yet GetLoginPerNo
        // is expected to return "E100" for this user below; NoPerNo has a NULL one.
        run(empMast.connection(), QStringLiteral("INSERT INTO users (uniquekey, username, perno) VALUES "
                                                 "('u000000000000000000001', 'JSmith', ' e100'), "
                                                 "('u000000000000000000002', 'NoPerNo', NULL)"));
        // The levels 'fa' and 'La' are expected back in upper case, while the blank and NULL
        // levels are expected to come back as "XX".
        run(userAccess.connection(),
            QStringLiteral("INSERT INTO accessv4 (uniquekey, suite, module, section, level, perno) VALUES "
                           "('a000000000000000000001', 'DAV_TAMOR', 'TAMOR', 'TAMORENF', 'fa', 'E100'), "
                           "('a000000000000000000002', 'DAV_TAMOR', 'TAMOR', 'TAMORNON', 'La', 'E100'), "
                           "('a000000000000000000003', 'DAV_TAMOR', 'TAMOR', 'TAMORCRI', '  ', 'E100'), "
                           "('a000000000000000000004', 'DAV_TAMOR', 'TAMOR', 'TAMORDVI', NULL, 'E100')"));
    }

    void TearDown() override
    {
        empMast.Disconnect();
        userAccess.Disconnect();
        DatabaseTest::TearDown();
    }

    // The personnel number defaults to E100, the one on every seeded access row; only the section
    // varies between calls.
    QString level(TUserAccessHelper &helper, const char *section, const char *perNo = "E100")
    {
        return helper.GetAccessLevelByPerNo(QString::fromLatin1(perNo), QStringLiteral("DAV_TAMOR"),
                                            QStringLiteral("TAMOR"), QString::fromLatin1(section));
    }

    TKvSQLDatabase empMast;
    TKvSQLDatabase userAccess;
};

TEST_P(UserAccessHelperTest, LevelsAndPersonnelNumbersFromTheDatabase)
{
    Counting<TUserAccessHelper> helper(&empMast, &userAccess);
    EXPECT_EQ(helper.EmpMastConnection(), &empMast);
    EXPECT_EQ(helper.UserAccessConnection(), &userAccess);

    EXPECT_EQ(level(helper, "TAMORENF"), QStringLiteral("FA"));
    EXPECT_EQ(level(helper, "tamornon", "e100"), QStringLiteral("LA")); // text compares without regard to case
    EXPECT_EQ(level(helper, "TAMORCRI"), QStringLiteral("XX")); // blank level
    EXPECT_EQ(level(helper, "TAMORDVI"), QStringLiteral("XX")); // Null level
    EXPECT_EQ(level(helper, "TAMOREXE"), QStringLiteral("XX")); // no row
    // Each of the five lookups cost one query, including the one that found no row.
    EXPECT_EQ(helper.queries, 5);
    // An empty personnel number is answered "XX" without asking the database, so the count stays
    // at 5.
    EXPECT_EQ(level(helper, "TAMORENF", ""), QStringLiteral("XX")); // no personnel number: no query
    EXPECT_EQ(helper.queries, 5);

    EXPECT_EQ(helper.GetLoginPerNo(QStringLiteral("jsmith")), QStringLiteral("E100"));
    EXPECT_EQ(helper.GetLoginPerNo(QStringLiteral("NoPerNo")), QString());
    EXPECT_EQ(helper.GetLoginPerNo(QStringLiteral("nobody")), QString());
    EXPECT_EQ(helper.GetLoginPerNo(QString()), QString());
    // Four calls but only three queries (5 to 8): the empty login name is answered without a
    // query.
    EXPECT_EQ(helper.queries, 8);
    // Without a cache every question asks again.
    EXPECT_EQ(level(helper, "TAMORENF"), QStringLiteral("FA"));
    EXPECT_EQ(helper.queries, 9);
}

TEST_P(UserAccessHelperTest, CachingHelperAsksEachQuestionOnce)
{
    Counting<TUserAccessCachingHelper> helper(&empMast, &userAccess);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(level(helper, "TAMORENF"), QStringLiteral("FA"));
        EXPECT_EQ(level(helper, "TAMOREXE"), QStringLiteral("XX")); // "XX" is remembered too
        EXPECT_EQ(level(helper, "TAMORENF", ""), QStringLiteral("XX"));
        EXPECT_EQ(helper.GetLoginPerNo(QStringLiteral("JSmith")), QStringLiteral("E100"));
    }
    // Three rounds of four questions run only three queries, one each for TAMORENF, TAMOREXE and
    // JSmith; the empty personnel number never queries.
    EXPECT_EQ(helper.queries, 3);

    // The parts of the key cannot run into each other.
    EXPECT_EQ(helper.GetAccessLevelByPerNo(QStringLiteral("E100DAV"), QStringLiteral("_TAMOR"), QStringLiteral("TAMOR"),
                                           QStringLiteral("TAMORENF")),
              QStringLiteral("XX"));
    // Joined without a separator, "E100DAV" + "_TAMOR" would equal "E100" + "DAV_TAMOR"; the fresh
    // query and the "XX" show the cache keeps the two keys apart.
    EXPECT_EQ(helper.queries, 4);

    // Answers are kept while the helper lives, even when the database changes.
    run(userAccess.connection(), QStringLiteral("UPDATE accessv4 SET level = 'LA' WHERE section = 'TAMORENF'"));
    // Still "FA" after the update, with no new query, because the cached answer is used.
    EXPECT_EQ(level(helper, "TAMORENF"), QStringLiteral("FA"));
    EXPECT_EQ(helper.queries, 4);

    // A login without a personnel number is asked again every time; the login name is an
    // exact, case-sensitive key.
    EXPECT_EQ(helper.GetLoginPerNo(QStringLiteral("NoPerNo")), QString());
    EXPECT_EQ(helper.GetLoginPerNo(QStringLiteral("NoPerNo")), QString());
    // The empty answer for NoPerNo is not kept, so the two calls raise the count from 4 to 6.
    EXPECT_EQ(helper.queries, 6);
    EXPECT_EQ(helper.GetLoginPerNo(QStringLiteral("JSMITH")), QStringLiteral("E100"));
    // "JSMITH" differs in case from the cached "JSmith", so it queries again, and the database
    // still finds E100 because its text comparison ignores case.
    EXPECT_EQ(helper.queries, 7);
}

TAMORIX_BOTH_ENGINES(UserAccessHelperTest);
