/*
 * Runs the program's real module list and start-up steps under test hooks. The suite INI file is
 * never found, and the test checks how start-up ends. Probes make every file lookup fail. A
 * zero-interval timer records the splash caption, and the crash reporter's dialog hook records
 * each request and the caption showing when it came. A sender that only counts calls replaces
 * network sending. After the run the test checks the exit code, the single dialog's message and
 * report, and that no access module, splash or main window survives.
 */
#include "courtprocess/TamorixStartup.h"
#include "courtprocess/main/fmTamorMain.h"
#include "framework/access/dmAccess.h"
#include "framework/app/ApplicationForms.h"
#include "framework/app/fmSplash.h"
#include "framework/config/TollvikCfg.h"
#include "platform/crash/CrashReporter.h"
#include "platform/system/VersionInfo.h"

#include "support/QtPrinters.h"
#include "support/Components.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class NoSending : public ReportSender
{
public:
    // Counts send attempts so the test can show that no report went out.
    int sent = 0;
    void send(const SendOptions &, const OutgoingReport &, const SendProgress &) override { ++sent; }
};

} // namespace

// The program's own module list and creation steps, run as main() runs them, with the crash
// dialog recorded: a suite INI file found nowhere ends start-up in its first step.
TEST(TamorixStartupTest, AMissingSuiteIniShowsTheCrashDialogDuringServerAccessTablesAndEndsWithoutAMainWindow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("Suite/TOLLVIK.APP/Tamorix/tamorix"));
    SuiteIniProbes probes;
    probes.programFile = [program] { return program; };
    // Every file-exists check fails and there are no mount points, so the INI search finds nothing
    // anywhere.
    probes.fileExists = [](const QString &) { return false; };
    probes.mountPoints = [] { return QStringList(); };
    TTollvikIni::setProbes(probes);

    // The splash's last caption, sampled whenever the splash lets events through (after each
    // step's caption is shown), and its value when the crash dialog came up.
    QString lastSplashCaption;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&lastSplashCaption] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *splash = qobject_cast<TfrmSplash *>(window); splash && splash->isVisible())
                lastSplashCaption = component<QLabel>(*splash, "lblPrimaryCaption")->text();
        }
    });
    // A zero-interval timer fires whenever the event loop runs, so the caption is sampled each
    // time the splash lets events through.
    sampler.start(0);
    QList<CrashDialogRequest> dialogs;
    QStringList splashCaptions;
    auto sender = std::make_shared<NoSending>();
    auto crashReportSetup = [&] {
        CrashReporter::Environment environment;
        environment.dialog = [&](const CrashDialogRequest &request) {
            dialogs.append(request);
            splashCaptions << lastSplashCaption;
            // Every flag in the answer is false and the text is empty, and the hook records the
            // request in place of a real dialog.
            return CrashDialogAnswer{false, false, false, QString()};
        };
        environment.sender = sender;
        environment.showProgress = false;
        TollvikEurekaProcs7::Setup setup;
        setup.reporter = std::make_unique<CrashReporter>(std::move(environment));
        setup.programFile = program;
        setup.probes.find = [](const QString &, const QString &) { return QString(); };
        setup.probes.mountPoints = [] { return QStringList(); };
        setup.probes.currentFolder = [&folder] { return folder.path(); };
        // Fatal-signal capture is off and the freeze timeout is zero, so the reporter installs no
        // process-wide handlers or watchdog during the test.
        setup.captureFatalSignals = false;
        setup.freezeTimeout = std::chrono::milliseconds(0);
        return setup;
    };

    SetTamorixApplicationFacts();
    int exitCode = -1;
    {
        // The scope makes the forms and modules go away in order: forms are destroyed before
        // modules are finalized, and all of it happens before the probes are reset.
        ProgramModules modules(TamorixProgramModules(crashReportSetup));
        modules.initializeAll();
        ApplicationForms forms;
        exitCode = RunProgram(forms, TamorixStartupSteps(), StartupOptions{std::chrono::milliseconds(0)});
        EXPECT_EQ(forms.MainForm(), nullptr);
        EXPECT_TRUE(forms.isEmpty());
        forms.destroyAll();
        modules.finalizeAll();
    }
    TTollvikIni::resetProbes();

    // A start-up that stops in its first step returns exit code 1.
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs.at(0).message.startsWith(QStringLiteral("Tollvik.ini not found.")))
        << dialogs.at(0).message.toStdString();
    EXPECT_EQ(splashCaptions, QStringList{QStringLiteral("Initializing [Server Access Tables]...")});
    // The report names the program's version.
    const QString version = VersionInfo::program().fileVersion();
    ASSERT_FALSE(version.isEmpty());
    // The report must carry a "Version number" line ending in the program's file version, with any
    // spacing before the colon.
    EXPECT_TRUE(dialogs.at(0).reportText.contains(QRegularExpression(
        QStringLiteral("Version number\\s*: ") + QRegularExpression::escape(version) + QStringLiteral("\\n"))))
        << dialogs.at(0).reportText.toStdString();
    EXPECT_EQ(sender->sent, 0);
    // The failed start-up leaves no access data module and closes any splash or main window.
    EXPECT_EQ(dtmAccess, nullptr);
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        EXPECT_EQ(qobject_cast<const TfrmSplash *>(window), nullptr);
        EXPECT_EQ(qobject_cast<const TfrmTamorMain *>(window), nullptr);
    }
}
