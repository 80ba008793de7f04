/*
 * Gathers the facts of an error report and renders them as plain text. A thrown exception is
 * described from the stack recorded by the throw hook when that stack belongs to the same object,
 * and from the current stack otherwise. Frames are resolved through dladdr and demangled. The
 * application and the focused controls are captured separately. buildReportText() then writes a
 * title line and the sections chosen in its bit mask, in a fixed order, reading computer, system,
 * network, module and process details from Qt, libc and system files at that moment.
 * ApplicationFacts can pass through a key=value text form.
 */
#include "platform/crash/CrashReport.h"

#include "platform/crash/CrashReportOptions.h"
#include "platform/crash/ThrowSite.h"
#include "platform/system/Exceptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSysInfo>
#include <QTextEdit>
#include <QThread>
#include <QWidget>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <typeinfo>
#include <unistd.h>

namespace {

// Upper bound on the frames currentStack() collects, its own frame included.
constexpr int MaxFrames = 48;

QString demangle(const char *name)
{
    // A status of 0 means demangling succeeded; otherwise the mangled name is returned as is.
    // free() accepts the null result of a failure.
    int status = 0;
    char *readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString result = QString::fromUtf8(status == 0 && readable ? readable : name);
    free(readable);
    return result;
}

QString describeFrame(void *address)
{
    Dl_info info{};
    QString text = QStringLiteral("0x%1").arg(quintptr(address), 0, 16);
    if (dladdr(address, &info) && info.dli_fname) {
        text += QLatin1Char(' ') + QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
        if (info.dli_sname)
            text += QStringLiteral(" %1+0x%2")
                        .arg(demangle(info.dli_sname))
                        .arg(quintptr(address) - quintptr(info.dli_saddr), 0, 16);
    }
    return text;
}

QStringList describeFrames(void *const *frames, int count)
{
    QStringList result;
    for (int i = 0; i < count; ++i)
        result.append(describeFrame(frames[i]));
    return result;
}

QString readTextFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty string, so every value read from it comes out empty or
    // zero.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll());
}

