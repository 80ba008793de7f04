/*
 * Tests how the link-library folder is worked out from the LibPath setting of an ini file, and how
 * TMasterIndexLibraries loads its per-index shared libraries, passes calls on and reports errors.
 * LibraryFolderTest points the program-file probe into a temporary tree and rewrites the ini there
 * before each lookup. LinkLibrariesTest gives the libraries object a temporary folder and a window
 * handle of 77. It drives a copied echo library through two environment variables: the library
 * answers from TAMORIX_ECHO_LINK_ANSWER, and its loads and calls are read back from
 * TAMORIX_ECHO_LINK_LOG. Error texts are taken from thrown Exception messages, or from recorded
 * message boxes when the call runs under guarded().
 */
#include "framework/config/TollvikCfg.h"
#include "framework/reference/utLibPath.h"
#include "framework/reference/utMNILink.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "support/CrashDialogRecorder.h"
#include "support/MessageBoxRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include "support/QtPrinters.h"

namespace {

// Creates the parent folders first, because the ini goes under Suite/Tollvik.Cfg inside a fresh
// temporary directory. A failed ASSERT_TRUE here only returns from this helper, so the calling
// test keeps running.
void writeFile(const QString &fileName, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    // Truncate matters because the LibPath loop rewrites the same ini; without it a shorter
    // LibPath would leave the tail of a longer earlier one in the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// A test library built beside the test executables.
QString testLibrary(const char *name)
{
    // Builds the path from the given name, so "EchoLink" becomes <app
    // dir>/test_framework_reference_library_EchoLink.so.
    return QCoreApplication::applicationDirPath()
           + QStringLiteral("/test_framework_reference_library_%1.so").arg(QLatin1String(name));
}

// Returns the text of an Exception thrown by call; exceptions of other types propagate. "(no
// error)" makes a call that unexpectedly succeeds fail the comparison with a readable value
// instead of matching an empty string.
QString message(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Exception &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

class LibraryFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SuiteIniProbes probes;
        // The program sits at Suite/TOLLVIK.APP/Tamorix under the temporary root. The expected
        // folders below show the ini being found at Suite/Tollvik.Cfg, and relative LibPaths being
        // resolved against that folder.
        const QString program = m_root.path() + QStringLiteral("/Suite/TOLLVIK.APP/Tamorix/tamorix");
        probes.programFile = [program] { return program; };
        TTollvikIni::setProbes(probes);
    }
    // Restores the real probes and removes the variable set by the first test, so later tests see
    // neither.
    void TearDown() override
    {
        TTollvikIni::resetProbes();
        qunsetenv("TAMORIX_TEST_LIBDIR");
    }
    QString path(const QString &relative) const { return m_root.path() + QLatin1Char('/') + relative; }
    void writeLibPath(const QString &libPath)
    {
        // An empty libPath writes "LibPath=" with no value, which is the case of no library folder
        // being set.
        writeFile(path(QStringLiteral("Suite/Tollvik.Cfg/Tollvik.ini")),
                  QStringLiteral("[Paths]\nLibPath=%1\n[DataProvider]\nConnStr=x=1\n").arg(libPath).toUtf8());
    }

    QTemporaryDir m_root;
};

TEST_F(LibraryFolderTest, LibPathWithEnvironmentReferencesEndsInASlash)
{
    qputenv("TAMORIX_TEST_LIBDIR", "shared/lib");
    const QString home = qEnvironmentVariable("HOME");
    ASSERT_FALSE(home.isEmpty());
    // Each case pairs a LibPath with the folder expected from it; every expected folder ends in a
    // slash. "../Lib" goes from Suite/Tollvik.Cfg up to Suite/Lib/. $HOME, ${HOME} and %HOME% all
    // expand. Names of unset variables, and stray % or $ as in "100%/$5", stay literal and are
    // placed under the ini folder.
    const struct
    {
        QString libPath;
        QString folder;
    } cases[] = {
        {QString(), path(QStringLiteral("Suite/Tollvik.Cfg/"))},
        {QStringLiteral("../Lib"), path(QStringLiteral("Suite/Lib/"))},
        {QStringLiteral("Lib/"), path(QStringLiteral("Suite/Tollvik.Cfg/Lib/"))},
        {QStringLiteral("/opt/suite/lib"), QStringLiteral("/opt/suite/lib/")},
        {QStringLiteral("$HOME/lib"), QDir::cleanPath(home + QStringLiteral("/lib")) + QLatin1Char('/')},
        {QStringLiteral("${HOME}/lib"), QDir::cleanPath(home + QStringLiteral("/lib")) + QLatin1Char('/')},
        {QStringLiteral("%HOME%/lib"), QDir::cleanPath(home + QStringLiteral("/lib")) + QLatin1Char('/')},
        {QStringLiteral("../$TAMORIX_TEST_LIBDIR"), path(QStringLiteral("Suite/shared/lib/"))},
        {QStringLiteral("$TAMORIX_NOT_SET_ANYWHERE/lib"),
         path(QStringLiteral("Suite/Tollvik.Cfg/$TAMORIX_NOT_SET_ANYWHERE/lib/"))},
        {QStringLiteral("%TAMORIX_NOT_SET_ANYWHERE%"),
         path(QStringLiteral("Suite/Tollvik.Cfg/%TAMORIX_NOT_SET_ANYWHERE%/"))},
        {QStringLiteral("100%/$5"), path(QStringLiteral("Suite/Tollvik.Cfg/100%/$5/"))},
    };
    // The ini is rewritten before every lookup, so these expectations only hold if
    // GetLinkLibraryFolder reads the file again on each call.
    for (const auto &c : cases) {
        writeLibPath(c.libPath);
        EXPECT_EQ(GetLinkLibraryFolder(), c.folder) << c.libPath.toStdString();
    }
}

TEST_F(LibraryFolderTest, WithoutLibPathALibraryIsLookedForBesideTheIniFile)
{
    // With no LibPath, the error names NameIndexLink.so in the ini folder itself.
    writeLibPath(QString());
    TMasterIndexLibraries libraries;
    EXPECT_EQ(
        message([&] {
            libraries.LinkMasterNameIndex(QString(), QStringLiteral("CLERK"), QStringLiteral("Tamor Process"));
        }),
        path(QStringLiteral("Suite/Tollvik.Cfg/NameIndexLink.so not found. Ask your administrator to install it.")));
}

class LinkLibrariesTest : public ::testing::Test
{
protected:
    // Clears both echo variables so a log from an earlier test cannot leak into this one; TearDown
    // calls this again for the same reason.
    void SetUp() override
    {
        qunsetenv("TAMORIX_ECHO_LINK_LOG");
        qunsetenv("TAMORIX_ECHO_LINK_ANSWER");
    }
    void TearDown() override { SetUp(); }

