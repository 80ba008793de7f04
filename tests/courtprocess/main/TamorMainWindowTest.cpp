/*
 * Drives the court-process main window through FakeEnvironment over a small SQL fixture of
 * receipts, subjects and dockets, and checks its captions, grids, menus, message boxes and exit
 * codes. SetUp builds the tables, the environment and the window. Each test then shows the window,
 * which runs its first-show setup, and clicks, types or triggers actions. FakeEnvironment answers
 * the window from fields a test sets beforehand and logs the calls it receives in counters and the
 * `steps` list. Its create, delete and form hooks write to the same database the grids read, so a
 * refresh shows real changes. Every test is parameterized and instantiated by TAMORIX_BOTH_ENGINES
 * at the end.
 */
#include "courtprocess/main/TamorMainEnvironment.h"
#include "framework/data/KvMSAccess.h"
#include "courtprocess/main/fmTamorMain.h"
#include "framework/forms/KvGridSortLib.h"
#include "framework/forms/KvHtmlHelp.h"
#include "framework/search/FilterControls.h"
#include "framework/search/KvFilters.h"
#include "framework/search/fraDAVSearch.h"
#include "platform/dataset/Dataset.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/DbGrid.h"
#include "tests/support/DatabaseTest.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/MnemonicKeys.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Components.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The data modules and configuration as the window sees them, over a small fixture.
class FakeEnvironment : public TamorMainEnvironment
{
public:
    // Both datasets share the test's connection. Their SQL puts the &FILTERS macro after `WHERE
    // 1=1`, so the window can append clauses of the form " AND ...", which the tests read back
    // with sql().macro("FILTERS"). The LEFT OUTER JOIN gives one row per subject, and a receipt
    // with no subject still shows once with a null NAME. For example, three receipts with two
    // subjects each plus two receipts with none give eight rows.
    FakeEnvironment(SqlConnection *connection)
    {
        documentsSet.setConnection(connection);
        documentsSet.setSql(QStringLiteral(
            "SELECT R.RECEIPTNO, S.NAME, R.CATEGORY, R.STATUS, R.CASENO, S.CITY, R.UNSHOWN,\n"
            "S.RECEIPTNO || '/' || S.NAME AS SubjectKey FROM receipts R\n"
            "LEFT OUTER JOIN subjects S ON S.RECEIPTNO = R.RECEIPTNO\nWHERE\n1=1\n&FILTERS\nORDER BY S.NAME"));
        executionsSet.setConnection(connection);
        executionsSet.setSql(
            QStringLiteral("SELECT D.RECEIPTNO, S.NAME, D.STATUS, S.RECEIPTNO || '/' || S.NAME AS SubjectKey\n"
                           "FROM dockets D LEFT OUTER JOIN subjects S\n"
                           "ON S.RECEIPTNO = D.RECEIPTNO\nWHERE\n1=1\n&FILTERS\nORDER BY S.NAME"));
        // The data module's persistent fields carry the labels the sort caption shows.
        for (Dataset *dataset : {&documentsSet, &executionsSet})
            dataset->addField(QStringLiteral("NAME"), DataType::String, 40).setDisplayLabel(QStringLiteral("Name"));
    }

    // A section missing from `codes` answers "FA", and with that code the shown tests find every
    // entry enabled. Tests restrict a right by mapping a section such as "TAMORCRI" to "XX" or
    // "LA".
    QString accessLevel(const QString &, const QString &, const QString &section) const override
    {
        return codes.value(section, QStringLiteral("FA"));
    }
    // Counted so FirstShowSetsUpTheWindowForAClerk can check the tables are opened exactly once,
    // at creation.
    void openAgencyTables() override { ++agencyTableOpens; }
    // With a trailing separator in this path, the expected help file still has a single separator
    // between path and file name.
    QString helpPath() const override { return help; }
    bool isMobile() const override { return false; }
    // The throw with `loginError` set is what ends the program with exit code 1 through the
    // installed error handler. An empty `user` is how the cancelled-login case is modelled.
    QString login() override
    {
        if (loginError)
            throw EDatabaseError(QStringLiteral("Connection refused"));
        return user;
    }
    // Any value other than a real number, such as "NO LINK" or blank spaces, makes the window end
    // with the not-linked warning.
    QString loginPerNo(const QString &) override { return perNo; }
    // NAME carries trailing spaces, and the tests expect xsAgency and the status panel to show it
    // trimmed. Any attribute other than NAME and ORGSTATE falls to the last branch. New documents
    // and writs expect that value upper-cased as their county.
    QString agencyInfo(const QString &attribute) override
    {
        return attribute == QLatin1String("NAME")       ? QStringLiteral("Harlan County Sheriff  ")
               : attribute == QLatin1String("ORGSTATE") ? QStringLiteral("KY")
                                                        : QStringLiteral("Harlan");
    }
    // The first caption becomes xsGeoAreaName. The GeoArea1 entry reads "District and Beat", and
    // reports print "District/Beat", so the window uses the first two captions.
    QStringList geographyCaptions() override { return {"District", "Beat", "Zone", "Sector"}; }
    QString programVersion() const override { return QStringLiteral("1.0.0.0"); }
    // Recorded so the first-show test can check which categories the window offers. With TAMORCRI
    // at "XX", the list is CLD, DVI, ENF, NON.
    void setAvailableCategories(const QStringList &categories) override { available = categories; }
    Dataset *documents() override { return &documentsSet; }
    Dataset *executions() override { return &executionsSet; }
    // The window tests place their own bars; the lists get no database.
    TfraDAVSearch *createDocumentsSearch(QWidget *) override { return nullptr; }
    TfraDAVSearch *createExecutionsSearch(QWidget *) override { return nullptr; }
    // An empty setup, so no saved searches are loaded.
    TSavedSearchesSetup savedSearchesSetup() override { return {}; }
    // Decides whether the past-due executions report entry is visible after the first show.
    bool showExecPastDueReport() override { return pastDue; }
    bool useAllUnits() override { return false; }
    // The single unit is expected to reach the officer-list query as its unitValues.
    QStringList unitNames() override { return {"PATROL"}; }
    // Stored rather than run. The end-of-program cases check that its sql stays empty, which
    // proves the window stopped before this step.
    void openOfficerList(const OfficerListQuery &query) override { officerList = query; }
    // Counted so the configuration test can show the copies are read again after the configuration
    // form closes.
    void setupReportCopies() override { ++reportCopiesSetUps; }
    // Logs "caption area/subArea". An entry whose caption is empty yields a leading space, as the
    // expected " District/Beat" for GeoArea1 shows.
    void printReport(TamorReportMenu::Entry entry, const QString &area, const QString &subArea) override
    {
        printed << QStringLiteral("%1 %2/%3").arg(TamorReportMenu::caption(entry), area, subArea);
    }
    // The form would show: the past-due switch it would flip is flipped.
    void showConfiguration(QWidget *owner, const std::function<void(bool)> &showPastDue) override
    {
        // The step name, copy count and owner let the configuration test check that nothing ran
        // before the form and that the form opened over the main window.
        steps << QStringLiteral("configuration");
        copiesBeforeConfiguration = reportCopiesSetUps;
        configurationOwner = owner;
        // Left unset, the switch callback is never called, so the window's past-due entry keeps
        // its state.
        if (configurationPastDue)
            showPastDue(*configurationPastDue);
    }
    // Returning false with an empty key and category models the user cancelling the process-type
    // dialog. The add tests expect no number to be requested after that.
    bool selectProcessType(QString &key, QString &category) override
    {
        steps << QStringLiteral("process type");
        key = typeChosen ? QStringLiteral("PT-DVI-1") : QString();
        category = typeChosen ? QStringLiteral("DVI") : QString();
        return typeChosen;
    }
    // Returns the test's number unchanged. "HC15TMR000105" leads to the new receipt number with
    // the category appended, and the value the error tests set leads the window to show its
    // receipt-number error box instead.
    QString nextDocumentNumber() override
    {
        steps << QStringLiteral("number");
        return number;
    }
    // The new paper is written as the data module would, so the grid can find it.
    void createDocument(const TamorNewDocument &document) override
    {
        // The window builds receiptNo from the number plus the chosen category. For example,
        // "HC15TMR000105" with DVI gives "HC15TMR000105DVI".
        steps << QStringLiteral("create ") + document.receiptNo;
        created.append(document);
        // The row is written as NOT SERVED, so the default status filter keeps it. It has no
        // subject, so its NAME is null, and the grid must find it by its number after the refresh.
        QSqlQuery insert(documentsSet.connection()->database());
        insert.prepare(
            QStringLiteral("INSERT INTO receipts (RECEIPTNO, CATEGORY, STATUS) VALUES (?, ?, 'NOT SERVED')"));
        insert.addBindValue(document.receiptNo);
        insert.addBindValue(document.category);
        insert.exec();
    }
    void openDocument(const QString &receiptNo) override { steps << QStringLiteral("open ") + receiptNo; }
    // The document form: noted, then what the test has the user do while it shows.
    void showReceiptInfo() override
    {
        steps << QStringLiteral("form");
        // Runs while the form would be open, so a test can change the database between the open
        // and the refresh that follows it.
        if (whileShown)
            whileShown();
    }
    // Like createDocument, except that the number gets "EXEC" appended. The row is written as NOT
    // SATISFIED, so the executions filter keeps it.
    void createExecution(const TamorNewExecution &execution) override
    {
        steps << QStringLiteral("create ") + execution.receiptNo;
        createdExecutions.append(execution);
        QSqlQuery insert(executionsSet.connection()->database());
        insert.prepare(QStringLiteral("INSERT INTO dockets (RECEIPTNO, STATUS) VALUES (?, 'NOT SATISFIED')"));
        insert.addBindValue(execution.receiptNo);
        insert.exec();
    }
    void openExecution(const QString &receiptNo) override { steps << QStringLiteral("open ") + receiptNo; }
    void showExecutionInfo() override
    {
        steps << QStringLiteral("execution form");
        if (whileShown)
            whileShown();
    }
    void deleteDocument() override { deleteRow(documentsSet, QStringLiteral("receipts")); }
    void deleteExecution() override { deleteRow(executionsSet, QStringLiteral("dockets")); }
    // Reads the number from the grid's current row, so the delete acts on whatever row the window
    // positioned. The step is logged before `deleteError` is thrown, which lets the lock test see
    // that the delete was attempted although no row was removed.
    void deleteRow(Dataset &grid, const QString &table)
    {
        const QString number = grid.fieldByName(QStringLiteral("RECEIPTNO")).asString();
        steps << QStringLiteral("delete ") + number;
        if (deleteError)
            throw *deleteError;
        QSqlQuery remove(grid.connection()->database());
        // The table name is formatted in and comes only from the two callers above. The number is
        // bound as a parameter.
        remove.prepare(QStringLiteral("DELETE FROM %1 WHERE RECEIPTNO = ?").arg(table));
        remove.addBindValue(number);
        remove.exec();
    }

