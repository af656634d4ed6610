#include "PosixFileSystem.h"

#include "fennick/Error.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fennick::detail {

namespace {

[[noreturn]] void fail(const char* call)
{
    const int code = errno;
    throw Error(code, call, std::strerror(code));
}

FileStatus toStatus(const struct stat& st)
{
    FileStatus status;
    status.regular = S_ISREG(st.st_mode);
    status.size = static_cast<std::int64_t>(st.st_size);
    status.mode = st.st_mode & 07777;
    status.uid = st.st_uid;
    status.gid = st.st_gid;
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

int PosixFileSystem::open(const std::string& path, int flags)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        fail("open");
    return fd;
}

FileStatus PosixFileSystem::statFile(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fail("fstat");
    return toStatus(st);
}

std::size_t PosixFileSystem::readAt(int fd, std::uint8_t* buffer, std::size_t count, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("read");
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
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0)
        fail("ftruncate");
}

void PosixFileSystem::sync(int fd)
{
    if (::fsync(fd) != 0)
        fail("fsync");
}

void PosixFileSystem::copyOwnerAndMode(int fd, const FileStatus& from)
{
    // Owner first: changing it may clear set-id bits, which the mode then puts back.
    // Only root may give a file away; anyone else keeps the copy as their own.
    if (::fchown(fd, from.uid, from.gid) != 0 && errno != EPERM)
        fail("fchown");
    if (::fchmod(fd, static_cast<mode_t>(from.mode)) != 0)
        fail("fchmod");
}

void PosixFileSystem::close(int fd) noexcept
{
    ::close(fd);
}

void PosixFileSystem::remove(const std::string& path)
{
    if (::unlink(path.c_str()) != 0)
        fail("unlink");
}

void PosixFileSystem::rename(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        fail("rename");
}

std::pair<std::string, int> PosixFileSystem::createUniqueTemp(const std::string& folder, const std::string& extension)
{
    std::string name = folder + "tmpXXXXXX." + extension;
    const int fd = ::mkostemps(name.data(), static_cast<int>(extension.size() + 1), O_CLOEXEC);
    if (fd < 0)
        fail("mkstemps");
    return {name, fd};
}

std::string PosixFileSystem::resolve(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        fail("realpath");
    std::string out(resolved);
    std::free(resolved);
    return out;
}

} // namespace fennick::detail
