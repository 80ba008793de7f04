/*
 * Tests the master-configuration module TdtmMastCfg against a freshly built suite: agency look-ups
 * by key, the juvenile ages and geographic captions read at creation, phone formatting, next
 * numbers, shared settings, the logo cache, server keys, divisions, and the court and property
 * queries. Each test seeds rows through ReferenceTest::exec, builds the module with create(), then
 * checks the results and any message boxes, which the recorders capture instead of showing.
 * DefaultAreaCode and the Geo...Name captions are globals filled at creation and emptied by
 * dmMastCfgFinalization, so tests that check them call it before finishing.
 */
#include "ReferenceTest.h"

#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/config/KvConfigInfo.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/system/Exceptions.h"
#include "support/MessageBoxRecorder.h"
#include "support/StatementRecorder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QDate>
#include <QImage>
#include <QPainter>

class MastCfgTest : public ReferenceTest
{
protected:
    // Every test builds the module here, so AfterConstruction has always run before the first
    // call.
    std::unique_ptr<TdtmMastCfg> create()
    {
        auto module = std::make_unique<TdtmMastCfg>();
        module->AfterConstruction();
        return module;
    }
    // The two-digit year that next numbers embed, zero-padded: a year ending in 05 gives "05".
    QString year() const
    {
        return QString::number(QDate::currentDate().year() % 100).rightJustified(2, QLatin1Char('0'));
    }
};

