/*
 * Tests the standalone file helpers and the owning attachment list. The name helpers are checked
 * on fixed strings and on a temporary folder with files that clash: characters are stripped, names
 * are shortened and " (n)" suffixes are added. The list test checks order after adds and inserts,
 * and that Extract hands ownership back to the caller. It also checks that out-of-range access
 * throws.
 */
#include "attachments/store/dmAttachments.h"
#include "attachments/store/utAttachmentInfo.h"
#include "attachments/store/utFileSysUtils.h"

#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FileHelpersTest, NamesAreCleanedFittedAndMadeUnique)
{
    // Backslash, slash, colon, star, question mark, angle brackets and bar are removed, but the
    // double quote stays.
    EXPECT_EQ(TdtmAttachments::CleanFileName(QStringLiteral("a\\b/c:d*e?f<g>h|i\"j.txt")),
              QStringLiteral("abcdefghi\"j.txt"));
    // The extension is kept whole and only the stem is cut: a limit of 8 leaves four stem
    // characters before ".pdf". A name with no extension is cut straight to the limit.
    EXPECT_EQ(FitFileName(QStringLiteral("abcdef.pdf"), 8), QStringLiteral("abcd.pdf"));
    EXPECT_EQ(FitFileName(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(FitFileName(QStringLiteral("short.pdf"), 75), QStringLiteral("short.pdf"));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char *name : {"scan.jpg", "scan (2).jpg", "notes"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // "scan.jpg" and "scan (2).jpg" both exist, so the next free counter is 3. A name with no
    // extension gets the suffix at its end.
    EXPECT_EQ(MakeUniqueFileName(QStringLiteral("scan.jpg"), folder.path()),
              folder.filePath(QStringLiteral("scan (3).jpg")));
    EXPECT_EQ(MakeUniqueFileName(QStringLiteral("notes"), folder.path()), folder.filePath(QStringLiteral("notes (2)")));
    EXPECT_EQ(MakeUniqueFileName(QStringLiteral("new.pdf"), folder.path()), folder.filePath(QStringLiteral("new.pdf")));
    // Without a folder the name is taken as it is.
    EXPECT_EQ(MakeUniqueFileName(folder.filePath(QStringLiteral("scan.jpg"))),
              folder.filePath(QStringLiteral("scan (3).jpg")));
    // By default the temp folder comes back with a trailing slash. Passing false drops the slash.
    EXPECT_EQ(GetTempDirectory(), QDir::tempPath() + u'/');
    EXPECT_EQ(GetTempDirectory(false), QDir::tempPath());
}

TEST(FileHelpersTest, TheAttachmentListOwnsItsItems)
{
    TKvAttachmentInfoList list;
    // First on an empty list throws rather than returning null.
    EXPECT_THROW(list.First(), Exception);
    const auto item = [](const char *key) {
        auto info = std::make_unique<TKvAttachmentInfo>();
        info->SetUniqueKey(QString::fromLatin1(key));
        return info;
    };
    list.Add(item("B"));
    list.Insert(0, item("A"));
    list.Add(item("C"));
    QStringList keys;
    for (const TKvAttachmentInfo *info : list)
        keys << info->UniqueKey();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // Extract takes the item out of the list and returns it to the caller. Extracting a pointer
    // the list no longer holds returns nullptr.
    std::unique_ptr<TKvAttachmentInfo> taken = list.Extract(list.Items(1));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->UniqueKey(), QStringLiteral("B"));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Extract(taken.get()), nullptr);
    EXPECT_EQ(list.Last()->UniqueKey(), QStringLiteral("C"));
    // Only two items remain, so index 2 is out of range. Insert also rejects positions past the
    // end of the list.
    EXPECT_THROW(list.Items(2), Exception);
    EXPECT_THROW(list.Insert(4, item("D")), Exception);
}
