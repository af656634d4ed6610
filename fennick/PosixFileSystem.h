/*
 * Declares the default FileSystem layer, which has no data members, so an object of it carries
 * nothing from one call to the next and the caller keeps track of descriptors and offsets.
 */
#pragma once

#include "FileSystem.h"

namespace fennick::detail {

// The file layer over the POSIX calls.
class PosixFileSystem : public FileSystem {
public:
    std::optional<FileStatus> statPath(const std::string& path) override;
    int openAt(int folder, const std::string& name, int flags) override;
    // Fails with ENOSYS where the build or the running kernel lacks openat2.
    int openNoLinks(int folder, const std::string& path, int flags) override;
    FileStatus statFile(int fd) override;
    std::string readLink(int fd) override;
    std::size_t readAt(int fd, std::uint8_t* buffer, std::size_t count, std::int64_t offset) override;
    void writeAt(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset) override;
    void truncate(int fd, std::int64_t size) override;
    void close(int fd) noexcept override;
    void remove(const std::string& path) override;
};

} // namespace fennick::detail
