/*
 * Carries out the file operations with POSIX and Linux calls and turns their failures into thrown
 * Errors through fail, which reads errno and so must run straight after the failed call. Opens,
 * reads, writes and truncation start again when a signal interrupts them. The two exceptions to
 * throwing are statPath, which returns nothing, and close, which drops the result. Descriptors
 * belong to the caller.
 */
#include "PosixFileSystem.h"

#include "fennick/Error.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif

namespace fennick::detail {

namespace {

[[noreturn]] void fail(const char* call)
{
    // Saved first, because strerror and building the Error may change errno.
    const int code = errno;
    throw Error(code, call, std::strerror(code));
}

FileStatus toStatus(const struct stat& st)
{
    FileStatus status;
    status.regular = S_ISREG(st.st_mode);
    status.directory = S_ISDIR(st.st_mode);
    status.link = S_ISLNK(st.st_mode);
    status.size = static_cast<std::int64_t>(st.st_size);
    // Keeps the permission, set-id and sticky bits and drops the file type, which the three flags
    // above carry.
    status.mode = st.st_mode & 07777;
    status.uid = st.st_uid;
    status.gid = st.st_gid;
    status.device = static_cast<std::uint64_t>(st.st_dev);
    status.inode = static_cast<std::uint64_t>(st.st_ino);
    return status;
}

} // namespace

std::optional<FileStatus> PosixFileSystem::statPath(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return toStatus(st);
}

int PosixFileSystem::openAt(int folder, const std::string& name, int flags)
{
    int fd;
    do {
        // The mode counts only when the flags create a file, and the process's umask then narrows
        // it.
        fd = ::openat(folder, name.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        fail("open");
    return fd;
}

int PosixFileSystem::openNoLinks(int folder, const std::string& path, int flags)
{
#if defined(SYS_openat2) && defined(RESOLVE_NO_SYMLINKS)
    // Kernels before 5.6 have no openat2: asked once, then the answer is kept.
    static std::atomic<bool> missing{false};
    // Threads may race here with no harm: each would get ENOSYS itself and store the same value,
    // so relaxed order is enough.
    if (!missing.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
        how.resolve = RESOLVE_NO_SYMLINKS;
        long fd;
        do {
            fd = ::syscall(SYS_openat2, folder, path.c_str(), &how, sizeof how);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0)
            return static_cast<int>(fd);
        // Only ENOSYS means the call is absent; ELOOP for a link on the way and other errors go to
        // the caller as they are.
        if (errno != ENOSYS)
            fail("open");
        missing.store(true, std::memory_order_relaxed);
    }
#endif
    // Set by hand, since no call has failed on this path when the answer was already kept, and
    // fail reports whatever errno holds.
    errno = ENOSYS;
    fail("open");
}

FileStatus PosixFileSystem::statFile(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fail("fstat");
    return toStatus(st);
}

std::string PosixFileSystem::readLink(int fd)
{
    std::string text(256, '\0');
    for (;;) {
        // The empty name makes the call read the link the descriptor itself stands for. The count
        // has no terminating zero, so a result of 256 in a 256-byte buffer may be cut and is read
        // again with 512.
        const ssize_t n = ::readlinkat(fd, "", text.data(), text.size());
        if (n < 0)
            fail("readlink");
        // A full buffer may have cut the text: try again with more room.
        if (static_cast<std::size_t>(n) < text.size()) {
            text.resize(static_cast<std::size_t>(n));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

std::size_t PosixFileSystem::readAt(int fd, std::uint8_t* buffer, std::size_t count, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < count) {
        // pread may return less than asked: after 60 of 100 bytes the next call wants 40, at
        // offset plus 60. The descriptor's own file position does not move.
        const ssize_t n =
            ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("read");
        // Zero means the end of the file, so the caller gets the shorter count.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void PosixFileSystem::writeAt(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < count) {
        // A short write goes on from the first unwritten byte, and bytes written before a failure
        // stay in the file.
        const ssize_t n =
            ::pwrite(fd, bytes + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("write");
        done += static_cast<std::size_t>(n);
    }
}

void PosixFileSystem::truncate(int fd, std::int64_t size)
{
    int result;
    do {
        result = ::ftruncate(fd, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        fail("ftruncate");
}

// Not repeated on EINTR: Linux has released the descriptor by then, and the number may already
// belong to another open.
void PosixFileSystem::close(int fd) noexcept
{
    ::close(fd);
}

void PosixFileSystem::remove(const std::string& path)
{
    if (::unlink(path.c_str()) != 0)
        fail("unlink");
}

} // namespace fennick::detail