    // Rights codes per section, read by accessLevel. Tests fill this before show, because the
    // window reads rights during its first show.
    QHash<QString, QString> codes;
    QString help = QStringLiteral("/srv/help");
    QString user = QStringLiteral("CLERK");
    QString perNo = QStringLiteral("1042");
    bool loginError = false;
    bool pastDue = true;
    QStringList available;
    OfficerListQuery officerList;
    int reportCopiesSetUps = 0;
    QStringList printed;
    QWidget *configurationOwner = nullptr;
    // The value of reportCopiesSetUps at the moment showConfiguration ran.
    int copiesBeforeConfiguration = 0;
    // When set, the value showConfiguration passes to the window's past-due switch.
    std::optional<bool> configurationPastDue;
    int agencyTableOpens = 0;
    bool typeChosen = true;
    // A number the window accepts. Tests replace it to drive the receipt-number error path.
    QString number = QStringLiteral("HC15TMR000105");
    // Run from showReceiptInfo and showExecutionInfo while the form is open. When empty, nothing
    // happens.
    std::function<void()> whileShown;
    // When set, each delete throws a copy of this lock error instead of removing the row.
    std::optional<EKvDBLockError> deleteError;
    // Ordered log of the window's calls into the environment. Tests clear it before the part they
    // check.
    QStringList steps;
    QList<TamorNewDocument> created;
    QList<TamorNewExecution> createdExecutions;
    Dataset documentsSet;
    Dataset executionsSet;
};

// A search bar with one field: the subject's name.
class NameSearchFrame : public TfraDAVSearch
{
public:
    // Builds one search page holding a single line edit, named so mnemonic checks and tests can
    // find it. The page is added under a caption with an "&1" mnemonic, and then its filter list
    // is filled.
    NameSearchFrame()
    {
        auto *page = new QWidget;
        edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("edtName"));
        (new QVBoxLayout(page))->addWidget(edit);
        AddSearchPage(page, QStringLiteral("Subject (&1)"));
        BuildFilterList(FilterList());
    }
    void BuildFilterList(TFilterList *list) override
    {
        // A non-exact string filter on S.NAME, bound to the edit, so a partial entry such as "Da"
        // matches a longer name in the search test.
        TStringFilter *name = list->Add(std::make_unique<TStringFilter>(QStringLiteral("S.NAME"), QString()));
        name->SetExactMatch(false);
        name->SetCustomEdit(makeFilterEdit(edit));
        name->SetEnabled(true);
    }
    // Kept public so tests can type into the field directly.
    QLineEdit *edit = nullptr;
};

// An error handler that keeps each exception's what() text, or "unknown", and skips no exception
// class. Tests install it to count and read the errors that would otherwise reach the user.
class RecordingHandler : public ErrorHandler
{
public:
    void notify(const std::exception &error) override { messages.append(QString::fromUtf8(error.what())); }
    void notifyUnknown() override { messages.append(QStringLiteral("unknown")); }
    void skipExceptionClass(std::type_index) override { }
    bool isSkipped(const std::exception &) const override { return false; }
    QStringList messages;
};

