/*
 * Tests that files go into the attachment store and come back out byte for byte, on both database
 * engines. Each test builds attachments for parent key "D1" through the fixture's helpers. It then
 * drives the store's upload, download and folder-export calls, and checks the chunk rows, progress
 * calls and files left on disk. The failure tests either inject errors with triggers,
 * owner-connection edits or throwing progress events, or change the source file during an upload.
 * After each failure they check that no transaction stays open and that earlier rows and files are
 * unchanged.
 */
#include "AttachmentStoreFixture.h"

#include <QDirIterator>
#include <QSaveFile>

namespace {

// Hidden and system entries are listed too, and the names are sorted, so a comparison with an
// expected list also catches any stray file that a failed download left behind.
QStringList filesIn(const QString &folder)
{
    QStringList files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System); it.hasNext();)
        files << QFileInfo(it.next()).fileName();
    files.sort();
    return files;
}

} // namespace

class AttachmentTransferTest : public AttachmentStoreTest
{
protected:
    void SetUp() override
    {
        // The base setup can skip the test or fail fatally, and in either case the store must not
        // be touched.
        AttachmentStoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Every attachment added here belongs to "D1"; storeRow in the folder test uses the same
        // key so those rows show up in the store's list.
        store->SetAttachedToFKey(QStringLiteral("D1"));
    }

    // The event keeps a reference to the caller's list, so that list must outlive every call made
    // through the returned event.
    TKvProgressEvent recorder(QList<ProgressCall> &calls)
    {
        return [&calls](QObject *sender, quint8 percent, const QString &message) {
            calls.append({sender, percent, message});
        };
    }
    // Builds the expected progress calls: the store as sender and the fixed message, one entry per
    // given percent.
    QList<ProgressCall> calls(const QList<int> &percents)
    {
        QList<ProgressCall> result;
        for (const int percent : percents)
            result.append({store.get(), percent, QStringLiteral("Processing attachment...")});
        return result;
    }

    // A server rule that refuses the second chunk of every attachment.
    void refuseSecondChunks()
    {
        // Both branches add a before-insert trigger that raises "chunk refused" when chunkno is 2.
        // Postgres needs a separate plpgsql function for this, while the other engine puts the
        // check in the trigger's WHEN clause.
        if (isPostgres())
            execRaw(
                QStringLiteral("TAMOR"),
                {
                    QStringLiteral(
                        "CREATE FUNCTION refuse_chunk() RETURNS trigger AS $$ BEGIN "
                        "IF NEW.chunkno = 2 THEN RAISE EXCEPTION 'chunk refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"),
                    QStringLiteral("CREATE TRIGGER refuse_chunk BEFORE INSERT ON tamorattachmentchunks "
                                   "FOR EACH ROW EXECUTE FUNCTION refuse_chunk()"),
                });
        else
            execRaw(QStringLiteral("TAMOR"),
                    {QStringLiteral("CREATE TRIGGER refuse_chunk BEFORE INSERT ON tamorattachmentchunks "
                                    "WHEN NEW.chunkno = 2 BEGIN SELECT RAISE(ABORT, 'chunk refused'); END")});
    }
};

