#pragma once

#include "platform/system/ErrorHandling.h"

#include <QString>
#include <vector>

// The error handling in force until the crash reporter installs its own: every error, skipped
// class or not, is written to standard error and shown in the ordinary error box (without an
// engine's text, which only standard error gets). EAbort is silent.
class MinimalErrorHandler : public ErrorHandler
{
public:
    // Makes this the standard handler (see setStandardErrorHandler); the application object does
    // it as it is made, so boxes can be shown from then on.
    static void setAsStandard();

    void notify(const std::exception &error) override;
    void notifyUnknown() override;
    void skipExceptionClass(std::type_index type) override;
    bool isSkipped(const std::exception &error) const override;

private:
    void report(const QString &message, const QString &shown);

    std::vector<std::type_index> m_skipped;
};
