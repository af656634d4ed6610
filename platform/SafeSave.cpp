#include "platform/SafeSave.h"

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SafeSave::Result failure(int error)
{
    return SafeSave::Result{false, error, QString::fromLocal8Bit(std::strerror(error))};
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A link is saved through: its target is replaced, so links the user keeps stay links.
std::string targetOf(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string target(real);
            std::free(real);
            return target;
        }
    }
    return path;
}

// A hidden name beside the target that no listing of the target's kind picks up.
int createTemporary(const std::string& target, std::string& name)
{
    const std::string folder = folderOf(target);
    const size_t slash = target.rfind('/');
    // The name is cut short so that the hidden name of a file with a long name still fits the limit.
    const std::string base = (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, 200);
    std::random_device seed;
    std::mt19937 random(seed());
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(8, 'x');
        for (char& c : suffix)
            c = digits[random() % (sizeof digits - 1)];
        name = folder + "/." + base + ".save-" + suffix;
        // Created with the usual permissions for a new file; the user's umask applies.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

SafeSave::Result SafeSave::write(const QString& path, const QByteArray& bytes)
{
    const std::string target = targetOf(QFile::encodeName(path).toStdString());
    // A file its owner made read-only is not replaced, though the folder would allow the rename.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
        return failure(errno);
    std::string temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0)
        return failure(errno);

    int error = 0;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // The new file takes the old one's place, with its owner where we may give it and its mode.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            // Only root may give a file away; anyone else keeps the file as their own.
            [[maybe_unused]] const int given = ::fchown(fd, old.st_uid, old.st_gid);
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            error = errno;
    }
    if (!error && !writeAll(fd, bytes.constData(), static_cast<size_t>(bytes.size())))
        error = errno;
    // A full disk may show only at the sync (delayed allocation) or at the close (network file systems).
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        return failure(error);
    }
    // The rename itself lasts once the folder is synced; the new file is in place either way.
    const int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        [[maybe_unused]] const int synced = ::fsync(folder);
        ::close(folder);
    }
    return {};
}
