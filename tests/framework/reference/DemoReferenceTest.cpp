/*
 * Runs database tests on both engines: they build the demo suite and read its reference data
 * through the master-configuration, employee-master, name-index and user-access data modules.
 * createSuite fills the suite's employee, access and reference samples. It then points
 * TTollvikIni's program-file probe at the suite's program folder before any data module is
 * constructed, and TearDown resets that probe. Tests compare what the module datasets return with
 * direct SQL counts over connections from suite.open. Each test that builds a TdtmMastCfg calls
 * dmMastCfgFinalization at its end.
 */
#include "framework/access/dmAccess.h"
#include "framework/config/TollvikCfg.h"
#include "framework/reference/KvAccessUserInfo.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/DataSetLink.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/reference/dmEMPMAST.h"
#include "framework/reference/dmMNI.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/sql/SqlConnection.h"
#include "suite/DemoAccessSamples.h"
#include "suite/DemoEmpMastSamples.h"
#include "suite/DemoReferenceSamples.h"
#include "suite/DemoSuite.h"
#include "support/DatabaseTest.h"

#include <QImage>
#include <QSqlError>
#include <QSqlQuery>

// The demo suite's reference data, read through the three data modules as the program reads it.
class DemoReferenceTest : public DatabaseTest
{
protected:
    // Probes are reset before the base teardown, so a later test does not see this suite's program
    // path.
    void TearDown() override
    {
        TTollvikIni::resetProbes();
        DatabaseTest::TearDown();
    }
    // The demo suite with the employees, users and reference data, the program in its folder.
    std::unique_ptr<DemoSuite> createSuite()
    {
        // An empty string is passed unless the engine is PostgreSQL, in which case the owner's
        // server connection string is used.
        const QString postgres = isPostgres() ? ownerServerConnectionString() : QString();
        auto suite = std::make_unique<DemoSuite>(dataFolder() + QStringLiteral("/demo"), postgres);
        suite->create({{QStringLiteral("employees"), fillDemoEmployees},
                       {QStringLiteral("access"), fillDemoAccessSamples},
                       {QStringLiteral("reference"), fillDemoReferenceSamples}});
        SuiteIniProbes probes;
        const QString program = suite->programFolder() + QStringLiteral("/tamorix");
        // The probe always reports a program file named "tamorix" in the suite's program folder.
        probes.programFile = [program] { return program; };
        TTollvikIni::setProbes(probes);
        return suite;
    }
    // Runs the query and converts its single value to an int.
    static int count(SqlConnection &connection, const QString &sql) { return scalar(connection, sql).toInt(); }
};

TEST_P(DemoReferenceTest, TheDemoSuiteHoldsTheAgencyLogoEmployeesPersonsBusinessesAndArrests)
{
    const std::unique_ptr<DemoSuite> demo = createSuite();
    DemoSuite &suite = *demo;

    TdtmMastCfg mastCfg;
    mastCfg.AfterConstruction();
    EXPECT_EQ(mastCfg.GetAgencyInfo(QStringLiteral("ABBREV")), QStringLiteral("HCSO"));
    const QImage *logo = mastCfg.GetLogoAsJpeg();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), QSize(240, 240));
    // These globals are checked after the configuration module has been constructed.
    EXPECT_EQ(DefaultAreaCode, QStringLiteral("555"));
    EXPECT_FALSE(GeoPrimaryAreaName.isEmpty());
    OpenDataSet(*mastCfg.tblCFGUNIT);
    EXPECT_GE(mastCfg.tblCFGUNIT->recordCount(), 3);
    // The levy types are stored by ChoiceID, the demo levies' LevyType.
    auto cfg = suite.open(QStringLiteral("CFG"));
    QSqlQuery levyTypes(cfg->database());
    // The stored choices, as choiceid=description pairs in priority order, must match
    // DemoLevyTypes exactly, including order.
    ASSERT_TRUE(levyTypes.exec(
        QStringLiteral("SELECT choiceid, longdescr FROM cfgchoices WHERE groupid = '54' ORDER BY priority")));
    QStringList stored;
    while (levyTypes.next())
        stored << levyTypes.value(0).toString() + QLatin1Char('=') + levyTypes.value(1).toString();
    QStringList expected;
    for (const DemoChoice &type : DemoLevyTypes())
        expected << type.choiceId + QLatin1Char('=') + type.description;
    EXPECT_EQ(stored, expected);

    TdtmEMPMAST empMast;
    empMast.AfterConstruction();
    EXPECT_GE(empMast.tblEmpMast->recordCount(), 10);
    EXPECT_TRUE(empMast.tblEmpMast->locate(QStringLiteral("PERNO"), QStringLiteral("1001")));
    EXPECT_FALSE(empMast.tblVehicle->isEmpty());
    auto empmast = suite.open(QStringLiteral("EMPMAST"));
    // At least one hidden employee and at least one apparatus row must exist.
    EXPECT_GE(count(*empmast, QStringLiteral("SELECT count(*) FROM empmast WHERE hide = 1")), 1);
    EXPECT_GE(count(*empmast, QStringLiteral("SELECT count(*) FROM empmast WHERE isapparatus = 1")), 1);

    auto mni = suite.open(QStringLiteral("MNI"));
    EXPECT_GE(count(*mni, QStringLiteral("SELECT count(*) FROM mni")), 300);
    EXPECT_GE(count(*mni, QStringLiteral("SELECT count(*) FROM mni_add")), 300);
    EXPECT_GE(count(*mni, QStringLiteral("SELECT count(*) FROM mni_aka")), 30);
    auto mbi = suite.open(QStringLiteral("MBI"));
    EXPECT_GE(count(*mbi, QStringLiteral("SELECT count(*) FROM mbi")), 100);
    auto arrest = suite.open(QStringLiteral("ARREST"));
    EXPECT_GE(count(*arrest, QStringLiteral("SELECT count(*) FROM arr_per")), 40);

    // A person with arrests reads through the name index, every arrest with the juvenile right.
    QSqlQuery person(arrest->database());
    // Picks the person with the most arrests, breaking ties by the lowest zksoid.
    ASSERT_TRUE(
        person.exec(QStringLiteral("SELECT zksoid, count(*) FROM arr_per GROUP BY zksoid ORDER BY 2 DESC, 1 LIMIT 1"))
        && person.next());
    TdtmMNI names;
    names.AfterConstruction();
    // The juvenile right is set to 1 before the details open, so the lookup returns every arrest
    // row and must equal the count from the query.
    names.tblArrPerLookup->parameter(QStringLiteral("CanViewJuvenileInfo")).setValue(1);
    names.OpenAllDetailDataSets(person.value(0).toString());
    EXPECT_EQ(names.tblMNI->recordCount(), 1);
    EXPECT_EQ(names.tblArrPerLookup->recordCount(), person.value(1).toInt());
    EXPECT_FALSE(names.tblMNI_ADD->isEmpty());
    dmMastCfgFinalization();
}

