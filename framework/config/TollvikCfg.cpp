/*
 * Finds the suite INI file and reads its paths, flags, server key and base connection string into
 * TTollvikIni. It then builds connection strings by overlaying items onto that base. File and
 * mount checks go through one shared, process-wide probe set that setProbes can partly replace.
 * Loaded does the locate-and-read work once creation ends. With OverrideSettings set, the stored
 * values come from the setters instead of the file. TKvCustomConfigInfo layers per-program lookups
 * over these values, with the INI values as defaults.
 */
#include "framework/config/TollvikCfg.h"

#include "platform/sql/SqlConnection.h"
#include "platform/system/IniFile.h"
#include "platform/system/MountTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kSuiteIniName = QStringLiteral("Tollvik.ini");
const QString kMobileIniName = QStringLiteral("Brenmoor.ini");
const QString kConfigFolderName = QStringLiteral("Tollvik.Cfg");
const QString kProgramFolderMarker = QStringLiteral("TOLLVIK.APP");

SuiteIniProbes &installedProbes()
{
    // One probe set serves every TTollvikIni in the process, so setProbes affects all of them.
    static SuiteIniProbes probes = SuiteIniProbes::system();
    return probes;
}

// The folder part of a file name, with its trailing separator.
QString folderOf(const QString &fileName)
{
    // "/srv/App/prog" gives "/srv/App/". A name without "/" gives an empty folder, which later
    // checks treat as the current folder.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : fileName.left(slash + 1);
}

bool isLocalDiskType(const QString &type)
{
    static const QStringList types = {
        QStringLiteral("ext2"),  QStringLiteral("ext3"),     QStringLiteral("ext4"),    QStringLiteral("xfs"),
        QStringLiteral("btrfs"), QStringLiteral("f2fs"),     QStringLiteral("jfs"),     QStringLiteral("reiserfs"),
        QStringLiteral("zfs"),   QStringLiteral("bcachefs"), QStringLiteral("ntfs"),    QStringLiteral("ntfs3"),
        QStringLiteral("vfat"),  QStringLiteral("exfat"),    QStringLiteral("fuseblk"), QStringLiteral("hfsplus"),
    };
    // Only these types count as local disks. Any other type that is not a network type is never
    // searched.
    return types.contains(type);
}

bool isRemovableBlockDevice(const QString &device)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    // /dev/sdb1 -> /sys/class/block/sdb1/../removable (the whole disk's flag).
    const QString name = QFileInfo(device).canonicalFilePath().section(QLatin1Char('/'), -1);
    if (name.isEmpty())
        return false;
    // A partition's own removable flag is tried first, then its parent disk's. An unreadable flag
    // means not removable.
    for (const QString &flag : {QStringLiteral("/sys/class/block/%1/removable").arg(name),
                                QStringLiteral("/sys/class/block/%1/../removable").arg(name)}) {
        QFile file(flag);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll().trimmed() == "1";
    }
    return false;
}

// $VAR, ${VAR} and %VAR% replaced by the variable's value; a reference to a variable that is
// not set stays as written.
QString expandEnvironmentReferences(const QString &text)
{
    static const QRegularExpression reference(
        QStringLiteral(R"(\$\{([A-Za-z_][A-Za-z0-9_]*)\}|\$([A-Za-z_][A-Za-z0-9_]*)|%([A-Za-z_][A-Za-z0-9_]*)%)"));
    QString result;
    qsizetype done = 0;
    // Text between matches is copied as is. For example, with HOME=/h, "${HOME}/x;%NOPE%" gives
    // "/h/x;%NOPE%".
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QByteArray name = (match.captured(1) + match.captured(2) + match.captured(3)).toLocal8Bit();
        result += text.mid(done, match.capturedStart() - done);
        result +=
            qEnvironmentVariableIsSet(name.constData()) ? qEnvironmentVariable(name.constData()) : match.captured();
        done = match.capturedEnd();
    }
    return result + text.mid(done);
}

} // namespace

SuiteIniProbes SuiteIniProbes::system()
{
    SuiteIniProbes probes;
    probes.programFile = [] {
        // Before an application object exists, the running executable is read through
        // /proc/self/exe.
        if (QCoreApplication::instance())
            return QCoreApplication::applicationFilePath();
        return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    };
    probes.fileExists = [](const QString &name) { return QFileInfo(name).isFile(); };
    probes.mountPoints = [] { return suiteIniMountPoints(MountTable::current(), isRemovableBlockDevice); };
    return probes;
}

