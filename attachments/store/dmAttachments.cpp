/*
 * Keeps attachment rows in a table and their bytes in a companion chunk table, and feeds a
 * record's attachments to a list while single rows are added, edited, opened and saved. The list
 * query is filtered by SqlMacros that SetTableName, SetAttachedToFKey and
 * SetAdditionalFieldsForDisplay fill in, and it recomputes each size from the chunks; a second
 * query holds one row by its key for inserts and edits. Adding writes the row, its name and its
 * bytes inside one transaction, then rereads the list and moves to the new row. Opening writes a
 * read-only copy into a private temporary folder and hands it to the desktop, except that a ".url"
 * shortcut with a readable address opens that address. A connection must be set before anything
 * that reaches the database, and the list's snapshot is cleared whenever the list opens, posts,
 * deletes or refreshes.
 */
#include "attachments/store/dmAttachments.h"

#include "attachments/store/utFileSysUtils.h"
#include "framework/data/DataSetLink.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/data/KvUniqueID.h"
#include "framework/util/_stdlib.h"
#include "platform/dataset/DataSource.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/system/FileAssociations.h"
#include "platform/system/IniFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>

namespace {

// OpenAttachment and SaveAttachmentToFile throw this when no row has the key.
const char *const kNotFound = "Attachment not found";
const QString kProgressMessage = QStringLiteral("Processing attachment...");
// CleanFileName removes each of these, both from stored names and from names made from addresses.
const QString kForbiddenFileNameChars = QStringLiteral("\\/:*?<>|");

// A shortcut is read only when it fits in one chunk; anything larger is no shortcut.
constexpr qint64 MaxShortcutSize = BlobTransfer::ChunkSize;

// The part of a stored name after its last folder or drive delimiter.
QString fileNamePart(const QString &fileName)
{
    // With no delimiter every lastIndexOf gives -1, so mid(0) returns the whole name;
    // "C:\docs\a.txt" and "C:a.txt" both give "a.txt".
    const qsizetype delimiter =
        qMax(qMax(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\')), fileName.lastIndexOf(u':'));
    return fileName.mid(delimiter + 1);
}

// The name of a file made from an attachment: its stored name cleaned; "attachment" for a row
// without a usable name.
QString localFileName(const QString &storedName)
{
    // A name made only of forbidden characters cleans to "", and "." or ".." would name a folder,
    // so all three fall back to "attachment".
    const QString name = TdtmAttachments::CleanFileName(fileNamePart(storedName)).trimmed();
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ? QStringLiteral("attachment")
                                                                                       : name;
}

// The name with its extension replaced ("a.html" -> "a.url"; "a" -> "a.url").
QString changeExtension(const QString &name, const QString &extension)
{
    // Only the last dot counts, so "a.b.html" becomes "a.b.url".
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot < 0 ? name : name.left(dot)) + extension;
}

// n / unit with two decimals, rounded half away from zero.
QString twoDecimals(qint64 value, qint64 unit)
{
    // Adding half a unit before the integer division rounds: 1536 bytes in KB gives (153600 + 512)
    // / 1024 = 150 hundredths, shown "1.50". Callers pass values below the next unit, so value *
    // 100 stays far from overflow.
    const qint64 hundredths = (value * 100 + unit / 2) / unit;
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// Why the desktop must not be handed the address; "" when it may.
QString refusalOf(const QUrl &address)
{
    // The scheme is compared in lower case, so "HTTPS:" passes; "file:" or a missing scheme is
    // refused.
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                        QStringLiteral("mailto")};
    if (!address.isValid())
        return QStringLiteral("it is not a valid address.");
    if (!schemes.contains(address.scheme().toLower()))
        return QStringLiteral("only http, https, ftp and mailto addresses are opened.");
    return QString();
}

} // namespace

// The desktop's own associations pick icons and open files.
TdtmAttachments::TdtmAttachments(QObject *AOwner)
    : TdtmAttachments(std::make_shared<DesktopFileAssociations>(), AOwner)
{
}

// Both the icon list and the store share the given associations; the key columns start as the
// single "AttachedToFKey" until SetAttachedToFKeyFields replaces them.
TdtmAttachments::TdtmAttachments(std::shared_ptr<FileAssociations> associations, QObject *AOwner)
    : DataModule(AOwner)
    , ilAttachmentIcons(associations)
    , m_associations(std::move(associations))
    , FKeyFields({QStringLiteral("AttachedToFKey")})
{
    // The queries must exist before SetTableName sets their table macros.
    CreateComponents();
    SetTableName(QStringLiteral("Attachments"));
}

TdtmAttachments::~TdtmAttachments()
{
    // A failure to close is logged rather than thrown, so the temporary copies below are still
    // removed.
    for (Dataset *dataSet : {static_cast<Dataset *>(qryAttachmentList), static_cast<Dataset *>(qryOneAttachment)}) {
        try {
            dataSet->close();
        } catch (const Exception &error) {
            qWarning("Closing %s: %s", qPrintable(dataSet->objectName()), error.what());
        }
    }
    // Copies still open in their program stay; the folder goes with what is left in it.
    for (const QString &file : std::as_const(FTempFiles)) {
        // OpenAttachment left each copy readable only, so write permission is restored first; a
        // copy that cannot be removed is left as it is.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(file);
    }
}

// ---------------------------------------------------------------- stored definition

void TdtmAttachments::CreateComponents()
{
    // The list's Size sums the lengths of the row's chunks, and COALESCE makes it 0 for a row with
    // no chunks; the &-macros are filled in later by the property setters.
    const DataSetBuilder build(*this, nullptr);
    // clang-format off
    qryAttachmentList = build.query("qryAttachmentList", SqlLines({
        "SELECT",
        "  Description,",
        "  FileName,",
        "  DateAdded,",
        "  Comments,",
        "  COALESCE((SELECT SUM(LENGTH(C.Data)) FROM &ChunkTableName C WHERE C.AttachmentKey = A.UniqueKey), 0) AS Size,",
        "  AddedByFKey,",
        "  UniqueKey",
        "  &AdditionalFields",
        "FROM",
        "  &TableName A",
        "WHERE",
        "  &Where",
        "ORDER BY",
        "  FileName"}), nullptr);
    // clang-format on
    DeclareFields(*qryAttachmentList, {{"Description", nullptr, 0, DataType::String, 50, false},
                                       {"FileName", nullptr, 0, DataType::String, FileNameLength, false},
                                       {"DateAdded", nullptr, 0, DataType::DateTime, 0, false},
                                       {"Comments", nullptr, 0, DataType::Memo, 0, false},
                                       {"UniqueKey", nullptr, 0, DataType::String, 22, false}});
    // IconIndex and SizeDisplay have no column in the result; qryAttachmentListCalcFields fills
    // them from FileName and Size.
    qryAttachmentList->addField(QStringLiteral("IconIndex"), DataType::Integer, 0, FieldKind::Calculated);
    DeclareFields(*qryAttachmentList, {{"Size", nullptr, 0, DataType::Int64, 0, true}});
    qryAttachmentList->addField(QStringLiteral("SizeDisplay"), DataType::String, 30, FieldKind::Calculated)
        .setReadOnly(true);
    DeclareFields(*qryAttachmentList, {{"AddedByFKey", nullptr, 0, DataType::String, 22, false}});
    // Until a record key is set, the list has no extra columns and a condition every row meets, so
    // its SQL is complete.
    qryAttachmentList->setMacro(QStringLiteral("AdditionalFields"), QString());
    qryAttachmentList->setMacro(QStringLiteral("Where"), QStringLiteral("1=1"));

    // clang-format off
    qryOneAttachment = build.query("qryOneAttachment", SqlLines({
        "SELECT",
        "  *",
        "FROM",
        "  &TableName",
        "WHERE",
        "  UniqueKey = :UniqueKey"}), nullptr);
    // clang-format on
    qryOneAttachment->parameter(QStringLiteral("UniqueKey")).setDataType(DataType::String);

    dtsAttachmentList = build.source("dtsAttachmentList", qryAttachmentList);
    dtsOneAttachment = build.source("dtsOneAttachment", qryOneAttachment);

    // Every event that changes the list's rows drops the snapshot, so the next AttachmentList call
    // builds it again from the current rows.
    const Dataset::Handler reset = [this](Dataset &) { ResetAttachmentList(); };
    for (Dataset::Event event : {Dataset::Event::AfterOpen, Dataset::Event::AfterPost, Dataset::Event::AfterDelete,
                                 Dataset::Event::AfterRefresh})
        qryAttachmentList->setHandler(event, reset);
    // The host's handler gets the list's dataset while its row is still current, before it is
    // deleted.
    qryAttachmentList->setHandler(Dataset::Event::BeforeDelete, [this](Dataset &dataSet) {
        if (OnAttachmentBeforeDelete)
            OnAttachmentBeforeDelete(&dataSet);
    });
    qryAttachmentList->setHandler(Dataset::Event::CalcFields,
                                  [this](Dataset &dataSet) { qryAttachmentListCalcFields(dataSet); });
    // These fire on the single-row query, so each CreateAttachmentRecord append raises
    // OnAttachmentBeforeInsert and then OnAttachmentAdded.
    qryOneAttachment->setHandler(Dataset::Event::BeforeInsert, [this](Dataset &dataSet) {
        if (OnAttachmentBeforeInsert)
            OnAttachmentBeforeInsert(&dataSet);
    });
    qryOneAttachment->setHandler(Dataset::Event::AfterInsert, [this](Dataset &dataSet) {
        if (OnAttachmentAdded)
            OnAttachmentAdded(&dataSet);
    });
}

// ---------------------------------------------------------------- properties

void TdtmAttachments::SetConnection(TKvSQLDatabase *value)
{
    // Setting the same connection again does nothing; a null connection is stored but links no
    // query.
    if (value == FConnection)
        return;
    FConnection = value;
    if (value) {
        LinkDataSet(*qryAttachmentList, *value);
        LinkDataSet(*qryOneAttachment, *value);
    }
}

void TdtmAttachments::SetTableName(const QString &value)
{
    FTableName = value;
    // Each query is closed before its macros change, because the macros change its SQL text.
    for (TKvMSQuery *query : {qryAttachmentList, qryOneAttachment}) {
        query->close();
        query->setMacro(QStringLiteral("TableName"), value);
        query->setUpdatingTable(value);
    }
    // The chunk table follows the new table name, so the list's size column reads the matching
    // chunks.
    qryAttachmentList->setMacro(QStringLiteral("ChunkTableName"), ChunkTableName());
}

QString TdtmAttachments::ChunkTableName() const
{
    // "Attachments" gives "AttachmentChunks" and "Document" gives "DocumentChunks"; only a final
    // "s", in either case, is dropped.
    QString name = FTableName;
    if (name.endsWith(u's', Qt::CaseInsensitive))
        name.chop(1);
    return name + QStringLiteral("Chunks");
}

void TdtmAttachments::SetAttachedToFKeyFields(const QString &value)
{
    FAttachedToFKeyFields = value;
    FKeyFields.clear();
    // Blank and space-only entries are dropped and the rest trimmed, so " ReceiptNo ; ;Year" gives
    // [ReceiptNo, Year].
    for (const QString &field : value.split(u';', Qt::SkipEmptyParts)) {
        if (!field.trimmed().isEmpty())
            FKeyFields << field.trimmed();
    }
}

void TdtmAttachments::SetAttachedToFKey(const QString &value)
{
    FAttachedToFKey = value;
    // An empty key lists nothing: the list is closed and not opened again.
    if (value.isEmpty()) {
        FKeyValues.clear();
        qryAttachmentList->close();
        return;
    }
    // Empty parts are kept so each value keeps its place against its key column; "12;;A" gives
    // three values.
    FKeyValues = value.split(u';');
    // The condition is built before the list is closed, so too many values throw while the list
    // still shows its previous record.
    const QString condition = KeyCondition();
    qryAttachmentList->close();
    qryAttachmentList->setMacro(QStringLiteral("Where"), condition);
    OpenDataSet(*qryAttachmentList);
}

QString TdtmAttachments::KeyCondition() const
{
    // Fewer values than columns is allowed; only the first columns are compared.
    if (FKeyValues.size() > FKeyFields.size())
        throw Exception(QStringLiteral("%1 key values for the %2 key columns '%3' of the attachments.")
                            .arg(FKeyValues.size())
                            .arg(FKeyFields.size())
                            .arg(FAttachedToFKeyFields));
    const SqlDialect &dialect = connection().dialect();
    // Starting with " 1 = 1" lets each term begin with AND; each value is right-trimmed and quoted
    // by the connection's dialect, so column ReceiptNo with value "42 " adds " AND ReceiptNo = "
    // followed by 42 quoted.
    QString condition = QStringLiteral(" 1 = 1");
    for (qsizetype i = 0; i < FKeyValues.size(); ++i)
        condition += QStringLiteral(" AND ") + FKeyFields.at(i) + QStringLiteral(" = ")
                     + dialect.quoteString(DataValues::trimRight(FKeyValues.at(i)));
    return condition;
}

// The macro lists each trimmed field after a comma, so "Clerk; Status" gives ", Clerk, Status"
// after UniqueKey in the select list.
void TdtmAttachments::SetAdditionalFieldsForDisplay(const QString &value)
{
    FAdditionalFieldsForDisplay = value;
    FDisplayFields.clear();
    QString macro;
    for (const QString &field : value.split(u';', Qt::SkipEmptyParts)) {
        if (field.trimmed().isEmpty())
            continue;
        FDisplayFields << field.trimmed();
        macro += QStringLiteral(", ") + field.trimmed();
    }
    // Fields of columns that no field declares are made from the result when the list opens.
    const bool wasOpen = qryAttachmentList->isActive();
    qryAttachmentList->close();
    qryAttachmentList->setMacro(QStringLiteral("AdditionalFields"), macro);
    if (wasOpen)
        OpenDataSet(*qryAttachmentList);
}

int TdtmAttachments::RecordCount() const
{
    // A closed list counts as having no rows.
    return qryAttachmentList->isActive() ? qryAttachmentList->recordCount() : 0;
}

bool TdtmAttachments::DataSetActive() const
{
    return qryAttachmentList->isActive();
}

SqlConnection &TdtmAttachments::connection() const
{
    // Every database method goes through here, so a store without a connection throws before any
    // query runs.
    if (!FConnection)
        throw EDatabaseError(QStringLiteral("The attachment store has no connection."));
    return FConnection->connection();
}

// ---------------------------------------------------------------- the list and its snapshot

void TdtmAttachments::qryAttachmentListCalcFields(Dataset &DataSet)
{
    const Field &size = DataSet.fieldByName(QStringLiteral("Size"));
    // A null Size is shown as 0 bytes.
    DataSet.fieldByName(QStringLiteral("SizeDisplay")).setAsString(SizeDisplayText(size.isNull() ? 0 : size.asInt64()));
    DataSet.fieldByName(QStringLiteral("IconIndex"))
        .setAsInteger(ilAttachmentIcons.IconIndex(DataSet.fieldByName(QStringLiteral("FileName")).asString()));
}

// Each text is right-aligned in 15 characters: 500 gives "500 bytes" with the number padded on the
// left, and 1536 gives "1.50 KB".
QString TdtmAttachments::SizeDisplayText(qint64 ASize)
{
    constexpr qint64 KB = 1024;
    constexpr qint64 MB = KB * KB;
    constexpr qint64 GB = MB * KB;
    if (ASize < KB)
        return QStringLiteral("%1 bytes").arg(ASize, 15);
    if (ASize < MB)
        return QStringLiteral("%1 KB").arg(twoDecimals(ASize, KB), 15);
    if (ASize < GB)
        return QStringLiteral("%1 MB").arg(twoDecimals(ASize, MB), 15);
    // Thirteen decimals, as the server's exact division gives them, in at most 15 characters.
    constexpr qint64 Scale = 10'000'000'000'000;
    qint64 whole = ASize / GB;
    // The remainder, up to 2^30, times 10^13 exceeds 64 bits, so the product is taken in 128 bits;
    // 1.5 GB gives whole 1 and decimals 5000000000000, shown "1.5000000000000 GB".
    qint64 decimals = qint64((__int128(ASize % GB) * Scale + GB / 2) / GB);
    if (decimals == Scale) {
        ++whole;
        decimals = 0;
    }
    // left(15) cuts decimals once the whole part has more than one digit, so 10.5 GB shows
    // "10.500000000000 GB".
    return QStringLiteral("%1.%2").arg(whole).arg(decimals, 13, 10, QLatin1Char('0')).left(15) + QStringLiteral(" GB");
}

void TdtmAttachments::ResetAttachmentList()
{
    // Only cleared here; AttachmentList refills it on its next call.
    FAttachmentList.Clear();
    if (OnAttachmentsUpdated)
        OnAttachmentsUpdated(nullptr);
}

TKvAttachmentInfoList &TdtmAttachments::AttachmentList()
{
    // The snapshot is built lazily, one entry per row; with an open but empty list the loop adds
    // nothing and runs again on the next call.
    if (FAttachmentList.Count() == 0 && qryAttachmentList->isActive()) {
        for (int row = 0; row < qryAttachmentList->recordCount(); ++row) {
            auto info = std::make_unique<TKvAttachmentInfo>();
            FillAttachmentInfo(*info, row);
            FAttachmentList.Add(std::move(info));
        }
    }
    return FAttachmentList;
}

TKvAttachmentInfo &TdtmAttachments::CurrentAttachment()
{
    if (qryAttachmentList->isActive() && !qryAttachmentList->isEmpty())
        FillAttachmentInfo(FCurrentAttachment, qryAttachmentList->recNo() - 1);
    else
        FCurrentAttachment = TKvAttachmentInfo();
    return FCurrentAttachment;
}

void TdtmAttachments::FillAttachmentInfo(TKvAttachmentInfo &AInfo, int ARow) const
{
    // Values are read by row index without moving the list's cursor, so filling the snapshot
    // leaves the current row where it was.
    const auto value = [this, ARow](const char *name) {
        return qryAttachmentList->rowValue(ARow, qryAttachmentList->fieldByName(QString::fromLatin1(name)).index());
    };
    AInfo.FUniqueKey = value("UniqueKey").toString();
    AInfo.FFileName = value("FileName").toString();
    AInfo.FSize = value("Size").toLongLong();
    AInfo.FDateAdded = value("DateAdded").toDateTime();
    AInfo.FComments = value("Comments").toString();
    AInfo.FAddedByFKey = value("AddedByFKey").toString();
    AInfo.FIcon = ilAttachmentIcons.Icon(value("IconIndex").toInt());
}

void TdtmAttachments::RefreshDataSet()
{
    // The list is reread; AddAttachmentBytes and LoadAttachmentFromFile then locate the changed
    // row themselves.
    RequeryKeepingKey(*qryAttachmentList);
}

bool TdtmAttachments::LocateAttachment(const QString &AUniqueKey)
{
    // False when the list is closed or does not show the key.
    return qryAttachmentList->isActive() && qryAttachmentList->locate(QStringLiteral("UniqueKey"), AUniqueKey);
}

QString TdtmAttachments::CleanFileName(const QString &AFileName)
{
    return RemoveChars(AFileName, kForbiddenFileNameChars);
}

// ---------------------------------------------------------------- new attachments

void TdtmAttachments::ReopenOneAttachment(const QString &AUniqueKey)
{
    ConnectDataSet(*qryOneAttachment);
    // The query is reopened on the key, so it holds that one row or none.
    SetParamsAndReopenQuery(*qryOneAttachment, QStringLiteral("UniqueKey"), AUniqueKey);
}

QString TdtmAttachments::CreateAttachmentRecord()
{
    // The key is made first so the single-row query can be opened on it, empty, and the new row
    // appended there.
    const QString key = NewUniqueKey();
    ReopenOneAttachment(key);
    qryOneAttachment->append();
    try {
        qryOneAttachment->fieldByName(QStringLiteral("UniqueKey")).setAsString(key);
        // Each key value goes into the key column at its position, as KeyCondition compares them.
        for (qsizetype i = 0; i < FKeyValues.size(); ++i)
            qryOneAttachment->fieldByName(FKeyFields.value(i)).setAsString(FKeyValues.at(i));
        qryOneAttachment->fieldByName(QStringLiteral("AddedByFKey")).setAsString(FUserFKey);
        // The local current time is stored as the date added.
        qryOneAttachment->fieldByName(QStringLiteral("DateAdded")).setAsDateTime(QDateTime::currentDateTime());
        qryOneAttachment->post();
    } catch (...) {
        // Closing drops the unposted append before the error goes on.
        qryOneAttachment->close();
        throw;
    }
    return key;
}

QString TdtmAttachments::AddURLAttachment(const QString &AURL)
{
    const qsizetype delimiter = qMax(AURL.lastIndexOf(u'\\'), AURL.lastIndexOf(u':'));
    const QString name = changeExtension(CleanFileName(AURL.mid(delimiter + 1)), QStringLiteral(".url"));
    // The text is the INI-style shortcut that OpenURLAttachment reads back through its
    // InternetShortcut section; the address itself is also stored as the comments.
    const QString shortcut =
        QStringLiteral("[%1]\r\n%2=%3").arg(QStringLiteral("InternetShortcut"), QStringLiteral("URL"), AURL);
    return AddAttachmentBytes(name, shortcut.toUtf8(), AURL);
}

QString TdtmAttachments::AddImageAttachment(const QImage &AImage, const QString &AFileName, int AQuality)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // A null image or a failed encoding throws before anything is written to the database.
    if (AImage.isNull() || !AImage.save(&buffer, "JPEG", AQuality))
        throw Exception(QStringLiteral("The image for '%1' could not be written as JPEG.").arg(AFileName));
    buffer.close();
    // A null comment leaves the row's Comments field as the insert left it.
    return AddAttachmentBytes(AFileName, jpeg, QString());
}