class TamorMainWindow : public DatabaseTest
{
protected:
    // The tables are created before the connection opens. The environment is built before the
    // window, since the window is given a reference to it. The terminator is replaced so a program
    // end appends its exit code to exitCodes rather than stopping the test run.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The fixture has one receipt per category, and only 000103NON is SERVED. Case numbers run
        // in reverse of the receipt numbers, so a sort by case gives 104, 102, 101. One docket is
        // SATISFIED. UNSHOWN exists only to check that a queried column missing from the grid's
        // list is hidden.
        execRaw("CFG", {
                           "CREATE TABLE receipts (RECEIPTNO VARCHAR(20) PRIMARY KEY, CATEGORY VARCHAR(3), "
                           "STATUS VARCHAR(15), CASENO VARCHAR(20), UNSHOWN VARCHAR(10))",
                           "CREATE TABLE subjects (RECEIPTNO VARCHAR(20), NAME VARCHAR(40), CITY VARCHAR(18))",
                           "INSERT INTO receipts VALUES ('000101ENF', 'ENF', 'NOT SERVED', '24-C-13', 'x')",
                           "INSERT INTO receipts VALUES ('000102CRI', 'CRI', 'NOT SERVED', '24-C-12', 'x')",
                           "INSERT INTO receipts VALUES ('000103NON', 'NON', 'SERVED', '24-C-11', 'x')",
                           "INSERT INTO receipts VALUES ('000104DVI', 'DVI', 'NOT SERVED', '24-C-10', 'x')",
                           "INSERT INTO subjects VALUES ('000101ENF', 'Abbott, Ray', 'Harlan')",
                           "INSERT INTO subjects VALUES ('000102CRI', 'Baker, Lee', 'Lynch')",
                           "INSERT INTO subjects VALUES ('000103NON', 'Carter, Ann', 'Evarts')",
                           "INSERT INTO subjects VALUES ('000104DVI', 'Dale, Kim', 'Cumberland')",
                           "CREATE TABLE dockets (RECEIPTNO VARCHAR(20) PRIMARY KEY, STATUS VARCHAR(15))",
                           "INSERT INTO dockets VALUES ('000201EXEC', 'NOT SATISFIED')",
                           "INSERT INTO dockets VALUES ('000202EXEC', 'SATISFIED')",
                           "INSERT INTO subjects VALUES ('000201EXEC', 'Dunn, Sue', 'Harlan')",
                           "INSERT INTO subjects VALUES ('000202EXEC', 'Ellis, Tom', 'Loyall')",
                       });
        connection = SqlConnection::open(connectionString("CFG"));
        environment = std::make_unique<FakeEnvironment>(connection.get());
        window = std::make_unique<TfrmTamorMain>(*environment);
        window->AfterConstruction();
        window->setTerminator([this](int code) { exitCodes.append(code); });
    }

    void TearDown() override
    {
        // Released in reverse order of creation: the window first, because it refers to the
        // environment, and the connection last, because both datasets use it.
        window.reset();
        environment.reset();
        connection.reset();
        DatabaseTest::TearDown();
    }

    // The values a grid shows in one column, top to bottom.
    static QStringList columnTexts(const DbGrid *grid, int column)
    {
        QStringList texts;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            texts.append(grid->model()->index(row, column).data().toString().trimmed());
        return texts;
    }

    // Matches the header caption exactly and returns -1 when no column has the title. Tests assert
    // on that before using the index.
    static int columnTitled(const DbGrid *grid, const QString &title)
    {
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            if (grid->model()->headerData(column, Qt::Horizontal).toString() == title)
                return column;
        }
        return -1;
    }

    std::unique_ptr<SqlConnection> connection;
    std::unique_ptr<FakeEnvironment> environment;
    std::unique_ptr<TfrmTamorMain> window;
    // Records every message box the window shows during the test. Its `answer` field decides the
    // reply, and tests set it to true to say Yes.
    MessageBoxRecorder boxes;
    // Exit codes passed to the terminator. An empty list means the program never ended.
    QList<int> exitCodes;
};

// Every Alt key of the main window reaches one control, on each tab and each page of its search
// bars, its menus included.
TEST_P(TamorMainWindow, NoTwoControlsOfAPageShareAnAltKey)
{
    // The window is shown and made active before the key scans, so menus and pages are laid out as
    // the user would meet them.
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_EQ(clashingMenuKeys(window.get()), QStringList());
    EXPECT_EQ(clashingAltKeysOnEveryPage(window.get()), QStringList());
    // An empty `boxes.shown` proves that showing the window raised no message. The joined text is
    // printed if it did not.
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TamorMainWindow, FirstShowSetsUpTheWindowForAClerk)
{
    // Only the CRI category is barred. Every other section answers "FA".
    environment->codes = {{"TAMORCRI", "XX"}};
    window->show();
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(exitCodes.isEmpty());

    // Open from construction in SetUp. Showing the window must not open the tables again.
    EXPECT_EQ(environment->agencyTableOpens, 1); // on creation
    EXPECT_EQ(ApplicationHelpFile(), "/srv/help/Velkor_Tamor.html");
    EXPECT_EQ(window->xsUser, "CLERK");
    EXPECT_EQ(window->xsAgency, "Harlan County Sheriff");
    EXPECT_EQ(component<QLabel>(*window, "StatusPanel0")->text(), "CLERK");
    EXPECT_EQ(component<QLabel>(*window, "StatusPanel1")->text(), "Harlan County Sheriff");
    EXPECT_EQ(component<QLabel>(*window, "StatusPanel2")->text(), " Version: 1.0.0.0");
    // One barred category: xsAccessFilter holds its clause, xiAccessNo counts the four remaining
    // categories, and the available list omits CRI.
    EXPECT_EQ(window->xsAccessFilter, "Category <> 'CRI'");
    EXPECT_EQ(window->xiAccessNo, 4);
    EXPECT_EQ(environment->available, QStringList({"CLD", "DVI", "ENF", "NON"}));
    // "Filter: ON" reflects the status filter, which the FILTERS macro joins after the access
    // clause as R.Status <> 'SERVED'.
    EXPECT_EQ(window->windowTitle(), "TAMORIX [Sort: Name]  [Filter: ON]");
    EXPECT_EQ(environment->documentsSet.sql().macro("FILTERS"), " AND Category <> 'CRI' AND R.Status <> 'SERVED'");
    EXPECT_EQ(environment->executionsSet.sql().macro("FILTERS"), " AND D.Status <> 'SATISFIED'");
    EXPECT_EQ(window->xsGeoAreaName, "District");
    // The geography report entry joins the first two captions.
    EXPECT_EQ(component<QAction>(*window, "GeoArea1")->text(), "District and Beat");
    EXPECT_EQ(environment->officerList.unitValues, QVariantList({"PATROL"}));
    EXPECT_EQ(environment->reportCopiesSetUps, 1);
    // With document rights, the receipts tab is current and both the search group and the button
    // panel are visible.
    EXPECT_EQ(component<QTabWidget>(*window, "pcTabs")->currentWidget(), component<QWidget>(*window, "tabReceipts"));
    EXPECT_TRUE(component<QGroupBox>(*window, "grpDocsSearch")->isVisible());
    EXPECT_TRUE(component<QWidget>(*window, "pnlButtons")->isVisible());
}

TEST_P(TamorMainWindow, SearchFillsTheGridAndTheStatusFilterToggles)
{
    environment->codes = {{"TAMORCRI", "XX"}};
    window->show();
    // The dataset is opened by the test after show, which suggests the first show does not open
    // it.
    environment->documentsSet.open();

    const DbGrid *grid = component<DbGrid>(*window, "dbgrReceipts");
    const int number = columnTitled(grid, "Document No");
    ASSERT_GE(number, 0);
    // The document number column is moved to the first visual position, even though RECEIPTNO is
    // already first in the query.
    EXPECT_EQ(grid->horizontalHeader()->visualIndex(number), 0);
    EXPECT_TRUE(grid->isColumnHidden(grid->model()->columnCount() - 1)); // UNSHOWN is not in the grid's list
    // Served rows and the category without rights are left out.
    EXPECT_EQ(columnTexts(grid, number), QStringList({"000101ENF", "000104DVI"}));

    // Turns the status filter off. The dataset is reopened because it was open, and the served
    // receipt now appears between the other two by name.
    component<QAction>(*window, "ViewSatSvdProcesses")->trigger();
    EXPECT_EQ(window->windowTitle(), "TAMORIX [Sort: Name]  [Filter: OFF]");
    EXPECT_TRUE(environment->documentsSet.isActive()); // reopened as it was
    EXPECT_EQ(columnTexts(grid, number), QStringList({"000101ENF", "000103NON", "000104DVI"}));
    EXPECT_FALSE(grid->rowStyle(0).foreground.has_value());
    // Only the served row is drawn in green, RGB 0,128,0. The other rows have no foreground set.
    EXPECT_EQ(grid->rowStyle(1).foreground, QColor(0, 128, 0));
    EXPECT_FALSE(grid->rowStyle(2).foreground.has_value());

    // A second trigger turns the filter back on and removes the served row again.
    component<QAction>(*window, "ViewSatSvdProcesses")->trigger();
    EXPECT_EQ(window->windowTitle(), "TAMORIX [Sort: Name]  [Filter: ON]");
    EXPECT_EQ(columnTexts(grid, number), QStringList({"000101ENF", "000104DVI"}));
}

