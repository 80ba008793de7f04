/*
 * Tests TTollvikIni: how it finds the suite INI file from the program's path or the mount points,
 * and how it reads settings, guards its setters and expands LibPath. It also covers the free
 * overlay merge, mount-point selection and IniFile parsing. Each fixture test lays out files under
 * a QTemporaryDir and installs probes for the program file, mount points and sometimes file
 * existence, so TTollvikIni asks these instead of the system. The probes must be installed before
 * a TTollvikIni is built, because the constructor already reads the file and can throw. TearDown
 * resets the probes since they are static.
 */
#include "framework/config/TollvikCfg.h"
#include "platform/system/IniFile.h"
#include "platform/system/MountTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/QtPrinters.h"

namespace {

void writeFile(const QString &fileName, const QString &text)
{
    // Creates parent folders first. Truncate lets the loops below rewrite one file per case.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Section and key names vary in case, and "logpath = /srv/log " has spaces that the tests expect
// gone. LibPath is relative to the config folder.
const QString kIniText = QStringLiteral("; the suite's settings\n"
                                        "[paths]\n"
                                        "HelpPath=/srv/help\n"
                                        "logpath = /srv/log \n"
                                        "LibPath=../Lib\n"
                                        "[Paging]\n"
                                        "Enabled=1\n"
                                        "[SERVER]\n"
                                        "ServerKey=K-1\n"
                                        "[DataProvider]\n"
                                        "ConnStr=Provider=SQLite;Data Source=/srv/data;Initial Catalog=CFG\n");

} // namespace

// Each test lays out its own suite below a temporary folder and points the program file there.
class TollvikIniTest : public ::testing::Test
{
protected:
    // The probes are static, so leaving them set would leak into the next test.
    void TearDown() override { TTollvikIni::resetProbes(); }

    QString path(const QString &relative) const { return m_root.path() + QLatin1Char('/') + relative; }

    // Only the program file and mount probes are set here; fileExists is left as SuiteIniProbes
    // has it.
    void runProgramFrom(const QString &programFile, const QStringList &mountPoints = {})
    {
        SuiteIniProbes probes;
        probes.programFile = [programFile] { return programFile; };
        probes.mountPoints = [mountPoints] { return mountPoints; };
        TTollvikIni::setProbes(probes);
    }