QString TdtmAttachments::AddAttachmentBytes(const QString &AFileName, const QByteArray &ABytes,
                                            const QString &AComments)
{
    // Fetching the connection first makes a store without one throw before a transaction starts.
    SqlConnection &db = connection();
    QString key;
    try {
        SqlTransaction transaction(db);
        key = CreateAttachmentRecord();
        // The row was posted by CreateAttachmentRecord; reopening on its key lets edit work on the
        // stored row.
        ReopenOneAttachment(key);
        qryOneAttachment->edit();
        // The name is fitted to the FileName column's length before it is stored.
        qryOneAttachment->fieldByName(QStringLiteral("FileName")).setAsString(FitFileName(AFileName, FileNameLength));
        if (!AComments.isNull())
            qryOneAttachment->fieldByName(QStringLiteral("Comments")).setAsString(AComments);
        qryOneAttachment->post();
        QBuffer bytes;
        bytes.setData(ABytes);
        bytes.open(QIODevice::ReadOnly);
        BlobTransfer::write(db, ChunkLocation(key), bytes, ABytes.size());
        // Commit is reached only after the row, its name and all its bytes are written.
        transaction.commit();
    } catch (...) {
        // The row it shows is gone with the transaction.
        qryOneAttachment->close();
        throw;
    }
    // Rereading after the commit shows the new row and makes it the list's current row.
    RefreshDataSet();
    LocateAttachment(key);
    return key;
}

