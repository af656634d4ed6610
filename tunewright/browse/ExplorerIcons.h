#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// The pictures of the folder tree and its header, the file lists and the tag editor's toolbar, by key
// ("MyDocuments", "Drive", "Removable", "Remote", "CDRom", "Folder", "FolderOpen", "Error", "Refresh",
// "Properties", "MP3File", "Play", "Save", ...): the desktop theme's icon, or the style's own when the
// theme has none.
namespace ExplorerIcons {

// An empty icon for a key the list does not hold.
QIcon icon(const QString& key);
// The keys of the explorer image list, in its order (the tag editor's pictures are not among them).
QStringList keys();

} // namespace ExplorerIcons
