#pragma once

// The one rule for symbolic links that every tag write and every whole-file save keeps, for every link met on
// the way to the file, folders included: a link is followed unless it may have been planted, that is, it
// stands in a folder that another user may write and belongs neither to the user running the program nor to
// that folder's owner. It is the kernel's rule for shared sticky folders, applied to every folder others may
// write, sticky or not; root counts as no other user, so a link root made in a folder only root writes (a
// /music link to a shared disk) is followed. Reads follow every link: what the user can read, the program
// shows. Header-only on the C++ standard library and POSIX: the tag library shares it without Qt.

#include <cerrno>
#include <fcntl.h>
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
    Absent,       // a name on the way, or the end of the chain, holds nothing
    TooManyLinks, // more links than the kernel would follow
    Refused,      // a link to a folder on the way that may have been planted
    Reached,      // something that is no link: see `allowed`
};

template <class Status> struct Walk {
    Outcome outcome = Outcome::Absent;
    int folder = -1;     // Reached: the folder the end lies in, opened with O_PATH; the caller closes it
    std::string name;    // Reached: the end's name in that folder
    Status status{};     // Reached: the end's status, taken on a descriptor of it
    bool allowed = true; // Reached: no link of the end's own chain may have been planted
};

struct Folder {
    Outcome outcome = Outcome::Absent;
    int fd = -1; // Reached: the folder, opened with O_PATH; the caller closes it
};

// True when another user than `user` may write the folder whose status is `folder`: its group or everyone may,
// or its owner is such a user. Root is no other user: it may write every folder anyhow.
template <class Status> bool othersMayWrite(const Status& folder, unsigned user)
{
    if ((folder.mode & (S_IWGRP | S_IWOTH)) != 0)
        return true;
    return folder.uid != user && folder.uid != 0 && (folder.mode & S_IWUSR) != 0;
}

// True when the link whose status is `link`, standing in the folder whose status is `folder`, may have been
// planted by another user than `user`.
template <class Status> bool mayBePlanted(const Status& folder, const Status& link, unsigned user)
{
    return othersMayWrite(folder, user) && link.uid != user && link.uid != folder.uid;
}

namespace detail {

// A descriptor of the steps, closed when it goes out of scope.
template <class Steps> struct Descriptor {
    Steps& steps;
    int fd = -1;
    explicit Descriptor(Steps& s) : steps(s) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(-1); }
    void reset(int next)
    {
        if (fd >= 0)
            steps.close(fd);
        fd = next;
    }
    int release() { return std::exchange(fd, -1); }
};

// Opens folders one name at a time through descriptors of the names themselves (O_PATH | O_NOFOLLOW), so each
// link met is seen, and checked against the folder it stands in, before anything is looked up through it.
template <class Steps> struct Walker {
    Steps& steps;
    unsigned user = ::geteuid();
    int hops = 0; // links followed so far, in folders and in the end's chain alike
    Outcome failure = Outcome::Absent;

    int fail(Outcome outcome)
    {
        failure = outcome;
        return -1;
    }

    // The folder `path` names, relative ones starting in `start` (AT_FDCWD: the current folder); -1 with
    // `failure` set when it cannot be reached under the rule.
    int openFolder(int start, const std::string& path)
    {
        Descriptor<Steps> current{steps};
        const bool absolute = !path.empty() && path[0] == '/';
        current.reset(steps.openAt(absolute ? AT_FDCWD : start, absolute ? "/" : ".", O_PATH | O_DIRECTORY));
        if (current.fd < 0)
            return fail(Outcome::Absent);
        for (std::size_t at = 0; at <= path.size();) {
            std::size_t end = path.find('/', at);
            if (end == std::string::npos)
                end = path.size();
            const std::string name = path.substr(at, end - at);
            at = end + 1;
            if (name.empty() || name == ".")
                continue;
            Descriptor<Steps> node{steps};
            // Asked for as a folder first: only a lookup of a folder mounts an automount point that waits
            // unmounted. A link, or a name that is no folder, answers "not a folder" and is opened as itself.
            node.reset(steps.openAt(current.fd, name, O_PATH | O_NOFOLLOW | O_DIRECTORY));
            if (node.fd < 0)
                node.reset(steps.openAt(current.fd, name, O_PATH | O_NOFOLLOW));
            if (node.fd < 0)
                return fail(Outcome::Absent);
            const auto status = steps.statFile(node.fd);
            if (!status.link) {
                if (!status.directory)
                    return fail(Outcome::Absent);
                current.reset(node.release());
                continue;
            }
            if (++hops > MaxLinks)
                return fail(Outcome::TooManyLinks);
            if (mayBePlanted(steps.statFile(current.fd), status, user))
                return fail(Outcome::Refused);
            // A relative link text starts in the folder the link lies in.
            Descriptor<Steps> target{steps};
            target.reset(openFolder(current.fd, steps.readLink(node.fd)));
            if (target.fd < 0)
                return -1;
            current.reset(target.release());
        }
        return current.release();
    }
};

} // namespace detail

