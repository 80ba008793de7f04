/*
 * Tests the About box on two levels. The first is AboutTexts, which turns a TAboutFacts bundle
 * into the captions and labels. The second is TfrmAbout, the dialog that shows those texts on an
 * About page and lists loaded modules on a File Versions page. The text tests build facts by hand
 * through factsFor, so they touch no files. The dialog tests use a fixture that writes an INI file
 * into a temporary folder and points TTollvikIni's probes at a program inside it, so the real
 * locator finds that file. Probes are global to TTollvikIni, so every test that sets them also
 * resets them.
 */
#include "framework/config/TollvikCfg.h"
#include "framework/forms/KvApplicationInfo.h"
#include "framework/forms/fmAbout.h"
#include "platform/system/SystemInfo.h"
#include "platform/system/VersionInfo.h"
#include "platform/widgets/TitleHeader.h"

#include "support/Components.h"
#include "support/KeyInput.h"
#include "support/MnemonicKeys.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Default version record for the text tests. The test cases show which argument feeds each text:
// the first gives the version number, the second the program group fallback, the third the module
// name fallback, and the fourth the data access text.
const VersionInfo kRecord(QStringLiteral("2.5.1.0"), QStringLiteral("Tollvik Records Management"),
                          QStringLiteral("Tamorix Court Process"), QStringLiteral("SQLite / PostgreSQL"));

// The running program is the module file itself, so the parent-application line stays hidden
// unless a test changes runningProgram. The INI locator returns a fixed path and never touches the
// disk.
TAboutFacts factsFor(const TKvApplicationInfo *info = nullptr, const VersionInfo &version = kRecord)
{
    TAboutFacts facts;
    facts.applicationInfo = info;
    facts.fileName = QStringLiteral("/opt/suite/TOLLVIK.APP/Tamorix/tamorix");
    facts.version = version;
    facts.runningProgram = facts.fileName;
    facts.runningVersion = version;
    facts.locateSuiteIni = [] { return QStringLiteral("/opt/suite/Tollvik.Cfg/Tollvik.ini"); };
    return facts;
}

// Probes that report the given program path, test for real files, and list no mount points. With
// these, the suite INI can only be found from the program's own folder tree.
SuiteIniProbes probesFor(const QString &programFile)
{
    SuiteIniProbes probes;
    probes.programFile = [programFile] { return programFile; };
    probes.fileExists = [](const QString &name) { return QFileInfo(name).isFile(); };
    probes.mountPoints = [] { return QStringList(); };
    return probes;
}

// Reads one column of the top-level rows in their current display order, so a test sees the effect
// of a sort.
QStringList columnTexts(const QTreeWidget *list, int column)
{
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts.append(list->topLevelItem(row)->text(column));
    return texts;
}

// Clicks the middle of a header section in viewport coordinates. For example, a section at
// viewport x 100 that is 80 wide is clicked at x 140, half the header's height down.
void clickTitle(QTreeWidget *list, int column)
{
    QHeaderView *header = list->header();
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

// Counts the TfrmAbout windows that still exist, to prove a box was destroyed and not merely
// hidden.
int liveAboutBoxes()
{
    int count = 0;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows)
        count += qobject_cast<const TfrmAbout *>(window) ? 1 : 0;
    return count;
}

} // namespace