TEST_P(TamorMainWindow, TitleClickAndSortEntriesSortAndTheCaptionFollows)
{
    window->show();
    environment->documentsSet.open();
    DbGrid *grid = component<DbGrid>(*window, "dbgrReceipts");
    const int number = columnTitled(grid, "Document No");
    const int caseNo = columnTitled(grid, "Case No");
    ASSERT_GE(caseNo, 0);

    QHeaderView *header = grid->horizontalHeader();
    // Clicks five pixels into the Case No header section, at half the header's height.
    const QPoint title(header->sectionViewportPosition(caseNo) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    // Case numbers 24-C-10, -12 and -13 belong to 104, 102 and 101, so an ascending sort puts 104
    // first. A second click on the same title reverses the order.
    EXPECT_EQ(window->windowTitle(), "TAMORIX [Sort: Case No]  [Filter: ON]");
    EXPECT_EQ(columnTexts(grid, number), QStringList({"000104DVI", "000102CRI", "000101ENF"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(columnTexts(grid, number), QStringList({"000101ENF", "000102CRI", "000104DVI"}));

    // Unchecking first means the trigger's toggle leaves the entry checked, which shows the sort
    // runs from the trigger whatever the prior state.
    component<QAction>(*window, "miDocSortDocumentNumber")->setChecked(false);
    component<QAction>(*window, "miDocSortDocumentNumber")->trigger();
    EXPECT_TRUE(component<QAction>(*window, "miDocSortDocumentNumber")->isChecked());
    EXPECT_EQ(window->windowTitle(), "TAMORIX [Sort: Document No]  [Filter: ON]");
    EXPECT_EQ(columnTexts(grid, number), QStringList({"000101ENF", "000102CRI", "000104DVI"}));
    component<QAction>(*window, "miDocSortStatus")->trigger();
    // The sort entries act as a radio group: choosing Status unchecks Document No.
    EXPECT_FALSE(component<QAction>(*window, "miDocSortDocumentNumber")->isChecked()); // radio items
    EXPECT_EQ(window->windowTitle(), "TAMORIX [Sort: Status]  [Filter: ON]");
}

TEST_P(TamorMainWindow, SatisfiedExecutionsShowInGreen)
{
    window->show();
    // The status filter is turned off first, so the satisfied docket appears in the list.
    component<QAction>(*window, "ViewSatSvdProcesses")->trigger();
    environment->executionsSet.open();
    const DbGrid *grid = component<DbGrid>(*window, "dbgrExecutions");
    EXPECT_EQ(columnTexts(grid, columnTitled(grid, "Execution No")), QStringList({"000201EXEC", "000202EXEC"}));
    EXPECT_FALSE(grid->rowStyle(0).foreground.has_value());
    // The satisfied docket is second by name and is drawn in the same green as served receipts.
    EXPECT_EQ(grid->rowStyle(1).foreground, QColor(0, 128, 0));
}

// One way the first show ends the program: the test name, the login, the clerk link and rights the
// environment gives, and the one message box expected. An empty `message` means no box.
struct EndCase
{
    const char *name;
    QString user;
    QString perNo;
    QHash<QString, QString> codes;
    QString message;
};

TEST_P(TamorMainWindow, CancelledLoginUnlinkedUserAndNoRightsEndTheProgram)
{
    // Every category, execution and other section is barred, and only TAMORASSIGN has "FA". That
    // combination still counts as no rights.
    const QHash<QString, QString> none{{"TAMORENF", "XX"}, {"TAMORNON", "XX"},   {"TAMORCRI", "XX"},
                                       {"TAMORDVI", "XX"}, {"TAMORCOM", "XX"},   {"TAMOREXE", "XX"},
                                       {"TAMOROTH", "XX"}, {"TAMORASSIGN", "FA"}};
    const QList<EndCase> cases{
        {"cancelled", "", "1042", {}, ""},
        {"no link", "CLERK", "NO LINK", {}, "warning: " + TamorMainStart::NotLinkedMessage},
        {"blank link", "CLERK", "  ", {}, "warning: " + TamorMainStart::NotLinkedMessage},
        {"no rights", "CLERK", "1042", none, "error: " + TamorMainStart::NoRightsMessage},
    };
    // Each case builds its own environment and form, since the program ends during the first show
    // and a form cannot be shown for the first time twice.
    for (const EndCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto env = std::make_unique<FakeEnvironment>(connection.get());
        env->user = c.user;
        env->perNo = c.perNo;
        env->codes = c.codes;
        TfrmTamorMain form(*env);
        form.AfterConstruction();
        MessageBoxRecorder boxesShown;
        QList<int> codes;
        form.setTerminator([&](int code) { codes.append(code); });
        form.show();
        // Each case ends with exit code 0 and the form hidden. The checks that follow prove that
        // report copies, the officer list and the filters were never reached.
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(codes, QList<int>({0}));
        EXPECT_EQ(boxesShown.shown, c.message.isEmpty() ? QStringList() : QStringList({c.message}));
        // No later step ran.
        EXPECT_EQ(env->reportCopiesSetUps, 0);
        EXPECT_TRUE(env->officerList.sql.isEmpty());
        EXPECT_TRUE(env->documentsSet.sql().macro("FILTERS").isEmpty());
    }
}

TEST_P(TamorMainWindow, UserWithoutDocumentRightsSeesOnlyExecutions)
{
    // All document categories are barred and executions are fully allowed.
    environment->codes = {{"TAMORENF", "XX"}, {"TAMORNON", "XX"}, {"TAMORCRI", "XX"}, {"TAMORDVI", "XX"},
                          {"TAMORCOM", "XX"}, {"TAMOREXE", "FA"}, {"TAMOROTH", "XX"}};
    environment->help = QStringLiteral("/srv/help/");
    window->show();
    EXPECT_EQ(ApplicationHelpFile(), "/srv/help/Velkor_Tamor.html"); // no second separator
    ASSERT_TRUE(window->isVisible());
    QTabWidget *tabs = component<QTabWidget>(*window, "pcTabs");
    // The receipts tab is hidden and the executions tab becomes current, so the user lands on the
    // only list they may use.
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(component<QWidget>(*window, "tabReceipts"))));
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(component<QWidget>(*window, "tabExecutions"))));
    EXPECT_EQ(tabs->currentWidget(), component<QWidget>(*window, "tabExecutions"));
    // Every category gets a clause, CLD included, so the documents query returns nothing.
    // xiAccessNo is 0 accordingly.
    EXPECT_EQ(environment->documentsSet.sql().macro("FILTERS"),
              " AND Category <> 'ENF' AND Category <> 'NON' AND Category <> 'CRI' AND Category <> 'DVI' "
              "AND Category <> 'CLD' AND R.Status <> 'SERVED'");
    EXPECT_EQ(window->xiAccessNo, 0);
}

// With no execution rights the execution and levy entries are greyed and say why; the others,
// the activity report among them, stay as they are. The past-due entry follows the templates.
TEST_P(TamorMainWindow, ExecutionReportsFollowTheRightsAndTemplates)
{
    const QStringList executionEntries{
        "miExecutionsByClerk",  "miExecutionsByDateReceived", "miExecutionsByServiceDate",
        "miExecutionsByStatus", "miExecutionFinancial",       "miExecutionsPastDue",
        "miLeviesByClerk",      "miLeviesByDateReceived",     "miLeviesByStatus"};
    const QStringList otherEntries{"miActivityReport",    "miAgents",
                                   "miAssignedTo",        "miDocumentsByCategory",
                                   "miDocumentsByClerk",  "miDocumentsByDateReceived",
                                   "miDocumentsByStatus", "miDorBilling",
                                   "miFreebieDocuments",  "miIndigentFeeStatus",
                                   "miProcessTypeCounts", "miServedBy",
                                   "miUnservedPapers",    "GeoArea1"};
    // With executions barred, the execution and levy entries are disabled. With pastDue false, the
    // past-due entry is also hidden, apart from rights.
    environment->codes = {{"TAMOREXE", "XX"}};
    environment->pastDue = false;
    window->show();
    EXPECT_FALSE(component<QAction>(*window, "WritsofExecution1")->isEnabled());
    EXPECT_FALSE(
        component<QTabWidget>(*window, "pcTabs")
            ->isTabVisible(
                component<QTabWidget>(*window, "pcTabs")->indexOf(component<QWidget>(*window, "tabExecutions"))));
    EXPECT_FALSE(component<QAction>(*window, "miExecutionsPastDue")->isVisible());
    // Each barred entry must be both disabled and carry the status tip that gives the reason.
    for (const QString &name : executionEntries) {
        const auto *entry = component<QAction>(*window, name);
        EXPECT_FALSE(entry->isEnabled()) << name.toStdString();
        EXPECT_EQ(entry->statusTip(), "Your rights do not include this report.") << name.toStdString();
    }
    // The non-execution entries stay enabled under the same rights.
    for (const QString &name : otherEntries)
        EXPECT_TRUE(component<QAction>(*window, name)->isEnabled()) << name.toStdString();
}