QString firstMatch(const QString &text, const QString &pattern)
{
    // MultilineOption lets ^ and $ match at each line, so a key is found on any line. The first
    // capture group is returned trimmed, or an empty string without a match.
    const QRegularExpressionMatch match = QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

QString megabytes(qint64 bytes)
{
    // Whole mebibytes, truncated: 1572864 bytes gives "1 MB".
    return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
}

QString userName()
{
    const passwd *entry = getpwuid(getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

void addLine(QString &text, const QString &name, const QString &value)
{
    // A negative field width pads the name on the right to 24 characters, so the values line up in
    // one column.
    text += QStringLiteral("  %1: %2\n").arg(name, -24).arg(value);
}

void addHeading(QString &text, const QString &heading)
{
    // The heading follows an empty line and is underlined with as many dashes as it has
    // characters.
    text +=
        QLatin1Char('\n') + heading + QLatin1Char('\n') + QString(heading.size(), QLatin1Char('-')) + QLatin1Char('\n');
}

void addApplication(QString &text, const ApplicationFacts &app)
{
    addHeading(text, QStringLiteral("Application"));
    addLine(text, QStringLiteral("Start date"), app.startDate.toString(Qt::ISODate));
    addLine(text, QStringLiteral("Name/Description"), app.name);
    addLine(text, QStringLiteral("Version number"), app.version);
    addLine(text, QStringLiteral("Parameters"), app.parameters);
    addLine(text, QStringLiteral("Compilation date"), app.compilationDate);
    addLine(text, QStringLiteral("Program"), app.programPath);
    addLine(text, QStringLiteral("Process id"), QString::number(app.pid));
}

void addException(QString &text, const ExceptionInfo &exception)
{
    addHeading(text, QStringLiteral("Exception"));
    addLine(text, QStringLiteral("Date"), exception.date.toString(Qt::ISODate));
    addLine(text, QStringLiteral("Address"), QStringLiteral("0x%1").arg(exception.address, 0, 16));
    addLine(text, QStringLiteral("Module name"), exception.module);
    addLine(text, QStringLiteral("Type"), exception.type);
    addLine(text, QStringLiteral("Message"), exception.message);
    if (!exception.stack.isEmpty()) {
        addHeading(text, QStringLiteral("Call stack"));
        for (const QString &frame : exception.stack)
            text += QStringLiteral("  ") + frame + QLatin1Char('\n');
    }
}

void addActiveControls(QString &text, const ActiveControls &active)
{
    addHeading(text, QStringLiteral("Active controls"));
    addLine(text, QStringLiteral("Form class"), active.formClass);
    addLine(text, QStringLiteral("Form text"), active.formText);
    addLine(text, QStringLiteral("Control class"), active.controlClass);
    addLine(text, QStringLiteral("Control text"), active.controlText);
}

void addComputer(QString &text)
{
    addHeading(text, QStringLiteral("Computer"));
    const QString meminfo = readTextFile(QStringLiteral("/proc/meminfo"));
    const QString cpuinfo = readTextFile(QStringLiteral("/proc/cpuinfo"));
    struct statvfs disk
    { };
    // Disk figures are for the file system of the current directory. Without a statvfs result,
    // both disk lines are left empty.
    const bool haveDisk = statvfs(QDir::currentPath().toLocal8Bit().constData(), &disk) == 0;
    const double upSeconds = readTextFile(QStringLiteral("/proc/uptime")).section(QLatin1Char(' '), 0, 0).toDouble();

    addLine(text, QStringLiteral("Name"), QSysInfo::machineHostName());
    addLine(text, QStringLiteral("User"), userName());
    // The meminfo figures are multiplied by 1024 before megabytes(): a MemTotal of 2048 gives
    // 2097152 bytes, printed as 2 MB.
    addLine(text, QStringLiteral("Total memory"),
            megabytes(firstMatch(meminfo, QStringLiteral("^MemTotal:\\s*(\\d+)")).toLongLong() * 1024));
    addLine(text, QStringLiteral("Free memory"),
            megabytes(firstMatch(meminfo, QStringLiteral("^MemAvailable:\\s*(\\d+)")).toLongLong() * 1024));
    addLine(text, QStringLiteral("Total disk"),
            haveDisk ? megabytes(qint64(disk.f_blocks) * qint64(disk.f_frsize)) : QString());
    addLine(text, QStringLiteral("Free disk"),
            haveDisk ? megabytes(qint64(disk.f_bavail) * qint64(disk.f_frsize)) : QString());
    // upSeconds is the first field of /proc/uptime. 7384 s prints as 2 hours 3 minutes, from 7384
    // / 3600 and 7384 / 60 % 60.
    addLine(text, QStringLiteral("System up time"),
            QStringLiteral("%1 hours %2 minutes").arg(qint64(upSeconds) / 3600).arg((qint64(upSeconds) / 60) % 60));
    // The count of lines starting with processor, times the first model name found.
    addLine(text, QStringLiteral("Processor"),
            QStringLiteral("%1 x %2")
                .arg(cpuinfo.count(
                    QRegularExpression(QStringLiteral("^processor\\s*:"), QRegularExpression::MultilineOption)))
                .arg(firstMatch(cpuinfo, QStringLiteral("^model name\\s*:(.*)$"))));
    QString display;
    // Screen details are read only in a GUI application and on its main thread; elsewhere Display
    // mode stays empty.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            display = QStringLiteral("%1 x %2, %3 bit")
                          .arg(screen->geometry().width())
                          .arg(screen->geometry().height())
                          .arg(screen->depth());
    }
    addLine(text, QStringLiteral("Display mode"), display);
}

void addOperatingSystem(QString &text)
{
    addHeading(text, QStringLiteral("Operating system"));
    struct utsname names
    { };
    // The uname result supplies only the kernel's version string; the other lines come from
    // QSysInfo and the system locale.
    uname(&names);
    addLine(text, QStringLiteral("Type"), QSysInfo::prettyProductName());
    addLine(text, QStringLiteral("Build #"), QSysInfo::kernelVersion());
    addLine(text, QStringLiteral("Update"), QString::fromLocal8Bit(names.version));
    addLine(text, QStringLiteral("Language"), QLocale::system().name());
}

QString defaultGateway()
{
    const QStringList lines = readTextFile(QStringLiteral("/proc/net/route")).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // A destination of 00000000 marks the default route. raw & 0xff becomes the first number
        // of the dotted text and raw >> 24 the last. The first such route wins, and with none the
        // result is an empty string.
        if (fields.size() > 2 && fields.at(1) == QLatin1String("00000000")) {
            bool ok = false;
            const quint32 raw = fields.at(2).toUInt(&ok, 16); // little-endian, as the kernel writes it
            if (ok)
                return QStringLiteral("%1.%2.%3.%4")
                    .arg(raw & 0xff)
                    .arg((raw >> 8) & 0xff)
                    .arg((raw >> 16) & 0xff)
                    .arg(raw >> 24);
        }
    }
    return {};
}

void addNetwork(QString &text)
{
    addHeading(text, QStringLiteral("Network"));
    QString address;
    QString mask;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        // Takes the first IPv4 address of the first interface that is up and not loopback, and
        // both breaks end the search there. With none, the address and mask lines stay empty.
        if (!(interface.flags() & QNetworkInterface::IsUp) || (interface.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                address = entry.ip().toString();
                mask = entry.netmask().toString();
                break;
            }
        }
        if (!address.isEmpty())
            break;
    }
    QStringList dns;
    const QStringList resolv = readTextFile(QStringLiteral("/etc/resolv.conf")).split(QLatin1Char('\n'));
    // Each nameserver line gives its second whitespace-separated field; only the first two are
    // printed.
    for (const QString &line : resolv) {
        if (line.startsWith(QLatin1String("nameserver")))
            dns.append(line.section(QRegularExpression(QStringLiteral("\\s+")), 1, 1));
    }
    // DHCP reads ON only when /var/lib/dhcp exists and holds at least one .leases file.
    const bool dhcp = QFileInfo::exists(QStringLiteral("/var/lib/dhcp"))
                      && !QDir(QStringLiteral("/var/lib/dhcp")).entryList({QStringLiteral("*.leases")}).isEmpty();
    addLine(text, QStringLiteral("IP address"), address);
    addLine(text, QStringLiteral("Submask"), mask);
    addLine(text, QStringLiteral("Gateway"), defaultGateway());
    addLine(text, QStringLiteral("DNS 1"), dns.value(0));
    addLine(text, QStringLiteral("DNS 2"), dns.value(1));
    addLine(text, QStringLiteral("DHCP"), dhcp ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

// The shared objects of a process, from the text of /proc/<pid>/maps.
QStringList modulesOf(const QString &maps)
{
    QStringList modules;
    QSet<QString> seen;
    const QStringList lines = maps.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // Lines without a slash are skipped, and the path runs from the first slash to the line's
        // end. A path is listed once, in the order first seen, even when it appears on several
        // lines.
        const int slash = line.indexOf(QLatin1Char('/'));
        if (slash < 0)
            continue;
        const QString path = line.mid(slash).trimmed();
        if (!seen.contains(path)) {
            seen.insert(path);
            modules.append(path);
        }
    }
    return modules;
}

void addModulesAndProcesses(QString &text, const QString &processSnapshot)
{
    addHeading(text, QStringLiteral("Modules"));
    // A non-empty snapshot is used in place of this process's own maps.
    const QString maps = processSnapshot.isEmpty() ? readTextFile(QStringLiteral("/proc/self/maps")) : processSnapshot;
    for (const QString &module : modulesOf(maps))
        text += QStringLiteral("  ") + module + QLatin1Char('\n');

    // Process names only: command lines may carry secrets.
    addHeading(text, QStringLiteral("Processes"));
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : pids) {
        bool numeric = false;
        // Only directories whose names parse as numbers are listed as processes; other entries
        // under /proc are skipped. The pid is right-aligned in 7 characters.
        pid.toLongLong(&numeric);
        if (numeric)
            text += QStringLiteral("  %1 %2\n")
                        .arg(pid, 7)
                        .arg(readTextFile(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed());
    }
}

} // namespace

