/*
 * Runs the program's main window: two tabs, one for documents and one for writs of execution, each
 * with a grid over a dataset from the environment, a search bar and a saved-search list beside it.
 * The constructor builds and wires the widgets; the first show runs FormShow, which logs in, reads
 * the user's rights and applies them, then sets filters, sorters, geography and report copies. A
 * failure in that step ends the program through terminate instead. After that, the current tab
 * picks the grid, sorter, search bar and sort menu that Add, Open, Delete, Find and Sort act on,
 * and menu handlers run inside guarded(). While a search field has the focus, the Delete and Find
 * shortcuts are suspended and then restored.
 */
#include "courtprocess/main/fmTamorMain.h"

#include "courtprocess/main/TamorFormsWiring.h"
#include "courtprocess/main/TamorMainEnvironment.h"
#include "courtprocess/main/TamorMainModules.h"
#include "courtprocess/main/fraSavedSearches.h"
#include "courtprocess/main/fraTMRSearch.h"
#include "courtprocess/records/RecordFormEvents.h"
#include "framework/data/KvDBLib.h"
#include "framework/forms/KvGridSortLib.h"
#include "framework/forms/KvHtmlHelp.h"
#include "framework/forms/fmAbout.h"
#include "framework/search/fraDAVSearch.h"
#include "platform/crash/ErrorBox.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/system/ErrorHandling.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/GridColumns.h"
#include "platform/widgets/MessageBoxes.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStatusTipEvent>

// The window reachable from elsewhere; the destructor clears it only while it still points at the
// window being destroyed.
TfrmTamorMain *frmTamorMain = nullptr;

namespace {

// An HTML page: the desktop's browser shows it (Linux has no viewer for compiled help files).
const QString HelpFileName = QStringLiteral("Velkor_Tamor.html");
// Foreground of the rows completedRowStyler marks: served documents and satisfied executions.
const QColor CompletedRowColor(0, 128, 0);

// What nextDocumentNumber returns in place of a number when it fails; NextReceiptNumber compares
// against it and shows an error box instead of creating a record.
const QString NumberError = QStringLiteral("ERRORERRORERROR");

// The documents grid's columns (field, width, title), handed to GridColumns in setupGrids; the
// static list is built on the first call and shared by reference after that.
const QList<GridColumns::Column> &documentColumns()
{
    static const QList<GridColumns::Column> columns{
        {"RECEIPTNO", 20, "Document No"},
        {"NAME", 40, "Name"},
        {"CATEGORY", 3, "Category"},
        {"STATUS", 15, "Status"},
        {"CASENO", 20, "Case No"},
        {"AGENCYNO", 20, "Agency No"},
        {"RECEIVEDATE", 18, "Rcv Date"},
        {"ProcessDescription", 35, "Type"},
        {"STREETNO", 6, "Street No"},
        {"STREETDIR", 3, "Dir"},
        {"STREET", 30, "Street"},
        {"APT", 10, "Apt"},
        {"CITY", 18, "City"},
        {"DEFENDANT", 20, "Defendant"},
        {"PLAINTIFF", 20, "Plaintiff"},
        {"SVCDATE", 18, "Svc Date"},
        {"SERVEDBYNAME", 40, "Served By"},
        {"COURTNAME", 40, "Court Name"},
        {"ServeBy", 18, "Serve By Date"},
    };
    return columns;
}

// The executions grid's columns, in the same form and built the same way as documentColumns.
const QList<GridColumns::Column> &executionColumns()
{
    static const QList<GridColumns::Column> columns{
        {"RECEIPTNO", 23, "Execution No"},
        {"NAME", 40, "Name"},
        {"STATUS", 15, "Status"},
        {"AGENCYNO", 20, "Agency No"},
        {"CASENO", 20, "Case No"},
        {"STATENO", 20, "State No"},
        {"RECEIVEDATE", 18, "Rcv Date"},
        {"TYPEOFPROCESS", 20, "Type"},
        {"STREENO", 7, "Street No"},
        {"STREETDIR", 3, "Dir"},
        {"STREET", 30, "Street"},
        {"APT", 10, "Apt"},
        {"CITY", 18, "City"},
        {"DEFENDANT", 20, "Defendant"},
        {"PLAINTIFF", 20, "Plaintiff"},
        {"THIRDPARTY", 20, "Third Party"},
        {"JUDGEMENTDATE", 18, "Judgement Date"},
        {"COURTNAME", 40, "Court Name"},
    };
    return columns;
}

// Rows whose trimmed status is the completed one are drawn in green.
DbGrid::RowStyler completedRowStyler(Dataset *dataset, const QString &completedStatus)
{
    // The lambda keeps the dataset pointer and the status text by value, and it looks up STATUS
    // again for each row. For example, a status of "SERVED  " trims to "SERVED" and turns green on
    // the documents grid. A null dataset or a missing STATUS field gives the default style.
    return [dataset, completedStatus](int row) {
        DbGrid::RowStyle style;
        const Field *status = dataset ? dataset->findField(QStringLiteral("STATUS")) : nullptr;
        if (status && dataset->rowValue(row, status->index()).toString().trimmed() == completedStatus)
            style.foreground = CompletedRowColor;
        return style;
    };
}

// An entry the user's rights do not allow: greyed, saying why.
void disableWithHint(QAction *action, const QString &hint)
{
    // The status tip reaches the status bar through eventFilter's hover handling; the tool tip
    // shows because setupMenus turns menu tool tips on.
    action->setEnabled(false);
    action->setStatusTip(hint);
    action->setToolTip(hint);
}

// The environment of the one-argument constructor: created on first use, it lasts until the
// program ends and is shared by every window built that way.
TamorMainEnvironment &programModules()
{
    static TamorMainModules modules;
    return modules;
}

bool isInside(const QWidget *widget, const QWidget *container)
{
    // True for the container itself or any widget inside it; a null on either side gives false, so
    // losing the focus entirely counts as outside.
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

// The first show runs before the event loop: the request to end is queued for it.
void exitFromEventLoop(int exitCode)
{
    // The default terminator set by the constructor; terminate() calls it with the exit code.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

} // namespace

// Delegates to the environment constructor with the shared programModules.
TfrmTamorMain::TfrmTamorMain(QWidget *parent)
    : TfrmTamorMain(programModules(), parent)
{
}

// The order matters: setupUi creates the widgets that every later setup step uses. The
// saved-search lists must exist before connectHandlers' focus handler looks at them. The search
// bars come last because they replace placeholders and then call pcTabsChange.
TfrmTamorMain::TfrmTamorMain(TamorMainEnvironment &environment, QWidget *parent)
    : TNoxThemeForm(parent)
    , m_environment(environment)
    , m_terminator(exitFromEventLoop)
    , m_aboutBox(ShowAbout)
{
    wireMainWindowIntoForms();
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    // Reports stay disabled from setupMenus until applyRights decides them during the first show.
    setupActions();
    setupGrids();
    setupStatusBar();
    setupSavedSearches();
    setupMenus();
    connectHandlers();
    TfraDAVSearch *docsSearch = m_environment.createDocumentsSearch(this);
    TfraDAVSearch *execsSearch = m_environment.createExecutionsSearch(this);
    // Both bars or neither: if either factory returns null, both are deleted, the placeholders
    // stay, and m_docsSearch and m_execsSearch remain null, which every user of them checks.
    if (docsSearch && execsSearch)
        SetSearchFrames(docsSearch, execsSearch);
    else {
        delete docsSearch;
        delete execsSearch;
    }
}

TfrmTamorMain::~TfrmTamorMain()
{
    // The dialog's own destructor hides the window, which moves the focus after this class's
    // members are gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Only when it still names this window, so a newer main window's pointer is left alone.
    if (frmTamorMain == this)
        frmTamorMain = nullptr;
}

void TfrmTamorMain::setupActions()
{
    // Both Alt+A and Insert add a record.
    actNew->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_A), QKeySequence(Qt::Key_Insert)});
    // Esc is the window's own cancel key (reject() closes): a shortcut would also fire while a
    // drop-down list or the calendar is open, so Esc meant to close the list asked to exit.
    actExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    // Shortcuts work wherever the focus is in the window, menus and buttons aside.
    addActions({actNew, actOpen, actDelete, actFind, actExit, miFind, Documents1, WritsofExecution1, miConfiguration,
                Sort1, ViewSatSvdProcesses, Help2});

    // A button with a default action mirrors its enabled state and text and triggers it, so the
    // rights applied to the actions also reach the buttons.
    btnOpen->setDefaultAction(actOpen);
    btnAdd->setDefaultAction(actNew);
    btnDelete->setDefaultAction(actDelete);
    btnFind->setDefaultAction(actFind);
    btnExit->setDefaultAction(actExit);

    // One entry at most is checked: the column the tab's list is sorted by, when the menu has it.
    for (QMenu *menu : {pmReceiptSort, pmExecutionSort}) {
        // One group for each sort menu, owned by the window. ExclusiveOptional allows no checked
        // entry when the sort field has no entry in the menu.
        auto *group = new QActionGroup(this);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (QAction *entry : menu->actions())
            group->addAction(entry);
    }
}

