#pragma once

// Folders private to the user running the program, for what decides what the program does: a lock, a socket
// that runs programs for whoever reaches it, the record that puts bytes back into the user's files. The user's
// runtime folder when there is a usable one; else a folder made and checked in the temporary folder, where
// another user may have made the name first. Header-only on the C++ standard library and POSIX: the tag
// library shares it without Qt.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder {

// The temporary folder, /tmp rather than $TMPDIR: every start of the user finds the same folder, whatever its
// environment says. Tests name one of their own in TUNEWRIGHT_TEST_TEMPORARY_ROOT, so that what they plant there
// meets no other run.
inline std::string temporaryRoot()
{
    const char* given = std::getenv("TUNEWRIGHT_TEST_TEMPORARY_ROOT");
    return given && given[0] == '/' ? std::string(given) : std::string("/tmp");
}

// The user's home as the user database names it: HOME may name another user's (sudo -E).
inline std::string homeOfUser()
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return std::string();
}

// True when `path` names a folder itself (not a link to one), the user's own, that no other user may enter.
inline bool isPrivate(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 07777) == 0700;
}

// The user's runtime folder when it is private (isPrivate): $XDG_RUNTIME_DIR when it names one, else
// /run/user/<uid>; empty when there is none.
inline std::string runtimeFolder()
{
    const char* named = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder =
        named && named[0] == '/' ? std::string(named) : "/run/user/" + std::to_string(::geteuid());
    return isPrivate(folder) ? folder : std::string();
}

namespace detail {

inline std::string systemError(const std::string& path)
{
    return path + ": " + std::strerror(errno);
}

// Removes what other users put into a folder of ours while it was open to them; false when something of theirs
// is still there.
inline bool removeForeignEntries(int folder)
{
    const int listing = ::dup(folder);
    DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return false;
    }
    bool removed = true;
    while (const dirent* entry = ::readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat st {};
        if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid != ::geteuid() &&
            ::unlinkat(folder, entry->d_name, S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0)
            removed = false;
    }
    ::closedir(entries);
    return removed;
}

} // namespace detail

// `path` when it is, or could be made, a private folder of the user's: made with mode 0700 where missing, opened
// without following a link, the user's own. One of the user's own with another mode is set to 0700, and what
// other users put in it while it was open to them is removed. Empty, with `reason` saying why, when it cannot be
// had, or what others put in it cannot be removed (a folder of theirs with something in it).
inline std::string make(const std::string& path, std::string& reason)
{
    const auto refuse = [&reason](std::string why) {
        reason = std::move(why);
        return std::string();
    };
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return refuse(detail::systemError(path));
    // What is checked and changed is what stands there, never where a link leads.
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return refuse(errno == ENOTDIR || errno == ELOOP ? path + " is not a folder" : detail::systemError(path));
    struct stat st {};
    std::string why;
    if (::fstat(folder, &st) != 0)
        why = detail::systemError(path);
    else if (st.st_uid != ::geteuid())
        why = path + " belongs to another user";
    else if ((st.st_mode & 07777) != 0700 && ::fchmod(folder, 0700) != 0)
        why = detail::systemError(path);
    // Looked for also in a folder that is private now: an earlier start may have closed it with them inside.
    else if (!detail::removeForeignEntries(folder))
        why = path + " holds what another user put there, and it cannot be removed";
    ::close(folder);
    return why.empty() ? path : refuse(why);
}

// The folder for `name` when there is no usable runtime folder: <tmp>/<name>-<uid>, to be had through make().
inline std::string inTemporaryFolder(const std::string& name, const std::string& tmp = temporaryRoot())
{
    return tmp + "/" + name + "-" + std::to_string(::geteuid());
}

// <home>/.local/state/<name> as make() has it, with the folders above it made where missing; a home that is not
// there is not made. Empty, with `reason` saying why, when it cannot be had.
inline std::string inHome(const std::string& home, const std::string& name, std::string& reason)
{
    struct stat st {};
    if (home.empty() || ::stat(home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        reason = home.empty() ? std::string("the user has no home folder") : home + " is not there";
        return std::string();
    }
    std::string folder = home;
    for (const char* step : {"/.local", "/state"}) {
        folder += step;
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            reason = detail::systemError(folder);
            return std::string();
        }
    }
    return make(folder + "/" + name, reason);
}

// Where the program keeps `name` without a usable runtime folder: <tmp>/<name>-<uid> as make() has it; else, when
// another user made that name first or left something in it, <home>/.local/state/<name>. `reason` says why the
// temporary folder was passed over (and why the home was too, when the answer is empty).
inline std::string fallbackFolder(const std::string& name, const std::string& tmp, const std::string& home,
                                  std::string& reason)
{
    reason.clear();
    const std::string shared = make(inTemporaryFolder(name, tmp), reason);
    if (!shared.empty())
        return shared;
    std::string homeReason;
    const std::string own = inHome(home, name, homeReason);
    if (own.empty())
        reason += "; " + homeReason;
    return own;
}

} // namespace PrivateFolder
