#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <typeindex>

// The application's error handling: where every exception that program code does not handle
// itself ends up. The crash reporter is the real handler; until one is installed a minimal one
// shows the message in the ordinary error box and logs it to standard error.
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

// The installed handler (the minimal one until another is installed).
ErrorHandler &errorHandler();
// Installs a handler; returns the previous one so tests can restore it. Null restores the minimal one.
std::unique_ptr<ErrorHandler> installErrorHandler(std::unique_ptr<ErrorHandler> handler);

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
