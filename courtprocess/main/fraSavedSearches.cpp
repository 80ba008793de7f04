/*
 * Keeps one user's saved searches for one program in the SavedSearches table and shows them in a
 * sorted list, where each item owns its TKvSavedSearch entry. The program name, the executable's
 * base name in upper case, and the user's PerNo are the query's parameters, and the PerNo is set
 * again after each login. Without a database, as on a mobile installation, the frame stays
 * inactive and loading, refreshing and saving return at once. Saving appends a row with a new
 * unique key and a free "Search n" name, then opens the name editor. The delegate sends renames to
 * lvSavedSearchesEdited, and both renaming and deleting find the row again by its key after a
 * reload.
 */
#include "courtprocess/main/fraSavedSearches.h"

#include "framework/access/dmAccess.h"
#include "framework/data/DataSetLink.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/data/KvUniqueID.h"
#include "platform/dataset/Field.h"
#include "platform/system/ErrorHandling.h"
#include "platform/widgets/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// The same open query serves reading, appending, editing and deleting, so its columns must include
// every field that SaveSearch writes.
const QStringList kSavedSearchesSql{
    QStringLiteral("SELECT"),
    QStringLiteral("  UniqueKey,"),
    QStringLiteral("  ProgramName,"),
    QStringLiteral("  PerNo,"),
    QStringLiteral("  SearchName,"),
    QStringLiteral("  SearchState,"),
    QStringLiteral("  SearchSummary"),
    QStringLiteral("FROM"),
    QStringLiteral("  SavedSearches"),
    QStringLiteral("WHERE"),
    QStringLiteral("  ProgramName = :ProgramName AND"),
    QStringLiteral("  PerNo = :PerNo"),
    QStringLiteral("ORDER BY"),
    QStringLiteral("  SearchName"),
};

// Error boxes have no parent and take the application's name as their title.
void showError(const QString &text)
{
    MessageBoxes::error(nullptr, QApplication::applicationName(), text);
}

bool askYesNo(const QString &text)
{
    return MessageBoxes::question(nullptr, QStringLiteral("Confirm"), text);
}

// A list item that owns its entry.
class SavedSearchItem : public QListWidgetItem
{
public:
    // Items can be renamed in place, and their tooltip is the search's summary as escaped,
    // preformatted HTML.
    SavedSearchItem(const QString &caption, std::unique_ptr<TKvSavedSearch> search)
        : QListWidgetItem(caption)
        , FSearch(std::move(search))
    {
        setFlags(flags() | Qt::ItemIsEditable);
        setData(Qt::ToolTipRole, TMyHintWindow::TipText(FSearch->Summary()));
    }
    TKvSavedSearch *Search() const { return FSearch.get(); }
    // The list sorts by caption without regard to case.
    bool operator<(const QListWidgetItem &other) const override
    {
        // Case-insensitive, like CaptionTaken, so the sorted order and the duplicate check agree
        // on what counts as the same name.
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }

private:
    std::unique_ptr<TKvSavedSearch> FSearch;
};

// Hands the end of a caption edit to the frame, which decides whether the new name stands.
class SearchNameDelegate : public QStyledItemDelegate
{
public:
    SearchNameDelegate(TfraSavedSearches *frame, QListWidget *list)
        : QStyledItemDelegate(list)
        , FFrame(frame)
        , FList(list)
    {
    }
    // The base class is never called, so the item's text changes only when lvSavedSearchesEdited
    // accepts the name and sets it; a refused name leaves the old caption in place.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        QListWidgetItem *item = FList->item(index.row());
        if (edit && item)
            guarded([&] { FFrame->lvSavedSearchesEdited(item, edit->text()); });
    }

private:
    TfraSavedSearches *FFrame;
    QListWidget *FList;
};

} // namespace

// ---- TSavedSearchesSetup

