#pragma once

#include "courtprocess/data/TamorMainRights.h"
#include "courtprocess/main/TamorReportMenu.h"
#include "courtprocess/main/fraSavedSearches.h"
#include "framework/forms/utThemeSupport.h"
#include "framework/search/fraDAVSearch.h"
#include "ui_fmTamorMain.h"

#include <QKeySequence>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class DatasetModel;
class DbGrid;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class TamorMainEnvironment;
class GridColumns;
class TKvGridSorter;

// The application's main window: logs the user in when first shown, decides from the user's
// rights what may be seen and done, and lists documents and writs of execution, each with its
// search bar, result grid and saved-search list.
class TfrmTamorMain : public TNoxThemeForm, public Ui::TfrmTamorMain
{
    Q_OBJECT

public:
    // How the window ends the program; tests replace it.
    using Terminator = std::function<void(int exitCode)>;

    // Over the program's data modules (created by the start-up steps before the window).
    explicit TfrmTamorMain(QWidget *parent = nullptr);
    explicit TfrmTamorMain(TamorMainEnvironment &environment, QWidget *parent = nullptr);
    ~TfrmTamorMain() override;

    void setTerminator(Terminator terminator) { m_terminator = std::move(terminator); }
    // How the About entry shows the about box (ShowAbout); tests replace it.
    using AboutBox = std::function<void()>;
    void setAboutBox(AboutBox aboutBox) { m_aboutBox = std::move(aboutBox); }

    // Places the two search bars in their group boxes (the window takes them over) and wires
    // them to the grids and the saved-search lists. The window's construction places the
    // environment's bars; without them the group boxes stay empty.
    void SetSearchFrames(TfraDAVSearch *docsSearch, TfraDAVSearch *execsSearch);
    TfraDAVSearch *fraTMRDocsSearch() const { return m_docsSearch; }
    TfraDAVSearch *fraTMRExecsSearch() const { return m_execsSearch; }
    TfraSavedSearches *fraDocsSavedSearches() const { return m_docsSaved; }
    TfraSavedSearches *fraExecsSavedSearches() const { return m_execsSaved; }

    void FormCreate() override;
    void FormShow();
    bool FormCloseQuery();

    // Read by the record forms and the reports.
    QString xsUser;
    QString xsUserPerNo;
    QString xsAgency;
    QString xsOrgState;
    QString xsOrgCounty;
    QString xsAccessFilter;
    QString xsServedFilter;
    QString xsSatFilter;
    QString xsFilterOption;
    QString xsGeoAreaName;
    QString xsGeoSub1Name;
    QString xsGeoSub2Name;
    QString xsGeoSub3Name;
    int xiAccessNo = 0;

    // The Reports menu's "Executions Past Due" entry (the configuration's switch).
    void SetExecutionsPastDueVisible(bool visible);

    bool SearchVisible() const { return FSearchVisible; }
    void SetSearchVisible(bool value);
    bool ToolbarVisible() const { return FToolbarVisible; }
    void SetToolbarVisible(bool value);

    // True once the first show decided to end the program.
    bool isTerminating() const { return m_terminating; }
    // The user's access codes (xsEnfAccess to xsAssignAccess), read by the record forms and reports.
    const TamorMainRights &rights() const { return m_rights; }
    bool HasFullAccess(const QString &category) const { return m_rights.HasFullAccess(category); }
    TKvGridSorter *docsSorter() const { return FDocsSorter; }
    TKvGridSorter *execsSorter() const { return FExecsSorter; }

    void setVisible(bool visible) override;

public Q_SLOTS:
    void pcTabsChange();
    void FocusDocumentsGrid();
    void FocusExecutionsGrid();
    // A saved search asks for its state to be searched again.
    void OpenDocumentsSearch(const QString &state);
    void OpenExecutionsSearch(const QString &state);
    void SorterAfterSort(TKvGridSorter *sorter);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupActions();
    void setupGrids();
    void setupStatusBar();
    void setupSavedSearches();
    void wireSavedSearches();
    void setupMenus();
    void connectHandlers();

    // The first show's steps; false ends the program.
    bool loginAndLink();
    bool readRights();
    void applyRights();
    void applyGeography();
    void applyTemplates();
    void openOfficerList();
    void createSorters();
    void terminate(int exitCode);

    void ShowCurrentSort();
    void MarkSortEntry(const TKvGridSorter *sorter);
    TKvGridSorter *currentSorter() const;

    void ApplyDefaultFilters();
    void ApplyNoStatusFilters();
    void applyStatusFilters(bool on);
    void UpdateCaption();

    // Add, Open and Delete work on the tab in view.
    void actNewExecute();
    void actOpenExecute();
    void actDeleteExecute();
    void NewDocument();
    void NewExecution();
    // The next receipt number; none, the error shown, when the counter fails.
    std::optional<QString> NextReceiptNumber();
    void OpenDocument();
    void OpenExecution();
    // Shows the grid's current record through Show (given its receipt number), then reads the grid
    // again with the same row current.
    void OpenRecord(Dataset *grid, const std::function<void(const QString &)> &Show);
    // Back on a new record in its grid; a search that does not list it gives way to one that does.
    void ShowNewRecord(Dataset &grid, TfraDAVSearch *search, const QString &receiptNo);
    void DeleteDocument();
    void DeleteExecution();
    // Runs a delete, then reads the grid again; after a failure too, so the record still shows.
    void DeleteAndRefresh(Dataset &grid, const std::function<void()> &deleteRecord);
    void UpdateAddAndDelete();

    void miConfigurationClick();
    void actFindExecute();
    void actExitExecute();
    void ViewSatSvdProcessesClick();
    void miShowHideSearchBarClick();
    void miShowHideToolbarClick();
    void miShowHideSavedSearchesClick();
    void Sort1Click();
    void Help2Click();
    void About1Click();
    void selectTab(QWidget *tab);

    void GbSearchEnter();
    void GbSearchExit();
    void suspendShortcuts();
    void restoreShortcuts();

    DbGrid *currentGrid() const;
    QWidget *currentSearchGroup() const;
    QMenu *currentSortMenu() const;
    // The Reports menu's entries with what each prints.
    QList<std::pair<QAction *, TamorReportMenu::Entry>> reportEntries() const;
    void ReportEntryClick(TamorReportMenu::Entry entry);

    TamorMainEnvironment &m_environment;
    Terminator m_terminator;
    AboutBox m_aboutBox;
    TamorMainRights m_rights;
    bool m_shown = false;
    bool m_terminating = false;

    std::unique_ptr<DatasetModel> m_docsModel;
    std::unique_ptr<DatasetModel> m_execsModel;
    std::unique_ptr<GridColumns> m_docsColumns;
    std::unique_ptr<GridColumns> m_execsColumns;
    QLabel *m_statusPanels[3] = {};
    QPointer<TfraDAVSearch> m_docsSearch;
    QPointer<TfraDAVSearch> m_execsSearch;
    QPointer<TfraSavedSearches> m_docsSaved;
    QPointer<TfraSavedSearches> m_execsSaved;

    TKvGridSorter *FDocsSorter = nullptr; // owned by the form
    TKvGridSorter *FExecsSorter = nullptr;
    QString xsSortOption;
    bool FToolbarVisible = true;
    bool bOldSearchVisible = true;
    bool FSearchVisible = true;
    bool m_shortcutsSuspended = false;
    QKeySequence OldDeleteShortCut;
    QKeySequence OldSearchShortCut;
};

extern TfrmTamorMain *frmTamorMain;
