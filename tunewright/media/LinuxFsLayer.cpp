/*
 * Answers the folder tree's questions from the mount table and the file system. drives() lists the
 * mounts and remembers their paths in m_listed; getDrive() relies on that record to tell an
 * unmounted drive from a path that never was one, so drives() has to run first. listSubFolders()
 * needs no such state: it reads one directory and marks the entries where pseudo file systems are
 * mounted. These three read the mount table anew on each call that needs it.
 */
#include "media/LinuxFsLayer.h"

#include "media/MountTable.h"
#include "media/cSpecialFolder.h"
#include "media/modFileFunction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

// The block device's own "removable" flag, or its parent disk's for a partition.
bool removableDevice(const QString& source)
{
    if (!source.startsWith(QLatin1String("/dev/")))
        return false;
    // Resolves links under /dev to the real node, whose last part is the name used in
    // /sys/class/block; a node that does not exist gives an empty path.
    const QString device = QFileInfo(source).canonicalFilePath().section(QLatin1Char('/'), -1);
    if (device.isEmpty())
        return false;
    const QString sysPath = QFileInfo(QStringLiteral("/sys/class/block/") + device).canonicalFilePath();
    // For sdb1 the resolved folder lies inside that of sdb, so the second candidate reads the flag
    // of the whole disk.
    for (const QString& candidate :
         {sysPath + QStringLiteral("/removable"), sysPath + QStringLiteral("/../removable")}) {
        QFile flag(candidate);
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
    }
    return false;
}

FsLayer::Drive driveOf(const MountEntry& entry)
{
    return {entry.mountPoint, MountTable::driveType(entry, removableDevice(entry.source)), entry.source};
}

} // namespace

QString LinuxFsLayer::documentsFolder()
{
    return cSpecialFolder().GetSpecialFolderLocation(nullptr, cSpecialFolder::Personal);
}

std::vector<FsLayer::Drive> LinuxFsLayer::drives()
{
    std::vector<Drive> result;
    std::vector<MountEntry> real;
    // Stands in as a fixed drive when the mount table has no entry for "/", so the result is never
    // empty and back() below is valid.
    Drive root{QStringLiteral("/"), 2, QString()};
    for (const MountEntry& entry : MountTable::read()) {
        if (entry.mountPoint == QLatin1String("/"))
            root = Drive{QStringLiteral("/"), MountTable::driveType(entry, false), entry.source};
        else if (MountTable::isDrive(entry))
            real.push_back(entry);
    }
    // Puts equal mount points side by side, which the comparison with the last drive added relies
    // on. The root stays out of the sort and so comes first.
    std::sort(real.begin(), real.end(),
              [](const MountEntry& a, const MountEntry& b) { return a.mountPoint < b.mountPoint; });
    result.push_back(root);
    for (const MountEntry& entry : real) {
        // A point mounted over twice shows once.
        if (result.back().path != entry.mountPoint)
            result.push_back(driveOf(entry));
    }
    // Replaced, not extended: a mount point absent from the latest list counts as Other in
    // getDrive().
    m_listed.clear();
    for (const Drive& d : result)
        m_listed << d.path;
    return result;
}

bool LinuxFsLayer::isReady(const Drive& drive)
{
    struct statvfs st;
    return ::statvfs(QFile::encodeName(drive.path).constData(), &st) == 0;
}

QString LinuxFsLayer::volumeName(const Drive& drive)
{
    return QStorageInfo(drive.path).name();
}

bool LinuxFsLayer::folderExists(const QString& path)
{
    return modFileFunction::FolderExists(path);
}

FsLayer::Listing LinuxFsLayer::listSubFolders(const QString& path)
{
    Listing listing;
    // Exactly one slash joins folder and name, "/" giving "/home" and "/media" giving
    // "/media/usb", so that sub.path can match a mount point below.
    const QString folder = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    // No path is no folder; "" must not become the root "/".
    DIR* dir = path.isEmpty() ? nullptr : ::opendir(QFile::encodeName(folder).constData());
    // opendir was not called, so errno is set by hand for the description below.
    if (path.isEmpty())
        errno = ENOENT;
    if (!dir) {
        listing.ok = false;
        listing.source = QStringLiteral("FileSystem");
        listing.description = QString::fromLocal8Bit(std::strerror(errno));
        return listing;
    }
    QSet<QString> systemFolders;
    for (const MountEntry& entry : MountTable::read()) {
        if (MountTable::isPseudo(entry.fsType))
            systemFolders.insert(entry.mountPoint);
    }
    const int fd = ::dirfd(dir);
    while (const dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
            continue;
        bool isFolder = d->d_type == DT_DIR;
        // A link counts as a folder when its target is one, since fstatat with flags 0 follows it;
        // a broken link is left out. Some file systems report DT_UNKNOWN, so those entries are
        // checked the same way.
        if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
            struct stat st;
            isFolder = ::fstatat(fd, d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (!isFolder)
            continue;
        SubFolder sub;
        sub.name = QFile::decodeName(d->d_name);
        sub.path = folder + sub.name;
        sub.system = systemFolders.contains(sub.path);
        listing.folders.push_back(sub);
    }
    ::closedir(dir);
    std::sort(listing.folders.begin(), listing.folders.end(), [](const SubFolder& a, const SubFolder& b) {
        // Names differing only in case compare equal here, so the exact comparison settles their
        // order: "Music" comes before "music".
        const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return listing;
}

FsLayer::DriveLookup LinuxFsLayer::getDrive(const QString& path, Drive& drive)
{
    if (!m_listed.contains(path))
        return DriveLookup::Other;
    for (const MountEntry& entry : MountTable::read()) {
        if (entry.mountPoint == path) {
            drive = driveOf(entry);
            return DriveLookup::Found;
        }
    }
    if (path == QLatin1String("/")) {
        drive = Drive{path, 2, QString()};
        return DriveLookup::Found;
    }
    return DriveLookup::Unavailable;
}