TEST_P(TamorMainWindow, AReportsEntryPrintsWithTheGeographyCaptions)
{
    window->show();
    EXPECT_TRUE(component<QAction>(*window, "miExecutionsPastDue")->isVisible());
    EXPECT_TRUE(component<QAction>(*window, "miLeviesByStatus")->isEnabled());
    // A clerk's mouse: the menu bar's "Reports", then the entry.
    auto *bar = component<QMenuBar>(*window, "mmMainMenu");
    auto *reports = component<QMenu>(*window, "Reports1");
    // Each pass opens the Reports menu from the menu bar, waits until it is exposed, then clicks
    // the entry. Clicking the entry closes the menu, so the next pass must open it again.
    for (const char *name : {"miAgents", "GeoArea1"}) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(reports->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(reports));
        QTest::mouseClick(reports, Qt::LeftButton, {},
                          reports->actionGeometry(component<QAction>(*window, name)).center());
    }
    // Both prints get the first two geography captions as area and sub-area. GeoArea1 has an empty
    // caption, which leaves the leading space.
    EXPECT_EQ(environment->printed, (QStringList{"Agents District/Beat", " District/Beat"}));
}

// Alt+C opens the configuration over the window, then the reports read their copies again; the
// configuration's past-due switch shows or hides the report entry at once.
TEST_P(TamorMainWindow, ConfigurationOpensByRightsAndItsSwitchesReachTheWindow)
{
    window->show();
    QApplication::setActiveWindow(window.get());
    QAction *configuration = component<QAction>(*window, "miConfiguration");
    QAction *pastDue = component<QAction>(*window, "miExecutionsPastDue");
    EXPECT_TRUE(configuration->isEnabled());
    EXPECT_TRUE(pastDue->isVisible());
    // Steps from the first show are cleared, so only the configuration shortcut's steps are
    // compared.
    environment->steps.clear();
    environment->configurationPastDue = false;

    const int copies = environment->reportCopiesSetUps;
    // Alt+C pressed in the grid reaches the configuration entry. The copy count shows the report
    // copies were set up once, after the form closed and not before it opened.
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(environment->steps, QStringList({"configuration"}));
    EXPECT_EQ(environment->copiesBeforeConfiguration, copies);
    EXPECT_EQ(environment->reportCopiesSetUps, copies + 1);
    EXPECT_EQ(environment->configurationOwner, window.get());
    // The form's switch set to false hides the past-due entry as soon as the form returns.
    // Triggering the entry again with true shows it.
    EXPECT_FALSE(pastDue->isVisible());
    environment->configurationPastDue = true;
    configuration->trigger();
    EXPECT_TRUE(pastDue->isVisible());

    // "LA" leaves the entry enabled; "XX" disables it and says why.
    for (const auto &[code, enabled] : {std::pair{"LA", true}, std::pair{"XX", false}}) {
        // A separate window per rights code. Only TAMOROTH is set, and the Alt+C shortcut must
        // follow the entry's enabled state.
        auto env = std::make_unique<FakeEnvironment>(connection.get());
        env->codes = {{"TAMOROTH", QString::fromLatin1(code)}};
        TfrmTamorMain other(*env);
        other.AfterConstruction();
        other.show();
        QAction *entry = component<QAction>(other, "miConfiguration");
        EXPECT_EQ(entry->isEnabled(), enabled) << code;
        EXPECT_EQ(entry->statusTip().isEmpty(), enabled) << code;
        env->steps.clear();
        QApplication::setActiveWindow(&other);
        QTest::keyClick(component<DbGrid>(other, "dbgrReceipts"), Qt::Key_C, Qt::AltModifier);
        EXPECT_EQ(env->steps.contains("configuration"), enabled) << code;
    }
}

TEST_P(TamorMainWindow, HelpMenusAboutEntryOpensTheAboutBox)
{
    int shown = 0;
    // Replaces the about dialog with a counter, so the test can check it opened once without a
    // modal box.
    window->setAboutBox([&shown] { ++shown; });
    window->show();
    QApplication::setActiveWindow(window.get());
    QAction *about = component<QAction>(*window, "About1");
    EXPECT_TRUE(about->isEnabled());
    EXPECT_TRUE(about->statusTip().isEmpty());

    QMenuBar *bar = component<QMenuBar>(*window, "mmMainMenu");
    QMenu *help = component<QMenu>(*window, "Help1");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(help->menuAction()).center());
    ASSERT_TRUE(help->isVisible());
    QTest::mouseClick(help, Qt::LeftButton, {}, help->actionGeometry(about).center());
    EXPECT_EQ(shown, 1);
    // Choosing the entry also closes the Help menu.
    EXPECT_FALSE(help->isVisible());
}

TEST_P(TamorMainWindow, AnErrorInTheFirstShowEndsTheProgramThroughTheErrorHandling)
{
    auto handler = std::make_unique<RecordingHandler>();
    RecordingHandler *recorder = handler.get();
    // The previous handler is kept and put back at the end, so later tests use the normal error
    // handling again.
    auto previous = installErrorHandler(std::move(handler));
    environment->loginError = true;
    window->show();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(recorder->messages, QStringList({"Connection refused"}));
    // The login error reaches the handler as its message, the window stays hidden, and the program
    // ends with code 1 rather than 0.
    EXPECT_EQ(exitCodes, QList<int>({1}));
    installErrorHandler(std::move(previous));
}

TEST_P(TamorMainWindow, ASearchFillsTheGridAndSpaceTypesInTheSearchFieldButRunsFindInTheGrid)
{
    auto *docsSearch = new NameSearchFrame;
    // Frames must be given before show. The window renames the documents frame and captions its
    // apply button "Search".
    window->SetSearchFrames(docsSearch, new NameSearchFrame);
    EXPECT_EQ(window->fraTMRDocsSearch(), docsSearch);
    EXPECT_EQ(docsSearch->objectName(), "fraTMRDocsSearch");
    EXPECT_EQ(component<QPushButton>(*docsSearch, "btnApply")->text(), "Search");
    window->show();
    QApplication::setActiveWindow(window.get());
    QSignalSpy finds(component<QAction>(*window, "miFind"), &QAction::triggered);

    QLineEdit *field = docsSearch->edit;
    field->setFocus();
    // The Space key is the Find shortcut. While the search field has focus, Space must type a
    // space and not trigger Find.
    QTest::keyClicks(field, "Dale");
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(field->text(), "Dale ");
    EXPECT_EQ(finds.count(), 0);
    field->setText("Da");
    // The prefix "Da" matches only one non-served subject on the documents side.
    QTest::mouseClick(component<QPushButton>(*docsSearch, "btnApply"), Qt::LeftButton);
    const DbGrid *grid = component<DbGrid>(*window, "dbgrReceipts");
    EXPECT_EQ(columnTexts(grid, columnTitled(grid, "Name")), QStringList({"Dale, Kim"}));
    // After the search the grid has focus and Find gets its Space shortcut back.
    EXPECT_EQ(QApplication::focusWidget(), grid); // the search's completion focuses the grid
    EXPECT_EQ(component<QAction>(*window, "miFind")->shortcut(), QKeySequence(Qt::Key_Space)); // restored on leaving

    // With the search bar hidden, Space in the grid runs Find. Find shows the bar again and puts
    // the cursor in the search field.
    window->SetSearchVisible(false);
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_Space);
    EXPECT_EQ(finds.count(), 1);
    EXPECT_TRUE(window->SearchVisible());
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_P(TamorMainWindow, SearchButtonsFollowTheTab)
{
    auto *docsSearch = new NameSearchFrame;
    auto *execsSearch = new NameSearchFrame;
    window->SetSearchFrames(docsSearch, execsSearch);
    window->show();
    QApplication::setActiveWindow(window.get());
    // Only the current tab's search bar has its buttons enabled. F3 moves to the executions tab
    // and the enabled buttons move with it.
    EXPECT_TRUE(component<QPushButton>(*docsSearch, "btnApply")->isEnabled());
    EXPECT_FALSE(component<QPushButton>(*execsSearch, "btnApply")->isEnabled());
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_F3);
    EXPECT_EQ(component<QTabWidget>(*window, "pcTabs")->currentWidget(), component<QWidget>(*window, "tabExecutions"));
    EXPECT_FALSE(component<QPushButton>(*docsSearch, "btnClearAll")->isEnabled());
    EXPECT_TRUE(component<QPushButton>(*execsSearch, "btnClearAll")->isEnabled());
    EXPECT_FALSE(component<QPushButton>(*docsSearch, "btnSave")->isEnabled());
    EXPECT_TRUE(component<QPushButton>(*execsSearch, "btnSave")->isEnabled());
}