TSavedSearchesSetup TSavedSearchesSetup::FromAccess(TdtmAccess &dtmAccess, bool mobileInstallation)
{
    TSavedSearchesSetup setup;
    setup.MobileInstallation = mobileInstallation;
    setup.Database = dtmAccess.dbEmpMast;
    QPointer<TdtmAccess> access(&dtmAccess);
    // The callbacks hold a QPointer, so once the access module is gone they register nothing,
    // report not logged in and give an empty PerNo.
    setup.AddAfterLoginEvent = [access](std::function<void()> handler) {
        if (access)
            access->AddAfterLoginEvent([handler](QObject *) { handler(); });
    };
    setup.IsLoggedIn = [access] { return access && !access->UserName().isEmpty(); };
    setup.LoginPerNo = [access] { return access ? access->GetLoginPERNO(access->UserName()) : QString(); };
    return setup;
}

// ---- TKvSavedSearch

TKvSavedSearch::TKvSavedSearch(const QString &AStateStr, const QString &ASummary)
    : FStateStr(AStateStr)
    , FSummary(ASummary)
    , FUniqueKey(NewUniqueKey())
{
}

// Restores a stored entry with its own key; the two-argument constructor creates a new key with
// NewUniqueKey instead.
TKvSavedSearch::TKvSavedSearch(const QString &AStateStr, const QString &AUniqueKey, const QString &ASummary)
    : FStateStr(AStateStr)
    , FSummary(ASummary)
    , FUniqueKey(AUniqueKey)
{
}

QString TMyHintWindow::TipText(const QString &ASummary)
{
    // Escaping keeps any markup in the summary literal, and pre keeps its line breaks and column
    // alignment in a monospaced font.
    return QStringLiteral("<pre style=\"font-family: 'Courier New'\">") + ASummary.toHtmlEscaped()
           + QStringLiteral("</pre>");
}

// ---- TfraSavedSearches

TfraSavedSearches::TfraSavedSearches(const TSavedSearchesSetup &setup, QWidget *owner)
    : QWidget(owner)
    , qrySavedSearches(new TKvMSQuery(this))
    , FSetup(setup)
{
    setupUi(this);
    resize(150, height());
    qrySavedSearches->setObjectName(QStringLiteral("qrySavedSearches"));
    qrySavedSearches->setSql(kSavedSearchesSql.join(QLatin1Char('\n')));

    pmSavedSearches = new QMenu(this);
    pmSavedSearches->setObjectName(QStringLiteral("pmSavedSearches"));
    pmSavedSearches->addAction(miSavedSearchOpen);
    pmSavedSearches->addAction(miSavedSearchDelete);
    pmSavedSearches->addAction(miSavedSearchRename);
    pmSavedSearches->addAction(miRefreshSearches);
    pmSavedSearches->setDefaultAction(miSavedSearchOpen);
    connect(lvSavedSearches, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmSavedSearches->popup(lvSavedSearches->viewport()->mapToGlobal(pos)); });
    connect(miSavedSearchOpen, &QAction::triggered, this, [this] { guarded([this] { OpenSelectedSearch(); }); });
    connect(miSavedSearchDelete, &QAction::triggered, this, [this] { guarded([this] { DeleteSelectedSearch(); }); });
    connect(miSavedSearchRename, &QAction::triggered, this, [this] { guarded([this] { RenameSelectedSearch(); }); });
    connect(miRefreshSearches, &QAction::triggered, this, [this] { guarded([this] { RefreshSavedList(); }); });
    connect(lvSavedSearches, &QListWidget::itemActivated, this, [this] { guarded([this] { OpenSelectedSearch(); }); });
    // The delegate is parented to the list, and the event filter lets the frame catch the Delete
    // key.
    lvSavedSearches->setItemDelegate(new SearchNameDelegate(this, lvSavedSearches));
    lvSavedSearches->installEventFilter(this);

    FMakeVisibleTimer = new QTimer(this);
    FMakeVisibleTimer->setSingleShot(true);
    FMakeVisibleTimer->setInterval(100);
    connect(FMakeVisibleTimer, &QTimer::timeout, this, [this] { FMakeVisibleTimerTimer(); });

    SetUseWindowsFontsAndColors(false);
    // For example, an executable named tamor.exe gives the program name TAMOR.
    FProgramName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUpper();

    // On a mobile installation FDatabase stays null, so Active is false and the list stays empty.
    if (!FSetup.MobileInstallation) {
        FDatabase = FSetup.Database;
        if (FDatabase)
            LinkDataSet(*qrySavedSearches, *FDatabase);
        if (FSetup.AddAfterLoginEvent) {
            QPointer<TfraSavedSearches> self(this);
            // The login event can fire after the frame is destroyed, and the QPointer turns that
            // call into nothing.
            FSetup.AddAfterLoginEvent([self] {
                if (self)
                    self->UpdatePerNoAfterLogin();
            });
        }
        // When the user is already logged in, the list loads now instead of waiting for the next
        // login event.
        if (FSetup.IsLoggedIn && FSetup.IsLoggedIn())
            UpdatePerNoAfterLogin();
    }
}

