#include "fennick/FileHandler.h"

#include "FileRoutines.h"
#include "FileSystem.h"
#include "OpenFile.h"
#include "TagBlock.h"
#include "fennick/Error.h"
#include "fennick/Tag.h"
#include "fennick/TagError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace fennick {

namespace {

constexpr std::int64_t kTagLength = static_cast<std::int64_t>(detail::TagBlock::Length);
constexpr std::int32_t kObjectNotSet = 91;

bool exists(const std::optional<detail::FileStatus>& status)
{
    return status && status->regular;
}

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

void FileHandler::recordHard(const Error& error)
{
    m_lastError->CopyError(&error);
}

EID3TagConstants FileHandler::ReadTag()
{
    try {
        if (!m_tag)
            throw Error(kObjectNotSet, "Read Tag", "Object variable not set.");
        auto& fs = detail::fileSystem();
        // Opened first and asked through its descriptor: one path lookup per file in a long listing.
        // Non-blocking, so that a named pipe is looked at instead of waited on.
        int fd = -1;
        try {
            fd = fs.open(m_fileName, O_RDONLY | O_NONBLOCK);
        } catch (const Error& e) {
            if (e.Number != ENOENT && e.Number != ENOTDIR)
                throw;
        }
        detail::OpenFile file(fs, fd);
        const auto status = fd >= 0 ? std::optional(fs.statFile(fd)) : std::nullopt;
        if (!exists(status)) {
            recordSoft(Exclamation, "Read Tag", "File does not exist.");
            return ID3Unknown;
        }
        if (status->size <= kTagLength)
            return ID3Unknown;
        detail::TagBlock::Bytes block{};
        // A file that shrank since the look above has no block to read.
        if (fs.readAt(fd, block.data(), block.size(), status->size - kTagLength) != block.size())
            return ID3Unknown;
        file.close();
        if (!detail::TagBlock::hasIdentifier(block.data())) {
            recordSoft(Information, "Read Tag", "The file contains no tag.");
            return ID3Unknown;
        }
        return detail::TagBlock::fill(block, *m_tag);
    } catch (const Error& e) {
        recordHard(e);
    } catch (const std::exception& e) {
        recordHard(Error(Error::UserBase, "Read Tag", e.what()));
    }
    return ID3Unknown;
}

bool FileHandler::WriteTag()
{
    try {
        if (!m_tag)
            throw Error(kObjectNotSet, "Write Tag", "Object variable not set.");
        if (m_tag->TagType() == ID3Unknown) {
            recordSoft(Exclamation, "Write Tag", "Tag unknown.");
            return false;
        }
        auto& fs = detail::fileSystem();
        if (!exists(fs.statPath(m_fileName))) {
            recordSoft(Exclamation, "Write Tag", "File does not exist.");
            return false;
        }
        const auto block = detail::TagBlock::build(*m_tag);

        detail::OpenFile file(fs, m_fileName, O_RDWR);
        const auto status = fs.statFile(file.fd());
        // Root writes through any mode, so a read-only file is refused here, by its owner's write bit.
        if ((status.mode & S_IWUSR) == 0)
            throw Error(EACCES, "Write Tag", "Permission denied");
        const bool hasTag = endsWithTag(fs, file.fd(), status.size);
        const std::int64_t offset = hasTag ? status.size - kTagLength : status.size;
        try {
            fs.writeAt(file.fd(), block.data(), block.size(), offset);
        } catch (const Error&) {
            // A block appended only in part would leave garbage at the end of the audio.
            if (!hasTag) {
                try {
                    fs.truncate(file.fd(), status.size);
                } catch (const Error&) {
                }
            }
            throw;
        }
        return true;
    } catch (const Error& e) {
        recordHard(e);
    } catch (const std::exception& e) {
        recordHard(Error(Error::UserBase, "Write Tag", e.what()));
    }
    return false;
}

bool FileHandler::RemoveTag()
{
    try {
        FileHandler probe;
        probe.setFileName(m_fileName);
        if (!probe.HasTag()) {
            recordSoft(Exclamation, "RemoveTag", "The file has no ID3v1x tag.");
            return false;
        }
        detail::FileRoutines(detail::fileSystem()).CutFileBytes(m_fileName, kTagLength);
        return true;
    } catch (const Error& e) {
        recordHard(e);
    } catch (const std::exception& e) {
        recordHard(Error(Error::UserBase, "RemoveTag", e.what()));
    }
    return false;
}

bool FileHandler::HasTag() const
{
    auto& fs = detail::fileSystem();
    const auto status = fs.statPath(m_fileName);
    if (!exists(status) || status->size <= kTagLength)
        return false;
    detail::OpenFile file(fs, m_fileName, O_RDONLY);
    return endsWithTag(fs, file.fd(), status->size);
}

} // namespace fennick
