#pragma once

#include <QString>
#include <QStringList>

class IShell;
class QWidget;

// Properties sheet, open and explore through the desktop's shell. None reports a failure: the shell's
// own reaction is all the user sees.
namespace modShell {

// The program-wide shell; the desktop's unless a test installed another.
IShell& shell();
// Installs a shell (not owned); null restores the desktop's.
void setShell(IShell* replacement);

// The file manager's properties sheet of the file; the owner has no meaning on this desktop.
void ShowFileProperties(const QString& path, QWidget* owner = nullptr);
// Verb "open" (or none) opens the file or address with its handler, or starts it as a program when
// parameters are given; "properties" and "explore" go to the file manager; other verbs do nothing.
void ExecuteFile(const QString& verb, const QString& file, const QStringList& parameters = {},
                 const QString& folder = {}, int showCommand = 1);
// Mode 0: a window on the folder; 1 and 2: the file manager's view of the folder; other modes: nothing.
void ExploreFolder(const QString& folder, int mode);

} // namespace modShell