// Each empty name in the application info falls back to the matching field of the version record.
// For example, the second case gives a group name but no long name, so the module name comes from
// the record's third field.
TEST(AboutTextsTest, NamesFallBackToTheVersionRecord)
{
    struct Case
    {
        const char *groupName;
        const char *longName;
        const char *programGroup;
        const char *moduleName;
    };
    const Case cases[] = {
        {"", "", "Tollvik Records Management", "Tamorix Court Process"},
        {"Sheriff Records", "", "Sheriff Records", "Tamorix Court Process"},
        {"", "Civil Process", "Tollvik Records Management", "Civil Process"},
        {"Sheriff Records", "Civil Process", "Sheriff Records", "Civil Process"},
    };
    for (const Case &c : cases) {
        // A fresh info object for each case, so names set by one case cannot leak into the next.
        TKvApplicationInfo info;
        info.setLongGroupName(QString::fromUtf8(c.groupName));
        info.setLongName(QString::fromUtf8(c.longName));
        // The caption is "About " followed by whichever module name was chosen.
        const TAboutTexts texts = AboutTexts(factsFor(&info));
        EXPECT_EQ(texts.programGroup, QString::fromUtf8(c.programGroup)) << c.groupName << "/" << c.longName;
        EXPECT_EQ(texts.moduleName, QString::fromUtf8(c.moduleName)) << c.groupName << "/" << c.longName;
        EXPECT_EQ(texts.caption, QStringLiteral("About ") + QString::fromUtf8(c.moduleName));
    }
    // Without the application-information object, the record alone.
    const TAboutTexts texts = AboutTexts(factsFor());
    EXPECT_EQ(texts.programGroup, QStringLiteral("Tollvik Records Management"));
    EXPECT_EQ(texts.versionNo, QStringLiteral("tamorix 2.5.1.0"));
    EXPECT_EQ(texts.configFile, QStringLiteral("/opt/suite/Tollvik.Cfg/Tollvik.ini"));
}

// An empty access method in the record gives "SQL Server". So does a default-constructed record,
// which stands for a module with no version resource at all.
TEST(AboutTextsTest, DataAccessMethodDefaultsToSqlServer)
{
    EXPECT_EQ(AboutTexts(factsFor()).dbAccessTypes, QStringLiteral("SQLite / PostgreSQL"));
    const VersionInfo withoutMethod(QStringLiteral("2.5.1.0"), QStringLiteral("P"), QStringLiteral("D"), QString());
    EXPECT_EQ(AboutTexts(factsFor(nullptr, withoutMethod)).dbAccessTypes, QStringLiteral("SQL Server"));
    // A module without any version record.
    EXPECT_EQ(AboutTexts(factsFor(nullptr, VersionInfo())).dbAccessTypes, QStringLiteral("SQL Server"));
}

// CR and LF are removed from the warning without leaving a space, so "use\r\nis" becomes "useis",
// and the result is then trimmed. The notice keeps its inner line break and loses only its outer
// whitespace.
TEST(AboutTextsTest, WarningBecomesOneTrimmedLineAndNoticeIsTrimmed)
{
    TAboutFacts facts = factsFor();
    facts.warning = QStringLiteral("\r\n  Warning: unauthorised use\r\nis punished,\rcopying\ntoo.  \n");
    facts.notice = QStringLiteral("\n  Line one\nLine two  \n\n");
    const TAboutTexts texts = AboutTexts(facts);
    EXPECT_EQ(texts.warning, QStringLiteral("Warning: unauthorised useis punished,copyingtoo."));
    EXPECT_EQ(texts.notice, QStringLiteral("Line one\nLine two"));
}

// The parent line shows only when the running program has a different file name from the module
// and its version can be read. The names are compared without folder or letter case, so "TAMORIX"
// under another mount counts as the same program.
TEST(AboutTextsTest, ParentApplicationShowsOnlyForAnotherProgram)
{
    struct Case
    {
        const char *runningProgram;
        bool runningHasVersion;
        bool shown;
        const char *info;
    };
    const Case cases[] = {
        {"/opt/suite/TOLLVIK.APP/Tamorix/tamorix", true, false, ""},
        {"/mnt/other/TAMORIX", true, false, ""}, // the same file name in another case
        {"/opt/suite/TOLLVIK.APP/Host/hostapp", true, true, "hostapp 7.1.0.3"},
        {"/opt/suite/TOLLVIK.APP/Host/hostapp", false, false, ""}, // its version cannot be read
    };
    for (const Case &c : cases) {
        TAboutFacts facts = factsFor();
        facts.runningProgram = QString::fromUtf8(c.runningProgram);
        facts.runningVersion = c.runningHasVersion ? VersionInfo(QStringLiteral("7.1.0.3"), QStringLiteral("Host"),
                                                                 QStringLiteral("Host"), QString())
                                                   : VersionInfo();
        const TAboutTexts texts = AboutTexts(facts);
        EXPECT_EQ(texts.showParentApp, c.shown) << c.runningProgram;
        EXPECT_EQ(texts.parentAppInfo, QString::fromUtf8(c.info)) << c.runningProgram;
    }
}

