/*
 * Checks the suite databases' server-side functions and procedures against expected results on
 * whichever engine the test is instantiated for. Each test arranges rows through exec and reads
 * single results through scalar, both as the suite owner. Procedures go through call, which fills
 * named parameters and returns RETURN_VALUE. The fixture adds date, which binds a day in the form
 * each engine expects, and isJuvenile, which wraps the configuration database's juvenile check and
 * passes today as its third argument.
 */
#include "SuiteRoutineTest.h"

#include "platform/sql/SqlConnection.h"

#include "platform/system/UniqueKey.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

class ServerFunctionsTest : public SuiteRoutineTest
{
protected:
    // PostgreSQL takes a QDate, while SQLite gets ISO text such as 2024-03-01. A null day becomes
    // a null value of the matching type, so the parameter binds as NULL.
    QVariant date(const QDate &day) const
    {
        if (day.isNull())
            return QVariant(isPostgres() ? QMetaType::fromType<QDate>() : QMetaType::fromType<QString>());
        return isPostgres() ? QVariant(day) : QVariant(day.toString(Qt::ISODate));
    }

    int isJuvenile(const QDate &birth, const QDate &event, const QString &group = QStringLiteral("General"))
    {
        // The arguments are birth date, event date, today's date and the age group; the tests read
        // the result as 0 or 1.
        return scalar(QStringLiteral("cfg"),
                      QStringLiteral("SELECT %1(?, ?, ?, ?)").arg(QStringLiteral("cfg.fnkv_IsJuvenile2")),
                      {date(birth), date(event), date(QDate::currentDate()), group})
            .toInt();
    }
};