    // Removed with the fixture, as QTemporaryDir does by default.
    QTemporaryDir m_root;
};

TEST_F(TollvikIniTest, FindsTheConfigFolderBesideTheMarkerInAnyCase)
{
    for (const QString &marker :
         {QStringLiteral("TOLLVIK.APP"), QStringLiteral("tollvik.app"), QStringLiteral("Tollvik.App")}) {
        // Each spelling gets its own suite folder, so one iteration's INI file cannot satisfy
        // another's.
        const QString suite = path(QStringLiteral("Suite-") + QString::number(qHash(marker)));
        writeFile(suite + QStringLiteral("/Tollvik.Cfg/Tollvik.ini"), kIniText);
        // The program sits in a Bin folder below the marker. The config folder is found beside the
        // marker, not beside the program.
        runProgramFrom(suite + QLatin1Char('/') + marker + QStringLiteral("/Bin/tamorix"));
        TTollvikIni ini;
        EXPECT_EQ(ini.TollvikIni(), suite + QStringLiteral("/Tollvik.Cfg/Tollvik.ini"));
        EXPECT_FALSE(ini.IsMobile());
        // The static lookup and an instance agree.
        EXPECT_EQ(TTollvikIni::LocateSuiteIni(), ini.TollvikIni());
    }
}

TEST_F(TollvikIniTest, ReadsEveryValueOfTheFile)
{
    writeFile(path(QStringLiteral("Suite/Tollvik.Cfg/Tollvik.ini")), kIniText);
    runProgramFrom(path(QStringLiteral("Suite/TOLLVIK.APP/Tamorix/tamorix")));
    TTollvikIni ini;
    EXPECT_EQ(ini.HelpFilePath(), QStringLiteral("/srv/help"));
    EXPECT_EQ(ini.LogFilePath(), QStringLiteral("/srv/log"));
    EXPECT_TRUE(ini.PagingEnabled());
    EXPECT_EQ(ini.ServerKey(), QStringLiteral("K-1"));
    EXPECT_EQ(ini.LibPathUnexpanded(), QStringLiteral("../Lib"));
    // "../Lib" is taken from the config folder Suite/Tollvik.Cfg, giving Suite/Lib.
    EXPECT_EQ(ini.LibPath(), path(QStringLiteral("Suite/Lib")));
    EXPECT_EQ(ini.ConnectionString(), QStringLiteral("Provider=SQLite;Data Source=/srv/data;Initial Catalog=CFG"));
    // The file has no overlay, so it is empty.
    EXPECT_EQ(ini.ConnectionStringOverlay(), QString());
}

TEST_F(TollvikIniTest, MobileIniBesideTheProgramWinsAndIsMobile)
{
    writeFile(path(QStringLiteral("Suite/Tollvik.Cfg/Tollvik.ini")), kIniText);
    writeFile(path(QStringLiteral("Suite/TOLLVIK.APP/Tamorix/Brenmoor.ini")),
              QStringLiteral("[DataProvider]\nConnStr=Provider=SQLite;Data Source=/mobile;Initial Catalog=CFG\n"));
    QStringList probed;
    SuiteIniProbes probes;
    probes.programFile = [this] { return path(QStringLiteral("Suite/TOLLVIK.APP/Tamorix/tamorix")); };
    probes.fileExists = [&probed](const QString &name) {
        probed << name;
        return QFileInfo(name).isFile();
    };
    TTollvikIni::setProbes(probes);
    TTollvikIni ini;
    EXPECT_TRUE(ini.IsMobile());
    EXPECT_EQ(ini.TollvikIni(), path(QStringLiteral("Suite/TOLLVIK.APP/Tamorix/Brenmoor.ini")));
    EXPECT_EQ(ini.ConnectionString(), QStringLiteral("Provider=SQLite;Data Source=/mobile;Initial Catalog=CFG"));
    // No Tollvik.ini was probed, so finding the mobile file ends the search before the suite
    // folder is tried.
    for (const QString &name : std::as_const(probed))
        EXPECT_FALSE(name.endsWith(QStringLiteral("Tollvik.ini"))) << name.toStdString();
}

TEST_F(TollvikIniTest, WithoutMarkerTriesCurrentFolderRootThenMountsInOrder)
{
    writeFile(path(QStringLiteral("m2/Tollvik.Cfg/Tollvik.ini")), kIniText);
    writeFile(path(QStringLiteral("m3/Tollvik.Cfg/Tollvik.ini")), kIniText);
    QStringList probed;
    SuiteIniProbes probes;
    probes.programFile = [this] { return path(QStringLiteral("opt/bin/tamorix")); };
    probes.mountPoints = [this] {
        return QStringList{path(QStringLiteral("m1")), path(QStringLiteral("m2")), path(QStringLiteral("m3"))};
    };
    probes.fileExists = [&probed](const QString &name) {
        probed << name;
        return QFileInfo(name).isFile();
    };
    TTollvikIni::setProbes(probes);
    // Without a marker the order is: Brenmoor.ini beside the program, then the relative
    // Tollvik.Cfg/Tollvik.ini, then the one at the root, then each mount in the order given. The
    // search stops at m2, so m3 is never probed.
    EXPECT_EQ(TTollvikIni::LocateSuiteIni(), path(QStringLiteral("m2/Tollvik.Cfg/Tollvik.ini")));
    EXPECT_EQ(
        probed,
        (QStringList{path(QStringLiteral("opt/bin/Brenmoor.ini")), QStringLiteral("Tollvik.Cfg/Tollvik.ini"),
                     QStringLiteral("/Tollvik.Cfg/Tollvik.ini"), path(QStringLiteral("m1/Tollvik.Cfg/Tollvik.ini")),
                     path(QStringLiteral("m2/Tollvik.Cfg/Tollvik.ini"))}));

    // An explicit file name starts the search from its folder; nothing anywhere: not found.
    probes.mountPoints = [] { return QStringList(); };
    TTollvikIni::setProbes(probes);
    try {
        // The search starts from opt/bin. With no mounts and nothing found, it throws rather than
        // returning an empty path.
        TTollvikIni::LocateSuiteIni(path(QStringLiteral("opt/bin/other")));
        FAIL() << "found";
    } catch (const EIniFileException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Tollvik.ini not found."));
    }
}

TEST_F(TollvikIniTest, MountPointsStandInForFixedAndRemoteDrives)
{
    // Kept are /, /srv, the nfs4 mount and the cifs mount. Dropped are proc, tmpfs, overlay, the
    // removable vfat stick and the iso9660 disc, which is dropped even though removable returns
    // false for it.
    const MountTable mounts = MountTable::fromText(QStringLiteral("proc /proc proc rw 0 0\n"
                                                                  "/dev/sda1 / ext4 rw 0 0\n"
                                                                  "tmpfs /run tmpfs rw 0 0\n"
                                                                  "/dev/sdb1 /srv xfs rw 0 0\n"
                                                                  "/dev/sdc1 /media/stick vfat rw 0 0\n"
                                                                  "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
                                                                  "fileserver:/suite /mnt/suite nfs4 rw 0 0\n"
                                                                  "//nas/share /mnt/nas cifs rw 0 0\n"
                                                                  "overlay /var/lib/docker overlay rw 0 0\n"));
    const auto removable = [](const QString &device) { return device == QLatin1String("/dev/sdc1"); };
    // The expected list is in path order, not in the table's order.
    EXPECT_EQ(suiteIniMountPoints(mounts, removable),
              (QStringList{QStringLiteral("/"), QStringLiteral("/mnt/nas"), QStringLiteral("/mnt/suite"),
                           QStringLiteral("/srv")}));
}

TEST_F(TollvikIniTest, MissingConnectionStringNamesTheFile)
{
    const QString file = path(QStringLiteral("Suite/Tollvik.Cfg/Tollvik.ini"));
    writeFile(file, QStringLiteral("[Paths]\nHelpPath=/h\n[DataProvider]\nConnStr=\n"));
    runProgramFrom(path(QStringLiteral("Suite/TOLLVIK.APP/Tamorix/tamorix")));
    try {
        // An empty ConnStr makes the constructor throw, naming the file and the section.key it
        // read.
        TTollvikIni ini;
        FAIL() << "read";
    } catch (const EIniFileException &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Database connection information not found in %1 (DataProvider.ConnStr)").arg(file));
    }
}

TEST_F(TollvikIniTest, GuardedSettersRefuseWhileSettingsComeFromTheFile)
{
    writeFile(path(QStringLiteral("Suite/Tollvik.Cfg/Tollvik.ini")), kIniText);
    runProgramFrom(path(QStringLiteral("Suite/TOLLVIK.APP/Tamorix/tamorix")));
    TTollvikIni ini;
    const struct
    {
        QString property;
        std::function<void()> set;
        std::function<QString()> get;
    } setters[] = {
        {QStringLiteral("ConnectionString"), [&] { ini.SetConnectionString(QStringLiteral("x")); },
         [&] { return ini.ConnectionString(); }},
        {QStringLiteral("HelpFilePath"), [&] { ini.SetHelpFilePath(QStringLiteral("x")); },
         [&] { return ini.HelpFilePath(); }},
        {QStringLiteral("IsMobile"), [&] { ini.SetIsMobile(true); }, [&] { return QString::number(ini.IsMobile()); }},
        {QStringLiteral("LogFilePath"), [&] { ini.SetLogFilePath(QStringLiteral("x")); },
         [&] { return ini.LogFilePath(); }},
        {QStringLiteral("PagingEnabled"), [&] { ini.SetPagingEnabled(false); },
         [&] { return QString::number(ini.PagingEnabled()); }},
        {QStringLiteral("ServerKey"), [&] { ini.SetServerKey(QStringLiteral("x")); }, [&] { return ini.ServerKey(); }},
        {QStringLiteral("LibPathUnexpanded"), [&] { ini.SetLibPathUnexpanded(QStringLiteral("x")); },
         [&] { return ini.LibPathUnexpanded(); }},
    };
    for (const auto &setter : setters) {
        // Each guarded setter throws with its property name while OverrideSettings is false, and
        // leaves the value unchanged.
        const QString before = setter.get();
        try {
            setter.set();
            ADD_FAILURE() << "set " << setter.property.toStdString();
        } catch (const Exception &error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("Cannot set %1 when OverrideSettings is False").arg(setter.property));
        }
        EXPECT_EQ(setter.get(), before) << setter.property.toStdString();
    }