// When no file exists anywhere, the real locator fails. Its EIniFileException passes through
// AboutTexts with its message unchanged.
TEST(AboutTextsTest, MissingIniFileRaisesTheLocatorsError)
{
    SuiteIniProbes probes = probesFor(QStringLiteral("/nowhere/TOLLVIK.APP/Tamorix/tamorix"));
    probes.fileExists = [](const QString &) { return false; };
    TTollvikIni::setProbes(probes);
    TAboutFacts facts = factsFor();
    facts.locateSuiteIni = [] { return TTollvikIni::LocateSuiteIni(); };
    try {
        AboutTexts(facts);
        ADD_FAILURE() << "no error";
    } catch (const EIniFileException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Tollvik.ini not found."));
    }
    // Restores the default probes for the tests that follow. ADD_FAILURE is not fatal, so this
    // line still runs when no error was thrown.
    TTollvikIni::resetProbes();
}

// The running program's version comes from its own record. A shared object's version is the
// numbers after ".so." in its name, and a name with no such suffix gives an empty string.
TEST(AboutTextsTest, ModuleVersionIsTheProgramsRecordOrTheSharedObjectsNumbers)
{
    EXPECT_EQ(ModuleFileVersion(GetProgramFilePath()), VersionInfo::program().fileVersion());
    EXPECT_EQ(ModuleFileVersion(QStringLiteral("/usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2")),
              QStringLiteral("6.4.2"));
    EXPECT_EQ(ModuleFileVersion(QStringLiteral("/srv/suite/lib/NameIndexLink.so")), QString());
}

// The box on a suite: its INI file found from the program's folder.
class AboutBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before the body runs, so no body ever runs against a
        // missing folder.
        ASSERT_TRUE(m_suite.isValid());
        iniFile = m_suite.path() + QStringLiteral("/Tollvik.Cfg/Tollvik.ini");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(iniFile).path()));
        QFile file(iniFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A minimal suite INI with one connection entry. The About page shows this file's path in
        // lblConfigFile.
        file.write("[Connection]\nConnectionString=Provider=SQLite;Data Source=/srv/data;Initial Catalog=CFG\n");
        file.close();
        // The program path lies inside the temporary suite, so the real locator is expected to
        // reach iniFile from it.
        TTollvikIni::setProbes(probesFor(m_suite.path() + QStringLiteral("/TOLLVIK.APP/Tamorix/tamorix")));
    }

    // Runs even when a test fails midway, so probes pointing at the deleted temporary folder never
    // outlive the test.
    void TearDown() override { TTollvikIni::resetProbes(); }

    // A box shown without its modal loop, so the test drives it directly.
    std::unique_ptr<TfrmAbout> shownBox(const QStringList &modules = {})
    {
        // FormShow fills the box as the modal path would, and show() displays it without exec, so
        // the test body keeps control. An empty module list keeps the box's own snapshot of what
        // is loaded.
        auto box = constructForm<TfrmAbout>();
        if (!modules.isEmpty())
            box->setModuleSnapshot([modules] { return modules; });
        box->FormShow();
        box->show();
        // Makes the box the active window so that key events sent by later steps reach it.
        QApplication::setActiveWindow(box.get());
        return box;
    }

    static QWidget *currentPage(const TfrmAbout &box)
    {
        // The page the pcAbout stack is showing, compared against tsAbout or tsFileVersions.
        return component<QStackedWidget>(box, "pcAbout")->currentWidget();
    }

    // Deleted with everything in it when the fixture is destroyed, so each test starts with a
    // fresh suite.
    QTemporaryDir m_suite;
    QString iniFile;
};

