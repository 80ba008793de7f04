// A small program that fails on purpose, for the crash tests: it sets up crash reporting as
// the real program does, focuses a password edit, then fails as its first argument says
// ("segv": a null pointer is written; "terminate": an exception leaves a noexcept function).
// Started again in helper mode, it answers the crash dialog itself: send, with a note.

#include "framework/errors/TollvikEurekaProcs7.h"
#include "platform/crash/CrashReporter.h"

#include <QApplication>
#include <QLineEdit>
#include <stdexcept>

namespace {

[[gnu::noinline]] void throwLevyError()
{
    throw std::runtime_error("unexpected end of levy data");
}

void failInsideNoexcept() noexcept
{
    throwLevyError();
}

} // namespace

int main(int argc, char **argv)
{
    const int helperExit = TollvikEurekaProcs7::RunCrashHelperIfRequested(argc, argv, [](CrashReporter &reporter) {
        reporter.setDialogRunner([](const CrashDialogRequest &) {
            return CrashDialogAnswer{true, false, false, QStringLiteral("answered by the crash test")};
        });
    });
    if (helperExit >= 0)
        return helperExit;

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CrashChild"));
    TollvikEurekaProcs7::Setup setup;
    setup.freezeTimeout = std::chrono::milliseconds(0);
    TollvikEurekaProcs7::Initialize(std::move(setup));
    TollvikEurekaProcs7::CustomErrorInfo()->SetUserName(QStringLiteral("jdoe"));

    QLineEdit password;
    password.setWindowTitle(QStringLiteral("Login"));
    password.setEchoMode(QLineEdit::Password);
    password.setText(QStringLiteral("SECRET1"));
    password.show();
    QApplication::setActiveWindow(&password);
    password.setFocus();
    for (int i = 0; i < 20 && QApplication::focusWidget() != &password; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    TollvikEurekaProcs7::Reporter()->refreshCrashContext();

    const QString how = application.arguments().value(1);
    if (how == QLatin1String("terminate"))
        failInsideNoexcept();
    volatile int *volatile nowhere = nullptr;
    *nowhere = 42;
    return 0;
}
