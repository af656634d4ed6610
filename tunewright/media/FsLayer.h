#pragma once

#include <QByteArray>
#include <QString>
#include <sys/stat.h>
#include <vector>

// What the folder tree and the safe rename ask of the file system and the mount table; tests put a fake in
// its place.
class FsLayer {
public:
    struct Drive {
        QString path;      // the mount point, the drive root's key
        int type = 2;      // 1 removable, 2 fixed, 3 network, 4 CD-ROM, 0 unknown
        QString shareName; // the mount source of a network drive
    };
    struct SubFolder {
        QString name;
        QString path;
        bool system = false; // the mount point of a pseudo file system
        bool failed = false; // this one could not be read; source and description say why
        QString source;
        QString description;
    };
    struct Listing {
        bool ok = true; // false: the folder could not be read at all
        QString source;
        QString description;
        std::vector<SubFolder> folders; // sorted by name
    };
    enum class DriveLookup { Found, Unavailable, Other };

    virtual ~FsLayer() = default;
    virtual QString documentsFolder() = 0;
    // "/" first, then the mount points of real file systems sorted by path.
    virtual std::vector<Drive> drives() = 0;
    virtual bool isReady(const Drive& drive) = 0;
    virtual QString volumeName(const Drive& drive) = 0;
    virtual bool folderExists(const QString& path) = 0;
    virtual Listing listSubFolders(const QString& path) = 0;
    // Found with the drive's present state; Unavailable for a listed mount point no longer mounted;
    // Other for any path that was never a drive.
    virtual DriveLookup getDrive(const QString& path, Drive& drive) = 0;

    // The system calls of a rename that never replaces a file; each answers 0 or the call's errno. They
    // are the real calls unless a test makes one fail the way a file system without the call would.
    // renameat2 with RENAME_NOREPLACE.
    virtual int renameNoReplace(const QByteArray& from, const QByteArray& to);
    virtual int hardLink(const QByteArray& from, const QByteArray& to);
    virtual int removeName(const QByteArray& path);
    // rename, which replaces what holds `to`.
    virtual int renameOver(const QByteArray& from, const QByteArray& to);
    // lstat, which finds a name the way the mount compares names (without case on some).
    virtual int statName(const QByteArray& path, struct stat& status);
};
