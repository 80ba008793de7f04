#include "platform/dataset/TableDataset.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "support/DatabaseTest.h"

#include <QSqlError>
#include <QSqlQuery>

// Employees in one suite database and their vehicles in another, linked PERNO = AssignNo, with
// mixed-case and padded keys as the server's case-blind comparison allows.
class TableDatasetTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        const QString text = caseBlindText(40);
        execRaw(
            QStringLiteral("EMPMAST"),
            {
                QStringLiteral("CREATE TABLE empmast (uniquekey VARCHAR(22) PRIMARY KEY, perno %1, name %1)").arg(text),
                QStringLiteral("INSERT INTO empmast VALUES ('E1', 'P20', 'Baker')"),
                QStringLiteral("INSERT INTO empmast VALUES ('E2', 'p10', 'Adams')"),
                QStringLiteral("INSERT INTO empmast VALUES ('E3', 'P30', 'Clark')"),
            });
        execRaw(QStringLiteral("FLEETMGMT"),
                {
                    QStringLiteral("CREATE TABLE vehicle (uniquekey VARCHAR(22) PRIMARY KEY, assignno %1, unit %1)")
                        .arg(text),
                    QStringLiteral("INSERT INTO vehicle VALUES ('V1', 'P10', 'Car 7')"),
                    QStringLiteral("INSERT INTO vehicle VALUES ('V2', 'P10', 'Van 2')"),
                    QStringLiteral("INSERT INTO vehicle VALUES ('V3', 'P20', 'Boat')"),
                    QStringLiteral("INSERT INTO vehicle VALUES ('V4', NULL, 'Spare')"),
                });
        empmast = SqlConnection::open(connectionString(QStringLiteral("EMPMAST")));
        fleet = SqlConnection::open(connectionString(QStringLiteral("FLEETMGMT")));
        tblEmpMast.setObjectName(QStringLiteral("tblEmpMast"));
        tblEmpMast.setConnection(empmast.get());
        tblEmpMast.setTableName(QStringLiteral("EmpMast"));
        tblEmpMast.setOrderFields(QStringLiteral("Perno"));
        tblVehicle.setObjectName(QStringLiteral("tblVehicle"));
        tblVehicle.setConnection(fleet.get());
        tblVehicle.setTableName(QStringLiteral("VEHICLE"));
        tblVehicle.setOrderFields(QStringLiteral("AssignNo; Unit"));
    }

    void TearDown() override
    {
        tblVehicle.close();
        tblEmpMast.close();
        fleet.reset();
        empmast.reset();
        DatabaseTest::TearDown();
    }

    QStringList column(Dataset &dataset, const QString &name)
    {
        QStringList values;
        const Dataset::Bookmark mark = dataset.bookmark();
        for (dataset.first(); !dataset.eof(); dataset.next())
            values << dataset.fieldByName(name).asString();
        dataset.gotoBookmark(mark);
        return values;
    }

    std::unique_ptr<SqlConnection> empmast;
    std::unique_ptr<SqlConnection> fleet;
    TableDataset tblEmpMast;
    TableDataset tblVehicle;
};

