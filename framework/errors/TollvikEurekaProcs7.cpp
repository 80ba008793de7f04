/*
 * Sets up crash reporting for the program and fills in each report. Initialize builds the module
 * state, registers ConfigureErrorReport and AddCustomErrorFields on a CrashReporter, skips
 * expected exception classes and installs the reporter as the error handler; Finalize undoes this
 * in reverse. For each report, ConfigureErrorReport locates the configuration folder and derives
 * the sending method from the error-reporting INI file. The field lists and agency name are shared
 * with the freeze watchdog's thread under g_fieldsMutex. RunCrashHelperIfRequested runs the same
 * setup in a helper process that only sends a given report file.
 */
#include "framework/errors/TollvikEurekaProcs7.h"

#include "platform/crash/CrashReporter.h"
#include "framework/config/TollvikCfg.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <csignal>
#include <cstdio>

namespace {

// The lists are read by the freeze watchdog's thread as well.
QMutex g_fieldsMutex;

// Holds the state of one Initialize call. The field lists live here and are lent to info, which is
// declared after them and so is destroyed first.
struct ModuleState
{
    QStringList fieldNames;
    QStringList fieldValues;
    std::unique_ptr<TKvCustomErrorInfo> info;
    QString programBaseName;
    QString programFolder;
    QString agencyName;
    TollvikEurekaProcs7::FolderProbes probes;
    CrashReporter *reporter = nullptr; // owned by the error handling while installed
    std::unique_ptr<ErrorHandler> previousHandler;
    // These are the ids of the two handlers registered on the reporter; Finalize removes them
    // again.
    QList<int> handlerIds;
};

// Null before Initialize and after Finalize; every accessor below then answers null or empty.
std::unique_ptr<ModuleState> g_state;

// The custom fields and their longest values, in the order they are sent.
const struct
{
    const char *name;
    int maxLength;
} CustomFields[] = {
    {"KVPerNo", 15},      {"KVUserName", 20},    {"KVFullName", 50},
    {"KVAgencyName", 50}, {"KVAgencyAbbrev", 4}, {"KVState", 2},
};

// Resolves a slash-separated path under base one component at a time. It takes an exact name
// first, otherwise the first folder entry that matches ignoring case. Empty components are
// skipped, and an empty base means the current folder. Returns empty when a component is missing
// or the end is not a file.
QString findCaseBlind(const QString &base, const QString &relative)
{
    QString path = base.isEmpty() ? QStringLiteral(".") : base;
    const QStringList components = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &component : components) {
        const QDir folder(path);
        QString match;
        if (folder.exists(component)) {
            match = component;
        } else {
            const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QString &entry : entries) {
                if (entry.compare(component, Qt::CaseInsensitive) == 0) {
                    match = entry;
                    break;
                }
            }
        }
        if (match.isEmpty())
            return {};
        path = folder.filePath(match);
    }
    return QFileInfo(path).isFile() ? path : QString();
}

