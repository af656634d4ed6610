/*
 * Feeds MountTable a hand-written mountinfo text and checks the three steps built on it: parse()
 * splits the lines into entries, isDrive() picks those to show as drives, and driveType() gives
 * each a number. No real mount is read, so the result doesn't depend on the machine.
 */
#include "media/MountTable.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

TEST(MountTable, ParsesMountinfoAndPicksTheDrives)
{
    // Fields such as shared:1 are optional, so the file system type has to be found by the lone
    // "-" and not by counting columns. A blank in a path is written as the octal escape \040.
    const QByteArray text = "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
                            "25 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                            "30 25 8:17 / /mnt/My\\040Music rw shared:5 - ext4 /dev/sdb1 rw\n"
                            "31 25 8:17 /sub /srv/bound rw - ext4 /dev/sdb1 rw\n"
                            "32 25 0:50 / /mnt/nas rw - cifs //nas/music rw\n"
                            "33 25 11:0 / /media/u/CD rw - iso9660 /dev/sr0 ro\n"
                            "34 25 8:33 / /run/media/u/STICK rw - vfat /dev/sdc1 rw\n"
                            "35 25 0:60 / /run/user/0/doc rw - fuse.portal portal rw\n"
                            "36 25 0:61 / /mnt/odd rw - fuse.mystery src rw\n"
                            "37 25 0:25 / /run rw - tmpfs tmpfs rw\n"
                            "garbage line\n";
    const std::vector<MountEntry> entries = MountTable::parse(text);
    // Eleven lines give ten entries: the garbage line is dropped without spoiling the others.
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[2].mountPoint, QStringLiteral("/mnt/My Music"));
    EXPECT_EQ(entries[3].root, QStringLiteral("/sub"));
    EXPECT_EQ(entries[4].source, QStringLiteral("//nas/music"));

    QStringList drives;
    QList<int> types;
    for (const MountEntry& e : entries) {
        if (MountTable::isDrive(e)) {
            drives << e.mountPoint;
            types << MountTable::driveType(e, false);
        }
    }
    // Left out are proc, the bind mount of /sub, the portal and the tmpfs. An unknown FUSE type
    // still counts as a drive, with type 0.
    EXPECT_EQ(drives, (QStringList{"/", "/mnt/My Music", "/mnt/nas", "/media/u/CD", "/run/media/u/STICK", "/mnt/odd"}));
    EXPECT_EQ(types, (QList<int>{2, 2, 3, 4, 1, 0}));
    // The same ext4 entry gave 2 above; the flag alone turns it into 1.
    EXPECT_EQ(MountTable::driveType(entries[2], true), 1);
    EXPECT_TRUE(MountTable::isPseudo(QStringLiteral("tmpfs")));
    EXPECT_FALSE(MountTable::isPseudo(QStringLiteral("ext4")));
}