TEST_F(AboutBoxTest, AboutPageShowsTheProgramAndItsConfiguration)
{
    const auto box = shownBox();
    const VersionInfo program = VersionInfo::program();
    EXPECT_EQ(box->Filename(), GetProgramFilePath());
    // The box has a fixed size.
    EXPECT_EQ(box->size(), QSize(668, 360));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About ") + program.fileDescription());
    EXPECT_EQ(currentPage(*box), component<QWidget>(*box, "tsAbout"));
    EXPECT_EQ(component<QLabel>(*box, "lblPROGRAM_GROUP")->text(), program.productName());
    EXPECT_EQ(component<QLabel>(*box, "lblMODULE_NAME")->text(), program.fileDescription());
    EXPECT_EQ(component<QLabel>(*box, "lblVERSION_NO")->text(),
              QFileInfo(GetProgramFilePath()).fileName() + QLatin1Char(' ') + program.fileVersion());
    EXPECT_EQ(component<QLabel>(*box, "lblConfigFile")->text(), iniFile);
    EXPECT_EQ(component<QLabel>(*box, "lblDBAccessTypes")->text(), QStringLiteral("SQLite / PostgreSQL"));
    EXPECT_TRUE(component<QWidget>(*box, "pnlParentAppInfo")->isHidden());
    // The warning is one line that the strip shows whole.
    const QTextEdit *memo = component<QTextEdit>(*box, "MemoWARN");
    const QString warning = memo->toPlainText();
    EXPECT_FALSE(warning.isEmpty());
    EXPECT_FALSE(warning.contains(QLatin1Char('\n')));
    EXPECT_EQ(warning, warning.trimmed());
    // The warning must fit inside the memo's viewport on a single line; if it were too wide it
    // would wrap or scroll.
    EXPECT_LE(memo->fontMetrics().horizontalAdvance(warning), memo->viewport()->width()) << warning.toStdString();
    const QString notice = component<QPlainTextEdit>(*box, "MemoNotice")->toPlainText();
    EXPECT_TRUE(notice.contains(program.fileDescription())) << notice.toStdString();
    EXPECT_EQ(notice, notice.trimmed());
    // btnOK is the default on the About page, which is why Enter accepts the box in the keys test.
    EXPECT_TRUE(component<QPushButton>(*box, "btnOK")->isDefault());
}

TEST_F(AboutBoxTest, FileVersionsListTheProgramAndQtCore)
{
    const auto box = shownBox();
    QTest::mouseClick(component<QPushButton>(*box, "btnFileVersions"), Qt::LeftButton);
    EXPECT_EQ(currentPage(*box), component<QWidget>(*box, "tsFileVersions"));

    const auto *list = component<QTreeWidget>(*box, "lvFileVersions");
    const QString program = GetProgramFilePath();
    // The program's row is matched by its full path in column 2, then checked for its name in
    // column 0 and its version in column 1.
    const int programRow = int(columnTexts(list, 2).indexOf(program));
    ASSERT_GE(programRow, 0);
    EXPECT_EQ(list->topLevelItem(programRow)->text(0), QFileInfo(program).fileName());
    EXPECT_EQ(list->topLevelItem(programRow)->text(1), VersionInfo::program().fileVersion());

    const QStringList names = columnTexts(list, 0);
    // The Qt Core row is found by its name prefix, because the exact version depends on the
    // installed library.
    const auto qtCore = std::find_if(names.begin(), names.end(), [](const QString &name) {
        return name.startsWith(QLatin1String("libQt6Core.so."));
    });
    ASSERT_NE(qtCore, names.end());
    const QTreeWidgetItem *qtCoreRow = list->topLevelItem(int(qtCore - names.begin()));
    EXPECT_TRUE(qtCoreRow->text(1).startsWith(QLatin1String("6.")));
    EXPECT_TRUE(qtCoreRow->text(2).endsWith(QLatin1Char('/') + *qtCore));

    // Sorted by name, letter case ignored.
    QStringList sorted = names;
    // stable_sort leaves ties in their original order, so names that differ only in case cannot
    // make the comparison fail.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(names, sorted);
}

