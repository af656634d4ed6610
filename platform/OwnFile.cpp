#include "platform/OwnFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

OwnFile::Result refused(const QString& reason)
{
    return {OwnFile::Outcome::Refused, -1, 0, reason};
}

// What stands there, judged on a descriptor of it; empty when it is a regular file of the user's own.
QString judge(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("a link stands there");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("something other than a file stands there");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    return QString();
}

// A descriptor of the name itself; the verdict on it, with the descriptor closed unless it is the user's file.
OwnFile::Result judged(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return {OwnFile::Outcome::Failed, -1, error, systemText(error)};
    }
    const QString reason = judge(st);
    if (!reason.isEmpty()) {
        ::close(fd);
        return refused(reason);
    }
    return {OwnFile::Outcome::Own, fd, 0, QString()};
}

OwnFile::Result failed(int error)
{
    if (error == ENOENT)
        return {OwnFile::Outcome::Absent, -1, error, QString()};
    // O_NOFOLLOW met a link; a pipe without a reader or a socket answers "no such device" to a write.
    if (error == ELOOP)
        return refused(QStringLiteral("a link stands there"));
    if (error == ENXIO)
        return refused(QStringLiteral("something other than a file stands there"));
    return {OwnFile::Outcome::Failed, -1, error, systemText(error)};
}

} // namespace

OwnFile::Result OwnFile::open(const QString& path, int flags, mode_t mode)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0)
        return failed(errno);
    Result result = judged(fd);
    if (!result)
        return result;
    // Only the open was not to wait: the caller gets an ordinary descriptor.
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        return {Outcome::Failed, -1, error, systemText(error)};
    }
    return result;
}

OwnFile::Result OwnFile::check(const QString& path)
{
    // O_PATH opens nothing: no pipe is waited on, no device is woken, and a link is looked at as itself.
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    Result result = judged(fd);
    if (result.fd >= 0)
        ::close(result.fd);
    result.fd = -1;
    return result;
}