// Throws EIniFileException when the file cannot be opened; the text is decoded as UTF-8.
QString readErrorReportingIni(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EIniFileException(QStringLiteral("%1 could not be read: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// The report options this program always uses, whatever the sending method.
void setFixedOptions(CrashReportOptions &options)
{
    // These are applied both at Initialize and to each report in ConfigureErrorReport, so they
    // override whatever the stored options hold.
    options.showSendDialog = true;
    options.addDateInFileName = true;
    options.sendScreenshot = true;
    options.useOnlyActiveWindow = true;
    options.sendReportChecked = true;
    options.attachScreenshotChecked = true;
    options.showDetailsButton = true;
    options.topMost = true;
    options.showSendReportOption = true;
    options.showAttachScreenshotOption = true;
    options.sections = AllSections;
    options.noDuplicateErrors = true;
    options.appendReproduceText = true;
    options.errorsNumberToShowTerminateBtn = 2;
    options.autoCloseDialogSecs = 30;
    options.freezeActivate = true;
    options.freezeTimeoutSecs = 60;
    options.zipPassword = QString::fromLatin1(TollvikEurekaProcs7::ZipPassword);
}

} // namespace

// TKvCustomErrorInfo ---------------------------------------------------------------------------

TKvCustomErrorInfo::TKvCustomErrorInfo()
    : FOwnFieldLists(true)
    , FFieldNames(new QStringList)
    , FFieldValues(new QStringList)
{
}

// Borrows the caller's lists without owning them, so they must outlive this object.
TKvCustomErrorInfo::TKvCustomErrorInfo(QStringList *AFieldNames, QStringList *AFieldValues)
    : FOwnFieldLists(false)
    , FFieldNames(AFieldNames)
    , FFieldValues(AFieldValues)
{
}

TKvCustomErrorInfo::~TKvCustomErrorInfo()
{
    if (FOwnFieldLists) {
        delete FFieldNames;
        delete FFieldValues;
    }
}

// The bounds check on the value list covers lists of unequal length, which SetFields allows. An
// unknown name gives an empty string.
QString TKvCustomErrorInfo::GetFieldValue(const QString &AFieldName) const
{
    QMutexLocker lock(&g_fieldsMutex);
    const qsizetype index = FFieldNames->indexOf(AFieldName);
    return index >= 0 && index < FFieldValues->size() ? FFieldValues->at(index) : QString();
}

// The value is trimmed before it is cut, so "  abc " with AMaxLength 2 becomes "ab"; AMaxLength 0
// or less keeps it whole. A known name is overwritten in place, and a new one is appended to both
// lists.
void TKvCustomErrorInfo::SetFieldValue(const QString &AFieldName, const QString &AFieldValue, int AMaxLength)
{
    QString value = AFieldValue.trimmed();
    if (AMaxLength > 0)
        value = value.left(AMaxLength);
    QMutexLocker lock(&g_fieldsMutex);
    const qsizetype index = FFieldNames->indexOf(AFieldName);
    if (index >= 0 && index < FFieldValues->size()) {
        (*FFieldValues)[index] = value;
    } else {
        FFieldNames->append(AFieldName);
        FFieldValues->append(value);
    }
}

// Replaces both lists as given without matching their lengths; readers use only the positions both
// lists have.
void TKvCustomErrorInfo::SetFields(const QStringList &AFieldNames, const QStringList &AFieldValues)
{
    QMutexLocker lock(&g_fieldsMutex);
    *FFieldNames = AFieldNames;
    *FFieldValues = AFieldValues;
}

QStringList TKvCustomErrorInfo::NameValuePairs() const
{
    QMutexLocker lock(&g_fieldsMutex);
    QStringList pairs;
    for (qsizetype i = 0; i < FFieldNames->size() && i < FFieldValues->size(); ++i)
        pairs.append(FFieldNames->at(i) + QLatin1Char('=') + FFieldValues->at(i));
    return pairs;
}

// The module ------------------------------------------------------------------------------------

namespace TollvikEurekaProcs7 {

// Uses the real file system: case-blind lookup, the suite's mount points and the process's working
// folder. Initialize uses these when a setup supplies no find function.
FolderProbes FolderProbes::system()
{
    return {findCaseBlind, SuiteIniProbes::system().mountPoints, [] { return QDir::currentPath(); }};
}

QString LocateConfigFolder(const QString &programFolder, const FolderProbes &probes)
{
    QString folder = programFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    // A mobile installation keeps its INI file beside the program.
    if (!probes.find(folder.trimmed(), QStringLiteral("Brenmoor.INI")).isEmpty()) {
        // The second lookup is case-blind as well, and the folder of the path it finds is
        // returned.
        const QString mobile = probes.find(folder, QStringLiteral("BRENMOOR.ini"));
        if (mobile.isEmpty())
            throw EIniFileException(QStringLiteral("BRENMOOR.INI not found"));
        return QFileInfo(mobile).absolutePath();
    }

    const QString iniInFolder = QStringLiteral("TOLLVIK.CFG/TOLLVIK.INI");
    // The part before the marker keeps its case: Linux names are case-sensitive.
    const QString trimmed = folder.trimmed();
    // The upper-cased copy only finds the marker's position; the prefix is cut from the original.
    // Example: "/srv/Tollvik.App/bin/" gives the base "/srv/".
    const qsizetype marker = trimmed.toUpper().indexOf(QLatin1String("TOLLVIK.APP"));
    // Bases are searched in this order: the part before the marker (or the working folder when
    // there is none), the root, then each mount point. The first hit wins, and the folder holding
    // the INI is returned.
    QStringList bases{marker >= 0 ? trimmed.left(marker) : probes.currentFolder(), QStringLiteral("/")};
    bases += probes.mountPoints();
    for (const QString &base : std::as_const(bases)) {
        const QString found = probes.find(base, iniInFolder);
        if (!found.isEmpty())
            return QFileInfo(found).absolutePath();
    }
    throw EIniFileException(QStringLiteral("TOLLVIK.INI not found."));
}

// Starts from the stored options and overwrites only what the chosen method needs; fields of other
// methods keep their stored values.
SendOptions SendOptionsFromErrorReportingIni(const std::optional<QString> &iniText, const SendOptions &stored,
                                             const QString &programBaseName)
{
    SendOptions send = stored;
    // With no INI file at all, reports go by HTTP to the default URL on port 80.
    if (!iniText) {
        send.webMode = WebSendMode::Http;
        send.url = QString::fromLatin1(DefaultURL);
        send.port = 80;
        return send;
    }
    const IniFile ini = IniFile::fromText(*iniText);
    const QString section = QStringLiteral("ErrorReporting");
    const auto text = [&](const char *key, const QString &fallback) {
        return ini.readString(section, QString::fromLatin1(key), fallback);
    };
    // Method picks the channel and is 4 when absent. 0 sends nothing; 1 to 3 send mail by desktop
    // client, direct SMTP or SMTP client; 4 to 6 send by HTTP, HTTPS or FTP. Example: Method=5
    // without WebPort gives HTTP with ssl on port 443.
    const int method = ini.readInteger(section, QStringLiteral("Method"), 4);
    switch (method) {
    case 0:
        send.mailMode = MailSendMode::None;
        send.webMode = WebSendMode::None;
        break;
    case 1:
    case 2:
    case 3:
        send.webMode = WebSendMode::None;
        send.emailAddresses = text("EmailDestAddress", QString::fromLatin1(DefaultEmailDestAddress));
        send.emailSubject = text("Subject", QStringLiteral("Technical support from: ") + programBaseName);
        send.emailMessage =
            text("Message", QStringLiteral("An untrapped exception occured, see attached log and screenshot for "
                                           "more details."));
        if (method == 1) {
            send.mailMode = MailSendMode::DesktopClient;
        } else if (method == 2) {
            send.mailMode = MailSendMode::SmtpDirect;
            send.smtpFrom = text("SMTPFrom", QString::fromLatin1(DefaultSMTPFrom));
        } else {
            send.mailMode = MailSendMode::SmtpClient;
            send.smtpFrom = text("SMTPFrom", QString::fromLatin1(DefaultSMTPFrom));
            send.smtpHost = text("SMTPHost", QString::fromLatin1(DefaultSMTPHost));
            send.smtpPort = ini.readInteger(section, QStringLiteral("SMTPPort"), 25);
            send.smtpUserId = text("SMTPUserID", QString());
            send.smtpPassword = text("SMTPPassword", QString());
        }
        break;
    case 4:
    case 5:
    case 6: {
        send.mailMode = MailSendMode::None;
        int defaultPort = 80;
        if (method == 4) {
            send.webMode = WebSendMode::Http;
        } else if (method == 5) {
            send.webMode = WebSendMode::Http;
            send.ssl = true;
            defaultPort = 443;
        } else {
            send.webMode = WebSendMode::Ftp;
            defaultPort = 21;
        }
        send.url = text("URL", QString::fromLatin1(DefaultURL));
        send.webUser = text("WebUser", QString());
        send.webPassword = text("WebPassword", QString());
        send.port = ini.readInteger(section, QStringLiteral("WebPort"), defaultPort);
        break;
    }
    default:
        break; // the stored options stay
    }
    return send;
}

// Finalize runs first, so a second call replaces the earlier setup instead of adding to it.
void Initialize(Setup setup)
{
    Finalize();
    auto state = std::make_unique<ModuleState>();
    state->info = std::make_unique<TKvCustomErrorInfo>(&state->fieldNames, &state->fieldValues);
    state->info->SetUserName(QStringLiteral("UNKNOWN"));
    state->info->SetAgencyName(QStringLiteral("UNKNOWN"));

    const QString programFile =
        setup.programFile.isEmpty() ? QCoreApplication::applicationFilePath() : setup.programFile;
    state->programBaseName = QFileInfo(programFile).completeBaseName();
    state->programFolder = QFileInfo(programFile).absolutePath();
    // A setup's probes are used only when they carry a find function; otherwise those of the real
    // system apply.
    state->probes = setup.probes.find ? setup.probes : FolderProbes::system();

    std::unique_ptr<CrashReporter> reporter =
        setup.reporter ? std::move(setup.reporter) : std::make_unique<CrashReporter>();
    state->reporter = reporter.get();
    state->handlerIds.append(reporter->addNotificationHandler(ConfigureErrorReport, true));
    state->handlerIds.append(reporter->addCustomFieldsHandler(AddCustomErrorFields, true));
    reporter->skipExceptionClass(std::type_index(typeid(EDBEditError)));
    // Expected conditions the user can act on: the ordinary error box, no report.
    reporter->skipExceptionClass(std::type_index(typeid(EConnectionLost)));
    reporter->skipExceptionClass(std::type_index(typeid(EDatabaseBusy)));
    reporter->skipExceptionClass(std::type_index(typeid(EEnvironmentError)));

    // This copy decides only whether freeze detection starts and its default timeout; reports get
    // the fixed options again in ConfigureErrorReport.
    CrashReportOptions options = reporter->storedOptions();
    setFixedOptions(options);
    if (setup.captureFatalSignals)
        reporter->enableFatalSignalCapture();
    // The setup's timeout wins over the options' 60 seconds, and zero turns detection off, as the
    // crash helper requests.
    const std::chrono::milliseconds freezeTimeout =
        setup.freezeTimeout.value_or(std::chrono::seconds(options.freezeTimeoutSecs));
    if (options.freezeActivate && freezeTimeout.count() > 0)
        reporter->enableFreezeDetection(freezeTimeout);

    // The state is published before the reporter is installed, so any handler the reporter calls
    // finds it. The raw reporter pointer stays valid while the error handling owns the reporter.
    g_state = std::move(state);
    g_state->previousHandler = installErrorHandler(std::move(reporter));
}

void Finalize()
{
    if (!g_state)
        return;
    // The handlers leave the reporter before the lists they read are freed.
    for (int id : std::as_const(g_state->handlerIds))
        g_state->reporter->removeHandler(id);
    // Putting the earlier handler back hands the reporter out again, and it is destroyed before
    // the state whose pointer names it.
    std::unique_ptr<ErrorHandler> reporter = installErrorHandler(std::move(g_state->previousHandler));
    reporter.reset();
    g_state.reset();
}

CrashReporter *Reporter()
{
    return g_state ? g_state->reporter : nullptr;
}

TKvCustomErrorInfo *CustomErrorInfo()
{
    return g_state ? g_state->info.get() : nullptr;
}

QString ProgramBaseName()
{
    return g_state ? g_state->programBaseName : QString();
}

QString AgencyName()
{
    QMutexLocker lock(&g_fieldsMutex);
    return g_state ? g_state->agencyName : QString();
}

void SetAgencyName(const QString &name)
{
    QMutexLocker lock(&g_fieldsMutex);
    if (g_state)
        g_state->agencyName = name;
}

// Returns -1 when the arguments name no report file, so the caller goes on with normal startup.
// Returns 1 when the named file is missing, and 0 after the report was handled.
int RunCrashHelperIfRequested(int &argc, char **argv, const std::function<void(CrashReporter &)> &adjust)
{
    const QString reportFile = crashHelperFile(argc, argv);
    if (reportFile.isEmpty())
        return -1;
    // The failed process's handler ran with its signal blocked, and the mask survives exec.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    if (!QFileInfo(reportFile).isFile()) {
        fprintf(stderr, "No crash report at %s\n", qPrintable(reportFile));
        return 1;
    }
    // The helper makes its own application object, so it must run before the caller creates one.
    QApplication application(argc, argv);
    Setup setup;
    setup.captureFatalSignals = false;
    setup.freezeTimeout = std::chrono::milliseconds(0);
    Initialize(std::move(setup));
    if (adjust)
        adjust(*Reporter());
    Reporter()->reportFile(reportFile);
    Finalize();
    return 0;
}

} // namespace TollvikEurekaProcs7

void SkipExceptionClass(std::type_index type)
{
    errorHandler().skipExceptionClass(type);
}

void ConfigureErrorReport(const std::exception *error, CrashReportOptions &options, bool &handled)
{
    using namespace TollvikEurekaProcs7;
    // A skipped exception class gets handled=false; a null error is never treated as skipped.
    if (error && errorHandler().isSkipped(*error)) {
        handled = false;
        return;
    }
    handled = true;
    // The fixed options are reapplied each time; without module state the sending options stay as
    // stored.
    setFixedOptions(options);
    if (!g_state)
        return;
    // Read again for every report, so a changed file takes effect at the next error.
    try {
        const QString folder = LocateConfigFolder(g_state->programFolder, g_state->probes);
        const QString iniFile = g_state->probes.find(folder, QString::fromLatin1(ErrorReportingIniName));
        // An INI file that is not there gives the defaults without a configuration error.
        const std::optional<QString> text =
            iniFile.isEmpty() ? std::nullopt : std::optional<QString>(readErrorReportingIni(iniFile));
        options.send = SendOptionsFromErrorReportingIni(text, options.send, g_state->programBaseName);
    } catch (const Exception &failure) {
        // Without its configuration the report still goes out the default way, noting why.
        options.send = SendOptionsFromErrorReportingIni(std::nullopt, options.send, g_state->programBaseName);
        options.configurationError = failure.message();
    }
}

void AddCustomErrorFields(QStringList &fields)
{
    // The list is cleared first, so the report carries only these fields, in CustomFields order;
    // names never set are left out.
    fields.clear();
    if (!g_state)
        return;
    QMutexLocker lock(&g_fieldsMutex);
    const QStringList &names = g_state->fieldNames;
    const QStringList &values = g_state->fieldValues;
    for (const auto &field : CustomFields) {
        const qsizetype index = names.indexOf(QString::fromLatin1(field.name));
        // Each value is cut to its field's length and then trimmed, so " ABCDE" for KVAgencyAbbrev
        // gives "ABC" because the cut comes first.
        if (index >= 0 && index < values.size())
            fields.append(QStringLiteral("%1=%2").arg(QString::fromLatin1(field.name),
                                                      values.at(index).left(field.maxLength).trimmed()));
    }
}
