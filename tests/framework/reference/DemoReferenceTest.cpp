#include "framework/access/dmAccess.h"
#include "framework/config/TollvikCfg.h"
#include "framework/reference/KvAccessUserInfo.h"
#include "framework/data/KvMSAccess.h"
#include "framework/reference/DataSetLink.h"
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
#include <QSqlQuery>

// The demo suite's reference data, read through the three data modules as the program reads it.
class DemoReferenceTest : public DatabaseTest
{
protected:
    void TearDown() override
    {
        TTollvikIni::resetProbes();
        DatabaseTest::TearDown();
    }
    // The demo suite with the employees, users and reference data, the program in its folder.
    std::unique_ptr<DemoSuite> createSuite()
    {
        const QString postgres = isPostgres()
                                     ? ownerServerConnectionString()
                                     : QString();
        auto suite = std::make_unique<DemoSuite>(dataFolder() + QStringLiteral("/demo"), postgres);
        suite->create({{QStringLiteral("employees"), fillDemoEmployees},
                       {QStringLiteral("access"), fillDemoAccessSamples},
                       {QStringLiteral("reference"), fillDemoReferenceSamples}});
        SuiteIniProbes probes;
        const QString program = suite->programFolder() + QStringLiteral("/tamorix");
        probes.programFile = [program] { return program; };
        TTollvikIni::setProbes(probes);
        return suite;
    }
    static int count(SqlConnection &connection, const QString &sql)
    {
        QSqlQuery query(connection.database());
        EXPECT_TRUE(query.exec(connection.prepareForStatement(sql))) << sql.toStdString();
        return query.next() ? query.value(0).toInt() : -1;
    }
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
    EXPECT_EQ(DefaultAreaCode, QStringLiteral("555"));
    EXPECT_FALSE(GeoPrimaryAreaName.isEmpty());
    OpenDataSet(*mastCfg.tblCFGUNIT);
    EXPECT_GE(mastCfg.tblCFGUNIT->recordCount(), 3);

    TdtmEMPMAST empMast;
    empMast.AfterConstruction();
    EXPECT_GE(empMast.tblEmpMast->recordCount(), 10);
    EXPECT_TRUE(empMast.tblEmpMast->locate(QStringLiteral("PERNO"), QStringLiteral("1001")));
    EXPECT_FALSE(empMast.tblVehicle->isEmpty());
    auto empmast = suite.open(QStringLiteral("EMPMAST"));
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
    ASSERT_TRUE(person.exec(QStringLiteral("SELECT zksoid, count(*) FROM arr_per GROUP BY zksoid ORDER BY 2 DESC, 1 LIMIT 1")) && person.next());
    TdtmMNI names;
    names.AfterConstruction();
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
    ASSERT_TRUE(grant.exec(QStringLiteral("INSERT INTO accessv4 (uniquekey, suite, module, section, level, perno) "
                                          "VALUES ('viewjuv', 'DAV', 'ALL_APPS', 'VIEWJUV', 'FA', '1001')")));
    KvAccessUserInfoInitialization();
    TdtmAccess access;
    access.AfterConstruction();
    dtmAccess = &access;
    TdtmMNI names;
    names.AfterConstruction();
    TdtmMastCfg mastCfg;
    mastCfg.AfterConstruction();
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

TAMORIX_BOTH_ENGINES(DemoReferenceTest);