TEST_P(TamorMainWindow, EscAsksBeforeClosingAndEnterOpens)
{
    window->show();
    QApplication::setActiveWindow(window.get());
    environment->documentsSet.open();

    // Escape asks before closing. The recorder's default answer is No, so the window stays open.
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_Escape);
    EXPECT_EQ(boxes.shown, QStringList({"question: Are you sure you want to exit?"}));
    EXPECT_TRUE(window->isVisible());

    // Return opens the current row, the first by name, and then shows the document form.
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_Return);
    EXPECT_EQ(environment->steps, QStringList({"open 000101ENF", "form"}));

    // Answering Yes to the same question closes the window.
    boxes.answer = true;
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_P(TamorMainWindow, ViewEntriesToggleTheBarsAndTheirCaptions)
{
    window->show();
    // Each toggle hides or shows its bar and flips the entry's caption between "Show" and "Hide",
    // keeping the mnemonic.
    component<QAction>(*window, "miShowHideSearchBar")->trigger();
    EXPECT_FALSE(component<QGroupBox>(*window, "grpDocsSearch")->isVisible());
    EXPECT_EQ(component<QAction>(*window, "miShowHideSearchBar")->text(), "Show &Search Bar");
    component<QAction>(*window, "miShowHideToolbar")->trigger();
    EXPECT_FALSE(component<QWidget>(*window, "pnlButtons")->isVisible());
    EXPECT_EQ(component<QAction>(*window, "miShowHideToolbar")->text(), "Show &Toolbar");
    component<QAction>(*window, "miShowHideToolbar")->trigger();
    EXPECT_EQ(component<QAction>(*window, "miShowHideToolbar")->text(), "Hide &Toolbar");
    EXPECT_TRUE(component<QWidget>(*window, "pnlButtons")->isVisible());
    // F4 pops up the current tab's sort menu.
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_F4);
    EXPECT_TRUE(component<QMenu>(*window, "pmReceiptSort")->isVisible());
    // The popup is hidden so that later key checks are not caught by the open menu.
    component<QMenu>(*window, "pmReceiptSort")->hide();
    // The View menu has no Alt+V mnemonic: Alt+V is Open.
    EXPECT_FALSE(component<QMenu>(*window, "View1")->title().contains('&'));
    // Alt+V belongs to the Open action, so the View menu title carries no '&' that would take it.
    EXPECT_EQ(component<QAction>(*window, "actOpen")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_V));
}

// The checked entries of a sort menu, by caption.
QStringList checkedEntries(const QMenu *menu)
{
    // Collects the captions of the checked entries in menu order. An empty list means no entry
    // marks the sort in force.
    QStringList checked;
    for (const QAction *entry : menu->actions()) {
        if (entry->isChecked())
            checked << entry->text();
    }
    return checked;
}

TEST_P(TamorMainWindow, EachTabShowsItsOwnSortInTheCaptionTheArrowAndTheSortMenu)
{
    auto handler = std::make_unique<RecordingHandler>();
    RecordingHandler *errors = handler.get();
    auto previous = installErrorHandler(std::move(handler));
    window->show();
    QApplication::setActiveWindow(window.get());
    environment->documentsSet.open();
    DbGrid *grid = component<DbGrid>(*window, "dbgrReceipts");
    // The initial sort comes from the query's ORDER BY S.NAME, and no sort entry stands for Name.
    EXPECT_TRUE(checkedEntries(component<QMenu>(*window, "pmReceiptSort")).isEmpty())
        << "sorted by name, which the menu lacks";

    QHeaderView *header = grid->horizontalHeader();
    const int caseNo = columnTitled(grid, "Case No");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(caseNo) + 5, header->height() / 2));
    EXPECT_EQ(window->windowTitle(), "TAMORIX [Sort: Case No]  [Filter: ON]");
    // A title click marks the matching menu entry, whose caption differs from the column title.
    EXPECT_EQ(checkedEntries(component<QMenu>(*window, "pmReceiptSort")), QStringList({"Case Number"}));

    // The other tab has a sort of its own; coming back shows this one again.
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(window->windowTitle(), "TAMORIX [Sort: Name]  [Filter: ON]");
    EXPECT_TRUE(checkedEntries(component<QMenu>(*window, "pmExecutionSort")).isEmpty());
    QTest::keyClick(component<DbGrid>(*window, "dbgrExecutions"), Qt::Key_F2);
    EXPECT_EQ(window->windowTitle(), "TAMORIX [Sort: Case No]  [Filter: ON]");
    EXPECT_EQ(window->docsSorter()->SortFieldName().toUpper(), "CASENO");

    component<QAction>(*window, "miDocSortCategory")->trigger();
    EXPECT_EQ(checkedEntries(component<QMenu>(*window, "pmReceiptSort")), QStringList({"Category"}));
    // A second trigger on the entry in force would normally uncheck a checkable action, but the
    // entry stays checked.
    component<QAction>(*window, "miDocSortCategory")->trigger(); // the entry in force, chosen again
    EXPECT_EQ(checkedEntries(component<QMenu>(*window, "pmReceiptSort")), QStringList({"Category"}));
    // "Agency Number" is a column this list lacks: the sort fails and the marks stay as they were.
    component<QAction>(*window, "miDocSortAgencyNumber")->trigger();
    // The failed sort reaches the error handler once. The caption and the checked entry keep the
    // Category sort.
    EXPECT_EQ(errors->messages.size(), 1);
    EXPECT_EQ(checkedEntries(component<QMenu>(*window, "pmReceiptSort")), QStringList({"Category"}));
    EXPECT_EQ(window->windowTitle(), "TAMORIX [Sort: Category]  [Filter: ON]");
    installErrorHandler(std::move(previous));
}