TEST_P(TableDatasetTest, WholeTableInOrderFieldsAndReorderKeepsTheRow)
{
    tblEmpMast.open();
    EXPECT_EQ(column(tblEmpMast, QStringLiteral("perno")), (QStringList{"p10", "P20", "P30"}));
    tblEmpMast.locate(QStringLiteral("NAME"), QStringLiteral("Baker"));
    tblEmpMast.setOrderFields(QStringLiteral("NAME DESC"));
    EXPECT_EQ(column(tblEmpMast, QStringLiteral("name")), (QStringList{"Clark", "Baker", "Adams"}));
    EXPECT_EQ(tblEmpMast.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Baker"));

    TableDataset nameless;
    nameless.setConnection(empmast.get());
    EXPECT_THROW(nameless.open(), EDatabaseError);
}

TEST_P(TableDatasetTest, DetailOnAnotherConnectionFollowsTheMastersScroll)
{
    tblEmpMast.open();
    tblVehicle.setMasterSource(&tblEmpMast, QStringLiteral("PERNO"), QStringLiteral("AssignNo"));
    tblVehicle.open();
    EXPECT_EQ(column(tblVehicle, QStringLiteral("unit")), (QStringList{"Car 7", "Van 2"})); // p10, case aside

    tblVehicle.next();
    tblEmpMast.next(); // P20
    EXPECT_EQ(column(tblVehicle, QStringLiteral("unit")), QStringList{"Boat"});
    EXPECT_EQ(tblVehicle.recNo(), 1);

    tblEmpMast.next(); // P30: no vehicles
    EXPECT_TRUE(tblVehicle.isEmpty());

    // The master's refresh re-reads the detail even when the master stays on its row.
    execRaw(QStringLiteral("FLEETMGMT"), {QStringLiteral("INSERT INTO vehicle VALUES ('V5', 'P30', 'Truck')")});
    tblEmpMast.refresh();
    EXPECT_EQ(column(tblVehicle, QStringLiteral("unit")), QStringList{"Truck"});

    // Closed master: no detail rows.
    tblEmpMast.close();
    EXPECT_TRUE(tblVehicle.isEmpty());

    // Ending the link shows the whole table again.
    tblVehicle.setMasterSource(nullptr, {}, {});
    EXPECT_EQ(tblVehicle.recordCount(), 5);
}

// A filter put on rows held without one keeps those it accepts, as the search bars' filter on the
// shared employee table does: neither the table nor, while its row stays, its detail is read
// again (rows added on the server meanwhile stay unseen). Another order reads the table again
// but not the detail of the row it stays on; another filter reads both again.
TEST_P(TableDatasetTest, AFilterOnUnfilteredRowsNarrowsThemWithoutReadingAgain)
{
    tblEmpMast.open();
    tblVehicle.setMasterSource(&tblEmpMast, QStringLiteral("PERNO"), QStringLiteral("AssignNo"));
    tblVehicle.open();
    execRaw(QStringLiteral("EMPMAST"), {QStringLiteral("INSERT INTO empmast VALUES ('E4', 'P40', 'Dodd')")});
    execRaw(QStringLiteral("FLEETMGMT"), {QStringLiteral("INSERT INTO vehicle VALUES ('V5', 'P10', 'Bike')")});
    int vehicleResets = 0;
    QObject::connect(&tblVehicle, &Dataset::reset, [&vehicleResets] { ++vehicleResets; });
    const auto name = [this] { return tblEmpMast.fieldByName(QStringLiteral("name")).asString(); };

    tblEmpMast.setFilter(QStringLiteral("NAME <> 'Baker'"));
    tblEmpMast.setFiltered(true);
    EXPECT_EQ(tblEmpMast.recordCount(), 2); // Adams, Clark
    EXPECT_EQ(name(), QStringLiteral("Adams"));
    EXPECT_EQ(vehicleResets, 0);
    EXPECT_EQ(column(tblVehicle, QStringLiteral("unit")), (QStringList{"Car 7", "Van 2"}));

    tblEmpMast.setOrderFields(QStringLiteral("NAME DESC"));
    EXPECT_EQ(name(), QStringLiteral("Adams"));
    EXPECT_EQ(vehicleResets, 0);
    EXPECT_EQ(column(tblVehicle, QStringLiteral("unit")), (QStringList{"Car 7", "Van 2"}));
    EXPECT_EQ(column(tblEmpMast, QStringLiteral("name")), (QStringList{"Dodd", "Clark", "Adams"}));

    tblEmpMast.setFilter(QStringLiteral("NAME <> 'Clark'"));
    EXPECT_EQ(column(tblEmpMast, QStringLiteral("name")), (QStringList{"Dodd", "Baker", "Adams"}));
    ASSERT_TRUE(tblEmpMast.locate(QStringLiteral("NAME"), QStringLiteral("Adams")));
    EXPECT_EQ(column(tblVehicle, QStringLiteral("unit")), (QStringList{"Bike", "Car 7", "Van 2"}));
}

TEST_P(TableDatasetTest, ARangeReadsOnlyItsRowsAndHoldsBesideTheMasterLink)
{
    // A value reaches the server bound: a quote is a value like any other.
    execRaw(QStringLiteral("FLEETMGMT"), {QStringLiteral("INSERT INTO vehicle VALUES ('V6', 'O''Neil', 'Car 9')")});
    tblVehicle.setRange(QStringLiteral("AssignNo"), {QStringLiteral("p10 ")});
    tblVehicle.open();
    EXPECT_EQ(column(tblVehicle, QStringLiteral("unit")), (QStringList{"Car 7", "Van 2"}));
    EXPECT_TRUE(tblVehicle.selectText().contains(QStringLiteral(":Range1")));
    tblVehicle.setRange(QStringLiteral("AssignNo"), {QStringLiteral("O'Neil")});
    EXPECT_EQ(column(tblVehicle, QStringLiteral("unit")), QStringList{"Car 9"});

    // With a master both hold.
    tblEmpMast.open(); // p10
    tblVehicle.setMasterSource(&tblEmpMast, QStringLiteral("PERNO"), QStringLiteral("AssignNo"));
    tblVehicle.setRange(QStringLiteral("Unit"), {QStringLiteral("Van 2")});
    EXPECT_EQ(column(tblVehicle, QStringLiteral("unit")), QStringList{"Van 2"});
    tblEmpMast.next(); // P20: its boat is outside the range
    EXPECT_TRUE(tblVehicle.isEmpty());

    tblVehicle.setMasterSource(nullptr, {}, {});
    tblVehicle.cancelRange();
    EXPECT_FALSE(tblVehicle.hasRange());
    EXPECT_EQ(tblVehicle.recordCount(), 5);
    EXPECT_THROW(tblVehicle.setRange(QStringLiteral("AssignNo;Unit"), {QStringLiteral("P10")}), EDatabaseError);
}

TEST_P(TableDatasetTest, DetailInsertFillsTheLinkFieldsFromTheMaster)
{
    tblEmpMast.open();
    tblEmpMast.locate(QStringLiteral("perno"), QStringLiteral("P20"));
    tblVehicle.setMasterSource(&tblEmpMast, QStringLiteral("perno"), QStringLiteral("ASSIGNNO"));
    tblVehicle.open();
    tblVehicle.append();
    EXPECT_EQ(tblVehicle.state(), Dataset::State::Insert);
    EXPECT_EQ(tblVehicle.fieldByName(QStringLiteral("assignno")).asString(), QStringLiteral("P20"));
    tblVehicle.fieldByName(QStringLiteral("uniquekey")).setValue(QStringLiteral("V9"));
    tblVehicle.fieldByName(QStringLiteral("unit")).setValue(QStringLiteral("Bike"));
    tblVehicle.post();

    QSqlQuery query(rawConnection(QStringLiteral("FLEETMGMT")));
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT assignno FROM vehicle WHERE uniquekey = 'V9'")))
        << query.lastError().text().toStdString();
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("P20"));
    // Posted rows stay where they were inserted until the table is read again.
    EXPECT_EQ(column(tblVehicle, QStringLiteral("unit")), (QStringList{"Boat", "Bike"}));
    tblEmpMast.refresh();
    EXPECT_EQ(column(tblVehicle, QStringLiteral("unit")), (QStringList{"Bike", "Boat"}));

    EXPECT_THROW(tblVehicle.setMasterSource(&tblEmpMast, QStringLiteral("perno;name"), QStringLiteral("assignno")),
                 EDatabaseError);
}

TAMORIX_BOTH_ENGINES(TableDatasetTest);
