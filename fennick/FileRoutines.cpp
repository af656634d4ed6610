/*
 * Cuts, copies and deletes files through the FileSystem layer handed to the constructor. The cut
 * is a single truncate on the caller's descriptor, while the copy opens and closes two descriptors
 * of its own and the delete works by path on a file and its "tmp" companion. Layer failures arrive
 * as thrown Errors and leave as new ones that keep the number and fold the old source into the
 * description.
 */
#include "FileRoutines.h"

#include "fennick/Error.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <vector>

namespace fennick::detail {

namespace {

// Passes a failure on under the routine's name, keeping the old source in the description. The empty
// parentheses keep the form callers and their logs know.
Error wrapped(const Error& e)
{
    return Error(e.Number, "CutFileBytes()", e.Source + " - " + e.Description + " ()");
}

// Passes a failure on under `source`, the old source leading the description.
Error passedOn(const Error& e, const char* source)
{
    return Error(e.Number, source, e.Source + " - " + e.Description);
}

constexpr std::size_t kCopyChunk = 102400;

} // namespace

Error FileRoutines::readOnly()
{
    return wrapped(Error(EACCES, "File check", "Permission denied"));
}

void FileRoutines::CutFileBytes(int fd, const FileStatus& status, std::int64_t numBytesToCut)
{
    // Tested outside the try block, so this error, which readOnly has already wrapped, is not
    // wrapped a second time.
    if ((status.mode & S_IWUSR) == 0)
        throw readOnly();
    try {
        // The new length rests on the size in `status`, which must still be current: 5000 less 128
        // truncates to 4872.
        m_fs.truncate(fd, status.size - numBytesToCut);
    } catch (const Error& e) {
        throw wrapped(e);
    }
}

std::string FileRoutines::ChangeExtension(const std::string& fileName, const std::string& newExtension)
{
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a folder: in "a.b/song" the dot is at 1 and the name
    // starts at 4, so "tmp" gives "a.b/songtmp", while "song.mp3" gives "song.tmp".
    if (dot == std::string::npos || dot < nameStart)
        return fileName + newExtension;
    return fileName.substr(0, dot + 1) + newExtension;
}

void FileRoutines::DeleteTempFile(const std::string& tempFileName, bool force)
{
    try {
        const auto removeOne = [this, force](const std::string& path) {
            const auto status = m_fs.statPath(path);
            if (!status)
                throw Error(ENOENT, "unlink", "File not found");
            if (!force && (status->mode & S_IWUSR) == 0)
                throw Error(EACCES, "unlink", "Permission denied");
            m_fs.remove(path);
        };
        removeOne(tempFileName);
        // The first file is already gone here, so a missing or refused companion still ends in an
        // error.
        const std::string companion = ChangeExtension(tempFileName, "tmp");
        if (companion != tempFileName)
            removeOne(companion);
    } catch (const Error& e) {
        throw passedOn(e, "FileRoutines::DeleteTempFile");
    }
}

void FileRoutines::FileCopy(const std::string& fileSource, const std::string& fileDestination, bool overwriteFiles,
                            std::int64_t numBytesToCutFromTheEnd)
{
    int source = -1;
    int destination = -1;
    try {
        if (m_fs.statPath(fileDestination)) {
            if (!overwriteFiles)
                throw Error(Error::UserBase, "FileCopy()", "Destination file already exists.");
            m_fs.remove(fileDestination);
        }
        const auto status = m_fs.statPath(fileSource);
        if (!status)
            throw Error(Error::UserBase, "File check", "Source file does not exist.");
        source = m_fs.open(fileSource, O_RDONLY);
        // O_EXCL makes the open fail if the name has come back since the check above.
        destination = m_fs.open(fileDestination, O_WRONLY | O_CREAT | O_EXCL);
        // A cut of the whole size or more leaves zero or less, so the loop is skipped and the
        // destination stays empty.
        const std::int64_t length = m_fs.statFile(source).size - numBytesToCutFromTheEnd;
        std::vector<std::uint8_t> chunk(kCopyChunk);
        for (std::int64_t done = 0; done < length;) {
            const auto want = static_cast<std::size_t>(std::min<std::int64_t>(kCopyChunk, length - done));
            const std::size_t got = m_fs.readAt(source, chunk.data(), want, done);
            if (got == 0)
                break; // the source ended early
            m_fs.writeAt(destination, chunk.data(), got, done);
            done += static_cast<std::int64_t>(got);
        }
        m_fs.close(destination);
        m_fs.close(source);
    } catch (const Error& e) {
        if (destination >= 0)
            m_fs.close(destination);
        if (source >= 0)
            m_fs.close(source);
        throw passedOn(e, "FileCopy()");
    }
}

} // namespace fennick::detail
