#pragma once

#include "FileSystem.h"

namespace fennick::detail {

// The file layer over the POSIX calls.
class PosixFileSystem : public FileSystem {
public:
    std::optional<FileStatus> statPath(const std::string& path) override;
    int open(const std::string& path, int flags) override;
    FileStatus statFile(int fd) override;
    std::size_t readAt(int fd, std::uint8_t* buffer, std::size_t count, std::int64_t offset) override;
    void writeAt(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset) override;
    void truncate(int fd, std::int64_t size) override;
    void sync(int fd) override;
    void copyOwnerAndMode(int fd, const FileStatus& from) override;
    void close(int fd) noexcept override;
    void remove(const std::string& path) override;
    void rename(const std::string& from, const std::string& to) override;
    std::pair<std::string, int> createUniqueTemp(const std::string& folder, const std::string& extension) override;
    std::string resolve(const std::string& path) override;
};

} // namespace fennick::detail