void TfrmTamorMain::setupGrids()
{
    Dataset *documents = m_environment.documents();
    Dataset *executions = m_environment.executions();
    // The models and column managers are owned by the window's members; the grids only point at
    // them, so these members must outlive the grids' use of them.
    m_docsModel = std::make_unique<DatasetModel>(documents);
    m_execsModel = std::make_unique<DatasetModel>(executions);
    dbgrReceipts->setDatasetModel(m_docsModel.get());
    dbgrExecutions->setDatasetModel(m_execsModel.get());
    m_docsColumns = std::make_unique<GridColumns>(dbgrReceipts, m_docsModel.get(), documentColumns());
    m_execsColumns = std::make_unique<GridColumns>(dbgrExecutions, m_execsModel.get(), executionColumns());
    // Each tab's completed status: SERVED for documents, SATISFIED for executions.
    dbgrReceipts->setRowStyler(completedRowStyler(documents, QStringLiteral("SERVED")));
    dbgrExecutions->setRowStyler(completedRowStyler(executions, QStringLiteral("SATISFIED")));
    for (DbGrid *grid : {dbgrReceipts, dbgrExecutions}) {
        // Tab moves between the window's controls; the arrow keys move in the grid.
        grid->setTabKeyNavigation(false);
        // The filter lets eventFilter turn Enter or Return in a grid into Open.
        grid->installEventFilter(this);
    }
}

void TfrmTamorMain::setupStatusBar()
{
    // Placeholder texts until FormShow writes the user, agency and version. Only the middle panel
    // (index 1) gets stretch 1, so it takes the spare width while the others keep their minimums.
    const QStringList texts{QStringLiteral("loginname"), QStringLiteral("Primary Agency"), QStringLiteral("Version")};
    const int widths[] = {150, 500, 50};
    for (int i = 0; i < 3; ++i) {
        m_statusPanels[i] = new QLabel(texts[i], StatusBar1);
        m_statusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_statusPanels[i]->setAlignment(Qt::AlignCenter);
        m_statusPanels[i]->setMinimumWidth(widths[i]);
        // Room between the texts and the window's edge.
        m_statusPanels[i]->setContentsMargins(6, 0, 6, 0);
        StatusBar1->addWidget(m_statusPanels[i], i == 1 ? 1 : 0);
    }
}

// The saved-search lists take the places of their placeholders beside the grids.
void TfrmTamorMain::setupSavedSearches()
{
    const TSavedSearchesSetup setup = m_environment.savedSearchesSetup();
    // The placeholder is the Ui member itself, taken by reference: after the swap it points at the
    // new list instead of the deleted widget. The grid is the splitter's index 0 and the list is
    // index 1.
    const auto place = [&setup](QSplitter *splitter, QWidget *&placeholder) {
        auto *list = new TfraSavedSearches(setup);
        list->setObjectName(placeholder->objectName());
        list->setMinimumWidth(placeholder->minimumWidth());
        splitter->replaceWidget(splitter->indexOf(placeholder), list);
        delete placeholder;
        placeholder = list;
        // The list starts at its minimum width; the grid takes what the window gains.
        splitter->setStretchFactor(0, 1);
        splitter->setStretchFactor(1, 0);
        // QWIDGETSIZE_MAX for the grid makes the splitter give the grid everything except the
        // list's minimum width.
        splitter->setSizes({QWIDGETSIZE_MAX, list->minimumWidth()});
        list->SetUseWindowsFontsAndColors(true);
        return list;
    };
    m_docsSaved = place(DocsSavedSearchesSplitter, Ui::TfrmTamorMain::fraDocsSavedSearches);
    m_execsSaved = place(ExecsSavedSearchesSplitter, Ui::TfrmTamorMain::fraExecsSavedSearches);
}

