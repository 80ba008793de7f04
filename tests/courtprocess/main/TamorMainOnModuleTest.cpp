/*
 * Drives the program's main window end to end over a real data module and the employee-master
 * database, once for each engine that TAMORIX_BOTH_ENGINES names. ModuleEnvironment answers the
 * window's questions from plain fields (rights, mobile flag, next number, agency attributes, the
 * signed-in user) and hands document and writ work to the data module. TamorMainOnModule seeds
 * four papers, builds the employee-master module and its connection, and each test calls
 * showWindow before it types, clicks and presses keys in the search bars, saved-search lists and
 * grids. Results are read back from the grid models, the saved-search list, the recorded boxes and
 * direct SQL counts.
 */
#include "courtprocess/data/TamorModuleFixture.h"
#include "courtprocess/main/TamorMainEnvironment.h"
#include "courtprocess/main/fmTamorMain.h"
#include "courtprocess/main/fraSavedSearches.h"
#include "courtprocess/main/fraTMRDocsSearch.h"
#include "courtprocess/main/fraTMRExecsSearch.h"
#include "courtprocess/main/fraTMRSearch.h"
#include "courtprocess/records/fmExecutionInfo.h"
#include "courtprocess/records/fmReceiptInfo.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/data/KvUniqueID.h"
#include "platform/dataset/Currency.h"
#include "framework/data/KvRecordLock.h"
#include "framework/reference/dmEMPMAST.h"
#include "framework/search/KvSearchLib.h"
#include "platform/sql/SqlDateTime.h"
#include "platform/sql/SqlDialect.h"
#include "platform/widgets/DbDateEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Components.h"
#include "tests/support/ModalDialogSteps.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHash>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>

namespace {

// The window's environment over the module's data module and the employee master, with a
// clerk who holds every right.
class ModuleEnvironment : public TamorMainEnvironment
{
public:
    // Holds references only, so the module and the employee-master connection must outlive the
    // environment; TearDown resets the environment before either of them.
    ModuleEnvironment(TdtmTamor &module, TKvMSTable *empMast, TKvSQLDatabase &empMastDatabase)
        : module(module)
        , empMast(empMast)
        , empMastDatabase(empMastDatabase)
    {
    }

    // A section named in codes gets its code and every other section gets FA; with codes
    // {TAMORCRI: LA}, the CRI section answers LA while ENF and the rest answer FA.
    QString accessLevel(const QString &, const QString &, const QString &section) const override
    {
        return codes.value(section, QStringLiteral("FA"));
    }
    void openAgencyTables() override { }
    QString helpPath() const override { return QString(); }
    bool isMobile() const override { return mobile; }
    // The user is set before the handlers run, so each saved-search list registered through
    // AddAfterLoginEvent sees IsLoggedIn true and the person number while it loads. Handlers pile
    // up across windows, which is why a test that builds a second window clears afterLogin first.
    QString login() override
    {
        user = QStringLiteral("CLERK");
        for (const auto &handler : afterLogin)
            handler();
        return user;
    }
    // The argument is ignored; every caller gets perNo, which also ends up as the clerk on new
    // papers and writs.
    QString loginPerNo(const QString &) override { return perNo; }
    QString agencyInfo(const QString &attribute) override
    {
        return agency.value(attribute, QStringLiteral("Demo County Sheriff"));
    }
    QStringList geographyCaptions() override { return {"District", "Beat", "Zone", "Sector"}; }
    QString programVersion() const override { return QStringLiteral("1.0.0.0"); }
    // Passes the categories straight to the data module, which keeps them.
    void setAvailableCategories(const QStringList &categories) override { module.SetAvailableCategories(categories); }
    Dataset *documents() override { return module.tblDocMain; }
    Dataset *executions() override { return module.tblExecMain; }
    // The documents bar searches the module's documents together with the employee-master table
    // given to the constructor.
    TfraDAVSearch *createDocumentsSearch(QWidget *parent) override
    {
        return new TfraTMRDocsSearch(TTMRSearchSources::Documents(module, empMast), parent);
    }
    TfraDAVSearch *createExecutionsSearch(QWidget *parent) override
    {
        return new TfraTMRExecsSearch(TTMRSearchSources::Executions(module, empMast), parent);
    }
    // IsLoggedIn and LoginPerNo read user when they are called, not when the setup is made, so
    // until login() the lists see no person number; the mobile flag is copied so the list can skip
    // reading and storing.
    TSavedSearchesSetup savedSearchesSetup() override
    {
        TSavedSearchesSetup setup;
        setup.MobileInstallation = mobile;
        setup.Database = &empMastDatabase;
        setup.AddAfterLoginEvent = [this](std::function<void()> handler) { afterLogin.push_back(std::move(handler)); };
        setup.IsLoggedIn = [this] { return !user.isEmpty(); };
        setup.LoginPerNo = [this] { return user.isEmpty() ? QString() : perNo; };
        return setup;
    }
    bool showExecPastDueReport() override { return false; }
    bool useAllUnits() override { return true; }
    QStringList unitNames() override { return {}; }
    void openOfficerList(const OfficerListQuery &) override { }
    void setupReportCopies() override { }
    void printReport(TamorReportMenu::Entry, const QString &, const QString &) override { }
    void showConfiguration(QWidget *, const std::function<void(bool)> &) override { }
    // Always picks the same key with category CRI, so a new paper's number is the next number plus
    // CRI, for example HC15TMR000101 becomes HC15TMR000101CRI.
    bool selectProcessType(QString &key, QString &category) override
    {
        key = QStringLiteral("SEEDPROCTYPE0000000005");
        category = QStringLiteral("CRI");
        return true;
    }
    // The Add tests set number to a value the program rejects to reach the error box, then back to
    // a usable one.
    QString nextDocumentNumber() override { return number; }
    void createDocument(const TamorNewDocument &document) override { module.AppendNewDocument(document); }
    void openDocument(const QString &receiptNo) override { module.OpenDocument(receiptNo); }
    // The form would show the new paper: what it would find is noted; with realForms the
    // program's form shows it.
    void showReceiptInfo() override
    {
        // The receipt number of the view's current row is noted before any form appears, so tests
        // can tell which paper was opened even when realForms is off.
        formsShownOn << module.tblDocView->fieldByName(QStringLiteral("ReceiptNo")).asString();
        if (!realForms)
            return;
        // The form is built on first use and kept for later papers.
        if (!receiptForm)
            receiptForm = constructForm<TfrmReceiptInfo>();
        receiptForm->exec();
    }
    void createExecution(const TamorNewExecution &execution) override { module.AppendNewExecution(execution); }
    void openExecution(const QString &receiptNo) override { module.OpenExecution(receiptNo); }
    // Notes the writ's receipt number the same way; the program's own execution form is shown only
    // when realForms is on.
    void showExecutionInfo() override
    {
        formsShownOn << module.tblExecView->fieldByName(QStringLiteral("ReceiptNo")).asString();
        if (realForms)
            ShowExecutionInfo();
    }
    void deleteDocument() override { module.DeleteCurrentDocument(); }
    void deleteExecution() override { module.DeleteCurrentExecution(); }

