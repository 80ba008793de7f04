#pragma once

#include <QList>
#include <QString>

// One line of the system's mount table.
struct MountEntry
{
    QString device;
    QString mountPoint;
    QString fileSystemType;
};

// The mounted file systems, read from /proc/self/mounts (or given, for tests).
class MountTable
{
public:
    static MountTable current();
    static MountTable fromText(const QString &mountsText);

    const QList<MountEntry> &entries() const { return m_entries; }

    // The mount that holds a path: the entry with the longest mount point that prefixes it.
    const MountEntry *mountOf(const QString &absolutePath) const;
    bool isOnNetworkFileSystem(const QString &absolutePath) const;

    // NFS, CIFS/SMB, sshfs and other file systems reached over a network.
    static bool isNetworkFileSystemType(const QString &type);

private:
    QList<MountEntry> m_entries;
};