void TfrmTamorMain::setupMenus()
{
    // The user's rights decide when the window is first shown.
    for (QAction *entry : Reports1->actions())
        entry->setEnabled(false);
    // Greyed entries say why, as the greyed buttons do: a tool tip, and the status bar while the
    // mouse is over them (a menu gives disabled entries no hover of their own).
    for (QMenu *menu : {File1, View1, Options1, Reports1, Help1}) {
        menu->setToolTipsVisible(true);
        // The filter receives the menus' mouse moves, so eventFilter can show a disabled entry's
        // status tip.
        menu->installEventFilter(this);
    }
}

void TfrmTamorMain::connectHandlers()
{
    // Every menu and tab handler runs inside guarded(), including the tab change.
    connect(pcTabs, &QTabWidget::currentChanged, this, [this] { guarded([this] { pcTabsChange(); }); });
    // Connects an action to a member handler, wrapped in guarded().
    const auto on = [this](QAction *action, void (TfrmTamorMain::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    on(actNew, &TfrmTamorMain::actNewExecute);
    on(actOpen, &TfrmTamorMain::actOpenExecute);
    on(actDelete, &TfrmTamorMain::actDeleteExecute);
    // The File menu's entry is the action's.
    connect(miDelete, &QAction::triggered, actDelete, &QAction::trigger);
    // miDelete follows the action's enabled state and status tip whenever the action changes.
    connect(actDelete, &QAction::changed, miDelete, [this] {
        miDelete->setEnabled(actDelete->isEnabled());
        miDelete->setStatusTip(actDelete->statusTip());
    });
    on(miConfiguration, &TfrmTamorMain::miConfigurationClick);
    on(actFind, &TfrmTamorMain::actFindExecute);
    // The toolbar's Find and the menu's Find run the same handler.
    on(miFind, &TfrmTamorMain::actFindExecute);
    on(actExit, &TfrmTamorMain::actExitExecute);
    on(ViewSatSvdProcesses, &TfrmTamorMain::ViewSatSvdProcessesClick);
    on(miShowHideSearchBar, &TfrmTamorMain::miShowHideSearchBarClick);
    on(miShowHideToolbar, &TfrmTamorMain::miShowHideToolbarClick);
    on(Sort1, &TfrmTamorMain::Sort1Click);
    on(Help2, &TfrmTamorMain::Help2Click);
    on(About1, &TfrmTamorMain::About1Click);
    // The entry is copied into a plain local that the lambda captures by value, one connection per
    // report action.
    for (const auto &[action, entry] : reportEntries()) {
        const TamorReportMenu::Entry report = entry;
        connect(action, &QAction::triggered, this,
                [this, report] { guarded([this, report] { ReportEntryClick(report); }); });
    }
    // Not wrapped here; selectTab guards its own pcTabsChange call.
    connect(Documents1, &QAction::triggered, this, [this] { selectTab(tabReceipts); });
    connect(WritsofExecution1, &QAction::triggered, this, [this] { selectTab(tabExecutions); });

    for (DbGrid *grid : {dbgrReceipts, dbgrExecutions}) {
        // A double click goes through actOpen, so it opens the same record that Enter or the Open
        // button would.
        connect(grid, &QAbstractItemView::doubleClicked, actOpen, &QAction::trigger);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &point) {
            // Each grid's context menu is its own tab's sort menu, placed at the clicked point
            // mapped from the viewport.
            QMenu *menu = grid == dbgrReceipts ? pmReceiptSort : pmExecutionSort;
            menu->popup(grid->viewport()->mapToGlobal(point));
        });
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Inside a search group, or in a QLineEdit of a saved-search list (its name field), the
        // shortcuts are suspended; anywhere else, including no focus at all, they are restored.
        // The inherits() call is reached only when isInside already proved now is non-null.
        const bool inSearch = isInside(now, grpDocsSearch) || isInside(now, grpExecsSearch);
        const bool inSavedName =
            (isInside(now, m_docsSaved) || isInside(now, m_execsSaved)) && now->inherits("QLineEdit");
        if (inSearch || inSavedName)
            GbSearchEnter();
        else
            GbSearchExit();
    });
}

void TfrmTamorMain::FormCreate()
{
    // Opens the agency tables through the environment.
    m_environment.openAgencyTables();
}

void TfrmTamorMain::SetSearchFrames(TfraDAVSearch *docsSearch, TfraDAVSearch *execsSearch)
{
    const auto place = [this](TfraDAVSearch *frame, QWidget *&placeholder, Dataset *dataset,
                              void (TfrmTamorMain::*focusGrid)()) {
        // The name is read before the placeholder is deleted and given to the frame, so lookups by
        // object name still find the bar.
        const QString name = placeholder->objectName();
        QWidget *group = placeholder->parentWidget();
        group->layout()->replaceWidget(placeholder, frame);
        delete placeholder;
        // The group box grows when the bar's fields need more than its stored height.
        if (group->minimumSizeHint().height() > group->maximumHeight())
            group->setFixedHeight(group->minimumSizeHint().height());
        placeholder = frame;
        frame->setObjectName(name);
        // The bar searches the tab's dataset.
        frame->SetDataSet(dataset);
        frame->InitializeDataset(dataset);
        // After a search, the focus moves to that tab's grid.
        frame->OnSearchComplete = [this, focusGrid](TfraDAVSearch *) { (this->*focusGrid)(); };
        // The buttons are renamed only when the frame has them under these object names.
        if (auto *apply = frame->findChild<QPushButton *>(QStringLiteral("btnApply")))
            apply->setText(QStringLiteral("Search"));
        if (auto *clear = frame->findChild<QPushButton *>(QStringLiteral("btnClearAll")))
            clear->setText(QStringLiteral("Clear"));
        if (auto *save = frame->findChild<QPushButton *>(QStringLiteral("btnSave")))
            save->setText(QStringLiteral("Save Search"));
    };
    place(docsSearch, Ui::TfrmTamorMain::fraTMRDocsSearch, m_environment.documents(),
          &TfrmTamorMain::FocusDocumentsGrid);
    place(execsSearch, Ui::TfrmTamorMain::fraTMRExecsSearch, m_environment.executions(),
          &TfrmTamorMain::FocusExecutionsGrid);
    // Each bar's shortcut area is its own tab.
    docsSearch->SetShortcutArea(tabReceipts);
    execsSearch->SetShortcutArea(tabExecutions);
    // Save Search in a bar stores the state and summary in the saved-search list of the same tab.
    const auto saveInto = [](TfraDAVSearch *bar, TfraSavedSearches *list) {
        bar->OnSaveSearch = [list](const QString &state, const QString &summary) { list->SaveSearch(state, summary); };
    };
    saveInto(docsSearch, m_docsSaved);
    saveInto(execsSearch, m_execsSaved);
    m_docsSearch = docsSearch;
    m_execsSearch = execsSearch;
    // From the start, only the current tab's bar has its buttons enabled.
    pcTabsChange();
}