TEST_P(TamorMainWindow, GreyedEntriesExplainThemselvesAndEnterOrADoubleClickOpensTheRow)
{
    // Barring TAMOROTH greys the configuration entry.
    environment->codes = {{"TAMOROTH", "XX"}};
    window->show();
    QApplication::setActiveWindow(window.get());
    environment->documentsSet.open();
    QAction *configuration = component<QAction>(*window, "miConfiguration");
    EXPECT_FALSE(configuration->isEnabled());

    QMenu *options = component<QMenu>(*window, "Options1");
    EXPECT_TRUE(options->toolTipsVisible());
    options->popup(window->mapToGlobal(QPoint(10, 10)));
    // Hovering the greyed entry shows its reason in the status bar. The tooltip holds the same
    // text, and the menu is set to show tooltips.
    QTest::mouseMove(options, options->actionGeometry(configuration).center());
    EXPECT_EQ(component<QStatusBar>(*window, "StatusBar1")->currentMessage(), configuration->statusTip());
    EXPECT_FALSE(configuration->statusTip().isEmpty());
    EXPECT_EQ(configuration->toolTip(), configuration->statusTip());
    options->hide();

    DbGrid *grid = component<DbGrid>(*window, "dbgrReceipts");
    const QString first = environment->documentsSet.fieldByName(QStringLiteral("RECEIPTNO")).asString();
    grid->setFocus();
    // Return opens the current row once. The double click below must open it a second time.
    QTest::keyClick(grid, Qt::Key_Return);
    QSignalSpy doubleClicks(grid, &QAbstractItemView::doubleClicked);
    const QModelIndex cell = grid->model()->index(0, 0);
    // A double click is a press, a release and a second press that doubles it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    EXPECT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(environment->steps, QStringList({"open " + first, "form", "open " + first, "form"}));
}

TEST_P(TamorMainWindow, OpenShowsTheWritAndComesBackToTheSameWritAndDebtor)
{
    // A second subject for 000201EXEC, so the writ appears twice and the return must find the
    // right row.
    execRaw("CFG", {"INSERT INTO subjects VALUES ('000201EXEC', 'Adams, Ann', 'Loyall')"});
    window->show();
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_F3);
    DbGrid *grid = component<DbGrid>(*window, "dbgrExecutions");

    // Open on an empty list does nothing.
    component<QAction>(*window, "actOpen")->trigger();
    EXPECT_TRUE(environment->steps.isEmpty());

    Dataset &executions = environment->executionsSet;
    executions.open();
    ASSERT_TRUE(executions.locate(QStringLiteral("NAME"), QStringLiteral("Dunn, Sue")));
    // Meanwhile a debtor is added that sorts before it.
    environment->whileShown = [this] {
        execRaw("CFG", {"INSERT INTO subjects VALUES ('000201EXEC', 'Abel, Bo', 'Harlan')"});
    };
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(environment->steps, QStringList({"open 000201EXEC", "execution form"}));
    // Three rows, one per subject of 000201EXEC. The satisfied 000202EXEC stays out.
    EXPECT_EQ(executions.recordCount(), 3); // the satisfied writ is filtered out
    EXPECT_EQ(executions.fieldByName(QStringLiteral("RECEIPTNO")).asString(), QStringLiteral("000201EXEC"));
    EXPECT_EQ(executions.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Dunn, Sue"));
    // The grid's current row matches the dataset, whose recNo counts from one.
    EXPECT_EQ(grid->currentIndex().row(), executions.recNo() - 1);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TamorMainWindow, AddOnTheExecutionsTabNumbersCreatesShowsAndReturnsToTheNewWrit)
{
    window->show();
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_F3);
    environment->executionsSet.open();
    DbGrid *grid = component<DbGrid>(*window, "dbgrExecutions");
    QAction *add = component<QAction>(*window, "actNew");
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(add->statusTip().isEmpty());

    // The number cannot be had: the error box, no writ and no form.
    environment->number = QStringLiteral("ERRORERRORERROR");
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(environment->steps, QStringList({"number"}));
    EXPECT_EQ(
        boxes.shown,
        QStringList({"error: Error Getting Next Receipt Number\r\nIf problem persists, see your administrator."}));
    EXPECT_TRUE(environment->createdExecutions.isEmpty());

    environment->number = QStringLiteral("HC15TMR000105");
    environment->steps.clear();
    // Alt+A works like Insert. An execution skips the process-type dialog, so the number is the
    // first step.
    QTest::keyClick(grid, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(environment->steps, QStringList({"number", "create HC15TMR000105EXEC", "execution form"}));
    ASSERT_EQ(environment->createdExecutions.size(), 1);
    const TamorNewExecution &execution = environment->createdExecutions.first();
    EXPECT_EQ(execution.clerk, QStringLiteral("1042"));
    EXPECT_EQ(execution.county, QStringLiteral("HARLAN")); // the agency's "Harlan" as records hold a county
    // The new writ takes the clerk's number from loginPerNo, the agency's county upper-cased, and
    // a creation time within a minute of now.
    EXPECT_LE(qAbs(execution.created.secsTo(QDateTime::currentDateTime())), 60);
    // The list was read again and is on the new writ.
    EXPECT_EQ(environment->executionsSet.fieldByName(QStringLiteral("RECEIPTNO")).asString(),
              QStringLiteral("HC15TMR000105EXEC"));
}