    // The data module whose tables back the grids and that receives every create, open and delete.
    TdtmTamor &module;
    TKvMSTable *empMast;
    TKvSQLDatabase &empMastDatabase;
    // Read by isMobile and copied into the saved-search setup; it must be set before showWindow to
    // have any effect.
    bool mobile = false;
    // Empty until login(), and the saved-search callbacks treat empty as signed out.
    QString user;
    QString perNo = QStringLiteral("1001");
    std::vector<std::function<void()>> afterLogin;
    // Rights per section, read by accessLevel; empty means full rights everywhere.
    QHash<QString, QString> codes;
    // The answer to nextDocumentNumber; papers get their category appended and writs get EXEC.
    QString number = QStringLiteral("HC15TMR000101");
    // Receipt numbers in the order their forms would have been shown.
    QStringList formsShownOn;
    QHash<QString, QString> agency; // attributes of the primary agency; others answer a name
    // When on, the program's real receipt and execution forms are shown modally, and a test must
    // be ready to close them.
    bool realForms = false;
    std::unique_ptr<TfrmReceiptInfo> receiptForm;
};

// The window as the program builds it: the module's own search bars and saved-search lists.
class TamorMainOnModule : public TamorModuleTest
{
protected:
    // After a skip or fatal failure in the base set-up nothing else is built, and TearDown only
    // resets empty pointers.
    void SetUp() override
    {
        TamorModuleTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // HC is the first part of every number here, including the prefix the number edit shows.
        SetAgencyAbbreviationSource([] { return QStringLiteral("HC"); });
        // Question boxes get the answer true unless a test changes it.
        boxes.answer = true;
        module = createModule();
        empMastModule = std::make_unique<TdtmEMPMAST>();
        empMastModule->DataModuleCreate();
        // The employee-master connection uses the suite's EMPMAST connection string, so saved
        // searches are stored apart from the papers.
        empMastDatabase.SetConnectString(suite->connectionString(QStringLiteral("EMPMAST")));
        environment = std::make_unique<ModuleEnvironment>(*module, empMastModule->tblEmpMast, empMastDatabase);

        // Four papers: ADAMS, JOHN and ADAMSON, PAUL match an ADAMS search and are not served;
        // ADAMS, MARY matches but is served, so the default status filter hides it; BAKER, LEE
        // matches only a BAKER search.
        addDocument(QStringLiteral("HC15TMR000001CLD"), QStringLiteral("CLD"), QStringLiteral("NOT SERVED"),
                    QStringLiteral("ADAMS, JOHN"));
        addDocument(QStringLiteral("HC15TMR000002ENF"), QStringLiteral("ENF"), QStringLiteral("SERVED"),
                    QStringLiteral("ADAMS, MARY"));
        addDocument(QStringLiteral("HC15TMR000003NON"), QStringLiteral("NON"), QStringLiteral("NOT SERVED"),
                    QStringLiteral("ADAMSON, PAUL"));
        addDocument(QStringLiteral("HC15TMR000004CLD"), QStringLiteral("CLD"), QStringLiteral("NOT SERVED"),
                    QStringLiteral("BAKER, LEE"));
    }

    // The window goes first because it uses the environment, and the environment holds references
    // into the module and the connection, which go last.
    void TearDown() override
    {
        window.reset();
        environment.reset();
        empMastDatabase.Disconnect();
        empMastModule.reset();
        module.reset();
        TamorModuleTest::TearDown();
    }

    // Writes a receipt row and one subject row joined by receipt number, each with its own new
    // unique key, so the grid lists one row per subject.
    void addDocument(const QString &number, const QString &category, const QString &status, const QString &name)
    {
        run(*tamor, QStringLiteral("INSERT INTO receipts (uniquekey, receiptno, category, status) VALUES (?, ?, ?, ?)"),
            {NewUniqueKey(), number, category, status});
        run(*tamor, QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, name) VALUES (?, ?, ?)"),
            {NewUniqueKey(), number, name});
    }

    // A paper received at a time of day (in SqlDateTime::TextFormat), as each engine stores it.
    void addReceivedDocument(const QString &number, const QString &name, const QString &received)
    {
        addDocument(number, QStringLiteral("CLD"), QStringLiteral("NOT SERVED"), name);
        // The text is parsed with the engine-neutral format and bound through the dialect, so each
        // engine stores the time of day in its own way.
        const QDateTime when = QDateTime::fromString(received, SqlDateTime::TextFormat);
        run(*tamor, QStringLiteral("UPDATE receipts SET receivedate = ? WHERE receiptno = ?"),
            {dialect().dateTimeParameter(when), number});
    }

