#pragma once

#include "platform/RenameCalls.h"

#include <QString>
#include <vector>

// What the folder tree and the safe rename ask of the file system and the mount table (the rename's calls are
// those of RenameCalls); tests put a fake in its place.
class FsLayer : public RenameCalls {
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
};
