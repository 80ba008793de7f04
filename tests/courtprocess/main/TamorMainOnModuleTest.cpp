#include "courtprocess/data/TamorModuleFixture.h"
#include "courtprocess/main/TamorMainEnvironment.h"
#include "courtprocess/main/fmTamorMain.h"
#include "courtprocess/main/fraSavedSearches.h"
#include "courtprocess/main/fraTMRDocsSearch.h"
#include "courtprocess/main/fraTMRExecsSearch.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/data/KvUniqueID.h"
#include "framework/reference/dmEMPMAST.h"
#include "framework/search/KvSearchLib.h"
#include "platform/widgets/DbGrid.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// The window's environment over the module's data module and the employee master, with a
// clerk who holds every right.
class ModuleEnvironment : public TamorMainEnvironment
{
public:
    ModuleEnvironment(TdtmTamor &module, TKvMSTable *empMast, TKvSQLDatabase &empMastDatabase)
        : module(module)
        , empMast(empMast)
        , empMastDatabase(empMastDatabase)
    {
    }

    QString accessLevel(const QString &, const QString &, const QString &) const override { return QStringLiteral("FA"); }
    void openAgencyTables() override {}
    QString helpPath() const override { return QString(); }
    bool isMobile() const override { return mobile; }
    QString login() override
    {
        user = QStringLiteral("CLERK");
        for (const auto &handler : afterLogin)
            handler();
        return user;
    }
    QString loginPerNo(const QString &) override { return perNo; }
    QString agencyInfo(const QString &) override { return QStringLiteral("Demo County Sheriff"); }
    QStringList geographyCaptions() override { return {"District", "Beat", "Zone", "Sector"}; }
    QString programVersion() const override { return QStringLiteral("1.0.0.0"); }
    void setAvailableCategories(const QStringList &categories) override { module.SetAvailableCategories(categories); }
    Dataset *documents() override { return module.tblDocMain; }
    Dataset *executions() override { return module.tblExecMain; }
    TfraDAVSearch *createDocumentsSearch(QWidget *parent) override
    {
        return new TfraTMRDocsSearch(TTMRSearchSources::Documents(module, empMast), parent);
    }
    TfraDAVSearch *createExecutionsSearch(QWidget *parent) override
    {
        return new TfraTMRExecsSearch(TTMRSearchSources::Executions(module, empMast), parent);
    }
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
    void openOfficerList(const OfficerListQuery &) override {}
    void setupReportCopies() override {}

    TdtmTamor &module;
    TKvMSTable *empMast;
    TKvSQLDatabase &empMastDatabase;
    bool mobile = false;
    QString user;
    QString perNo = QStringLiteral("1001");
    std::vector<std::function<void()>> afterLogin;
};

// The window as the program builds it: the module's own search bars and saved-search lists.
class TamorMainOnModule : public TamorModuleTest
{
protected:
    void SetUp() override
    {
        TamorModuleTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetAgencyAbbreviationSource([] { return QStringLiteral("HC"); });
        previousPresenter = TfraSavedSearches::SetMessagePresenter([this](TfraSavedSearches::MessageKind, const QString &text) {
            messages << text;
            return true;
        });
        module = createModule();
        empMastModule = std::make_unique<TdtmEMPMAST>();
        empMastModule->DataModuleCreate();
        empMastDatabase.SetConnectString(suite->connectionString(QStringLiteral("EMPMAST")));
        environment = std::make_unique<ModuleEnvironment>(*module, empMastModule->tblEmpMast, empMastDatabase);

        addDocument(QStringLiteral("HC15TMR000001CLD"), QStringLiteral("CLD"), QStringLiteral("NOT SERVED"),
                    QStringLiteral("ADAMS, JOHN"));
        addDocument(QStringLiteral("HC15TMR000002ENF"), QStringLiteral("ENF"), QStringLiteral("SERVED"),
                    QStringLiteral("ADAMS, MARY"));
        addDocument(QStringLiteral("HC15TMR000003NON"), QStringLiteral("NON"), QStringLiteral("NOT SERVED"),
                    QStringLiteral("ADAMSON, PAUL"));
        addDocument(QStringLiteral("HC15TMR000004CLD"), QStringLiteral("CLD"), QStringLiteral("NOT SERVED"),
                    QStringLiteral("BAKER, LEE"));
    }

