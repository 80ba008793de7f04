#pragma once

#include "platform/crash/ErrorHandling.h"

#include <QString>
#include <vector>

// The error handling in force until the crash reporter installs its own: every error, skipped
// class or not, is written to standard error and shown in the ordinary error box (without an
// engine's text, which only standard error gets). EAbort is silent.
class MinimalErrorHandler : public ErrorHandler
{
public:
    void notify(const std::exception &error) override;
    void notifyUnknown() override;
    void skipExceptionClass(std::type_index type) override;
    bool isSkipped(const std::exception &error) const override;

    // The text written to standard error for an exception: an Exception's message, else what().
    static QString messageOf(const std::exception &error);

private:
    void report(const QString &message, const QString &shown);

    std::vector<std::type_index> m_skipped;
};