ApplicationFacts ApplicationFacts::current()
{
    ApplicationFacts facts;
    // The process start, from its start time in clock ticks after boot.
    const QString stat = readTextFile(QStringLiteral("/proc/self/stat"));
    // The name sits in parentheses and may itself hold spaces or parentheses, so fields are split
    // after the last ')' and the space behind it.
    const QStringList afterName = stat.mid(stat.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
    const double startTicks = afterName.value(19).toDouble();
    const double upSeconds = readTextFile(QStringLiteral("/proc/uptime")).section(QLatin1Char(' '), 0, 0).toDouble();
    // Age is uptime less start ticks divided by ticks per second. An uptime of 1000 s and a start
    // of 50000 ticks at 100 ticks per second give an age of 500 s, so the start date is now minus
    // 500 s.
    const double ageSeconds = upSeconds - startTicks / double(sysconf(_SC_CLK_TCK));
    facts.startDate = QDateTime::currentDateTime().addMSecs(-qint64(ageSeconds * 1000));
    facts.name = QCoreApplication::applicationName();
    facts.version = QCoreApplication::applicationVersion();
    // The arguments after the program path, joined by single spaces.
    facts.parameters = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    // The compile time of this source file, as the preprocessor fixes it.
    facts.compilationDate = QStringLiteral(__DATE__ " " __TIME__);
    facts.programPath = QCoreApplication::applicationFilePath();
    facts.pid = QCoreApplication::applicationPid();
    return facts;
}

QString ApplicationFacts::toText() const
{
    QString text;
    const auto line = [&text](const char *name, const QString &value) {
        // Newlines in a value become spaces so each field stays on one line; fromText() then gets
        // the value back with spaces in their place.
        text += QLatin1String(name) + QLatin1Char('=') + QString(value).replace(QLatin1Char('\n'), QLatin1Char(' '))
                + QLatin1Char('\n');
    };
    line("StartDate", startDate.toString(Qt::ISODateWithMs));
    line("Name", name);
    line("Version", version);
    line("Parameters", parameters);
    line("CompilationDate", compilationDate);
    line("Program", programPath);
    line("Pid", QString::number(pid));
    return text;
}

ApplicationFacts ApplicationFacts::fromText(const QString &text)
{
    ApplicationFacts facts;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Only the text before the first '=' is the name, and the value keeps any further '='
        // characters. Lines with no known name are ignored, so missing fields keep their defaults.
        const QString name = line.section(QLatin1Char('='), 0, 0);
        const QString value = line.section(QLatin1Char('='), 1);
        if (name == QLatin1String("StartDate"))
            facts.startDate = QDateTime::fromString(value, Qt::ISODateWithMs);
        else if (name == QLatin1String("Name"))
            facts.name = value;
        else if (name == QLatin1String("Version"))
            facts.version = value;
        else if (name == QLatin1String("Parameters"))
            facts.parameters = value;
        else if (name == QLatin1String("CompilationDate"))
            facts.compilationDate = value;
        else if (name == QLatin1String("Program"))
            facts.programPath = value;
        else if (name == QLatin1String("Pid"))
            facts.pid = value.toLongLong();
    }
    return facts;
}

