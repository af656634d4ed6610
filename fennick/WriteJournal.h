#pragma once

#include "FileSystem.h"
#include "RecordPlace.h"
#include "TagBlock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fennick::detail {

// Makes the in-place write of a tag block end old or new even when the process is killed part-way.
// The kernel copies a write page by page and stops between two pages when a kill is pending, so only a block
// that crosses a 4 KiB boundary can be torn; before such a block goes into the file, the bytes it replaces are
// recorded in the user's record file, and the record is cleared after. A kill leaves the page cache intact,
// so the record needs no sync.
//
// The record file holds one slot per running process: a 4 KiB page of its own, locked (an open-file lock,
// gone with the process) while the process lives, so one slot is written with one pwrite inside one page and
// cannot itself tear. A valid record in a slot nobody holds belongs to a process that died: the library's
// first use in any process of the user applies it, putting the old bytes back only when the file is the same
// file (device, inode) and holds exactly what a torn write leaves.
class WriteJournal {
public:
    static constexpr std::size_t BlockLength = TagBlock::Length;
    // The smallest page the kernel copies by; larger pages and folios are multiples of it.
    static constexpr std::int64_t PageSize = 4096;
    using Block = TagBlock::Bytes;

    // The one journal of the process.
    static WriteJournal& instance();

    // The folder of the record file; empty: $XDG_STATE_HOME/fennick, or ~/.local/state/fennick. When it cannot be
    // used, the record goes to the user's runtime folder, and without one to a private folder in the temporary
    // folder (RecordPlace). Setting it, even to the same folder, closes the record file: the next write looks for
    // its place anew.
    void setFolder(std::string folder);
    std::string folder() const;
    // Applies the records of processes that died; runs once per process, a flag test afterwards.
    void recoverOnce() noexcept
    {
        if (!m_recovered.load(std::memory_order_acquire))
            recover(false);
    }
    // Applies the records of processes that died, now: a write killed after this process's first use leaves
    // a file that this process could otherwise build on.
    void recoverNow() noexcept { recover(true); }
    // Writes `block` at `offset` of the open file (`path` names it, for the record), whose size is status.size:
    // over the old block when offset + 128 == status.size, appended when offset == status.size. A failed write is
    // undone; what cannot be undone is noted in the thrown Error.
    void writeBlock(FileSystem& fs, int fd, const FileStatus& status, std::int64_t offset, const Block& block,
                    const std::string& path);

    // True when bytes from `offset` to offset + length - 1 lie on two pages.
    static bool crossesPage(std::int64_t offset, std::size_t length);

private:
    WriteJournal() = default;
    // `always`: even when this process applied them before.
    void recover(bool always) noexcept;
    // Under m_mutex.
    void settleDeadSlots() noexcept;
    // Under m_mutex: the places a record file may be kept in, in the order tried.
    std::vector<RecordPlace> places() const;
    // Under m_mutex: the record written into a slot of the first place that takes it; the slot. Raises, naming
    // every place and its reason, when none does.
    int keepRecord(const std::vector<std::uint8_t>& bytes);
    // Under m_mutex: the same in one place, its record file opened (made where needed) unless it is the one open;
    // -1 with `reason` set, and no record file open, when the place cannot take the record.
    int keepRecordIn(const RecordPlace& place, const std::vector<std::uint8_t>& bytes, std::string& reason);
    void closeRecordFile();
    void forgetAfterFork();
    // Under m_mutex: this process's slot in the open record file, locked; -1 with `reason` set.
    int claimSlot(std::string& reason);
    // The slot of the record file open as `fd`.
    static bool lockSlot(int fd, int slot, bool lock) noexcept;
    // Applies what the slot holds, if anything; true when the slot is free afterwards.
    static bool settleSlot(int fd, int slot) noexcept;
    static bool clearSlot(int fd, int slot) noexcept;

    mutable std::mutex m_mutex;
    std::atomic<bool> m_recovered{false};
    std::string m_folder;
    int m_fd = -1;            // the record file this process writes its records to
    std::string m_recordFile; // its name
    int m_slot = -1;
    pid_t m_pid = 0;
};

} // namespace fennick::detail
