#pragma once

#include <QIcon>
#include <QString>

// The pictures of the folder tree and its header, the file lists and the tag editor's toolbar, by key
// ("MyDocuments", "Drive", "Removable", "Remote", "CDRom", "Folder", "FolderOpen", "Error", "Refresh",
// "Properties", "MP3File", "Play", "Save", ...): the desktop theme's icon, or the style's own when the
// theme has none.
namespace ExplorerIcons {

QIcon icon(const QString& key);

} // namespace ExplorerIcons
