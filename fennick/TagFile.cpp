#include "TagFile.h"

#include "fennick/Error.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace fennick::detail {

namespace {

constexpr int kMaxLinks = 40; // as many as the kernel follows in one lookup

// Failures that mean "no regular file by that name" rather than something to report.
bool isAbsent(std::int32_t number)
{
    return number == ENOENT || number == ENOTDIR || number == EISDIR || number == ENXIO;
}

// "a/b/c" gives "a/b" and "c", "c" gives "." and "c", "/c" gives "/" and "c".
std::pair<std::string, std::string> splitName(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

Error changedWhileOpened()
{
    return Error(Error::UserBase, "Link check", "The file changed while it was being opened.");
}

} // namespace

TagFile::TagFile(FileSystem& fs, const std::string& path, int flags) : m_fs(fs), m_file(fs, -1)
{
    // Most names are plain files: one lookup that will not pass a link; only a link goes the long way.
    try {
        keepIfRegular(m_fs.openAt(AT_FDCWD, path, flags | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    } catch (const Error& e) {
        if (isAbsent(e.Number))
            return;
        if (e.Number != ELOOP)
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

// Walks the chain one link at a time through descriptors of the links themselves, so the owner checked and
// the text followed belong to the same link even while the folder changes.
void TagFile::followLink(const std::string& path, int flags)
{
    auto [folderName, name] = splitName(path);
    // The name is looked up in the folder the previous link lay in: relative link texts start there.
    OpenFile folder(m_fs, -1);
    std::optional<unsigned> linkOwner;
    bool ownersDiffer = false;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        OpenFile node(m_fs, -1);
        try {
            folder.reset(m_fs.openAt(folder.fd() >= 0 ? folder.fd() : AT_FDCWD, folderName, O_PATH | O_DIRECTORY));
            node.reset(m_fs.openAt(folder.fd(), name, O_PATH | O_NOFOLLOW));
        } catch (const Error& e) {
            if (isAbsent(e.Number))
                return;
            throw;
        }
        const FileStatus status = m_fs.statFile(node.fd());
        if (status.link) {
            if (!linkOwner)
                linkOwner = status.uid;
            ownersDiffer = ownersDiffer || status.uid != *linkOwner;
            auto next = splitName(m_fs.readLink(node.fd()));
            folderName = std::move(next.first);
            name = std::move(next.second);
            continue;
        }
        if (!status.regular)
            return;
        if (linkOwner && (ownersDiffer || status.uid != *linkOwner))
            throw Error(EACCES, "Link check",
                        "The link and the file it leads to belong to different users; the link is not followed.");
        // Opened for use only now that it passed, and kept only if the name still leads to the file that did.
        try {
            keepIfRegular(m_fs.openAt(folder.fd(), name, flags | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
        } catch (const Error& e) {
            if (isAbsent(e.Number) || e.Number == ELOOP)
                throw changedWhileOpened();
            throw;
        }
        if (m_status.device != status.device || m_status.inode != status.inode) {
            m_file.close();
            throw changedWhileOpened();
        }
        return;
    }
    throw Error(ELOOP, "open", std::strerror(ELOOP));
}

} // namespace fennick::detail
