#include "framework/forms/KvHtmlHelp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/MessageBoxRecorder.h"
#include "support/QtPrinters.h"

namespace {

// Held by the fixture and referenced by every FakeViewer, so it outlives viewers destroyed along
// with the help object and can be read after reset().
struct ViewerLog
{
    struct Opened
    {
        QString fileName;
        // The raw command number passed to open; tests compare it with HH_ constants cast to int.
        int command;
        // Records only whether an owner widget was passed, not which one.
        bool hasOwner;
    };
    QList<Opened> opened;
    QList<quintptr> closed;
};

class FakeViewer : public HelpViewer
{
public:
    explicit FakeViewer(ViewerLog &log)
        : m_log(log)
    {
    }
    // The handle is 100 plus the number of opens so far, counted across every viewer sharing this
    // log: the first open returns 101 and the second 102, which the destruction test relies on.
    // The last argument is ignored.
    quintptr open(QWidget *owner, const QString &fileName, int command, quintptr) override
    {
        m_log.opened.append({fileName, command, owner != nullptr});
        return quintptr(100 + m_log.opened.size());
    }
    void close(quintptr handle) override { m_log.closed.append(handle); }

private:
    ViewerLog &m_log;
};

// ASSERT_TRUE in a void helper returns only from this helper, so the test that called it carries
// on after the failure is reported.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A help file in a "local" folder and one in a folder the fake mount table calls a network share.
class KvHtmlHelpTest : public ::testing::Test
{
protected:
    // The network file is 10000 bytes of 'h' so copies can be checked by content and size. The
    // temp folder is only a path here; it is not created, so tests can check whether the object
    // creates it.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("local"));
        QDir(root.path()).mkpath(QStringLiteral("share"));
        localHelp = root.filePath(QStringLiteral("local/Velkor_Tamor.chm"));
        networkHelp = root.filePath(QStringLiteral("share/Help.chm"));
        tempFolder = root.filePath(QStringLiteral("temp"));
        writeFile(localHelp, "local help");
        writeFile(networkHelp, QByteArray(10000, 'h'));
    }

    // The predicate matches only paths below "share" followed by '/', so the folder itself and a
    // sibling such as "shareX" count as local. tempFolder is copied when this is called, so a test
    // that changes it beforehand gets the new path.
    std::unique_ptr<TKvHtmlHelp> makeHelp()
    {
        const QString share = root.filePath(QStringLiteral("share"));
        return std::make_unique<TKvHtmlHelp>(TKvHtmlHelp::Environment{
            std::make_unique<FakeViewer>(log),
            [share](const QString &path) { return path.startsWith(share + QLatin1Char('/')); }, tempFolder});
    }

    QTemporaryDir root;
    QString localHelp, networkHelp, tempFolder;
    ViewerLog log;
    // Collects the text of every error box shown while the fixture lives.
    ErrorBoxRecorder errors;
};

// A local file is opened under its own name, gets no copy, and the temp folder is not even
// created.
TEST_F(KvHtmlHelpTest, LocalFileOpensInPlaceWithoutCopy)
{
    auto help = makeHelp();
    help->OpenHTMLHelpFile(nullptr, localHelp, HH_DISPLAY_TOC, 0);
    ASSERT_EQ(log.opened.size(), 1);
    EXPECT_EQ(log.opened[0].fileName, localHelp);
    EXPECT_TRUE(help->tempFileFor(localHelp).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tempFolder));
}

TEST_F(KvHtmlHelpTest, NetworkFileOpensFromReusedCopyAndIsCopiedAgainWhenDeleted)
{
    auto help = makeHelp();
    help->OpenHTMLHelpFile(nullptr, networkHelp, HH_DISPLAY_TOC, 0);
    const QString copy = help->tempFileFor(networkHelp);
    // The copy keeps the source's file name and is placed directly in the temp folder.
    EXPECT_EQ(copy, tempFolder + QStringLiteral("/Help.chm"));
    ASSERT_EQ(log.opened.size(), 1);
    EXPECT_EQ(log.opened[0].fileName, copy);
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray(10000, 'h'));
    copied.close();
    // Neither group nor others may read the folder that holds copies.
    EXPECT_EQ(QFileInfo(tempFolder).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    // A second open reuses the existing copy rather than making another one, so the folder still
    // holds one file.
    help->OpenHTMLHelpFile(nullptr, networkHelp, HH_DISPLAY_TOC, 0);
    ASSERT_EQ(log.opened.size(), 2);
    EXPECT_EQ(log.opened[1].fileName, copy);
    EXPECT_EQ(QDir(tempFolder).entryList(QDir::Files).size(), 1);

    // Once the copy is gone, the next open copies the file again under the same name.
    ASSERT_TRUE(QFile::remove(copy));
    help->OpenHTMLHelpFile(nullptr, networkHelp, HH_DISPLAY_TOC, 0);
    ASSERT_EQ(log.opened.size(), 3);
    EXPECT_EQ(log.opened[2].fileName, copy);
    EXPECT_TRUE(QFileInfo::exists(copy));
}

