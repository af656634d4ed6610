#pragma once

#include <QIcon>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMimeData;
class QRect;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TagFormat;
class TagFormats;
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
// The same node, not yet in a tree: a run that adds many puts them under their root together.
QTreeWidgetItem* makeTreeResult(const QString& fileName, bool ok, const QString& message);

// The controls the page and the dialog build alike; the owner places and wires them.
// The "Format" caption and its box.
QComboBox* addFormatBox(QWidget& owner, const QRect& caption, const QRect& box);
// The path box: takes drops, and the owner filters its events.
QLineEdit* addPathBox(QWidget& owner, const QRect& geometry);
// The tabs of the file's present tag and the default tag.
QTabWidget* addTagTabs(QWidget& owner, ucID3v1xTag*& oldTag, ucID3v1xTag*& defaultTag);
// The "Overwrite exsisting tag" and "Test mode" boxes.
void addRunOptions(QWidget& owner, QCheckBox*& overwrite, QCheckBox*& testMode);
// The result tree, without header.
QTreeWidget* addResultTree(QWidget& owner, const QRect& geometry);

// The format chosen in the box; raises "object not set" in source when there is no list.
std::shared_ptr<TagFormat> selectedFormat(const std::shared_ptr<TagFormats>& formats, const QComboBox& box,
                                          const QString& source);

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
