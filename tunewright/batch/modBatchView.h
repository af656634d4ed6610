#pragma once

#include <QIcon>
#include <QString>

class QLineEdit;
class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;
class TagFormat;
class ucID3v1xTag;

// What the batch page and the batch dialog show alike: result icons, the result tree, the tags of one
// file, and the folder a drop names.
namespace modBatchView {

// The item-data role of a result root's key ("ok", "exclamation", "error").
constexpr int KeyRole = Qt::UserRole + 1;

// "Ok", "Exclamation", "Error" or "Info".
QIcon image(const QString& name);
// A root of the result tree with its key, text and image.
QTreeWidgetItem* addRoot(QTreeWidget& tree, const QString& key, const QString& text, const QString& imageName);
// The root with that key, or null.
QTreeWidgetItem* root(const QTreeWidget& tree, const QString& key);
// The file's node under the root of its class ("ok" or "error"), with the message below it.
void addTreeResult(QTreeWidget& tree, const QString& fileName, bool ok, const QString& message);

// The tag a run computes for the file (parse by the format, merged with the default) in newTag; the
// file's present tag in oldTag, or oldTag cleared when it has none.
void ShowTagsOfFile(const TagFormat& format, const QString& fileName, ucID3v1xTag& defaultTag, ucID3v1xTag& newTag,
                    ucID3v1xTag& oldTag);

enum class Drop { Folder, Nothing, WrongData };
// The folder a drop gives: the parent folder of the first dropped file (a dropped folder gives the
// folder holding it). Only local files count; anything else is WrongData; an empty list Nothing.
Drop droppedFolder(const QMimeData* data, QString& folder);
// A drop on a path box: the folder goes into the box; wrong data brings the box "Wrong data fromat
// (Only Files are valid).".
void dropOnPath(const QMimeData* data, QLineEdit& path);

} // namespace modBatchView
