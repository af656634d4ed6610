#pragma once

// The one rule for symbolic links that every tag operation and every whole-file save keeps, for every link met
// on the way to the file, folders included:
// - a link to a folder is followed when it belongs to the user running the program (the user's own links to
//   drives and shared folders), to root (the system's own, such as a home folder moved to another disk) or to
//   the owner of the folder it leads to;
// - a link to the file itself (each link of a chain) is followed only when it and the file belong to one user,
//   the rule the kernel applies in shared sticky folders.
// So a link someone else planted never leads to what a third user owns. Header-only on the C++ standard
// library and POSIX: the tag library shares it without Qt.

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
    Absent,       // a name on the way, or the end of the chain, holds nothing
    TooManyLinks, // more links than the kernel would follow
    Refused,      // a link to a folder on the way that the rule does not follow
    Reached,      // something that is no link: see `allowed`
};

template <class Status> struct Walk {
    Outcome outcome = Outcome::Absent;
    int folder = -1;     // Reached: the folder the end lies in, opened with O_PATH; the caller closes it
    std::string name;    // Reached: the end's name in that folder
    Status status{};     // Reached: the end's status, taken on a descriptor of it
    bool allowed = true; // Reached: every link of the end's own chain and the end belong to one user
};

struct Folder {
    Outcome outcome = Outcome::Absent;
    int fd = -1; // Reached: the folder, opened with O_PATH; the caller closes it
};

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
// link met is seen, and its owner checked, before anything is looked up through it.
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
            // A relative link text starts in the folder the link lies in.
            Descriptor<Steps> target{steps};
            target.reset(openFolder(current.fd, steps.readLink(node.fd)));
            if (target.fd < 0)
                return -1;
            if (status.uid != user && status.uid != 0 && steps.statFile(target.fd).uid != status.uid)
                return fail(Outcome::Refused);
            current.reset(target.release());
        }
        return current.release();
    }
};

} // namespace detail

// Opens the folder `path` names (relative to the current folder), following each link on the way only as the
// rule for folder links allows.
template <class Steps> Folder openFolder(Steps& steps, const std::string& path)
{
    detail::Walker<Steps> walker{steps};
    Folder folder;
    folder.fd = walker.openFolder(AT_FDCWD, path);
    folder.outcome = folder.fd >= 0 ? Outcome::Reached : walker.failure;
    return folder;
}

// Follows `path` one name and one link at a time, through descriptors of the links themselves, so the owner
// checked and the text followed belong to the same link even while the folders change.
// `Steps` gives:
//   int openAt(int folder, const std::string& name, int flags): a descriptor, or -1 when nothing is there
//     (isAbsent); any other failure throws
//   Status statFile(int fd), where Status has `link` (a symbolic link itself), `directory` and `uid`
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
    std::optional<unsigned> linkOwner;
    bool ownersDiffer = false;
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
}

// The steps on the plain system calls; failures other than an absent name throw std::system_error.
struct PosixSteps {
    struct Status {
        bool link = false;
        bool regular = false;
        bool directory = false;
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
        return {S_ISLNK(st.st_mode), S_ISREG(st.st_mode), S_ISDIR(st.st_mode), st.st_uid};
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

// The message of a refused link to the file, the same in every place that refuses one.
inline const char* refusedMessage()
{
    return "The link and the file it leads to belong to different users; the link is not followed.";
}

// The message of a refused link to a folder on the way.
inline const char* refusedFolderMessage()
{
    return "A link on the way to the file belongs neither to this user nor to the owner of the folder it leads "
           "to; the link is not followed.";
}

} // namespace LinkOwnerRule
