#include "WriteJournal.h"

#include "PosixFileSystem.h"
#include "RecordPlace.h"

#include "fennick/Error.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fennick::detail {

namespace {

constexpr std::int64_t kPage = WriteJournal::PageSize;
constexpr std::int64_t kSlotSize = kPage;
constexpr int kMaxSlots = 1024;
constexpr std::uint32_t kMagic = 0x52574e46; // "FNWR"
constexpr std::uint16_t kVersion = 1;
constexpr char kPartNote[] = " (the block written in part is still at the end of the file)";

// The layout of one record, at the start of its slot.
constexpr std::size_t kMagicAt = 0;
constexpr std::size_t kVersionAt = 4;
constexpr std::size_t kPathLengthAt = 6;
constexpr std::size_t kChecksumAt = 8;
constexpr std::size_t kDeviceAt = 16;
constexpr std::size_t kInodeAt = 24;
constexpr std::size_t kOffsetAt = 32;
constexpr std::size_t kOldSizeAt = 40;
constexpr std::size_t kOldBytesAt = 48;
constexpr std::size_t kNewBytesAt = kOldBytesAt + WriteJournal::BlockLength;
constexpr std::size_t kPathAt = kNewBytesAt + WriteJournal::BlockLength;
constexpr std::size_t kMaxPath = static_cast<std::size_t>(kSlotSize) - kPathAt;

// What one write replaces: the file, where the block goes, the file's size before, the bytes there before
// (only when the block goes over an old one) and the block.
struct Record {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t offset = 0;
    std::int64_t oldSize = 0;
    WriteJournal::Block oldBytes{};
    WriteJournal::Block newBytes{};
    std::string path;

