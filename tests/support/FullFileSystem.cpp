/*
 * Makes writes fail for lack of room, either by filling a small mounted tmpfs or, when the mount
 * failed, by setting the process's file-size limit to zero. The constructor settles which way is
 * used, fill() applies it, and release(), which the destructor also calls, takes it back.
 */
#include "FullFileSystem.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

FullFileSystem::FullFileSystem()
{
    m_mounted =
        ::mount("tmpfs", m_dir.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=64k,mode=0755") == 0;
}

FullFileSystem::~FullFileSystem()
{
    release();
    if (m_mounted)
        ::umount2(m_dir.path().c_str(), MNT_DETACH);
}

void FullFileSystem::fill()
{
    if (!m_mounted) {
        // A second call would save the zero limit as the old one.
        if (m_limited)
            return;
        ::getrlimit(RLIMIT_FSIZE, &m_oldLimit);
        // Past the limit a write fails with EFBIG; the signal that comes with it would end the test.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit drops; the unchanged hard limit lets release() raise it again
        // without privileges.
        struct rlimit none = m_oldLimit;
        none.rlim_cur = 0;
        if (::setrlimit(RLIMIT_FSIZE, &none) != 0)
            throw std::runtime_error("cannot limit the file size");
        m_limited = true;
        return;
    }
    const int fd = ::open(file("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create the filler");
    const std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // Single bytes use up what a whole block no longer fits.
    while (::write(fd, block.data(), 1) > 0) {
    }
    // Saved first because close() may change errno.
    const int error = errno;
    ::close(fd);
    if (error != ENOSPC)
        throw std::runtime_error("the filler stopped before the disk was full");
}

void FullFileSystem::release()
{
    if (m_limited) {
        ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
        std::signal(SIGXFSZ, m_oldHandler);
        m_limited = false;
    }
    if (m_mounted)
        ::unlink(file("filler").c_str());
}
