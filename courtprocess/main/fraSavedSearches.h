#pragma once

#include "ui_fraSavedSearches.h"

#include <QListWidgetItem>
#include <QAction>
#include <QPointer>
#include <QSplitter>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QMenu;
class QTimer;
class TKvSQLDatabase;
class TdtmAccess;
class TKvMSQuery;

// Asks the owner to reopen a saved search state in its search bar.
using TKvOpenSearchEvent = std::function<void(const QString &ASearchState)>;

// One saved search of the list: its state, summary and row key.
class TKvSavedSearch
{
public:
    // A new entry: a new row key is made.
    TKvSavedSearch(const QString &AStateStr, const QString &ASummary);
    // A stored entry.
    TKvSavedSearch(const QString &AStateStr, const QString &AUniqueKey, const QString &ASummary);

    QString StateStr() const { return FStateStr; }
    void SetStateStr(const QString &value) { FStateStr = value; }
    QString Summary() const { return FSummary; }
    void SetSummary(const QString &value) { FSummary = value; }
    QString UniqueKey() const { return FUniqueKey; }
    void SetUniqueKey(const QString &value) { FUniqueKey = value; }

private:
    QString FStateStr;
    QString FSummary;
    QString FUniqueKey;
};

// The tips of the saved-search lists: the summary in Courier New so its columns and
// underline line up.
class TMyHintWindow
{
public:
    static QString TipText(const QString &ASummary);
};

// What the list needs from the program around it.
struct TSavedSearchesSetup
{
    // A mobile installation keeps no saved searches: the list stays empty and does nothing.
    bool MobileInstallation = false;
    // The employee-master database (dtmAccess.dbEmpMast), connected on first use.
    TKvSQLDatabase *Database = nullptr;
    // Registers a handler to run after every successful login (TdtmAccess::AddAfterLoginEvent).
    std::function<void(std::function<void()>)> AddAfterLoginEvent;
    // Whether a user is logged in now, and the personnel number of the logged-in user
    // (TdtmAccess::GetLoginPERNO of the login name).
    std::function<bool()> IsLoggedIn;
    std::function<QString()> LoginPerNo;

    // The user-access data module's employee-master database, login events and login user.
    static TSavedSearchesSetup FromAccess(TdtmAccess &dtmAccess, bool mobileInstallation);
};

// The "Saved Searches" list beside a record grid: per user and list, named search states in
// the employee master's SavedSearches table; save, open, rename in place, delete, refresh.
class TfraSavedSearches : public QWidget, public Ui::TfraSavedSearches
{
    Q_OBJECT

public:
    explicit TfraSavedSearches(const TSavedSearchesSetup &setup, QWidget *owner = nullptr);
    ~TfraSavedSearches() override;

    TKvOpenSearchEvent OnOpenSearch;

    QString ProgramName() const { return FProgramName; }
    void SetProgramName(const QString &value);
    QString PerNo() const { return FPerNo; }
    void SetPerNo(const QString &value);
    // The employee-master database; null in a mobile installation.
    TKvSQLDatabase *Connection() const;
    void SetVisible(bool value);
    QAction *ShowHideSavedSearchesMenuItem() const { return FShowHideSavedSearchesMenuItem; }
    void SetShowHideSavedSearchesMenuItem(QAction *value);
    QSplitter *SavedSearchesSplitter() const { return FSavedSearchesSplitter; }
    void SetSavedSearchesSplitter(QSplitter *value) { FSavedSearchesSplitter = value; }
    bool UseWindowsFontsAndColors() const { return FUseWindowsFontsAndColors; }
    void SetUseWindowsFontsAndColors(bool value);

    void UpdatePerNoAfterLogin();
    void LoadSearchList();
    void RefreshSavedList();
    // Connected to the search bar's OnSaveSearch.
    void SaveSearch(const QString &ASearchState, const QString &ASearchSummary);
    void OpenSelectedSearch();
    void RenameSelectedSearch();
    // Asks "Delete saved search 'Search 3'?" first; the Delete key and the menu entry run it.
    void DeleteSelectedSearch();
    // The end of a caption edit: true when the item now carries the new name.
    bool lvSavedSearchesEdited(QListWidgetItem *item, const QString &S);
    // The tip over an item: its summary.
    QString lvSavedSearchesInfoTip(const QListWidgetItem *item) const;

    // The item's entry; null for an item without one.
    static TKvSavedSearch *SavedSearchOf(const QListWidgetItem *item);

private:
    // False in a mobile installation or without a database: the list then does nothing.
    bool Active() const;
    // Puts the query on the database's open connection (connecting first).
    void PrepareQuery();
    void FillList();
    QString NewSearchName() const;
    bool CaptionTaken(const QString &caption, const QListWidgetItem *except) const;
    QListWidgetItem *ItemWithKey(const QString &uniqueKey) const;
    QListWidgetItem *SelectedItem() const;
    void AddItem(const QString &caption, std::unique_ptr<TKvSavedSearch> search);
    void FMakeVisibleTimerTimer();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QMenu *pmSavedSearches = nullptr;
    TKvMSQuery *qrySavedSearches = nullptr;
    TSavedSearchesSetup FSetup;
    QPointer<TKvSQLDatabase> FDatabase;
    QPointer<QAction> FShowHideSavedSearchesMenuItem;
    QPointer<QSplitter> FSavedSearchesSplitter;
    QString FProgramName;
    QString FPerNo;
    bool FUseWindowsFontsAndColors = false;
    QTimer *FMakeVisibleTimer = nullptr;
};