    bool overwrites() const { return oldSize == offset + static_cast<std::int64_t>(WriteJournal::BlockLength); }
};

template <typename T> void put(std::vector<std::uint8_t>& bytes, std::size_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

template <typename T> T get(const std::uint8_t* bytes, std::size_t at)
{
    T value;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

// FNV-1a: enough to tell a record from leftovers; a record never tears, as it lies in one page.
std::uint64_t checksum(const std::uint8_t* bytes, std::size_t count)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

std::vector<std::uint8_t> encode(const Record& record)
{
    const std::size_t pathLength = record.path.size() <= kMaxPath ? record.path.size() : 0;
    std::vector<std::uint8_t> bytes(kPathAt + pathLength);
    put(bytes, kMagicAt, kMagic);
    put(bytes, kVersionAt, kVersion);
    put(bytes, kPathLengthAt, static_cast<std::uint16_t>(pathLength));
    put(bytes, kDeviceAt, record.device);
    put(bytes, kInodeAt, record.inode);
    put(bytes, kOffsetAt, record.offset);
    put(bytes, kOldSizeAt, record.oldSize);
    std::copy(record.oldBytes.begin(), record.oldBytes.end(), bytes.begin() + kOldBytesAt);
    std::copy(record.newBytes.begin(), record.newBytes.end(), bytes.begin() + kNewBytesAt);
    std::copy_n(record.path.data(), pathLength, bytes.begin() + kPathAt);
    put(bytes, kChecksumAt, checksum(bytes.data() + kDeviceAt, bytes.size() - kDeviceAt));
    return bytes;
}

// The record a slot holds; nothing for a cleared slot or anything that is not a whole record.
std::optional<Record> decode(const std::uint8_t* bytes, std::size_t count)
{
    if (count < kPathAt || get<std::uint32_t>(bytes, kMagicAt) != kMagic ||
        get<std::uint16_t>(bytes, kVersionAt) != kVersion)
        return std::nullopt;
    const std::size_t pathLength = get<std::uint16_t>(bytes, kPathLengthAt);
    if (pathLength > kMaxPath || kPathAt + pathLength > count ||
        get<std::uint64_t>(bytes, kChecksumAt) != checksum(bytes + kDeviceAt, kPathAt + pathLength - kDeviceAt))
        return std::nullopt;
    Record record;
    record.device = get<std::uint64_t>(bytes, kDeviceAt);
    record.inode = get<std::uint64_t>(bytes, kInodeAt);
    record.offset = get<std::int64_t>(bytes, kOffsetAt);
    record.oldSize = get<std::int64_t>(bytes, kOldSizeAt);
    std::copy_n(bytes + kOldBytesAt, WriteJournal::BlockLength, record.oldBytes.begin());
    std::copy_n(bytes + kNewBytesAt, WriteJournal::BlockLength, record.newBytes.begin());
    record.path.assign(reinterpret_cast<const char*>(bytes + kPathAt), pathLength);
    if (record.offset < 0 || (record.oldSize != record.offset && !record.overwrites()))
        return std::nullopt;
    return record;
}

// The record file and the recorded files go straight to the system, past any file layer set for the tags.
PosixFileSystem& directFiles()
{
    static PosixFileSystem files;
    return files;
}

// False, with errno set, when not all `count` bytes went in.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset) noexcept
{
    try {
        directFiles().writeAt(fd, bytes, count, offset);
        return true;
    } catch (const Error& e) {
        errno = e.Number;
        return false;
    }
}

bool readAll(int fd, std::uint8_t* bytes, std::size_t count, std::int64_t offset) noexcept
{
    try {
        return directFiles().readAt(fd, bytes, count, offset) == count;
    } catch (const Error& e) {
        errno = e.Number;
        return false;
    }
}

// The bytes of the record's block on the first page: a kill can stop the write only at the page boundary the
// block crosses, so a torn write leaves exactly these. A record can outlive a write that went in whole (a kill
// before it was cleared), and a later edit that splits the block anywhere else is no torn write.
std::size_t tornLength(const Record& record)
{
    return static_cast<std::size_t>(kPage - record.offset % kPage);
}

// True when `now` is what a write of the record's block, stopped at the page boundary, leaves over the old
// block: the block's first bytes and the old block's last ones.
bool isTornMix(const WriteJournal::Block& now, const Record& record)
{
    const auto& older = record.oldBytes;
    const auto& newer = record.newBytes;
    const std::size_t split = tornLength(record);
    if (now == older || now == newer || split >= WriteJournal::BlockLength)
        return false;
    return std::equal(now.begin(), now.begin() + split, newer.begin()) &&
           std::equal(now.begin() + split, now.end(), older.begin() + split);
}

enum class Outcome { Done, Pending };

constexpr int kUnreachable = -2;

bool isRecordedFile(const struct stat& st, const Record& record)
{
    return S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_dev) == record.device &&
           static_cast<std::uint64_t>(st.st_ino) == record.inode;
}

// True when the name is gone from a folder that is still there: the file was renamed or deleted, and no later
// start finds it by this name. A folder that is gone too may be on a drive not mounted now.
bool nameGoneFromItsFolder(const std::string& path) noexcept
{
    struct stat st {};
    if (errno != ENOENT || ::lstat(path.c_str(), &st) == 0 || errno != ENOENT)
        return false; // a link to a drive not mounted is still there
    const std::string folder = path.substr(0, std::max<std::size_t>(path.rfind('/'), 1));
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The recorded file opened for writing; -1 when its name leads to another file now or is gone from its
// folder, kUnreachable when the name cannot be looked up now. Looked at first without opening it, so no device
// or pipe is ever opened for writing; links are followed, as only the very file the record names (device and
// inode) is written to.
int openRecorded(const Record& record) noexcept
{
    const int probe = ::open(record.path.c_str(), O_PATH | O_CLOEXEC);
    if (probe < 0)
        return nameGoneFromItsFolder(record.path) ? -1 : kUnreachable;
    struct stat st {};
    int fd = -1;
    if (::fstat(probe, &st) == 0 && isRecordedFile(st, record)) {
        const std::string same = "/proc/self/fd/" + std::to_string(probe);
        fd = ::open(same.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) // no /proc: the name again, checked below
            fd = ::open(record.path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            ::close(probe);
            return kUnreachable;
        }
        if (::fstat(fd, &st) != 0 || !isRecordedFile(st, record)) {
            ::close(fd);
            fd = -1;
        }
    }
    ::close(probe);
    return fd;
}

// Puts a torn file back to its old bytes. Pending when the file cannot be reached now (a later start tries
// again); done when it was put back, or is old, new or no longer the file or the state the record knows.
Outcome applyRecord(const Record& record) noexcept
{
    if (record.path.empty())
        return Outcome::Done;
    const int fd = openRecorded(record);
    if (fd == kUnreachable)
        return Outcome::Pending;
    if (fd < 0)
        return Outcome::Done; // the name leads to another file now, or nowhere for good
    struct stat st {};
    bool settled = ::fstat(fd, &st) == 0;
    if (settled) {
        const std::int64_t size = st.st_size;
        if (record.overwrites() && size == record.oldSize) {
            WriteJournal::Block now{};
            settled = readAll(fd, now.data(), now.size(), record.offset);
            if (settled && isTornMix(now, record))
                settled = writeAll(fd, record.oldBytes.data(), record.oldBytes.size(), record.offset);
        } else if (!record.overwrites() && tornLength(record) < WriteJournal::BlockLength &&
                   size == record.oldSize + static_cast<std::int64_t>(tornLength(record))) {
            // An append stopped at the page boundary: the file ends in the block's first bytes.
            std::vector<std::uint8_t> tail(static_cast<std::size_t>(size - record.oldSize));
            settled = readAll(fd, tail.data(), tail.size(), record.offset);
            if (settled && std::equal(tail.begin(), tail.end(), record.newBytes.begin()))
                settled = ::ftruncate(fd, static_cast<off_t>(record.oldSize)) == 0;
        }
    }
    ::close(fd);
    return settled ? Outcome::Done : Outcome::Pending;
}

// Undoes a write that failed part-way in this process, through the descriptor still open.
bool undo(FileSystem& fs, int fd, const Record& record)
{
    try {
        if (record.overwrites())
            fs.writeAt(fd, record.oldBytes.data(), record.oldBytes.size(), record.offset);
        else
            fs.truncate(fd, record.oldSize);
        return true;
    } catch (const Error&) {
        return false; // the record stays, and the next start puts the old bytes back
    }
}

// A name of the open file that stays valid when the current folder changes: the name given when it is
// absolute (the usual case, and no system call), else the one the system knows for the descriptor.
std::string absolutePath(int fd, const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    std::string text(4096, '\0');
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), text.data(), text.size());
    if (n > 0 && static_cast<std::size_t>(n) < text.size() && text[0] == '/') {
        text.resize(static_cast<std::size_t>(n));
        return text;
    }
    // Without a name to go by nothing better than the descriptor's own link is known.
    if (path.empty())
        return std::string();
    char folder[4096];
    return ::getcwd(folder, sizeof folder) ? std::string(folder) + "/" + path : std::string();
}

} // namespace

