#pragma once

#include "widgets/IShell.h"
#include "widgets/modShell.h"

#include <QStringList>
#include <vector>

// Records every shell call instead of reaching the desktop. Installs itself for its lifetime.
class RecordingShell : public IShell {
public:
    struct Call {
        QString operation; // "openUrl", a FileManager1 method, or "startDetached"
        QStringList arguments;
        QString workingFolder;
    };

    RecordingShell() { modShell::setShell(this); }
    ~RecordingShell() override { modShell::setShell(nullptr); }
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;

    std::vector<Call> calls;
    bool fileManagerAnswers = true; // false: no file manager on the bus

    void openUrl(const QUrl& url) override { calls.push_back({QStringLiteral("openUrl"), {url.toString()}, {}}); }
    bool callFileManager(const QString& method, const QStringList& uris) override
    {
        if (!fileManagerAnswers)
            return false;
        calls.push_back({method, uris, {}});
        return true;
    }
    void startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder) override
    {
        calls.push_back({QStringLiteral("startDetached"), QStringList{program} + arguments, workingFolder});
    }
};
