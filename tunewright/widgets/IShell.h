#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The desktop's shell operations. Paths travel as file URLs or single arguments, never through a
// command line, so a folder name cannot add switches or commands.
class IShell {
public:
    virtual ~IShell() = default;
    // Opens a URL with the desktop's handler (a folder in the file manager, a document in its program).
    virtual void openUrl(const QUrl& url) = 0;
    // Calls an org.freedesktop.FileManager1 method (ShowFolders, ShowItems, ShowItemProperties) with
    // file URLs; false when no file manager can take the call.
    virtual bool callFileManager(const QString& method, const QStringList& uris) = 0;
    // Starts a program with its arguments as a list.
    virtual void startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder) = 0;
};
