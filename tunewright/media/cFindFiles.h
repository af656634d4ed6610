#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>

// Walks a folder (and on request its sub-folders) in name order, reports each regular file whose name
// matches the pattern, counts what it saw, lets the message loop run once per entry and reports
// progress at most once per update interval. Folders whose names begin with "." are skipped.
class cFindFiles : public QObject {
    Q_OBJECT
public:
    using Pump = std::function<void()>;
    using Clock = std::function<int64_t()>; // monotonic milliseconds
    using LookAhead = std::function<void(const QString& path)>;

    explicit cFindFiles(QObject* parent = nullptr);

    // The message pump run once per entry (unless replaced, an EventPump::Throttle: at the first entry,
    // then when 15 ms have passed since it last ran).
    void setPump(Pump pump) { m_pump = std::move(pump); }
    // The clock of the progress interval (a steady clock unless replaced).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Told during the listing pass of the files it will report next, up to `distance` entries ahead and
    // in the order it will report them (no look past a folder it has still to enter, nor at entries that
    // need a look-up to tell a file): a reader can start on them early. Empty: nobody is told.
    void setLookAhead(LookAhead lookAhead, int distance)
    {
        m_lookAhead = std::move(lookAhead);
        m_lookAheadDistance = distance;
    }

    // Sets the folder to search; a trailing "/" is added when missing.
    void Create(const QString& StartPath);
    QString StartPath() const { return m_startPath; }

    QString FileSpec() const { return m_fileSpec; }
    void setFileSpec(const QString& pattern) { m_fileSpec = pattern; }
    bool SearchSubfolders() const { return m_searchSubfolders; }
    void setSearchSubfolders(bool value) { m_searchSubfolders = value; }
    int32_t UpdateIntervall() const { return m_updateIntervall; }
    void setUpdateIntervall(int32_t MilliSeconds) { m_updateIntervall = MilliSeconds; }

    // The listing pass: FileFound per match, then one final SearchFilesProgress.
    void StartSearch();
    // Stops the running pass at its next entry; between passes it has no effect.
    void Cancel() { m_cancel = true; }
    // The counting pass: the number of matching files; the listing counters stay as they are.
    int32_t CountFiles();

    // A FileFound handler that opened the file gives its length here, which spares the search a second
    // look-up by name for FileSize.
    void FoundFileSize(int64_t size) { m_foundSize = size; }

    int32_t NumFilesSearched() const { return m_filesSearched; }
    int32_t NumFilesMatched() const { return m_filesMatched; }
    int32_t NumDirectoriesSearched() const { return m_directoriesSearched; }
    // Bytes of the matching files of the last listing pass.
    int64_t FileSize() const { return m_fileSize; }

signals:
    void FileFound(const QString& path);
    void FileCountProgress(int32_t currFileCount);
    void SearchFilesProgress(int32_t FilesSearched, int32_t FilesMatched, qint64 FileSize);

private:
    // False when the pass was cancelled.
    bool searchFolder(const QString& folder, bool counting);
    void raiseProgress(bool counting);

    Pump m_pump;
    Clock m_clock;
    LookAhead m_lookAhead;
    int m_lookAheadDistance = 0;
    QString m_startPath;
    QString m_fileSpec = QStringLiteral("*.*");
    bool m_searchSubfolders = false;
    int32_t m_updateIntervall = 1000;
    bool m_cancel = false;
    int32_t m_filesSearched = 0;
    int32_t m_filesMatched = 0;
    int32_t m_directoriesSearched = 0;
    int64_t m_fileSize = 0;
    int64_t m_foundSize = -1;
    int32_t m_count = 0;
    std::set<std::pair<uint64_t, uint64_t>> m_visited; // (device, inode) of folders entered this pass
};
