#include "TagFile.h"

#include "fennick/Error.h"
#include "platform/LinkOwnerRule.h"

#include <cerrno>
#include <cstring>

namespace fennick::detail {

namespace {

// Failures that mean "no regular file by that name" rather than something to report.
using LinkOwnerRule::isAbsent;

Error refused(const char* message)
{
    return Error(EACCES, "Link check", message);
}

Error changedWhileOpened()
{
    return Error(Error::UserBase, "Link check", "The file changed while it was being opened.");
}

// The shared walk's steps on the library's own file layer, so a test layer sees and can fail every one.
struct LayerSteps {
    FileSystem& fs;
    int openAt(int folder, const std::string& name, int flags)
    {
        try {
            return fs.openAt(folder, name, flags);
        } catch (const Error& e) {
            if (isAbsent(e.Number))
                return -1;
            throw;
        }
    }
    FileStatus statFile(int fd) { return fs.statFile(fd); }
    std::string readLink(int fd) { return fs.readLink(fd); }
    void close(int fd) noexcept { fs.close(fd); }
};

} // namespace

TagFile::TagFile(FileSystem& fs, const std::string& path, int flags) : m_fs(fs), m_file(fs, -1)
{
    // A read follows every link: what the user can read, the program shows.
    if ((flags & O_ACCMODE) == O_RDONLY) {
        try {
            keepIfRegular(m_fs.openAt(AT_FDCWD, path, flags | O_NONBLOCK | O_NOCTTY));
        } catch (const Error& e) {
            if (!isAbsent(e.Number))
                throw;
        }
        return;
    }
    // Most names reach their file through no link at all: one lookup that passes none. A link anywhere on the
    // way, or a system that cannot tell in one lookup, goes the long way, a name at a time. A refusal here may
    // also be a filter on the new call: the long way then meets the real failure, if there is one.
    try {
        keepIfRegular(m_fs.openNoLinks(AT_FDCWD, path, flags | O_NONBLOCK | O_NOCTTY));
    } catch (const Error& e) {
        if (isAbsent(e.Number))
            return;
        if (e.Number != ELOOP && e.Number != ENOSYS && e.Number != EPERM)
            throw;
        followLink(path, flags);
    }
}

void TagFile::keepIfRegular(int fd)
{
    m_file.reset(fd);
    m_status = m_fs.statFile(fd);
    // A folder, pipe or device is no file to tag: it is not there for a tag operation.
    if (!m_status.regular)
        m_file.close();
}

void TagFile::followLink(const std::string& path, int flags)
{
    LayerSteps steps{m_fs};
    auto walk = LinkOwnerRule::follow(steps, path);
    if (walk.outcome == LinkOwnerRule::Outcome::TooManyLinks)
        throw Error(ELOOP, "open", std::strerror(ELOOP));
    if (walk.outcome == LinkOwnerRule::Outcome::Refused)
        throw refused(LinkOwnerRule::refusedFolderMessage());
    if (walk.outcome == LinkOwnerRule::Outcome::Absent)
        return;
    OpenFile folder(m_fs, walk.folder);
    if (!walk.status.regular)
        return;
    if (!walk.allowed)
        throw refused(LinkOwnerRule::refusedMessage());
    // Opened for use only now that it passed, and kept only if the name still leads to the file that did.
    try {
        keepIfRegular(m_fs.openAt(folder.fd(), walk.name, flags | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    } catch (const Error& e) {
        if (isAbsent(e.Number) || e.Number == ELOOP)
            throw changedWhileOpened();
        throw;
    }
    if (m_status.device != walk.status.device || m_status.inode != walk.status.inode) {
        m_file.close();
        throw changedWhileOpened();
    }
}

} // namespace fennick::detail