// ---------------------------------------------------------------- opening

QString TdtmAttachments::OpenedCopiesFolder()
{
    // The folder is made on the first open and reused; it goes when the store is destroyed, and
    // the X's in its template become random characters.
    if (!m_openedCopies) {
        auto folder =
            std::make_unique<QTemporaryDir>(GetTempDirectory() + QStringLiteral("tamorix-attachments-XXXXXX"));
        if (!folder->isValid())
            throw EEnvironmentError(QStringLiteral("No private folder for opened attachments could be made in '%1': %2")
                                        .arg(GetTempDirectory(false), folder->errorString()));
        m_openedCopies = std::move(folder);
    }
    return m_openedCopies->path();
}

void TdtmAttachments::OpenAttachment(const QString &AUniqueKey, const TKvProgressEvent &AProgress)
{
    ReopenOneAttachment(AUniqueKey);
    if (qryOneAttachment->isEmpty())
        throw Exception(QString::fromLatin1(kNotFound));
    const QString name = fileNamePart(qryOneAttachment->fieldByName(QStringLiteral("FileName")).asString());
    // A shortcut whose address cannot be read returns false and is then opened as an ordinary file
    // copy.
    if (name.endsWith(QLatin1String(".url"), Qt::CaseInsensitive) && OpenURLAttachment(AUniqueKey))
        return;
    // Each open gets a unique name, so a copy still open in its program is never overwritten.
    const QString copy = MakeUniqueFileName(localFileName(name), OpenedCopiesFolder());
    // The copy is recorded before it is written, so the destructor removes it; an attachment with
    // no bytes writes no file and is taken off again.
    FTempFiles << copy;
    if (!SaveAttachmentToFile(AUniqueKey, copy, AProgress)) {
        FTempFiles.removeLast();
        return;
    }
    // Changes made in the program that opens it are never stored back.
    QFile::setPermissions(copy, QFileDevice::ReadOwner);
    try {
        ShellOpenDocument(QUrl::fromLocalFile(copy), *m_associations);
    } catch (Exception &error) {
        // The copy's path is added to the desktop's error message.
        error.setMessage(QStringLiteral("Error opening file \"%1\": %2").arg(copy, error.message()));
        throw;
    }
}

