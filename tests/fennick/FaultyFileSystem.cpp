#include "FaultyFileSystem.h"

#include "fennick/Error.h"

#include <cerrno>

using fennick::detail::FileStatus;
using fennick::detail::PosixFileSystem;

FaultyFileSystem::FaultyFileSystem(int failingCall)
    : m_failingCall(failingCall), m_previous(fennick::detail::setFileSystem(this))
{
}

FaultyFileSystem::~FaultyFileSystem()
{
    fennick::detail::setFileSystem(m_previous);
}

void FaultyFileSystem::step(const char* call)
{
    if (++m_calls == m_failingCall) {
        m_failed = true;
        throw fennick::Error(EIO, call, "Injected failure");
    }
}

int FaultyFileSystem::open(const std::string& path, int flags)
{
    step("open");
    return PosixFileSystem::open(path, flags);
}

FileStatus FaultyFileSystem::statFile(int fd)
{
    step("fstat");
    return PosixFileSystem::statFile(fd);
}

std::size_t FaultyFileSystem::readAt(int fd, std::uint8_t* buffer, std::size_t count, std::int64_t offset)
{
    step("read");
    return PosixFileSystem::readAt(fd, buffer, count, offset);
}

void FaultyFileSystem::writeAt(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset)
{
    if (m_calls + 1 == m_failingCall && count > 1)
        PosixFileSystem::writeAt(fd, bytes, count / 2, offset);
    step("write");
    PosixFileSystem::writeAt(fd, bytes, count, offset);
}

void FaultyFileSystem::truncate(int fd, std::int64_t size)
{
    step("ftruncate");
    PosixFileSystem::truncate(fd, size);
}

void FaultyFileSystem::sync(int fd)
{
    step("fsync");
    PosixFileSystem::sync(fd);
}

void FaultyFileSystem::copyOwnerAndMode(int fd, const FileStatus& from)
{
    step("fchmod");
    PosixFileSystem::copyOwnerAndMode(fd, from);
}

void FaultyFileSystem::remove(const std::string& path)
{
    step("unlink");
    PosixFileSystem::remove(path);
}

void FaultyFileSystem::rename(const std::string& from, const std::string& to)
{
    step("rename");
    PosixFileSystem::rename(from, to);
}

std::pair<std::string, int> FaultyFileSystem::createUniqueTemp(const std::string& folder, const std::string& extension)
{
    step("mkstemps");
    return PosixFileSystem::createUniqueTemp(folder, extension);
}

std::string FaultyFileSystem::resolve(const std::string& path)
{
    step("realpath");
    return PosixFileSystem::resolve(path);
}