    // With the override on, every setter works, and the getters return the set values.
    ini.SetOverrideSettings(true);
    for (const auto &setter : setters)
        EXPECT_NO_THROW(setter.set()) << setter.property.toStdString();
    EXPECT_EQ(ini.ConnectionString(), QStringLiteral("x"));
    EXPECT_EQ(ini.ServerKey(), QStringLiteral("x"));
    // Back to the file: its values return.
    ini.SetOverrideSettings(false);
    EXPECT_EQ(ini.ServerKey(), QStringLiteral("K-1"));
    EXPECT_TRUE(ini.PagingEnabled());
}

TEST_F(TollvikIniTest, TollvikIniIsSetOnlyWhenOverriddenAndMustExist)
{
    writeFile(path(QStringLiteral("Suite/Tollvik.Cfg/Tollvik.ini")), kIniText);
    const QString other = path(QStringLiteral("elsewhere/Other.ini"));
    writeFile(other,
              QStringLiteral("[DataProvider]\nConnStr=Provider=SQLite;Data Source=/other;Initial Catalog=CFG\n"));
    runProgramFrom(path(QStringLiteral("Suite/TOLLVIK.APP/Tamorix/tamorix")));
    TTollvikIni ini;
    try {
        // TollvikIni has its own guard, OverrideIniFileName, which is separate from
        // OverrideSettings.
        ini.SetTollvikIni(other);
        FAIL() << "set";
    } catch (const Exception &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Cannot set TollvikIni when OverrideIniFileName is False"));
    }
    ini.SetOverrideIniFileName(true);
    const QString missing = path(QStringLiteral("nowhere.ini"));
    try {
        // Even with the override on, only an existing file is taken.
        ini.SetTollvikIni(missing);
        FAIL() << "set";
    } catch (const EIniFileException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("File not found: '%1'").arg(missing));
    }
    // Setting another file changes the settings read from it.
    ini.SetTollvikIni(other);
    EXPECT_EQ(ini.ConnectionString(), QStringLiteral("Provider=SQLite;Data Source=/other;Initial Catalog=CFG"));
    ini.SetOverrideIniFileName(false);
    // Turning the override off returns to the located file and its values.
    EXPECT_EQ(ini.TollvikIni(), path(QStringLiteral("Suite/Tollvik.Cfg/Tollvik.ini")));
    EXPECT_EQ(ini.ConnectionString(), QStringLiteral("Provider=SQLite;Data Source=/srv/data;Initial Catalog=CFG"));
}

