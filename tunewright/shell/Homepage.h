#pragma once

#include <QString>

class PageSource;
class QEventLoop;

// Reads the published program name and version from the version page's head.
class Homepage {
public:
    // Loads the page and reads the version; false with LastError set when that fails or is cancelled.
    bool Create(PageSource& theBrowser, const QString& url);
    QString ProgramName() const { return m_programName; }
    QString Version() const { return m_version; }
    // Ends a waiting Create with "Operation cancelled.".
    void Cancel();
    QString LastError() const { return m_lastError; }
    bool running() const { return m_loop != nullptr; }

private:
    bool load(PageSource& page, const QString& url);

    QString m_programName;
    QString m_version;
    QString m_lastError;
    bool m_cancel = false;
    QEventLoop* m_loop = nullptr;
};