// Ten characters, digits or not, become (AAA)BBB-CCCC. Seven characters, or eight with a hyphen
// after the third, take DefaultAreaCode. Other eight-character text and the hyphenated
// twelve-character form come back unchanged.
TEST(FormatPhoneNumberTest, TenSevenAndEightCharactersWithTheDefaultAreaCode)
{
    // DefaultAreaCode is a global, so the test sets it directly without building a module.
    DefaultAreaCode = QStringLiteral("850");
    const struct
    {
        const char *text;
        const char *formatted;
    } cases[] = {
        {"5551234567", "(555)123-4567"},
        {"5551234", "(850)555-1234"},
        {"555-1234", "(850)555-1234"},
        {"555-123-4567", "555-123-4567"},
        {"55512345", "55512345"},
        {"abcdefghij", "(abc)def-ghij"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatPhoneNumber(QString::fromLatin1(c.text)), QString::fromLatin1(c.formatted)) << c.text;
    // Finalization clears the global so the area code does not carry into later tests.
    dmMastCfgFinalization();
    EXPECT_TRUE(DefaultAreaCode.isEmpty());
}

TEST_P(MastCfgTest, AgencyValuesByKeyForThePrimaryAgencyTheUsersAndOnFailure)
{
    // HCSO is stored with primary = 1 and ABEL with primary = 0, so with no user agency the
    // look-ups follow HCSO.
    addAgencies();
    auto module = create();
    // Keys match without regard to case ("population", "name"). An unknown or empty key gives
    // "XXXX". POPULATION returns the integer column as text.
    const struct
    {
        const char *key;
        const char *value;
    } cases[] = {
        {"NAME", "Harlow County Sheriff's Office"},
        {"ABBREV", "HCSO"},
        {"ORGCOUNTY", "Harlow"},
        {"ORGSTATE", "Florida"},
        {"ORG_STATEA", "FL"},
        {"BOSS", "Dana Whitcombe"},
        {"BOSS_TITLE", "Sheriff"},
        {"STREET", "100 Courthouse Square"},
        {"CITY", "Millbrook"},
        {"STATE", "FL"},
        {"ZIP", "32001"},
        {"MSTREET", "P.O. Box 100"},
        {"MCITY", "Millbrook"},
        {"MSTATE", "FL"},
        {"MZIP", "32002"},
        {"PHONE", "(555)010-2000"},
        {"ORI", "FL0990000"},
        {"UNIQUEKEY", "agencyHCSO000000000001"},
        {"POPULATION", "48210"},
        {"population", "48210"},
        {"name", "Harlow County Sheriff's Office"},
        {"FOO", "XXXX"},
        {"", "XXXX"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(module->GetAgencyInfo(QString::fromLatin1(c.key)), QString::fromLatin1(c.value)) << c.key;
    EXPECT_EQ(module->GetAgencyName(), QStringLiteral("Harlow County Sheriff's Office"));

    // A logged-in user's primary agency wins over the row marked primary; none falls back to it.
    user.userName = QStringLiteral("CLERK");
    // The lower-case "abel" still finds ABEL, so the agency match also ignores case.
    user.primaryAgency = QStringLiteral("abel");
    EXPECT_EQ(module->GetAgencyInfo(QStringLiteral("ABBREV")), QStringLiteral("ABEL"));
    // ABEL's mailing columns are NULL, which comes back as an empty string, not "XXXX".
    EXPECT_EQ(module->GetAgencyInfo(QStringLiteral("MSTREET")), QString());
    user.primaryAgency.clear();
    EXPECT_EQ(module->GetAgencyInfo(QStringLiteral("ABBREV")), QStringLiteral("HCSO"));
    // A quote in the abbreviation finds nothing and breaks nothing.
    user.primaryAgency = QStringLiteral("O'X");
    EXPECT_EQ(module->GetAgencyInfo(QStringLiteral("ABBREV")), QStringLiteral("XXXX"));

    // The generated update writes the PRIMARY column; the next look-up follows it.
    user.userName.clear();
    // The primary flag is moved from HCSO to ABEL through the module's own table. The changed
    // answer shows the look-up reads the rows again instead of reusing the first result.
    TKvMSTable &agencies = *module->tblCFGAGNCY;
    ASSERT_TRUE(agencies.locate(QStringLiteral("ORG_ABBREV"), QStringLiteral("HCSO")));
    agencies.edit();
    agencies.fieldByName(QStringLiteral("PRIMARY")).setValue(0);
    agencies.post();
    ASSERT_TRUE(agencies.locate(QStringLiteral("ORG_ABBREV"), QStringLiteral("ABEL")));
    agencies.edit();
    agencies.fieldByName(QStringLiteral("PRIMARY")).setValue(1);
    agencies.post();
    EXPECT_EQ(module->GetAgencyInfo(QStringLiteral("ABBREV")), QStringLiteral("ABEL"));

    // A database that cannot be reached gives "XXXX".
    module->KvConfigInfo->SetConnectionStringOverlay(QStringLiteral("Provider=Nowhere"));
    module->dbCFG->Disconnect();
    EXPECT_EQ(module->GetAgencyInfo(QStringLiteral("ABBREV")), QStringLiteral("XXXX"));
}

TEST_P(MastCfgTest, MobileInstallationTakesTheAgencyOfItsIniFileAndNoCaptions)
{
    addAgencies();
    exec(QStringLiteral("CAD"),
         QStringLiteral("INSERT INTO cfg_geoareanames (uniquekey, geo_primary_name) VALUES ('k1', 'ZONE')"));
    exec(QStringLiteral("CFG"), QStringLiteral("INSERT INTO areacode (uniquekey, areacode) VALUES ('k1', '850')"));
    // The mobile INI names ABEL, and no row is marked primary. The INI agency then wins over the
    // user's HCSO.
    makeMobile(QStringLiteral("ABEL"));
    user.userName = QStringLiteral("CLERK");
    user.primaryAgency = QStringLiteral("HCSO");
    exec(QStringLiteral("CFG"), QStringLiteral("UPDATE cfgagncy SET \"primary\" = 0"));
    auto module = create();
    EXPECT_TRUE(module->KvConfigInfo->IsMobile());
    EXPECT_EQ(module->GetAgencyInfo(QStringLiteral("ABBREV")), QStringLiteral("ABEL"));
    // A mobile installation leaves the caption empty although cfg_geoareanames has a row.
    EXPECT_EQ(GeoPrimaryAreaName, QString());
    // Without an agency in the INI file the user's agency counts.
    makeMobile(QString());
    EXPECT_EQ(module->GetAgencyInfo(QStringLiteral("ABBREV")), QStringLiteral("HCSO"));
    // The areacode row is likewise not taken into DefaultAreaCode on a mobile installation.
    EXPECT_EQ(DefaultAreaCode, QString());
}

TEST_P(MastCfgTest, CreationReadsJuvenileAgesCaptionsAndAreaCode)
{
    // The two group names differ in case, and '16 ' carries a trailing blank. Both are still read.
    exec(QStringLiteral("CFG"),
         QStringLiteral("INSERT INTO sharedini (uniquekey, variablegroup, variableid, variablevalue) VALUES "
                        "('k1', 'JuvenileAges', 'S', '17'), ('k2', 'juvenileages', 'general', '16 ')"));
    exec(QStringLiteral("CFG"), QStringLiteral("INSERT INTO areacode (uniquekey, areacode) VALUES ('k1', '850')"));
    exec(QStringLiteral("CAD"),
         QStringLiteral("INSERT INTO cfg_geoareanames VALUES ('k1', 'ZONE', 'DIST', 'GRID', 'BEAT', "
                        "'FZ', 'FD', 'FG', 'EZ', 'ED', 'EG')"));
    auto module = create();
    // S gives the suspect age 17. With no V row, the victim age falls back to 18. The general row
    // gives 16.
    EXPECT_EQ(module->JuvenileSuspectAge(), 17);
    EXPECT_EQ(module->JuvenileVictimAge(), 18);
    EXPECT_EQ(module->JuvenileAge(), 16);
    EXPECT_EQ(module->tblEMPMAST_TableName, QStringLiteral("EMPMAST"));
    EXPECT_EQ(DefaultAreaCode, QStringLiteral("850"));
    EXPECT_EQ(QStringList({GeoPrimaryAreaName, GeoLawSub1Name, GeoLawSub2Name, GeoLawSub3Name, GeoFireSub1Name,
                           GeoFireSub2Name, GeoFireSub3Name, GeoEmsSub1Name, GeoEmsSub2Name, GeoEmsSub3Name}),
              QStringList({"ZONE", "DIST", "GRID", "BEAT", "FZ", "FD", "FG", "EZ", "ED", "EG"}));
    dmMastCfgFinalization();
    EXPECT_TRUE(GeoPrimaryAreaName.isEmpty());
}

// The ages are read together in one statement, each identifier compared as the database does
// (without regard to case or trailing blanks); a text that is no number, a missing identifier or
// another group's row gives the default.
TEST_P(MastCfgTest, JuvenileAgesAreReadInOneStatement)
{
    // 's ' matches S despite its case and blank. 'sixteen' is no number, so the victim age falls
    // back to 18. The JuvenileAgesOld group and the 'Generally' identifier are not matches, so the
    // general age also stays 18.
    exec(QStringLiteral("CFG"),
         QStringLiteral("INSERT INTO sharedini (uniquekey, variablegroup, variableid, variablevalue) VALUES "
                        "('k1', 'JUVENILEAGES', 's ', '15'), ('k2', 'JuvenileAges', 'v', 'sixteen'), "
                        "('k3', 'JuvenileAgesOld', 'General', '12'), ('k4', 'JuvenileAges', 'Generally', '13')"));
    // Counting the SHAREDINI statements issued during creation proves the three ages come from a
    // single query.
    const StatementRecorder recorder(isPostgres() ? &pgServer() : nullptr);
    recorder.routeSuite(*suite);
    auto module = create();
    EXPECT_EQ(recorder.count(QStringLiteral("SHAREDINI")), 1);
    EXPECT_EQ(module->JuvenileSuspectAge(), 15);
    EXPECT_EQ(module->JuvenileVictimAge(), 18);
    EXPECT_EQ(module->JuvenileAge(), 18);
    dmMastCfgFinalization();
}

TEST_P(MastCfgTest, ConstructedWithAFileTakesTheDatabaseLoginFromIt)
{
    const QString file = dataFolder() + QStringLiteral("/gateway.ini");
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SQL]\nUsername=gateway\nPassword=s3cret\n");
    ini.close();
    ErrorBoxRecorder boxes; // PostgreSQL has no such role: the creation error is shown, not thrown
    TdtmMastCfg module(nullptr, file);
    module.AfterConstruction();
    // Username and Password from the [SQL] section become User ID and Password in the overlay,
    // with Integrated Security emptied.
    EXPECT_EQ(module.KvConfigInfo->ConnectionStringOverlay(),
              QStringLiteral("Integrated Security=;User ID=gateway;Password=s3cret"));
}

TEST_P(MastCfgTest, NextNumbersAndTheErrorBoxOfARefusal)
{
    addAgencies();
    auto module = create();
    ErrorBoxRecorder boxes;
    // A number is the agency abbreviation, the two-digit year, the type and a six-digit counter.
    // With no agency given, the user's agency is used, which falls back to the primary agency
    // HCSO.
    EXPECT_EQ(module->GetNextNumber(QStringLiteral("TMR"), QString()),
              QStringLiteral("HCSO") + year() + QStringLiteral("TMR000001"));
    // ABEL also starts at 000001, so each agency keeps its own counter for a type.
    EXPECT_EQ(module->GetNextNumber(QStringLiteral("TMR"), QStringLiteral("ABEL")),
              QStringLiteral("ABEL") + year() + QStringLiteral("TMR000001"));
    EXPECT_TRUE(boxes.messages.isEmpty());

    // Without any agency the user's agency is "XXXX", which the server refuses.
    exec(QStringLiteral("CFG"), QStringLiteral("DELETE FROM cfgagncy"));
    // A refusal returns this fixed text and shows exactly one box. The box carries the server's
    // code and description, the number type, the agency and the server key.
    EXPECT_EQ(module->GetNextNumber(QStringLiteral("TMR"), QString()), QStringLiteral("ERRORERRORERROR"));
    ASSERT_EQ(boxes.messages.size(), 1);
    EXPECT_EQ(
        boxes.messages.first(),
        QStringLiteral("Could not obtain next number for ") + QCoreApplication::applicationName()
            + QStringLiteral(".  \r\nPlease contact your administrator with the following information:  \r\n"
                             "Error returned by kvsp_GetNextNumber.  \r\nCode: 3\r\nDescription: Unknown agency\r\n"
                             "Number Type: TMR\r\nAgency: XXXX\r\nServer Key: DEMO"));

    // An error while asking gives the error text without a box.
    module->KvConfigInfo->SetConnectionStringOverlay(QStringLiteral("Provider=Nowhere"));
    // A failure to reach the database also returns the fixed text, but the count stays at one: no
    // box is shown.
    module->dbCFG->Disconnect();
    EXPECT_EQ(module->GetNextNumber(QStringLiteral("TMR"), QStringLiteral("HCSO")), QStringLiteral("ERRORERRORERROR"));
    EXPECT_EQ(boxes.messages.size(), 1);
}

TEST_P(MastCfgTest, SharedSettingsReadWriteAndConvert)
{
    auto module = create();
    EXPECT_FALSE(module->SharedIniCheckIfExist(QStringLiteral("Video"), QStringLiteral("Device")));
    // Group and identifier are matched without regard to case. The second write therefore replaces
    // the value instead of adding a row, leaving a count of one.
    module->SharedIniWriteString(QStringLiteral("Video"), QStringLiteral("Device"), QStringLiteral("cam1"));
    module->SharedIniWriteString(QStringLiteral("VIDEO"), QStringLiteral("device"), QStringLiteral("cam2"));
    EXPECT_EQ(
        scalar(QStringLiteral("CFG"), QStringLiteral("SELECT count(*) FROM sharedini WHERE variablegroup = 'video'"))
            .toInt(),
        1);
    // Each inserted row gets a generated 22-character unique key.
    EXPECT_EQ(scalar(QStringLiteral("CFG"), QStringLiteral("SELECT uniquekey FROM sharedini")).toString().size(), 22);
    EXPECT_TRUE(module->SharedIniCheckIfExist(QStringLiteral("video"), QStringLiteral("DEVICE")));
    EXPECT_EQ(module->SharedIniReadString(QStringLiteral("Video"), QStringLiteral("Device"), QStringLiteral("none")),
              QStringLiteral("cam2"));
    EXPECT_EQ(module->SharedIniReadString(QStringLiteral("Video"), QStringLiteral("Other"), QStringLiteral("none")),
              QStringLiteral("none"));
    // Another client's insert between the look-up and the insert updates that row.
    TKvMSQuery &insert = *module->qryInsertSharedIni;
    insert.parameter(QStringLiteral("VariableGroup")).setValue(QStringLiteral("video"));
    insert.parameter(QStringLiteral("VariableId")).setValue(QStringLiteral("Device"));
    insert.parameter(QStringLiteral("VariableValue")).setValue(QStringLiteral("cam3"));
    insert.execute();
    EXPECT_EQ(scalar(QStringLiteral("CFG"), QStringLiteral("SELECT count(*) FROM sharedini")).toInt(), 1);
    EXPECT_EQ(module->SharedIniReadString(QStringLiteral("Video"), QStringLiteral("Device"), QString()),
              QStringLiteral("cam3"));

    // "12x" is not a whole integer, so the read returns the default 7.
    module->SharedIniWriteString(QStringLiteral("T"), QStringLiteral("Int"), QStringLiteral("12x"));
    EXPECT_EQ(module->SharedIniReadInteger(QStringLiteral("T"), QStringLiteral("Int"), 7), 7);
    module->SharedIniWriteString(QStringLiteral("T"), QStringLiteral("Int"), QStringLiteral("42"));
    EXPECT_EQ(module->SharedIniReadInteger(QStringLiteral("T"), QStringLiteral("Int"), 7), 42);
    EXPECT_EQ(module->SharedIniReadInteger(QStringLiteral("T"), QStringLiteral("Missing"), 7), 7);

    // Text is matched as true or false in any case. Numbers count as true unless zero, so "-1" and
    // "2" are both true.
    const struct
    {
        const char *text;
        bool value;
    } booleans[] = {{"True", true}, {"false", false}, {"-1", true}, {"0", false}, {"2", true}, {"TRUE", true}};
    for (const auto &b : booleans) {
        module->SharedIniWriteString(QStringLiteral("T"), QStringLiteral("Bool"), QString::fromLatin1(b.text));
        // The default is always the opposite of the expected value, so a fallback to the default
        // would fail the check.
        EXPECT_EQ(module->SharedIniReadBool(QStringLiteral("T"), QStringLiteral("Bool"), !b.value), b.value) << b.text;
    }
    EXPECT_TRUE(module->SharedIniReadBool(QStringLiteral("T"), QStringLiteral("Missing"), true));
    EXPECT_FALSE(module->SharedIniReadBool(QStringLiteral("T"), QStringLiteral("Missing"), false));
    // Unlike the integer read, an unreadable boolean throws EConvertError instead of returning the
    // default.
    module->SharedIniWriteString(QStringLiteral("T"), QStringLiteral("Bool"), QStringLiteral("maybe"));
    EXPECT_THROW(module->SharedIniReadBool(QStringLiteral("T"), QStringLiteral("Bool"), true), EConvertError);

    // A failed write is shown with the procedure's name and not passed on; the engine's text
    // (the table, the statement) stays out of the box.
    ErrorBoxRecorder boxes;
    exec(QStringLiteral("CFG"), QStringLiteral("DROP TABLE sharedini"));
    module->SharedIniWriteString(QStringLiteral("T"), QStringLiteral("X"), QStringLiteral("1"));
    ASSERT_EQ(boxes.messages.size(), 1);
    EXPECT_TRUE(boxes.messages.first().endsWith(QStringLiteral(" / Procedure : TdtmMastCfg.SharedIniWriteString")));
    const QString cause = boxes.messages.first().section(QStringLiteral(" / Procedure : "), 0, 0);
    // The cause is the text before the procedure suffix. None of the engine's words may appear in
    // it.
    for (const char *engineText : {"sharedini", "table", "insert", "update", "select"})
        EXPECT_FALSE(cause.contains(QLatin1String(engineText), Qt::CaseInsensitive)) << cause.toStdString();
}

TEST_P(MastCfgTest, LogoOfThePrimaryAgencyIsLoadedOnceAndNullWithoutOne)
{
    addAgencies();
    auto module = create();
    // With no logo rows both calls return null, and the later non-null result shows that a missing
    // logo is not remembered.
    EXPECT_EQ(module->GetLogoAsJpeg(), nullptr);
    EXPECT_EQ(module->GetLogoAsJpeg(), nullptr);

    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG"));
    // Each agency gets a logo built from the same 40×20 JPEG, bound to the two positional
    // parameters.
    exec(QStringLiteral("CFG"),
         QStringLiteral(
             "INSERT INTO cfglogo (uniquekey, agency, description, agencylogo) VALUES "
             "('logo1', 'agencyABEL000000000002', 'Abel', ?), ('logo2', 'agencyHCSO000000000001', 'Star', ?)"),
         {jpeg, jpeg});
    const QImage *logo = module->GetLogoAsJpeg();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), QSize(40, 20));
    // The rows are gone, yet the same pointer comes back: the decoded image is cached in the
    // module after its first load.
    exec(QStringLiteral("CFG"), QStringLiteral("DELETE FROM cfglogo"));
    EXPECT_EQ(module->GetLogoAsJpeg(), logo);
}