bool TdtmAttachments::OpenURLAttachment(const QString &AUniqueKey)
{
    SqlConnection &db = connection();
    QByteArray text;
    {
        SqlTransaction reading(db, SqlTransaction::Mode::Read);
        const BlobTransfer::Location location = ChunkLocation(AUniqueKey);
        const qint64 size = BlobTransfer::size(db, location);
        // An empty shortcut or one longer than a chunk is not read, so its address is empty and
        // the method returns false.
        if (size > 0 && size <= MaxShortcutSize) {
            QBuffer buffer(&text);
            buffer.open(QIODevice::WriteOnly);
            BlobTransfer::read(db, location, size, buffer);
        }
        reading.commit();
    }
    const QString url = IniFile::fromText(QString::fromUtf8(text))
                            .readString(QStringLiteral("InternetShortcut"), QStringLiteral("URL"));
    if (url.isEmpty())
        return false;
    // A stored address must not start programs or open local files.
    const QUrl address(url);
    // An invalid address or one with another scheme throws instead of being opened.
    if (const QString refusal = refusalOf(address); !refusal.isEmpty())
        throw EKvURLOpenError(QStringLiteral("Error opening URL \"%1\": %2").arg(url, refusal));
    try {
        ShellOpenDocument(address, *m_associations);
    } catch (const Exception &error) {
        // Desktop errors are rethrown as URL errors naming the address.
        throw EKvURLOpenError(QStringLiteral("Error opening URL \"%1\": %2").arg(url, error.message()));
    }
    return true;
}

