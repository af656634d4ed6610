#pragma once

#include "FileSystem.h"

#include <cstdint>
#include <string>
#include <utility>

namespace fennick::detail {

// Shortens a file by replacing it with a shortened copy: the copy is made in an exclusively created file
// beside it and renamed over the old file in one step, so the file is never missing or half-written.
class FileRoutines {
public:
    explicit FileRoutines(FileSystem& fs) : m_fs(fs) {}

    // A new, empty, exclusively created file "tmpXXXXXX.<extension>" in the folder (which ends in '/'),
    // with its open descriptor.
    std::pair<std::string, int> CreateTempFile(const std::string& outputDirectory, const std::string& extension);
    // Deletes a temporary file.
    void DeleteTempFile(const std::string& tempFileName);
    // Copies all but the last `numBytesToCutFromTheEnd` bytes of the source into the open destination.
    void FileCopy(const std::string& fileSource, int destination, std::int64_t numBytesToCutFromTheEnd);
    // Cuts bytes off the end of the file. On failure the file is as it was and no temporary file is left.
    void CutFileBytes(const std::string& file, std::int64_t numBytesToCut);

private:
    FileSystem& m_fs;
};

} // namespace fennick::detail
