/*
 * Parses the kernel's mount list into entries and answers which mount holds a path and whether
 * that mount's file system is reached over a network. current reads /proc/self/mounts and passes
 * the text to fromText; mountOf checks every entry with pathIsBelow and keeps the longest match;
 * isOnNetworkFileSystem checks that entry's type against a fixed list.
 */
#include "platform/system/MountTable.h"

#include <QFile>
#include <QStringList>

namespace {

// /proc/self/mounts writes blanks, tabs, newlines and backslashes in names as octal escapes.
QString unescapeMountField(const QString &field)
{
    QString result;
    result.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // An escape is a backslash and three octal digits, "\040" giving a space; a backslash not
        // followed by three valid octal digits is copied as it is.
        if (field.at(i) == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                result += QChar(code);
                i += 3;
                continue;
            }
        }
        result += field.at(i);
    }
    return result;
}

bool pathIsBelow(const QString &path, const QString &mountPoint)
{
    // The root prefixes every absolute path; the general rule below would demand a "//" prefix
    // instead.
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // Paths are compared as whole components: "/home" holds "/home/a" but not "/homes".
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

} // namespace

MountTable MountTable::current()
{
    QFile file(QStringLiteral("/proc/self/mounts"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return MountTable();
    return fromText(QString::fromLocal8Bit(file.readAll()));
}

MountTable MountTable::fromText(const QString &mountsText)
{
    MountTable table;
    const QStringList lines = mountsText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // Only the first three blank-separated fields (device, mount point, type) are kept, and
        // the type is taken without unescaping.
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 3)
            continue;
        table.m_entries.append({unescapeMountField(fields.at(0)), unescapeMountField(fields.at(1)), fields.at(2)});
    }
    return table;
}

const MountEntry *MountTable::mountOf(const QString &absolutePath) const
{
    const MountEntry *best = nullptr;
    // For example, with entries "/", "/home" and a second "/home", the path "/home/a" gets the
    // second "/home" entry.
    for (const MountEntry &entry : m_entries) {
        if (!pathIsBelow(absolutePath, entry.mountPoint))
            continue;
        // A later mount over the same point hides the earlier one, so ">=".
        if (!best || entry.mountPoint.size() >= best->mountPoint.size())
            best = &entry;
    }
    return best;
}

bool MountTable::isOnNetworkFileSystem(const QString &absolutePath) const
{
    const MountEntry *entry = mountOf(absolutePath);
    return entry && isNetworkFileSystemType(entry->fileSystemType);
}

bool MountTable::isNetworkFileSystemType(const QString &type)
{
    static const QStringList networkTypes = {
        QStringLiteral("nfs"),         QStringLiteral("nfs4"),        QStringLiteral("cifs"),
        QStringLiteral("smb3"),        QStringLiteral("smbfs"),       QStringLiteral("ncpfs"),
        QStringLiteral("afs"),         QStringLiteral("9p"),          QStringLiteral("ceph"),
        QStringLiteral("glusterfs"),   QStringLiteral("lustre"),      QStringLiteral("davfs"),
        QStringLiteral("fuse.sshfs"),  QStringLiteral("fuse.davfs2"), QStringLiteral("fuse.glusterfs"),
        QStringLiteral("fuse.rclone"),
    };
    // The type is lower-cased first, so "NFS" matches as well.
    return networkTypes.contains(type.toLower());
}
