/*
 * Asks the operating system about the running process: its effective user, its short host name,
 * the file behind a code address, its own executable, and the code files mapped into it. The
 * parsing of the host-name result and of the maps text sits in separate functions that take their
 * input as arguments.
 */
#include "platform/system/SystemInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <climits>
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

QString OsUserName()
{
    const passwd *entry = getpwuid(geteuid());
    if (!entry || !entry->pw_name)
        return {};
    return QString::fromLocal8Bit(entry->pw_name);
}

QString localComputerNameFrom(int callResult, const QByteArray &buffer)
{
    if (callResult != 0)
        return QStringLiteral("unknown");
    // The name is cut at the first NUL, or the whole buffer is taken when there is none; then
    // "alpha.lan" becomes "alpha".
    QByteArray name = buffer.left(buffer.indexOf('\0') < 0 ? buffer.size() : buffer.indexOf('\0'));
    const int dot = name.indexOf('.');
    if (dot >= 0)
        name.truncate(dot);
    name = name.trimmed();
    if (name.isEmpty())
        return QStringLiteral("unknown");
    return QString::fromLocal8Bit(name);
}

QString GetLocalComputerName()
{
    QByteArray buffer(HOST_NAME_MAX + 1, '\0');
    // One byte less than the zero-filled buffer is passed, so even a truncated name still ends in
    // a NUL.
    const int result = gethostname(buffer.data(), static_cast<size_t>(buffer.size() - 1));
    return localComputerNameFrom(result, buffer);
}

QString GetModuleFilePath(const void *addressInModule)
{
    Dl_info info{};
    if (!addressInModule || dladdr(addressInModule, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return {};
    const QString name = QString::fromLocal8Bit(info.dli_fname);
    // The main program is reported by the name it was started with; give its real path.
    const QString canonical = QFileInfo(name).canonicalFilePath();
    // canonicalFilePath is empty when the name leads to no existing file, such as a bare program
    // name; such a name is returned only when it equals the program's own path.
    if (!canonical.isEmpty())
        return canonical;
    return GetProgramFilePath() == name ? name : QString();
}

QString GetProgramFilePath()
{
    const QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!path.isEmpty())
        return path;
    return QCoreApplication::applicationFilePath();
}

QStringList loadedModulePathsFromMaps(const QString &mapsText)
{
    // address perms offset dev inode path; code mappings carry an 'x' permission.
    static const QRegularExpression line(QStringLiteral("^\\S+\\s+\\S\\S(\\S)\\S*\\s+\\S+\\s+\\S+\\s+\\S+\\s+(/.*)$"),
                                         QRegularExpression::MultilineOption);
    QStringList paths;
    for (auto it = line.globalMatch(mapsText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString path = match.captured(2);
        // A line is kept when the third permission letter is "x" and the path starts with "/",
        // which leaves out anonymous and bracketed maps; deleted files and repeats drop out, so
        // each file appears once, at its first code mapping.
        if (match.captured(1) != QLatin1String("x") || path.endsWith(QLatin1String(" (deleted)"))
            || paths.contains(path))
            continue;
        paths.append(path);
    }
    return paths;
}

QStringList loadedModulePaths()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList paths = loadedModulePathsFromMaps(QString::fromLocal8Bit(maps.readAll()));
    const QString program = GetProgramFilePath();
    // The program is moved to the front only when it is among the mapped paths.
    if (paths.removeAll(program) > 0)
        paths.prepend(program);
    return paths;
}
