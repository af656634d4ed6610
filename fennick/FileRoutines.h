#pragma once

#include "FileSystem.h"
#include "fennick/Error.h"

#include <cstdint>
#include <string>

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

    // The routines of a removal through a shortened copy. The in-place cut needs none of them; they
    // stay for a removal that cannot shorten the file where it lies.

    // Always no record: failures travel as thrown Errors.
    const Error* LastError() const { return nullptr; }
    // The name less the text after the last dot of its file-name part, then `newExtension`; a name
    // without a dot gets it appended as it is.
    static std::string ChangeExtension(const std::string& fileName, const std::string& newExtension);
    // Deletes the file and, unless its extension is exactly "tmp", the same name with "tmp". A file
    // without its owner's write bit is deleted only with `force`.
    void DeleteTempFile(const std::string& tempFileName, bool force);
    // Copies the source less `numBytesToCutFromTheEnd` bytes into a new destination, in chunks of
    // 102,400 bytes. An existing destination fails with "Destination file already exists." unless
    // `overwriteFiles`, which deletes it first.
    void FileCopy(const std::string& fileSource, const std::string& fileDestination, bool overwriteFiles,
                  std::int64_t numBytesToCutFromTheEnd);

private:
    FileSystem& m_fs;
};

} // namespace fennick::detail
