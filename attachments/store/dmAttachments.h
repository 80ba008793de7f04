#pragma once

#include "attachments/store/utAssocIcon.h"
#include "attachments/store/utAttachmentInfo.h"
#include "framework/app/DataModule.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/dataset/BlobTransfer.h"
#include "platform/system/Exceptions.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DataSource;
class Dataset;
class FileAssociations;
class QImage;
class QTemporaryDir;
class SqlConnection;
class TKvMSQuery;

// Raised when the URL of a URL attachment cannot be opened.
class EKvURLOpenError : public Exception
{
public:
    using Exception::Exception;
};

// Progress of an operation that moves attachment bytes: called with the store as Sender before
// every chunk, with the percentage done (0 to 100) and "Processing attachment...".
using TKvProgressEvent = std::function<void(QObject *Sender, quint8 APercentDone, const QString &AMsg)>;

// The attachment store of one attachments frame: the files, URLs and images attached to one
// record, in one attachments table per module (TableName) with the record's key in its key
// columns, and each attachment's bytes in the chunk table beside it (ChunkTableName: the
// attachments table's name without its plural "s", then "Chunks"; TamorAttachments ->
// TamorAttachmentChunks). It owns no connection: its frame hands it one.
//
// The list (qryAttachmentList) holds the record's attachments with their sizes, readable sizes
// and icons; AttachmentList is a snapshot of it, rebuilt after every change. New URL and image
// attachments are written in one transaction each. Opened attachments are private read-only
// copies (0400 in a 0700 folder of the store's own), deleted with the store. Bytes move in
// chunks of 512000 bytes, never whole in memory; a download that fails leaves no file, an
// upload that fails leaves the attachment as it was.
class TdtmAttachments : public DataModule
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    static constexpr int FileNameLength = 75;
    // The JPEG quality of image attachments unless the caller names another.
    static constexpr int DefaultJpegQuality = 90;

    // The desktop's file associations, or those given (tests).
    explicit TdtmAttachments(QObject *AOwner = nullptr);
    explicit TdtmAttachments(std::shared_ptr<FileAssociations> associations, QObject *AOwner = nullptr);
    ~TdtmAttachments() override;

    // Properties.
    TKvSQLDatabase *Connection() const { return FConnection; }
    void SetConnection(TKvSQLDatabase *value);
    QString TableName() const { return FTableName; }
    void SetTableName(const QString &value);
    QString ChunkTableName() const;
    // Key columns of the owning record, ";"-separated.
    QString AttachedToFKeyFields() const { return FAttachedToFKeyFields; }
    void SetAttachedToFKeyFields(const QString &value);
    // The owning record's key values, ";"-separated (a blank inside a value belongs to it): lists
    // that record's attachments; empty closes the list. More values than key columns raise.
    QString AttachedToFKey() const { return FAttachedToFKey; }
    void SetAttachedToFKey(const QString &value);
    // Written into AddedByFKey of new rows.
    QString UserFKey() const { return FUserFKey; }
    void SetUserFKey(const QString &value) { FUserFKey = value; }
    // Further columns of the list, ";"-separated.
    QString AdditionalFieldsForDisplay() const { return FAdditionalFieldsForDisplay; }
    void SetAdditionalFieldsForDisplay(const QString &value);
    int RecordCount() const;
    // The snapshot of every row of the list (empty while it is closed).
    TKvAttachmentInfoList &AttachmentList();
    // The current row of the list; the same object every time.
    TKvAttachmentInfo &CurrentAttachment();
    // The full names of the copies that OpenAttachment made.
    QStringList TempFiles() const { return FTempFiles; }

    TNotifyEvent OnAttachmentAdded; // after a new row is appended (Sender: qryOneAttachment)
    TNotifyEvent OnAttachmentBeforeInsert; // before that append (Sender: qryOneAttachment)
    TNotifyEvent OnAttachmentBeforeDelete; // before a list row is deleted (Sender: qryAttachmentList)
    TNotifyEvent OnAttachmentsUpdated; // the snapshot was dropped (Sender: none)

    bool DataSetActive() const;
    // Appends and posts an empty attachment row for the owning record; its key.
    QString CreateAttachmentRecord();
    // An internet shortcut to the address, named after it ("https://h/docs/page.html" gives
    // "hdocspage.url"); the address as typed in Comments. One transaction; the row's key.
    QString AddURLAttachment(const QString &AURL);
    // The image as a JPEG file of that name. One transaction; the row's key.
    QString AddImageAttachment(const QImage &AImage, const QString &AFileName, int AQuality = DefaultJpegQuality);
    // Opens the attachment with the program the desktop associates with it: a ".url" shortcut
    // with its address, anything else from a private read-only copy. Nothing happens for an
    // empty attachment. Raises Exception "Attachment not found" for a key without a row,
    // EKvURLOpenError for an address that cannot be opened, Exception "Error opening file ..."
    // when no program takes the copy.
    void OpenAttachment(const QString &AUniqueKey, const TKvProgressEvent &AProgress = {});
    // Opens the address of a ".url" attachment; false when it holds none. Only http, https,
    // ftp and mailto addresses are handed on; anything else raises EKvURLOpenError.
    bool OpenURLAttachment(const QString &AUniqueKey);

    // Byte transfer. Replaces the attachment's bytes with the file's and its FileName with the
    // file's name; false when the row does not exist. Runs in the connection's transaction (as a
    // savepoint) or else in one of its own; a file that changes while it is read fails it.
    bool LoadAttachmentFromFile(const QString &AUniqueKey, const QString &AFileName,
                                const TKvProgressEvent &AProgress = {});
    // Writes the attachment's bytes to the file (through a temporary file renamed into place, so a
    // failure leaves an earlier file as it was); false, and no file, for an empty attachment.
    // Raises Exception "Attachment not found" for a key without a row.
    bool SaveAttachmentToFile(const QString &AUniqueKey, const QString &AFileName,
                              const TKvProgressEvent &AProgress = {});
    // Saves each attachment under its own name in the folder, in the order of name, date added
    // and key; with AMakeUnique, names taken get " (2)", " (3)", ... True when a file was written.
    bool SaveAttachmentsToFolder(const QStringList &AUniqueKeys, const QString &AFolder,
                                 const TKvProgressEvent &AProgress, bool AMakeUnique);
    bool SaveAttachmentsToFolder(const TKvAttachmentInfoList &AList, const QString &AFolder,
                                 const TKvProgressEvent &AProgress, bool AMakeUnique);

    // Requeries the list and stays on the same row.
    void RefreshDataSet();
    bool LocateAttachment(const QString &AUniqueKey);
    // Removes every character of \/:*?<>| (the double quote stays).
    static QString CleanFileName(const QString &AFileName);
    // The list's size column: below 1024 the bytes, then KB and MB with two decimals (each right
    // aligned in 15 characters), then GB; a null size counts as 0 bytes.
    static QString SizeDisplayText(qint64 ASize);

    // Handlers.
    void qryAttachmentListCalcFields(Dataset &DataSet);
    void ResetAttachmentList();

    // Components.
    TKvMSQuery *qryAttachmentList = nullptr;
    TKvMSQuery *qryOneAttachment = nullptr;
    DataSource *dtsAttachmentList = nullptr;
    DataSource *dtsOneAttachment = nullptr;
    AttachmentIcons ilAttachmentIcons;

private:
    void CreateComponents();
    SqlConnection &connection() const;
    BlobTransfer::Location ChunkLocation(const QString &AUniqueKey) const;
    void ReopenOneAttachment(const QString &AUniqueKey);
    bool AttachmentExists(const QString &AUniqueKey) const;
    QString KeyCondition() const;
    QString AddAttachmentBytes(const QString &AFileName, const QByteArray &ABytes, const QString &AComments);
    void FillAttachmentInfo(TKvAttachmentInfo &AInfo, int ARow) const;
    QString OpenedCopiesFolder();
    void Progress(const TKvProgressEvent &AProgress, qint64 APart, qint64 AWhole);

    std::shared_ptr<FileAssociations> m_associations;
    QStringList FTempFiles;
    QString FAttachedToFKey;
    QString FAttachedToFKeyFields;
    QString FTableName;
    QString FUserFKey;
    QString FAdditionalFieldsForDisplay;
    QStringList FKeyFields;
    QStringList FKeyValues;
    QStringList FDisplayFields;
    TKvAttachmentInfoList FAttachmentList;
    TKvAttachmentInfo FCurrentAttachment;
    QPointer<TKvSQLDatabase> FConnection;
    std::unique_ptr<QTemporaryDir> m_openedCopies;
};
