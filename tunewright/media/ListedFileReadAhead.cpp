#include "media/ListedFileReadAhead.h"

#include <algorithm>
#include <sched.h>

namespace {

// Idle workers are woken for a few files at a time: a wake-up per file costs the list's thread
// more than the read it hands over.
constexpr int kWakeBatch = 6;

} // namespace

int ListedFileReadAhead::defaultWorkers()
{
    // The cores this process may run on, not those of the machine: more workers than that only queue up.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int cores = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                          ? CPU_COUNT(&allowed)
                          : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 3);
}

ListedFileReadAhead::ListedFileReadAhead(int workers)
{
    for (int i = 0; i < std::max(workers, 1); ++i)
        m_workers.emplace_back([this] { work(); });
}

ListedFileReadAhead::~ListedFileReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_slots.clear();
        m_unclaimed = 0;
    }
    m_work.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

void ListedFileReadAhead::queue(const QString& path)
{
    auto slot = std::make_shared<Slot>();
    slot->path = path;
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_slots.push_back(std::move(slot));
        ++m_unclaimed;
        wake = m_idle > 0 && m_unclaimed >= kWakeBatch;
    }
    if (wake)
        m_work.notify_one();
}

std::optional<ListedFile> ListedFileReadAhead::take(const QString& path)
{
    std::unique_lock lock(m_mutex);
    const auto found = std::find_if(m_slots.begin(), m_slots.end(),
                                    [&](const std::shared_ptr<Slot>& slot) { return slot->path == path; });
    if (found == m_slots.end())
        return std::nullopt;
    const std::shared_ptr<Slot> slot = *found;
    // Files queued before it were not asked for (not MP3 files after all): they are dropped.
    m_unclaimed -= static_cast<int>(
        std::count_if(m_slots.begin(), found + 1, [](const std::shared_ptr<Slot>& s) { return !s->claimed; }));
    m_slots.erase(m_slots.begin(), found + 1);
    if (!slot->claimed) {
        slot->claimed = true;
        return std::nullopt;
    }
    m_takerWaiting = true;
    m_done.wait(lock, [&] { return slot->done; });
    m_takerWaiting = false;
    return std::move(slot->file);
}

int ListedFileReadAhead::queued() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_slots.size());
}

void ListedFileReadAhead::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        while (!m_stop && m_unclaimed == 0) {
            ++m_idle;
            m_work.wait(lock);
            --m_idle;
        }
        if (m_stop)
            return;
        // The file furthest ahead: the list's own thread reads the near ones itself when it gets there
        // first, and meets a file a worker is still reading (and waits) less often.
        const std::shared_ptr<Slot> slot =
            *std::find_if(m_slots.rbegin(), m_slots.rend(), [](const std::shared_ptr<Slot>& s) { return !s->claimed; });
        slot->claimed = true;
        --m_unclaimed;
        lock.unlock();
        ListedFile file;
        try {
            file = ListedFile::read(slot->path);
        } catch (...) {
            // Nothing may leave a worker; the list rethrows it where it shows the file.
            file.path = slot->path;
            file.failure = std::current_exception();
        }
        lock.lock();
        slot->file = std::move(file);
        slot->done = true;
        if (m_takerWaiting)
            m_done.notify_all();
    }
}