    // Uses EXPECT rather than ASSERT, so a missing widget is reported under its name and null is
    // returned to the caller.
    template<typename Widget = QLineEdit>
    Widget *inDocsBar(const char *name) const
    {
        auto *widget = component<Widget>(*docsBar(), QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    // Types into the widget that has the focus, as the keyboard does.
    static void typeHere(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    // Sends the key to whichever widget holds the focus at that moment, so focus moves made by the
    // window itself are followed.
    static void pressHere(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // AfterConstruction runs before show so the window is complete when it first appears. The
    // terminator collects exit codes instead of ending the process, and making the window active
    // lets keys sent to the focus widget reach it.
    void showWindow()
    {
        window = std::make_unique<TfrmTamorMain>(*environment);
        window->AfterConstruction();
        window->setTerminator([this](int code) { exitCodes << code; });
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    // The documents search bar, also used to reach its fields by object name.
    TfraDAVSearch *docsBar() const { return window->fraTMRDocsSearch(); }
    // The documents tab's saved-search list widget, whose captions listCaptions reads.
    QListWidget *docsList() const { return component<QListWidget>(*window->fraDocsSavedSearches(), "lvSavedSearches"); }

    // A subject-name search typed into the documents bar and run with its Search button.
    void searchSubject(const QString &name)
    {
        // Page 1 of pcSearch holds edtSubjectName; the text is set directly and the search starts
        // from the Search button, not from a key.
        component<QTabWidget>(*docsBar(), "pcSearch")->setCurrentIndex(1);
        component<QLineEdit>(*docsBar(), "edtSubjectName")->setText(name);
        QTest::mouseClick(component<QPushButton>(*docsBar(), "btnApply"), Qt::LeftButton);
    }

    // Every column whose header equals the title adds its cells top to bottom, trimmed of padding;
    // an unknown title gives an empty list.
    QStringList gridColumn(const QString &title, const char *gridName = "dbgrReceipts") const
    {
        const DbGrid *grid = component<DbGrid>(*window, QLatin1String(gridName));
        QStringList texts;
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            if (grid->model()->headerData(column, Qt::Horizontal).toString() != title)
                continue;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                texts << grid->model()->index(row, column).data().toString().trimmed();
        }
        return texts;
    }

    // Captions in list order, empty when nothing has been saved or loaded.
    QStringList listCaptions() const
    {
        QStringList captions;
        for (int row = 0; row < docsList()->count(); ++row)
            captions << docsList()->item(row)->text();
        return captions;
    }

    // Counts every stored search in the employee-master database, whatever its program or person
    // number.
    int storedSearches() { return scalar(*empmast, QStringLiteral("SELECT COUNT(*) FROM savedsearches")).toInt(); }

    // Created in SetUp and reset last, after everything that refers to it.
    std::unique_ptr<TdtmTamor> module;
    std::unique_ptr<TdtmEMPMAST> empMastModule;
    TKvSQLDatabase empMastDatabase;
    std::unique_ptr<ModuleEnvironment> environment;
    std::unique_ptr<TfrmTamorMain> window;
    // Question answers come from answer; messages and shown collect what the boxes said.
    MessageBoxRecorder boxes; // the window's, search bars' and saved-search list's boxes
    // Codes the window passed to its terminator, in order.
    QList<int> exitCodes;
};

// Checks the first search of a fresh window and the effect of the served-papers switch on the same
// result.
TEST_P(TamorMainOnModule, ASubjectSearchFillsTheDocumentsGrid)
{
    showWindow();
    ASSERT_TRUE(window->isVisible());
    ASSERT_NE(dynamic_cast<TfraTMRDocsSearch *>(docsBar()), nullptr);
    ASSERT_NE(dynamic_cast<TfraTMRExecsSearch *>(window->fraTMRExecsSearch()), nullptr);
    // No search has run yet, so the grid has no rows.
    EXPECT_TRUE(gridColumn(QStringLiteral("Name")).isEmpty()) << "the list starts empty";
    // The search group box makes room for the bar's fields.
    component<QTabWidget>(*docsBar(), "pcSearch")->setCurrentIndex(1);
    // Layout runs in the event loop, so sizes are read only after pending events are processed.
    QApplication::processEvents();
    const auto *nameEdit = component<QLineEdit>(*docsBar(), "edtSubjectName");
    EXPECT_GE(nameEdit->height(), nameEdit->minimumSizeHint().height());

    // ADAMS also matches ADAMSON by prefix, so the served ADAMS, MARY is the only match the filter
    // removes.
    searchSubject(QStringLiteral("ADAMS"));
    // Served documents stay hidden while the status filter is on.
    EXPECT_EQ(gridColumn(QStringLiteral("Name")), QStringList({"ADAMS, JOHN", "ADAMSON, PAUL"}));
    EXPECT_EQ(gridColumn(QStringLiteral("Document No")), QStringList({"HC15TMR000001CLD", "HC15TMR000003NON"}));
    // A finished search hands the focus to the grid.
    EXPECT_EQ(QApplication::focusWidget(), component<DbGrid>(*window, "dbgrReceipts"));

    // With served processes shown, ADAMS, MARY joins the list and the title reports the filter as
    // OFF.
    component<QAction>(*window, "ViewSatSvdProcesses")->trigger();
    EXPECT_EQ(gridColumn(QStringLiteral("Name")), QStringList({"ADAMS, JOHN", "ADAMS, MARY", "ADAMSON, PAUL"}));
    EXPECT_EQ(window->windowTitle(), "TAMORIX [Sort: Name]  [Filter: OFF]");
    EXPECT_TRUE(boxes.messages.isEmpty()) << boxes.messages.join('\n').toStdString();
}

// Follows one search from the bar into storage, back out of the list, and into a second window for
// the same user.
TEST_P(TamorMainOnModule, ASavedSearchMakesTheRoundTripThroughTheList)
{
    showWindow();
    ASSERT_TRUE(docsList());
    EXPECT_TRUE(listCaptions().isEmpty());

    searchSubject(QStringLiteral("ADAMS"));
    // The bar's full state as text, used to prove that opening restores it exactly.
    const QString state = docsBar()->SearchString();
    const QStringList rows = gridColumn(QStringLiteral("Document No"));
    ASSERT_EQ(rows.size(), 2);
    auto *save = component<QPushButton>(*docsBar(), "btnSave");
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(listCaptions(), QStringList({"Search 1"}));
    EXPECT_EQ(storedSearches(), 1);
    // The row carries the program name under which the lists look it up.
    EXPECT_EQ(scalar(*empmast, QStringLiteral("SELECT programname FROM savedsearches")).toString(), "RADAVUVOD");

    // Another search, then the bar cleared: the saved one brings back its state and its rows.
    searchSubject(QStringLiteral("BAKER"));
    EXPECT_EQ(gridColumn(QStringLiteral("Name")), QStringList({"BAKER, LEE"}));
    QTest::mouseClick(component<QPushButton>(*docsBar(), "btnClearAll"), Qt::LeftButton);
    // Clear All must really change the state, or the restore check below would prove nothing.
    EXPECT_NE(docsBar()->SearchString(), state);

    docsList()->setCurrentRow(0);
    // Opening the selected item restores the bar's state and also runs the search, so the grid
    // rows match again.
    component<QAction>(*window->fraDocsSavedSearches(), "miSavedSearchOpen")->trigger();
    EXPECT_EQ(docsBar()->SearchString(), state);
    EXPECT_EQ(component<QLineEdit>(*docsBar(), "edtSubjectName")->text(), "ADAMS");
    EXPECT_EQ(gridColumn(QStringLiteral("Document No")), rows);

    // A new window of the same user finds the search in its list.
    window.reset();
    // The destroyed window's handlers are dropped, so the next login only calls the new window's
    // lists.
    environment->afterLogin.clear();
    showWindow();
    EXPECT_EQ(listCaptions(), QStringList({"Search 1"}));
    EXPECT_TRUE(boxes.messages.isEmpty()) << boxes.messages.join('\n').toStdString();
}

// A search already stored for person 1001 is neither listed nor joined by a new one while mobile
// is on.
TEST_P(TamorMainOnModule, AMobileInstallationNeitherReadsNorKeepsSavedSearches)
{
    run(*empmast,
        QStringLiteral(
            "INSERT INTO savedsearches (uniquekey, programname, perno, searchname, searchstate, searchsummary) "
            "VALUES (?, 'RADAVUVOD', '1001', 'Search 1', '', '')"),
        {NewUniqueKey()});
    environment->mobile = true;
    showWindow();
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(listCaptions().isEmpty());
    searchSubject(QStringLiteral("ADAMS"));
    QTest::mouseClick(component<QPushButton>(*docsBar(), "btnSave"), Qt::LeftButton);
    EXPECT_TRUE(listCaptions().isEmpty());
    // Save added nothing: the only row is the one inserted before the window opened.
    EXPECT_EQ(storedSearches(), 1);
}

// One menu entry hides or shows both tabs' saved-search lists, and its text tells the next action.
TEST_P(TamorMainOnModule, HidingTheSavedSearchesKeepsTheGrids)
{
    showWindow();
    QAction *entry = component<QAction>(*window, "miShowHideSavedSearches");
    entry->trigger();
    EXPECT_TRUE(window->fraDocsSavedSearches()->isHidden());
    EXPECT_TRUE(window->fraExecsSavedSearches()->isHidden());
    EXPECT_TRUE(component<DbGrid>(*window, "dbgrReceipts")->isVisible());
    EXPECT_EQ(entry->text(), "Show Saved Sea&rches");
    // From the other tab, where the documents list is off screen, both come back.
    component<QTabWidget>(*window, "pcTabs")->setCurrentWidget(component<QWidget>(*window, "tabExecutions"));
    entry->trigger();
    EXPECT_FALSE(window->fraDocsSavedSearches()->isHidden());
    EXPECT_TRUE(window->fraExecsSavedSearches()->isVisible());
    EXPECT_TRUE(component<DbGrid>(*window, "dbgrExecutions")->isVisible());
    EXPECT_EQ(entry->text(), "Hide Saved Sea&rches");
}

// Each paper is received at a different time of day, so a date-only bound shows whether the whole
// day is searched.
TEST_P(TamorMainOnModule, ATypedDateIsKeptAndSearchedForWhenLeftBySearchEnterOrTab)
{
    addReceivedDocument(QStringLiteral("HC25TMR000010CLD"), QStringLiteral("FEBRUARY, LAST"),
                        QStringLiteral("2025-02-28 16:00:00"));
    addReceivedDocument(QStringLiteral("HC25TMR000011CLD"), QStringLiteral("MARCH, FIRST"),
                        QStringLiteral("2025-03-01 14:30:00"));
    addReceivedDocument(QStringLiteral("HC25TMR000012CLD"), QStringLiteral("MARCH, SECOND"),
                        QStringLiteral("2025-03-02 09:00:00"));
    showWindow();
    auto *from = inDocsBar<DbDateEdit>("dtpReceiveDateFrom");
    auto *to = inDocsBar<DbDateEdit>("dtpReceiveDateTo");

    // Alt+5 opens page 4 of the bar; two Tabs from its first field reach the from date.
    pressHere(Qt::Key_5, Qt::AltModifier); // the Misc page; its first field has the focus
    EXPECT_EQ(inDocsBar<QTabWidget>("pcSearch")->currentIndex(), 4);
    pressHere(Qt::Key_Tab);
    pressHere(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), from);
    typeHere(QStringLiteral("3/1/2025"));
    pressHere(Qt::Key_Tab);
    // The text survives the Tab, so leaving the field does not throw the typed date away.
    EXPECT_EQ(from->text(), "3/1/2025") << "leaving the field keeps the typed date";
    ASSERT_EQ(QApplication::focusWidget(), to);
    // A two-digit year is typed; the search expands it, so the field shows 3/1/2025 afterwards.
    typeHere(QStringLiteral("3/1/25"));
    QTest::mouseClick(inDocsBar<QPushButton>("btnApply"), Qt::LeftButton);
    EXPECT_EQ(to->text(), "3/1/2025");
    // From and to are both 3/1/2025, yet the 14:30 paper is found, so the to date counts up to the
    // end of that day; the February and 3/2 papers stay out.
    EXPECT_EQ(gridColumn(QStringLiteral("Name")), QStringList({"MARCH, FIRST"})) << "the whole day, its afternoon too";

    // Changed and searched with Enter in the field.
    to->setFocus();
    pressHere(Qt::Key_A, Qt::ControlModifier);
    typeHere(QStringLiteral("3/2/2025"));
    // Enter in the date field runs the search; the range now ends on 3/2, taking in the 09:00
    // paper.
    pressHere(Qt::Key_Return);
    EXPECT_EQ(gridColumn(QStringLiteral("Name")), QStringList({"MARCH, FIRST", "MARCH, SECOND"}));

    // Changed and searched with F8: the search leaves the focus in the grid.
    from->setFocus();
    pressHere(Qt::Key_A, Qt::ControlModifier);
    typeHere(QStringLiteral("2/28/2025"));
    // F8 from the date field searches from 2/28, which adds the 16:00 paper on that day.
    pressHere(Qt::Key_F8);
    EXPECT_EQ(gridColumn(QStringLiteral("Name")), QStringList({"FEBRUARY, LAST", "MARCH, FIRST", "MARCH, SECOND"}));
    EXPECT_EQ(QApplication::focusWidget(), component<DbGrid>(*window, "dbgrReceipts"));
    EXPECT_TRUE(boxes.messages.isEmpty()) << boxes.messages.join('\n').toStdString();
}

// Each typed text names a month or day that does not exist, and each must be refused the same way.
TEST_P(TamorMainOnModule, ADateThatDoesNotExistStaysRedWithItsReasonAndStopsSearchAndSave)
{
    addReceivedDocument(QStringLiteral("HC25TMR000011CLD"), QStringLiteral("MARCH, FIRST"),
                        QStringLiteral("2025-03-01 14:30:00"));
    showWindow();
    auto *from = inDocsBar<DbDateEdit>("dtpReceiveDateFrom");
    for (const QString &typed :
         {QStringLiteral("31/02/2024"), QStringLiteral("2/30/24"), QStringLiteral("13/13/2025")}) {
        SCOPED_TRACE(typed.toStdString());
        // Boxes are cleared each round so the counts below belong to this text only.
        boxes.messages.clear();
        // F10 clears the previous round's text before the misc page is opened and the new one
        // typed.
        pressHere(Qt::Key_F10);
        pressHere(Qt::Key_5, Qt::AltModifier);
        from->setFocus();
        typeHere(typed);
        pressHere(Qt::Key_Tab);
        EXPECT_EQ(from->text(), typed) << "the text stays as typed";
        EXPECT_EQ(from->toolTip(), QStringLiteral("'%1' is not a valid date").arg(typed));
        EXPECT_EQ(from->palette().color(QPalette::Text), QColor(Qt::red));

        // The module's where clause is snapshotted so any search that did run would show up as a
        // change.
        const QString whereBefore = module->tblDocMain->sql().whereLine();
        pressHere(Qt::Key_F8);
        EXPECT_EQ(boxes.messages, QStringList({QStringLiteral("Receive Date: '%1' is not a valid date.\n\n"
                                                              "Correct it or clear it, then search again.")
                                                   .arg(typed)}));
        EXPECT_EQ(module->tblDocMain->sql().whereLine(), whereBefore) << "no search ran";
        // The focus returns to the bad field so it can be corrected.
        EXPECT_EQ(QApplication::focusWidget(), from);
        // F9 is refused too: a second box appears and nothing reaches storage.
        pressHere(Qt::Key_F9);
        EXPECT_EQ(boxes.messages.size(), 2);
        EXPECT_EQ(storedSearches(), 0);
    }
    // Clear empties the field and its mark.
    pressHere(Qt::Key_F10);
    EXPECT_TRUE(from->text().isEmpty());
    EXPECT_FALSE(from->hasInvalidText());
}

// The search, save and clear keys act from any widget on the tab, while Enter opens a paper only
// when the grid has the focus.
TEST_P(TamorMainOnModule, SearchSaveAndClearKeysWorkAnywhereOnTheTabAndEnterOpensOnlyInTheGrid)
{
    // Information boxes are recorded separately, so opening a paper can be shown not to raise one.
    InformationBoxRecorder information;
    showWindow();
    pressHere(Qt::Key_2, Qt::AltModifier);
    typeHere(QStringLiteral("ADAMS"));
    // Enter in the name field searches and moves the focus into the grid.
    pressHere(Qt::Key_Return);
    EXPECT_EQ(gridColumn(QStringLiteral("Name")), QStringList({"ADAMS, JOHN", "ADAMSON, PAUL"}));
    DbGrid *grid = component<DbGrid>(*window, "dbgrReceipts");
    ASSERT_EQ(QApplication::focusWidget(), grid);

    QTest::keyClick(grid, Qt::Key_F9);
    EXPECT_EQ(listCaptions(), QStringList({"Search 1"})) << "F9 right after a search, from the grid";
    docsList()->setFocus();
    // F10 from the saved-search list clears the bar, and F8 from the same list runs the search
    // typed afterwards.
    QTest::keyClick(docsList(), Qt::Key_F10);
    EXPECT_TRUE(inDocsBar("edtSubjectName")->text().isEmpty());
    inDocsBar("edtSubjectName")->setText(QStringLiteral("BAKER"));
    QTest::keyClick(docsList(), Qt::Key_F8);
    EXPECT_EQ(gridColumn(QStringLiteral("Name")), QStringList({"BAKER, LEE"}));

    // Enter in the grid opens the row, it does not search.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(environment->formsShownOn, QStringList({"HC15TMR000004CLD"}));
    EXPECT_TRUE(information.messages.isEmpty());
    EXPECT_EQ(gridColumn(QStringLiteral("Name")), QStringList({"BAKER, LEE"}));
    EXPECT_TRUE(boxes.messages.isEmpty());

    // The page's key leads back to its first field, also when the page is showing already.
    pressHere(Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), inDocsBar("edtSubjectName"));
}

// Two more subjects on the ADAMSON paper give it three rows in the grid; opening from its third
// row must come back to that same subject.
TEST_P(TamorMainOnModule, OpenComesBackToTheSameSubjectOfADocumentWithSeveral)
{
    run(*tamor, QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, name) VALUES (?, ?, ?), (?, ?, ?)"),
        {QStringLiteral("SUBJECT-B"), QStringLiteral("HC15TMR000003NON"), QStringLiteral("ADAMSON, RUTH"),
         QStringLiteral("SUBJECT-C"), QStringLiteral("HC15TMR000003NON"), QStringLiteral("ADAMSON, ZOE")});
    showWindow();
    searchSubject(QStringLiteral("ADAMS"));
    Dataset *documents = module->tblDocMain;
    // Locate moves the grid's current row to the ZOE subject before Open acts on it.
    ASSERT_TRUE(documents->locate(QStringLiteral("SubjectKey"), QStringLiteral("SUBJECT-C")));
    component<QAction>(*window, "actOpen")->trigger();
    EXPECT_EQ(environment->formsShownOn, QStringList({"HC15TMR000003NON"}));
    EXPECT_EQ(documents->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("ADAMSON, ZOE"));
    // Expects the subjects table to hold that paper's three subjects after opening.
    EXPECT_EQ(module->tblSubjects->recordCount(), 3);
}

// Tab and Shift+Tab move out of the grid to the other controls instead of moving between cells.
TEST_P(TamorMainOnModule, TabAndShiftTabLeaveTheGridForTheOtherControls)
{
    showWindow();
    searchSubject(QStringLiteral("ADAMS"));
    DbGrid *grid = component<DbGrid>(*window, "dbgrReceipts");
    ASSERT_EQ(QApplication::focusWidget(), grid);
    const QModelIndex current = grid->currentIndex();

    QSet<QString> reached;
    // The loop stops after forty presses, so a Tab order that never returns to the grid fails
    // instead of hanging.
    for (int i = 0; i < 40; ++i) {
        pressHere(Qt::Key_Tab);
        if (QApplication::focusWidget() == grid)
            break;
        reached << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(QApplication::focusWidget(), grid) << "Tab comes round to the grid again";
    EXPECT_EQ(grid->currentIndex(), current) << "and has not moved in it";
    for (const char *name : {"lvSavedSearches", "btnApply", "btnSave", "btnClearAll", "edtSubjectName"})
        EXPECT_TRUE(reached.contains(QLatin1String(name))) << name;

    // Shift+Tab leaves the grid, and one Tab brings the focus back to it.
    pressHere(Qt::Key_Backtab);
    EXPECT_NE(QApplication::focusWidget(), grid);
    pressHere(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Down);
    // Down still moves one row, so the arrow keys keep working in the grid.
    EXPECT_EQ(grid->currentIndex().row(), current.row() + 1) << "the arrow keys move in the grid";
}

// The number edit always starts with the agency letters, the two-digit year and TMR, and pads the
// typed number to six digits.
TEST_P(TamorMainOnModule, TheNumberEditKeepsItsPrefixHoweverItIsEntered)
{
    showWindow();
    const QString prefix =
        QStringLiteral("HC") + QDate::currentDate().toString(QStringLiteral("yy")) + QStringLiteral("TMR");
    QLineEdit *number = inDocsBar("edtTmrNumber");
    QLineEdit *agency = inDocsBar("edtAgencyNo");
    // Alt+1 shows the page that holds both the number and the agency fields.
    pressHere(Qt::Key_1, Qt::AltModifier);

    // Entered by Shift+Tab: the prefix, the caret at its end, nothing selected.
    agency->setFocus();
    pressHere(Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), number);
    EXPECT_EQ(number->text(), prefix);
    EXPECT_FALSE(number->hasSelectedText());
    typeHere(QStringLiteral("123"));
    EXPECT_EQ(number->text(), prefix + QStringLiteral("123"));
    pressHere(Qt::Key_Tab);
    // On leaving, 123 is padded to six digits, giving the prefix followed by 000123.
    EXPECT_EQ(number->text(), prefix + QStringLiteral("000123"));

    // Entered again: the six number digits are selected, so typing replaces them.
    pressHere(Qt::Key_Backtab);
    EXPECT_EQ(number->selectedText(), QStringLiteral("000123"));
    typeHere(QStringLiteral("45"));
    // The six selected digits are replaced by 45, which stays unpadded until the field is left.
    EXPECT_EQ(number->text(), prefix + QStringLiteral("45"));

    // Entered by Tab from the field before it.
    QWidget *before = number->previousInFocusChain();
    // Walks back along the focus chain past widgets that take no Tab focus or are hidden or
    // disabled, to find the field a Tab really comes from.
    while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible() || !before->isEnabled())
        before = before->previousInFocusChain();
    before->setFocus();
    pressHere(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), number);
    EXPECT_EQ(number->selectedText(), QStringLiteral("000045"));

    // Entered by a click: the same, wherever the click lands.
    agency->setFocus();
    // The click lands five pixels from the left edge, over the prefix, and still selects the
    // digits.
    QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(5, number->height() / 2));
    EXPECT_EQ(QApplication::focusWidget(), number);
    EXPECT_EQ(number->selectedText(), QStringLiteral("000045"));
}

