/*
 * Routes each error the program reports into either a crash report or the ordinary error box. On
 * the user-interface thread, notify() and notifyUnknown() gather a ReportInput and hand it to
 * report(), which checks the skip list and the notification handlers, filters duplicates, shows
 * the crash dialog, then packs the report and sends it while a local event loop keeps the window
 * painting. Errors raised on other threads, and freezes, are written to a sectioned report file
 * instead, and a detached helper process runs reportFile(), which parses the file back into a
 * ReportInput and calls the same report(). Handlers, the skip list and the crash context are
 * shared across threads under m_mutex, and m_reporting stops report() from re-entering itself.
 */
#include "platform/crash/CrashReporter.h"

#include "platform/crash/ErrorBox.h"
#include "platform/crash/FatalSignals.h"
#include "platform/crash/FreezeWatchdog.h"
#include "platform/crash/ReportArchive.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QProgressDialog>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// Matches the text before the first '=' and returns everything after it, so "Message=a=b" gives
// "a=b". Only the first matching line counts, and no match gives an empty string.
QString valueOf(const QString &section, const QString &name)
{
    const QStringList lines = section.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.section(QLatin1Char('='), 0, 0) == name)
            return line.section(QLatin1Char('='), 1);
    }
    return {};
}

// Like valueOf, but collects every matching line in order; reportFile uses it for the repeated
// "Field=" lines.
QStringList valuesOf(const QString &section, const QString &name)
{
    QStringList values;
    const QStringList lines = section.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.section(QLatin1Char('='), 0, 0) == name)
            values.append(line.section(QLatin1Char('='), 1));
    }
    return values;
}

QString oneLine(QString text)
{
    // Flattens line breaks so that a value written into a report file cannot spill onto a
    // following line and be read back as another name=value pair or section.
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

// The module of an address, from the failed process's memory map.
QString moduleInMaps(const QString &maps, quintptr address)
{
    // Each maps line starts with "start-end" in hex, with the end exclusive. The module is the
    // path from the first '/' to the end of the line, so an address 0x7f10 inside "7f00-7f80 r-xp
    // ... /usr/lib/libx.so" gives "/usr/lib/libx.so". Anonymous mappings and unmatched addresses
    // give an empty string.
    const QStringList lines = maps.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QString range = line.section(QLatin1Char(' '), 0, 0);
        const quintptr start = range.section(QLatin1Char('-'), 0, 0).toULongLong(nullptr, 16);
        const quintptr end = range.section(QLatin1Char('-'), 1, 1).toULongLong(nullptr, 16);
        if (address >= start && address < end) {
            const int slash = line.indexOf(QLatin1Char('/'));
            return slash >= 0 ? line.mid(slash).trimmed() : QString();
        }
    }
    return {};
}

// A PNG of the window, with every password-mode edit painted over.
QByteArray screenshotOf(QWidget *window)
{
    // A null window gives an empty PNG, which report() treats as having no screenshot to attach.
    if (!window)
        return {};
    // Password edits are covered before encoding, so their characters never reach the image. mapTo
    // places an edit nested at any depth in window coordinates, and hidden edits are left alone.
    QPixmap pixmap = window->grab();
    QPainter painter(&pixmap);
    const QList<QLineEdit *> edits = window->findChildren<QLineEdit *>();
    for (const QLineEdit *edit : edits) {
        if (edit->isVisible() && isPasswordEdit(edit))
            painter.fillRect(QRect(edit->mapTo(window, QPoint(0, 0)), edit->size()), Qt::darkGray);
    }
    // The painter is ended before the pixmap is saved, so nothing is still painting on it during
    // encoding.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return png;
}

QWidget *activeWindow()
{
    // When no window is active, falls back to the top-level window of whichever widget has focus.
    QWidget *window = QApplication::activeWindow();
    if (!window && QApplication::focusWidget())
        window = QApplication::focusWidget()->window();
    return window;
}

bool onUserInterfaceThread()
{
    // True only in a widget application and on the thread that owns the application object;
    // dialogs, error boxes and screenshots are only made there.
    return qobject_cast<QApplication *>(QCoreApplication::instance())
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

CrashReporter::CrashReporter()
    : CrashReporter(Environment())
{
}

// m_application is a snapshot of this process taken once, at construction. Each empty collaborator
// is filled in here, so later calls never test for null.
CrashReporter::CrashReporter(Environment environment)
    : m_env(std::move(environment))
    , m_application(ApplicationFacts::current())
{
    if (!m_env.dialog)
        m_env.dialog = &CrashDialog::run;
    if (!m_env.sender)
        m_env.sender = std::make_shared<CurlReportSender>();
    if (!m_env.terminate)
        m_env.terminate = [] {
            FatalSignals::uninstall();
            std::_Exit(EXIT_FAILURE);
        };
    if (!m_env.launchHelper)
        m_env.launchHelper = [](const QString &reportFile) {
            QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                    {QString::fromLatin1(FatalSignals::HelperSwitch), reportFile});
        };
}

