#pragma once

// The one rule for symbolic links that every tag operation and every whole-file save keeps: a link is
// followed only when it (each link of a chain) and the file it leads to belong to the same user, the rule
// the kernel applies in shared sticky folders, so a link someone else planted never reaches another user's
// file. Header-only on the C++ standard library and POSIX: the tag library shares it without Qt.

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace LinkOwnerRule {

constexpr int MaxLinks = 40; // as many as the kernel follows in one lookup

// "a/b/c" gives "a/b" and "c", "c" gives "." and "c", "/c" gives "/" and "c".
inline std::pair<std::string, std::string> splitName(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Failures of a lookup that mean "nothing by that name" rather than something to report.
inline bool isAbsent(int error)
{
    return error == ENOENT || error == ENOTDIR || error == EISDIR || error == ENXIO;
}

enum class Outcome {
    Absent,       // the chain ends in a name that holds nothing
    TooManyLinks, // more links than the kernel would follow
    Reached,      // something that is no link: see `allowed`
};

template <class Status> struct Walk {
    Outcome outcome = Outcome::Absent;
    int folder = -1;     // Reached: the folder the end lies in, opened with O_PATH; the caller closes it
    std::string name;    // Reached: the end's name in that folder
    Status status{};     // Reached: the end's status, taken on a descriptor of it
    bool allowed = true; // Reached: every link passed and the end belong to one user
};

// Follows the chain that starts at `path` one link at a time, through descriptors of the links themselves,
// so the owner checked and the text followed belong to the same link even while the folder changes.
// `Steps` gives:
//   int openAt(int folder, const std::string& name, int flags): a descriptor, or -1 when nothing is there
//     (isAbsent); any other failure throws
//   Status statFile(int fd), where Status has `link` (a symbolic link itself) and `uid`
//   std::string readLink(int fd): the text of a link opened with O_PATH | O_NOFOLLOW
//   void close(int fd) noexcept
template <class Steps> auto follow(Steps& steps, const std::string& path) -> Walk<decltype(steps.statFile(0))>
{
    using Status = decltype(steps.statFile(0));
    struct Descriptor {
        Steps& steps;
        int fd = -1;
        ~Descriptor() { reset(-1); }
        void reset(int next)
        {
            if (fd >= 0)
                steps.close(fd);
            fd = next;
        }
        int release() { return std::exchange(fd, -1); }
    };

    Walk<Status> walk;
    auto [folderName, name] = splitName(path);
    // The name is looked up in the folder the previous link lay in: relative link texts start there.
    Descriptor folder{steps};
    std::optional<unsigned> linkOwner;
    bool ownersDiffer = false;
    for (int hop = 0; hop <= MaxLinks; ++hop) {
        folder.reset(steps.openAt(folder.fd >= 0 ? folder.fd : AT_FDCWD, folderName, O_PATH | O_DIRECTORY));
        if (folder.fd < 0)
            return walk;
        Descriptor node{steps};
        node.reset(steps.openAt(folder.fd, name, O_PATH | O_NOFOLLOW));
        if (node.fd < 0)
            return walk;
        const Status status = steps.statFile(node.fd);
        if (status.link) {
            if (!linkOwner)
                linkOwner = status.uid;
            ownersDiffer = ownersDiffer || status.uid != *linkOwner;
            auto next = splitName(steps.readLink(node.fd));
            folderName = std::move(next.first);
            name = std::move(next.second);
            continue;
        }
        walk.outcome = Outcome::Reached;
        walk.status = status;
        walk.allowed = !linkOwner || (!ownersDiffer && status.uid == *linkOwner);
        walk.name = std::move(name);
        walk.folder = folder.release();
        return walk;
    }
    walk.outcome = Outcome::TooManyLinks;
    return walk;
}

// The steps on the plain system calls; failures other than an absent name throw std::system_error.
struct PosixSteps {
    struct Status {
        bool link = false;
        bool regular = false;
        unsigned uid = 0;
    };

    int openAt(int folder, const std::string& name, int flags)
    {
        int fd;
        do {
            fd = ::openat(folder, name.c_str(), flags | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0 && !isAbsent(errno))
            throw std::system_error(errno, std::generic_category(), "open");
        return fd;
    }
    Status statFile(int fd)
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            throw std::system_error(errno, std::generic_category(), "fstat");
        return {S_ISLNK(st.st_mode), S_ISREG(st.st_mode), st.st_uid};
    }
    std::string readLink(int fd)
    {
        std::string text(256, '\0');
        for (;;) {
            const ssize_t n = ::readlinkat(fd, "", text.data(), text.size());
            if (n < 0)
                throw std::system_error(errno, std::generic_category(), "readlink");
            // A full buffer may have cut the text: try again with more room.
            if (static_cast<std::size_t>(n) < text.size()) {
                text.resize(static_cast<std::size_t>(n));
                return text;
            }
            text.resize(text.size() * 2);
        }
    }
    void close(int fd) noexcept { ::close(fd); }
};

// The message of a refused link, the same in every place that refuses one.
inline const char* refusedMessage()
{
    return "The link and the file it leads to belong to different users; the link is not followed.";
}

} // namespace LinkOwnerRule
