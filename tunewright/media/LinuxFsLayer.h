#pragma once

#include "media/FsLayer.h"

#include <QStringList>

// The folder tree's file system on Linux: mountinfo for the drives, directory listings for folders.
class LinuxFsLayer : public FsLayer {
public:
    QString documentsFolder() override;
    std::vector<Drive> drives() override;
    bool isReady(const Drive& drive) override;
    QString volumeName(const Drive& drive) override;
    bool folderExists(const QString& path) override;
    Listing listSubFolders(const QString& path) override;
    DriveLookup getDrive(const QString& path, Drive& drive) override;

private:
    QStringList m_listed; // mount points of the last drives()
};