QStringList suiteIniMountPoints(const MountTable &mounts, const std::function<bool(const QString &)> &isRemovableDevice)
{
    QStringList points;
    for (const MountEntry &entry : mounts.entries()) {
        const bool network = MountTable::isNetworkFileSystemType(entry.fileSystemType);
        // Network mounts are always kept. Local disk types are kept only when their device is not
        // removable, and all others are skipped. Duplicates are dropped and the list is sorted, so
        // the search order is stable.
        if (!network && !(isLocalDiskType(entry.fileSystemType) && !isRemovableDevice(entry.device)))
            continue;
        if (!points.contains(entry.mountPoint))
            points << entry.mountPoint;
    }
    points.sort();
    return points;
}

// ---- TTollvikIni

TTollvikIni::TTollvikIni(QObject *owner, Creation creation)
    : QObject(owner)
    , m_loading(creation == Creation::FromStoredDefinition)
{
    // Built in code, the object loads at once. Built from a stored definition, it waits for Loaded
    // so nothing is read while its properties are still being set.
    if (!m_loading)
        Loaded();
}

TTollvikIni::~TTollvikIni() = default;

void TTollvikIni::setProbes(const SuiteIniProbes &probes)
{
    // Probes left unset fall back to the system ones, not to the previously installed set.
    SuiteIniProbes merged = SuiteIniProbes::system();
    if (probes.programFile)
        merged.programFile = probes.programFile;
    if (probes.fileExists)
        merged.fileExists = probes.fileExists;
    if (probes.mountPoints)
        merged.mountPoints = probes.mountPoints;
    installedProbes() = merged;
}

void TTollvikIni::resetProbes()
{
    installedProbes() = SuiteIniProbes::system();
}

void TTollvikIni::Loaded()
{
    m_loading = false;
    // The mobile flag is settled before the file is located, and locating runs only when no file
    // name was forced.
    updateIsMobile();
    if (!FOverrideIniFileName)
        FTollvikIni = LocateSuiteIni();
    ReadSettings();
}

void TTollvikIni::updateIsMobile()
{
    if (FOverrideSettings)
        return;
    const QString folder = folderOf(installedProbes().programFile()).trimmed();
    FIsMobile = installedProbes().fileExists(folder + kMobileIniName);
}

QString TTollvikIni::LocateSuiteIni(const QString &fileName)
{
    const SuiteIniProbes &probes = installedProbes();
    // With an empty fileName the search starts from the program's own folder.
    const QString startFolder = folderOf(fileName.isEmpty() ? probes.programFile() : fileName);

    // Presence is tested on the trimmed folder. The returned path keeps the folder as given and
    // must exist as well, else EIniFileException.
    if (probes.fileExists(startFolder.trimmed() + kMobileIniName)) {
        const QString mobile = startFolder + kMobileIniName;
        if (!probes.fileExists(mobile))
            throw EIniFileException(QStringLiteral("Brenmoor.ini not found"));
        return mobile;
    }

    QStringList candidates;
    // The suite's configuration folder beside its program folder: /srv/Suite/TOLLVIK.APP/Tamorix/
    // gives /srv/Suite/Tollvik.Cfg/Tollvik.ini. Without the marker, relative to the current folder.
    QString folder = startFolder.trimmed();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype marker = folder.indexOf(kProgramFolderMarker, 0, Qt::CaseInsensitive);
    const QString before = marker < 0 ? QString() : folder.left(marker);
    // The marker is matched without regard to case after backslashes become slashes. Without the
    // marker this candidate is relative, for example "Tollvik.Cfg/Tollvik.ini".
    candidates << before + kConfigFolderName + QLatin1Char('/') + kSuiteIniName;
    // The root stands for the program's drive, mounted file systems for drives C to Z.
    const QString inRoot = kConfigFolderName + QLatin1Char('/') + kSuiteIniName;
    candidates << QLatin1Char('/') + inRoot;
    for (const QString &mountPoint : probes.mountPoints())
        candidates << (mountPoint.endsWith(QLatin1Char('/')) ? mountPoint : mountPoint + QLatin1Char('/')) + inRoot;

    // The first existing candidate wins in this order: beside the program folder, the root, then
    // each searched mount point. A relative hit is made absolute against the current folder.
    for (const QString &candidate : std::as_const(candidates)) {
        if (probes.fileExists(candidate))
            return QDir::isRelativePath(candidate) ? QDir::current().absoluteFilePath(candidate) : candidate;
    }
    throw EIniFileException(QStringLiteral("Tollvik.ini not found."));
}