CrashReporter::~CrashReporter()
{
    // The watchdog's callback captures this, so the watchdog is released before anything else is
    // torn down.
    m_watchdog.reset();
    if (FatalSignals::isInstalled())
        FatalSignals::uninstall();
}

int CrashReporter::addNotificationHandler(NotificationHandler handler, bool first)
{
    QMutexLocker lock(&m_mutex);
    // Both kinds of handler draw ids from one counter, so removeHandler() works for either kind.
    // With first set (the default), the most recently added handler runs first.
    const Handler entry{m_nextHandlerId++, std::move(handler), {}};
    first ? m_handlers.prepend(entry) : m_handlers.append(entry);
    return entry.id;
}

int CrashReporter::addCustomFieldsHandler(CustomFieldsHandler handler, bool first)
{
    QMutexLocker lock(&m_mutex);
    const Handler entry{m_nextHandlerId++, {}, std::move(handler)};
    first ? m_handlers.prepend(entry) : m_handlers.append(entry);
    return entry.id;
}

void CrashReporter::removeHandler(int id)
{
    QMutexLocker lock(&m_mutex);
    // An unknown id removes nothing.
    m_handlers.removeIf([id](const Handler &handler) { return handler.id == id; });
}

void CrashReporter::skipExceptionClass(std::type_index type)
{
    QMutexLocker lock(&m_mutex);
    // Matching uses the exact dynamic type from typeid, so subclasses of a skipped class are still
    // reported.
    if (!m_skipped.contains(type))
        m_skipped.append(type);
}

bool CrashReporter::isSkipped(const std::exception &error) const
{
    QMutexLocker lock(&m_mutex);
    return m_skipped.contains(std::type_index(typeid(error)));
}

QList<std::type_index> CrashReporter::skippedClasses() const
{
    QMutexLocker lock(&m_mutex);
    return m_skipped;
}

void CrashReporter::notify(const std::exception &error)
{
    // The exception is described before anything else, while its throw stack is still available.
    const ExceptionInfo info = describeException(error);
    // Off the UI thread, a skipped error is queued as an error box for the UI thread. Any other
    // error goes through a report file and a helper process.
    if (!onUserInterfaceThread()) {
        // The box and the dialog belong to the user-interface thread.
        if (isSkipped(error))
            QMetaObject::invokeMethod(
                qApp, [message = info.textToShow()] { showErrorBox(message); }, Qt::QueuedConnection);
        else
            reportOffThread(info);
        return;
    }
    ReportInput input;
    input.application = m_application;
    input.exception = info;
    // The active controls are captured now, before the dialog takes focus away from them.
    input.active = ActiveControls::current();
    report(&error, std::move(input), true, 0);
}

void CrashReporter::notifyUnknown()
{
    // With no exception object there is no type to compare, so the skip list plays no part and
    // report() gets a null error.
    const ExceptionInfo info = describeUnknownException();
    if (!onUserInterfaceThread()) {
        reportOffThread(info);
        return;
    }
    ReportInput input;
    input.application = m_application;
    input.exception = info;
    input.active = ActiveControls::current();
    report(nullptr, std::move(input), true, 0);
}

bool CrashReporter::runNotificationHandlers(const std::exception *error, CrashReportOptions &options)
{
    // The handlers are copied under the lock and called without it. QMutex is not recursive, so a
    // handler that adds or removes handlers, or calls isSkipped(), would otherwise deadlock.
    QList<NotificationHandler> handlers;
    {
        QMutexLocker lock(&m_mutex);
        for (const Handler &handler : std::as_const(m_handlers)) {
            if (handler.notification)
                handlers.append(handler.notification);
        }
    }
    for (const NotificationHandler &handler : handlers) {
        bool handled = true;
        try {
            // Changes to options build up from handler to handler. A handler that throws has its
            // message recorded as the configuration error and still counts as handled unless it
            // cleared the flag before throwing. The first handler that clears the flag ends the
            // chain.
            handler(error, options, handled);
        } catch (const std::exception &failure) {
            options.configurationError = QString::fromUtf8(failure.what());
        }
        if (!handled)
            return false;
    }
    return true;
}

