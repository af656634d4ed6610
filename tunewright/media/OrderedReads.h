#pragma once

#include "media/ListedFileReadAhead.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// Runs a read over each file of a list on worker threads while the caller's thread takes the results in the
// list's order: the system calls of one file overlap the work the caller does with another. The read may touch
// nothing but its file (no widget, nothing shared); what it throws, take() throws again for that file. A file
// no worker has started on when the caller asks for it is read on the caller's thread. Workers stay at most a
// window of files ahead of the caller, so the memory stays small however long the list.
template <typename Result> class OrderedReads {
public:
    using Read = std::function<Result(const QString& path)>;

    OrderedReads(QStringList paths, Read read, int workers = ListedFileReadAhead::defaultWorkers())
        : m_paths(std::move(paths)), m_read(std::move(read)), m_slots(kWindow)
    {
        const int count = std::min<int>(std::max(workers, 0), int(m_paths.size()));
        for (int i = 0; i < count; ++i)
            m_workers.emplace_back([this] { work(); });
    }
    // Waits for the reads under way; the rest are not started.
    ~OrderedReads()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_room.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }
    OrderedReads(const OrderedReads&) = delete;
    OrderedReads& operator=(const OrderedReads&) = delete;

    int count() const { return int(m_paths.size()); }
    // The file at a place in the list (from 0).
    const QString& path(int index) const { return m_paths.at(index); }
    // The result for the next file of the list (at most count() calls).
    Result take()
    {
        std::unique_lock lock(m_mutex);
        const qsizetype index = m_taken;
        Slot& slot = m_slots[std::size_t(index % kWindow)];
        if (index >= m_next) {
            // No worker has it: read here, and no worker takes it after.
            m_next = m_taken = index + 1;
            const bool wake = roomToWake();
            lock.unlock();
            if (wake)
                m_room.notify_all();
            return m_read(m_paths.at(index));
        }
        if (!slot.done) {
            m_takerWaiting = true;
            m_ready.wait(lock, [&slot] { return slot.done; });
            m_takerWaiting = false;
        }
        Slot done = std::exchange(slot, Slot());
        // Only now may a worker start on the file that takes this slot next.
        m_taken = index + 1;
        const bool wake = roomToWake();
        lock.unlock();
        if (wake)
            m_room.notify_all();
        if (done.failure)
            std::rethrow_exception(done.failure);
        return std::move(*done.result);
    }

private:
    static constexpr qsizetype kWindow = 64;

    // Workers that found the window full sleep until half of it is free again: a wake-up for each file taken
    // would cost the caller more than the file's read.
    bool roomToWake() const { return m_sleepers > 0 && m_next - m_taken <= kWindow / 2; }

    struct Slot {
        bool done = false;
        std::optional<Result> result;
        std::exception_ptr failure;
    };

    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!m_stop && m_next < m_paths.size() && m_next >= m_taken + kWindow) {
                ++m_sleepers;
                m_room.wait(lock,
                            [this] { return m_stop || m_next >= m_paths.size() || m_next - m_taken <= kWindow / 2; });
                --m_sleepers;
            }
            if (m_stop || m_next >= m_paths.size())
                return;
            const qsizetype index = m_next++;
            lock.unlock();
            Slot slot;
            try {
                slot.result.emplace(m_read(m_paths.at(index)));
            } catch (...) {
                // Nothing may leave a worker: the caller meets it where it takes this file.
                slot.failure = std::current_exception();
            }
            slot.done = true;
            lock.lock();
            m_slots[std::size_t(index % kWindow)] = std::move(slot);
            if (m_takerWaiting)
                m_ready.notify_all();
        }
    }

    const QStringList m_paths;
    const Read m_read;
    std::mutex m_mutex;
    std::condition_variable m_ready; // a worker finished a file
    std::condition_variable m_room;  // the caller took a file
    std::vector<Slot> m_slots;       // the window of files ahead of the caller, by position modulo its size
    qsizetype m_next = 0;            // the next file to start on
    qsizetype m_taken = 0;           // the next file the caller takes
    bool m_stop = false;
    int m_sleepers = 0;          // workers waiting for room in the window
    bool m_takerWaiting = false; // the caller waits for a worker's file
    std::vector<std::thread> m_workers;
};