TfraSavedSearches::~TfraSavedSearches() = default;

TKvSQLDatabase *TfraSavedSearches::Connection() const
{
    return FDatabase;
}

bool TfraSavedSearches::Active() const
{
    // Active only means a database was set; it says nothing about whether the user is logged in.
    return FDatabase != nullptr;
}

void TfraSavedSearches::PrepareQuery()
{
    ConnectDataSet(*qrySavedSearches);
}

void TfraSavedSearches::SetProgramName(const QString &value)
{
    FProgramName = value;
    LoadSearchList();
}

void TfraSavedSearches::SetPerNo(const QString &value)
{
    FPerNo = value;
    LoadSearchList();
}

void TfraSavedSearches::UpdatePerNoAfterLogin()
{
    // With no LoginPerNo callback the PerNo becomes empty, and the list still reloads for it.
    SetPerNo(FSetup.LoginPerNo ? FSetup.LoginPerNo() : QString());
}

// ---- loading

void TfraSavedSearches::FillList()
{
    // Every load rebuilds the list from scratch, so each item's entry is freed and replaced.
    lvSavedSearches->clear();
    PrepareQuery();
    // The query is closed before its parameters change, so that open runs it again with the new
    // values.
    qrySavedSearches->close();
    qrySavedSearches->parameter(QStringLiteral("ProgramName")).setValue(FProgramName);
    qrySavedSearches->parameter(QStringLiteral("PerNo")).setValue(FPerNo);
    qrySavedSearches->open();
    for (qrySavedSearches->first(); !qrySavedSearches->eof(); qrySavedSearches->next()) {
        const auto field = [this](const char *name) {
            return qrySavedSearches->fieldByName(QLatin1String(name)).asString();
        };
        AddItem(field("SearchName"),
                std::make_unique<TKvSavedSearch>(field("SearchState"), field("UniqueKey"), field("SearchSummary")));
    }
}

void TfraSavedSearches::LoadSearchList()
{
    if (!Active())
        return;
    // With sorting on, new items take their place by SavedSearchItem::operator<, whatever order
    // the rows arrive in.
    lvSavedSearches->setSortingEnabled(true);
    FillList();
    // Lets the list lay its column out again.
    lvSavedSearches->doItemsLayout();
}

void TfraSavedSearches::RefreshSavedList()
{
    if (!Active())
        return;
    // The selection is kept by row position, not by key. For example, if row 4 was selected and
    // the reload gives 3 rows, row 2, the last, is selected; if nothing was selected, nothing is
    // selected afterwards.
    const int selected = SelectedItem() ? lvSavedSearches->row(SelectedItem()) : -1;
    FillList();
    const int count = lvSavedSearches->count();
    QListWidgetItem *item = nullptr;
    if (selected >= 0 && selected < count)
        item = lvSavedSearches->item(selected);
    else if (selected >= 0 && count > 0)
        item = lvSavedSearches->item(count - 1);
    if (item) {
        lvSavedSearches->setCurrentItem(item);
        lvSavedSearches->scrollToItem(item);
    }
}

void TfraSavedSearches::AddItem(const QString &caption, std::unique_ptr<TKvSavedSearch> search)
{
    lvSavedSearches->addItem(new SavedSearchItem(caption, std::move(search)));
}

TKvSavedSearch *TfraSavedSearches::SavedSearchOf(const QListWidgetItem *item)
{
    const auto *saved = dynamic_cast<const SavedSearchItem *>(item);
    return saved ? saved->Search() : nullptr;
}

