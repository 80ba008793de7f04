#include "framework/config/TollvikCfg.h"
#include "framework/data/KvMSAccess.h"
#include "framework/reference/KvDataSetLink.h"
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
    static int count(SqlConnection &connection, const QString &sql)
    {
        QSqlQuery query(connection.database());
        EXPECT_TRUE(query.exec(connection.prepareForStatement(sql))) << sql.toStdString();
        return query.next() ? query.value(0).toInt() : -1;
    }
};

TEST_P(DemoReferenceTest, TheDemoSuiteHoldsTheAgencyLogoEmployeesPersonsBusinessesAndArrests)
{
    const QString postgres = isPostgres()
                                 ? connectionString(QStringLiteral("CFG")).section(QStringLiteral(";Initial Catalog"), 0, 0)
                                 : QString();
    DemoSuite suite(dataFolder() + QStringLiteral("/demo"), postgres);
    suite.create({{QStringLiteral("employees"), fillDemoEmployees},
                  {QStringLiteral("access"), fillDemoAccessSamples},
                  {QStringLiteral("reference"), fillDemoReferenceSamples}});
    SuiteIniProbes probes;
    const QString program = suite.programFolder() + QStringLiteral("/tamorix");
    probes.programFile = [program] { return program; };
    TTollvikIni::setProbes(probes);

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

TAMORIX_BOTH_ENGINES(DemoReferenceTest);