// Esc first closes an open drop-down list; only an Esc with no list open asks to exit, and answer
// false keeps the window open.
TEST_P(TamorMainOnModule, EscClosesAnOpenListAndOnlyThenAsksToExit)
{
    showWindow();
    boxes.answer = false;

    pressHere(Qt::Key_5, Qt::AltModifier);
    // Alt+Down on the misc page's first field opens the Status list as the active popup.
    pressHere(Qt::Key_Down, Qt::AltModifier); // the Status list drops down
    QWidget *list = QApplication::activePopupWidget();
    ASSERT_TRUE(list);
    pressHere(Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(boxes.count(MessageBoxes::Kind::Question), 0) << "Esc closed the list only";
    pressHere(Qt::Key_Escape);
    EXPECT_EQ(boxes.count(MessageBoxes::Kind::Question), 1);
    // Esc in the grid asks the same exit question.
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_Escape);
    EXPECT_EQ(boxes.count(MessageBoxes::Kind::Question), 2);
    EXPECT_TRUE(window->isVisible());
}

// A two-line clipboard text is pasted as one line: the break becomes a space and the text is
// upper-cased, giving ADAMS, JOHN.
TEST_P(TamorMainOnModule, PastedLinesAreSearchedAsOneLineWithSpaces)
{
    showWindow();
    pressHere(Qt::Key_2, Qt::AltModifier);
    QApplication::clipboard()->setText(QStringLiteral("adams,\njohn"));
    pressHere(Qt::Key_V, Qt::ControlModifier);
    pressHere(Qt::Key_F8);
    EXPECT_EQ(gridColumn(QStringLiteral("Name")), QStringList({"ADAMS, JOHN"}));
    EXPECT_EQ(inDocsBar("edtSubjectName")->text(), "ADAMS, JOHN");
}

