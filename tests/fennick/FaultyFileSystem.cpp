/*
 * Puts a counting layer in front of the real file operations so that a test can make a chosen one
 * fail or act just before it. Each override passes through step() and then forwards to
 * PosixFileSystem. The constructor installs the object and the destructor puts the previous layer
 * back, so nested instances must end in reverse order.
 */
#include "FaultyFileSystem.h"

#include "fennick/Error.h"

#include <cerrno>

using fennick::detail::FileStatus;
using fennick::detail::PosixFileSystem;

// Calls count from 1, so a failingCall of 0 never matches.
FaultyFileSystem::FaultyFileSystem(int failingCall)
    : m_failingCall(failingCall), m_previous(fennick::detail::setFileSystem(this))
{
}

FaultyFileSystem::~FaultyFileSystem()
{
    fennick::detail::setFileSystem(m_previous);
}

void FaultyFileSystem::before(int call, std::function<void()> action)
{
    m_actionCall = call;
    m_action = std::move(action);
}

void FaultyFileSystem::step(const char* call)
{
    ++m_calls;
    if (m_calls == m_actionCall && m_action) {
        m_acted = true;
        m_action();
    }
    // Checked after the action, so both happen when they share a call number.
    if (m_calls == m_failingCall) {
        m_failed = true;
        throw fennick::Error(EIO, call, "Injected failure");
    }
}

int FaultyFileSystem::openAt(int folder, const std::string& name, int flags)
{
    step("open");
    return PosixFileSystem::openAt(folder, name, flags);
}

int FaultyFileSystem::openNoLinks(int folder, const std::string& path, int flags)
{
    step("open");
    return PosixFileSystem::openNoLinks(folder, path, flags);
}

FileStatus FaultyFileSystem::statFile(int fd)
{
    step("fstat");
    return PosixFileSystem::statFile(fd);
}

std::string FaultyFileSystem::readLink(int fd)
{
    step("readlink");
    return PosixFileSystem::readLink(fd);
}

std::size_t FaultyFileSystem::readAt(int fd, std::uint8_t* buffer, std::size_t count, std::int64_t offset)
{
    step("read");
    return PosixFileSystem::readAt(fd, buffer, count, offset);
}

void FaultyFileSystem::writeAt(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset)
{
    // step() has not counted this write yet, hence the + 1: a failing write of 128 bytes leaves
    // 64, then step() throws.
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

void FaultyFileSystem::remove(const std::string& path)
{
    step("unlink");
    PosixFileSystem::remove(path);
}
