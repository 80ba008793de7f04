/*
 * Implements the attachments frame of a record form: a grid over the attachment list of a
 * TdtmAttachments store, with toolbar buttons, menus and actions that add, open, save, delete and
 * comment attachments. The host calls Setup for the connection and table, then ShowRecord for each
 * record; that sets the keys and rights and so works out again which actions are enabled. Each
 * action handler runs through guarded, and most first check that the frame is showing. Adding from
 * files and adding a sound recording each run inside one SQL transaction; when one fails, the list
 * is read again before the error passes on. Byte transfers run under ProgressDisplay, fed by the
 * store's progress callback.
 */
#include "attachments/frame/faAttachments.h"

#include "attachments/frame/AttachmentCaptureForms.h"
#include "attachments/frame/AttachmentRights.h"
#include "attachments/store/utFileSysUtils.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/forms/ControlShowing.h"
#include "framework/forms/KvGridSortLib.h"
#include "framework/util/_stdlib.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/FileAssociations.h"
#include "platform/widgets/GridColumns.h"
#include "platform/widgets/MemoDialog.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QAbstractItemView>
#include <QStyle>

namespace {

const QString kFileNameCaption = QStringLiteral("Filename");
const QString kImageExtension = QStringLiteral(".jpg");
// Passed as the quality for clipboard images; scanned and camera images use the higher value
// below.
constexpr int kClipboardJpegQuality = 60;
constexpr int kCapturedJpegQuality = 90;

// The name with its extension replaced ("photo.png" -> "photo.jpg"; "photo" -> "photo.jpg").
QString changeFileExt(const QString &name, const QString &extension)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot inside a folder name doesn't count: in "C:\a.b\photo" the last dot lies before the
    // last backslash, so ".jpg" is appended to the whole name.
    const qsizetype delimiter = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return (dot > delimiter ? name.left(dot) : name) + extension;
}

} // namespace

// The wait cursor and the progress panel, centred in the frame, while attachment bytes move;
// both go when it ends, also on an error. Nothing else is painted meanwhile: no events are
// processed, so no other action can run on the connection in the middle of a transfer.
class TfraAttachments::ProgressDisplay
{
public:
    explicit ProgressDisplay(TfraAttachments &frame)
        : m_frame(frame)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QFrame *panel = m_frame.pnlProgress;
        // Centres the panel: a 600-pixel-wide frame and a 200-pixel-wide panel put the panel's
        // left edge at 200.
        panel->move((m_frame.width() - panel->width()) / 2, (m_frame.height() - panel->height()) / 2);
        m_frame.ProgressBar->setValue(0);
        panel->show();
        panel->raise();
        // repaint paints at once; since no events run during the transfer, the panel would not
        // appear otherwise.
        m_frame.repaint();
    }
    ~ProgressDisplay()
    {
        m_frame.pnlProgress->hide();
        QApplication::restoreOverrideCursor();
    }
    // Not copyable, so each override cursor is restored exactly once.
    ProgressDisplay(const ProgressDisplay &) = delete;
    ProgressDisplay &operator=(const ProgressDisplay &) = delete;

private:
    TfraAttachments &m_frame;
};

// ---------------------------------------------------------------- construction

TfraAttachments::TfraAttachments(QWidget *AOwner)
    : TfraAttachments(std::make_shared<DesktopFileAssociations>(), AOwner)
{
}

TfraAttachments::TfraAttachments(std::shared_ptr<FileAssociations> associations, QWidget *AOwner)
    : QWidget(AOwner)
    , FdtmAttachments(std::make_unique<TdtmAttachments>(std::move(associations)))
{
    // The order matters: the designer widgets must exist before they are styled, and the grid
    // model before ConnectHandlers connects to it. UpdateActionStates comes last because it reads
    // all of them.
    setupUi(this);
    CreateComponents();
    SetUpGrid();
    ConnectHandlers();
    UpdateActionStates();
}

TfraAttachments::~TfraAttachments()
{
    // The sorter and the grid let go of the list before the store goes.
    FGridSorter.reset();
    wdgrAttachments->setModel(nullptr);
}