// Opens the folder `path` names (relative to the current folder), following no link on the way that may have
// been planted.
template <class Steps> Folder openFolder(Steps& steps, const std::string& path)
{
    detail::Walker<Steps> walker{steps};
    Folder folder;
    folder.fd = walker.openFolder(AT_FDCWD, path);
    folder.outcome = folder.fd >= 0 ? Outcome::Reached : walker.failure;
    return folder;
}

// Follows `path` one name and one link at a time, through descriptors of the links themselves, so the link
// checked and the text followed are the same link even while the folders change.
// `Steps` gives:
//   int openAt(int folder, const std::string& name, int flags): a descriptor, or -1 when nothing is there
//     (isAbsent); any other failure throws
//   Status statFile(int fd), where Status has `link` (a symbolic link itself), `directory`, `uid` and `mode`
//   std::string readLink(int fd): the text of a link opened with O_PATH | O_NOFOLLOW
//   void close(int fd) noexcept
template <class Steps> auto follow(Steps& steps, const std::string& path) -> Walk<decltype(steps.statFile(0))>
{
    using Status = decltype(steps.statFile(0));
    Walk<Status> walk;
    detail::Walker<Steps> walker{steps};
    auto [folderName, name] = splitName(path);
    // The name is looked up in the folder the previous link lay in: relative link texts start there.
    detail::Descriptor<Steps> folder{steps};
    bool planted = false;
    for (;;) {
        folder.reset(walker.openFolder(folder.fd >= 0 ? folder.fd : AT_FDCWD, folderName));
        if (folder.fd < 0) {
            walk.outcome = walker.failure;
            return walk;
        }
        detail::Descriptor<Steps> node{steps};
        node.reset(steps.openAt(folder.fd, name, O_PATH | O_NOFOLLOW));
        if (node.fd < 0)
            return walk;
        const Status status = steps.statFile(node.fd);
        if (status.link) {
            if (++walker.hops > MaxLinks) {
                walk.outcome = Outcome::TooManyLinks;
                return walk;
            }
            planted = planted || mayBePlanted(steps.statFile(folder.fd), status, walker.user);
            auto next = splitName(steps.readLink(node.fd));
            folderName = std::move(next.first);
            name = std::move(next.second);
            continue;
        }
        walk.outcome = Outcome::Reached;
        walk.status = status;
        walk.allowed = !planted;
        walk.name = std::move(name);
        walk.folder = folder.release();
        return walk;
    }
}

// The steps on the plain system calls; failures other than an absent name throw std::system_error.
struct PosixSteps {
    struct Status {
        bool link = false;
        bool regular = false;
        bool directory = false;
        unsigned uid = 0;
        unsigned mode = 0; // permission bits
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
        return {S_ISLNK(st.st_mode), S_ISREG(st.st_mode), S_ISDIR(st.st_mode), st.st_uid, st.st_mode & 07777u};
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

// The message of a refused link to the file (one that may have been planted), the same in every place that
// refuses one.
inline const char* refusedMessage()
{
    return "The link and the file it leads to belong to different users; the link is not followed.";
}

// The message of a refused link to a folder on the way.
inline const char* refusedFolderMessage()
{
    return "A link on the way to the file stands in a folder other users may write and belongs neither to this "
           "user nor to that folder's owner; the link is not followed.";
}

} // namespace LinkOwnerRule