void TTollvikIni::ReadSettings()
{
    // Under OverrideSettings the setters' values stay untouched.
    if (FOverrideSettings)
        return;
    const IniFile ini = IniFile::load(FTollvikIni);
    const QString paths = QStringLiteral("Paths");
    FHelpFilePath = ini.readString(paths, QStringLiteral("HelpPath"));
    FLogFilePath = ini.readString(paths, QStringLiteral("LogPath"));
    FPagingEnabled = ini.readBool(QStringLiteral("Paging"), QStringLiteral("Enabled"), false);
    FServerKey = ini.readString(QStringLiteral("Server"), QStringLiteral("ServerKey"));
    FLibPathUnexpanded = ini.readString(paths, QStringLiteral("LibPath"));
    // A missing connection string is fatal. The fields above are already replaced by then.
    FBaseConnectionString = ini.readString(QStringLiteral("DataProvider"), QStringLiteral("ConnStr"));
    if (FBaseConnectionString.isEmpty())
        throw EIniFileException(
            QStringLiteral("Database connection information not found in %1 (DataProvider.ConnStr)").arg(FTollvikIni));
}

namespace {

// A connection string as a list of items; names (before the first "=") compare without
// regard to case, items are kept as written.
QStringList connectionItems(const QString &text)
{
    QStringList items = text.split(QLatin1Char(';'));
    // A trailing ";" would leave an empty last item, so "A=1;B=2;" gives two items. An empty text
    // stays a single empty item.
    if (items.size() > 1 && items.last().isEmpty())
        items.removeLast();
    return items;
}

QString itemName(const QString &item)
{
    const qsizetype equals = item.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : item.left(equals);
}

QString itemValue(const QString &item)
{
    const qsizetype equals = item.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : item.mid(equals + 1);
}

// Items without "=" have no name and are never found by one.
qsizetype indexOfName(const QStringList &items, const QString &name)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).contains(QLatin1Char('=')) && itemName(items.at(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

QString TTollvikIni::ApplyConnectionStringOverlay(const QString &baseString, const QString &overlay)
{
    QStringList items = connectionItems(baseString);
    const QStringList overlayItems = connectionItems(overlay);
    for (const QString &overlayItem : overlayItems) {
        const QString name = itemName(overlayItem);
        // For a name that repeats in the overlay, the first occurrence's value is used each time.
        const qsizetype first = indexOfName(overlayItems, name);
        const QString value = first < 0 ? QString() : itemValue(overlayItems.at(first));
        const qsizetype index = indexOfName(items, name);
        // A non-empty value replaces the base item in place, spelled as in the overlay, or is
        // appended. An empty value removes the first matching base item. For example, base
        // "Server=a;User=u;Pwd=p" with overlay "user=v;Pwd=" gives "Server=a;user=v".
        if (!value.isEmpty()) {
            if (index < 0)
                items << name + QLatin1Char('=') + value;
            else
                items[index] = name + QLatin1Char('=') + value;
        } else if (index >= 0) {
            items.removeAt(index);
        }
    }
    return items.join(QLatin1Char(';'));
}

QString TTollvikIni::ConnectionString() const
{
    return ApplyConnectionStringOverlay(FBaseConnectionString, FConnectionStringOverlay);
}

QString TTollvikIni::LibPath() const
{
    QString value = expandEnvironmentReferences(FLibPathUnexpanded);
    // UNC paths and drive-letter paths are returned after expansion only, with no slash
    // conversion.
    if (value.startsWith(QLatin1String("//")) || value.startsWith(QLatin1String("\\\\"))
        || (value.size() > 1 && value.at(1) == QLatin1Char(':')))
        return value;
    value.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The root plays the INI file's drive; mapped drives need no expansion here.
    if (value.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(value);
    // A relative path is resolved against the INI file's folder: "..\Lib" with
    // /srv/S/Tollvik.Cfg/Tollvik.ini gives /srv/S/Lib.
    const QString folder = QFileInfo(FTollvikIni).absolutePath();
    return QDir::cleanPath(folder + QLatin1Char('/') + value);
}

// ---- setters

void TTollvikIni::checkOverrideSettings(const char *property) const
{
    if (!FOverrideSettings)
        throw Exception(QStringLiteral("Cannot set %1 when OverrideSettings is False").arg(QLatin1String(property)));
}

void TTollvikIni::SetOverrideSettings(bool value)
{
    FOverrideSettings = value;
    // Turning the override off rereads the file and discards the values set by hand, unless still
    // loading.
    if (!value && !m_loading)
        ReadSettings();
}

void TTollvikIni::SetOverrideIniFileName(bool value)
{
    FOverrideIniFileName = value;
    if (m_loading)
        return;
    // Turning the override on keeps the current file until SetTollvikIni names one. Turning it off
    // locates the file again and rereads it.
    updateIsMobile();
    if (!value) {
        FTollvikIni = LocateSuiteIni();
        ReadSettings();
    }
}

void TTollvikIni::SetTollvikIni(const QString &value)
{
    if (!FOverrideIniFileName)
        throw Exception(QStringLiteral("Cannot set TollvikIni when OverrideIniFileName is False"));
    // The file must exist by the installed probe before it is taken; while loading it is not read
    // yet.
    if (!installedProbes().fileExists(value))
        throw EIniFileException(QStringLiteral("File not found: '%1'").arg(value));
    FTollvikIni = value;
    if (!m_loading)
        ReadSettings();
}

void TTollvikIni::SetConnectionString(const QString &value)
{
    checkOverrideSettings("ConnectionString");
    // This replaces only the base string; ConnectionString() still applies the overlay on top.
    FBaseConnectionString = value;
}

void TTollvikIni::SetHelpFilePath(const QString &value)
{
    checkOverrideSettings("HelpFilePath");
    FHelpFilePath = value;
}

void TTollvikIni::SetIsMobile(bool value)
{
    checkOverrideSettings("IsMobile");
    FIsMobile = value;
}

void TTollvikIni::SetLogFilePath(const QString &value)
{
    checkOverrideSettings("LogFilePath");
    FLogFilePath = value;
}

void TTollvikIni::SetPagingEnabled(bool value)
{
    checkOverrideSettings("PagingEnabled");
    FPagingEnabled = value;
}

void TTollvikIni::SetServerKey(const QString &value)
{
    checkOverrideSettings("ServerKey");
    FServerKey = value;
}

void TTollvikIni::SetLibPathUnexpanded(const QString &value)
{
    checkOverrideSettings("LibPathUnexpanded");
    FLibPathUnexpanded = value;
}

// ---- TKvCustomConfigInfo

QString TKvCustomConfigInfo::GetConnectString(const QString &AProgramID)
{
    const QString base = ConnectionString();
    // Without a base string or a program ID no lookup runs and the result is empty.
    if (base.isEmpty() || AProgramID.isEmpty())
        return QString();
    // The base string is the default chosen when the program's UseInitial is set. An empty result,
    // from no row or skipped lookups, is returned without the overlay.
    const QString result = LookupProgramSetting(AProgramID, QStringLiteral("ConnString"), base);
    if (result.isEmpty())
        return result;
    return ApplyConnectionStringOverlay(result, ConnectionStringOverlay());
}

QString TKvCustomConfigInfo::GetHelpPath(const QString &AProgramID)
{
    if (ConnectionString().isEmpty() || AProgramID.isEmpty())
        return QString();
    // The INI help path is the default for UseInitial programs.
    return LookupProgramSetting(AProgramID, QStringLiteral("HelpFile"), HelpFilePath());
}

QString TKvCustomConfigInfo::GetLogPath(const QString &AProgramID)
{
    if (ConnectionString().isEmpty() || AProgramID.isEmpty())
        return QString();
    // The INI log path is the default for UseInitial programs.
    return LookupProgramSetting(AProgramID, QStringLiteral("LogFile"), LogFilePath());
}

std::unique_ptr<SqlConnection> TKvCustomConfigInfo::TakeLookupConnection(const QString &)
{
    // This base class owns no lookup connection, so there is never one to hand over.
    return nullptr;
}