WriteJournal& WriteJournal::instance()
{
    static WriteJournal journal;
    return journal;
}

bool WriteJournal::crossesPage(std::int64_t offset, std::size_t length)
{
    return length > 0 && offset / kPage != (offset + static_cast<std::int64_t>(length) - 1) / kPage;
}

void WriteJournal::setFolder(std::string folder)
{
    std::lock_guard lock(m_mutex);
    closeRecordFile();
    m_folder = std::move(folder);
    m_recovered.store(false, std::memory_order_release);
}

void WriteJournal::closeRecordFile()
{
    // Closing the file gives up the slot's lock with it.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_recordFile.clear();
    m_slot = -1;
}

std::string WriteJournal::folder() const
{
    std::lock_guard lock(m_mutex);
    return RecordPlace::state(m_folder).folder();
}

std::vector<RecordPlace> WriteJournal::places() const
{
    std::vector<RecordPlace> places{RecordPlace::state(m_folder)};
    for (RecordPlace place : {RecordPlace::runtime(), RecordPlace::temporary()}) {
        if (std::none_of(places.begin(), places.end(),
                         [&place](const RecordPlace& taken) { return taken.file() == place.file(); }))
            places.push_back(std::move(place));
    }
    return places;
}

void WriteJournal::forgetAfterFork()
{
    // A child shares the parent's open record file and its lock: it takes a slot of its own.
    if (m_pid == ::getpid())
        return;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_recordFile.clear();
    m_slot = -1;
    m_pid = ::getpid();
}

int WriteJournal::keepRecord(const std::vector<std::uint8_t>& bytes)
{
    // The place in use first; then the state, runtime and temporary folders in their order, so that a place that
    // cannot take the record for any reason (a full disk, a quota, a folder others may change) gives way.
    std::vector<RecordPlace> order = places();
    std::stable_partition(order.begin(), order.end(),
                          [this](const RecordPlace& place) { return m_fd >= 0 && place.file() == m_recordFile; });
    std::string problem;
    for (const RecordPlace& place : order) {
        std::string reason;
        const int slot = keepRecordIn(place, bytes, reason);
        if (slot >= 0)
            return slot;
        problem += (problem.empty() ? "in " : " nor in ") + place.file() + " (" + reason + ")";
    }
    throw Error(Error::UserBase, "Write Tag",
                "The tag was not written: the record that undoes an interrupted write cannot be kept " + problem + ".");
}

int WriteJournal::keepRecordIn(const RecordPlace& place, const std::vector<std::uint8_t>& bytes, std::string& reason)
{
    if (m_fd < 0 || place.file() != m_recordFile) {
        closeRecordFile();
        const int fd = place.open(true, reason);
        if (fd < 0)
            return -1;
        m_fd = fd;
        m_recordFile = place.file();
    }
    const int slot = claimSlot(reason);
    if (slot >= 0 && writeAll(m_fd, bytes.data(), bytes.size(), slot * kSlotSize))
        return slot;
    if (slot >= 0) {
        reason = std::strerror(errno);
        // What went in of the record is no record, but it goes all the same.
        clearSlot(m_fd, slot);
    }
    closeRecordFile();
    return -1;
}

bool WriteJournal::lockSlot(int fd, int slot, bool lock) noexcept
{
    struct flock range {};
    range.l_type = lock ? F_WRLCK : F_UNLCK;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(slot * kSlotSize);
    range.l_len = static_cast<off_t>(kSlotSize);
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

bool WriteJournal::settleSlot(int fd, int slot) noexcept
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kSlotSize));
    const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(slot * kSlotSize));
    const auto record = n > 0 ? decode(bytes.data(), static_cast<std::size_t>(n)) : std::nullopt;
    if (!record)
        return true;
    if (applyRecord(*record) == Outcome::Pending)
        return false;
    return clearSlot(fd, slot);
}