// Add works on an empty list: the new paper gets its template fee, state plaintiff and clerk, and
// a search then lists it.
TEST_P(TamorMainOnModule, AddCreatesThePaperAndSearchesForItWhenTheListDoesNotShowIt)
{
    run(*tamor, QStringLiteral("UPDATE templates SET crifee = 40"));
    // The template table is refreshed so the module reads the fee just written.
    module->tblTemplates->refresh();
    showWindow();
    EXPECT_TRUE(gridColumn(QStringLiteral("Document No")).isEmpty());
    // The organisation's state gives the plaintiff, so FL turns into STATE OF FL.
    window->xsOrgState = QStringLiteral("FL");

    // A number that cannot be had: the box, and neither a paper nor a form.
    environment->number = QStringLiteral("ERRORERRORERROR");
    const int papers = scalar(*tamor, QStringLiteral("SELECT count(*) FROM receipts")).toInt();
    // Insert in the grid with an unusable number shows the error box and stops before any row or
    // form exists.
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_Insert);
    EXPECT_EQ(
        boxes.shown,
        QStringList({"error: Error Getting Next Receipt Number\r\nIf problem persists, see your administrator."}));
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM receipts")).toInt(), papers);
    EXPECT_TRUE(environment->formsShownOn.isEmpty());

    boxes.clear();
    environment->number = QStringLiteral("HC15TMR000101");
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_Insert);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    // The number plus the category from selectProcessType gives HC15TMR000101CRI.
    EXPECT_EQ(environment->formsShownOn, QStringList({"HC15TMR000101CRI"}));
    QSqlQuery paper = run(
        *tamor, QStringLiteral(
                    "SELECT servicecost, plaintiff, clerk, status FROM receipts WHERE receiptno = 'HC15TMR000101CRI'"));
    ASSERT_TRUE(paper.next());
    // The service cost is the template's crifee of 40 and the clerk is perNo.
    EXPECT_EQ(Currency::fromString(paper.value(0).toString()), Currency::fromUnits(40));
    EXPECT_EQ(paper.value(1).toString(), QStringLiteral("STATE OF FL"));
    EXPECT_EQ(paper.value(2).toString(), QStringLiteral("1001"));
    EXPECT_EQ(paper.value(3).toString(), QStringLiteral("NOT SERVED"));
    // The empty list did not hold the new paper: a search for its number does.
    EXPECT_EQ(gridColumn(QStringLiteral("Document No")), QStringList({"HC15TMR000101CRI"}));
}