// ---------------------------------------------------------------- byte transfer

BlobTransfer::Location TdtmAttachments::ChunkLocation(const QString &AUniqueKey) const
{
    // The chunks of one attachment are the chunk-table rows whose AttachmentKey equals its key,
    // taken in ChunkNo order, with their bytes in Data.
    return {ChunkTableName(), QStringLiteral("AttachmentKey"), AUniqueKey, QStringLiteral("ChunkNo"),
            QStringLiteral("Data")};
}

bool TdtmAttachments::AttachmentExists(const QString &AUniqueKey) const
{
    // ExecScalar leaves found null when no row matches; the callers have already checked the
    // connection through connection().
    QVariant found;
    ExecScalar(*FConnection, QStringLiteral("SELECT 1 FROM %1 WHERE UniqueKey = :UniqueKey").arg(FTableName),
               {AUniqueKey}, found);
    return !found.isNull();
}

void TdtmAttachments::Progress(const TKvProgressEvent &AProgress, qint64 APart, qint64 AWhole)
{
    if (!AProgress)
        return;
    // 512 of 2048 gives 25; an unknown whole of 0 reports 0, and the clamp keeps the value within
    // 0 to 100.
    const qint64 percent = AWhole > 0 ? APart * 100 / AWhole : 0;
    AProgress(this, quint8(std::clamp<qint64>(percent, 0, 100)), kProgressMessage);
}