QString ExceptionInfo::duplicateKey() const
{
    // The top frame's code address can differ between builds; its text without the address is stable.
    const QString topFrame = stack.value(0).section(QLatin1Char(' '), 1);
    return type + QLatin1Char('\x1f') + message + QLatin1Char('\x1f') + topFrame;
}

QStringList currentStack(int skip)
{
    void *frames[MaxFrames];
    const int count = backtrace(frames, MaxFrames);
    // The frames to drop are skip plus currentStack's own frame, capped at count so the length
    // stays non-negative. With skip 1 from describeException(), the frames of both functions are
    // dropped.
    const int first = qMin(count, skip + 1); // and this function's own frame
    return describeFrames(frames + first, count - first);
}

QString moduleOfAddress(quintptr address)
{
    Dl_info info{};
    // Address 0, the default when no throw site was used, gives an empty module name without
    // calling dladdr.
    if (address && dladdr(reinterpret_cast<void *>(address), &info) && info.dli_fname)
        return QString::fromLocal8Bit(info.dli_fname);
    return {};
}

ExceptionInfo describeException(const std::exception &error)
{
    ExceptionInfo info;
    info.date = QDateTime::currentDateTime();
    info.type = demangle(typeid(error).name());
    info.message = QString::fromUtf8(error.what());
    info.shownMessage = textToShow(error);
    const ThrowSite &site = lastThrowSite();
    // The recorded throw site is used only when it holds the most-derived address of this very
    // exception object and more than the hook's own frame. Otherwise the stack is taken from the
    // caller of describeException, and the address stays 0.
    if (site.object == dynamic_cast<const void *>(&error) && site.frameCount > 1) {
        // Frame 0 is the hook; frame 1 is the code that threw.
        info.address = quintptr(site.frames[1]);
        info.stack = describeFrames(site.frames + 1, site.frameCount - 1);
    } else {
        info.stack = currentStack(1);
    }
    info.module = moduleOfAddress(info.address);
    return info;
}

