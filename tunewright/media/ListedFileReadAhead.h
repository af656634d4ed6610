#pragma once

#include "media/ListedFile.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Reads the files a list is about to show on worker threads, while the list's own thread builds rows:
// the system calls of one file overlap the row work of another. Files are queued in the order the list
// will ask for them; what is queued is bounded by the caller (a few dozen to a few hundred files), so the memory
// stays small.
class ListedFileReadAhead {
public:
    // The number of workers this machine gets: one core is left to the window.
    static int defaultWorkers();

    explicit ListedFileReadAhead(int workers = defaultWorkers());
    // Waits for the files being read (reads of local files; nothing blocks) and drops the rest.
    ~ListedFileReadAhead();
    ListedFileReadAhead(const ListedFileReadAhead&) = delete;
    ListedFileReadAhead& operator=(const ListedFileReadAhead&) = delete;

    void queue(const QString& path);
    // The file as read ahead, waiting for it when a worker is on it; nothing when it was not queued or
    // no worker has started on it (the caller reads it itself: the same result, without waiting). Files
    // queued before it and never taken are dropped.
    std::optional<ListedFile> take(const QString& path);
    // Files queued and not taken yet.
    int queued() const;

private:
    struct Slot {
        QString path;
        bool claimed = false;
        bool done = false;
        std::optional<ListedFile> file;
    };
    void work();

    mutable std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<Slot>> m_slots;
    int m_unclaimed = 0;         // queued files no worker has started on
    int m_idle = 0;              // workers waiting for files
    bool m_takerWaiting = false; // take() waits for a worker to finish a file
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};
