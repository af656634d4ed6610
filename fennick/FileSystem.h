#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace fennick::detail {

struct FileStatus {
    bool regular = false;
    std::int64_t size = 0;
    unsigned mode = 0; // permission bits
    unsigned uid = 0;
    unsigned gid = 0;
};

// The file operations the library uses. Every failure throws fennick::Error (errno, call, message), so a
// test can put a layer in place that fails any one step.
class FileSystem {
public:
    virtual ~FileSystem();

    // Status of what a path names, links followed; nothing when it cannot be had.
    virtual std::optional<FileStatus> statPath(const std::string& path) = 0;
    // A descriptor (close-on-exec added); never creates or truncates unless the flags say so.
    virtual int open(const std::string& path, int flags) = 0;
    virtual FileStatus statFile(int fd) = 0;
    // Fewer bytes only at the end of the file.
    virtual std::size_t readAt(int fd, std::uint8_t* buffer, std::size_t count, std::int64_t offset) = 0;
    // All bytes or a failure.
    virtual void writeAt(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset) = 0;
    virtual void truncate(int fd, std::int64_t size) = 0;
    virtual void sync(int fd) = 0;
    // Gives the open file the permission bits of `from`, and its owner where the process may.
    virtual void copyOwnerAndMode(int fd, const FileStatus& from) = 0;
    virtual void close(int fd) noexcept = 0;
    virtual void remove(const std::string& path) = 0;
    // Replaces `to` in one step.
    virtual void rename(const std::string& from, const std::string& to) = 0;
    // Creates folder + "tmpXXXXXX." + extension exclusively (mode 0600, never through a link).
    virtual std::pair<std::string, int> createUniqueTemp(const std::string& folder, const std::string& extension) = 0;
    // The absolute path with every link resolved.
    virtual std::string resolve(const std::string& path) = 0;
};

// The layer in use: the real one unless a test installed another.
FileSystem& fileSystem();
// Installs a layer (nullptr: the real one again) and returns the one that was in use.
FileSystem* setFileSystem(FileSystem* layer);

} // namespace fennick::detail