// Add on the executions tab creates a writ with today's date, the clerk, a NOT SATISFIED status,
// the county and the certification fee from the template.
TEST_P(TamorMainOnModule, AddOnTheExecutionsTabCreatesTheWritWithItsDefaults)
{
    run(*tamor, QStringLiteral("UPDATE templates SET certificationfee = 12.5"));
    module->tblTemplates->refresh();
    showWindow();
    window->xsOrgCounty = QStringLiteral("HARLOW");
    // F3 switches to the executions tab, where the writs grid receives the keys.
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_F3);
    DbGrid *grid = component<DbGrid>(*window, "dbgrExecutions");

    // A number that cannot be had: the box, and neither a writ nor a form.
    environment->number = QStringLiteral("ERRORERRORERROR");
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(
        boxes.shown,
        QStringList({"error: Error Getting Next Receipt Number\r\nIf problem persists, see your administrator."}));
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM dockets")).toInt(), 0);
    EXPECT_TRUE(environment->formsShownOn.isEmpty());

    boxes.clear();
    environment->number = QStringLiteral("HC15TMR000101");
    // One second is taken off the start time so a writ stamped in the same second still compares
    // as later.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(environment->formsShownOn, QStringList({"HC15TMR000101EXEC"}));
    QSqlQuery writ = run(*tamor, QStringLiteral("SELECT receivedate, receivetime, clerk, status, statusdate, county, "
                                                "printcomments, certificationfee, docketfee FROM dockets"));
    ASSERT_TRUE(writ.next());
    // Receive and status dates hold the date at midnight, while the receive time only has to fall
    // within a minute of the start.
    EXPECT_EQ(writ.value(0).toDateTime(), QDateTime(before.date(), QTime(0, 0)));
    EXPECT_LE(qAbs(writ.value(1).toDateTime().time().secsTo(before.time())), 60);
    EXPECT_EQ(writ.value(2).toString(), QStringLiteral("1001"));
    EXPECT_EQ(writ.value(3).toString(), QStringLiteral("NOT SATISFIED"));
    EXPECT_EQ(writ.value(4).toDateTime(), QDateTime(before.date(), QTime(0, 0)));
    EXPECT_EQ(writ.value(5).toString(), QStringLiteral("HARLOW"));
    EXPECT_EQ(writ.value(6).toInt(), 1);
    EXPECT_EQ(Currency::fromString(writ.value(7).toString()), Currency::fromString(QStringLiteral("12.50")));
    // No docket fee is set, and exactly one writ exists.
    EXPECT_TRUE(writ.value(8).isNull());
    EXPECT_FALSE(writ.next());
    // The empty list did not hold the new writ: a search for its number does.
    EXPECT_EQ(gridColumn(QStringLiteral("Execution No"), "dbgrExecutions"), QStringList({"HC15TMR000101EXEC"}));
}