QStringList CrashReporter::collectCustomFields()
{
    QList<CustomFieldsHandler> handlers;
    {
        QMutexLocker lock(&m_mutex);
        for (const Handler &handler : std::as_const(m_handlers)) {
            if (handler.customFields)
                handlers.append(handler.customFields);
        }
    }
    QStringList fields;
    // Every handler appends to one shared list, in handler order.
    for (const CustomFieldsHandler &handler : handlers)
        handler(fields);
    return fields;
}

void CrashReporter::report(const std::exception *error, ReportInput input, bool canScreenshot, qint64 frozenPid)
{
    // An error while reporting is written to standard error, never reported again.
    if (m_reporting) {
        fprintf(stderr, "Error while reporting an error: %s: %s\n", qPrintable(input.exception.type),
                qPrintable(input.exception.message));
        return;
    }
    // The scope guard clears the flag on every return path and on every exception.
    m_reporting = true;
    const auto done = qScopeGuard([this] { m_reporting = false; });
    try {
        CrashReportOptions options = m_storedOptions;
        if (error && isSkipped(*error)) {
            showErrorBox(input.exception.textToShow());
            return;
        }
        if (!runNotificationHandlers(error, options)) {
            showErrorBox(input.exception.textToShow());
            return;
        }
        // Only errors that get past the skip list and the handlers are counted. With
        // errorsNumberToShowTerminateBtn at 2, the first such error shows no Terminate button and
        // the second one does.
        ++m_reportedErrors;
        const QString key = input.exception.duplicateKey();
        // A repeated error is still shown, but with sending disabled; this depends on the key
        // being recorded by an earlier send.
        const bool duplicate = options.noDuplicateErrors && m_sentErrors.contains(key);
        // Fields read back from a helper's report file are kept. Otherwise this process's handlers
        // supply them.
        if (input.customFields.isEmpty())
            input.customFields = collectCustomFields();
        input.configurationError = options.configurationError;
        // reportFile passes canScreenshot as false, since the helper's active window is not the
        // failed program's window.
        const QByteArray screenshot = canScreenshot && options.sendScreenshot && onUserInterfaceThread()
                                          ? screenshotOf(activeWindow())
                                          : QByteArray();

        CrashDialogAnswer answer;
        if (options.showSendDialog) {
            CrashDialogRequest request;
            request.title = input.application.name;
            request.message = QStringLiteral("%1\n\n%2").arg(input.exception.textToShow(), input.exception.type);
            // This text fills the dialog's details. It is built again after the dialog so that it
            // can include the reproduce text.
            request.reportText = buildReportText(input, options.sections);
            request.options = options;
            request.showTerminate = frozenPid > 0 || m_reportedErrors >= options.errorsNumberToShowTerminateBtn;
            request.canSend = !duplicate;
            request.canAttachScreenshot = !screenshot.isEmpty();
            answer = m_env.dialog(request);
        } else {
            // Without a dialog, every error that is not a duplicate is sent, and the screenshot
            // follows the checked default.
            answer.send = !duplicate;
            answer.attachScreenshot = options.attachScreenshotChecked;
        }

        // webMode defaults to Http, so this holds unless both modes have been set to None.
        const bool sending = options.send.mailMode != MailSendMode::None || options.send.webMode != WebSendMode::None;
        if (answer.send && !duplicate && sending) {
            if (options.appendReproduceText)
                input.reproduceText = answer.reproduceText;
            const QString text = buildReportText(input, options.sections);
            OutgoingReport outgoing;
            outgoing.fileName = ReportArchive::fileName(input.application.name, QDateTime::currentDateTime(),
                                                        options.addDateInFileName);
            outgoing.zip =
                ReportArchive::pack(text, answer.attachScreenshot ? screenshot : QByteArray(), options.zipPassword);
            outgoing.customFields = input.customFields;
            // The key is recorded before the transfer, so a send that fails still counts as sent
            // for duplicate checks.
            m_sentErrors.insert(key);
            try {
                sendWithProgress(options.send, outgoing);
            } catch (const std::exception &failure) {
                // A failed send is shown to the user, and the Terminate answer is still honoured
                // afterwards.
                showErrorBox(QString::fromUtf8(failure.what()));
            }
        }
        if (answer.terminate) {
            // For a freeze the helper kills the frozen process, which has its own pid; otherwise
            // this process ends.
            if (frozenPid > 0)
                ::kill(pid_t(frozenPid), SIGKILL);
            else
                m_env.terminate();
        }
    } catch (const std::exception &failure) {
        fprintf(stderr, "The error report could not be made: %s\n", failure.what());
    }
}