TEST_P(AttachmentTransferTest, FilesMakeTheRoundTripInChunksWithProgress)
{
    // Each case gives a size, the chunk lengths the store writes, and the progress percents for
    // upload and download, one per chunk. Chunks hold at most 512000 bytes, so 512001 splits into
    // 512000 and 1. Upload percents match bytes sent before a chunk times 100 over the size,
    // truncated: for 1024001 that is 0, then 51200000/1024001 = 49, then 99. A zero size writes no
    // chunk and reports nothing.
    const struct
    {
        qint64 size;
        QList<int> chunks;
        QList<int> upload;
        QList<int> download;
    } cases[] = {
        {0, {}, {}, {}},
        {1, {1}, {0}, {100}},
        {3, {3}, {0}, {33}},
        {511999, {511999}, {0}, {0}},
        {512000, {512000}, {0}, {0}},
        {512001, {512000, 1}, {0, 99}, {0, 100}},
        {1024001, {512000, 512000, 1}, {0, 49, 99}, {0, 50, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray data = randomBytes(c.size);
        const QString source = writeFile(QStringLiteral("source %1.bin").arg(c.size), data);
        QList<ProgressCall> progress;
        const QString key = addFile(source, recorder(progress));
        EXPECT_EQ(progress, calls(c.upload));
        EXPECT_EQ(chunkLengths(key), c.chunks);
        ASSERT_TRUE(store->LocateAttachment(key));
        EXPECT_EQ(store->CurrentAttachment().Size(), c.size);
        EXPECT_EQ(store->CurrentAttachment().FileName(), QStringLiteral("source %1.bin").arg(c.size));

        progress.clear();
        const QString target = QDir(dataFolder()).filePath(QStringLiteral("target %1.bin").arg(c.size));
        // Downloading an empty attachment returns false.
        EXPECT_EQ(store->SaveAttachmentToFile(key, target, recorder(progress)), c.size > 0);
        EXPECT_EQ(progress, calls(c.download));
        // An empty attachment makes no file.
        EXPECT_EQ(QFileInfo::exists(target), c.size > 0);
        if (c.size > 0) {
            EXPECT_TRUE(readFile(target) == data);
        }
    }
    // All the uploads and downloads above must have committed or rolled back their own
    // transactions.
    EXPECT_FALSE(connection().inTransaction());
}

TEST_P(AttachmentTransferTest, AnUploadReplacesEveryChunk)
{
    const QString key = addFile(writeFile(QStringLiteral("scan.tif"), randomBytes(700000)));
    // 700000 bytes fill one full chunk and leave 188000 for a second.
    ASSERT_EQ(chunkLengths(key), (QList<int>{512000, 188000}));
    const QByteArray small = randomBytes(10);
    EXPECT_TRUE(store->LoadAttachmentFromFile(key, writeFile(QStringLiteral("note.txt"), small)));
    // The 10-byte upload must leave only one chunk, so the second chunk from the earlier
    // 700000-byte upload has to be deleted rather than left behind.
    EXPECT_EQ(chunkLengths(key), QList<int>{10});
    const QString target = QDir(dataFolder()).filePath(QStringLiteral("back.txt"));
    ASSERT_TRUE(store->SaveAttachmentToFile(key, target));
    EXPECT_EQ(readFile(target), small);
    // The list follows: the new name and size on the same row.
    EXPECT_EQ(store->CurrentAttachment().UniqueKey(), key);
    EXPECT_EQ(store->CurrentAttachment().FileName(), QStringLiteral("note.txt"));
    EXPECT_EQ(store->CurrentAttachment().Size(), 10);
}

TEST_P(AttachmentTransferTest, AnUploadAfterTheServerEndedTheSessionSucceedsByTheSecondTry)
{
    const QString key = addFile(writeFile(QStringLiteral("scan.tif"), randomBytes(1000)));
    // Only Postgres can end another session. On the other engine the upload simply runs once.
    if (isPostgres()) {
        // An administrator ends the store's session.
        QSqlQuery pid(connection().database());
        ASSERT_TRUE(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
        // The owner connection ends the store's backend and waits up to 10000 ms for it to go.
        owner(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid.value(0).toInt()});
    }
    const QByteArray bytes = randomBytes(600000);
    const QString path = writeFile(QStringLiteral("writ.pdf"), bytes);
    int attempts = 1;
    // The first upload may find the dead session and throw EConnectionLost with the retry text. A
    // second call must then reconnect and succeed, so the test allows at most two attempts.
    try {
        EXPECT_TRUE(store->LoadAttachmentFromFile(key, path));
    } catch (const EConnectionLost &error) {
        EXPECT_EQ(error.message(), EConnectionLost::retryText());
        ++attempts;
        EXPECT_TRUE(store->LoadAttachmentFromFile(key, path));
    }
    EXPECT_LE(attempts, 2);
    // 600000 bytes split into one full chunk and 88000 bytes.
    EXPECT_EQ(chunkLengths(key), (QList<int>{512000, 88000}));
    const QString target = QDir(dataFolder()).filePath(QStringLiteral("back.pdf"));
    ASSERT_TRUE(store->SaveAttachmentToFile(key, target));
    EXPECT_EQ(readFile(target), bytes);
}

TEST_P(AttachmentTransferTest, AFailureInsideAnAddLeavesNoRowAndNoChunks)
{
    refuseSecondChunks();
    // 1024001 bytes need three chunks, so the trigger refuses the insert of the second one partway
    // through the add.
    const QString source = writeFile(QStringLiteral("writ.pdf"), randomBytes(1024001));
    try {
        addFile(source);
        ADD_FAILURE() << "an upload whose second chunk was refused succeeded";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("chunk refused"))) << error.what();
    }
    // The failed add must roll back completely, and no transaction may stay open on the
    // connection.
    EXPECT_FALSE(connection().inTransaction());

    // The store's own transaction: an image of more than one chunk.
    QImage noise(900, 900, QImage::Format_RGB32);
    // Random pixels barely compress, which keeps the encoded image above one chunk so that the
    // trigger fires inside AddImageAttachment too.
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate());
    }
    EXPECT_THROW(store->AddImageAttachment(noise, QStringLiteral("photo.jpg"), 100), EDatabaseError);
    EXPECT_FALSE(connection().inTransaction());

    // Neither failed add may leave an attachment row or an orphan chunk.
    EXPECT_EQ(rowCount(QStringLiteral("tamorattachments")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("tamorattachmentchunks")), 0);
    // The list still reads, and a small file still goes in.
    store->RefreshDataSet();
    EXPECT_EQ(store->RecordCount(), 0);
    // The nine-byte text fits in a single chunk, which the trigger lets through.
    const QString key = addFile(writeFile(QStringLiteral("small.txt"), "one chunk"));
    EXPECT_EQ(store->RecordCount(), 1);
    EXPECT_EQ(chunkLengths(key), QList<int>{9});
}