TEST_P(ServerFunctionsTest, UniqueIdIsTheRowKeyOfTheGuid)
{
    const QString getUniqueId = QStringLiteral("kvadmin.fnkv_GetUniqueID");
    // Each GUID is checked against both the server function and UniqueKey on the client. The first
    // two cases differ only in braces and letter case and expect the same key, so both paths must
    // ignore those differences.
    const struct
    {
        const char *guid;
        const char *key;
    } cases[] = {
        {"{A1B2C3D4-E5F6-4708-9A1B-2C3D4E5F6071}", "2XiiFKvVP729eRB3rENs1n"},
        {"a1b2c3d4-e5f6-4708-9a1b-2c3d4e5f6071", "2XiiFKvVP729eRB3rENs1n"},
        {"00000000-0000-0000-0000-000000000000", "0000000000000000000000"},
        {"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF", "3|||||||||||||||||||||"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(scalar(QStringLiteral("kvadmin"), QStringLiteral("SELECT %1(?)").arg(getUniqueId),
                         {QString::fromLatin1(c.guid)})
                      .toString(),
                  QString::fromLatin1(c.key));
        EXPECT_EQ(UniqueKey::keyFromHex(UniqueKey::hexDigitsOnly(QString::fromLatin1(c.guid))),
                  QString::fromLatin1(c.key));
    }
    // Random GUIDs: the server and the client agree.
    for (int i = 0; i < 20; ++i) {
        // QUuid::toString gives the braced form, so the random cases also go through the brace
        // handling.
        const QString guid = QUuid::createUuid().toString();
        EXPECT_EQ(scalar(QStringLiteral("kvadmin"), QStringLiteral("SELECT %1(?)").arg(getUniqueId), {guid}).toString(),
                  UniqueKey::keyFromHex(UniqueKey::hexDigitsOnly(guid)));
    }
    // As the settings insert calls it: a key of its own for every row.
    QSqlQuery query(db(QStringLiteral("kvadmin")));
    // NEWID is called twice in one statement, and the text goes through the connection's
    // prepareForStatement as the settings insert does; each call must yield its own key.
    ASSERT_TRUE(
        query.exec(connection(QStringLiteral("kvadmin"))
                       .prepareForStatement(QStringLiteral("SELECT %1(NEWID()), %1(NEWID())").arg(getUniqueId))))
        << query.lastError().text().toStdString();
    ASSERT_TRUE(query.next());
    // A key has 22 characters, the width the uniquekey columns declare.
    EXPECT_EQ(query.value(0).toString().size(), 22);
    EXPECT_NE(query.value(0).toString(), query.value(1).toString());
}

TEST_P(ServerFunctionsTest, JuvenileByWholeYearsAgainstTheGroupsAge)
{
    const QDate today = QDate::currentDate();
    // Until the settings below are inserted, the General age is 18: someone turning 18 tomorrow is
    // still juvenile, and someone turning 18 today is not.
    EXPECT_EQ(isJuvenile(today.addYears(-18).addDays(1), today), 1); // 18th birthday tomorrow
    EXPECT_EQ(isJuvenile(today.addYears(-18), today), 0); // 18th birthday today
    EXPECT_EQ(isJuvenile(QDate(), today), 0); // no birth date
    EXPECT_EQ(isJuvenile(today.addYears(-18), QDate()), 0); // no event: today counts
    // Born on 29 February: a year older on 1 March, not on 28 February.
    EXPECT_EQ(isJuvenile(QDate(2004, 2, 29), QDate(2022, 2, 28)), 1);
    // Counted from 2004-02-29, 2022-02-28 falls one day short of 18 whole years, while 2022-03-01
    // reaches them.
    EXPECT_EQ(isJuvenile(QDate(2004, 2, 29), QDate(2022, 3, 1)), 0);

    // Ages per group from SHAREDINI (names compared without regard to case), else "General".
    exec(QStringLiteral("cfg"),
         QStringLiteral("INSERT INTO sharedini (uniquekey, variablegroup, variableid, variablevalue) VALUES "
                        "('juv0000000000000000001', 'JUVENILEAGES', 'v', '21'), "
                        "('juv0000000000000000002', 'JuvenileAges', 'General', '17'), "
                        "('juv0000000000000000003', 'JuvenileAges', 'S', 'none')"));
    // The rows set group V to 21 (group written JUVENILEAGES, variable 'v'), General to 17 and S
    // to a non-number; the tests below trace each case.
    const QDate nineteen = today.addYears(-19);
    // A 19-year-old is under V's 21, so the result is 1.
    EXPECT_EQ(isJuvenile(nineteen, today, QStringLiteral("V")), 1);
    // General is now 17, so a 19-year-old is no longer juvenile.
    EXPECT_EQ(isJuvenile(nineteen, today, QStringLiteral("General")), 0);
    // An unknown group falls back to General's 17, and someone turning 17 tomorrow is still
    // juvenile.
    EXPECT_EQ(isJuvenile(today.addYears(-17).addDays(1), today, QStringLiteral("XX")), 1);
    EXPECT_EQ(isJuvenile(today.addYears(-17), today, QStringLiteral("S")), 0); // not a number: General's 17

    // As the name index calls it, from another suite database.
    EXPECT_EQ(scalar(QStringLiteral("tamor"), QStringLiteral("SELECT CFG.fnkv_IsJuvenile2(?, ?, ?, 'V')"),
                     {date(nineteen), date(today), date(today)})
                  .toInt(),
              1);
}

// The settings insert of the master configuration: a server-made key, and group + id unique
// without regard to case.
TEST_P(ServerFunctionsTest, SharedSettingsTakeServerKeysAndAreUniqueByGroupAndId)
{
    // UniqueKey is made by the server inside the statement itself, so no key is bound.
    const QString insert = QStringLiteral("INSERT INTO SharedIni (VariableGroup, VariableId, VariableValue, UniqueKey) "
                                          "VALUES (?, ?, ?, kvadmin.fnkv_GetUniqueID(NEWID()))");
    exec(QStringLiteral("cfg"), insert, {QStringLiteral("Video"), QStringLiteral("Device"), QStringLiteral("cam1")});
    EXPECT_EQ(scalar(QStringLiteral("cfg"), QStringLiteral("SELECT UniqueKey FROM SharedIni")).toString().size(), 22);
    QSqlQuery query(db(QStringLiteral("cfg")));
    // The same insert with VIDEO and device differs from the first row only in letter case, so
    // uniqueness of group plus id without regard to case must reject it.
    ASSERT_TRUE(query.prepare(connection(QStringLiteral("cfg")).prepareForStatement(insert)));
    query.addBindValue(QStringLiteral("VIDEO"));
    query.addBindValue(QStringLiteral("device"));
    query.addBindValue(QStringLiteral("cam2"));
    EXPECT_FALSE(query.exec());
}

TEST_P(ServerFunctionsTest, GeographyCaptionsViewGivesOneRow)
{
    // Two rows of captions go into the table, yet the view must give just one row.
    exec(QStringLiteral("cad"),
         QStringLiteral(
             "INSERT INTO cfg_geoareanames (uniquekey, geo_primary_name, geo_law_sub1_name, geo_law_sub2_name, "
             "geo_law_sub3_name, geo_fire_sub1_name, geo_fire_sub2_name, geo_fire_sub3_name, geo_ems_sub1_name, "
             "geo_ems_sub2_name, geo_ems_sub3_name) VALUES "
             "('geo0000000000000000001', 'ZONE', 'DIST', 'GRID', 'BEAT', 'FZ', 'FD', 'FG', 'EZ', 'ED', 'EG'), "
             "('geo0000000000000000002', 'OTHER', '', '', '', '', '', '', '', '', '')"));
    QSqlQuery query(db(QStringLiteral("cad")));
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT * FROM vwkv_CfgGeoAreaNames")))
        << query.lastError().text().toStdString();
    ASSERT_TRUE(query.next());
    const QSqlRecord record = query.record();
    // Ten columns, one fewer than the insert names.
    EXPECT_EQ(record.count(), 10);
    EXPECT_EQ(query.value(QStringLiteral("geo_primary_name")).toString(), QStringLiteral("ZONE"));
    EXPECT_EQ(query.value(QStringLiteral("geo_ems_sub3_name")).toString(), QStringLiteral("EG"));
    // Only the ZONE row appears; the second inserted row does not come through the view.
    EXPECT_FALSE(query.next());
}

// The routine answers rows on both engines; its cases are the ledger tests'.
TEST_P(ServerFunctionsTest, ExecutionFinancialHistoryAnswersRowsAndWantsItsDates)
{
    // An empty LevyNo with a full-year range must run and return 0.
    QVariantMap p{{QStringLiteral("LevyNo"), QString()},
                  {QStringLiteral("BeginDate"), QDate(2024, 1, 1)},
                  {QStringLiteral("EndDate"), QDate(2024, 12, 31)}};
    EXPECT_EQ(call(QStringLiteral("tamor"), QStringLiteral("spkv_GetExecutionFinancialHistory"), p), 0);
    // With BeginDate null the call must throw, and the message must name the missing parameter.
    p.insert(QStringLiteral("BeginDate"), QVariant());
    try {
        call(QStringLiteral("tamor"), QStringLiteral("spkv_GetExecutionFinancialHistory"), p);
        // Reached only when call returned without throwing.
        FAIL() << "no error";
    } catch (const std::exception &error) {
        EXPECT_NE(std::string(error.what()).find("BeginDate is required"), std::string::npos) << error.what();
    }
}

// The application role reads users but never their password hashes, and logs in through the
// routines that may.
TEST_P(ServerFunctionsTest, ApplicationRoleCannotReadPasswordHashes)
{
    // SQLite has no roles, so there is nothing to check there.
    if (!isPostgres())
        GTEST_SKIP() << "database roles exist on PostgreSQL only";
    // Arranged through the owner connection, which may write the hash column; the server function
    // makes the hash.
    exec(QStringLiteral("empmast"),
         QStringLiteral(
             "INSERT INTO users (uniquekey, username, encryptedpassword) VALUES ('user000000000000000001', 'clerk', "
             "empmast.fnkv_encryptpassword('Tamor2024'))"));
    // connectionString connects as the application role, unlike the owner connections that exec
    // and scalar use.
    const auto app = SqlConnection::open(connectionString(QStringLiteral("empmast")));
    QSqlQuery query(app->database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT current_user")) && query.next());
    ASSERT_EQ(query.value(0).toString(), QStringLiteral("tamorix_app"));
    // Asking for the hash column by name is refused with a permission error.
    EXPECT_FALSE(query.exec(QStringLiteral("SELECT encryptedpassword FROM empmast.users")));
    EXPECT_NE(query.lastError().text().indexOf(QStringLiteral("permission denied")), -1)
        << query.lastError().text().toStdString();
    // SELECT * is refused as well, because it takes in the hash column; the password-matching
    // function is refused too.
    EXPECT_FALSE(query.exec(QStringLiteral("SELECT * FROM empmast.users")));
    EXPECT_FALSE(query.exec(QStringLiteral("SELECT empmast.kv_passwordmatches('x', 'y')")));
    // The other columns stay readable to the role.
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT username FROM empmast.users")))
        << query.lastError().text().toStdString();
    ASSERT_TRUE(query.next());
    QVariantMap p{{QStringLiteral("UserName"), QStringLiteral("clerk")},
                  {QStringLiteral("Password"), QStringLiteral("Tamor2024")},
                  {QStringLiteral("PrimaryLogin"), 1}};
    // kvsp_Login on the application connection still succeeds for the correct password and returns
    // 1.
    EXPECT_EQ(call(*app, QStringLiteral("kvsp_Login"), p), 1);
    // fnkv_checkpassword can be called by the role and returns 1 for the matching password.
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT empmast.fnkv_checkpassword('clerk', 'Tamor2024')")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 1);
}

TAMORIX_BOTH_ENGINES(ServerFunctionsTest);
