/*
 * Checks the system queries: computer name, user name, the paths of the program and its loaded
 * shared objects, parsing of a process memory map, and the program's version record. Parsing steps
 * are fed fixed text through their "From" helpers. Live calls are compared with what Qt or the
 * "id" command reports.
 */
#include "platform/system/SystemInfo.h"
#include "platform/system/VersionInfo.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

TEST(SystemInfoTest, ComputerNameIsTheShortHostNameOrUnknown)
{
    struct Case
    {
        int result;
        QByteArray buffer;
        const char *expected;
    };
    // Zero bytes after the name end it, and a dotted host name is cut at its first dot. An
    // all-zero buffer gives "unknown". A failing result of -1 also gives "unknown", whatever the
    // buffer still holds.
    const Case cases[] = {
        {0, QByteArray("clerk-pc\0\0\0", 11), "clerk-pc"},
        {0, "records01.sheriff.example.org", "records01"},
        {0, QByteArray("\0\0", 2), "unknown"},
        {-1, "stale-buffer", "unknown"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(localComputerNameFrom(c.result, c.buffer), QString::fromLatin1(c.expected)) << c.buffer.constData();

    const QString here = GetLocalComputerName();
    EXPECT_FALSE(here.isEmpty());
    EXPECT_FALSE(here.contains(u'.'));
}

TEST(SystemInfoTest, UserNameIsTheAccountRunningTheProgram)
{
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    // Waits up to 10000 ms for "id". Its output ends with a newline, which trimmed removes before
    // comparing.
    ASSERT_TRUE(id.waitForFinished(10000));
    EXPECT_EQ(OsUserName(), QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed());
}

TEST(SystemInfoTest, ModulePathsNameTheProgramAndItsLibraries)
{
    const QString program = GetProgramFilePath();
    EXPECT_EQ(program, QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());

    // The address of a static object lies in the program's own image, so its module is the
    // program. The address of a Qt function lies in the Qt core shared object.
    static const int inProgram = 0;
    EXPECT_EQ(GetModuleFilePath(&inProgram), program);
    const QString qtCore = GetModuleFilePath(reinterpret_cast<const void *>(&QCoreApplication::applicationFilePath));
    EXPECT_TRUE(QFileInfo(qtCore).fileName().startsWith(QLatin1String("libQt6Core.so"))) << qtCore.toStdString();
    EXPECT_TRUE(GetModuleFilePath(nullptr).isEmpty());

    // The program comes first in the loaded list, and the Qt core path found by address appears in
    // it too.
    const QStringList loaded = loadedModulePaths();
    ASSERT_FALSE(loaded.isEmpty());
    EXPECT_EQ(loaded.first(), program);
    EXPECT_TRUE(loaded.contains(qtCore));
}

TEST(SystemInfoTest, MapsTextGivesEachCodeFileOnce)
{
    // Both mappings of the program, and both of the Qt library, collapse to one entry each, in
    // first-seen order. Left out: the anonymous mapping, the "(deleted)" file and "[vdso]". The
    // path containing a space is kept whole.
    const QString maps =
        QStringLiteral("55d0c0000000-55d0c0001000 r--p 00000000 08:01 131 /opt/tamorix/bin/tamorix\n"
                       "55d0c0001000-55d0c0009000 r-xp 00001000 08:01 131 /opt/tamorix/bin/tamorix\n"
                       "7f0000000000-7f0000100000 r-xp 00000000 08:01 200 /usr/lib/libQt6Core.so.6.4.2\n"
                       "7f0000100000-7f0000200000 r-xp 00100000 08:01 200 /usr/lib/libQt6Core.so.6.4.2\n"
                       "7f0000300000-7f0000301000 rw-p 00000000 00:00 0 \n"
                       "7f0000400000-7f0000401000 r-xp 00000000 08:01 300 /srv/suite libs/NameIndexLink.so\n"
                       "7f0000500000-7f0000501000 r-xp 00000000 08:01 301 /tmp/old.so (deleted)\n"
                       "7ffd00000000-7ffd00002000 r-xp 00000000 00:00 0 [vdso]\n");
    EXPECT_EQ(loadedModulePathsFromMaps(maps),
              (QStringList{QStringLiteral("/opt/tamorix/bin/tamorix"), QStringLiteral("/usr/lib/libQt6Core.so.6.4.2"),
                           QStringLiteral("/srv/suite libs/NameIndexLink.so")}));
}

TEST(SystemInfoTest, VersionRecordBelongsToTheProgramOnly)
{
    // The program carries its own version record: a four-part dotted file version and a
    // DataAccessMethod entry, but no CompanyName. /bin/sh has no such record, so it is invalid and
    // every lookup returns empty.
    const VersionInfo own = VersionInfo::forFile(GetProgramFilePath());
    ASSERT_TRUE(own.isValid());
    EXPECT_FALSE(own.productName().isEmpty());
    EXPECT_FALSE(own.fileDescription().isEmpty());
    EXPECT_TRUE(own.fileVersion().contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))));
    EXPECT_FALSE(own.value(QStringLiteral("DataAccessMethod")).isEmpty());
    EXPECT_TRUE(own.value(QStringLiteral("CompanyName")).isEmpty());

    const VersionInfo other = VersionInfo::forFile(QStringLiteral("/bin/sh"));
    EXPECT_FALSE(other.isValid());
    EXPECT_TRUE(other.fileVersion().isEmpty());
    EXPECT_TRUE(other.value(QStringLiteral("DataAccessMethod")).isEmpty());
}

TEST(SystemInfoTest, SharedObjectNamesCarryTheirVersion)
{
    // The version is whatever follows ".so." in the file's own name, however many dotted parts it
    // has. A bare ".so" gives "", as does a last part that is not a number, such as ".debug". A
    // ".so.9" in a folder name does not count.
    const std::pair<const char *, const char *> cases[] = {
        {"libQt6Core.so.6.4.2", "6.4.2"},        {"/usr/lib/x86_64-linux-gnu/libfoo.so.1", "1"},
        {"ld-linux-x86-64.so.2", "2"},           {"libfoo.so", ""},
        {"/opt/tamorix/bin/tamorix", ""},        {"libfoo.so.1.debug", ""},
        {"/srv/libs.so.9/NameIndexLink.so", ""}, // a folder's name is not the file's
    };
    for (const auto &[name, version] : cases)
        EXPECT_EQ(VersionInfo::sharedObjectVersion(QString::fromUtf8(name)), QString::fromUtf8(version)) << name;
}
