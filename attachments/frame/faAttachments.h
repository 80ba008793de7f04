#pragma once

#include "ui_faAttachments.h"

#include "attachments/store/dmAttachments.h"
#include "framework/access/KvUserAccessLib.h"
#include "platform/widgets/GridColumns.h"

#include <QString>
#include <QWidget>
#include <memory>

class AttachmentCaptureForms;
class DatasetModel;
class FileAssociations;
class MemoDialog;
class QFileDialog;
class QKeyEvent;
class QMenu;
class TKvGridSorter;
class TKvSQLDatabase;
struct AttachmentRights;

// Which of the attachments frame's controls are enabled, from E (editing enabled and the list
// open) and N (rows listed): Add with E; Open and Save As with N; Edit Comments with E and N;
// Refresh with the list open; Delete with E and N and the delete right (kalFull, or kalLimited on
// a row the user added).
struct TAttachmentActionStates
{
    bool Add = false;
    bool Open = false;
    bool SaveAs = false;
    bool Delete = false;
    bool EditComments = false;
    bool Refresh = false;

    static TAttachmentActionStates Of(bool AEditingEnabled, bool AListOpen, int ARecordCount,
                                      TKvAccessLevel AAccessDelete, bool AOwnRow);
    bool operator==(const TAttachmentActionStates &) const = default;
};

// The attachments page of a record form: the record's attachments in a grid sorted on the
// server by its titles (icon, file name, size, date added, comments), added from files, an
// address, the clipboard or the capture forms, opened, saved under a chosen name, commented,
// deleted as the user's rights allow, and listed anew. The frame owns its attachment store.
//
// A record form sets it up once (Setup) and tells it on every show which record it shows, who
// the user is and what the user may do (ShowRecord). Every action first checks that the frame
// is showing, so keys cannot act on a frame on a hidden page; its keys belong to the grid and
// its buttons alone (Enter, Del, Ins, Ctrl+V), so a key the form's other controls use is
// never taken from them.
class TfraAttachments : public QWidget, public Ui::TfraAttachments
{
    Q_OBJECT

public:
    using TNotifyEvent = TdtmAttachments::TNotifyEvent;

    // The largest file that is added (2 GiB).
    static constexpr qint64 DefaultMaxAttachmentSize = 2147483648;

    // The desktop's file associations, or those given (tests).
    explicit TfraAttachments(QWidget *AOwner = nullptr);
    explicit TfraAttachments(std::shared_ptr<FileAssociations> associations, QWidget *AOwner = nullptr);
    ~TfraAttachments() override;

    // Set-up by the host form when it is created: the connection, the attachments table and its
    // key columns (court-process forms: dtmTamor->dbTamor, "TamorAttachments", "ReceiptNo").
    void Setup(TKvSQLDatabase *AConnection, const QString &ATableName, const QString &AAttachedToFKeyFields);
    // Each time the host shows a record: the user's key (written into new rows), the record's
    // key (lists its attachments) and the user's rights to them. The host itself shows or
    // hides its attachments page and menu item by ARights.PageVisible.
    void ShowRecord(const QString &AUserFKey, const QString &AAttachedToFKey, const AttachmentRights &ARights);
    // The scanning, recording and camera forms, given by the host form when it is created.
    void SetCaptureForms(std::shared_ptr<AttachmentCaptureForms> AForms);

    // Properties, read from and written to the store.
    TKvSQLDatabase *Connection() const { return FdtmAttachments->Connection(); }
    void SetConnection(TKvSQLDatabase *value) { FdtmAttachments->SetConnection(value); }
    QString TableName() const { return FdtmAttachments->TableName(); }
    void SetTableName(const QString &value) { FdtmAttachments->SetTableName(value); }
    QString AdditionalFieldsForDisplay() const { return FdtmAttachments->AdditionalFieldsForDisplay(); }
    void SetAdditionalFieldsForDisplay(const QString &value);
    QString AttachedToFKey() const { return FdtmAttachments->AttachedToFKey(); }
    void SetAttachedToFKey(const QString &value);
    QString AttachedToFKeyFields() const { return FdtmAttachments->AttachedToFKeyFields(); }
    void SetAttachedToFKeyFields(const QString &value) { FdtmAttachments->SetAttachedToFKeyFields(value); }
    QString UserFKey() const { return FdtmAttachments->UserFKey(); }
    void SetUserFKey(const QString &value);
    int RecordCount() const { return FdtmAttachments->RecordCount(); }
    TKvAccessLevel AccessDelete() const { return FAccessDelete; }
    void SetAccessDelete(TKvAccessLevel value);
    // True only while the list is open as well.
    bool EditingEnabled() const;
    void SetEditingEnabled(bool value);
    TdtmAttachments *dtmAttachments() const { return FdtmAttachments.get(); }
    // Files larger than this are refused.
    qint64 MaxAttachmentSize() const { return FMaxAttachmentSize; }
    void SetMaxAttachmentSize(qint64 value) { FMaxAttachmentSize = value; }

