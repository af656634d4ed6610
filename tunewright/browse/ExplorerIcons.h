#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// The pictures of the folder tree and its header, by key ("MyDocuments", "Drive", "Removable",
// "Remote", "CDRom", "Folder", "FolderOpen", "Error", "Refresh", "Properties", ...): the desktop
// theme's icon, or the style's own when the theme has none.
namespace ExplorerIcons {

// An empty icon for a key the list does not hold.
QIcon icon(const QString& key);
// Every key, in the image list's order.
QStringList keys();

} // namespace ExplorerIcons