// Only the first show runs FormShow; later shows and hides pass straight through. If login stops
// the program, terminate sets m_terminating, the window is never shown, and the queued exit ends
// the event loop. An exception goes to handleCurrentException, then exit code 1.
void TfrmTamorMain::setVisible(bool visible)
{
    if (visible && !m_shown) {
        m_shown = true;
        // The first show logs in and reads the rights; an error here ends the program through
        // the error handling instead of leaving a half-set-up window.
        try {
            FormShow();
        } catch (...) {
            handleCurrentException();
            terminate(1);
        }
        if (m_terminating)
            return;
        TNoxThemeForm::setVisible(true);
        // The login dialog had the focus: the window takes it back.
        activateWindow();
        return;
    }
    TNoxThemeForm::setVisible(visible);
}

// m_terminating also lets closeEvent close without asking.
void TfrmTamorMain::terminate(int exitCode)
{
    m_terminating = true;
    m_terminator(exitCode);
}

void TfrmTamorMain::FormShow()
{
    // For example, a help path of "/opt/help" becomes "/opt/help/" plus the file name; an empty
    // path leaves the bare file name.
    QString helpPath = m_environment.helpPath();
    if (!helpPath.isEmpty() && !helpPath.endsWith(QLatin1Char('/')))
        helpPath += QLatin1Char('/');
    SetApplicationHelpFile(helpPath + HelpFileName);

    // A failing step has already called terminate; returning skips the rest of the setup.
    if (!loginAndLink())
        return;

    m_statusPanels[0]->setText(xsUser);
    m_statusPanels[1]->setText(xsAgency);
    m_statusPanels[2]->setText(QStringLiteral(" Version: ") + m_environment.programVersion());

    // Without rights the window stops here, before any filter, sorter or dataset is set up.
    if (!readRights())
        return;
    applyRights();

    xsOrgState = m_environment.agencyInfo(QStringLiteral("ORGSTATE"));
    // The county as the module's records hold one (the county list and the County fields are in
    // capitals): the one text a new paper stores and every printed paper shows.
    xsOrgCounty = m_environment.agencyInfo(QStringLiteral("ORGCOUNTY")).trimmed().toUpper();
    // The served and satisfied filters come from the shared filter constants.
    xsServedFilter = TamorMainFilters::ServedFilter;
    xsSatFilter = TamorMainFilters::SatFilter;

    wireSavedSearches();
    createSorters();
    // The default status filters hide completed records, and the View entry starts unchecked to
    // match.
    ApplyDefaultFilters();
    ViewSatSvdProcesses->setChecked(false);
    // The first tab the rights leave visible becomes current; if none is visible, the current
    // index stays as it was.
    for (int index = 0; index < pcTabs->count(); ++index) {
        if (pcTabs->isTabVisible(index)) {
            pcTabs->setCurrentIndex(index);
            break;
        }
    }
    // The first visible tab's logic runs even when it already was the current one.
    pcTabsChange();
    // Each open list starts on its first row.
    for (Dataset *dataset : {m_environment.documents(), m_environment.executions()}) {
        if (dataset->isActive())
            dataset->first();
    }

    applyGeography();
    applyTemplates();
    openOfficerList();

    SetSearchVisible(true);
    SetToolbarVisible(true);
    // Report copies are set again after each configuration change as well.
    m_environment.setupReportCopies();
}

bool TfrmTamorMain::loginAndLink()
{
    using TamorMainStart::Outcome;
    // Any outcome other than Continue ends the program with code 0 and no message.
    xsUser = m_environment.login();
    if (TamorMainStart::afterLogin(xsUser) != Outcome::Continue) {
        terminate(0);
        return false;
    }
    xsUserPerNo = m_environment.loginPerNo(xsUser);
    xsAgency = m_environment.agencyInfo(QStringLiteral("NAME"));
    // Only trailing spaces are removed. For example, "NAME   " becomes "NAME", and leading spaces
    // stay.
    while (xsAgency.endsWith(QLatin1Char(' ')))
        xsAgency.chop(1);
    // A login without a linked person number gets a warning, then the program ends with code 0.
    if (TamorMainStart::afterPerNo(xsUserPerNo) != Outcome::Continue) {
        MessageBoxes::warning(this, QApplication::applicationName(), TamorMainStart::NotLinkedMessage);
        terminate(0);
        return false;
    }
    return true;
}

bool TfrmTamorMain::readRights()
{
    // The categories the rights allow go to the environment before the check, so they are set even
    // when the check then ends the program.
    m_rights = TamorMainRights::read(m_environment);
    m_environment.setAvailableCategories(m_rights.availableCategories());
    if (TamorMainStart::afterRights(m_rights) != TamorMainStart::Outcome::Continue) {
        MessageBoxes::error(this, QApplication::applicationName(), TamorMainStart::NoRightsMessage);
        terminate(0);
        return false;
    }
    return true;
}

void TfrmTamorMain::applyRights()
{
    // Each tab's rights decide again when it shows (pcTabsChange).
    const bool mayAddDelete = !m_rights.recordsViewOnly();
    actNew->setEnabled(mayAddDelete);
    actDelete->setEnabled(mayAddDelete);

    xsAccessFilter = m_rights.accessFilter();
    xiAccessNo = m_rights.accessNo();
    // Tabs the rights exclude are hidden, and selectTab refuses to show them.
    pcTabs->setTabVisible(pcTabs->indexOf(tabReceipts), m_rights.documentsTabVisible());
    pcTabs->setTabVisible(pcTabs->indexOf(tabExecutions), m_rights.executionsTabVisible());
    WritsofExecution1->setEnabled(m_rights.writsOfExecutionEntryEnabled());
    if (m_rights.configurationEnabled())
        miConfiguration->setEnabled(true);
    else
        disableWithHint(miConfiguration, QStringLiteral("Your rights do not include the configuration."));

    // Rights name reports by the entry's visible text. GeoArea1 still has the form's text here,
    // since applyGeography renames it afterwards. Every entry not listed is enabled, undoing
    // setupMenus.
    const QStringList disabledReports = m_rights.disabledReports();
    for (QAction *entry : Reports1->actions()) {
        if (disabledReports.contains(entry->text()))
            disableWithHint(entry, QStringLiteral("Your rights do not include this report."));
        else
            entry->setEnabled(true);
    }
}

