#pragma once

#include "FileSystem.h"

namespace fennick::detail {

// A descriptor of the file layer, closed when it goes out of scope.
class OpenFile {
public:
    OpenFile(FileSystem& fs, int fd) : m_fs(fs), m_fd(fd) {}
    OpenFile(FileSystem& fs, const std::string& path, int flags) : m_fs(fs), m_fd(fs.open(path, flags)) {}
    ~OpenFile() { close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return m_fd; }
    // Closes the descriptor held and holds `fd` instead.
    void reset(int fd) noexcept
    {
        close();
        m_fd = fd;
    }
    void close() noexcept
    {
        if (m_fd >= 0)
            m_fs.close(m_fd);
        m_fd = -1;
    }

private:
    FileSystem& m_fs;
    int m_fd;
};

} // namespace fennick::detail