    void TearDown() override
    {
        window.reset();
        environment.reset();
        empMastDatabase.Disconnect();
        empMastModule.reset();
        module.reset();
        TfraSavedSearches::SetMessagePresenter(previousPresenter);
        TamorModuleTest::TearDown();
    }

    void addDocument(const QString &number, const QString &category, const QString &status, const QString &name)
    {
        run(*tamor, QStringLiteral("INSERT INTO receipts (uniquekey, receiptno, category, status) VALUES (?, ?, ?, ?)"),
            {NewUniqueKey(), number, category, status});
        run(*tamor, QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, name) VALUES (?, ?, ?)"),
            {NewUniqueKey(), number, name});
    }

    void showWindow()
    {
        window = std::make_unique<TfrmTamorMain>(*environment);
        window->AfterConstruction();
        TfrmTamorMain::Dialogs dialogs;
        dialogs.warning = [this](QWidget *, const QString &text) { messages << text; };
        dialogs.error = dialogs.warning;
        dialogs.confirm = [](QWidget *, const QString &) { return true; };
        dialogs.terminate = [this](int code) { exitCodes << code; };
        window->setDialogs(dialogs);
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    TfraDAVSearch *docsBar() const { return window->fraTMRDocsSearch(); }
    QListWidget *docsList() const
    {
        return window->fraDocsSavedSearches()->findChild<QListWidget *>(QStringLiteral("lvSavedSearches"));
    }

    // A subject-name search typed into the documents bar and run with its Search button.
    void searchSubject(const QString &name)
    {
        docsBar()->findChild<QTabWidget *>(QStringLiteral("pcSearch"))->setCurrentIndex(1);
        docsBar()->findChild<QLineEdit *>(QStringLiteral("edtSubjectName"))->setText(name);
        QTest::mouseClick(docsBar()->findChild<QPushButton *>(QStringLiteral("btnApply")), Qt::LeftButton);
    }

    QStringList gridColumn(const QString &title) const
    {
        const DbGrid *grid = window->ui->dbgrReceipts;
        QStringList texts;
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            if (grid->model()->headerData(column, Qt::Horizontal).toString() != title)
                continue;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                texts << grid->model()->index(row, column).data().toString().trimmed();
        }
        return texts;
    }

    QStringList listCaptions() const
    {
        QStringList captions;
        for (int row = 0; row < docsList()->count(); ++row)
            captions << docsList()->item(row)->text();
        return captions;
    }

    int storedSearches()
    {
        return scalar(*empmast, QStringLiteral("SELECT COUNT(*) FROM savedsearches")).toInt();
    }

    std::unique_ptr<TdtmTamor> module;
    std::unique_ptr<TdtmEMPMAST> empMastModule;
    TKvSQLDatabase empMastDatabase;
    std::unique_ptr<ModuleEnvironment> environment;
    std::unique_ptr<TfrmTamorMain> window;
    TfraSavedSearches::MessagePresenter previousPresenter;
    QStringList messages;
    QList<int> exitCodes;
};

