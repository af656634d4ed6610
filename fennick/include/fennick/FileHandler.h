#pragma once

#include "fennick/EID3TagConstants.h"
#include "fennick/ErrorConstants.h"
#include "fennick/Export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fennick {

class Error;
class ReadOnlyFile;
class ReadWriteFile;
class Tag;
class TagError;
namespace detail {
class TagFile;
}

// Reads, writes, tests for and removes the ID3v1 block (the last 128 bytes) of one file.
// Each call looks the name up and opens it once. A read follows every symbolic link; a write or a removal
// follows none that may have been planted: a link, to the file or on the way to it, that stands in a folder
// another user may write and belongs neither to the user nor to that folder's owner. Holds no open file between
// calls. Not thread-safe: use each object from one thread.
class FENNICK_EXPORT FileHandler {
public:
    FileHandler();
    ~FileHandler();
    FileHandler(const FileHandler&) = delete;
    FileHandler& operator=(const FileHandler&) = delete;

    // Fills ID3v1xTag from the file and returns its kind; ID3Unknown on failure (see LastError).
    // A file of 128 bytes or less gives ID3Unknown and leaves LastError alone. A failed read keeps the tag.
    EID3TagConstants ReadTag();
    // The same read from a descriptor the caller has open for reading (a ReadOnlyFile has its own overload,
    // below); the descriptor stays open. -1, or a descriptor of no regular file, reads as a missing file. FileName is
    // not used.
    EID3TagConstants ReadTagFrom(int fd);
    // The same read from a file the caller holds open (ReadOnlyFile, ReadWriteFile), by the length taken at its
    // open (or last restat): no further status call. FileName is not used.
    EID3TagConstants ReadTagFrom(const ReadOnlyFile& file);
    // The same read from the file's last bytes: `tail` holds the last `count` bytes (at least the last 128,
    // or the whole file when it is shorter) of a file `size` bytes long. FileName is not used.
    EID3TagConstants ReadTagFromTail(const std::uint8_t* tail, std::size_t count, std::int64_t size);
    // Writes ID3v1xTag over the file's block, or appends it; never truncates. False on failure, and for an
    // empty file. A write killed part-way leaves the old block, or none, once the library is next used.
    bool WriteTag();
    // The same write to a file the caller holds open for reading and writing, by the length and mode taken at
    // its open (or last restat); it stays open, its length now the written file's. A file that is not there is
    // missing. FileName is not used.
    bool WriteTagTo(ReadWriteFile& file);
    // Cuts the block off the file in place, in one step: same file, links and owner, never left half-done.
    // False on failure.
    bool RemoveTag();
    // The same cut of a file the caller holds open for reading and writing; it stays open, its length now the
    // cut file's. FileName is not used.
    bool RemoveTagFrom(ReadWriteFile& file);
    // The handler's own tag object, shared, not copied; may be set to nullptr (then reads and writes fail).
    std::shared_ptr<Tag> ID3v1xTag() const { return m_tag; }
    void setID3v1xTag(std::shared_ptr<Tag> tag) { m_tag = std::move(tag); }
    // The path, used as given (relative to the current folder).
    const std::string& FileName() const { return m_fileName; }
    void setFileName(std::string fileName) { m_fileName = std::move(fileName); }
    // The record of the last failure; successful calls leave it alone.
    std::shared_ptr<TagError> LastError() const { return m_lastError; }
    // True when the file is a regular file longer than 128 bytes whose last 128 begin "TAG".
    // Throws Error when the file cannot be opened for reading.
    bool HasTag() const;
    // The same test on a file the caller holds open; FileName is not used.
    bool HasTagIn(const ReadOnlyFile& file) const;

    // The folder of the user's record file that lets a write killed part-way be undone at the library's next
    // use: $XDG_STATE_HOME/fennick, or ~/.local/state/fennick, unless the program sets its own (before its
    // first tag operation); when it cannot be used, the fennick folder in the user's runtime folder
    // ($XDG_RUNTIME_DIR, or /run/user/<uid>), and without one a private folder in /tmp. Shared by every handler of the
    // process; empty gives the default again.
    static void setRollbackFolder(std::string folder);
    static std::string rollbackFolder();

private:
    // Runs a read after the check that there is a tag to fill.
    template <typename Operation> EID3TagConstants reading(Operation&& operation);
    // The reads after the open: from the descriptor of a regular file (-1: none), and from its last bytes.
    EID3TagConstants readOpen(int fd, std::int64_t size, bool* tagged = nullptr);
    EID3TagConstants readTail(const std::uint8_t* tail, std::size_t count, std::int64_t size);
    // The checks of a write before any file is touched: false (recorded) when the tag cannot be written.
    bool writable();
    // The one write routine: the block over the open file's tag, or appended; the file's length follows.
    bool writeOpen(detail::TagFile& file, const std::string& path);
    // The one removal routine: the open file's tag cut off, its length following; false (recorded) when there
    // is none or no file.
    bool removeOpen(detail::TagFile& file);
    void recordSoft(ErrorConstants mode, const char* source, const char* description);
    // Runs one operation; a failure it throws is copied into LastError and gives `failed`.
    template <typename Result, typename Operation>
    Result attempt(const char* source, Result failed, Operation&& operation);

    std::string m_fileName;
    std::shared_ptr<Tag> m_tag;
    std::shared_ptr<TagError> m_lastError;
};

} // namespace fennick
