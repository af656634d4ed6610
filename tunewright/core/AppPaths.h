#pragma once

#include <QString>

// Where the program keeps its settings documents and its error log.
namespace AppPaths {

// The executable's folder for a copy the user unpacked into a folder of their own; for an installed
// program the per-user configuration folder.
QString programFolder();
// True for a folder outside /usr and /opt that the user owns and may write: a program there is the
// user's own copy, not an installed one.
bool isUsersOwnCopy(const QString& folder);
// Tests point the program folder at a temporary folder; an empty path restores the default.
void setProgramFolder(const QString& folder);
// The executable's name without folder and extension ("tunewright").
QString programBaseName();
// programFolder() + "/Settings_" + name + ".xml"
QString settingsFile(const QString& name);

} // namespace AppPaths