bool TdtmAttachments::SaveAttachmentToFile(const QString &AUniqueKey, const QString &AFileName,
                                           const TKvProgressEvent &AProgress)
{
    SqlConnection &db = connection();
    // One read transaction covers the existence check, the size and every chunk read, so they all
    // see the same state.
    SqlTransaction reading(db, SqlTransaction::Mode::Read);
    if (!AttachmentExists(AUniqueKey))
        throw Exception(QString::fromLatin1(kNotFound));
    const BlobTransfer::Location location = ChunkLocation(AUniqueKey);
    const qint64 size = BlobTransfer::size(db, location);
    // An attachment without bytes returns false before any file is created.
    if (size < 1) {
        reading.commit();
        return false;
    }
    // QSaveFile writes beside the target and replaces it only on commit, so a failed read leaves
    // an existing file untouched.
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EEnvironmentError(QStringLiteral("Cannot create '%1': %2").arg(AFileName, file.errorString()));
    // The offset of the chunk's first byte counted from 1, against the size.
    BlobTransfer::read(db, location, size, file,
                       [&](qint64 done, qint64 total) { Progress(AProgress, done + 1, total); });
    reading.commit();
    // The target appears only after the read transaction has been committed.
    if (!file.commit())
        throw EEnvironmentError(QStringLiteral("Cannot write '%1': %2").arg(AFileName, file.errorString()));
    return true;
}

