#include "platform/dataset/TableDataset.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "support/DatabaseTest.h"
#include "support/StatementRecorder.h"

#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <utility>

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

// The employee master and its vehicles on the suite's schema, each through a connection whose
// statements are recorded: which changes of the master make a detail ask the engine.
class DetailStatementsTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createSuiteSchema({QStringLiteral("EMPMAST"), QStringLiteral("FLEETMGMT")});
        execRaw(QStringLiteral("EMPMAST"),
                {QStringLiteral("INSERT INTO empmast (uniquekey, perno, name) VALUES "
                                "('e1', '1001', 'HALVORSEN, ERIK'), ('e2', '1002', 'OKAFOR, GRACE')")});
        execRaw(QStringLiteral("FLEETMGMT"),
                {QStringLiteral("INSERT INTO vehicle (uniquekey, vehicleno, assignno) VALUES "
                                "('v1', 'V-100', '1002'), ('v2', 'V-200', '1002'), ('v3', 'SPARE', NULL)")});
        recorder = std::make_unique<StatementRecorder>(isPostgres() ? &pgServer() : nullptr);
        empmast = SqlConnection::open(recorder->route(connectionString(QStringLiteral("EMPMAST"))));
        fleet = SqlConnection::open(recorder->route(connectionString(QStringLiteral("FLEETMGMT"))));
        tblEmpMast.setConnection(empmast.get());
        tblEmpMast.setTableName(QStringLiteral("EmpMast"));
        tblEmpMast.setOrderFields(QStringLiteral("PerNo"));
        tblVehicle.setConnection(fleet.get());
        tblVehicle.setTableName(QStringLiteral("Vehicle"));
        tblVehicle.setOrderFields(QStringLiteral("VehicleNo"));
        tblVehicle.setMasterSource(&tblEmpMast, QStringLiteral("PERNO"), QStringLiteral("AssignNo"));
        QObject::connect(&tblVehicle, &Dataset::reset, [this] { ++vehicleResets; });
    }

    void TearDown() override
    {
        tblVehicle.close();
        tblEmpMast.close();
        fleet.reset();
        empmast.reset();
        recorder.reset();
        DatabaseTest::TearDown();
    }

    // The vehicle numbers the detail holds, and how often `step` had it read the vehicles.
    std::pair<QStringList, int> vehiclesAfter(const std::function<void()> &step)
    {
        recorder->clear();
        step();
        QStringList numbers;
        for (int row = 0; row < tblVehicle.recordCount(); ++row)
            numbers << tblVehicle.rowValue(row, tblVehicle.fieldByName(QStringLiteral("VehicleNo")).index()).toString();
        return {numbers, recorder->count(QStringLiteral("FROM \"vehicle\""))};
    }

    std::unique_ptr<StatementRecorder> recorder;
    std::unique_ptr<SqlConnection> empmast;
    std::unique_ptr<SqlConnection> fleet;
    TableDataset tblEmpMast;
    TableDataset tblVehicle;
    int vehicleResets = 0;
};

// "AssignNo = NULL" holds for no vehicle, not even the spare one without an assignment: a detail
// whose master has no row, or whose range names NULL, is emptied without asking the engine, and
// a master that closes leaves its details' rows to its link values alone.
TEST_P(DetailStatementsTest, ANullLinkOrRangeValueEmptiesTheDetailWithoutAStatement)
{
    using Vehicles = std::pair<QStringList, int>;
    EXPECT_EQ(vehiclesAfter([this] {
                  tblEmpMast.open();
                  tblEmpMast.locate(QStringLiteral("PerNo"), QStringLiteral("1002"));
                  tblVehicle.open();
              }),
              Vehicles({"V-100", "V-200"}, 1));
    const int fields = tblVehicle.fieldCount();

    const struct
    {
        const char *what;
        std::function<void()> step;
        Vehicles expected;
    } steps[] = {
        {"master ranged to no row",
         [this] { tblEmpMast.setRange(QStringLiteral("PerNo"), {QStringLiteral("none")}); },
         {{}, 0}},
        {"master refreshed, still without a row", [this] { tblEmpMast.refresh(); }, {{}, 0}},
        {"master on a row again", [this] { tblEmpMast.cancelRange(); }, {{}, 1}},
        {"master scrolled to the next", [this] { tblEmpMast.next(); }, {{"V-100", "V-200"}, 1}},
        {"master closed", [this] { tblEmpMast.close(); }, {{}, 0}},
        {"master closed, detail refreshed", [this] { tblVehicle.refresh(); }, {{}, 0}},
        {"master open on its first row", [this] { tblEmpMast.open(); }, {{}, 1}},
        {"detail ranged to NULL", [this] { tblVehicle.setRange(QStringLiteral("AssignNo"), {QVariant()}); }, {{}, 0}},
    };
    for (const auto &step : steps) {
        const int resetsBefore = vehicleResets;
        EXPECT_EQ(vehiclesAfter(step.step), step.expected) << step.what;
        EXPECT_TRUE(tblVehicle.isActive()) << step.what;
        EXPECT_EQ(tblVehicle.fieldCount(), fields) << step.what;
        EXPECT_EQ(tblVehicle.recNo(), tblVehicle.isEmpty() ? 0 : 1) << step.what;
        // Its views are told of the rows taken again, read or not.
        EXPECT_GT(vehicleResets, resetsBefore) << step.what;
    }
}

TAMORIX_BOTH_ENGINES(DetailStatementsTest);