bool WriteJournal::clearSlot(int fd, int slot) noexcept
{
    // A record without its magic number is no record.
    const std::uint32_t cleared = 0;
    return writeAll(fd, reinterpret_cast<const std::uint8_t*>(&cleared), sizeof cleared, slot * kSlotSize);
}

int WriteJournal::claimSlot(std::string& reason)
{
    if (m_slot >= 0)
        return m_slot;
    for (int slot = 0; slot < kMaxSlots; ++slot) {
        if (!lockSlot(m_fd, slot, true)) {
            if (errno == EAGAIN || errno == EACCES)
                continue; // a live process's
            reason = std::string("its slot cannot be locked: ") + std::strerror(errno);
            return -1;
        }
        if (settleSlot(m_fd, slot)) {
            m_slot = slot;
            return slot;
        }
        lockSlot(m_fd, slot, false);
    }
    reason = "too many programs are writing tags at once";
    return -1;
}

void WriteJournal::recover(bool always) noexcept
{
    std::lock_guard lock(m_mutex);
    if (!always && m_recovered.load(std::memory_order_relaxed))
        return; // another thread came first
    settleDeadSlots();
    m_recovered.store(true, std::memory_order_release);
}

void WriteJournal::settleDeadSlots() noexcept
{
    forgetAfterFork();
    // Records may lie in any place: a write kept its record in the runtime or a temporary folder while the
    // state folder could not be used.
    std::vector<RecordPlace> found{RecordPlace::state(m_folder), RecordPlace::runtime()};
    for (RecordPlace& place : RecordPlace::temporaries())
        found.push_back(std::move(place));
    for (const RecordPlace& place : found) {
        const bool inUse = m_fd >= 0 && place.file() == m_recordFile;
        std::string ignored;
        const int fd = inUse ? m_fd : place.open(false, ignored);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            const auto slots = std::min<std::int64_t>((st.st_size + kSlotSize - 1) / kSlotSize, kMaxSlots);
            for (int slot = 0; slot < static_cast<int>(slots); ++slot) {
                if ((inUse && slot == m_slot) || !lockSlot(fd, slot, true))
                    continue; // a live process's, or this one's
                settleSlot(fd, slot);
                lockSlot(fd, slot, false);
            }
        }
        if (fd >= 0 && !inUse)
            ::close(fd);
    }
}

void WriteJournal::writeBlock(FileSystem& fs, int fd, const FileStatus& status, std::int64_t offset, const Block& block,
                              const std::string& path)
{
    const bool append = offset == status.size;
    // Within one page the kernel copies the block whole or not at all.
    if (!crossesPage(offset, block.size())) {
        try {
            fs.writeAt(fd, block.data(), block.size(), offset);
        } catch (Error& e) {
            if (append && !undo(fs, fd, Record{0, 0, offset, status.size, {}, block, {}}))
                e.Description += kPartNote;
            throw;
        }
        return;
    }

    // Without the file's full name a torn file could never be put back.
    std::string fullName = absolutePath(fd, path);
    if (fullName.empty() || fullName.size() > kMaxPath)
        throw Error(Error::UserBase, "Write Tag",
                    "The tag was not written: the record that undoes an interrupted write cannot hold the file's " +
                        (fullName.empty() ? std::string("full name, which is not known")
                                          : "name, which is longer than " + std::to_string(kMaxPath) + " bytes") +
                        ".");
    std::lock_guard lock(m_mutex);
    forgetAfterFork();
    Record record{status.device, status.inode, offset, status.size, {}, block, std::move(fullName)};
    if (!append && fs.readAt(fd, record.oldBytes.data(), record.oldBytes.size(), offset) != BlockLength)
        throw Error(Error::UserBase, "Write Tag", "The file became shorter while it was being written.");
    const int slot = keepRecord(encode(record));
    // The kernel's copy could also stop where its source crosses a page of memory; from a source within one
    // page, the file's page boundary is the one place a kill can split the block, the one recovery looks at.
    alignas(BlockLength) const Block source = block;
    try {
        fs.writeAt(fd, source.data(), source.size(), offset);
    } catch (Error& e) {
        if (undo(fs, fd, record)) {
            clearSlot(m_fd, slot);
        } else {
            // The slot is given up with its record, which the next write or start applies.
            lockSlot(m_fd, slot, false);
            m_slot = -1;
            e.Description += append ? kPartNote : " (the old block is put back by a later write or start)";
        }
        throw;
    }
    clearSlot(m_fd, slot);
}

} // namespace fennick::detail
