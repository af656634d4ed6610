#pragma once

#include "FileSystem.h"
#include "fennick/Error.h"

#include <cstdint>

namespace fennick::detail {

// Shortens a file in place: one ftruncate on the descriptor the caller opened. The file keeps its inode,
// hard links, owner and attributes, needs no free space, and a process killed around the call leaves it
// either whole or shortened, with nothing beside it.
class FileRoutines {
public:
    explicit FileRoutines(FileSystem& fs) : m_fs(fs) {}

    // Cuts bytes off the end of the open file whose status is given. A read-only file (owner's write bit
    // clear, checked here because root writes through any mode) is refused unchanged.
    void CutFileBytes(int fd, const FileStatus& status, std::int64_t numBytesToCut);
    // The failure of a removal refused because the file is read-only.
    static Error readOnly();

private:
    FileSystem& m_fs;
};

} // namespace fennick::detail