QListWidgetItem *TfraSavedSearches::SelectedItem() const
{
    QListWidgetItem *item = lvSavedSearches->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

QListWidgetItem *TfraSavedSearches::ItemWithKey(const QString &uniqueKey) const
{
    for (int row = 0; row < lvSavedSearches->count(); ++row) {
        QListWidgetItem *item = lvSavedSearches->item(row);
        const TKvSavedSearch *search = SavedSearchOf(item);
        if (search && search->UniqueKey() == uniqueKey)
            return item;
    }
    return nullptr;
}

bool TfraSavedSearches::CaptionTaken(const QString &caption, const QListWidgetItem *except) const
{
    for (int row = 0; row < lvSavedSearches->count(); ++row) {
        const QListWidgetItem *item = lvSavedSearches->item(row);
        if (item != except && item->text().compare(caption, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TfraSavedSearches::NewSearchName() const
{
    // Takes the first free number from 1. For example, with "Search 1" and "search 2" listed, it
    // gives "Search 3"; the list is finite, so the loop ends.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Search %1").arg(n);
        if (!CaptionTaken(name, nullptr))
            return name;
    }
}

// ---- operations

void TfraSavedSearches::SaveSearch(const QString &ASearchState, const QString &ASearchSummary)
{
    if (!Active())
        return;
    // The reload lets the free-name check see entries that other sessions have added.
    RefreshSavedList();
    const QString name = NewSearchName();
    auto search = std::make_unique<TKvSavedSearch>(ASearchState, ASearchSummary);
    const QString key = search->UniqueKey();

    qrySavedSearches->append();
    qrySavedSearches->fieldByName(QStringLiteral("UniqueKey")).setValue(key);
    qrySavedSearches->fieldByName(QStringLiteral("ProgramName")).setValue(FProgramName);
    qrySavedSearches->fieldByName(QStringLiteral("PerNo")).setValue(FPerNo);
    qrySavedSearches->fieldByName(QStringLiteral("SearchName")).setValue(name);
    qrySavedSearches->fieldByName(QStringLiteral("SearchState")).setValue(ASearchState);
    qrySavedSearches->fieldByName(QStringLiteral("SearchSummary")).setValue(ASearchSummary);
    // A failed post cancels the insert so the query does not stay in append state, and the error
    // goes on to the caller; the list item is added only after the row is stored.
    try {
        qrySavedSearches->post();
    } catch (...) {
        qrySavedSearches->cancel();
        throw;
    }
    AddItem(name, std::move(search));

    // The frame is shown, and events are processed so the sorted list can lay itself out. The new
    // item is found by key because sorting may have moved it; the editor then lets the user
    // replace the default name.
    SetVisible(true);
    QApplication::processEvents();
    QListWidgetItem *item = ItemWithKey(key);
    lvSavedSearches->setCurrentItem(item);
    lvSavedSearches->scrollToItem(item);
    lvSavedSearches->editItem(item);
}

void TfraSavedSearches::OpenSelectedSearch()
{
    const TKvSavedSearch *search = SavedSearchOf(SelectedItem());
    if (search && OnOpenSearch)
        OnOpenSearch(search->StateStr());
}

void TfraSavedSearches::RenameSelectedSearch()
{
    if (QListWidgetItem *item = SelectedItem())
        lvSavedSearches->editItem(item);
}

bool TfraSavedSearches::lvSavedSearchesEdited(QListWidgetItem *item, const QString &S)
{
    // The name is checked against every other item without regard to case, so renaming to "search
    // 1" is refused while "Search 1" exists. The item itself is excluded, so only changing the
    // case of its own name is allowed.
    if (CaptionTaken(S, item)) {
        showError(QStringLiteral("A search with the name you specified already exists.\r\n"
                                 "Specify a different search name."));
        return false;
    }
    const TKvSavedSearch *search = SavedSearchOf(item);
    if (!search)
        return false;
    // The row is found by its key in what the table holds now, not in the list's old copy.
    const QString key = search->UniqueKey();
    qrySavedSearches->refresh();
    // If the row has gone, for example deleted in another session, the list reloads and the rename
    // is dropped.
    if (!qrySavedSearches->locate(QStringLiteral("UniqueKey"), key)) {
        RefreshSavedList();
        return false;
    }
    qrySavedSearches->edit();
    try {
        qrySavedSearches->fieldByName(QStringLiteral("SearchName")).setValue(S);
        qrySavedSearches->post();
    } catch (...) {
        qrySavedSearches->cancel();
        throw;
    }
    item->setText(S);
    // The scroll waits 100 ms, until the editor has closed and the sorted list has moved the
    // renamed item.
    FMakeVisibleTimer->start();
    return true;
}

void TfraSavedSearches::DeleteSelectedSearch()
{
    const TKvSavedSearch *selected = SavedSearchOf(SelectedItem());
    if (!selected)
        return;
    // The question names the caption as it was before the reload.
    if (!askYesNo(QStringLiteral("Delete saved search '%1'?").arg(SelectedItem()->text())))
        return;
    // Positions shift when other sessions add entries: the entry is found again by its key.
    const QString key = selected->UniqueKey();
    RefreshSavedList();
    QListWidgetItem *item = ItemWithKey(key);
    // If the entry has left the list or the table since the question was asked, nothing is
    // deleted.
    if (!item || !qrySavedSearches->locate(QStringLiteral("UniqueKey"), key))
        return;
    lvSavedSearches->setCurrentItem(item);
    qrySavedSearches->deleteRecord();
    // takeItem only removes the item from the list; deleting it also frees the entry it owns.
    delete lvSavedSearches->takeItem(lvSavedSearches->row(item));
}

QString TfraSavedSearches::lvSavedSearchesInfoTip(const QListWidgetItem *item) const
{
    const TKvSavedSearch *search = SavedSearchOf(item);
    return search ? search->Summary() : QString();
}

bool TfraSavedSearches::eventFilter(QObject *watched, QEvent *event)
{
    // The Delete key deletes the selected entry (while a name is edited, keys go to its editor).
    if (watched == lvSavedSearches && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        guarded([this] { DeleteSelectedSearch(); });
        // Returning true keeps the key from reaching the list.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfraSavedSearches::FMakeVisibleTimerTimer()
{
    FMakeVisibleTimer->stop();
    // Scrolls only when an item is still selected; otherwise the timer does nothing.
    if (QListWidgetItem *item = SelectedItem())
        lvSavedSearches->scrollToItem(item);
}

// ---- appearance

void TfraSavedSearches::SetVisible(bool value)
{
    setVisible(value);
    gbSavedSearches->setVisible(value);
    // A splitter holding the list hides the list's handle itself; hiding it would hide its
    // other side (the grid) too.
    if (FSavedSearchesSplitter && FSavedSearchesSplitter->indexOf(this) < 0)
        FSavedSearchesSplitter->setVisible(value);
    // The ampersand sets the keyboard mnemonic, and the text always names the opposite of the
    // current state.
    if (FShowHideSavedSearchesMenuItem) {
        FShowHideSavedSearchesMenuItem->setText(value ? QStringLiteral("Hide Saved Sea&rches")
                                                      : QStringLiteral("Show Saved Sea&rches"));
    }
}

void TfraSavedSearches::SetShowHideSavedSearchesMenuItem(QAction *value)
{
    // Drops every connection from the old action to this frame, so the old action no longer
    // toggles it.
    if (FShowHideSavedSearchesMenuItem)
        disconnect(FShowHideSavedSearchesMenuItem, nullptr, this, nullptr);
    FShowHideSavedSearchesMenuItem = value;
    if (value) {
        // Each trigger flips visibility: a hidden frame is shown, a shown one hidden.
        connect(value, &QAction::triggered, this, [this] { SetVisible(isHidden()); });
    }
}

void TfraSavedSearches::SetUseWindowsFontsAndColors(bool value)
{
    FUseWindowsFontsAndColors = value;
    // Fonts follow the parent widget when there is one; the constructor calls this with false.
    if (parentWidget()) {
        setFont(parentWidget()->font());
        lvSavedSearches->setFont(parentWidget()->font());
    }
    QPalette colours = lvSavedSearches->palette();
    const QPalette standard = QApplication::palette();
    // With false the list is white text on black; with true it takes the application's standard
    // base and text colours.
    colours.setColor(QPalette::Base, value ? standard.color(QPalette::Base) : QColor(Qt::black));
    colours.setColor(QPalette::Text, value ? standard.color(QPalette::Text) : QColor(Qt::white));
    lvSavedSearches->setPalette(colours);
}