    // Events: the add menu opens; the store's events.
    TNotifyEvent OnBeforeAddPopup;
    void SetOnAttachmentAdded(TNotifyEvent value) { FdtmAttachments->OnAttachmentAdded = std::move(value); }
    void SetOnAttachmentBeforeInsert(TNotifyEvent value)
    {
        FdtmAttachments->OnAttachmentBeforeInsert = std::move(value);
    }
    void SetOnAttachmentBeforeDelete(TNotifyEvent value)
    {
        FdtmAttachments->OnAttachmentBeforeDelete = std::move(value);
    }
    void SetOnAttachmentsUpdated(TNotifyEvent value) { FdtmAttachments->OnAttachmentsUpdated = std::move(value); }

    // The frame's focus, then the grid's when it can take it.
    void SetFocus();

    // The names the user is asked for; tests replace them. Messages and questions go through
    // MessageBoxes.
    virtual bool InputImageFileName(const QString &ACaption, const QString &APrompt, QString &AValue);
    virtual bool InputURL(const QString &ACaption, const QString &APrompt, QString &AValue);
    // False, after "[<full name>] is too large to be added as an attachment.", for a file larger
    // than MaxAttachmentSize.
    virtual bool CheckFileSize(const QString &AFileName, qint64 ASize);

    // Asks a file name until one without forbidden characters is confirmed, then gives it the
    // extension; false when cancelled.
    bool PromptAttachmentFileName(const QString &ACaption, const QString &APrompt, QString &AFileName,
                                  const QString &AExtension);

    void UpdateActionStates();
    void UpdateDeleteState();

    // Handlers.
    void tbAddClick();
    void actAddFromFileExecute();
    void actAddImageFromScannerExecute();
    void actAddImageFromClipboardExecute();
    void actAddURLExecute();
    void actSoundExecute();
    void actPictureExecute();
    void actOpenExecute();
    void actSaveAsExecute();
    void actDeleteExecute();
    void actEditCommentsExecute();
    void actRefreshExecute();
    void AttachmentProgress(QObject *Sender, quint8 APercentDone, const QString &AMsg);

    // Components made in code.
    QMenu *pmGridMenu = nullptr;
    QMenu *pmAddSourceMenu = nullptr;
    QFileDialog *OpenDialog = nullptr;
    QFileDialog *SaveDialog = nullptr;
    MemoDialog *wwMemoDialogComments = nullptr;

protected:
    // A key released on the grid or a button; true when it was consumed.
    virtual bool KeyUp(const QKeyEvent &AKey);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class ProgressDisplay;

    void CreateComponents();
    void ConnectHandlers();
    // Runs a file dialog from the user's last folder (else the home folder), with a file name
    // proposed where given; the chosen files, none on Cancel. Its file-name suggestions close
    // with it; the folder is remembered for the next dialog.
    static QStringList ChooseFiles(QFileDialog *dialog, const QString &proposedName = {});
    void SetUpGrid();
    // The grid's columns: icon, file name, size, date added, comments, then the further ones.
    static QList<GridColumns::Column> GridColumnList(const QString &AAdditionalFields);
    void ShowColumnKinds();
    TAttachmentActionStates ActionStates() const;
    QString CurrentKey() const;
    SqlConnection &connection() const;
    // After a failed add: the rows it showed may be rolled back.
    void ListAfterFailedAdd();
    bool SaveAttachmentWithProgress(const QString &AUniqueKey, const QString &AFileName);
    bool LoadAttachmentWithProgress(const QString &AUniqueKey, const QString &AFileName);
    void OpenAttachmentWithProgress(const QString &AUniqueKey);
    TKvProgressEvent ProgressEvent();
    void AddCapturedImage(const QImage &AImage, const QString &ADefaultName, const QString &APrompt);

    std::unique_ptr<TdtmAttachments> FdtmAttachments;
    std::unique_ptr<DatasetModel> FListModel;
    std::unique_ptr<GridColumns> FGridColumns;
    std::unique_ptr<TKvGridSorter> FGridSorter;
    std::shared_ptr<AttachmentCaptureForms> FCaptureForms;
    TKvAccessLevel FAccessDelete = kalFull;
    bool FEditingEnabled = true;
    qint64 FMaxAttachmentSize = DefaultMaxAttachmentSize;
};
