#include "platform/crash/FatalSignals.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The crash file lies in a shared temporary folder under a name anyone can guess: a link planted
// there must not make the program write into the file it points to.
TEST(FatalSignals, TheCrashFileNeverWritesThroughAPlantedLink)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString victim = folder.filePath(QStringLiteral("victim.txt"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    const QString crashFile = folder.filePath(QStringLiteral("tamorix-crash-1.txt"));
    ASSERT_TRUE(QFile::link(victim, crashFile));

    FatalSignals::install(crashFile, "Name=tamorix\n");
    EXPECT_TRUE(FatalSignals::isInstalled());
    EXPECT_FALSE(QFileInfo(crashFile).isSymLink());
    EXPECT_TRUE(FatalSignals::readCrashFile(crashFile)
                    .value(QStringLiteral("Application"))
                    .contains(QStringLiteral("Name=tamorix")));
    FatalSignals::uninstall();

    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

} // namespace
