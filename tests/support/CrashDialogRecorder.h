#pragma once

#include "framework/errors/TollvikEurekaProcs7.h"
#include "platform/crash/CrashReporter.h"
#include "platform/crash/ReportSender.h"

#include <QList>
#include <chrono>
#include <memory>

// The crash reporter set up as the program sets it up, while it lives, with its dialog recorded
// instead of shown and its reports kept instead of sent: shows which errors would reach the
// crash-report dialog and which the ordinary error box.
class CrashDialogRecorder
{
public:
    CrashDialogRecorder()
    {
        CrashReporter::Environment environment;
        environment.dialog = [this](const CrashDialogRequest &request) {
            dialogs.append(request);
            return CrashDialogAnswer{};
        };
        environment.sender = m_sender;
        environment.showProgress = false;
        TollvikEurekaProcs7::Setup setup;
        setup.reporter = std::make_unique<CrashReporter>(std::move(environment));
        setup.captureFatalSignals = false;
        setup.freezeTimeout = std::chrono::milliseconds(0);
        TollvikEurekaProcs7::Initialize(std::move(setup));
    }
    ~CrashDialogRecorder() { TollvikEurekaProcs7::Finalize(); }
    CrashDialogRecorder(const CrashDialogRecorder &) = delete;
    CrashDialogRecorder &operator=(const CrashDialogRecorder &) = delete;

    // Whether any error reached the crash reporter (its dialog, or a report sent without it).
    bool reported() const { return !dialogs.isEmpty() || m_sender->count > 0; }

    QList<CrashDialogRequest> dialogs;

private:
    struct CountingSender : ReportSender
    {
        void send(const SendOptions &, const OutgoingReport &, const SendProgress &) override { ++count; }
        int count = 0;
    };
    std::shared_ptr<CountingSender> m_sender = std::make_shared<CountingSender>();
};
