/*
 * Checks that the employee data module opens its employee, emergency contact, vehicle, picture, ID
 * card and configuration tables together. It lists employees by personnel number, hidden ones
 * included, and keeps the emergency and vehicle tables on the current employee even though
 * vehicles live in a separate database. Rows are seeded straight into the EMPMAST and FLEETMGMT
 * databases before the module is built, so AfterConstruction sees them when it opens its tables.
 * The test moves the employee cursor with locate, reads the detail tables, then appends detail
 * rows to show that they take the current employee's personnel number as their link.
 */
#include "ReferenceTest.h"

#include "framework/data/KvMSAccess.h"
#include "framework/reference/dmEMPMAST.h"
#include "platform/dataset/DataSource.h"

class EMPMASTTest : public ReferenceTest
{
protected:
    // Walks the dataset from first to eof and collects the named field as text. It leaves the
    // cursor past the last row, so a later read of the same dataset needs its own positioning, as
    // the locate calls below give it.
    static QStringList column(Dataset &dataSet, const char *field)
    {
        QStringList values;
        for (dataSet.first(); !dataSet.eof(); dataSet.next())
            values << dataSet.fieldByName(QString::fromLatin1(field)).asString();
        return values;
    }
};

TEST_P(EMPMASTTest, EveryEmployeeInPersonnelNumberOrderWithDetailsFollowingAcrossDatabases)
{
    exec(QStringLiteral("EMPMAST"),
         QStringLiteral("INSERT INTO empmast (uniquekey, perno, name, callno, unit, hide, isapparatus) VALUES "
                        "('e3', '1003', 'MARTINEZ, LUIS', '003', 'CIVIL PROCESS', 0, 0), "
                        "('e1', '1001', 'HALVORSEN, ERIK', '001', 'CIVIL PROCESS', 0, 0), "
                        "('e9', '1009', 'PETERSEN, ROLF', '009', 'CIVIL PROCESS', 1, 0), "
                        "('e2', '1002', 'OKAFOR, GRACE', '002', 'COURT SERVICES', 0, 0)"));
    exec(QStringLiteral("FLEETMGMT"),
         QStringLiteral("INSERT INTO vehicle (uniquekey, vehicleno, assignno, make) VALUES "
                        "('v1', 'V-100', '1002', 'Ford'), ('v2', 'V-200', '1002', 'Chevrolet'), "
                        "('v3', 'V-300', '1003', 'Dodge')"));
    exec(QStringLiteral("EMPMAST"),
         QStringLiteral("INSERT INTO emergen (uniquekey, perno, name) VALUES ('m1', '1001', 'SIGRID HALVORSEN')"));
    auto module = std::make_unique<TdtmEMPMAST>();
    module->AfterConstruction();
    // The employee grid's source is bound to the employee table itself, not to a separate view of
    // it.
    EXPECT_EQ(module->dtsEmpMast->dataset(), module->tblEmpMast);

    for (TKvMSTable *table : {module->tblEmpMast, module->tblEmergen, module->tblVehicle, module->tblPicture,
                              module->tblIDCard, module->tblCfgAlarm, module->tblCFGGeoViews})
        EXPECT_TRUE(table->isActive()) << table->objectName().toStdString();
    // The rows were inserted as 1003, 1001, 1009, 1002 and come back sorted. 1009 has hide = 1 but
    // is still listed, and its flag reads back as true below.
    EXPECT_EQ(column(*module->tblEmpMast, "PERNO"), QStringList({"1001", "1002", "1003", "1009"}));
    ASSERT_TRUE(module->tblEmpMast->locate(QStringLiteral("PERNO"), QStringLiteral("1009")));
    EXPECT_TRUE(module->tblEmpMast->fieldByName(QStringLiteral("HIDE")).asBoolean());

    // Moving to 1002 drives both detail tables: two vehicles in the fleet database carry assignno
    // 1002, and no emergency row has that number.
    module->tblEmpMast->locate(QStringLiteral("PERNO"), QStringLiteral("1002"));
    EXPECT_EQ(column(*module->tblVehicle, "VEHICLENO"), QStringList({"V-100", "V-200"}));
    EXPECT_TRUE(module->tblEmergen->isEmpty());
    module->tblEmpMast->locate(QStringLiteral("PERNO"), QStringLiteral("1001"));
    EXPECT_TRUE(module->tblVehicle->isEmpty());
    EXPECT_EQ(column(*module->tblEmergen, "NAME"), QStringList({"SIGRID HALVORSEN"}));

    // A new picture belongs to the current employee and gets a row key.
    module->tblPicture->append();
    // Only the picture bytes are set; the employee link and the row key are left for the table to
    // fill in when the row is posted.
    module->tblPicture->fieldByName(QStringLiteral("PICTURE")).setValue(QByteArray("\xff\xd8\xff", 3));
    module->tblPicture->post();
    // One query checks both filled values: 1001 is the employee located last, and 22 is the length
    // of the generated key.
    EXPECT_EQ(scalar(QStringLiteral("EMPMAST"), QStringLiteral("SELECT perno || '/' || length(uniquekey) FROM picture"))
                  .toString(),
              QStringLiteral("1001/22"));

    // A new vehicle on the other database takes the employee's personnel number.
    module->tblVehicle->append();
    // The key is given here, unlike for the picture, while ASSIGNNO is left for the link to the
    // current employee to fill in.
    module->tblVehicle->fieldByName(QStringLiteral("UNIQUEKEY")).setValue(QStringLiteral("v4"));
    module->tblVehicle->fieldByName(QStringLiteral("VEHICLENO")).setValue(QStringLiteral("V-400"));
    module->tblVehicle->post();
    EXPECT_EQ(scalar(QStringLiteral("FLEETMGMT"), QStringLiteral("SELECT assignno FROM vehicle WHERE uniquekey = 'v4'"))
                  .toString(),
              QStringLiteral("1001"));
}

TAMORIX_BOTH_ENGINES(EMPMASTTest);