// A new paper shows the agency's county of the master configuration as the county list names it,
// on the program's own forms, and stores the text it shows.
TEST_P(TamorMainOnModule, NewDocumentAndNewWritStoreTheCountyTheyShow)
{
    // The county lookup has HARLOW in upper case while the agency answers Harlow with a trailing
    // space, so the forms must match it to the lookup's text.
    run(*tamor, QStringLiteral("INSERT INTO tamorlookup (uniquekey, code, name) VALUES (?, 'Y', 'HARLOW')"),
        {NewUniqueKey()});
    environment->agency.insert(QStringLiteral("ORGCOUNTY"), QStringLiteral("Harlow "));
    environment->realForms = true;
    // The forms reach the module through dtmTamor, and the scope guard sets it back to null
    // however the test ends.
    dtmTamor = module.get();
    const QScopeGuard noModule([] { dtmTamor = nullptr; });
    showWindow();
    QStringList shown;
    // Records the county each form shows, then closes it with Esc.
    const auto readAndClose = [&shown](QDialog *form) {
        shown << component<DbLookupCombo>(*form, "dblcCounty")->currentText();
        QTest::keyClick(form, Qt::Key_Escape);
    };

    {
        // The step runs on the receipt form that Insert opens modally; zero pending steps means
        // the form really appeared and was closed.
        ModalDialogSteps<TfrmReceiptInfo> steps{[&](TfrmReceiptInfo *form) { readAndClose(form); }};
        QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_Insert);
        EXPECT_EQ(steps.pending(), 0);
    }
    QApplication::setActiveWindow(window.get()); // the form gone, the window's keys are its own again
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_F3);
    {
        ModalDialogSteps<TfrmExecutionInfo> steps{[&](TfrmExecutionInfo *form) { readAndClose(form); }};
        QTest::keyClick(component<DbGrid>(*window, "dbgrExecutions"), Qt::Key_Insert);
        EXPECT_EQ(steps.pending(), 0);
    }

    EXPECT_EQ(shown, QStringList({"HARLOW", "HARLOW"}));
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT county FROM receipts WHERE receiptno = 'HC15TMR000101CRI'")),
              QStringLiteral("HARLOW"));
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT county FROM dockets WHERE receiptno = 'HC15TMR000101EXEC'")),
              QStringLiteral("HARLOW"));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
}

TEST_P(TamorMainOnModule, DeleteRemovesAPaperWholeButNotOneTheUserMayOnlyView)
{
    // ENF papers give full rights while CRI papers give LA, which is too little to delete.
    environment->codes = {{"TAMORENF", "FA"}, {"TAMORCRI", "LA"}};
    addDocument(QStringLiteral("HC15TMR000005CRI"), QStringLiteral("CRI"), QStringLiteral("NOT SERVED"),
                QStringLiteral("CROSS, AMY"));
    // A fee, a second subject and an attachment give the ENF paper rows in three more tables, all
    // of which must go with it.
    run(*tamor,
        QStringLiteral(
            "INSERT INTO receiptfee (uniquekey, receiptno, type, amount) VALUES ('F1', 'HC15TMR000002ENF', 'BOND', 5)"));
    run(*tamor,
        QStringLiteral(
            "INSERT INTO subjects (uniquekey, receiptno, role, name) VALUES ('S9', 'HC15TMR000002ENF', 'D', 'OWES, ME')"));
    run(*tamor,
        QStringLiteral(
            "INSERT INTO tamorattachments (uniquekey, receiptno, filename) VALUES ('T1', 'HC15TMR000002ENF', 'a.pdf')"));
    showWindow();
    component<QAction>(*window, "ViewSatSvdProcesses")->trigger();
    // With served papers shown, the HC15TMR prefix lists all five papers.
    qobject_cast<TfraTMRSearch *>(docsBar())->SearchForTMRNumber(QStringLiteral("HC15TMR"));
    DbGrid *grid = component<DbGrid>(*window, "dbgrReceipts");
    boxes.answer = true;

    ASSERT_TRUE(module->tblDocMain->locate(QStringLiteral("RECEIPTNO"), QStringLiteral("HC15TMR000005CRI")));
    QTest::keyClick(grid, Qt::Key_D, Qt::AltModifier);
    // The CRI paper is refused with a warning and keeps its row.
    EXPECT_EQ(boxes.shown, QStringList({"warning: You do not have sufficient rights to delete this document."}));
    EXPECT_EQ(
        scalar(*tamor, QStringLiteral("SELECT count(*) FROM receipts WHERE receiptno = 'HC15TMR000005CRI'")).toInt(),
        1);

    boxes.clear();
    ASSERT_TRUE(module->tblDocMain->locate(QStringLiteral("RECEIPTNO"), QStringLiteral("HC15TMR000002ENF")));
    QTest::keyClick(grid, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(boxes.shown, QStringList({"question: Delete this Receipt?"}));
    // After the question, each of the four tables has no row left for the paper.
    for (const char *table : {"receipts", "receiptfee", "subjects", "tamorattachments"})
        EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM %1 WHERE receiptno = 'HC15TMR000002ENF'")
                                     .arg(QLatin1String(table)))
                      .toInt(),
                  0)
            << table;
    EXPECT_FALSE(gridColumn(QStringLiteral("Document No")).contains(QStringLiteral("HC15TMR000002ENF")));
    // Five papers less the deleted one leaves four listed.
    EXPECT_EQ(gridColumn(QStringLiteral("Document No")).size(), 4);
}