TEST_F(TollvikIniTest, LibPathAndPagingValues)
{
    const QString file = path(QStringLiteral("Suite/Tollvik.Cfg/Tollvik.ini"));
    const struct
    {
        QString libPath;
        QString expected;
    } libCases[] = {
        {QStringLiteral("../Lib"), path(QStringLiteral("Suite/Lib"))},
        {QStringLiteral("..\\Lib"), path(QStringLiteral("Suite/Lib"))},
        {QStringLiteral("Lib/x"), path(QStringLiteral("Suite/Tollvik.Cfg/Lib/x"))},
        {QStringLiteral(""), path(QStringLiteral("Suite/Tollvik.Cfg"))},
        {QStringLiteral("/Lib"), QStringLiteral("/Lib")},
        {QStringLiteral("\\Lib"), QStringLiteral("/Lib")},
        {QStringLiteral("\\\\server\\share\\Lib"), QStringLiteral("\\\\server\\share\\Lib")},
        {QStringLiteral("D:\\Lib"), QStringLiteral("D:\\Lib")},
    };
    runProgramFrom(path(QStringLiteral("Suite/TOLLVIK.APP/Tamorix/tamorix")));
    for (const auto &c : libCases) {
        // "ConnStr=x=1" only fills the key that the constructor requires.
        writeFile(file, QStringLiteral("[Paths]\nLibPath=%1\n[DataProvider]\nConnStr=x=1\n").arg(c.libPath));
        TTollvikIni ini;
        EXPECT_EQ(ini.LibPath(), c.expected) << c.libPath.toStdString();
    }
    const struct
    {
        QString text;
        bool enabled;
    } pagingCases[] = {{QStringLiteral("Yes"), false}, {QStringLiteral("1"), true}, {QStringLiteral("0"), false},
                       {QStringLiteral("-2"), true},   {QStringLiteral(""), false}, {QStringLiteral("true"), false}};
    for (const auto &c : pagingCases) {
        writeFile(file, QStringLiteral("[Paging]\nEnabled=%1\n[DataProvider]\nConnStr=x=1\n").arg(c.text));
        TTollvikIni ini;
        EXPECT_EQ(ini.PagingEnabled(), c.enabled) << c.text.toStdString();
    }
}