TEST_P(AttachmentTransferTest, AFailedDownloadLeavesTheTargetAsItWas)
{
    const QString key = addFile(writeFile(QStringLiteral("writ.pdf"), randomBytes(1024001)));
    // The second chunk lost: the value no longer has the layout its length asks for.
    owner(QStringLiteral("DELETE FROM tamorattachmentchunks WHERE attachmentkey = ? AND chunkno = 2"), {key});
    const QString folder = QDir(dataFolder()).filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString earlier = QDir(folder).filePath(QStringLiteral("writ.pdf"));
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the earlier file");
    file.close();

    // The download must fail before it touches the existing file, so that file keeps its earlier
    // text.
    EXPECT_THROW(store->SaveAttachmentToFile(key, earlier), EDatabaseError);
    EXPECT_EQ(readFile(earlier), QByteArray("the earlier file"));
    EXPECT_THROW(store->SaveAttachmentToFile(key, QDir(folder).filePath(QStringLiteral("new.pdf"))), EDatabaseError);
    // The failed download into a new name created no file, not even a partial one.
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("writ.pdf")});

    // An error raised by the caller's progress event midway does the same.
    const QString whole = addFile(writeFile(QStringLiteral("whole.pdf"), randomBytes(1024001)));
    int calls = 0;
    // With 1024001 bytes there are three progress calls, so the throw comes on the last chunk,
    // after most of the data has been read.
    const TKvProgressEvent cancel = [&calls](QObject *, quint8, const QString &) {
        if (++calls == 3)
            throw EAbort();
    };
    EXPECT_THROW(store->SaveAttachmentToFile(whole, earlier, cancel), EAbort);
    EXPECT_EQ(readFile(earlier), QByteArray("the earlier file"));
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("writ.pdf")});
    EXPECT_FALSE(connection().inTransaction());
}

TEST_P(AttachmentTransferTest, ADownloadReadsOneStateOfTheAttachment)
{
    const QByteArray old = randomBytes(1024001);
    const QString key = addFile(writeFile(QStringLiteral("writ.pdf"), old));
    // Another user replaces the bytes, chunk for chunk, while the download is between chunks.
    QByteArray replacement = randomBytes(512000);
    // The first progress call rewrites chunk 2 through the owner connection. Clearing the
    // replacement makes this happen only once, and its empty state afterwards proves the event
    // ran.
    const TKvProgressEvent replace = [&](QObject *, quint8, const QString &) {
        if (replacement.isEmpty())
            return;
        owner(QStringLiteral("UPDATE tamorattachmentchunks SET data = ? WHERE attachmentkey = ? AND chunkno = 2"),
              {replacement, key});
        replacement.clear();
    };
    const QString target = QDir(dataFolder()).filePath(QStringLiteral("copy.pdf"));
    ASSERT_TRUE(store->SaveAttachmentToFile(key, target, replace));
    // The file must still hold the old bytes, so the download reads every chunk from one state of
    // the data and does not see the update made between chunks.
    EXPECT_TRUE(readFile(target) == old);
    EXPECT_TRUE(replacement.isEmpty());
}

