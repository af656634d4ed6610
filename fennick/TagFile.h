#pragma once

#include "FileSystem.h"
#include "OpenFile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fennick::detail {

// The file one tag operation works on: its name looked up once, every later step on the descriptor, so a name
// changed meanwhile never redirects a write. A read follows every link; a write follows no link that may have
// been planted, on the file or on the way to it (platform/LinkOwnerRule.h).
class TagFile {
public:
    // Opens `path` with `flags` (non-blocking, no controlling terminal; for writing, never through a link the
    // rule refuses).
    // A name that leads to no regular file gives a TagFile that does not exist; a refused link and every other
    // failure throw Error.
    TagFile(FileSystem& fs, const std::string& path, int flags);
    TagFile(const TagFile&) = delete;
    TagFile& operator=(const TagFile&) = delete;

    bool exists() const { return m_file.fd() >= 0; }
    int fd() const { return m_file.fd(); }
    // The status taken right after the open, or at the last restat().
    const FileStatus& status() const { return m_status; }
    // Takes the status again, after the file was changed through the descriptor.
    void restat()
    {
        if (exists())
            m_status = m_fs.statFile(m_file.fd());
        m_tail.reset();
    }
    // The length after a change made through the descriptor, known without asking the system again.
    void setSize(std::int64_t size) { m_status.size = size; }
    // Whether the last 128 bytes begin with the tag identifier, as a read through this descriptor found them at
    // the length the file has now; nothing when no read did (or the length changed since).
    std::optional<bool> tailTagged() const
    {
        return m_tail && m_tail->size == m_status.size ? std::optional<bool>(m_tail->tagged) : std::nullopt;
    }
    // What a read of the last 128 bytes at the present length found.
    void noteTail(bool tagged) { m_tail = Tail{m_status.size, tagged}; }
    void close() noexcept { m_file.close(); }

private:
    void followLink(const std::string& path, int flags);
    void keepIfRegular(int fd);

    struct Tail {
        std::int64_t size;
        bool tagged;
    };

    FileSystem& m_fs;
    OpenFile m_file;
    FileStatus m_status;
    std::optional<Tail> m_tail;
};

} // namespace fennick::detail
