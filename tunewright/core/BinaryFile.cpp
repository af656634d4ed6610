#include "core/BinaryFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The head buffer of the last file closed on this thread: a list opens thousands of files one after
// another, and a fresh buffer of this size each time makes the allocator tidy its small blocks first.
thread_local QByteArray t_spareHead;

} // namespace

BinaryFile::~BinaryFile()
{
    close();
}

bool BinaryFile::open(const QString& path)
{
    close();
    m_errno = 0;
    m_error.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_errno = errno;
        m_error = QString::fromLocal8Bit(std::strerror(m_errno));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        m_errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        m_error = QString::fromLocal8Bit(std::strerror(m_errno));
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_owned = true;
    m_size = static_cast<int64_t>(info.st_size);
    return true;
}

void BinaryFile::borrow(int fd, int64_t size)
{
    close();
    m_errno = 0;
    m_error.clear();
    m_fd = fd;
    m_owned = false;
    m_size = size;
}

void BinaryFile::borrow(int fd, int64_t size, const QByteArray& head)
{
    borrow(fd, size);
    if (head.size() == std::min(HeadSize, size)) {
        m_head = head;
        m_headRead = true;
    }
}

void BinaryFile::close()
{
    if (m_fd >= 0 && m_owned)
        ::close(m_fd);
    m_fd = -1;
    m_owned = false;
    m_size = 0;
    if (m_head.capacity() > t_spareHead.capacity())
        t_spareHead.swap(m_head);
    m_head.clear();
    m_headRead = false;
}

bool BinaryFile::read(int64_t offset, int64_t count, QByteArray& bytes)
{
    bytes.clear();
    if (m_fd < 0 || offset < 0 || count <= 0)
        return m_fd >= 0;
    if (count <= HeadSize && offset <= HeadSize - count) {
        if (!m_headRead) {
            m_head.swap(t_spareHead);
            if (!readDirect(0, std::min(HeadSize, m_size), m_head))
                return false;
            m_headRead = true;
        }
        bytes = m_head.mid(offset, count);
        return true;
    }
    return readDirect(offset, count, bytes);
}

bool BinaryFile::readDirect(int64_t offset, int64_t count, QByteArray& bytes)
{
    bytes.resize(0); // keeps the buffer
    // The length taken at the open ends the reading: asking on would cost a call that reads nothing.
    count = std::min(count, m_size - offset);
    if (count <= 0)
        return true;
    bytes.resize(static_cast<qsizetype>(count));
    int64_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(m_fd, bytes.data() + done, static_cast<size_t>(count - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            m_errno = errno;
            m_error = QString::fromLocal8Bit(std::strerror(m_errno));
            bytes.clear();
            return false;
        }
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(static_cast<qsizetype>(done));
    return true;
}
