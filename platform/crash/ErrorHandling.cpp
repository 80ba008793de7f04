/*
 * Keeps one process-wide error handler, a MinimalErrorHandler until another is installed, and
 * handleCurrentException feeds it by rethrowing the exception in flight and sorting it by kind.
 * guardedEditAttempt runs an edit attempt through guarded. It swallows a refusal whose what() text
 * matches the last refusal's when that one ended less than a keyboard interval ago, and it
 * restarts the timer after every refusal, so keys queued meanwhile bring no further boxes.
 */
#include "platform/crash/ErrorHandling.h"

#include "platform/crash/MinimalErrorHandler.h"
#include "platform/system/Exceptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>

#include <cstdio>
#include <string>

namespace {

std::unique_ptr<ErrorHandler> &installed()
{
    // A function-local static, so the minimal handler exists on first use whatever the order of
    // static initialisation.
    static std::unique_ptr<ErrorHandler> handler = std::make_unique<MinimalErrorHandler>();
    return handler;
}

} // namespace

ErrorHandler &errorHandler()
{
    return *installed();
}

std::unique_ptr<ErrorHandler> installErrorHandler(std::unique_ptr<ErrorHandler> handler)
{
    std::unique_ptr<ErrorHandler> previous = std::move(installed());
    // A null argument falls back to a fresh minimal handler, so errorHandler() never dereferences
    // null.
    installed() = handler ? std::move(handler) : std::make_unique<MinimalErrorHandler>();
    return previous;
}

void handleCurrentException() noexcept
{
    try {
        try {
            // Rethrowing lets the catch clauses below sort the exception by type; with no
            // exception in flight a bare throw calls std::terminate.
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
    // Without a QGuiApplication there are no style hints, so 400 ms is used.
    return application ? QGuiApplication::styleHints()->keyboardInputInterval() : 400;
}

} // namespace

void guardedEditAttempt(const std::function<void()> &attempt) noexcept
{
    static Refusal last;
    bool refused = false;
    guarded([&] {
        try {
            attempt();
        } catch (const std::exception &error) {
            refused = true;
            // With a 400 ms interval, a box for "read-only" that closed at t=0 means the same text
            // at 250 ms is swallowed, while the same text at 500 ms, or a different text, is
            // shown.
            const bool repeated = last.shown.isValid() && last.shown.elapsed() < keyboardInterval()
                                  && last.reason == error.what();
            last.reason = error.what();
            if (!repeated)
                throw; // shown once per attempt to edit
        }
    });
    // Started only after guarded has returned, so the interval counts from the end of any box for
    // this refusal; a swallowed repeat restarts it too.
    if (refused)
        last.shown.start();
}