TEST_F(AboutBoxTest, TitleClicksSortByVersionThenName)
{
    // A fixed snapshot of five modules. Two of them, tamorix and Alpha.so, have no version number
    // in their name.
    const auto box = shownBox({QStringLiteral("/opt/t/bin/tamorix"), QStringLiteral("/usr/lib/libQt6Core.so.6.4.2"),
                               QStringLiteral("/usr/lib/libz.so.1.2.13"),
                               QStringLiteral("/usr/lib/ld-linux-x86-64.so.2"), QStringLiteral("/srv/lib/Alpha.so")});
    QTest::mouseClick(component<QPushButton>(*box, "btnFileVersions"), Qt::LeftButton);
    auto *list = component<QTreeWidget>(*box, "lvFileVersions");
    EXPECT_EQ(columnTexts(list, 0),
              (QStringList{"Alpha.so", "ld-linux-x86-64.so.2", "libQt6Core.so.6.4.2", "libz.so.1.2.13", "tamorix"}));

    // The first click on the version column sorts ascending, so the two empty versions come first.
    clickTitle(list, 1);
    EXPECT_EQ(columnTexts(list, 1), (QStringList{"", "", "1.2.13", "2", "6.4.2"}));
    // A second click on the same column reverses the order. Only that column's title shows an
    // arrow.
    clickTitle(list, 1);
    EXPECT_EQ(box->SortColumn(), 1);
    EXPECT_TRUE(box->SortDescending());
    EXPECT_EQ(columnTexts(list, 1), (QStringList{"6.4.2", "2", "1.2.13", "", ""}));
    const auto *titles = qobject_cast<TitleHeader *>(list->header());
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(titles->arrow(1), TitleHeader::Arrow::Descending);
    EXPECT_EQ(titles->arrow(0), TitleHeader::Arrow::None);

    // Clicking a different column starts ascending again and moves the arrow there.
    clickTitle(list, 0);
    EXPECT_EQ(box->SortColumn(), 0);
    EXPECT_FALSE(box->SortDescending());
    EXPECT_EQ(columnTexts(list, 0),
              (QStringList{"Alpha.so", "ld-linux-x86-64.so.2", "libQt6Core.so.6.4.2", "libz.so.1.2.13", "tamorix"}));
    EXPECT_EQ(titles->arrow(0), TitleHeader::Arrow::Ascending);
    EXPECT_EQ(titles->arrow(1), TitleHeader::Arrow::None);

    // Two clicks on the path column give a descending path order, so /usr/lib comes before /opt.
    clickTitle(list, 2);
    clickTitle(list, 2);
    EXPECT_EQ(columnTexts(list, 2).first(), QStringLiteral("/usr/lib/libz.so.1.2.13"));
    EXPECT_EQ(columnTexts(list, 2).last(), QStringLiteral("/opt/t/bin/tamorix"));
}

// Every Alt key of the box reaches one control, on both its pages.
TEST_F(AboutBoxTest, NoTwoControlsOfAPageShareAnAltKey)
{
    // An empty list means no Alt key on the visible page leads to two controls. Each page is
    // checked while it is the one shown.
    const auto box = shownBox();
    EXPECT_EQ(clashingAltKeysOnEveryPage(box.get()), QStringList()) << "About";
    QTest::mouseClick(component<QPushButton>(*box, "btnFileVersions"), Qt::LeftButton);
    ASSERT_EQ(currentPage(*box), component<QWidget>(*box, "tsFileVersions"));
    EXPECT_EQ(clashingAltKeysOnEveryPage(box.get()), QStringList()) << "File Versions";
}

