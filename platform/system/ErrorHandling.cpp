/*
 * Keeps the one installed ErrorHandler and routes exceptions to it. A function-local Handlers
 * instance holds the installed handler, the maker for the standard one, and whether the standard
 * one is in force. installErrorHandler and setStandardErrorHandler keep these in step, so a later
 * maker never replaces a handler installed explicitly. guarded and guardedEditAttempt catch
 * exceptions, and handleCurrentException rethrows the one in flight to sort it into EAbort,
 * std::exception or anything else.
 */
#include "platform/system/ErrorHandling.h"

#include "platform/system/Exceptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>

#include <cstdio>
#include <string>

namespace {

// The standard handler while the application has set none: the error goes to standard error.
class LoggingErrorHandler : public ErrorHandler
{
public:
    void notify(const std::exception &error) override
    {
        // EAbort stays unlogged even when it is passed here directly.
        if (!dynamic_cast<const EAbort *>(&error))
            logError(errorLogText(error));
    }
    void notifyUnknown() override { logError(QStringLiteral("An error of an unknown kind was raised.")); }
    void skipExceptionClass(std::type_index) override { }
    bool isSkipped(const std::exception &) const override { return false; }
};

struct Handlers
{
    ErrorHandlerMaker makeStandard;
    std::unique_ptr<ErrorHandler> installed = std::make_unique<LoggingErrorHandler>();
    // True while installed came from standard(), so setStandardErrorHandler may replace it.
    bool standardInForce = true;

    std::unique_ptr<ErrorHandler> standard() const
    {
        return makeStandard ? makeStandard() : std::make_unique<LoggingErrorHandler>();
    }
};

Handlers &handlers()
{
    static Handlers instance;
    return instance;
}

} // namespace

QString errorLogText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

void logError(const QString &message)
{
    std::fprintf(stderr, "Tamorix: error: %s\n", qPrintable(message));
    std::fflush(stderr);
}

ErrorHandler &errorHandler()
{
    return *handlers().installed;
}

std::unique_ptr<ErrorHandler> installErrorHandler(std::unique_ptr<ErrorHandler> handler)
{
    Handlers &all = handlers();
    std::unique_ptr<ErrorHandler> previous = std::move(all.installed);
    all.standardInForce = !handler;
    // A null handler puts the standard one back, made with the current maker.
    all.installed = handler ? std::move(handler) : all.standard();
    return previous;
}

void setStandardErrorHandler(ErrorHandlerMaker make)
{
    Handlers &all = handlers();
    all.makeStandard = std::move(make);
    if (all.standardInForce)
        all.installed = all.standard();
}

void handleCurrentException() noexcept
{
    try {
        try {
            // Rethrows the active exception, so this must run inside a catch block; with nothing
            // in flight, std::terminate is called.
            throw;
        } catch (const EAbort &) {
            // silent by design
        } catch (const std::exception &error) {
            errorHandler().notify(error);
        } catch (...) {
            errorHandler().notifyUnknown();
        }
    } catch (...) {
        // A handler that breaks its promise not to throw must not take the program down here.
        std::fprintf(stderr, "Tamorix: the error handler failed\n");
    }
}

namespace {

struct Refusal
{
    QElapsedTimer shown; // since its box closed
    std::string reason;
};

int keyboardInterval()
{
    const auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Without a QGuiApplication, as in a console run, the interval is 400 ms.
    return application ? QGuiApplication::styleHints()->keyboardInputInterval() : 400;
}

} // namespace

void guardedEditAttempt(const std::function<void()> &attempt) noexcept
{
    // Shared by every edit attempt: the reason for and time of the last refusal.
    static Refusal last;
    bool refused = false;
    guarded([&] {
        try {
            attempt();
        } catch (const std::exception &error) {
            refused = true;
            // A refusal counts as repeated only with the same what() text within the interval. The
            // reason is recorded even when the box is skipped. Only std::exception is examined
            // here; anything else goes straight to the handler and leaves refused false.
            const bool repeated =
                last.shown.isValid() && last.shown.elapsed() < keyboardInterval() && last.reason == error.what();
            last.reason = error.what();
            if (!repeated)
                throw; // shown once per attempt to edit
        }
    });
    // The timer starts after guarded returns, so the interval runs from when the handler finished.
    if (refused)
        last.shown.start();
}
