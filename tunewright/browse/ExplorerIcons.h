#pragma once

#include <QIcon>
#include <QString>

// The pictures of the folder tree and its header, by key ("MyDocuments", "Drive", "Removable",
// "Remote", "CDRom", "Folder", "FolderOpen", "Error", "Refresh", "Properties", ...): the desktop
// theme's icon, or the style's own when the theme has none.
namespace ExplorerIcons {

QIcon icon(const QString& key);

} // namespace ExplorerIcons