// Pairs each action of the Reports menu with its report entry; connectHandlers connects each pair.
QList<std::pair<QAction *, TamorReportMenu::Entry>> TfrmTamorMain::reportEntries() const
{
    using Entry = TamorReportMenu::Entry;
    return {
        {miActivityReport, Entry::ActivityReport},
        {miAgents, Entry::Agents},
        {miAssignedTo, Entry::AssignedTo},
        {miDocumentsByCategory, Entry::DocumentsByCategory},
        {miDocumentsByClerk, Entry::DocumentsByClerk},
        {miDocumentsByDateReceived, Entry::DocumentsByDateReceived},
        {miDocumentsByStatus, Entry::DocumentsByStatus},
        {miDorBilling, Entry::DorBilling},
        {miExecutionsByClerk, Entry::ExecutionsByClerk},
        {miExecutionsByDateReceived, Entry::ExecutionsByDateReceived},
        {miExecutionsByServiceDate, Entry::ExecutionsByServiceDate},
        {miExecutionsByStatus, Entry::ExecutionsByStatus},
        {miExecutionFinancial, Entry::ExecutionFinancial},
        {miExecutionsPastDue, Entry::ExecutionsPastDue},
        {miFreebieDocuments, Entry::FreebieDocuments},
        {miIndigentFeeStatus, Entry::IndigentFeeStatus},
        {miLeviesByClerk, Entry::LeviesByClerk},
        {miLeviesByDateReceived, Entry::LeviesByDateReceived},
        {miLeviesByStatus, Entry::LeviesByStatus},
        {miProcessTypeCounts, Entry::ProcessTypeCounts},
        {miServedBy, Entry::ServedBy},
        {miUnservedPapers, Entry::UnservedPapers},
        {GeoArea1, Entry::GeoArea},
    };
}

// Every entry of the Reports menu: its options, its queries and its preview.
void TfrmTamorMain::ReportEntryClick(TamorReportMenu::Entry entry)
{
    // The geography captions go with every entry, for the geography report's title.
    m_environment.printReport(entry, xsGeoAreaName, xsGeoSub1Name);
}

void TfrmTamorMain::applyGeography()
{
    // value(i) gives an empty string past the end: with two captions, sub-areas 2 and 3 are empty,
    // and with none, the entry reads " and ".
    const QStringList captions = m_environment.geographyCaptions();
    QString *targets[] = {&xsGeoAreaName, &xsGeoSub1Name, &xsGeoSub2Name, &xsGeoSub3Name};
    for (int i = 0; i < 4; ++i)
        *targets[i] = captions.value(i);
    GeoArea1->setText(xsGeoAreaName + QStringLiteral(" and ") + xsGeoSub1Name);
}

void TfrmTamorMain::applyTemplates()
{
    // The template setting decides whether the past-due report appears in the menu.
    SetExecutionsPastDueVisible(m_environment.showExecPastDueReport());
}

void TfrmTamorMain::SetExecutionsPastDueVisible(bool visible)
{
    miExecutionsPastDue->setVisible(visible);
}

void TfrmTamorMain::openOfficerList()
{
    // The officer list's query depends on whether all units are used and on the unit names.
    m_environment.openOfficerList(OfficerListQuery::build(m_environment.useAllUnits(), m_environment.unitNames()));
}

// Each list keeps the user's searches of its tab; a mobile installation keeps none, so the
// lists are neither named nor loaded there.
void TfrmTamorMain::wireSavedSearches()
{
    // The program names identify each tab's list of saved searches.
    const bool mobile = m_environment.isMobile();
    if (!mobile) {
        m_docsSaved->SetProgramName(QStringLiteral("RADAVUVOD"));
        m_execsSaved->SetProgramName(QStringLiteral("ZUZAZUDUDA"));
    }
    const auto wire = [this, mobile](TfraSavedSearches *list, QSplitter *splitter,
                                     void (TfrmTamorMain::*open)(const QString &)) {
        list->SetShowHideSavedSearchesMenuItem(miShowHideSavedSearches);
        // The window's handler toggles both lists together in place of each list's own.
        disconnect(miShowHideSavedSearches, nullptr, list, nullptr);
        list->SetSavedSearchesSplitter(splitter);
        // Opening a saved search sends its state to the same tab's search bar.
        list->OnOpenSearch = [this, open](const QString &state) { (this->*open)(state); };
        if (!mobile)
            list->LoadSearchList();
    };
    wire(m_docsSaved, DocsSavedSearchesSplitter, &TfrmTamorMain::OpenDocumentsSearch);
    wire(m_execsSaved, ExecsSavedSearchesSplitter, &TfrmTamorMain::OpenExecutionsSearch);
    // A single connection for both lists, made after each list's own connection has been removed.
    connect(miShowHideSavedSearches, &QAction::triggered, this,
            [this] { guarded([this] { miShowHideSavedSearchesClick(); }); });
}

void TfrmTamorMain::createSorters()
{
    // Both sorters share one after-sort handler, which tells them apart by the sorter passed in.
    const auto afterSort = [this](TKvGridSorter *sorter) { SorterAfterSort(sorter); };
    FDocsSorter = new TKvGridSorter(this, dbgrReceipts);
    FDocsSorter->SetAfterSort(afterSort);
    // Each definition maps a grid field to the column the sort uses: NAME sorts by S.NAME, and
    // documents take RECEIPTNO from R while executions take it from D.
    FDocsSorter->SetAltSortDefs(
        {QStringLiteral("NAME=S.NAME"), QStringLiteral("RECEIPTNO=R.RECEIPTNO"), QStringLiteral("CITY=S.CITY")});
    FDocsSorter->SetSortOrder(QStringLiteral("NAME"), false);
    FExecsSorter = new TKvGridSorter(this, dbgrExecutions);
    FExecsSorter->SetAfterSort(afterSort);
    FExecsSorter->SetAltSortDefs({QStringLiteral("NAME=S.NAME"), QStringLiteral("RECEIPTNO=D.RECEIPTNO"),
                                  QStringLiteral("RECEIVEDATE=D.RECEIVEDATE"), QStringLiteral("STATUS=D.STATUS"),
                                  QStringLiteral("CITY=S.CITY")});
    FExecsSorter->SetSortOrder(QStringLiteral("NAME"), false);

    // Menu entry i sorts by fields[i] and keeps that field in its data() for MarkSortEntry. The
    // menu must have no more entries than the list has fields, in the same order. For example,
    // pmReceiptSort's third entry sorts by CATEGORY.
    const auto connectEntries = [this](QMenu *menu, TKvGridSorter *sorter, const QStringList &fields) {
        const QList<QAction *> entries = menu->actions();
        for (int i = 0; i < entries.size(); ++i) {
            QAction *entry = entries[i];
            const QString field = fields[i];
            entry->setData(field);
            connect(entry, &QAction::triggered, this, [this, sorter, field] {
                // [&] is enough because guarded() runs the call before the lambda returns.
                guarded([&] { sorter->SetSortOrder(field, false); });
                // Checking the entry was Qt's; the mark follows the sort actually in force.
                MarkSortEntry(sorter);
            });
        }
    };
    connectEntries(pmReceiptSort, FDocsSorter,
                   {"AGENCYNO", "CASENO", "CATEGORY", "COURTNAME", "RECEIPTNO", "RECEIVEDATE", "STATUS"});
    connectEntries(
        pmExecutionSort, FExecsSorter,
        {"AGENCYNO", "CASENO", "COURTNAME", "JUDGEMENTDATE", "RECEIVEDATE", "RECEIPTNO", "STATENO", "STATUS"});
    // Both sorters start on NAME, which neither menu lists, so no entry is checked at first.
    MarkSortEntry(FDocsSorter);
    MarkSortEntry(FExecsSorter);
}

