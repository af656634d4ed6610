#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// One line of /proc/self/mountinfo.
struct MountEntry {
    QString root; // the folder of the file system that is mounted ("/" unless a bind mount)
    QString mountPoint;
    QString fsType;
    QString source; // "/dev/sdb1", "//nas/music", "srv:/export/music"
};

// The mount table and the rules that turn its entries into the folder tree's drives.
class MountTable {
public:
    // Entries of mountinfo text in table order; octal escapes such as \040 decoded.
    static std::vector<MountEntry> parse(const QByteArray& text);
    // The running system's table.
    static std::vector<MountEntry> read();

    // proc, sysfs, tmpfs and the like: never a drive, and their mount points count as system folders.
    static bool isPseudo(const QString& fsType);
    // A file system worth a drive root: not pseudo, not a bind mount of a sub-folder, not a portal.
    static bool isDrive(const MountEntry& entry);
    // 1 removable, 3 network, 4 CD-ROM, 0 unknown (an unrecognised FUSE file system), 2 fixed.
    static int driveType(const MountEntry& entry, bool removableDevice);
};
