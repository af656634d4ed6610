#pragma once

#include <QString>

class FsLayer;

// Path parts, folder existence and the safe rename. Paths use "/" as separator.
namespace modFileFunction {

// The folder part with its trailing "/"; "" when the path has no folder part.
QString GetPathPart(const QString& fullName);
// The last part of the path ("" for a path ending in "/").
QString GetFileNamePart(const QString& fullName);
// "." and the text after the last "." of the last part, or "" when there is none.
QString GetExtensionPart(const QString& fullName);
// The last part without its extension.
QString GetBaseNamePart(const QString& fullName);
bool FolderExists(const QString& path);
// CompactPath measures text in a font, so it lives with the widgets: widgets/CompactPath.h.
// The extension with its dot, "" when the file name has none.
QString FindExtension(const QString& fullName);
// The file-name part.
QString FindFileName(const QString& fullName);
QString StringFromPointer(const char* text);

// The one check for a new file name: false for an empty name, "." and "..", any of / \ : * ? " < > |, the
// control characters C0 and DEL, and names over 255 bytes.
bool IsValidFileName(const QString& name);
// A name built from tag text: a valid file name that also holds no C1 control (U+0080 to U+009F) and does not
// start with a dot, so a tag never gives a hidden file.
bool IsValidNameFromTag(const QString& name);

// Renames a file within its folder without ever replacing another file, through `fs` (none: the real file
// system). True when the rename was refused, with the reason in errorText; false when done (or nothing to
// do). Another hard link of the file is another file's name, refused like it; only the old name in another
// letter case that the folder does not list (a case-insensitive mount) is the file's own name. A failure of the rename
// itself raises.
bool renameFromTo(const QString& oldName, const QString& newName, QString& errorText, FsLayer* fs = nullptr);

} // namespace modFileFunction