TEST_P(AttachmentTransferTest, AFileShortenedDuringTheUploadFailsIt)
{
    const QByteArray before = randomBytes(10);
    const QString key = addFile(writeFile(QStringLiteral("before.txt"), before));
    const QString source = writeFile(QStringLiteral("growing.log"), randomBytes(1024001));
    // Each progress call truncates the source to 600000 bytes. Every later read therefore finds
    // fewer bytes than the 1024001 the upload began with.
    const TKvProgressEvent shorten = [&source](QObject *, quint8, const QString &) { QFile::resize(source, 600000); };
    try {
        store->LoadAttachmentFromFile(key, source, shorten);
        ADD_FAILURE() << "an upload of a file that shrank succeeded";
    } catch (const Exception &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("'%1' changed while it was read: it no longer holds 1024001 bytes.").arg(source));
    }
    EXPECT_FALSE(connection().inTransaction());
    // The failed upload leaves the attachment's old single chunk and its old file name in place.
    EXPECT_EQ(chunkLengths(key), QList<int>{10});
    EXPECT_EQ(ownerValue(QStringLiteral("SELECT filename FROM tamorattachments WHERE uniquekey = ?"), {key}).toString(),
              QStringLiteral("before.txt"));
}

TEST_P(AttachmentTransferTest, AKeyWithoutARowIsNotFound)
{
    const QString target = QDir(dataFolder()).filePath(QStringLiteral("x.pdf"));
    // Both the download and the open must raise the same "Attachment not found" error for a key
    // with no row.
    for (const auto &operation : std::initializer_list<std::function<void()>>{
             [&] { store->SaveAttachmentToFile(QStringLiteral("NOSUCHKEY"), target); },
             [&] { store->OpenAttachment(QStringLiteral("NOSUCHKEY")); }}) {
        try {
            operation();
            ADD_FAILURE() << "a missing attachment was found";
        } catch (const Exception &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Attachment not found"));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(target));
    // An upload to a missing key does not throw; it returns false and writes no chunk.
    EXPECT_FALSE(store->LoadAttachmentFromFile(QStringLiteral("NOSUCHKEY"), writeFile(QStringLiteral("a.txt"), "a")));
    EXPECT_EQ(rowCount(QStringLiteral("tamorattachmentchunks")), 0);
}

TEST_P(AttachmentTransferTest, AttachmentsAreSavedToAFolderUnderTheirNames)
{
    // K1 and K2 share a file name and parent. K3's name holds path and forbidden characters. K4 is
    // stored with no data.
    storeRow(QStringLiteral("K1"), QStringLiteral("D1"), QStringLiteral("scan.jpg"), "first");
    storeRow(QStringLiteral("K2"), QStringLiteral("D1"), QStringLiteral("scan.jpg"), "second");
    storeRow(QStringLiteral("K3"), QStringLiteral("D1"), QStringLiteral("a/b:c?.txt"), "third");
    storeRow(QStringLiteral("K4"), QStringLiteral("D1"), QStringLiteral("empty.txt"));
    const QString folder = QDir(dataFolder()).filePath(QStringLiteral("export"));
    ASSERT_TRUE(QDir().mkpath(folder));

    // Keys are bound: one that reads as SQL finds nothing.
    EXPECT_TRUE(store->SaveAttachmentsToFolder(
        {QStringLiteral("K2"), QStringLiteral("K1"), QStringLiteral("K3"), QStringLiteral("x') OR ('1' = '1")}, folder,
        {}, true));
    // The export saves "a/b:c?.txt" as "c.txt". With unique names on, the second "scan.jpg" gets
    // the suffix " (2)".
    EXPECT_EQ(filesIn(folder),
              (QStringList{QStringLiteral("c.txt"), QStringLiteral("scan (2).jpg"), QStringLiteral("scan.jpg")}));
    // In key order for the same name and date.
    EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("scan.jpg"))), QByteArray("first"));
    EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("scan (2).jpg"))), QByteArray("second"));

    // A list holding only the empty attachment, and an empty list, both report that nothing was
    // saved.
    EXPECT_FALSE(store->SaveAttachmentsToFolder({QStringLiteral("K4")}, folder, {}, true));
    EXPECT_FALSE(store->SaveAttachmentsToFolder(QStringList(), folder, {}, true));

    // The list's form, without unique names: the second scan.jpg replaces the first.
    store->RefreshDataSet();
    // With unique names off, both rows named scan.jpg go to one path, so the later write (K2's
    // "second") replaces K1's. The empty K4 still writes no file.
    EXPECT_TRUE(store->SaveAttachmentsToFolder(store->AttachmentList(), folder, {}, false));
    EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("scan.jpg"))), QByteArray("second"));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("empty.txt"))));
}

TAMORIX_BOTH_ENGINES(AttachmentTransferTest);