TEST_F(AboutBoxTest, KeysAndButtonsMoveBetweenThePagesAndClose)
{
    const auto box = shownBox();
    auto *list = component<QTreeWidget>(*box, "lvFileVersions");
    QWidget *aboutPage = component<QWidget>(*box, "tsAbout");
    QWidget *versionsPage = component<QWidget>(*box, "tsFileVersions");

    // Alt+V is the button's mnemonic; the button shows its press before it clicks.
    QTest::keyClick(component<QPushButton>(*box, "btnOK"), Qt::Key_V, Qt::AltModifier);
    // Alt+V is sent to btnOK and reaches btnFileVersions through its mnemonic. The wait covers the
    // delay before that button actually clicks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentPage(*box) == versionsPage; }, 5000));
    // On the File Versions page btnOk2 becomes the default button.
    EXPECT_TRUE(component<QPushButton>(*box, "btnOk2")->isDefault());
    // Escape on the list returns to the About page instead of closing the box.
    sendKey(list, Qt::Key_Escape);
    EXPECT_EQ(currentPage(*box), aboutPage);
    EXPECT_TRUE(box->isVisible());

    QTest::mouseClick(component<QPushButton>(*box, "btnFileVersions"), Qt::LeftButton);
    // Return on the list does the same as Escape.
    sendKey(list, Qt::Key_Return);
    EXPECT_EQ(currentPage(*box), aboutPage);
    EXPECT_TRUE(box->isVisible());

    QTest::mouseClick(component<QPushButton>(*box, "btnFileVersions"), Qt::LeftButton);
    // btnOk2 returns to the About page and makes btnOK the default again.
    QTest::mouseClick(component<QPushButton>(*box, "btnOk2"), Qt::LeftButton);
    EXPECT_EQ(currentPage(*box), aboutPage);
    EXPECT_TRUE(component<QPushButton>(*box, "btnOK")->isDefault());

    // On the About page Enter closes (OK) and so does Escape.
    sendKey(component<QPushButton>(*box, "btnOK"), Qt::Key_Return);
    // Enter on the About page accepts the box and hides it. The same box is shown again so Escape
    // can be tested, and Escape rejects it.
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), QDialog::Accepted);
    box->show();
    sendKey(component<QPushButton>(*box, "btnOK"), Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), QDialog::Rejected);
}

TEST_F(AboutBoxTest, WithoutASnapshotTheAboutPageStays)
{
    const auto box = shownBox();
    // An empty snapshot has no modules to list, so the button leaves the About page in place and
    // the list stays empty.
    box->setModuleSnapshot([] { return QStringList(); });
    QTest::mouseClick(component<QPushButton>(*box, "btnFileVersions"), Qt::LeftButton);
    EXPECT_EQ(currentPage(*box), component<QWidget>(*box, "tsAbout"));
    EXPECT_EQ(component<QTreeWidget>(*box, "lvFileVersions")->topLevelItemCount(), 0);
}

TEST_F(AboutBoxTest, ShowAboutHoldsTheBoxInItsGlobalWhileShown)
{
    TfrmAbout *seen = nullptr;
    QWidget *modal = nullptr;
    // ShowAbout runs modally, so this zero-delay callback fires inside its event loop. It records
    // the global box and the active modal widget, then clicks OK to end the loop.
    QTimer::singleShot(0, [&seen, &modal] {
        seen = frmAbout;
        modal = QApplication::activeModalWidget();
        if (frmAbout)
            QTest::mouseClick(component<QPushButton>(*frmAbout, "btnOK"), Qt::LeftButton);
    });
    ShowAbout();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(modal, seen);
    // Once ShowAbout returns, the global is cleared and no box window is left.
    EXPECT_EQ(frmAbout, nullptr);
    EXPECT_EQ(liveAboutBoxes(), 0);

    // No suite INI file: the error reaches the caller and nothing is left behind.
    SuiteIniProbes nothing = probesFor(QStringLiteral("/nowhere/TOLLVIK.APP/Tamorix/tamorix"));
    nothing.fileExists = [](const QString &) { return false; };
    // These probes are left in place; the fixture's TearDown resets them.
    TTollvikIni::setProbes(nothing);
    // The INI lookup throws during ShowAbout. The exception reaches the caller, and the global is
    // still null afterwards.
    EXPECT_THROW(ShowAbout(), EIniFileException);
    EXPECT_EQ(frmAbout, nullptr);
    EXPECT_EQ(liveAboutBoxes(), 0);
}
