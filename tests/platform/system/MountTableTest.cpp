/*
 * Builds a MountTable from text in the mount-table layout (device, mount point, type, options, two
 * numbers). It checks that each path maps to its innermost mount and is correctly classed as on a
 * network file system or not.
 */
#include "platform/system/MountTable.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

TEST(MountTableTest, FindsTheInnermostMountAndItsKind)
{
    const MountTable table = MountTable::fromText(QStringLiteral("/dev/vda / ext4 rw 0 0\n"
                                                                 "proc /proc proc rw 0 0\n"
                                                                 "server:/export /srv/help nfs4 rw 0 0\n"
                                                                 "//host/share /mnt/share cifs rw 0 0\n"
                                                                 "user@host:/docs /mnt/my\\040docs fuse.sshfs rw 0 0\n"
                                                                 "/dev/vdb /srv/help/local ext4 rw 0 0\n"));

    struct Case
    {
        const char *path;
        const char *mountPoint;
        bool network;
    };
    // "/srv/help/local" wins over "/srv/help" because it is the deeper mount. "/srv/helpdesk" only
    // shares the characters "/srv/help", not a whole path component, so it falls back to "/". The
    // table's "\040" must read back as the space in "/mnt/my docs". Here nfs4, cifs and fuse.sshfs
    // count as network; ext4 does not.
    const Case cases[] = {
        {"/home/clerk/Help.chm", "/", false},
        {"/srv/help/Velkor_Tamor.chm", "/srv/help", true},
        {"/srv/help/local/Help.chm", "/srv/help/local", false},
        {"/srv/helpdesk/Help.chm", "/", false},
        {"/mnt/share/Help.chm", "/mnt/share", true},
        {"/mnt/my docs/Help.chm", "/mnt/my docs", true},
    };
    for (const Case &c : cases) {
        const MountEntry *entry = table.mountOf(QString::fromUtf8(c.path));
        ASSERT_NE(entry, nullptr) << c.path;
        EXPECT_EQ(entry->mountPoint, QString::fromUtf8(c.mountPoint)) << c.path;
        EXPECT_EQ(table.isOnNetworkFileSystem(QString::fromUtf8(c.path)), c.network) << c.path;
    }
}
