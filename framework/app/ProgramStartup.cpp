/*
 * Drives start-up: a splash shows each step's caption while the step creates objects, then the
 * registry's main window is shown and the event loop runs. The splash lives only inside
 * runStartupSteps. RunProgram turns any escaping exception into handleCurrentException and exit
 * code 1.
 */
#include "framework/app/ProgramStartup.h"

#include "framework/app/fmSplash.h"
#include "platform/crash/GuardedApplication.h"
#include "platform/system/ErrorHandling.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

void holdSplash(std::chrono::milliseconds duration)
{
    // A zero or negative hold skips the wait.
    if (duration.count() <= 0)
        return;
    // A local event loop keeps the splash painted during the wait, and the timer's quit ends it.
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

void runStartupSteps(ApplicationForms &forms, const std::vector<StartupStep> &steps, const StartupOptions &options)
{
    // Owned by nothing and never the main window; freed when this scope is left either way.
    const std::unique_ptr<TfrmSplash> splash = constructForm<TfrmSplash>();
    splash->pbarPrimary->setVisible(true);
    splash->lblPrimaryCaption->setVisible(true);
    splash->show();
    QCoreApplication::setApplicationName(QStringLiteral("Tamorix"));

    // Every step is one equal share of the bar: with 4 steps it reads 25, 50, 75, then 100
    // percent.
    const int stepCount = static_cast<int>(steps.size());
    for (const StartupStep &step : steps) {
        splash->PrimaryStepIt(stepCount, step.name);
        if (step.create)
            step.create(forms);
    }
    if (!forms.MainForm())
        holdSplash(options.splashHoldWithoutMainWindow);
}

// The main window's first show runs its show handler outside the loop's protection.
void showMainForm(QWidget *mainForm)
{
    // Under a GuardedApplication the show goes through runUnprotected; any other application shows
    // directly.
    if (auto *app = qobject_cast<GuardedApplication *>(QCoreApplication::instance()))
        app->runUnprotected([mainForm] { mainForm->show(); });
    else
        mainForm->show();
}

} // namespace

int RunProgram(ApplicationForms &forms, const std::vector<StartupStep> &steps, const StartupOptions &options)
{
    try {
        runStartupSteps(forms, steps, options);
        QWidget *mainForm = forms.MainForm();
        // Without a main window there is no loop to run, so start-up ends with 0.
        if (!mainForm)
            return 0;
        showMainForm(mainForm);
        return QApplication::exec();
    } catch (...) {
        handleCurrentException();
        return 1;
    }
}
