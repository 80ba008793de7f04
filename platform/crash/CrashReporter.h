#pragma once

#include "platform/crash/CrashDialog.h"
#include "platform/crash/CrashReport.h"
#include "platform/crash/CrashReportOptions.h"
#include "platform/crash/ReportSender.h"
#include "platform/system/ErrorHandling.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <chrono>
#include <functional>
#include <memory>
#include <typeindex>

class FreezeWatchdog;

// The crash reporter: the application's error handler. Skipped classes and errors a handler
// declines go to the ordinary error box (showErrorBox). For each other exception it asks its
// notification handlers whether and how to report, builds the report, shows the crash dialog,
// packs the report with a screenshot of the active window and sends it. Fatal signals and
// freezes are reported by a helper process: the program started again with the helper switch.
class CrashReporter : public ErrorHandler
{
public:
    // Asked for every error about to be reported; clears `handled` to leave it to the ordinary
    // error box. `error` is null for signals and freezes.
    using NotificationHandler =
        std::function<void(const std::exception *error, CrashReportOptions &options, bool &handled)>;
    // Fills the name=value fields sent with an upload.
    using CustomFieldsHandler = std::function<void(QStringList &fields)>;

    // The collaborators; any left empty gets the real one.
    struct Environment
    {
        CrashDialogRunner dialog;
        std::shared_ptr<ReportSender> sender;
        std::function<void()> terminate;
        // Starts the program in helper mode on a report file written for another thread or process.
        std::function<void(const QString &reportFile)> launchHelper;
        bool showProgress = true;
    };

    CrashReporter();
    explicit CrashReporter(Environment environment);
    ~CrashReporter() override;

    // Replaces how the crash dialog is shown (a helper process started by a test answers it itself).
    void setDialogRunner(CrashDialogRunner runner) { m_env.dialog = std::move(runner); }

    // The options every report starts from.
    CrashReportOptions &storedOptions() { return m_storedOptions; }

    int addNotificationHandler(NotificationHandler handler, bool first = true);
    int addCustomFieldsHandler(CustomFieldsHandler handler, bool first = true);
    void removeHandler(int id);

    // ErrorHandler
    void notify(const std::exception &error) override;
    void notifyUnknown() override;
    void skipExceptionClass(std::type_index type) override;
    bool isSkipped(const std::exception &error) const override;
    QList<std::type_index> skippedClasses() const;

    // Captures fatal signals into the given file (a private temporary file when empty).
    void enableFatalSignalCapture(const QString &crashFile = {});
    // Watches the user-interface thread; a freeze longer than the timeout is reported once.
    void enableFreezeDetection(std::chrono::milliseconds timeout);
    // Snapshots the active window and custom fields for a report made after a crash.
    void refreshCrashContext();

    // Helper mode: reports what another process (or thread) wrote to the file, then deletes it.
    void reportFile(const QString &path);

    int reportedErrorCount() const { return m_reportedErrors; }

private:
    void report(const std::exception *error, ReportInput input, bool canScreenshot, qint64 frozenPid);
    void reportOffThread(const ExceptionInfo &info);
    bool runNotificationHandlers(const std::exception *error, CrashReportOptions &options);
    QStringList collectCustomFields();
    void sendWithProgress(const SendOptions &options, const OutgoingReport &report);
    QString contextText();
    QString writeReportFile(const ExceptionInfo &info);

    Environment m_env;
    CrashReportOptions m_storedOptions;
    QList<std::type_index> m_skipped;
    struct Handler
    {
        int id;
        NotificationHandler notification;
        CustomFieldsHandler customFields;
    };
    QList<Handler> m_handlers;
    mutable QMutex m_mutex; // handlers, skip list and context are read from other threads
    int m_nextHandlerId = 1;
    int m_reportedErrors = 0;
    QSet<QString> m_sentErrors;
    bool m_reporting = false;
    ApplicationFacts m_application;
    QString m_context;
    std::unique_ptr<FreezeWatchdog> m_watchdog;
    std::unique_ptr<QObject> m_focusListener;
};

// The helper mode's entry: when the program was started with the helper switch, returns the
// report file to hand to reportFile(); empty otherwise.
QString crashHelperFile(int argc, char **argv);