TEST_P(TamorMainWindow, OpenShowsTheDocumentAndComesBackToTheSameDocumentAndSubject)
{
    // A second subject for the CRI receipt, and two receipts with no subject at all, to test
    // finding rows by number.
    execRaw("CFG", {
                       "INSERT INTO subjects VALUES ('000102CRI', 'Young, Pat', 'Lynch')",
                       "INSERT INTO receipts VALUES ('000105CRI', 'CRI', 'NOT SERVED', '24-C-09', 'x')",
                       "INSERT INTO receipts VALUES ('000106CRI', 'CRI', 'NOT SERVED', '24-C-08', 'x')",
                   });
    window->show();
    QApplication::setActiveWindow(window.get());
    Dataset &documents = environment->documentsSet;
    DbGrid *grid = component<DbGrid>(*window, "dbgrReceipts");

    // Open on an empty list does nothing.
    component<QAction>(*window, "actOpen")->trigger();
    EXPECT_TRUE(environment->steps.isEmpty());

    documents.open();
    // Receipt 000102CRI now has two subject rows. The test starts on the later one by name.
    ASSERT_TRUE(documents.locate(QStringLiteral("NAME"), QStringLiteral("Young, Pat")));
    // Meanwhile subjects are added that sort before it.
    environment->whileShown = [this] {
        execRaw("CFG", {"INSERT INTO subjects VALUES ('000104DVI', 'Aaron, Al', 'Harlan')",
                        "INSERT INTO subjects VALUES ('000101ENF', 'Able, Bo', 'Harlan')"});
    };
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(environment->steps, QStringList({"open 000102CRI", "form"}));
    // Eight rows: receipts 101, 102 and 104 with two subjects each after the additions, plus 105
    // and 106, which have none. The served 103 is filtered out.
    EXPECT_EQ(documents.recordCount(), 8); // the served paper is filtered out
    EXPECT_EQ(documents.fieldByName(QStringLiteral("RECEIPTNO")).asString(), QStringLiteral("000102CRI"));
    EXPECT_EQ(documents.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Young, Pat"));
    EXPECT_EQ(grid->currentIndex().row(), documents.recNo() - 1);

    // A document without subjects is found by its number, not by the first row without a subject.
    ASSERT_TRUE(documents.locate(QStringLiteral("RECEIPTNO"), QStringLiteral("000106CRI")));
    environment->whileShown = {};
    component<QAction>(*window, "actOpen")->trigger();
    EXPECT_EQ(environment->steps.mid(2), QStringList({"open 000106CRI", "form"}));
    EXPECT_EQ(documents.fieldByName(QStringLiteral("RECEIPTNO")).asString(), QStringLiteral("000106CRI"));

    // A document gone meanwhile leaves the list where the refresh put it.
    environment->whileShown = [this] { execRaw("CFG", {"DELETE FROM receipts WHERE RECEIPTNO = '000105CRI'"}); };
    ASSERT_TRUE(documents.locate(QStringLiteral("RECEIPTNO"), QStringLiteral("000105CRI")));
    component<QAction>(*window, "actOpen")->trigger();
    EXPECT_EQ(documents.recordCount(), 7);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TamorMainWindow, AddOnTheDocumentsTabNumbersCreatesShowsAndReturnsToTheNewPaper)
{
    window->show();
    QApplication::setActiveWindow(window.get());
    environment->documentsSet.open();
    DbGrid *grid = component<DbGrid>(*window, "dbgrReceipts");
    QAction *add = component<QAction>(*window, "actNew");
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(add->statusTip().isEmpty());

    // Cancelled in the process-type dialog: nothing else is asked.
    environment->typeChosen = false;
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(environment->steps, QStringList({"process type"}));

    // The number cannot be had: the error box, no paper and no form.
    environment->typeChosen = true;
    environment->number = QStringLiteral("ERRORERRORERROR");
    environment->steps.clear();
    QTest::keyClick(grid, Qt::Key_A, Qt::AltModifier);
    // The process type is chosen first, then the bad number stops the add with the error box.
    EXPECT_EQ(environment->steps, QStringList({"process type", "number"}));
    EXPECT_EQ(
        boxes.shown,
        QStringList({"error: Error Getting Next Receipt Number\r\nIf problem persists, see your administrator."}));
    EXPECT_TRUE(environment->created.isEmpty());

    environment->number = QStringLiteral("HC15TMR000105");
    environment->steps.clear();
    QTest::keyClick(grid, Qt::Key_Insert);
    // The category chosen in the dialog becomes the receipt's suffix, so the new paper is
    // "HC15TMR000105DVI".
    EXPECT_EQ(environment->steps, QStringList({"process type", "number", "create HC15TMR000105DVI", "form"}));
    ASSERT_EQ(environment->created.size(), 1);
    const TamorNewDocument &document = environment->created.first();
    EXPECT_EQ(document.category, QStringLiteral("DVI"));
    EXPECT_EQ(document.processTypeFKey, QStringLiteral("PT-DVI-1"));
    EXPECT_EQ(document.clerk, QStringLiteral("1042"));
    // The new paper gets the same clerk and upper-cased county as a new writ, plus the agency's
    // ORGSTATE.
    EXPECT_EQ(document.county, QStringLiteral("HARLAN")); // the agency's "Harlan" as records hold a county
    EXPECT_EQ(document.state, QStringLiteral("KY"));
    EXPECT_LE(qAbs(document.created.secsTo(QDateTime::currentDateTime())), 60);
    // The list was read again and is on the new paper.
    EXPECT_EQ(environment->documentsSet.fieldByName(QStringLiteral("RECEIPTNO")).asString(),
              QStringLiteral("HC15TMR000105DVI"));
    // The refreshed grid includes the new paper, since createDocument wrote it as NOT SERVED.
    EXPECT_TRUE(columnTexts(grid, columnTitled(grid, "Document No")).contains(QStringLiteral("HC15TMR000105DVI")));
}

TEST_P(TamorMainWindow, AddAndDeleteFollowTheTabAndTheRights)
{
    // Limited access to executions only. Documents keep the default rights.
    environment->codes = {{"TAMOREXE", "LA"}};
    window->show();
    QApplication::setActiveWindow(window.get());
    QAction *add = component<QAction>(*window, "actNew");
    QAction *remove = component<QAction>(*window, "actDelete");
    QAction *menuDelete = component<QAction>(*window, "miDelete");
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(menuDelete->isEnabled());

    // Limited access to executions: neither Add nor Delete, and Insert does nothing.
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_F3);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(add->statusTip().isEmpty());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(menuDelete->isEnabled());
    environment->executionsSet.open();
    // Neither the Insert key nor triggering the disabled action reaches the environment.
    QTest::keyClick(component<DbGrid>(*window, "dbgrExecutions"), Qt::Key_Insert);
    add->trigger();
    EXPECT_TRUE(environment->steps.isEmpty());
    // Returning to the documents tab enables Delete again, so the enabled state follows the tab.
    QTest::keyClick(component<DbGrid>(*window, "dbgrExecutions"), Qt::Key_F2);
    EXPECT_TRUE(remove->isEnabled());
}

TEST_P(TamorMainWindow, DeleteAsksRightsAndConfirmationThenRefreshesTheList)
{
    // CRI is limited rather than barred, so its receipt stays listed.
    environment->codes = {{"TAMORCRI", "LA"}};
    window->show();
    QApplication::setActiveWindow(window.get());
    environment->documentsSet.open();
    DbGrid *grid = component<DbGrid>(*window, "dbgrReceipts");
    const int number = columnTitled(grid, "Document No");
    ASSERT_EQ(columnTexts(grid, number), QStringList({"000101ENF", "000102CRI", "000104DVI"}));

    // Limited access to the paper's category: the warning and nothing else.
    ASSERT_TRUE(environment->documentsSet.locate(QStringLiteral("RECEIPTNO"), QStringLiteral("000102CRI")));
    // Delete on a receipt of the limited category shows only the rights warning. No question is
    // asked and nothing is deleted.
    QTest::keyClick(grid, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(boxes.shown, QStringList({"warning: You do not have sufficient rights to delete this document."}));
    EXPECT_TRUE(environment->steps.isEmpty());

    // No to the question deletes nothing; Yes deletes and the list is read again.
    boxes.clear();
    ASSERT_TRUE(environment->documentsSet.locate(QStringLiteral("RECEIPTNO"), QStringLiteral("000104DVI")));
    // The recorder's default answer is No, so the question appears and nothing is deleted. With
    // Yes, the menu entry deletes and the list is read again without the receipt.
    QTest::keyClick(grid, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(boxes.shown, QStringList({"question: Delete this Receipt?"}));
    EXPECT_TRUE(environment->steps.isEmpty());
    boxes.answer = true;
    component<QAction>(*window, "miDelete")->trigger();
    EXPECT_EQ(environment->steps, QStringList({"delete 000104DVI"}));
    EXPECT_EQ(columnTexts(grid, number), QStringList({"000101ENF", "000102CRI"}));

    // Executions: their own texts.
    boxes.clear();
    environment->steps.clear();
    // `boxes.answer` is still true, so on the executions tab the writ question is answered Yes at
    // once. The current first row, 000201EXEC, is deleted.
    QTest::keyClick(grid, Qt::Key_F3);
    environment->executionsSet.open();
    QTest::keyClick(component<DbGrid>(*window, "dbgrExecutions"), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(boxes.shown, QStringList({"question: Delete this Writ of Execution and associated Levies?"}));
    EXPECT_EQ(environment->steps, QStringList({"delete 000201EXEC"}));
}

TEST_P(TamorMainWindow, ADeleteStoppedByALockShowsTheHolderAndKeepsTheRecordListed)
{
    RecordLockDetails holder;
    holder.userName = QStringLiteral("DEPUTY");
    holder.computerName = QStringLiteral("CRUISER7");
    holder.programName = QStringLiteral("tamorix");
    holder.tableName = QStringLiteral("LevyPay");
    holder.timeLocked = QDateTime(QDate(2015, 3, 10), QTime(9, 30));
    // Every delete now throws this lock refusal, which carries the holder's details.
    environment->deleteError = EKvDBLockError::refused(holder);
    window->show();
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_F3);
    environment->executionsSet.open();
    DbGrid *grid = component<DbGrid>(*window, "dbgrExecutions");
    boxes.answer = true;

    QTest::keyClick(grid, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(environment->steps, QStringList({"delete 000201EXEC"}));
    // Two boxes in order: the delete question, then an error box whose text is the lock message
    // built from the holder.
    ASSERT_EQ(boxes.kinds.size(), 2);
    EXPECT_EQ(boxes.kinds.last(), MessageBoxes::Kind::Error);
    EXPECT_EQ(boxes.messages.last(), EKvDBLockError::lockMessage(holder));
    EXPECT_TRUE(boxes.messages.last().contains(QStringLiteral("User Name: DEPUTY")));
    // The row was not removed, so the refreshed list still shows the writ, and the dataset is back
    // in Browse state.
    EXPECT_EQ(columnTexts(grid, columnTitled(grid, "Execution No")), QStringList({"000201EXEC"}));
    EXPECT_EQ(environment->executionsSet.state(), Dataset::State::Browse);
}

// Runs every test above once per engine the macro supplies.
TAMORIX_BOTH_ENGINES(TamorMainWindow);

} // namespace
