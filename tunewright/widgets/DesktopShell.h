#pragma once

#include "widgets/IShell.h"

// The shell of the user's desktop: QDesktopServices, the file manager over the session bus, QProcess.
class DesktopShell : public IShell {
public:
    void openUrl(const QUrl& url) override;
    bool callFileManager(const QString& method, const QStringList& uris) override;
    void startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
};
