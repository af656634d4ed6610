#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The text a file list carries when its rows are dragged out: "#MP3List#", then each row's path
// followed by ":#@:". ":", "#" and "@" are legal in file names, so a path holding ":#@:" splits wrongly;
// the format is shared with the readers and stays as it is.
namespace FileListDragText {

QString Build(const QStringList& paths);
// The paths of a drag text in order, empty entries and text after the last ":#@:" left out; nothing
// when the text lacks the head.
std::optional<QStringList> Split(const QString& text);

} // namespace FileListDragText