// The user-access data module as the reference modules see it: the logged-in user's agency and
// the juvenile right after every login.
TEST_P(DemoReferenceTest, TheLoggedInUserOfTheUserAccessModule)
{
    const std::unique_ptr<DemoSuite> suite = createSuite();
    auto userAccess = suite->open(QStringLiteral("USERACCESS"));
    QSqlQuery grant(userAccess->database());
    // Grants the VIEWJUV right to employee 1001.
    ASSERT_TRUE(grant.exec(QStringLiteral("INSERT INTO accessv4 (uniquekey, suite, module, section, level, perno) "
                                          "VALUES ('viewjuv', 'DAV', 'ALL_APPS', 'VIEWJUV', 'FA', '1001')")));
    KvAccessUserInfoInitialization();
    TdtmAccess access;
    access.AfterConstruction();
    // The global access module is set for the logins below and cleared before the local object is
    // destroyed.
    dtmAccess = &access;
    TdtmMNI names;
    names.AfterConstruction();
    TdtmMastCfg mastCfg;
    mastCfg.AfterConstruction();
    // Before anyone logs in the parameter is null. Afterwards each login sets it: DEPUTY gets 0
    // and CLERK gets 1, while the agency stays the same.
    EXPECT_TRUE(names.tblArrPerLookup->parameter(QStringLiteral("CanViewJuvenileInfo")).isNull());

    access.SetUserName(QStringLiteral("DEPUTY"), false);
    EXPECT_EQ(names.tblArrPerLookup->parameter(QStringLiteral("CanViewJuvenileInfo")).value().toInt(), 0);
    EXPECT_EQ(mastCfg.GetAgencyInfo(QStringLiteral("ABBREV")), QStringLiteral("HCSO"));
    access.SetUserName(QStringLiteral("CLERK"), false);
    EXPECT_EQ(names.tblArrPerLookup->parameter(QStringLiteral("CanViewJuvenileInfo")).value().toInt(), 1);
    dtmAccess = nullptr;
    KvAccessUserInfoFinalization();
    dmMastCfgFinalization();
}

