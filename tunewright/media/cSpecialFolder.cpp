/*
 * Maps four folder numbers to Qt's standard paths, with the home folder in place of a missing one
 * and an empty string for other numbers.
 */
#include "media/cSpecialFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString existingOrHome(QStandardPaths::StandardLocation location)
{
    // writableLocation may name a folder that does not exist, so the path counts only when it is a
    // directory.
    const QString path = QStandardPaths::writableLocation(location);
    return !path.isEmpty() && QFileInfo(path).isDir() ? path : QDir::homePath();
}
} // namespace

QString cSpecialFolder::GetSpecialFolderLocation(QWidget* /*hWnd*/, int CSIDL) const
{
    switch (CSIDL) {
    case Personal:
        return existingOrHome(QStandardPaths::DocumentsLocation);
    case MyMusic:
        return existingOrHome(QStandardPaths::MusicLocation);
    case Desktop:
        return existingOrHome(QStandardPaths::DesktopLocation);
    case Profile:
        return QDir::homePath();
    default:
        return QString();
    }
}
