#pragma once

#include "core/EventPump.h"

#include <QObject>
#include <QString>
#include <filesystem>

// Walks one folder and every folder below it, depth first and in name order, and reports each entry
// whose name matches the file pattern. Nothing is collected: every match goes to the owner at
// once. Lets the message loop run before a folder or a file when 15 ms have passed since it last did, so
// the owner can set Cancel.
// Folders whose names begin with "." and symbolic links to folders are not entered.
class cDrvScan : public QObject {
    Q_OBJECT
public:
    explicit cDrvScan(QObject* parent = nullptr);

    // The pattern ("*", "?"; letter case ignored), stored without blanks at either end.
    QString FileSpec() const { return m_fileSpec; }
    void setFileSpec(const QString& pattern);
    // False: the walk visits every folder and reports only the folders.
    bool UseFileSpec() const noexcept { return m_useFileSpec; }
    void setUseFileSpec(bool value) noexcept { m_useFileSpec = value; }
    // The start folder; a value of two or more characters gets a trailing "/". Empty walks the
    // process's current folder.
    QString Path() const { return m_path; }
    void setPath(const QString& path);
    // Clears Cancel and walks from Path; returns when the walk has ended or was cancelled.
    void SearchFiles();
    // Stops the walk at its next test; stays set until the next SearchFiles.
    void setCancel(bool value) noexcept { m_cancel = value; }

signals:
    // "Searching " and the folder (with its trailing "/"), once per folder, before it is listed.
    void Progress(const QString& Text);
    // The folder followed by the matching entry's name.
    void FileFound(const QString& FileName);

private:
    void ScanFolder(const QString& folder);
    void FindMatchingFiles(const QString& folder, const std::vector<QString>& matches);

    QString m_fileSpec;
    bool m_useFileSpec = false;
    QString m_path;
    bool m_cancel = false;
    EventPump::Throttle m_pump; // before each folder and each match
};
