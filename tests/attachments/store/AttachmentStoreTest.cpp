/*
 * Tests the attachment store against a live database. Each test writes rows either as the owner or
 * through the store, then checks the list query, the stored chunks, the files the store writes and
 * what reaches the fake desktop. SetAttachedToFKey comes first in most tests because it fills the
 * list's Where macro and opens the list that listing and adding work on. The helper class adds
 * walking the list, quoting the way each engine expects and downloading one attachment into the
 * data folder.
 */
#include "AttachmentStoreFixture.h"

#include "framework/data/KvMSAccess.h"

#include <QBuffer>
#include <QImage>
#include <sys/stat.h>

namespace {

int modeOf(const QString &path)
{
    // Zero-initialised, so no field is read uninitialised when stat fails.
    struct stat info
    { };
    // Keeps only the permission, setuid, setgid and sticky bits, so a private folder compares as
    // 0700. Returns -1 when the path cannot be stat'ed, for example after the store has removed
    // it.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Encodes the image in memory the way the store is expected to, so stored bytes can be compared
// with these bytes exactly.
QByteArray jpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

} // namespace

class TdtmAttachmentsTest : public AttachmentStoreTest
{
protected:
    // Walks the open list from first to eof and collects one field as text in list order. It
    // leaves the cursor past the last row, so call CurrentAttachment before this, not after.
    QStringList listed(const char *field)
    {
        QStringList values;
        for (store->qryAttachmentList->first(); !store->qryAttachmentList->eof(); store->qryAttachmentList->next())
            values << store->qryAttachmentList->fieldByName(QString::fromLatin1(field)).asString();
        return values;
    }
    QString quoted(const QString &text) const
    {
        // Postgres string literals get the E prefix, so the expected Where macro differs by
        // engine.
        return (isPostgres() ? QStringLiteral("E'") : QStringLiteral("'")) + text + u'\'';
    }
    QByteArray downloaded(const QString &key)
    {
        const QString target = QDir(dataFolder()).filePath(QStringLiteral("downloaded"));
        // Removed first, so a failed save cannot return bytes left over from an earlier download.
        QFile::remove(target);
        EXPECT_TRUE(store->SaveAttachmentToFile(key, target));
        return readFile(target);
    }
};

// The owning record's key is put into the Where macro as a literal with quotes doubled, so
// "O'Brien1" becomes 'O''Brien1'. The list is sorted by file name, which puts a.pdf (K3) before
// b.pdf (K2).
TEST_P(TdtmAttachmentsTest, TheOwningRecordsKeyChoosesTheRows)
{
    storeRow(QStringLiteral("K1"), QStringLiteral("1"), QStringLiteral("one.pdf"), "1");
    storeRow(QStringLiteral("K2"), QStringLiteral("O'Brien1"), QStringLiteral("b.pdf"), "22");
    storeRow(QStringLiteral("K3"), QStringLiteral("O'Brien1"), QStringLiteral("a.pdf"));
    storeRow(QStringLiteral("K4"), QStringLiteral("2"), QStringLiteral("two.pdf"));
    EXPECT_FALSE(store->DataSetActive());

    store->SetAttachedToFKey(QStringLiteral("O'Brien1"));
    EXPECT_EQ(store->qryAttachmentList->sql().macro(QStringLiteral("Where")),
              QStringLiteral(" 1 = 1 AND ReceiptNo = ") + quoted(QStringLiteral("O''Brien1")));
    EXPECT_EQ(listed("UniqueKey"), (QStringList{QStringLiteral("K3"), QStringLiteral("K2")}));
    // Size counts stored bytes: K3 has no chunk and shows 0, K2's "22" shows 2.
    EXPECT_EQ(listed("Size"), (QStringList{QStringLiteral("0"), QStringLiteral("2")}));
    EXPECT_EQ(store->RecordCount(), 2);

    store->SetAttachedToFKey(QStringLiteral("1"));
    EXPECT_EQ(listed("UniqueKey"), QStringList{QStringLiteral("K1")});
    // A record without attachments lists nothing; an empty key closes the list.
    store->SetAttachedToFKey(QStringLiteral("3"));
    EXPECT_EQ(store->RecordCount(), 0);
    EXPECT_EQ(store->AttachmentList().Count(), 0);
    // An empty key closes the list rather than listing rows with an empty key.
    store->SetAttachedToFKey(QString());
    EXPECT_FALSE(store->DataSetActive());

    // Two key columns; a blank belongs to its value, only ";" separates.
    storeRow(QStringLiteral("K5"), QStringLiteral("1"), QStringLiteral("five.pdf"));
    owner(QStringLiteral("UPDATE tamorattachments SET description = 'Writ one' WHERE uniquekey = 'K5'"));
    // Keys and their values split on ";" only, and the blank in "Writ one" stays part of the
    // value.
    store->SetAttachedToFKeyFields(QStringLiteral("ReceiptNo;Description"));
    store->SetAttachedToFKey(QStringLiteral("1;Writ one"));
    EXPECT_EQ(store->qryAttachmentList->sql().macro(QStringLiteral("Where")),
              QStringLiteral(" 1 = 1 AND ReceiptNo = %1 AND Description = %2")
                  .arg(quoted(QStringLiteral("1")), quoted(QStringLiteral("Writ one"))));
    EXPECT_EQ(listed("UniqueKey"), QStringList{QStringLiteral("K5")});
    // A new row carries both.
    const QString key = store->AddURLAttachment(QStringLiteral("https://h/x.html"));
    EXPECT_EQ(
        ownerValue(QStringLiteral("SELECT receiptno || '/' || description FROM tamorattachments WHERE uniquekey = ?"),
                   {key})
            .toString(),
        QStringLiteral("1/Writ one"));
    // K5 plus the new URL row.
    EXPECT_EQ(store->RecordCount(), 2);

    // Three values for two key fields is refused.
    EXPECT_THROW(store->SetAttachedToFKey(QStringLiteral("1;Writ one;x")), Exception);

    // Further columns join the list as fields of their own.
    store->SetAdditionalFieldsForDisplay(QStringLiteral("ReceiptNo; AddedByFKey"));
    // The blank after ";" is dropped here, unlike in key values, and each name is appended to the
    // select list with a leading comma.
    EXPECT_EQ(store->qryAttachmentList->sql().macro(QStringLiteral("AdditionalFields")),
              QStringLiteral(", ReceiptNo, AddedByFKey"));
    EXPECT_EQ(listed("ReceiptNo"), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
}

// The number is right-aligned in 15 characters. Below 1024 it counts bytes; from there it shows KB
// to two places, so 1152 / 1024 = 1.125 shows as 1.13. 1048575 rounds to 1024.00 KB and stays in
// KB until 1048576 is reached, which reads 1.00 MB. GB shows 13 decimals.
TEST_P(TdtmAttachmentsTest, SizesReadAsText)
{
    const struct
    {
        qint64 size;
        const char *text;
    } cases[] = {
        {0, "              0 bytes"},       {1023, "           1023 bytes"}, {1024, "           1.00 KB"},
        {1152, "           1.13 KB"},       {1048575, "        1024.00 KB"}, {1048576, "           1.00 MB"},
        {1073741824, "1.0000000000000 GB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TdtmAttachments::SizeDisplayText(c.size), QString::fromLatin1(c.text)) << c.size;

    // In the list: a row without bytes (null in the described table) reads as 0 bytes.
    storeRow(QStringLiteral("K1"), QStringLiteral("1"), QStringLiteral("empty.txt"));
    storeRow(QStringLiteral("K2"), QStringLiteral("1"), QStringLiteral("full.txt"), randomBytes(1152));
    store->SetAttachedToFKey(QStringLiteral("1"));
    EXPECT_EQ(listed("SizeDisplay"),
              (QStringList{QStringLiteral("              0 bytes"), QStringLiteral("           1.13 KB")}));
}

// Events fire once each: before insert and after add with the single-row query as sender, and the
// update event with no sender.
TEST_P(TdtmAttachmentsTest, AURLIsStoredAsAnInternetShortcut)
{
    store->SetAttachedToFKey(QStringLiteral("2015-000012NON"));
    int updates = 0;
    store->OnAttachmentsUpdated = [&updates](QObject *sender) {
        EXPECT_EQ(sender, nullptr);
        ++updates;
    };
    QList<QObject *> inserting;
    QList<QObject *> added;
    store->OnAttachmentBeforeInsert = [&inserting](QObject *sender) { inserting << sender; };
    store->OnAttachmentAdded = [&added](QObject *sender) { added << sender; };
    const QString key = store->AddURLAttachment(QStringLiteral("https://h/docs/page.html"));
    EXPECT_GT(updates, 0);
    EXPECT_EQ(inserting, QList<QObject *>{store->qryOneAttachment});
    EXPECT_EQ(added, QList<QObject *>{store->qryOneAttachment});
    QSqlQuery row = owner(
        QStringLiteral(
            "SELECT filename, comments, addedbyfkey, receiptno, dateadded FROM tamorattachments WHERE uniquekey = ?"),
        {key});
    ASSERT_TRUE(row.next());
    // The file name is the address without its scheme and separators, plus ".url".
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("hdocspage.url"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("https://h/docs/page.html"));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("1001"));
    EXPECT_EQ(row.value(3).toString(), QStringLiteral("2015-000012NON"));
    EXPECT_FALSE(row.value(4).isNull());
    // The bytes are an internet-shortcut file holding the address, with CRLF line ends and no
    // trailing newline.
    EXPECT_EQ(downloaded(key), QByteArray("[InternetShortcut]\r\nURL=https://h/docs/page.html"));
    // The list shows the new row as its current one, and the snapshot holds it.
    EXPECT_EQ(store->CurrentAttachment().UniqueKey(), key);
    ASSERT_EQ(store->AttachmentList().Count(), 1);
    EXPECT_EQ(store->AttachmentList().First()->Comments(), QStringLiteral("https://h/docs/page.html"));
    EXPECT_EQ(store->AttachmentList().First()->AddedByFKey(), QStringLiteral("1001"));

    // Opening hands the address to the desktop.
    store->OpenAttachment(key);
    EXPECT_EQ(associations->opened, QList<QUrl>{QUrl(QStringLiteral("https://h/docs/page.html"))});
}

// Only http, https, ftp and mailto schemes reach the desktop; any other scheme, a bare path or an
// address that does not parse raises EKvURLOpenError before associations->open is called.
TEST_P(TdtmAttachmentsTest, OnlyWebAndMailAddressesAreOpened)
{
    store->SetAttachedToFKey(QStringLiteral("1"));
    for (const char *address : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "smb://server/share"}) {
        const QString url = QString::fromLatin1(address);
        const QString key = store->AddURLAttachment(url);
        try {
            store->OpenAttachment(key);
            ADD_FAILURE() << address << " was opened";
        } catch (const EKvURLOpenError &error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("Error opening URL \"%1\": only http, https, ftp and mailto addresses are opened.")
                          .arg(url));
        }
    }
    EXPECT_TRUE(associations->opened.isEmpty());
    const QString broken = store->AddURLAttachment(QStringLiteral("http://[::1"));
    try {
        store->OpenAttachment(broken);
        ADD_FAILURE() << "a broken address was opened";
    } catch (const EKvURLOpenError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Error opening URL \"http://[::1\": it is not a valid address."));
    }
    // An address as typed, with a blank in it.
    store->OpenAttachment(store->AddURLAttachment(QStringLiteral("https://h/my page.html")));
    // An address typed with a blank is percent-encoded before it is handed over.
    EXPECT_EQ(associations->opened, QList<QUrl>{QUrl(QStringLiteral("https://h/my%20page.html"))});
    associations->opened.clear();

    // The desktop refusing an address.
    associations->refuse = true;
    const QString mail = store->AddURLAttachment(QStringLiteral("mailto:clerk@example.org"));
    try {
        store->OpenAttachment(mail);
        ADD_FAILURE() << "a refused address was reported opened";
    } catch (const EKvURLOpenError &error) {
        EXPECT_EQ(
            error.message(),
            QStringLiteral("Error opening URL \"mailto:clerk@example.org\": No program on this computer opens "
                           "mailto:clerk@example.org. Ask your administrator to set up a program that opens it."));
    }
}