void TfraAttachments::CreateComponents()
{
    // The buttons keep their height; the grid takes what the frame gains.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    QStyle *look = style();
    tbAdd->setIcon(look->standardIcon(QStyle::SP_FileIcon));
    tbOpen->setIcon(look->standardIcon(QStyle::SP_DialogOpenButton));
    tbSaveAs->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
    tbDelete->setIcon(look->standardIcon(QStyle::SP_TrashIcon));
    tbEditComments->setIcon(look->standardIcon(QStyle::SP_FileDialogDetailedView));
    tbRefresh->setIcon(look->standardIcon(QStyle::SP_BrowserReload));
    actAddFromFile->setIcon(look->standardIcon(QStyle::SP_FileIcon));
    actAddImageFromClipboard->setIcon(look->standardIcon(QStyle::SP_FileDialogContentsView));
    actAddURL->setIcon(look->standardIcon(QStyle::SP_DriveNetIcon));
    // The menu actions take their icons from the buttons, so each pair looks the same.
    actOpen->setIcon(tbOpen->icon());
    actSaveAs->setIcon(tbSaveAs->icon());
    actDelete->setIcon(tbDelete->icon());
    actEditComments->setIcon(tbEditComments->icon());
    // Enter on the main keyboard and on the keypad.
    actOpen->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});

    // The menus and dialogs are children of the frame, so Qt deletes them with it. Each is made
    // once and reused on every use.
    pmGridMenu = new QMenu(this);
    pmGridMenu->setObjectName(QStringLiteral("pmGridMenu"));
    pmGridMenu->addActions({actOpen, actSaveAs, actDelete, actEditComments});
    pmGridMenu->setDefaultAction(actOpen);

    pmAddSourceMenu = new QMenu(this);
    pmAddSourceMenu->setObjectName(QStringLiteral("pmAddSourceMenu"));
    pmAddSourceMenu->addActions(
        {actAddFromFile, actAddImageFromScanner, actAddImageFromClipboard, actAddURL, actSound, actPicture});
    pmAddSourceMenu->setToolTipsVisible(true);

    OpenDialog = new QFileDialog(this, QStringLiteral("File to attach"), QString(), QStringLiteral("All files (*)"));
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFiles lets the user pick several files at once; each becomes its own attachment.
    OpenDialog->setFileMode(QFileDialog::ExistingFiles);

    SaveDialog = new QFileDialog(this, QStringLiteral("Save file as"), QString(), QStringLiteral("All files (*)"));
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setFileMode(QFileDialog::AnyFile);

    wwMemoDialogComments = new MemoDialog(this);
    wwMemoDialogComments->setObjectName(QStringLiteral("wwMemoDialogComments"));
    wwMemoDialogComments->setWindowTitle(QStringLiteral("Comments"));
    wwMemoDialogComments->resize(561, 396);
}

void TfraAttachments::SetUpGrid()
{
    // The model shows the store's list dataset. This is why the destructor detaches the grid
    // before the store goes.
    FListModel = std::make_unique<DatasetModel>(FdtmAttachments->dtsAttachmentList->dataset());
    wdgrAttachments->setDatasetModel(FListModel.get());
    // The grid asks for the icon of each row's IconIndex through the store's image list.
    wdgrAttachments->setImageList([this](int index) { return FdtmAttachments->ilAttachmentIcons.Icon(index); });
    wdgrAttachments->setRowHeightPercent(120);
    wdgrAttachments->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The grid's own keys; the add keys are read on their release (KeyUp).
    wdgrAttachments->addActions({actOpen, actDelete});
    // Starts with the fixed columns only; SetAdditionalFieldsForDisplay rebuilds them with the
    // host's extra fields.
    FGridColumns = std::make_unique<GridColumns>(wdgrAttachments, FListModel.get(), GridColumnList(QString()));
    ShowColumnKinds();

    FGridSorter = std::make_unique<TKvGridSorter>(nullptr, wdgrAttachments);
    FGridSorter->SetSecondarySortFields(QStringLiteral("FileName, DateAdded, UniqueKey"));
    // The icon sorts by the name, the comments by their start; the size text is made here and
    // sorts by the size.
    FGridSorter->SetAltSortDefs({QStringLiteral("IconIndex=FileName"),
                                 QStringLiteral("Comments=CAST(COMMENTS AS varchar(50))"),
                                 QStringLiteral("SizeDisplay=Size")});
    FGridSorter->SetSortOrder(QStringLiteral("FileName"), false);
}