void TfrmTamorMain::pcTabsChange()
{
    // Only tabReceipts counts as documents; any other current widget is treated as the executions
    // tab.
    const bool documents = pcTabs->currentWidget() == tabReceipts;
    const auto enableButtons = [](TfraDAVSearch *frame, bool enabled) {
        if (!frame)
            return;
        // Search, Clear and Save are enabled only on the current tab's bar; a missing bar is
        // skipped.
        for (const char *name : {"btnApply", "btnClearAll"}) {
            if (auto *button = frame->findChild<QPushButton *>(QLatin1String(name)))
                button->setEnabled(enabled);
        }
        if (auto *save = frame->findChild<QPushButton *>(QStringLiteral("btnSave")))
            save->setEnabled(enabled);
    };
    enableButtons(m_docsSearch, documents);
    enableButtons(m_execsSearch, !documents);
    UpdateAddAndDelete();
    ShowCurrentSort();
}

// Add and Delete follow the rights of the tab shown.
void TfrmTamorMain::UpdateAddAndDelete()
{
    // Runs on every tab change and overrides what applyRights set from recordsViewOnly.
    const bool documents = pcTabs->currentWidget() == tabReceipts;
    const bool rightsAllow = documents ? m_rights.documentsEditable() : m_rights.executionsEditable();
    actNew->setEnabled(rightsAllow);
    actDelete->setEnabled(rightsAllow);
}

void TfrmTamorMain::selectTab(QWidget *tab)
{
    const int index = pcTabs->indexOf(tab);
    if (!pcTabs->isTabVisible(index))
        return;
    pcTabs->setCurrentIndex(index);
    // Called directly because currentChanged does not fire when the tab was already current.
    guarded([this] { pcTabsChange(); });
    // The tab's search keys work where the focus is on the tab: the key that chose it leaves the
    // focus there, also when it was outside both tabs (straight after the login).
    if (!isInside(QApplication::focusWidget(), tab))
        currentGrid()->setFocus(Qt::ShortcutFocusReason);
}

void TfrmTamorMain::ApplyDefaultFilters()
{
    applyStatusFilters(true);
}

void TfrmTamorMain::ApplyNoStatusFilters()
{
    applyStatusFilters(false);
}

void TfrmTamorMain::applyStatusFilters(bool on)
{
    // The FILTERS macro is set with both datasets closed, and each is opened again only if it was
    // open before, so a closed list stays closed. Documents also carry the access filter; then the
    // result counts and the caption follow.
    Dataset *documents = m_environment.documents();
    Dataset *executions = m_environment.executions();
    const bool documentsOpen = documents->isActive();
    const bool executionsOpen = executions->isActive();
    documents->close();
    executions->close();
    documents->setMacro(QStringLiteral("FILTERS"), TamorMainFilters::documentsFilters(xsAccessFilter, on));
    executions->setMacro(QStringLiteral("FILTERS"), TamorMainFilters::executionsFilters(on));
    xsFilterOption = TamorMainFilters::filterOption(on);
    if (documentsOpen)
        documents->open();
    if (executionsOpen)
        executions->open();
    for (TfraDAVSearch *frame : {m_docsSearch.data(), m_execsSearch.data()}) {
        if (frame)
            frame->UpdateResultCountDisplay(true);
    }
    UpdateCaption();
}

void TfrmTamorMain::UpdateCaption()
{
    // The caption combines the current tab's sort label with the filter option.
    setWindowTitle(TamorMainFilters::caption(xsSortOption, xsFilterOption));
}

void TfrmTamorMain::SorterAfterSort(TKvGridSorter *sorter)
{
    MarkSortEntry(sorter);
    // The caption changes only for the sorter of the tab in view.
    if (sorter == currentSorter())
        ShowCurrentSort();
}

// The caption shows the sort of the tab in view.
void TfrmTamorMain::ShowCurrentSort()
{
    const TKvGridSorter *sorter = currentSorter();
    // Null before createSorters has run, for example when the constructor's SetSearchFrames calls
    // pcTabsChange.
    if (!sorter)
        return;
    xsSortOption = sorter->SortFieldDisplayLabel();
    UpdateCaption();
}

void TfrmTamorMain::MarkSortEntry(const TKvGridSorter *sorter)
{
    // A case-insensitive match: a sort field of "receivedate" checks the RECEIVEDATE entry. Any
    // sorter other than FDocsSorter uses the executions menu.
    QMenu *menu = sorter == FDocsSorter ? pmReceiptSort : pmExecutionSort;
    for (QAction *entry : menu->actions())
        entry->setChecked(entry->data().toString().compare(sorter->SortFieldName(), Qt::CaseInsensitive) == 0);
}

TKvGridSorter *TfrmTamorMain::currentSorter() const
{
    return pcTabs->currentWidget() == tabExecutions ? FExecsSorter : FDocsSorter;
}

void TfrmTamorMain::ViewSatSvdProcessesClick()
{
    // The entry is checkable, so Qt has already flipped it: its new state says which to apply.
    if (ViewSatSvdProcesses->isChecked())
        ApplyNoStatusFilters();
    else
        ApplyDefaultFilters();
}

void TfrmTamorMain::SetSearchVisible(bool value)
{
    FSearchVisible = value;
    // The old visibility is kept equal to the new one.
    bOldSearchVisible = value;
    grpDocsSearch->setVisible(value);
    grpExecsSearch->setVisible(value);
    miShowHideSearchBar->setText(value ? QStringLiteral("Hide &Search Bar") : QStringLiteral("Show &Search Bar"));
}