// Each open writes a fresh copy into one private folder (0700) as a read-only file (0400). A name
// already used gets " (2)", " (3)" and so on before the extension. Copies are tracked in TempFiles
// in the order they were made.
TEST_P(TdtmAttachmentsTest, OpenedCopiesArePrivateAndGoWithTheStore)
{
    store->SetAttachedToFKey(QStringLiteral("1"));
    // 600000 bytes is more than one chunk, so the copy has to join the chunks.
    const QByteArray data = randomBytes(600000);
    const QString key = addFile(writeFile(QStringLiteral("report.pdf"), data));
    store->OpenAttachment(key);
    store->OpenAttachment(key);
    ASSERT_EQ(associations->opened.size(), 2);
    const QString first = associations->opened.at(0).toLocalFile();
    const QString second = associations->opened.at(1).toLocalFile();
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("report.pdf"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("report (2).pdf"));
    const QString folder = QFileInfo(first).path();
    EXPECT_EQ(QFileInfo(second).path(), folder);
    EXPECT_EQ(modeOf(folder), 0700);
    for (const QString &copy : {first, second}) {
        EXPECT_EQ(modeOf(copy), 0400) << copy.toStdString();
        EXPECT_TRUE(readFile(copy) == data);
    }
    EXPECT_EQ(store->TempFiles(), (QStringList{first, second}));

    // A copy no program takes stays listed and goes too; an empty attachment opens nothing.
    associations->refuse = true;
    try {
        store->OpenAttachment(key);
        ADD_FAILURE() << "a refused copy was reported opened";
    } catch (const Exception &error) {
        const QString third = QDir(folder).filePath(QStringLiteral("report (3).pdf"));
        EXPECT_EQ(
            error.message(),
            QStringLiteral("Error opening file \"%1\": No program on this computer opens %1. Ask your administrator "
                           "to set up a program that opens it.")
                .arg(third));
    }
    EXPECT_EQ(store->TempFiles().size(), 3);
    const QString empty = store->CreateAttachmentRecord();
    // A record with no bytes writes no copy and calls no program.
    store->OpenAttachment(empty);
    EXPECT_EQ(associations->opened.size(), 3);
    EXPECT_EQ(store->TempFiles().size(), 3);

    // Destroying the store removes every copy and the folder itself.
    store.reset();
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A .URL row without a URL= line opens as a plain file. An empty name and ".." are both replaced
// by "attachment", and the second one gets " (2)" like any repeated name; the bytes stay as
// stored.
TEST_P(TdtmAttachmentsTest, AShortcutWithoutAddressAndANamelessRowOpenAsFiles)
{
    storeRow(QStringLiteral("K1"), QStringLiteral("1"), QStringLiteral("link.URL"), "[InternetShortcut]\r\nNoURL=1");
    storeRow(QStringLiteral("K2"), QStringLiteral("1"), QString(), "bytes");
    storeRow(QStringLiteral("K3"), QStringLiteral("1"), QStringLiteral(".."), "dots");
    store->OpenAttachment(QStringLiteral("K1"));
    store->OpenAttachment(QStringLiteral("K2"));
    store->OpenAttachment(QStringLiteral("K3"));
    ASSERT_EQ(associations->opened.size(), 3);
    EXPECT_EQ(QFileInfo(associations->opened.at(0).toLocalFile()).fileName(), QStringLiteral("link.URL"));
    EXPECT_EQ(QFileInfo(associations->opened.at(1).toLocalFile()).fileName(), QStringLiteral("attachment"));
    EXPECT_EQ(QFileInfo(associations->opened.at(2).toLocalFile()).fileName(), QStringLiteral("attachment (2)"));
    EXPECT_EQ(readFile(associations->opened.at(2).toLocalFile()), QByteArray("dots"));
}

// Icons are cached per extension regardless of case, so a.pdf and b.PDF ask the desktop once.
// Programs and icon files are asked once per file because each can carry its own icon. A type with
// no icon is not cached and is asked again.
TEST_P(TdtmAttachmentsTest, IconsAreFetchedOncePerTypeButForProgramsAndIcons)
{
    const QStringList names = {QStringLiteral("a.pdf"), QStringLiteral("b.PDF"), QStringLiteral("c.exe"),
                               QStringLiteral("d.exe"), QStringLiteral("e.ico"), QStringLiteral("f.ico"),
                               QStringLiteral("g.xyz"), QStringLiteral("h.xyz")};
    for (int i = 0; i < names.size(); ++i)
        storeRow(QStringLiteral("K%1").arg(i), QStringLiteral("1"), names.at(i));
    associations->noIcon = {QStringLiteral("xyz")};
    store->SetAttachedToFKey(QStringLiteral("1"));

    const auto asked = [this](const QString &suffix) {
        return int(
            std::count_if(associations->asked.cbegin(), associations->asked.cend(),
                          [&suffix](const QString &name) { return name.endsWith(suffix, Qt::CaseInsensitive); }));
    };
    EXPECT_EQ(asked(QStringLiteral(".pdf")), 1);
    EXPECT_EQ(asked(QStringLiteral(".exe")), 2);
    EXPECT_EQ(asked(QStringLiteral(".ico")), 2);
    // A type without an icon gets the generic one, and is asked about again.
    EXPECT_EQ(asked(QStringLiteral(".xyz")), 2);
    // Index 0 is the generic icon; the two .exe files get separate entries.
    const QStringList indexes = listed("IconIndex");
    EXPECT_EQ(indexes.at(0), indexes.at(1));
    EXPECT_NE(indexes.at(0), QStringLiteral("0"));
    EXPECT_NE(indexes.at(2), indexes.at(3));
    EXPECT_EQ(indexes.at(6), QStringLiteral("0"));
    // Only the cached type appears, keyed by its upper-case extension.
    EXPECT_EQ(store->ilAttachmentIcons.IconTypes(), QStringList{QStringLiteral(".PDF=1")});

    // The snapshot carries each row's icon.
    const TKvAttachmentInfoList &list = store->AttachmentList();
    ASSERT_EQ(list.Count(), names.size());
    EXPECT_FALSE(list.First()->Icon().isNull());
    EXPECT_EQ(list.Last()->FileName(), QStringLiteral("h.xyz"));
}

TEST_P(TdtmAttachmentsTest, ImagesAreStoredAsJpegOfTheAskedQuality)
{
    store->SetAttachedToFKey(QStringLiteral("1"));
    // A gradient that differs per pixel, so different JPEG qualities give different bytes.
    QImage image(320, 200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    }
    const QString scanned = store->AddImageAttachment(image, QStringLiteral("scan.jpg"));
    const QString pasted = store->AddImageAttachment(image, QStringLiteral("clipboard.jpg"), 60);
    // Without a quality argument the image is stored at 90.
    EXPECT_EQ(downloaded(scanned), jpeg(image, 90));
    EXPECT_EQ(downloaded(pasted), jpeg(image, 60));
    // Checks that this image is sensitive to quality, so that matching at 90 proves which quality
    // was used.
    EXPECT_NE(jpeg(image, 90), jpeg(image, 75));
    EXPECT_EQ(listed("FileName"), (QStringList{QStringLiteral("clipboard.jpg"), QStringLiteral("scan.jpg")}));
    // A null image throws and adds no row, so the count stays at the two added above.
    EXPECT_THROW(store->AddImageAttachment(QImage(), QStringLiteral("none.jpg")), Exception);
    EXPECT_EQ(store->RecordCount(), 2);
}

// The name is cut to 75 characters with its extension kept: 90 x's plus ".pdf" is 94 characters,
// and it is stored as 71 x's plus ".pdf".
TEST_P(TdtmAttachmentsTest, ALongFileNameKeepsItsExtension)
{
    store->SetAttachedToFKey(QStringLiteral("1"));
    const QString name = QString(90, u'x') + QStringLiteral(".pdf");
    const QString key = addFile(writeFile(name, "pdf"));
    const QString stored =
        ownerValue(QStringLiteral("SELECT filename FROM tamorattachments WHERE uniquekey = ?"), {key}).toString();
    EXPECT_EQ(stored, QString(71, u'x') + QStringLiteral(".pdf"));
}

TEST_P(TdtmAttachmentsTest, DeletingAListRowTakesItsBytes)
{
    store->SetAttachedToFKey(QStringLiteral("1"));
    const QString kept = addFile(writeFile(QStringLiteral("kept.txt"), randomBytes(600000)));
    const QString gone = addFile(writeFile(QStringLiteral("gone.txt"), randomBytes(600000)));
    QStringList deleting;
    store->OnAttachmentBeforeDelete = [this, &deleting](QObject *sender) {
        EXPECT_EQ(sender, store->qryAttachmentList);
        deleting << store->CurrentAttachment().UniqueKey();
    };
    // Deleting goes through the list, so its current row must be the one being deleted; the event
    // handler reads the key from there.
    ASSERT_TRUE(store->LocateAttachment(gone));
    store->qryAttachmentList->deleteRecord();
    EXPECT_EQ(deleting, QStringList{gone});
    EXPECT_EQ(chunkLengths(gone), QList<int>());
    // Chunks are 512000 bytes, so 600000 is stored as 512000 + 88000 in chunk order, and the other
    // attachment's chunks are untouched.
    EXPECT_EQ(chunkLengths(kept), (QList<int>{512000, 88000}));
    // The record's bulk delete takes the rest.
    connection().execute(QStringLiteral("DELETE FROM tamorattachments WHERE receiptno = '1'"));
    EXPECT_EQ(rowCount(QStringLiteral("tamorattachmentchunks")), 0);
}

// Instantiates the TEST_P suite for the engines this macro sets up, which is why quoted() tests
// isPostgres().
TAMORIX_BOTH_ENGINES(TdtmAttachmentsTest);
