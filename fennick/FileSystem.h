#pragma once

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <string>

namespace fennick::detail {

struct FileStatus {
    bool regular = false;
    bool directory = false;
    bool link = false; // a symbolic link itself (status of a descriptor opened with O_PATH | O_NOFOLLOW)
    std::int64_t size = 0;
    unsigned mode = 0; // permission bits
    unsigned uid = 0;
    unsigned gid = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// The file operations the library uses. Every failure throws fennick::Error (errno, call, message), so a
// test can put a layer in place that fails any one step, or changes the folder between two of them.
class FileSystem {
public:
    virtual ~FileSystem();

    // Status of what a path names, links followed; nothing when it cannot be had.
    virtual std::optional<FileStatus> statPath(const std::string& path) = 0;
    // A descriptor of `name` in the folder open as `folder` (AT_FDCWD: the current folder; not used for an
    // absolute name), close-on-exec added; never creates or truncates unless the flags say so.
    virtual int openAt(int folder, const std::string& name, int flags) = 0;
    int open(const std::string& path, int flags) { return openAt(AT_FDCWD, path, flags); }
    // The same open when no name on the way, the last included, is a symbolic link: ELOOP when one is, and
    // ENOSYS where the system cannot tell in the one call (the caller then walks the path a name at a time).
    virtual int openNoLinks(int folder, const std::string& path, int flags) = 0;
    virtual FileStatus statFile(int fd) = 0;
    // The text of the symbolic link a descriptor was opened on with O_PATH | O_NOFOLLOW.
    virtual std::string readLink(int fd) = 0;
    // Fewer bytes only at the end of the file.
    virtual std::size_t readAt(int fd, std::uint8_t* buffer, std::size_t count, std::int64_t offset) = 0;
    // All bytes or a failure.
    virtual void writeAt(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset) = 0;
    virtual void truncate(int fd, std::int64_t size) = 0;
    virtual void close(int fd) noexcept = 0;
    virtual void remove(const std::string& path) = 0;
};

// The layer in use: the real one unless a test installed another.
FileSystem& fileSystem();
// Installs a layer (nullptr: the real one again) and returns the one that was in use.
FileSystem* setFileSystem(FileSystem* layer);

} // namespace fennick::detail
