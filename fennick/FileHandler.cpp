#include "fennick/FileHandler.h"

#include "FileRoutines.h"
#include "FileSystem.h"
#include "TagBlock.h"
#include "TagFile.h"
#include "WriteJournal.h"
#include "fennick/Error.h"
#include "fennick/ReadWriteFile.h"
#include "fennick/Tag.h"
#include "fennick/TagError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace fennick {

namespace {

constexpr std::int64_t kTagLength = static_cast<std::int64_t>(detail::TagBlock::Length);
constexpr std::int32_t kObjectNotSet = 91;

// True when the last 128 bytes of a file of this size begin with the tag identifier.
bool endsWithTag(detail::FileSystem& fs, int fd, std::int64_t size)
{
    std::uint8_t identifier[3] = {};
    return size > kTagLength && fs.readAt(fd, identifier, 3, size - kTagLength) == 3 &&
           detail::TagBlock::hasIdentifier(identifier);
}

} // namespace

FileHandler::FileHandler() : m_tag(std::make_shared<Tag>()), m_lastError(std::make_shared<TagError>()) {}

FileHandler::~FileHandler() = default;

void FileHandler::recordSoft(ErrorConstants mode, const char* source, const char* description)
{
    m_lastError->Clear();
    m_lastError->setMode(mode);
    m_lastError->setSource(source);
    m_lastError->setDescription(description);
}

template <typename Result, typename Operation>
Result FileHandler::attempt(const char* source, Result failed, Operation&& operation)
{
    detail::WriteJournal::instance().recoverOnce();
    try {
        return operation();
    } catch (const Error& e) {
        m_lastError->CopyError(&e);
    } catch (const std::exception& e) {
        const Error error(Error::UserBase, source, e.what());
        m_lastError->CopyError(&error);
    }
    return failed;
}

template <typename Operation> EID3TagConstants FileHandler::reading(Operation&& operation)
{
    return attempt("Read Tag", ID3Unknown, [this, &operation]() -> EID3TagConstants {
        if (!m_tag)
            throw Error(kObjectNotSet, "Read Tag", "Object variable not set.");
        return operation();
    });
}

EID3TagConstants FileHandler::ReadTag()
{
    return reading([this] {
        // Opened first and asked through its descriptor: one path lookup per file in a long listing.
        detail::TagFile file(detail::fileSystem(), m_fileName, O_RDONLY);
        return readOpen(file.fd(), file.status().size);
    });
}

EID3TagConstants FileHandler::ReadTagFrom(int fd)
{
    return reading([this, fd] {
        const detail::FileStatus status = fd >= 0 ? detail::fileSystem().statFile(fd) : detail::FileStatus{};
        return readOpen(status.regular ? fd : -1, status.size);
    });
}

EID3TagConstants FileHandler::ReadTagFrom(const ReadOnlyFile& file)
{
    return reading([this, &file] {
        bool tagged = false;
        const EID3TagConstants found = readOpen(file.fd(), file.size(), &tagged);
        // A write that follows through the same open knows whether it writes over a tag.
        if (file.exists())
            file.m_file->noteTail(tagged);
        return found;
    });
}

EID3TagConstants FileHandler::ReadTagFromTail(const std::uint8_t* tail, std::size_t count, std::int64_t size)
{
    return reading([&] { return readTail(tail, count, size); });
}

EID3TagConstants FileHandler::readOpen(int fd, std::int64_t size, bool* tagged)
{
    if (fd < 0) {
        recordSoft(Exclamation, "Read Tag", "File does not exist.");
        return ID3Unknown;
    }
    if (size <= kTagLength) {
        if (tagged)
            *tagged = false;
        return ID3Unknown;
    }
    detail::TagBlock::Bytes block{};
    const std::size_t got = detail::fileSystem().readAt(fd, block.data(), block.size(), size - kTagLength);
    // Fewer bytes than a block leave it unknown: the file shrank since its length was taken.
    if (tagged && got == block.size())
        *tagged = detail::TagBlock::hasIdentifier(block.data());
    return readTail(block.data(), got, size);
}

EID3TagConstants FileHandler::readTail(const std::uint8_t* tail, std::size_t count, std::int64_t size)
{
    if (size <= kTagLength)
        return ID3Unknown;
    // Fewer bytes than a block: the file shrank since its size was taken, and has no block to read.
    if (!tail || count < detail::TagBlock::Length)
        return ID3Unknown;
    detail::TagBlock::Bytes block{};
    std::copy_n(tail + (count - block.size()), block.size(), block.begin());
    if (!detail::TagBlock::hasIdentifier(block.data())) {
        recordSoft(Information, "Read Tag", "The file contains no tag.");
        return ID3Unknown;
    }
    return detail::TagBlock::fill(block, *m_tag);
}