// The reference modules' datasets follow their connection through a close and a new open.
TEST_P(DemoReferenceTest, DatasetsWorkAfterTheirConnectionIsClosedAndOpenedAgain)
{
    const std::unique_ptr<DemoSuite> suite = createSuite();
    TdtmMastCfg mastCfg;
    mastCfg.AfterConstruction();
    TdtmEMPMAST empMast;
    empMast.AfterConstruction();
    TdtmMNI names;
    names.AfterConstruction();
    OpenDataSet(*mastCfg.tblCFGUNIT);
    // The parameter is set before the first open of the dataset.
    names.tblMNI_AKA->parameter(QStringLiteral("MniNo")).setValue(QStringLiteral("%"));
    OpenDataSet(*names.tblMNI_AKA);
    const struct
    {
        TKvSQLDatabase *database;
        Dataset *dataSet;
    } cases[] = {
        {mastCfg.dbCFG, mastCfg.tblCFGUNIT}, {empMast.dbEMPMAST, empMast.tblEmpMast}, {names.dbMNI, names.tblMNI_AKA}};
    // For each module, disconnecting deactivates its dataset. After reconnecting, the dataset
    // opens again with rows.
    for (const auto &c : cases) {
        ASSERT_TRUE(c.dataSet->isActive()) << c.dataSet->objectName().toStdString();
        c.database->Disconnect();
        EXPECT_FALSE(c.dataSet->isActive()) << c.dataSet->objectName().toStdString();
        c.database->Connect();
        c.dataSet->open();
        EXPECT_FALSE(c.dataSet->isEmpty()) << c.dataSet->objectName().toStdString();
    }
    dmMastCfgFinalization();
}

// A suite made when the geography had one address range a row: the table gets the street sides,
// intersections and places, its rows are replaced, and the program may only read it.
TEST_P(DemoReferenceTest, AnOlderGeographyIsReplacedByStreetSidesIntersectionsAndPlaces)
{
    // Creates the older table, with one address range per row and an 'old' row, before the suite
    // is created, so fillDemoGeography has to replace it.
    execRaw(QStringLiteral("CAD"),
            {QStringLiteral(
                 "CREATE TABLE cadgeo (uniquekey VARCHAR(22) NOT NULL PRIMARY KEY, street %1, lowaddress INTEGER, "
                 "highaddress INTEGER, quad %1, city %1, state %1, zip %1, county %1, geo_primary_area %1, "
                 "geo_law_sub1 %1, geo_law_sub2 %1, geo_law_sub3 %1)")
                 .arg(caseBlindText()),
             QStringLiteral(
                 "INSERT INTO cadgeo (uniquekey, street, lowaddress, highaddress) VALUES ('old', 'OAK ST', 0, 99)")});
    const QString postgres = isPostgres() ? ownerServerConnectionString() : QString();
    DemoSuite suite(dataFolder() + QStringLiteral("/demo"), postgres);
    suite.create({{QStringLiteral("dispatch geography"), fillDemoGeography}});

    auto cad = suite.open(QStringLiteral("CAD"));
    Dataset geo;
    geo.setConnection(cad.get());
    geo.setSql(QStringLiteral("SELECT * FROM cadgeo"));
    geo.open();
    // The old lowaddress column is gone, and the new columns have the types checked here. The
    // 'old' row is deleted too.
    EXPECT_EQ(geo.findField(QStringLiteral("lowaddress")), nullptr);
    EXPECT_EQ(geo.fieldByName(QStringLiteral("cross1_lookup")).dataType(), DataType::Boolean);
    EXPECT_EQ(geo.fieldByName(QStringLiteral("range_from")).dataType(), DataType::Integer);
    EXPECT_EQ(geo.fieldByName(QStringLiteral("qk_place")).size(), 10);
    EXPECT_EQ(count(*cad, QStringLiteral("SELECT count(*) FROM cadgeo WHERE uniquekey = 'old'")), 0);
    // Both sides of OAK ST's first block, between MAIN ST and LAKE DR.
    EXPECT_EQ(
        count(*cad,
              QStringLiteral("SELECT count(*) FROM cadgeo WHERE street = 'oak st' AND cross1 = 'MAIN ST' AND "
                             "cross2 = 'LAKE DR' AND cross1_lookup = 1 AND odd_even IN ('O', 'E') AND range_to < 100")),
        2);
    EXPECT_EQ(count(*cad, QStringLiteral("SELECT count(*) FROM cadgeo WHERE street = 'MAIN ST' AND direction = 'S'")),
              2);
    EXPECT_GE(count(*cad, QStringLiteral("SELECT count(*) FROM cadgeo WHERE odd_even = 'A'")), 2);
    EXPECT_EQ(
        count(*cad, QStringLiteral(
                        "SELECT count(*) FROM cadgeo WHERE qk_place = 'ch' AND placename = 'HARLOW COUNTY COURTHOUSE' "
                        "AND range_from = 100")),
        1);

    // The application role reads the geography and cannot change it.
    if (isPostgres()) {
        // The suite's own CAD connection string connects as the program would. It can read more
        // than 50 rows, but a DELETE fails with "permission denied".
        auto program = SqlConnection::open(suite.connectionString(QStringLiteral("CAD")));
        EXPECT_GT(count(*program, QStringLiteral("SELECT count(*) FROM cadgeo")), 50);
        QSqlQuery write(program->database());
        EXPECT_FALSE(write.exec(QStringLiteral("DELETE FROM cadgeo")));
        EXPECT_TRUE(write.lastError().databaseText().contains(QStringLiteral("permission denied")))
            << write.lastError().text().toStdString();
    }
}

// Instantiates every test in this suite once for each database engine.
TAMORIX_BOTH_ENGINES(DemoReferenceTest);