    QString folder() const { return m_folder.path() + QLatin1Char('/'); }
    void install(const char *testLibraryName, const QString &as)
    {
        // Copies a built test library into the folder under the file name that the libraries
        // object looks for.
        ASSERT_TRUE(QFile::copy(testLibrary(testLibraryName), folder() + as))
            << testLibrary(testLibraryName).toStdString();
    }
    static QString log() { return qEnvironmentVariable("TAMORIX_ECHO_LINK_LOG"); }
    static void answer(const QByteArray &text) { qputenv("TAMORIX_ECHO_LINK_ANSWER", text); }

    QTemporaryDir m_folder;
    // Declared after m_folder, so it is built after the folder and destroyed before the folder is
    // removed. Every call should therefore log handle 77.
    TMasterIndexLibraries libraries{[this] { return folder(); }, [] { return std::uintptr_t(77); }};
};

TEST_F(LinkLibrariesTest, ErrorsNameTheFileOrExportAndLeaveTheLibraryCallable)
{
    // A text file with the library's name fails to load, giving the "Error loading" text.
    // NoLinkExport loads but lacks the export, giving the "not found in" text.
    writeFile(folder() + QStringLiteral("BusinessIndexLink.so"), "no library in here\n");
    install("NoLinkExport", QStringLiteral("NameIndexLink.so"));
    const struct
    {
        std::function<QString()> call;
        QString error;
    } cases[] = {
        {[&] { return libraries.LinkMasterBusinessIndex(QString(), QString(), QString()); },
         QStringLiteral("Error loading ") + folder()
             + QStringLiteral("BusinessIndexLink.so. Ask your administrator to install it again.")},
        {[&] { return libraries.LinkMasterNameIndex(QString(), QString(), QString()); },
         QStringLiteral(
             "MasterNameIndex_Linked not found in NameIndexLink.so. Ask your administrator to install it again.")},
    };
    for (const auto &c : cases) {
        // Each failing call is made twice and must give the same error both times, so a failed
        // load or lookup leaves no broken state behind.
        for (int attempt = 1; attempt <= 2; ++attempt)
            EXPECT_EQ(message([&] { c.call(); }), c.error) << attempt;
    }
    // A missing file, twice.
    QFile::remove(folder() + QStringLiteral("BusinessIndexLink.so"));
    // Once the file is gone the text changes to "not found", which shows that the file is looked
    // for again on each call rather than the earlier failure being remembered.
    for (int attempt = 1; attempt <= 2; ++attempt)
        EXPECT_EQ(message([&] { libraries.LinkMasterBusinessIndex(QString(), QString(), QString()); }),
                  folder() + QStringLiteral("BusinessIndexLink.so not found. Ask your administrator to install it."));
}

TEST_F(LinkLibrariesTest, AnswersAreReadUpToTwentyFourCharactersFromOneLoadedLibrary)
{
    install("EchoLink", QStringLiteral("NameIndexLink.so"));
    answer("12345");
    EXPECT_EQ(
        libraries.LinkMasterNameIndex(QStringLiteral("777"), QStringLiteral("CLERK"), QStringLiteral("Tamor Process")),
        QStringLiteral("12345"));
    answer("ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_EQ(libraries.LinkMasterNameIndex(QString(), QStringLiteral("CLERK"), QStringLiteral("Tamor Process")),
              QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"));
    answer(QByteArray(300, 'Z'));
    EXPECT_EQ(libraries.LinkMasterNameIndex(QString(), QStringLiteral("CLERK"), QStringLiteral("Tamor Process")),
              QString(24, QLatin1Char('Z')));
    answer(QByteArray());
    EXPECT_EQ(libraries.LinkMasterNameIndex(QString(), QStringLiteral("CLERK"), QStringLiteral("Tamor Process")),
              QString());
    // Loaded once; the window handle before every call.
    EXPECT_EQ(log(), QStringLiteral("load;handle:77;name:777|CLERK|Tamor Process;handle:77;name:|CLERK|Tamor Process;"
                                    "handle:77;name:|CLERK|Tamor Process;handle:77;name:|CLERK|Tamor Process;"));
}

TEST_F(LinkLibrariesTest, BusinessIndexThroughItsOwnLibraryAndExport)
{
    install("EchoLink", QStringLiteral("BusinessIndexLink.so"));
    answer("B-42");
    EXPECT_EQ(libraries.LinkMasterBusinessIndex(QStringLiteral("B-1"), QStringLiteral("DEPUTY"),
                                                QStringLiteral("Tamor Process")),
              QStringLiteral("B-42"));
    // The business index logs "business:" with its three arguments. It uses its own file, so the
    // loaded BusinessIndexLink.so does nothing for the name index below.
    EXPECT_EQ(log(), QStringLiteral("load;handle:77;business:B-1|DEPUTY|Tamor Process;"));
    // The name index has a library of its own, which is missing.
    EXPECT_EQ(message([&] { libraries.LinkMasterNameIndex(QString(), QString(), QString()); }),
              folder() + QStringLiteral("NameIndexLink.so not found. Ask your administrator to install it."));
}

TEST_F(LinkLibrariesTest, AMissingLibraryIsAPlainErrorNotACrashReport)
{
    ErrorBoxRecorder boxes;
    CrashDialogRecorder reporter;
    // Under guarded() a missing library must become one message box with the plain text, and no
    // crash report.
    guarded(
        [&] { libraries.LinkMasterNameIndex(QString(), QStringLiteral("CLERK"), QStringLiteral("Tamor Process")); });
    EXPECT_FALSE(reporter.reported());
    EXPECT_EQ(
        boxes.messages,
        QStringList{folder() + QStringLiteral("NameIndexLink.so not found. Ask your administrator to install it.")});
}

TEST_F(LinkLibrariesTest, ACallFromInsideARunningCallReturnsEmptyWithoutReachingTheLibrary)
{
    install("EchoLink", QStringLiteral("NameIndexLink.so"));
    answer("12345");
    QString nested = QStringLiteral("(not called)");
    // The library handles pending events during its call, as its window would.
    QTimer::singleShot(
        0, [&] { nested = libraries.LinkMasterNameIndex(QStringLiteral("9"), QStringLiteral("CLERK"), QString()); });
    EXPECT_EQ(libraries.LinkMasterNameIndex(QStringLiteral("1"), QStringLiteral("CLERK"), QString()),
              QStringLiteral("12345"));
    // The nested call returns an empty string, and the log shows only the outer call, so the
    // nested call never reached the library.
    EXPECT_EQ(nested, QString());
    EXPECT_EQ(log(), QStringLiteral("load;handle:77;name:1|CLERK|;"));
    // Afterwards the library takes calls again.
    EXPECT_EQ(libraries.LinkMasterNameIndex(QStringLiteral("2"), QStringLiteral("CLERK"), QString()),
              QStringLiteral("12345"));
}
