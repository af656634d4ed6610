/*
 * Works out which folder holds a record file and opens that file after checking who owns it and
 * who may reach it. The static functions fill in a place: a folder, and where needed a base that
 * must already exist, a mark that the folder is private, or a problem that makes every open fail.
 * open then checks the base, makes a private folder if asked, has openFolder walk the path one
 * name at a time, and checks the file through its descriptor. A refusal comes back as -1 with the
 * cause in `reason`.
 */
#include "RecordPlace.h"

#include "platform/PrivateFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fennick::detail {

namespace {

std::string userHome()
{
    // A relative or empty HOME is passed over, as it would tie the place to the current folder.
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    return PrivateFolder::homeOfUser();
}

std::vector<std::string> namesOf(const std::string& path)
{
    std::vector<std::string> names;
    // Empty parts are dropped, so "/a//b/" gives "a" and "b". The loop also runs once with `at`
    // equal to the size, where nothing is left to add.
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        if (end > at)
            names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

// The reason a folder that must be the user's own and private is not.
std::string notPrivate(const std::string& folder, const struct stat& st)
{
    if (!S_ISDIR(st.st_mode))
        return folder + " is not a folder";
    if (st.st_uid != ::geteuid())
        return folder + " belongs to another user";
    if ((st.st_mode & 077) != 0)
        return folder + " is open to other users";
    return std::string();
}

} // namespace

RecordPlace RecordPlace::state(const std::string& folder)
{
    RecordPlace place;
    const char* state = std::getenv("XDG_STATE_HOME");
    // A folder given by the caller wins and may be relative; then comes an absolute
    // XDG_STATE_HOME, then the home folder, where "/home/u" leads to
    // "/home/u/.local/state/fennick".
    if (!folder.empty())
        place.m_folder = folder;
    else if (state && state[0] == '/')
        place.m_folder = std::string(state) + "/fennick";
    else if (const std::string home = userHome(); !home.empty())
        place.m_folder = home + "/.local/state/fennick";
    else
        place.m_problem = "the user has no home folder";
    return place;
}

RecordPlace RecordPlace::runtime()
{
    RecordPlace place;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // For user 1000 without the variable the base is "/run/user/1000". It is kept apart from the
    // folder because open refuses when the base is absent, where openFolder would try to make it.
    place.m_base = runtime && runtime[0] == '/' ? std::string(runtime) : "/run/user/" + std::to_string(::geteuid());
    place.m_folder = place.m_base + "/fennick";
    return place;
}

RecordPlace RecordPlace::temporary()
{
    RecordPlace place;
    place.m_folder = PrivateFolder::inTemporaryFolder("fennick");
    place.m_private = true;
    struct stat st {};
    // A name that lstat cannot find is still free, and open can make it later.
    if (::lstat(place.m_folder.c_str(), &st) != 0 || (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()))
        return place;
    // Another user made the name first: no tag write is refused for want of a place.
    for (RecordPlace& spare : temporaries()) {
        if (spare.m_folder != place.m_folder)
            return spare;
    }
    std::string made = place.m_folder + "-XXXXXX";
    // mkdtemp replaces the six X's in `made` itself and creates the folder with mode 0700, so the
    // name is read back from the same string.
    if (::mkdtemp(made.data())) {
        place.m_folder = made;
        return place;
    }
    place.m_problem = place.m_folder + " belongs to another user, and no folder could be made beside it (" +
                      std::strerror(errno) + ")";
    return place;
}

std::vector<RecordPlace> RecordPlace::temporaries()
{
    const std::string root = PrivateFolder::temporaryRoot();
    const std::string name = "fennick-" + std::to_string(::geteuid());
    std::vector<std::string> folders;
    if (DIR* entries = ::opendir(root.c_str())) {
        while (const dirent* entry = ::readdir(entries)) {
            const std::string found = entry->d_name;
            // The dash after the user number keeps users apart: for user 100, "fennick-100-x"
            // matches but "fennick-1000" does not.
            if ((found == name || found.rfind(name + "-", 0) == 0) && PrivateFolder::isPrivate(root + "/" + found))
                folders.push_back(root + "/" + found);
        }
        ::closedir(entries);
    }
    // readdir promises no order; sorting makes the choice of a spare the same for the same set of
    // folders.
    std::sort(folders.begin(), folders.end());
    std::vector<RecordPlace> places;
    for (std::string& folder : folders) {
        RecordPlace place;
        place.m_folder = std::move(folder);
        place.m_private = true;
        places.push_back(std::move(place));
    }
    return places;
}

std::string RecordPlace::file() const
{
    return m_folder.empty() ? std::string("the user's state folder") : m_folder + "/" + FileName;
}

// `reason` must be empty on entry: the checks at the end, here and in openFolder, take any text in
// it as a refusal and close the descriptor.
int RecordPlace::open(bool create, std::string& reason) const
{
    // Both are tested because a place can have a folder and a problem at once, as when temporary
    // finds no usable name.
    if (m_folder.empty() || !m_problem.empty()) {
        reason = m_problem;
        return -1;
    }
    if (!m_base.empty()) {
        struct stat st {};
        if (::stat(m_base.c_str(), &st) != 0) {
            reason =
                m_base + (errno == ENOENT ? std::string(" is not there") : ": " + std::string(std::strerror(errno)));
            return -1;
        }
        reason = notPrivate(m_base, st);
        if (!reason.empty())
            return -1;
    }
    // Another user may have made the name first, or put something into it while it was open to them.
    if (m_private && create && PrivateFolder::make(m_folder, reason).empty())
        return -1;
    const int folder = openFolder(create, reason);
    if (folder < 0)
        return -1;
    // Opened relative to the checked folder, so renaming or replacing the path in between cannot
    // lead elsewhere. O_NOFOLLOW refuses a link as the file, and O_NONBLOCK avoids waiting on a
    // device before the type is checked.
    const int fd =
        ::openat(folder, FileName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    // Kept before close, which may change errno.
    const int openError = errno;
    ::close(folder);
    if (fd < 0) {
        reason = openError == ELOOP ? std::string("it is a link") : std::string(std::strerror(openError));
        return -1;
    }
    // Checked on the descriptor, so the answers concern the very file returned. Mode 0600 passes;
    // 0640 leaves 040 under the mask and is refused.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        reason = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        reason = "it is not a regular file";
    else if (st.st_uid != ::geteuid())
        reason = "it belongs to another user";
    else if ((st.st_mode & 077) != 0)
        reason = "other users may read or write it";
    if (reason.empty())
        return fd;
    ::close(fd);
    return -1;
}

int RecordPlace::openFolder(bool create, std::string& reason) const
{
    const bool absolute = m_folder[0] == '/';
    // O_PATH gives a starting point for the walk without needing read permission on the folder.
    int fd = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::string reached = absolute ? "" : ".";
    const std::vector<std::string> names = namesOf(m_folder);
    for (std::size_t i = 0; fd >= 0 && i < names.size(); ++i) {
        const std::string& name = names[i];
        reached += "/" + name;
        // The record's own folder is taken only as a real folder, never through a link.
        const bool last = i + 1 == names.size();
        // Folders on the way may be links and need only search permission; the last one is opened
        // for reading.
        const int flags = O_DIRECTORY | O_CLOEXEC | (last ? O_RDONLY | O_NOFOLLOW : O_PATH);
        int next = ::openat(fd, name.c_str(), flags);
        if (next < 0 && errno == ENOENT && create) {
            struct stat parent {};
            // Root given another user's home (sudo -E) would otherwise leave folders there the user cannot write.
            if (::fstat(fd, &parent) != 0 || (parent.st_uid != ::geteuid() && parent.st_uid != 0)) {
                reason = reached + " is not there, and is not made inside another user's folder";
                ::close(fd);
                return -1;
            }
            // EEXIST is no failure, as another process may have made the folder since the open.
            // The second open uses the same flags, so a link put there as the last name is still
            // refused.
            if (::mkdirat(fd, name.c_str(), 0700) != 0 && errno != EEXIST) {
                reason = reached + " cannot be made (" + std::strerror(errno) + ")";
                ::close(fd);
                return -1;
            }
            next = ::openat(fd, name.c_str(), flags);
        }
        if (next < 0) {
            const int error = errno;
            // With O_DIRECTORY and O_NOFOLLOW a link can fail as ENOTDIR, so the name itself is
            // examined to tell a link from a plain file.
            struct stat st {};
            if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode) && last)
                reason = reached + " is a link";
            else if (error == ENOTDIR)
                reason = reached + " is not a folder";
            else
                reason = reached + ": " + std::strerror(error);
        }
        ::close(fd);
        // Each step holds one descriptor and closes the parent once the child is open; a failed
        // step leaves -1, which ends the loop.
        fd = next;
    }
    if (fd < 0) {
        if (reason.empty())
            reason = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        reason = std::strerror(errno);
    else if (st.st_uid != ::geteuid())
        reason = m_folder + " belongs to another user";
    else if ((st.st_mode & 022) != 0)
        reason = m_folder + " may be changed by other users";
    if (reason.empty())
        return fd;
    ::close(fd);
    return -1;
}

} // namespace fennick::detail