bool FileHandler::writable()
{
    if (!m_tag)
        throw Error(kObjectNotSet, "Write Tag", "Object variable not set.");
    if (m_tag->TagType() == ID3Unknown) {
        recordSoft(Exclamation, "Write Tag", "Tag unknown.");
        return false;
    }
    return true;
}

bool FileHandler::WriteTag()
{
    return attempt("Write Tag", false, [this] {
        if (!writable())
            return false;
        detail::TagFile file(detail::fileSystem(), m_fileName, O_RDWR);
        if (!file.exists()) {
            recordSoft(Exclamation, "Write Tag", "File does not exist.");
            return false;
        }
        return writeOpen(file, m_fileName);
    });
}

bool FileHandler::WriteTagTo(ReadWriteFile& file)
{
    return attempt("Write Tag", false, [this, &file] {
        if (!writable())
            return false;
        if (!file.exists()) {
            recordSoft(Exclamation, "Write Tag", "File does not exist.");
            return false;
        }
        // The descriptor names its file: a name set earlier may be another file's.
        return writeOpen(*file.m_file, std::string());
    });
}

bool FileHandler::writeOpen(detail::TagFile& file, const std::string& path)
{
    auto& fs = detail::fileSystem();
    const int fd = file.fd();
    detail::FileStatus status = file.status();
    // A block alone is no tag any read sees (a file of 128 bytes or less has none), and the next write
    // would append a second one.
    if (status.size == 0) {
        recordSoft(Exclamation, "Write Tag", "The file is empty; a tag is written only to a file with audio.");
        return false;
    }
    // A track out of range fails here, before anything is written.
    const auto block = detail::TagBlock::build(*m_tag);
    // Root writes through any mode, so a read-only file is refused here, by its owner's write bit.
    if ((status.mode & S_IWUSR) == 0)
        throw Error(EACCES, "Write Tag", "Permission denied");
    // A read through this open at this length tells whether there is a tag to write over: no second read.
    const std::optional<bool> known = file.tailTagged();
    bool hasTag = known ? *known : endsWithTag(fs, fd, status.size);
    // An append killed part-way in another program, since this one's first use, leaves the file ending at
    // a page boundary in a block's first bytes; they are taken back before a block goes after them.
    if (!hasTag && status.size % detail::WriteJournal::PageSize == 0) {
        detail::WriteJournal::instance().recoverNow();
        status = fs.statFile(fd);
        hasTag = endsWithTag(fs, fd, status.size);
    }
    const std::int64_t offset = hasTag ? status.size - kTagLength : status.size;
    // A block appended or written over only in part is undone, even after a kill.
    detail::WriteJournal::instance().writeBlock(fs, fd, status, offset, block, path);
    // A later step through the same open file works at the true end, which is now a tag.
    file.setSize(offset + kTagLength);
    file.noteTail(true);
    return true;
}

bool FileHandler::RemoveTag()
{
    return attempt("RemoveTag", false, [this] {
        auto& fs = detail::fileSystem();
        std::optional<detail::TagFile> file;
        try {
            file.emplace(fs, m_fileName, O_RDWR);
        } catch (const Error& e) {
            // Refused for writing by the system: the same failure as the read-only check below.
            if (e.Number == EACCES && e.Source == "open")
                throw detail::FileRoutines::readOnly();
            throw;
        }
        return removeOpen(*file);
    });
}

bool FileHandler::removeOpen(detail::TagFile& file)
{
    auto& fs = detail::fileSystem();
    const detail::FileStatus& status = file.status();
    if (!file.exists() || !endsWithTag(fs, file.fd(), status.size)) {
        recordSoft(Exclamation, "RemoveTag", "The file has no ID3v1x tag.");
        return false;
    }
    detail::FileRoutines(fs).CutFileBytes(file.fd(), status, kTagLength);
    file.setSize(status.size - kTagLength);
    return true;
}

void FileHandler::setRollbackFolder(std::string folder)
{
    detail::WriteJournal::instance().setFolder(std::move(folder));
}

std::string FileHandler::rollbackFolder()
{
    return detail::WriteJournal::instance().folder();
}

bool FileHandler::RemoveTagFrom(ReadWriteFile& file)
{
    return attempt("RemoveTag", false, [this, &file] { return removeOpen(*file.m_file); });
}

bool FileHandler::HasTag() const
{
    detail::WriteJournal::instance().recoverOnce();
    auto& fs = detail::fileSystem();
    detail::TagFile file(fs, m_fileName, O_RDONLY);
    return file.exists() && endsWithTag(fs, file.fd(), file.status().size);
}

bool FileHandler::HasTagIn(const ReadOnlyFile& file) const
{
    if (!file.exists())
        return false;
    const bool tagged = endsWithTag(detail::fileSystem(), file.fd(), file.size());
    file.m_file->noteTail(tagged);
    return tagged;
}

} // namespace fennick