TEST(ConnectionStringOverlayTest, MergesItemsByName)
{
    const struct
    {
        QString base;
        QString overlay;
        QString expected;
    } cases[] = {
        {QStringLiteral("Provider=SQLOLEDB.1;Data Source=A;Initial Catalog=CFG"),
         QStringLiteral("data source=B;Initial Catalog=;Application Name=X"),
         QStringLiteral("Provider=SQLOLEDB.1;data source=B;Application Name=X")},
        {QStringLiteral("a=1;b=2"), QString(), QStringLiteral("a=1;b=2")},
        {QStringLiteral("a=1;b=2;"), QStringLiteral("c=3;"), QStringLiteral("a=1;b=2;c=3")},
        {QStringLiteral("a=1;b=2"), QStringLiteral("B="), QStringLiteral("a=1")},
        {QStringLiteral("a=1;b=2"), QStringLiteral("x="), QStringLiteral("a=1;b=2")},
        // Duplicate overlay names: the first value counts, the last spelling names the item.
        {QStringLiteral("a=1"), QStringLiteral("A=7;a=8"), QStringLiteral("a=7")},
        {QStringLiteral("a=1"), QStringLiteral("A=;a=8"), QString()},
        // Items are not trimmed: " a" is another name than "a".
        {QStringLiteral("a=1; a=2"), QStringLiteral("a=3"), QStringLiteral("a=3; a=2")},
        {QString(), QStringLiteral("a=1"), QStringLiteral(";a=1")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TTollvikIni::ApplyConnectionStringOverlay(c.base, c.overlay), c.expected)
            << c.base.toStdString() << " + " << c.overlay.toStdString();
}

TEST(IniFileTest, CaseBlindNamesRawValuesFirstKeyWins)
{
    // CRLF endings. The key before any section is dropped. The two [DataProvider] headers merge
    // into one section under the first spelling. The comment line and the line without "=" are
    // skipped.
    const IniFile ini = IniFile::fromText(QStringLiteral("top=ignored\r\n"
                                                         "[DataProvider]\r\n"
                                                         "ConnStr=Provider=SQLite;Data Source=\"C:\\a b\";x=\\n\r\n"
                                                         "connstr=second\r\n"
                                                         "; comment=1\r\n"
                                                         "no equals sign\r\n"
                                                         "[dataprovider]\r\n"
                                                         "Extra = 5 \r\n"));
    // Names are case-blind and the first ConnStr wins. The value comes back raw, with quotes and
    // backslashes kept.
    EXPECT_EQ(ini.readString(QStringLiteral("DATAPROVIDER"), QStringLiteral("CONNSTR")),
              QStringLiteral("Provider=SQLite;Data Source=\"C:\\a b\";x=\\n"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("DataProvider"), QStringLiteral("extra"), 0), 5);
    // keys() still lists both duplicate spellings in file order.
    EXPECT_EQ(ini.keys(QStringLiteral("DataProvider")),
              (QStringList{QStringLiteral("ConnStr"), QStringLiteral("connstr"), QStringLiteral("Extra")}));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("DataProvider"), QStringLiteral("; comment")));
    EXPECT_EQ(ini.readString(QStringLiteral("Nothing"), QStringLiteral("x"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("DataProvider")});
}