void TfraAttachments::ConnectHandlers()
{
    // One lambda, given a member pointer, routes all eleven actions through guarded.
    const auto on = [this](QAction *action, void (TfraAttachments::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    on(actAddFromFile, &TfraAttachments::actAddFromFileExecute);
    on(actAddImageFromScanner, &TfraAttachments::actAddImageFromScannerExecute);
    on(actAddImageFromClipboard, &TfraAttachments::actAddImageFromClipboardExecute);
    on(actAddURL, &TfraAttachments::actAddURLExecute);
    on(actSound, &TfraAttachments::actSoundExecute);
    on(actPicture, &TfraAttachments::actPictureExecute);
    on(actOpen, &TfraAttachments::actOpenExecute);
    on(actSaveAs, &TfraAttachments::actSaveAsExecute);
    on(actDelete, &TfraAttachments::actDeleteExecute);
    on(actEditComments, &TfraAttachments::actEditCommentsExecute);
    on(actRefresh, &TfraAttachments::actRefreshExecute);

    connect(tbAdd, &QToolButton::clicked, this, [this] { guarded([this] { tbAddClick(); }); });
    // These buttons trigger their actions instead of calling the handlers, so a click takes the
    // same guarded path as a menu item or shortcut.
    const std::pair<QToolButton *, QAction *> buttons[] = {{tbOpen, actOpen},
                                                           {tbSaveAs, actSaveAs},
                                                           {tbDelete, actDelete},
                                                           {tbEditComments, actEditComments},
                                                           {tbRefresh, actRefresh}};
    for (const auto &[button, action] : buttons)
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
    // The filter lets KeyUp see key releases on every button and on the grid.
    for (QToolButton *button : {tbAdd, tbOpen, tbSaveAs, tbDelete, tbEditComments, tbRefresh})
        button->installEventFilter(this);
    wdgrAttachments->installEventFilter(this);

    connect(pmAddSourceMenu, &QMenu::aboutToShow, this, [this] {
        guarded([this] {
            // The host's hook, when set, runs each time before the add menu opens. Without one,
            // the menu opens as it is.
            if (OnBeforeAddPopup)
                OnBeforeAddPopup(this);
        });
    });
    connect(wdgrAttachments, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &point) { pmGridMenu->popup(wdgrAttachments->viewport()->mapToGlobal(point)); });
    // A double-click opens the current attachment, as Enter does.
    connect(wdgrAttachments, &QAbstractItemView::doubleClicked, actOpen, &QAction::trigger);

    // Every change of the list's state, its rows or its current row.
    const auto rowChanged = [this] { guarded([this] { UpdateActionStates(); }); };
    const DataSource *list = FdtmAttachments->dtsAttachmentList;
    connect(list, &DataSource::stateChanged, this, rowChanged);
    connect(list, &DataSource::dataChanged, this, rowChanged);
    // Removed rows are also caught from the model, not only through the data source's signals.
    connect(FListModel.get(), &QAbstractItemModel::rowsRemoved, this, rowChanged);
}

// ---------------------------------------------------------------- host set-up and properties

void TfraAttachments::Setup(TKvSQLDatabase *AConnection, const QString &ATableName,
                            const QString &AAttachedToFKeyFields)
{
    SetConnection(AConnection);
    SetTableName(ATableName);
    SetAttachedToFKeyFields(AAttachedToFKeyFields);
}

void TfraAttachments::ShowRecord(const QString &AUserFKey, const QString &AAttachedToFKey,
                                 const AttachmentRights &ARights)
{
    // The user key is set before the record key because SetAttachedToFKey works out the states
    // again, and its own-row test compares rows with this user key.
    SetUserFKey(AUserFKey);
    SetAttachedToFKey(AAttachedToFKey);
    SetEditingEnabled(ARights.EditingEnabled);
    SetAccessDelete(ARights.AccessDelete);
}

void TfraAttachments::SetCaptureForms(std::shared_ptr<AttachmentCaptureForms> AForms)
{
    FCaptureForms = std::move(AForms);
}

void TfraAttachments::SetAdditionalFieldsForDisplay(const QString &value)
{
    // The store lists the extra fields and the grid gets matching columns. The column kinds are
    // then set again on the rebuilt columns.
    FdtmAttachments->SetAdditionalFieldsForDisplay(value);
    FGridColumns->setColumns(GridColumnList(value));
    ShowColumnKinds();
}

QList<GridColumns::Column> TfraAttachments::GridColumnList(const QString &AAdditionalFields)
{
    QList<GridColumns::Column> columns{{QStringLiteral("IconIndex"), 4, QString()},
                                       {QStringLiteral("FileName"), 43, QStringLiteral("File Name")},
                                       {QStringLiteral("SizeDisplay"), 15, QStringLiteral("Size")},
                                       {QStringLiteral("DateAdded"), 20, QStringLiteral("Date Added")},
                                       {QStringLiteral("Comments"), 37, QStringLiteral("Comments")}};
    // Further columns follow, under their own names.
    for (const QString &name : AAdditionalFields.split(u';', Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty())
            columns.append({name.trimmed(), 20, name.trimmed()});
    }
    return columns;
}

void TfraAttachments::ShowColumnKinds()
{
    const int icons = FGridColumns->columnOf(QStringLiteral("IconIndex"));
    wdgrAttachments->setColumnKind(icons, DbGrid::ColumnKind::Image);
    wdgrAttachments->setColumnKind(FGridColumns->columnOf(QStringLiteral("Comments")), DbGrid::ColumnKind::WrappedMemo);
    // The icon column has no title.
    FListModel->setHeaderData(icons, Qt::Horizontal, QString());
}

void TfraAttachments::SetAttachedToFKey(const QString &value)
{
    FdtmAttachments->SetAttachedToFKey(value);
    // A new record means a new list, so every action's state is worked out again.
    UpdateActionStates();
}

void TfraAttachments::SetUserFKey(const QString &value)
{
    FdtmAttachments->SetUserFKey(value);
    // Only the delete state depends on the user: the own-row test compares the current row's
    // AddedByFKey with this key.
    UpdateDeleteState();
}

void TfraAttachments::SetAccessDelete(TKvAccessLevel value)
{
    FAccessDelete = value;
    UpdateDeleteState();
}

bool TfraAttachments::EditingEnabled() const
{
    // The host's setting counts only while the store's list is open.
    return FEditingEnabled && FdtmAttachments->DataSetActive();
}

void TfraAttachments::SetEditingEnabled(bool value)
{
    FEditingEnabled = value;
    UpdateActionStates();
}

void TfraAttachments::SetFocus()
{
    setFocus();
    // The grid takes the focus only when it can accept it; otherwise the frame keeps it.
    if (wdgrAttachments->isVisible() && wdgrAttachments->isEnabled() && wdgrAttachments->focusPolicy() != Qt::NoFocus)
        wdgrAttachments->setFocus();
}

// ---------------------------------------------------------------- states

TAttachmentActionStates TAttachmentActionStates::Of(bool AEditingEnabled, bool AListOpen, int ARecordCount,
                                                    TKvAccessLevel AAccessDelete, bool AOwnRow)
{
    // Adding and editing comments need both the host's consent and an open list. Opening and
    // saving need only a row.
    const bool editing = AEditingEnabled && AListOpen;
    const bool rows = ARecordCount > 0;
    TAttachmentActionStates states;
    states.Add = editing;
    states.Open = rows;
    states.SaveAs = rows;
    states.EditComments = editing && rows;
    states.Refresh = AListOpen;
    // A limited level deletes only rows the user added: kalLimited with AOwnRow false leaves
    // Delete off, kalFull ignores AOwnRow, and every other level never deletes.
    states.Delete = editing && rows && (AAccessDelete == kalFull || (AAccessDelete == kalLimited && AOwnRow));
    return states;
}

TAttachmentActionStates TfraAttachments::ActionStates() const
{
    const bool open = FdtmAttachments->DataSetActive();
    // The own-row test reads the current row's AddedByFKey, so it is made only when the list is
    // open and has rows.
    const int rows = RecordCount();
    // Row keys compare exactly.
    const bool ownRow =
        open && rows > 0
        && FdtmAttachments->qryAttachmentList->fieldByName(QStringLiteral("AddedByFKey")).asString() == UserFKey();
    return TAttachmentActionStates::Of(FEditingEnabled, open, rows, FAccessDelete, ownRow);
}

void TfraAttachments::UpdateActionStates()
{
    const TAttachmentActionStates states = ActionStates();
    // tbAdd has no action; it opens the add menu, whose items are not enabled or disabled here.
    tbAdd->setEnabled(states.Add);
    tbOpen->setEnabled(states.Open);
    actOpen->setEnabled(states.Open);
    tbSaveAs->setEnabled(states.SaveAs);
    actSaveAs->setEnabled(states.SaveAs);
    tbEditComments->setEnabled(states.EditComments);
    actEditComments->setEnabled(states.EditComments);
    tbRefresh->setEnabled(states.Refresh);
    actRefresh->setEnabled(states.Refresh);
    // Delete is set through UpdateDeleteState, which SetUserFKey and SetAccessDelete also call on
    // their own.
    UpdateDeleteState();
}

void TfraAttachments::UpdateDeleteState()
{
    const bool allowed = ActionStates().Delete;
    tbDelete->setEnabled(allowed);
    actDelete->setEnabled(allowed);
}

// ---------------------------------------------------------------- keys

bool TfraAttachments::eventFilter(QObject *watched, QEvent *event)
{
    // Key releases on the filtered buttons and on the grid are offered to KeyUp. A consumed
    // release stops there; anything else goes on as usual.
    if (event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A held key repeats its press alone, as the window system reports it.
        if (!key->isAutoRepeat()) {
            bool consumed = false;
            guarded([&] { consumed = KeyUp(*key); });
            if (consumed)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TfraAttachments::KeyUp(const QKeyEvent &AKey)
{
    // The add keys work only while the add button is enabled, so they follow the same rights.
    if (!tbAdd->isEnabled())
        return false;
    // The from-file shortcut matches on its key alone, so that key with any modifiers adds from a
    // file.
    const QKeyCombination fromFile = actAddFromFile->shortcut()[0];
    if (AKey.key() == fromFile.key()) {
        actAddFromFile->trigger();
        return true;
    }
    const QKeyCombination fromClipboard = actAddImageFromClipboard->shortcut()[0];
    // The keypad flag is dropped, so the clipboard keys match even when pressed on the keypad; the
    // other modifiers must match the shortcut's exactly.
    const Qt::KeyboardModifiers modifiers = AKey.modifiers() & ~Qt::KeypadModifier;
    if (AKey.key() == fromClipboard.key() && modifiers == fromClipboard.keyboardModifiers()) {
        actAddImageFromClipboard->trigger();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- what the user is asked and told

bool TfraAttachments::InputImageFileName(const QString &ACaption, const QString &APrompt, QString &AValue)
{
    // On Cancel AValue keeps what it held. Only a confirmed entry replaces it, even an empty one.
    bool confirmed = false;
    const QString typed = QInputDialog::getText(this, ACaption, APrompt, QLineEdit::Normal, AValue, &confirmed);
    if (confirmed)
        AValue = typed;
    return confirmed;
}

bool TfraAttachments::InputURL(const QString &ACaption, const QString &APrompt, QString &AValue)
{
    // Works like InputImageFileName. The URL is taken as typed, with no check here.
    bool confirmed = false;
    const QString typed = QInputDialog::getText(this, ACaption, APrompt, QLineEdit::Normal, AValue, &confirmed);
    if (confirmed)
        AValue = typed;
    return confirmed;
}

bool TfraAttachments::CheckFileSize(const QString &AFileName, qint64 ASize)
{
    // A size equal to the limit still passes. The -1 that the file adder gives a missing file
    // passes any limit of zero or more.
    if (ASize <= FMaxAttachmentSize)
        return true;
    MessageBoxes::information(this, QApplication::applicationName(),
                              QStringLiteral("[%1] is too large to be added as an attachment.").arg(AFileName));
    return false;
}

bool TfraAttachments::PromptAttachmentFileName(const QString &ACaption, const QString &APrompt, QString &AFileName,
                                               const QString &AExtension)
{
    bool confirmed = InputImageFileName(ACaption, APrompt, AFileName);
    // A true result from CheckFileNameChars keeps the loop going, so the user is asked again, with
    // the name as typed, until it passes or the user cancels.
    while (confirmed && CheckFileNameChars(AFileName, this))
        confirmed = InputImageFileName(ACaption, APrompt, AFileName);
    if (confirmed)
        AFileName = changeFileExt(AFileName, AExtension);
    return confirmed;
}

// ---------------------------------------------------------------- progress

TKvProgressEvent TfraAttachments::ProgressEvent()
{
    // The callback holds this frame; the store receives it with each save, load or open.
    return [this](QObject *Sender, quint8 APercentDone, const QString &AMsg) {
        AttachmentProgress(Sender, APercentDone, AMsg);
    };
}

void TfraAttachments::AttachmentProgress(QObject *, quint8 APercentDone, const QString &AMsg)
{
    ProgressBar->setValue(APercentDone);
    lblProgress->setText(AMsg);
    // Repainted at once because no events run during a transfer to paint it later.
    ProgressBar->repaint();
    lblProgress->repaint();
}

bool TfraAttachments::SaveAttachmentWithProgress(const QString &AUniqueKey, const QString &AFileName)
{
    // Lives until the store's call returns or throws, so the panel covers exactly that call.
    const ProgressDisplay progress(*this);
    return FdtmAttachments->SaveAttachmentToFile(AUniqueKey, AFileName, ProgressEvent());
}

bool TfraAttachments::LoadAttachmentWithProgress(const QString &AUniqueKey, const QString &AFileName)
{
    const ProgressDisplay progress(*this);
    return FdtmAttachments->LoadAttachmentFromFile(AUniqueKey, AFileName, ProgressEvent());
}

void TfraAttachments::OpenAttachmentWithProgress(const QString &AUniqueKey)
{
    const ProgressDisplay progress(*this);
    FdtmAttachments->OpenAttachment(AUniqueKey, ProgressEvent());
}

// ---------------------------------------------------------------- adding

SqlConnection &TfraAttachments::connection() const
{
    // Both transactional adds need the host's connection; without Setup they fail here, before any
    // row is written.
    if (!Connection())
        throw EDatabaseError(QStringLiteral("The attachments frame has no connection."));
    return Connection()->connection();
}

QString TfraAttachments::CurrentKey() const
{
    // Every per-row action works on the list's current row through this key.
    return FdtmAttachments->qryAttachmentList->fieldByName(QStringLiteral("UniqueKey")).asString();
}

void TfraAttachments::ListAfterFailedAdd()
{
    // The single-row query is closed so it keeps nothing from the abandoned add. The list is then
    // read again so it shows what the database holds.
    FdtmAttachments->qryOneAttachment->close();
    try {
        FdtmAttachments->RefreshDataSet();
    } catch (const std::exception &error) {
        // The add's own error is the one the user sees.
        qWarning("Listing the attachments again after a failed add: %s", error.what());
    }
    UpdateActionStates();
}

void TfraAttachments::tbAddClick()
{
    // An action reached while the frame is not showing does nothing.
    if (!IsControlShowing(this))
        return;
    // Opens the menu below the button's bottom-left corner.
    pmAddSourceMenu->popup(tbAdd->mapToGlobal(QPoint(0, tbAdd->height())));
}

void TfraAttachments::actAddFromFileExecute()
{
    if (!IsControlShowing(this))
        return;
    const QStringList files = ChooseFiles(OpenDialog);
    if (files.isEmpty())
        return;
    try {
        // Every file is checked before the transaction starts: no transaction holds the
        // database's write lock while a message waits for the user.
        QStringList accepted;
        for (const QString &file : files) {
            const QFileInfo info(file);
            const qint64 size = info.exists() ? info.size() : -1;
            // A file over the limit is reported and left out; the rest of the batch still goes in.
            if (CheckFileSize(info.absoluteFilePath(), size)) {
                QFile readable(file);
                // Each accepted file is opened once here, before the transaction, and closed again
                // when readable goes out of scope.
                OpenForReading(readable);
                accepted << file;
            }
        }
        // The whole batch or nothing.
        SqlTransaction transaction(connection());
        for (const QString &file : std::as_const(accepted)) {
            // Each file gets a new row first, then its bytes are loaded into that row.
            const QString key = FdtmAttachments->CreateAttachmentRecord();
            LoadAttachmentWithProgress(key, file);
        }
        // Reached only when every file has loaded; any throw before this skips the commit and goes
        // to the catch.
        transaction.commit();
    } catch (...) {
        // The list is put right first; the error then goes on to the caller.
        ListAfterFailedAdd();
        throw;
    }
    SetFocus();
}

void TfraAttachments::actAddURLExecute()
{
    if (!IsControlShowing(this))
        return;
    QString url;
    if (!InputURL(QStringLiteral("URL"), QStringLiteral("Enter URL"), url))
        return;
    // The URL is handed to the store in one call, with no size check or transaction here.
    FdtmAttachments->AddURLAttachment(url);
    SetFocus();
}

void TfraAttachments::actAddImageFromClipboardExecute()
{
    if (!IsControlShowing(this))
        return;
    const QClipboard *clipboard = QApplication::clipboard();
    const QMimeData *data = clipboard->mimeData();
    // The clipboard's data may be null; without an image the user is told so and nothing is added.
    if (data && data->hasImage()) {
        QString name = QStringLiteral("ClipboardImage.jpg");
        if (PromptAttachmentFileName(kFileNameCaption,
                                     QStringLiteral("Enter a filename for the clipboard image attachment."), name,
                                     kImageExtension))
            FdtmAttachments->AddImageAttachment(clipboard->image(), name, kClipboardJpegQuality);
    } else {
        MessageBoxes::information(this, QStringLiteral("Information"),
                                  QStringLiteral("No bitmap images are in the clipboard."));
    }
    // Focus returns to the grid after Cancel and after the message too.
    SetFocus();
}

void TfraAttachments::AddCapturedImage(const QImage &AImage, const QString &ADefaultName, const QString &APrompt)
{
    // Cancelling the file name discards the captured image.
    QString name = ADefaultName;
    if (PromptAttachmentFileName(kFileNameCaption, APrompt, name, kImageExtension))
        FdtmAttachments->AddImageAttachment(AImage, name, kCapturedJpegQuality);
}

void TfraAttachments::actAddImageFromScannerExecute()
{
    // Without capture forms from the host, the scanner, camera and sound actions do nothing.
    if (!FCaptureForms)
        return;
    if (const std::optional<QImage> image = FCaptureForms->ScanImage(this))
        AddCapturedImage(*image, QStringLiteral("ScannedImage.jpg"),
                         QStringLiteral("Enter a filename for the scanned image attachment."));
}

void TfraAttachments::actPictureExecute()
{
    if (!FCaptureForms)
        return;
    if (const std::optional<QImage> image = FCaptureForms->CapturePicture(this))
        AddCapturedImage(*image, QStringLiteral("CameraImage.jpg"),
                         QStringLiteral("Enter a filename for the captured image attachment."));
}

void TfraAttachments::actSoundExecute()
{
    if (!FCaptureForms)
        return;
    // The recording's files go when it does, after it is stored.
    const std::unique_ptr<AttachmentRecording> recording = FCaptureForms->RecordSound(this);
    if (!recording)
        return;
    // key is declared outside the try so the new row can be found once the list is read again.
    QString key;
    try {
        SqlTransaction transaction(connection());
        key = FdtmAttachments->CreateAttachmentRecord();
        // The recorder's comments are written only when the load reports success.
        if (LoadAttachmentWithProgress(key, recording->WaveFileName())) {
            TKvMSQuery &one = *FdtmAttachments->qryOneAttachment;
            // The single-row query is opened on the new key, so its Comments are set and posted
            // inside the same transaction.
            SetParamsAndReopenQuery(one, QStringLiteral("UniqueKey"), key);
            one.edit();
            one.fieldByName(QStringLiteral("Comments")).setAsString(recording->Comments());
            one.post();
        }
        transaction.commit();
    } catch (...) {
        ListAfterFailedAdd();
        throw;
    }
    // After the commit the list is read again so the new row shows, and the cursor moves to it.
    FdtmAttachments->RefreshDataSet();
    FdtmAttachments->LocateAttachment(key);
}

// ---------------------------------------------------------------- the listed attachments

void TfraAttachments::actOpenExecute()
{
    if (!IsControlShowing(this) || RecordCount() == 0)
        return;
    try {
        // Only a URL that can't be opened is reported here; any other error passes on to the
        // caller.
        OpenAttachmentWithProgress(CurrentKey());
    } catch (const EKvURLOpenError &error) {
        MessageBoxes::error(this, QStringLiteral("Error"), error.message());
    }
    SetFocus();
}

void TfraAttachments::actSaveAsExecute()
{
    if (!IsControlShowing(this) || RecordCount() == 0)
        return;
    // The stored file name is offered as the save name, in the folder last used.
    const QString name = FdtmAttachments->qryAttachmentList->fieldByName(QStringLiteral("FileName")).asString();
    if (const QStringList files = ChooseFiles(SaveDialog, name); !files.isEmpty())
        SaveAttachmentWithProgress(CurrentKey(), files.constFirst());
    SetFocus();
}

QStringList TfraAttachments::ChooseFiles(QFileDialog *dialog, const QString &proposedName)
{
    static QString lastFolder; // the user's, for this run of the program
    // Falls back to the home folder on the first use, or when the last folder no longer exists.
    dialog->setDirectory(!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir() ? lastFolder : QDir::homePath());
    if (!proposedName.isEmpty())
        dialog->selectFile(proposedName);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // Any suggestion popup of the dialog is hidden, so none stays open while the dialog waits for
    // its next use.
    for (QCompleter *suggestions : dialog->findChildren<QCompleter *>()) {
        if (suggestions->popup())
            suggestions->popup()->hide();
    }
    const QStringList files = accepted ? dialog->selectedFiles() : QStringList();
    if (!files.isEmpty())
        lastFolder = QFileInfo(files.constFirst()).absolutePath();
    return files;
}

void TfraAttachments::actDeleteExecute()
{
    // The delete rights are checked again here, not only through the enabled state of the button
    // and action.
    if (!IsControlShowing(this) || RecordCount() == 0 || !ActionStates().Delete)
        return;
    if (!MessageBoxes::question(this, QStringLiteral("Confirm"), QStringLiteral("Delete attachment?")))
        return;
    // Deletes the list's current row. The states follow because the row count may drop to zero.
    FdtmAttachments->qryAttachmentList->deleteRecord();
    UpdateActionStates();
    SetFocus();
}

void TfraAttachments::actEditCommentsExecute()
{
    if (!IsControlShowing(this) || RecordCount() == 0)
        return;
    TKvMSQuery &list = *FdtmAttachments->qryAttachmentList;
    // Takes the row's lock: a row someone else edits raises here, before the dialog opens.
    list.edit();
    Field &comments = list.fieldByName(QStringLiteral("Comments"));
    wwMemoDialogComments->setText(comments.asString());
    if (wwMemoDialogComments->exec() == QDialog::Accepted) {
        try {
            // Unchanged text is not written back, but the row is still posted to end the edit.
            if (wwMemoDialogComments->text() != comments.asString())
                comments.setAsString(wwMemoDialogComments->text());
            list.post();
        } catch (...) {
            // A failed post cancels the edit, which frees the row, before the error passes on.
            list.cancel();
            throw;
        }
        // Read again so the grid shows the comment as stored.
        FdtmAttachments->RefreshDataSet();
    } else {
        // Cancel ends the edit started before the dialog opened.
        list.cancel();
    }
    SetFocus();
}

void TfraAttachments::actRefreshExecute()
{
    if (!IsControlShowing(this))
        return;
    // Reads the list again, so changes made elsewhere since the last read show up.
    FdtmAttachments->RefreshDataSet();
    SetFocus();
}