ExceptionInfo describeUnknownException()
{
    ExceptionInfo info;
    info.date = QDateTime::currentDateTime();
    info.type = QStringLiteral("unknown exception");
    const ThrowSite &site = lastThrowSite();
    // With no object to match, the last recorded throw site is used whenever it has frames beyond
    // the hook; otherwise stack and address stay empty.
    if (site.frameCount > 1) {
        info.address = quintptr(site.frames[1]);
        info.stack = describeFrames(site.frames + 1, site.frameCount - 1);
    }
    info.module = moduleOfAddress(info.address);
    return info;
}

bool isPasswordEdit(const QWidget *widget)
{
    const auto *edit = qobject_cast<const QLineEdit *>(widget);
    // Any echo mode other than Normal counts as a password field, so PasswordEchoOnEdit and NoEcho
    // are masked too.
    return edit && edit->echoMode() != QLineEdit::Normal;
}

QString capturedControlText(const QWidget *widget)
{
    if (!widget)
        return {};
    // The password check comes before the QLineEdit case, which would otherwise return the hidden
    // text.
    if (isPasswordEdit(widget))
        return QStringLiteral("********");
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    // Text edits give at most their first 200 characters. A widget of none of the listed kinds
    // gives its window title.
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return plain->toPlainText().left(200);
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
        return rich->toPlainText().left(200);
    return widget->windowTitle();
}

ActiveControls ActiveControls::current()
{
    ActiveControls active;
    // Widgets are read only in a QApplication and from its main thread; otherwise every field
    // stays empty.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return active;
    QWidget *window = QApplication::activeWindow();
    QWidget *focus = QApplication::focusWidget();
    // Without an active window, the focus widget's top-level window stands in.
    if (!window && focus)
        window = focus->window();
    if (window) {
        active.formClass = QString::fromLatin1(window->metaObject()->className());
        active.formText = window->windowTitle();
    }
    if (focus) {
        active.controlClass = QString::fromLatin1(focus->metaObject()->className());
        active.controlText = capturedControlText(focus);
    }
    return active;
}

QString buildReportText(const ReportInput &input, unsigned sections)
{
    // Sections come in a fixed order, whatever the order of bits in the mask. The registers and
    // custom fields sections also need text to show.
    QString text = QStringLiteral("Error report of %1\n").arg(input.application.name);
    if (sections & ApplicationSection)
        addApplication(text, input.application);
    if (sections & ExceptionSection)
        addException(text, input.exception);
    if (sections & AssemblerAndCpuSection && !input.exception.cpuText.isEmpty()) {
        addHeading(text, QStringLiteral("Registers and code bytes"));
        text += input.exception.cpuText + QLatin1Char('\n');
    }
    if (sections & ActiveControlsSection)
        addActiveControls(text, input.active);
    if (sections & ComputerSection)
        addComputer(text);
    if (sections & OperatingSystemSection)
        addOperatingSystem(text);
    if (sections & NetworkSection)
        addNetwork(text);
    if (sections & CustomFieldsSection && !input.customFields.isEmpty()) {
        addHeading(text, QStringLiteral("Custom fields"));
        for (const QString &field : input.customFields)
            text += QStringLiteral("  ") + field + QLatin1Char('\n');
    }
    // The configuration error and the reproduction steps are added whenever present, independent
    // of the section mask.
    if (!input.configurationError.isEmpty()) {
        addHeading(text, QStringLiteral("Error report configuration"));
        text += QStringLiteral("  ") + input.configurationError + QLatin1Char('\n');
    }
    if (sections & ModulesAndProcessesSection)
        addModulesAndProcesses(text, input.processSnapshot);
    // Reproduction text is trimmed, and text of whitespace only adds no section.
    if (!input.reproduceText.trimmed().isEmpty()) {
        addHeading(text, QStringLiteral("Steps to reproduce"));
        text += input.reproduceText.trimmed() + QLatin1Char('\n');
    }
    return text;
}