TEST_P(TamorMainOnModule, ASubjectSearchFillsTheDocumentsGrid)
{
    showWindow();
    ASSERT_TRUE(window->isVisible());
    ASSERT_NE(dynamic_cast<TfraTMRDocsSearch *>(docsBar()), nullptr);
    ASSERT_NE(dynamic_cast<TfraTMRExecsSearch *>(window->fraTMRExecsSearch()), nullptr);
    EXPECT_TRUE(gridColumn(QStringLiteral("Name")).isEmpty()) << "the list starts empty";
    // The search group box makes room for the bar's fields.
    docsBar()->findChild<QTabWidget *>(QStringLiteral("pcSearch"))->setCurrentIndex(1);
    QApplication::processEvents();
    const auto *nameEdit = docsBar()->findChild<QLineEdit *>(QStringLiteral("edtSubjectName"));
    EXPECT_GE(nameEdit->height(), nameEdit->minimumSizeHint().height());

    searchSubject(QStringLiteral("ADAMS"));
    // Served documents stay hidden while the status filter is on.
    EXPECT_EQ(gridColumn(QStringLiteral("Name")), QStringList({"ADAMS, JOHN", "ADAMSON, PAUL"}));
    EXPECT_EQ(gridColumn(QStringLiteral("Document No")), QStringList({"HC15TMR000001CLD", "HC15TMR000003NON"}));
    EXPECT_EQ(QApplication::focusWidget(), window->ui->dbgrReceipts);

    window->ui->ViewSatSvdProcesses->trigger();
    EXPECT_EQ(gridColumn(QStringLiteral("Name")), QStringList({"ADAMS, JOHN", "ADAMS, MARY", "ADAMSON, PAUL"}));
    EXPECT_EQ(window->windowTitle(), "TAMORIX [Sort: Name]  [Filter: OFF]");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_P(TamorMainOnModule, ASavedSearchMakesTheRoundTripThroughTheList)
{
    showWindow();
    ASSERT_TRUE(docsList());
    EXPECT_TRUE(listCaptions().isEmpty());

    searchSubject(QStringLiteral("ADAMS"));
    const QString state = docsBar()->SearchString();
    const QStringList rows = gridColumn(QStringLiteral("Document No"));
    ASSERT_EQ(rows.size(), 2);
    auto *save = docsBar()->findChild<QPushButton *>(QStringLiteral("btnSave"));
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(listCaptions(), QStringList({"Search 1"}));
    EXPECT_EQ(storedSearches(), 1);
    EXPECT_EQ(scalar(*empmast, QStringLiteral("SELECT programname FROM savedsearches")).toString(), "RADAVUVOD");

    // Another search, then the bar cleared: the saved one brings back its state and its rows.
    searchSubject(QStringLiteral("BAKER"));
    EXPECT_EQ(gridColumn(QStringLiteral("Name")), QStringList({"BAKER, LEE"}));
    QTest::mouseClick(docsBar()->findChild<QPushButton *>(QStringLiteral("btnClearAll")), Qt::LeftButton);
    EXPECT_NE(docsBar()->SearchString(), state);

    docsList()->setCurrentRow(0);
    window->fraDocsSavedSearches()->findChild<QAction *>(QStringLiteral("miSavedSearchOpen"))->trigger();
    EXPECT_EQ(docsBar()->SearchString(), state);
    EXPECT_EQ(docsBar()->findChild<QLineEdit *>(QStringLiteral("edtSubjectName"))->text(), "ADAMS");
    EXPECT_EQ(gridColumn(QStringLiteral("Document No")), rows);

    // A new window of the same user finds the search in its list.
    window.reset();
    environment->afterLogin.clear();
    showWindow();
    EXPECT_EQ(listCaptions(), QStringList({"Search 1"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_P(TamorMainOnModule, AMobileInstallationNeitherReadsNorKeepsSavedSearches)
{
    run(*empmast,
        QStringLiteral("INSERT INTO savedsearches (uniquekey, programname, perno, searchname, searchstate, searchsummary) "
                       "VALUES (?, 'RADAVUVOD', '1001', 'Search 1', '', '')"),
        {NewUniqueKey()});
    environment->mobile = true;
    showWindow();
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(listCaptions().isEmpty());
    searchSubject(QStringLiteral("ADAMS"));
    QTest::mouseClick(docsBar()->findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
    EXPECT_TRUE(listCaptions().isEmpty());
    EXPECT_EQ(storedSearches(), 1);
}

TEST_P(TamorMainOnModule, HidingTheSavedSearchesKeepsTheGrids)
{
    showWindow();
    QAction *entry = window->ui->miShowHideSavedSearches;
    entry->trigger();
    EXPECT_TRUE(window->fraDocsSavedSearches()->isHidden());
    EXPECT_TRUE(window->fraExecsSavedSearches()->isHidden());
    EXPECT_TRUE(window->ui->dbgrReceipts->isVisible());
    EXPECT_EQ(entry->text(), "Show Saved Sea&rches");
    // From the other tab, where the documents list is off screen, both come back.
    window->ui->pcTabs->setCurrentWidget(window->ui->tabExecutions);
    entry->trigger();
    EXPECT_FALSE(window->fraDocsSavedSearches()->isHidden());
    EXPECT_TRUE(window->fraExecsSavedSearches()->isVisible());
    EXPECT_TRUE(window->ui->dbgrExecutions->isVisible());
    EXPECT_EQ(entry->text(), "Hide Saved Sea&rches");
}

TAMORIX_BOTH_ENGINES(TamorMainOnModule);

} // namespace