// A Help.chm that this object did not make is not reused. Numbered names start at 0 and use an
// upper-case extension.
TEST_F(KvHtmlHelpTest, StaleCopiesLeadToNumberedNames)
{
    QDir().mkpath(tempFolder);
    writeFile(tempFolder + QStringLiteral("/Help.chm"), "stale");
    auto help = makeHelp();
    help->OpenHTMLHelpFile(nullptr, networkHelp, HH_DISPLAY_TOC, 0);
    EXPECT_EQ(help->tempFileFor(networkHelp), tempFolder + QStringLiteral("/Help0.CHM"));

    // Another run's object finds Help.chm and Help0.CHM taken, and another stale Help1.CHM.
    writeFile(tempFolder + QStringLiteral("/Help1.CHM"), "stale");
    // The first object still holds Help0.CHM, and Help1.CHM is stale, so the second object takes
    // the next free number, 2.
    auto secondRun = makeHelp();
    secondRun->OpenHTMLHelpFile(nullptr, networkHelp, HH_DISPLAY_TOC, 0);
    EXPECT_EQ(secondRun->tempFileFor(networkHelp), tempFolder + QStringLiteral("/Help2.CHM"));
}

// Another user may create the temporary folder or plant links in it first: no copy goes there and
// no file outside it is written.
TEST_F(KvHtmlHelpTest, CopiesGoOnlyIntoAPrivateFolderAndFollowNoPlantedLink)
{
    const QString victim = root.filePath(QStringLiteral("victim.txt"));
    writeFile(victim, "keep me");
    QDir().mkpath(tempFolder);
    // A link planted at the name the partial copy is written under points at a file outside the
    // folder.
    ASSERT_TRUE(QFile::link(victim, tempFolder + QStringLiteral("/Help.chm.part")));
    auto help = makeHelp();
    help->OpenHTMLHelpFile(nullptr, networkHelp, HH_DISPLAY_TOC, 0);
    EXPECT_EQ(help->tempFileFor(networkHelp), tempFolder + QStringLiteral("/Help.chm"));
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
    // Deletes the copy and closes its viewer before the folder is replaced by a link; log.opened
    // keeps counting, so the next open is entry 2.
    help.reset();

    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    QDir(tempFolder).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere, tempFolder));
    auto linked = makeHelp();
    linked->OpenHTMLHelpFile(nullptr, networkHelp, HH_DISPLAY_TOC, 0);
    ASSERT_EQ(log.opened.size(), 2);
    EXPECT_EQ(log.opened[1].fileName, networkHelp) << "a linked folder is not ours: opened in place";
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    linked.reset();
    // Removes the link itself, not the folder it points to.
    QFile::remove(tempFolder);

    // Only root can hand the folder to another user id, so this part runs only as root.
    if (getuid() == 0) {
        QDir().mkpath(tempFolder);
        ASSERT_EQ(::chown(QFile::encodeName(tempFolder).constData(), 65534, 65534), 0);
        auto foreign = makeHelp();
        foreign->OpenHTMLHelpFile(nullptr, networkHelp, HH_DISPLAY_TOC, 0);
        ASSERT_EQ(log.opened.size(), 3);
        EXPECT_EQ(log.opened[2].fileName, networkHelp) << "another user's folder: opened in place";
        EXPECT_TRUE(QDir(tempFolder).isEmpty());
    }
}

// Only the copy's viewer (102) is closed. The viewer opened in place (101) stays open, and neither
// source file is touched.
TEST_F(KvHtmlHelpTest, DestructionClosesViewersOfCopiesAndDeletesCopies)
{
    auto help = makeHelp();
    help->OpenHTMLHelpFile(nullptr, localHelp, HH_DISPLAY_TOC, 0); // handle 101, in place
    help->OpenHTMLHelpFile(nullptr, networkHelp, HH_DISPLAY_TOC, 0); // handle 102, copy
    const QString copy = help->tempFileFor(networkHelp);
    ASSERT_TRUE(QFileInfo::exists(copy));
    help.reset();
    EXPECT_EQ(log.closed, QList<quintptr>{102});
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(localHelp));
    EXPECT_TRUE(QFileInfo::exists(networkHelp));
}