bool TdtmAttachments::LoadAttachmentFromFile(const QString &AUniqueKey, const QString &AFileName,
                                             const TKvProgressEvent &AProgress)
{
    ReopenOneAttachment(AUniqueKey);
    // A missing row returns false without the file being read.
    if (qryOneAttachment->isEmpty())
        return false;
    QFile file(AFileName);
    OpenForReading(file);
    const qint64 size = file.size();
    SqlConnection &db = connection();
    try {
        SqlTransaction transaction(db);
        qryOneAttachment->edit();
        // The stored name becomes the loaded file's own name, fitted to the column.
        qryOneAttachment->fieldByName(QStringLiteral("FileName"))
            .setAsString(FitFileName(QFileInfo(AFileName).fileName(), FileNameLength));
        qryOneAttachment->post();
        BlobTransfer::write(db, ChunkLocation(AUniqueKey), file, size,
                            [&](qint64 done, qint64 total) { Progress(AProgress, done, total); });
        transaction.commit();
    } catch (...) {
        // What it shows may be rolled back.
        qryOneAttachment->close();
        throw;
    }
    RefreshDataSet();
    LocateAttachment(AUniqueKey);
    return true;
}

bool TdtmAttachments::SaveAttachmentsToFolder(const QStringList &AUniqueKeys, const QString &AFolder,
                                              const TKvProgressEvent &AProgress, bool AMakeUnique)
{
    // No keys returns false without a query.
    if (AUniqueKeys.isEmpty())
        return false;
    QStringList marks;
    QVariantList keys;
    for (const QString &key : AUniqueKeys) {
        // One positional placeholder per key; the keys are bound in the same order.
        marks << QStringLiteral("?");
        keys << key;
    }
    QList<std::pair<QString, QString>> attachments; // key, name
    {
        // Rows come sorted by name, date added and key, so among attachments with the same name
        // the earliest added is saved first and, with AMakeUnique, keeps the plain name.
        QSqlQuery rows =
            Dataset::run(connection(), {QStringLiteral("SELECT UniqueKey, FileName FROM %1 WHERE UniqueKey IN (%2) "
                                                       "ORDER BY FileName, DateAdded, UniqueKey")
                                            .arg(FTableName, marks.join(QStringLiteral(", "))),
                                        keys});
        while (rows.next())
            attachments.append({rows.value(0).toString(), rows.value(1).toString()});
    }
    bool written = false;
    // Keys with no row are not returned and so are silently skipped.
    for (const auto &[key, name] : std::as_const(attachments)) {
        QString target = QDir(AFolder).filePath(localFileName(name));
        // Without AMakeUnique a file of the same name in the folder is replaced.
        if (AMakeUnique)
            target = MakeUniqueFileName(target);
        // The save comes before the ||, so every attachment is saved; the result is true when at
        // least one wrote bytes.
        written = SaveAttachmentToFile(key, target, AProgress) || written;
    }
    return written;
}

bool TdtmAttachments::SaveAttachmentsToFolder(const TKvAttachmentInfoList &AList, const QString &AFolder,
                                              const TKvProgressEvent &AProgress, bool AMakeUnique)
{
    QStringList keys;
    // Keys listed twice appear twice in the IN list, which still returns each row once.
    for (const TKvAttachmentInfo *info : AList)
        keys << info->UniqueKey();
    return SaveAttachmentsToFolder(keys, AFolder, AProgress, AMakeUnique);
}