void TfrmTamorMain::SetToolbarVisible(bool value)
{
    FToolbarVisible = value;
    pnlButtons->setVisible(value);
    miShowHideToolbar->setText(value ? QStringLiteral("Hide &Toolbar") : QStringLiteral("Show &Toolbar"));
}

void TfrmTamorMain::miShowHideSearchBarClick()
{
    SetSearchVisible(!FSearchVisible);
}

void TfrmTamorMain::miShowHideToolbarClick()
{
    SetToolbarVisible(!FToolbarVisible);
}

void TfrmTamorMain::miShowHideSavedSearchesClick()
{
    // Hidden, not merely off screen: the other tab's list counts as shown.
    const bool show = m_docsSaved->isHidden();
    m_docsSaved->SetVisible(show);
    m_execsSaved->SetVisible(show);
}

void TfrmTamorMain::OpenDocumentsSearch(const QString &state)
{
    // A saved search first shows the bar; its state is applied only when the tab has a bar.
    SetSearchVisible(true);
    if (m_docsSearch)
        m_docsSearch->SetSearchString(state);
}

void TfrmTamorMain::OpenExecutionsSearch(const QString &state)
{
    SetSearchVisible(true);
    if (m_execsSearch)
        m_execsSearch->SetSearchString(state);
}

// The configuration changes the report copies (and may change the past-due entry).
void TfrmTamorMain::miConfigurationClick()
{
    // The callback lets the configuration show or hide the past-due entry; the report copies are
    // set again afterwards.
    m_environment.showConfiguration(this, [this](bool visible) { SetExecutionsPastDueVisible(visible); });
    m_environment.setupReportCopies();
}