TEST_F(KvHtmlHelpTest, MissingFileShowsTheBoxAndOpensNothing)
{
    auto help = makeHelp();
    const QString missing = root.filePath(QStringLiteral("local/Nothing.chm"));
    help->OpenHTMLHelpFile(nullptr, missing, HH_DISPLAY_TOC, 0);
    // The message names the file and its absolute folder, and nothing reaches the viewer.
    EXPECT_EQ(errors.messages, QStringList{QStringLiteral("The help file %1 is not installed in the help folder %2.")
                                               .arg(QFileInfo(missing).fileName(), QFileInfo(missing).absolutePath())});
    EXPECT_TRUE(log.opened.isEmpty());
}

TEST_F(KvHtmlHelpTest, ApplicationRequestsRouteByFileKindAndCommand)
{
    // Installs the object as the global instance that the Application* functions use.
    KvHtmlHelpInitialization(makeHelp());

    // A file with a .HLP extension is not handled: the command returns false and nothing is
    // opened.
    SetApplicationHelpFile(root.filePath(QStringLiteral("local/Old.HLP")));
    EXPECT_FALSE(ApplicationHelpCommand(HELP_CONTENTS, 0));
    EXPECT_TRUE(log.opened.isEmpty());

    SetApplicationHelpFile(localHelp);
    // HELP_CONTENTS becomes HH_DISPLAY_TOC and HELP_CONTEXT becomes HH_DISPLAY_TOPIC.
    EXPECT_TRUE(ApplicationHelpCommand(HELP_CONTENTS, 0));
    EXPECT_TRUE(ApplicationHelpCommand(HELP_CONTEXT, 7));
    ASSERT_EQ(log.opened.size(), 2);
    EXPECT_EQ(log.opened[0].command, int(HH_DISPLAY_TOC));
    EXPECT_EQ(log.opened[1].command, int(HH_DISPLAY_TOPIC));

    // After finalization there is no instance, so commands return false again. The global help
    // file is cleared so later tests start without one.
    KvHtmlHelpFinalization();
    EXPECT_EQ(KvHtmlHelpInstance(), nullptr);
    EXPECT_FALSE(ApplicationHelpCommand(HELP_CONTENTS, 0));
    SetApplicationHelpFile(QString());
}

// CopyHelpFile returns 0 on success and keeps the source's size and modification time. It returns
// 1 when the source is missing and 2 when the destination cannot be written, leaving no ".part"
// file behind.
TEST_F(KvHtmlHelpTest, CopyIsWholeOrNothing)
{
    const QString destination = root.filePath(QStringLiteral("copy.chm"));
    ASSERT_EQ(TKvHtmlHelp::CopyHelpFile(networkHelp, destination), 0);
    EXPECT_EQ(QFileInfo(destination).size(), 10000);
    EXPECT_EQ(QFileInfo(destination).lastModified(), QFileInfo(networkHelp).lastModified());

    EXPECT_EQ(TKvHtmlHelp::CopyHelpFile(root.filePath(QStringLiteral("none.chm")), destination), 1);
    const QString noFolder = root.filePath(QStringLiteral("missing/dir/copy.chm"));
    EXPECT_EQ(TKvHtmlHelp::CopyHelpFile(networkHelp, noFolder), 2);
    EXPECT_FALSE(QFileInfo::exists(noFolder + QStringLiteral(".part")));
    // An empty source is a complete copy too.
    writeFile(root.filePath(QStringLiteral("empty.chm")), QByteArray());
    // Copying an empty source over the 10000-byte destination still returns 0 and leaves the
    // destination empty.
    EXPECT_EQ(TKvHtmlHelp::CopyHelpFile(root.filePath(QStringLiteral("empty.chm")), destination), 0);
    EXPECT_EQ(QFileInfo(destination).size(), 0);
}

TEST_F(KvHtmlHelpTest, UncopyableNetworkFileOpensInPlace)
{
    // A temporary folder that cannot be created (its parent is a file) leaves the file in place.
    writeFile(root.filePath(QStringLiteral("blocker")), "x");
    // Set before makeHelp so the object gets this uncreatable path. The file then opens in place
    // and no error box is shown.
    tempFolder = root.filePath(QStringLiteral("blocker/temp"));
    auto help = makeHelp();
    help->OpenHTMLHelpFile(nullptr, networkHelp, HH_DISPLAY_TOC, 0);
    ASSERT_EQ(log.opened.size(), 1);
    EXPECT_EQ(log.opened[0].fileName, networkHelp);
    EXPECT_TRUE(errors.messages.isEmpty());
}

} // namespace