TEST_P(MastCfgTest, ServerKeyDivisionCourtAndPropertyRows)
{
    addAgencies();
    auto module = create();
    // The agency is matched without regard to case. An empty agency gives the primary agency's
    // server key, and an unknown one throws.
    EXPECT_EQ(module->GetServerKey(QStringLiteral("abel")), QStringLiteral("SiteAbel"));
    EXPECT_EQ(module->GetServerKey(QString()), QStringLiteral("SiteHarlow"));
    try {
        module->GetServerKey(QStringLiteral("NONE"));
        FAIL() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Agency 'NONE' does not exist in table CfgAgncy."));
    }

    exec(QStringLiteral("CFG"),
         QStringLiteral("INSERT INTO cfgdivisions (uniquekey, division) VALUES ('div1', 'Civil Process')"));
    exec(QStringLiteral("EMPMAST"),
         QStringLiteral("INSERT INTO empmast (uniquekey, perno, name, division) VALUES "
                        "('e1', '1001', 'HALVORSEN, ERIK', 'div1'), ('e2', '1002', 'OKAFOR, GRACE', NULL)"));
    // The employee's division key is resolved to the division name. A NULL division or an unknown
    // PERNO gives an empty string.
    EXPECT_EQ(module->GetEmployeeDivision(QStringLiteral("1001")), QStringLiteral("Civil Process"));
    EXPECT_EQ(module->GetEmployeeDivision(QStringLiteral("1002")), QString());
    EXPECT_EQ(module->GetEmployeeDivision(QStringLiteral("9999")), QString());

    InformationBoxRecorder infos;
    TKvMSQuery &court = *module->qryCfgCourt;
    // The test opens the query itself on the module's CFG connection before appending rows.
    court.setConnection(&module->dbCFG->connection());
    court.open();
    const struct
    {
        const char *code;
        const char *name;
        const char *message;
    } courts[] = {{" ", "", "Court Code and Court Name cannot be blank"},
                  {"", "Circuit", "Court Code cannot be blank"},
                  {"CIR", "  ", "Court Name cannot be blank"}};
    for (const auto &c : courts) {
        court.append();
        court.fieldByName(QStringLiteral("CourtCode")).setValue(QString::fromLatin1(c.code));
        court.fieldByName(QStringLiteral("CourtDesc")).setValue(QString::fromLatin1(c.name));
        EXPECT_THROW(court.post(), EAbort);
        // value() returns an empty string when no box was recorded, so a missing message fails the
        // check instead of indexing out of range.
        EXPECT_EQ(infos.messages.value(infos.messages.size() - 1), QString::fromLatin1(c.message));
        // Cancel discards the rejected row so the next case starts a fresh append.
        court.cancel();
    }
    court.append();
    court.fieldByName(QStringLiteral("CourtCode")).setValue(QStringLiteral("CIR"));
    court.fieldByName(QStringLiteral("CourtDesc")).setValue(QStringLiteral("Circuit Court"));
    court.post();
    // A valid post adds no box, and the row gets a 22-character generated key.
    EXPECT_EQ(infos.messages.size(), 3);
    EXPECT_EQ(scalar(QStringLiteral("CFG"), QStringLiteral("SELECT length(uniquekey) FROM cfgcourttypes")).toInt(), 22);

    user.userName = QStringLiteral("CLERK");
    // The posted property row takes the logged-in user's PERNO as modifiedby and gets a
    // lastmodified time.
    user.perNo = QStringLiteral("1001");
    TKvMSQuery &property = *module->qryProperty;
    property.setConnection(&module->dbCFG->connection());
    property.open();
    property.append();
    property.fieldByName(QStringLiteral("PropertyType")).setValue(QStringLiteral("VEH"));
    property.post();
    EXPECT_EQ(scalar(QStringLiteral("CFG"), QStringLiteral("SELECT modifiedby FROM cfgpropertytype")).toString(),
              QStringLiteral("1001"));
    EXPECT_FALSE(scalar(QStringLiteral("CFG"), QStringLiteral("SELECT lastmodified FROM cfgpropertytype")).isNull());
}

TAMORIX_BOTH_ENGINES(MastCfgTest);