void TfrmTamorMain::actFindExecute()
{
    // With a bar, its first field gets the focus. Without one, the focus chain is walked from the
    // window until it returns to it, and the first enabled, visible, tab-focusable widget inside
    // the current search group gets the focus.
    SetSearchVisible(true);
    TfraDAVSearch *frame = pcTabs->currentWidget() == tabExecutions ? m_execsSearch : m_docsSearch;
    if (frame) {
        frame->FocusFirstSearchField();
        return;
    }
    QWidget *group = currentSearchGroup();
    for (QWidget *next = nextInFocusChain(); next != this; next = next->nextInFocusChain()) {
        if (isInside(next, group) && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible()) {
            next->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

// Open (also Enter or a double click on a row) asks for no rights: the record form decides what
// may be changed.
void TfrmTamorMain::actOpenExecute()
{
    // Open, New and Delete all choose their record type by the current tab.
    if (pcTabs->currentWidget() == tabExecutions)
        OpenExecution();
    else
        OpenDocument();
}

void TfrmTamorMain::OpenDocument()
{
    OpenRecord(m_environment.documents(), [this](const QString &receiptNo) {
        m_environment.openDocument(receiptNo);
        m_environment.showReceiptInfo();
    });
}

void TfrmTamorMain::OpenExecution()
{
    OpenRecord(m_environment.executions(), [this](const QString &receiptNo) {
        m_environment.openExecution(receiptNo);
        m_environment.showExecutionInfo();
    });
}

// The record under the cursor in its record form; afterwards the list is read again and the
// same row (record and subject) is current again when it is still listed.
void TfrmTamorMain::OpenRecord(Dataset *grid, const std::function<void(const QString &)> &Show)
{
    // Nothing to open on a closed or empty list. The receipt number and subject key are read
    // before Show, since the form may move the list's cursor. If the pair is no longer listed
    // after the refresh, the cursor stays where the refresh left it.
    if (!grid->isActive() || grid->isEmpty())
        return;
    const QString receiptNo = grid->fieldByName(QStringLiteral("RECEIPTNO")).asString();
    const QVariant subjectKey = grid->fieldByName(QStringLiteral("SubjectKey")).value();
    Show(receiptNo);
    grid->refresh();
    // By the record as well: a record without subjects has no subject key to find it by.
    grid->locate(QStringLiteral("RECEIPTNO;SubjectKey"), QVariantList{receiptNo, subjectKey});
}

void TfrmTamorMain::actNewExecute()
{
    if (pcTabs->currentWidget() == tabExecutions)
        NewExecution();
    else
        NewDocument();
}

void TfrmTamorMain::NewDocument()
{
    QString processTypeFKey;
    QString category;
    // Cancelling the process-type choice creates nothing; otherwise it fills the key and the
    // category.
    if (!m_environment.selectProcessType(processTypeFKey, category))
        return;
    const std::optional<QString> number = NextReceiptNumber();
    if (!number)
        return;
    // The receipt number is the next number with the category appended: number "1001" and category
    // "X" give "1001X". Executions append "EXEC" instead.
    const TamorNewDocument document{.receiptNo = *number + category,
                                    .category = category,
                                    .processTypeFKey = processTypeFKey,
                                    .clerk = xsUserPerNo,
                                    .county = xsOrgCounty,
                                    .state = xsOrgState,
                                    .created = QDateTime::currentDateTime()};
    m_environment.createDocument(document);
    m_environment.showReceiptInfo();
    ShowNewRecord(*m_environment.documents(), m_docsSearch, document.receiptNo);
}

void TfrmTamorMain::NewExecution()
{
    // Without full access to EXEC, nothing is created and no message is shown.
    if (!HasFullAccess(QStringLiteral("EXEC")))
        return;
    const std::optional<QString> number = NextReceiptNumber();
    if (!number)
        return;
    const TamorNewExecution execution{.receiptNo = *number + QStringLiteral("EXEC"),
                                      .clerk = xsUserPerNo,
                                      .county = xsOrgCounty,
                                      .created = QDateTime::currentDateTime()};
    m_environment.createExecution(execution);
    m_environment.showExecutionInfo();
    ShowNewRecord(*m_environment.executions(), m_execsSearch, execution.receiptNo);
}

std::optional<QString> TfrmTamorMain::NextReceiptNumber()
{
    const QString number = m_environment.nextDocumentNumber();
    if (number != NumberError)
        return number;
    showErrorBox(QStringLiteral("Error Getting Next Receipt Number\r\nIf problem persists, see your administrator."));
    return std::nullopt;
}

void TfrmTamorMain::ShowNewRecord(Dataset &grid, TfraDAVSearch *search, const QString &receiptNo)
{
    // The list is read again; if the new number is not listed (for example, the filters hide it),
    // a TfraTMRSearch bar searches for it by number, and any other bar does nothing.
    RequeryKeepingKey(grid);
    if (grid.isActive() && grid.locate(QStringLiteral("ReceiptNo"), receiptNo))
        return;
    if (auto *numberSearch = qobject_cast<TfraTMRSearch *>(search))
        numberSearch->SearchForTMRNumber(receiptNo);
}

void TfrmTamorMain::actDeleteExecute()
{
    if (pcTabs->currentWidget() == tabExecutions)
        DeleteExecution();
    else
        DeleteDocument();
}

void TfrmTamorMain::DeleteDocument()
{
    Dataset *documents = m_environment.documents();
    if (!documents->isActive() || documents->isEmpty())
        return;
    // The current row's category decides whether the user may delete it.
    if (!HasFullAccess(documents->fieldByName(QStringLiteral("CATEGORY")).asString())) {
        MessageBoxes::warning(this, QApplication::applicationName(),
                              QStringLiteral("You do not have sufficient rights to delete this document."));
        return;
    }
    if (!MessageBoxes::question(this, QStringLiteral("Confirm"), QStringLiteral("Delete this Receipt?")))
        return;
    DeleteAndRefresh(*documents, [this] { m_environment.deleteDocument(); });
}

void TfrmTamorMain::DeleteExecution()
{
    Dataset *executions = m_environment.executions();
    if (!executions->isActive() || executions->isEmpty())
        return;
    if (!HasFullAccess(QStringLiteral("EXEC"))) {
        MessageBoxes::warning(this, QApplication::applicationName(),
                              QStringLiteral("You do not have sufficient rights to delete this execution."));
        return;
    }
    if (!MessageBoxes::question(this, QStringLiteral("Confirm"),
                                QStringLiteral("Delete this Writ of Execution and associated Levies?")))
        return;
    DeleteAndRefresh(*executions, [this] { m_environment.deleteExecution(); });
}

void TfrmTamorMain::DeleteAndRefresh(Dataset &grid, const std::function<void()> &deleteRecord)
{
    // On failure, the grid is read again so it shows the record, a refresh failure of the
    // std::exception kind is only logged, and the delete's own exception is rethrown to the
    // caller's guarded().
    try {
        deleteRecord();
    } catch (...) {
        // Nothing was deleted: the grid shows the record again, and the error is the delete's.
        try {
            grid.refresh();
        } catch (const std::exception &error) {
            qWarning("Reading the list again after a failed delete failed: %s", error.what());
        }
        throw;
    }
    grid.refresh();
}

void TfrmTamorMain::actExitExecute()
{
    // Goes through closeEvent, which asks for confirmation.
    close();
}

void TfrmTamorMain::Sort1Click()
{
    DbGrid *grid = currentGrid();
    // The menu pops up at the window frame's top-left corner, offset by the grid's width and
    // height.
    const QPoint corner = frameGeometry().topLeft() + QPoint(grid->width(), grid->height());
    currentSortMenu()->popup(corner);
}

void TfrmTamorMain::Help2Click()
{
    ApplicationHelpCommand(HELP_CONTENTS, 0);
}

void TfrmTamorMain::About1Click()
{
    // ShowAbout unless another about box was given.
    m_aboutBox();
}

void TfrmTamorMain::FocusDocumentsGrid()
{
    dbgrReceipts->setFocus();
}

void TfrmTamorMain::FocusExecutionsGrid()
{
    dbgrExecutions->setFocus();
}

void TfrmTamorMain::GbSearchEnter()
{
    suspendShortcuts();
}

void TfrmTamorMain::GbSearchExit()
{
    restoreShortcuts();
}

// While a search field or a saved-search name has the focus, Space types a space.
void TfrmTamorMain::suspendShortcuts()
{
    // A repeated suspend returns early. If it did not, moving the focus from one search field to
    // another would store the already-cleared shortcuts, and restore would leave Delete and Find
    // without keys.
    if (m_shortcutsSuspended)
        return;
    m_shortcutsSuspended = true;
    OldDeleteShortCut = miDelete->shortcut();
    OldSearchShortCut = miFind->shortcut();
    miDelete->setShortcut(QKeySequence());
    miFind->setShortcut(QKeySequence());
}

void TfrmTamorMain::restoreShortcuts()
{
    if (!m_shortcutsSuspended)
        return;
    m_shortcutsSuspended = false;
    miDelete->setShortcut(OldDeleteShortCut);
    miFind->setShortcut(OldSearchShortCut);
}

DbGrid *TfrmTamorMain::currentGrid() const
{
    // Anything other than the executions tab counts as the documents tab, here and in the two
    // helpers below.
    return pcTabs->currentWidget() == tabExecutions ? dbgrExecutions : dbgrReceipts;
}

QWidget *TfrmTamorMain::currentSearchGroup() const
{
    return pcTabs->currentWidget() == tabExecutions ? grpExecsSearch : grpDocsSearch;
}

QMenu *TfrmTamorMain::currentSortMenu() const
{
    return pcTabs->currentWidget() == tabExecutions ? pmExecutionSort : pmReceiptSort;
}

bool TfrmTamorMain::FormCloseQuery()
{
    return MessageBoxes::question(this, QStringLiteral("Confirm"), QStringLiteral("Are you sure you want to exit?"),
                                  true);
}

void TfrmTamorMain::closeEvent(QCloseEvent *event)
{
    // A terminating window closes without asking; otherwise the user confirms.
    CloseRecordForm(event, [this] { return m_terminating || FormCloseQuery(); });
}

void TfrmTamorMain::reject()
{
    // Esc reaches reject(), which closes through the same confirmation instead of only hiding the
    // window.
    close();
}

bool TfrmTamorMain::event(QEvent *event)
{
    // Status tips from actions and widgets go to the status bar's message area.
    if (event->type() == QEvent::StatusTip) {
        StatusBar1->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return TNoxThemeForm::event(event);
}

bool TfrmTamorMain::eventFilter(QObject *watched, QEvent *event)
{
    // A menu gives disabled entries no status tip of its own, so the entry under the mouse is
    // found and its tip shown here.
    if (event->type() == QEvent::MouseMove) {
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            const QAction *entry = menu->actionAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            if (entry && !entry->isEnabled())
                StatusBar1->showMessage(entry->statusTip());
        }
    }
    // Enter or Return in either grid opens the current record and is consumed, so the grid does
    // not act on it.
    if (event->type() == QEvent::KeyPress && (watched == dbgrReceipts || watched == dbgrExecutions)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            actOpen->trigger();
            return true;
        }
    }
    return TNoxThemeForm::eventFilter(watched, event);
}
