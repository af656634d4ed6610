#include "platform/SafeSave.h"

#include "platform/LinkOwnerRule.h"

#include <QFile>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr char kTemporaryMark[] = ".tw-save-";
constexpr size_t kRandomLength = 12;
constexpr size_t kSignatureLength = 8;
constexpr char kRandomDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";

SafeSave::Result failure(int error)
{
    return SafeSave::Result{false, error, QString::fromLocal8Bit(std::strerror(error))};
}

// A descriptor closed when it goes out of scope.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int value) : fd(value) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The name the document is saved under, in the folder it lies in.
struct Place {
    Descriptor folder; // opened with O_PATH
    std::string name;
};

// Where a save of `path` writes: the name itself, or the file a link leads to when the link rule lets the save
// through it; every link on the way to the folder keeps the rule too. 0, or the errno of the failure.
int placeOf(const std::string& path, Place& place, QString& refusal)
{
    LinkOwnerRule::PosixSteps steps;
    const auto refused = [&refusal](const char* message) {
        refusal = QString::fromUtf8(message);
        return EACCES;
    };
    try {
        auto walk = LinkOwnerRule::follow(steps, path);
        if (walk.outcome == LinkOwnerRule::Outcome::TooManyLinks)
            return ELOOP;
        if (walk.outcome == LinkOwnerRule::Outcome::Refused)
            return refused(LinkOwnerRule::refusedFolderMessage());
        if (walk.outcome == LinkOwnerRule::Outcome::Reached) {
            place.folder.fd = walk.folder;
            place.name = walk.name;
            return walk.allowed ? 0 : refused(LinkOwnerRule::refusedMessage());
        }
        // Nothing there, or a link that leads nowhere: the new file takes the name itself, as a missing file
        // would be created.
        const auto [folderName, name] = LinkOwnerRule::splitName(path);
        const LinkOwnerRule::Folder folder = LinkOwnerRule::openFolder(steps, folderName);
        if (folder.outcome == LinkOwnerRule::Outcome::TooManyLinks)
            return ELOOP;
        if (folder.outcome == LinkOwnerRule::Outcome::Refused)
            return refused(LinkOwnerRule::refusedFolderMessage());
        if (folder.outcome != LinkOwnerRule::Outcome::Reached)
            return ENOENT;
        place.folder.fd = folder.fd;
        place.name = name;
        return 0;
    } catch (const std::system_error& e) {
        return e.code().value();
    }
}

// The hidden name of a temporary beside the document, up to its random part: "." + the name cut short (so that
// the hidden name of a file with a long name still fits the limit) + ".tw-save-".
std::string temporaryPrefix(const std::string& name)
{
    return "." + name.substr(0, 200) + kTemporaryMark;
}

// The last part of a temporary's name: a hash of the name before it, keyed with a text of this helper's own.
// With the random part before it, it makes a name that nobody types or copies by chance, so the name alone
// proves that this helper made the file, without a list kept anywhere.
std::string signatureOf(const std::string& prefixAndRandom)
{
    static constexpr char kKey[] = "Tunewright SafeSave temporary\n";
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : std::string(kKey) + prefixAndRandom)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char text[kSignatureLength + 1];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>((hash >> 32) ^ hash));
    return std::string(text, kSignatureLength);
}

bool isOurTemporary(const std::string& entry, const std::string& prefix)
{
    const size_t signedLength = prefix.size() + kRandomLength;
    if (entry.size() != signedLength + kSignatureLength || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    if (entry.find_first_not_of(kRandomDigits, prefix.size()) < signedLength)
        return false;
    return entry.compare(signedLength, kSignatureLength, signatureOf(entry.substr(0, signedLength))) == 0;
}

// A save killed half-way leaves its temporary behind; the next save of the same document removes it. Only what
// this helper provably made: a name it signed, a regular file owned by this user or by the document's owner (to
// whom a save gives its temporary), and not locked by a save still writing it. A user's file of a like name,
// such as ".mix.m3u.save-backup01", is never touched.
void removeStaleTemporaries(const Place& place, const std::string& prefix, const struct stat* document)
{
    const int listed = ::openat(place.folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!isOurTemporary(entry->d_name, prefix))
            continue;
        const Descriptor file(
            ::openat(place.folder.fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (st.st_uid != ::geteuid() && !(document && st.st_uid == document->st_uid))
            continue;
        if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        // Removed only while the name still holds the file that was checked.
        struct stat named {};
        if (::fstatat(place.folder.fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev &&
            named.st_ino == st.st_ino)
            ::unlinkat(place.folder.fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Creates the temporary, locked for as long as it is open so that no other save takes it for a stale one.
int createTemporary(const Place& place, const std::string& prefix, std::string& name)
{
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(kRandomLength, 'x');
        for (char& c : suffix)
            c = kRandomDigits[random() % (sizeof kRandomDigits - 1)];
        name = prefix + suffix;
        name += signatureOf(name);
        // Private to its maker from the start: another user watching the folder must not open it before it
        // has the document's own mode.
        const int fd = ::openat(place.folder.fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        struct stat st {};
        // Another save may have taken it for stale between the creation and the lock: then take a new one.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// What a file made with the mode 0666 gets: the user's umask applies. Read from the process's status, as
// umask() itself would change the mask for other threads while it is read; kept private where it is not known.
mode_t newFileMode()
{
    FILE* status = std::fopen("/proc/self/status", "re");
    if (!status)
        return 0600;
    unsigned mask = 077;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "Umask: %o", &mask) == 1)
            break;
    std::fclose(status);
    return 0666 & ~static_cast<mode_t>(mask);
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
    Place place;
    QString refusal;
    if (const int error = placeOf(QFile::encodeName(path).toStdString(), place, refusal)) {
        Result result = failure(error);
        if (!refusal.isEmpty())
            result.message = refusal;
        return result;
    }
    const char* name = place.name.c_str();
    // A file its owner made read-only is not replaced, though the folder would allow the rename. Asked with the
    // ids the writes use.
    if (::faccessat(place.folder.fd, name, F_OK, AT_EACCESS) == 0 &&
        ::faccessat(place.folder.fd, name, W_OK, AT_EACCESS) != 0)
        return failure(errno);
    struct stat old {};
    const bool hasOld = ::fstatat(place.folder.fd, name, &old, 0) == 0 && S_ISREG(old.st_mode);
    const std::string prefix = temporaryPrefix(place.name);
    removeStaleTemporaries(place, prefix, hasOld ? &old : nullptr);

    std::string temporary;
    const int fd = createTemporary(place, prefix, temporary);
    if (fd < 0)
        return failure(errno);

    int error = 0;
    if (hasOld) {
        // The new file takes the old one's place, with its owner where we may give it and its mode, before it
        // holds a byte.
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
    // The lock stays with a second descriptor until the temporary is renamed or gone.
    const Descriptor lock(::dup(fd));
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::renameat(place.folder.fd, temporary.c_str(), place.folder.fd, name) != 0)
        error = errno;
    if (error) {
        ::unlinkat(place.folder.fd, temporary.c_str(), 0);
        return failure(error);
    }
    // A new document gets the usual mode of a new file only now that it holds its name and its bytes; a kill
    // before leaves it private, which loses nothing.
    if (!hasOld) {
        [[maybe_unused]] const int widened = ::fchmod(lock.fd, newFileMode());
    }
    // The rename itself lasts once the folder is synced; the new file is in place either way.
    const Descriptor folder(::openat(place.folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd >= 0) {
        [[maybe_unused]] const int synced = ::fsync(folder.fd);
    }
    return {};
}
