#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <typeindex>

// The application's error handling: where every exception that program code does not handle
// itself ends up. The handlers live above this layer and are installed from there: the crash
// reporter is the real one; until it is installed the standard one is in force (the crash layer's
// minimal handler, which shows the message in the ordinary error box and logs it to standard
// error, once the application has set it; before that errors are only logged).
class ErrorHandler
{
public:
    virtual ~ErrorHandler() = default;

    // The "standard notification": report an exception (or, for a skipped class, show the
    // ordinary error box). Never throws.
    virtual void notify(const std::exception &error) = 0;
    // An exception that is not a std::exception.
    virtual void notifyUnknown() = 0;

    // Exception classes that make no report, by exact dynamic type; adding one twice keeps one.
    virtual void skipExceptionClass(std::type_index type) = 0;
    virtual bool isSkipped(const std::exception &error) const = 0;
};

// The installed handler (the standard one until another is installed).
ErrorHandler &errorHandler();
// Installs a handler; returns the previous one so tests can restore it. Null restores the standard one.
std::unique_ptr<ErrorHandler> installErrorHandler(std::unique_ptr<ErrorHandler> handler);

// Sets how the standard handler is made, and puts it in force when the standard one is. Until
// it is set, the standard handler writes each error to standard error only.
using ErrorHandlerMaker = std::function<std::unique_ptr<ErrorHandler>()>;
void setStandardErrorHandler(ErrorHandlerMaker make);

// The text an error is logged with: an Exception's message, else what().
QString errorLogText(const std::exception &error);
// Writes "Tamorix: error: <message>" to standard error.
void logError(const QString &message);

// Hands the exception in flight (call from a catch block) to the error handler; EAbort is
// silent. Never throws.
void handleCurrentException() noexcept;

// Runs program code from a slot or event handler: exceptions never unwind through Qt.
template<typename Function>
void guarded(Function &&function) noexcept
{
    try {
        function();
    } catch (...) {
        handleCurrentException();
    }
}

// Runs a user's attempt to edit (a dataset asked into edit by a key) as guarded does. Keys typed
// while a refusal's box showed reach the controls right after it closes: the same refusal again
// within the desktop's keyboard interval of the last one is not shown again, so an attempt to
// edit brings one box and the keys typed meanwhile are dropped.
void guardedEditAttempt(const std::function<void()> &attempt) noexcept;
