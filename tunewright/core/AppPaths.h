#pragma once

#include <QString>

// Where the program keeps its settings documents and its error log.
namespace AppPaths {

// The executable's folder when it is writable, else the per-user configuration folder.
QString programFolder();
// Tests point the program folder at a temporary folder; an empty path restores the default.
void setProgramFolder(const QString& folder);
// The executable's name without folder and extension ("tunewright").
QString programBaseName();
// programFolder() + "/Settings_" + name + ".xml"
QString settingsFile(const QString& name);

} // namespace AppPaths