// Straight after the login the tab keys leave the focus on the tab, so its search keys work; the
// count always equals the rows listed, however they changed; a new writ is the grid's row.
TEST_P(TamorMainOnModule, SearchKeysWorkStraightAfterTheTabKeysAndTheCountFollowsTheRows)
{
    // Two unsatisfied writs give the executions tab two rows to list.
    for (const char *number : {"HC15TMR000009EXEC", "HC15TMR000010EXEC"})
        run(*tamor, QStringLiteral("INSERT INTO dockets (uniquekey, receiptno, status) VALUES (?, ?, 'NOT SATISFIED')"),
            {NewUniqueKey(), QLatin1String(number)});
    showWindow();
    const auto count = [](TfraDAVSearch *bar) { return component<QLabel>(*bar, "lblResultCount")->text(); };
    DbGrid *writs = component<DbGrid>(*window, "dbgrExecutions");
    DbGrid *documents = component<DbGrid>(*window, "dbgrReceipts");

    // Right after the login, F3 and F8 act on the tab without any click, and the count label shows
    // the two writs.
    pressHere(Qt::Key_F3);
    pressHere(Qt::Key_F8);
    EXPECT_EQ(writs->model()->rowCount(), 2);
    EXPECT_EQ(count(window->fraTMRExecsSearch()), QStringLiteral("2"));
    pressHere(Qt::Key_F2);
    pressHere(Qt::Key_F8);
    // Three of the four seeded papers are unserved.
    EXPECT_EQ(documents->model()->rowCount(), 3); // the served paper is filtered out
    EXPECT_EQ(count(docsBar()), QStringLiteral("3"));

    boxes.answer = true;
    // Alt+D deletes the current paper, and the count label drops with the grid.
    QTest::keyClick(documents, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(documents->model()->rowCount(), 2);
    EXPECT_EQ(count(docsBar()), QStringLiteral("2"));

    pressHere(Qt::Key_F3);
    environment->number = QStringLiteral("HC15TMR000101");
    // A new writ raises the count with the grid, and the grid's current row is the new writ.
    pressHere(Qt::Key_Insert);
    EXPECT_EQ(environment->formsShownOn, QStringList({"HC15TMR000101EXEC"}));
    EXPECT_EQ(count(window->fraTMRExecsSearch()), QString::number(writs->model()->rowCount()));
    const QStringList listed = gridColumn(QStringLiteral("Execution No"), "dbgrExecutions");
    EXPECT_EQ(listed.value(writs->currentIndex().row()), QStringLiteral("HC15TMR000101EXEC"))
        << listed.join(' ').toStdString();
    EXPECT_EQ(module->tblExecMain->fieldByName(QStringLiteral("RECEIPTNO")).asString(),
              QStringLiteral("HC15TMR000101EXEC"));
}

// Another module holds the writ's levy payment in edit, so the delete must fail as a whole and
// leave every related row in place.
TEST_P(TamorMainOnModule, AWritWhosePaymentAnotherUserEditsIsNotDeletedAtAll)
{
    run(*tamor,
        QStringLiteral(
            "INSERT INTO dockets (uniquekey, receiptno, status) VALUES ('D1', 'HC15TMR000009EXEC', 'NOT SATISFIED')"));
    run(*tamor,
        QStringLiteral(
            "INSERT INTO levy (uniquekey, levyno, receiptno) VALUES ('L1', '15-000009-1', 'HC15TMR000009EXEC')"));
    run(*tamor, QStringLiteral("INSERT INTO levyexp (uniquekey, levyno, amount) VALUES ('E1', '15-000009-1', 10)"));
    run(*tamor, QStringLiteral("INSERT INTO levypay (uniquekey, levyno, amount) VALUES ('P1', '15-000009-1', 20)"));
    run(*tamor,
        QStringLiteral(
            "INSERT INTO subjects (uniquekey, receiptno, levyno, role, name) VALUES ('S1', 'HC15TMR000009EXEC', '15-000009-1', 'D', 'DEBTOR, DAN')"));
    // A second module with its own tables; putting the payment into edit stands for another user's
    // open edit.
    auto other = createModule();
    other->OpenLevyTables();
    ASSERT_EQ(other->tblLevyPay->recordCount(), 1);
    other->tblLevyPay->edit();

    showWindow();
    QTest::keyClick(component<DbGrid>(*window, "dbgrReceipts"), Qt::Key_F3);
    qobject_cast<TfraTMRSearch *>(window->fraTMRExecsSearch())->SearchForTMRNumber(QStringLiteral("HC15TMR000009"));
    ASSERT_FALSE(module->tblExecMain->isEmpty());
    boxes.answer = true;
    QTest::keyClick(component<DbGrid>(*window, "dbgrExecutions"), Qt::Key_D, Qt::AltModifier);

    // Two boxes: the delete question, then the lock refusal naming the table.
    ASSERT_EQ(boxes.kinds.size(), 2);
    EXPECT_EQ(boxes.messages.first(), QStringLiteral("Delete this Writ of Execution and associated Levies?"));
    EXPECT_TRUE(boxes.messages.last().startsWith(QStringLiteral("The requested lock could not be granted.")));
    EXPECT_TRUE(boxes.messages.last().contains(QStringLiteral("Table Name: ")));
    // Each of the five tables still has its one row for the writ or its levy.
    for (const auto &[table, condition] :
         {std::pair{"dockets", "receiptno = 'HC15TMR000009EXEC'"}, std::pair{"levy", "receiptno = 'HC15TMR000009EXEC'"},
          std::pair{"levyexp", "levyno = '15-000009-1'"}, std::pair{"levypay", "levyno = '15-000009-1'"},
          std::pair{"subjects", "receiptno = 'HC15TMR000009EXEC'"}})
        EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                                     .arg(QLatin1String(table), QLatin1String(condition)))
                      .toInt(),
                  1)
            << table;
    EXPECT_EQ(module->tblExecMain->recordCount(), 1); // still listed
    // No record locks remain on the window's connection after the refused delete.
    EXPECT_EQ(RecordLocks::of(*module->tblExecMain->connection())->count(), 0);
}

// Registers the parameterised tests for the engines that TAMORIX_BOTH_ENGINES lists.
TAMORIX_BOTH_ENGINES(TamorMainOnModule);

} // namespace