void CrashReporter::sendWithProgress(const SendOptions &options, const OutgoingReport &report)
{
    // The dialog has no cancel button (empty cancel text) and a range of 0 to 100.
    std::unique_ptr<QProgressDialog> progressWindow;
    if (m_env.showProgress) {
        progressWindow = std::make_unique<QProgressDialog>(QObject::tr("Sending error report..."), QString(), 0, 100);
        progressWindow->setWindowTitle(QGuiApplication::applicationDisplayName());
        progressWindow->setWindowModality(Qt::ApplicationModal);
        progressWindow->setMinimumDuration(0);
        progressWindow->setValue(0);
    }
    // The transfer runs on a thread of its own so the program keeps painting.
    QEventLoop loop;
    std::exception_ptr failure;
    QProgressDialog *window = progressWindow.get();
    // The worker captures by reference; this is sound because it is joined before the function
    // returns. Progress updates are queued onto the dialog's thread.
    std::thread worker([&] {
        try {
            m_env.sender->send(options, report, [window](int percent) {
                if (window)
                    QMetaObject::invokeMethod(
                        window, [window, percent] { window->setValue(percent); }, Qt::QueuedConnection);
            });
        } catch (...) {
            failure = std::current_exception();
        }
        // The quit is posted as a queued call, so it is delivered even if the worker finishes
        // before loop.exec() starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    // A failure in the transfer is rethrown on the calling thread, where report() catches it.
    if (failure)
        std::rethrow_exception(failure);
}

void CrashReporter::enableFatalSignalCapture(const QString &crashFile)
{
    // The default is a temp-directory file such as "App-crash-1234.txt", built from the
    // application name and the pid.
    const QString path =
        crashFile.isEmpty()
            ? QDir(QDir::tempPath())
                  .filePath(
                      QStringLiteral("%1-crash-%2.txt").arg(m_application.name).arg(QCoreApplication::applicationPid()))
            : crashFile;
    FatalSignals::install(path, m_application.toText().toLocal8Bit());
    // The context is written once now, then kept current by the focus listener below.
    refreshCrashContext();
    // The listener is created only once, and it is owned by the reporter, so the connection ends
    // when the reporter is destroyed.
    if (!m_focusListener && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        m_focusListener = std::make_unique<QObject>();
        QObject::connect(qApp, &QApplication::focusChanged, m_focusListener.get(), [this] { refreshCrashContext(); });
    }
}

void CrashReporter::enableFreezeDetection(std::chrono::milliseconds timeout)
{
    // Any earlier watchdog is released before its replacement starts.
    m_watchdog.reset();
    // The UI thread is frozen and cannot show a dialog, so the report goes through a file and a
    // helper. A timeout of 2500 ms reads as "2.5 seconds". The type "Freeze" is what makes
    // reportFile() offer to kill the frozen pid.
    m_watchdog = std::make_unique<FreezeWatchdog>(timeout, [this, timeout] {
        ExceptionInfo info;
        info.date = QDateTime::currentDateTime();
        info.type = QStringLiteral("Freeze");
        info.message =
            QStringLiteral("The application has not responded for %1 seconds.").arg(double(timeout.count()) / 1000.0);
        reportOffThread(info);
    });
}

void CrashReporter::refreshCrashContext()
{
    if (!onUserInterfaceThread())
        return;
    const ActiveControls active = ActiveControls::current();
    // The line format matches the valueOf and valuesOf lookups that reportFile() runs on the
    // Context section.
    QString text = QStringLiteral("FormClass=%1\nFormText=%2\nControlClass=%3\nControlText=%4\n")
                       .arg(oneLine(active.formClass), oneLine(active.formText), oneLine(active.controlClass),
                            oneLine(active.controlText));
    const QStringList fields = collectCustomFields();
    for (const QString &field : fields)
        text += QStringLiteral("Field=") + oneLine(field) + QLatin1Char('\n');
    {
        QMutexLocker lock(&m_mutex);
        // Stored under the lock because writeReportFile() reads it from other threads.
        m_context = text;
    }
    if (FatalSignals::isInstalled())
        FatalSignals::setContext(text.toLocal8Bit());
}

QString CrashReporter::contextText()
{
    QMutexLocker lock(&m_mutex);
    return m_context;
}

QString CrashReporter::writeReportFile(const ExceptionInfo &info)
{
    // The atomic counter keeps names distinct within one process across threads, as in
    // "App-report-1234-1.txt".
    static std::atomic<int> sequence{0};
    const QString path = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("%1-report-%2-%3.txt")
                                           .arg(m_application.name)
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(++sequence));
    QFile::remove(path); // never written through a link planted under the name
    QFile file(path);
    // NewOnly fails if a file still exists under the name, and the empty path makes
    // reportOffThread() fall back to standard error.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The section names are the ones reportFile() looks up. The Maps section lets the helper
    // resolve addresses against this process's memory layout instead of its own.
    QString text = QStringLiteral("[Application]\n") + m_application.toText();
    text += QStringLiteral("[Exception]\nType=%1\nMessage=%2\nShown=%3\nAddress=0x%4\n")
                .arg(oneLine(info.type), oneLine(info.message), oneLine(info.shownMessage))
                .arg(info.address, 0, 16);
    text += QStringLiteral("[Stack]\n") + info.stack.join(QLatin1Char('\n')) + QLatin1Char('\n');
    text += QStringLiteral("[Context]\n") + contextText();
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (maps.open(QIODevice::ReadOnly))
        text += QStringLiteral("[Maps]\n") + QString::fromLocal8Bit(maps.readAll());
    file.write(text.toLocal8Bit());
    return path;
}

void CrashReporter::reportOffThread(const ExceptionInfo &info)
{
    const QString path = writeReportFile(info);
    // Without a report file, the error is only written to standard error.
    if (path.isEmpty()) {
        fprintf(stderr, "%s: %s\n", qPrintable(info.type), qPrintable(info.message));
        return;
    }
    m_env.launchHelper(path);
}

void CrashReporter::reportFile(const QString &path)
{
    const QMap<QString, QString> sections = FatalSignals::readCrashFile(path);
    // The file is removed as soon as it has been read, whatever the reporting does next.
    QFile::remove(path);

    ReportInput input;
    input.application = ApplicationFacts::fromText(sections.value(QStringLiteral("Application")));
    input.processSnapshot = sections.value(QStringLiteral("Maps"));
    ExceptionInfo &info = input.exception;
    info.date = QDateTime::currentDateTime();
    qint64 frozenPid = 0;
    // A Signal section marks a fatal signal. A Terminate section then replaces the type and
    // message, as in "std::terminate (X)" for a Type of X, while the address and registers still
    // come from the signal.
    if (sections.contains(QStringLiteral("Signal"))) {
        const QString signal = sections.value(QStringLiteral("Signal"));
        const QString terminate = sections.value(QStringLiteral("Terminate"));
        info.type = valueOf(signal, QStringLiteral("Name"));
        info.message = valueOf(signal, QStringLiteral("Message")) + QStringLiteral(" at address ")
                       + valueOf(signal, QStringLiteral("FaultAddress"));
        if (!terminate.isEmpty()) {
            info.type = QStringLiteral("std::terminate (%1)").arg(valueOf(terminate, QStringLiteral("Type")));
            info.message = valueOf(terminate, QStringLiteral("Message"));
        }
        info.address = valueOf(signal, QStringLiteral("Address")).toULongLong(nullptr, 16);
        info.cpuText = sections.value(QStringLiteral("Registers")).trimmed();
    } else {
        const QString exception = sections.value(QStringLiteral("Exception"));
        info.type = valueOf(exception, QStringLiteral("Type"));
        info.message = valueOf(exception, QStringLiteral("Message"));
        info.shownMessage = valueOf(exception, QStringLiteral("Shown"));
        info.address = valueOf(exception, QStringLiteral("Address")).toULongLong(nullptr, 16);
        if (info.type == QLatin1String("Freeze"))
            frozenPid = input.application.pid;
    }
    // The module is looked up in the failed process's maps, not in the helper's.
    info.module = moduleInMaps(input.processSnapshot, info.address);
    info.stack = sections.value(QStringLiteral("Stack")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    const QString context = sections.value(QStringLiteral("Context"));
    input.active.formClass = valueOf(context, QStringLiteral("FormClass"));
    input.active.formText = valueOf(context, QStringLiteral("FormText"));
    input.active.controlClass = valueOf(context, QStringLiteral("ControlClass"));
    input.active.controlText = valueOf(context, QStringLiteral("ControlText"));
    // Non-empty fields here stop report() from collecting the helper's own fields.
    input.customFields = valuesOf(context, QStringLiteral("Field"));
    if (input.application.name.isEmpty())
        input.application.name = QCoreApplication::applicationName();
    report(nullptr, std::move(input), false, frozenPid);
}

QString crashHelperFile(int argc, char **argv)
{
    // Empty unless the command line carries the helper switch.
    return FatalSignals::helperFileArgument(argc, argv);
}
