#include "FileRoutines.h"

#include "OpenFile.h"
#include "fennick/Error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace fennick::detail {

namespace {

constexpr std::int64_t kChunk = 102400;

// Passes a failure on under a new source, keeping the old one in the description.
Error wrapped(const Error& e, std::int32_t number, const char* source, const std::string& suffix = {})
{
    return Error(number, source, e.Source + " - " + e.Description + suffix);
}

} // namespace

std::pair<std::string, int> FileRoutines::CreateTempFile(const std::string& outputDirectory,
                                                         const std::string& extension)
{
    try {
        return m_fs.createUniqueTemp(outputDirectory, extension);
    } catch (const Error&) {
        throw Error(Error::UserBase, "FileRoutines::CreateTempFileName()",
                    "API Call 'GetTmpFileName' failed. Path = '" + outputDirectory + "'.");
    }
}

void FileRoutines::DeleteTempFile(const std::string& tempFileName)
{
    try {
        m_fs.remove(tempFileName);
    } catch (const Error& e) {
        throw wrapped(e, e.Number, "FileRoutines::DeleteTempFile");
    }
}

void FileRoutines::FileCopy(const std::string& fileSource, int destination, std::int64_t numBytesToCutFromTheEnd)
{
    try {
        const auto status = m_fs.statPath(fileSource);
        if (!status || !status->regular)
            throw Error(Error::UserBase, "File check", "Source file does not exist.");
        OpenFile source(m_fs, fileSource, O_RDONLY);
        const std::int64_t length = m_fs.statFile(source.fd()).size - numBytesToCutFromTheEnd;
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(std::max<std::int64_t>(length, 0), kChunk)));
        std::int64_t copied = 0;
        while (copied < length) {
            const auto want = static_cast<std::size_t>(std::min(kChunk, length - copied));
            const std::size_t got = m_fs.readAt(source.fd(), buffer.data(), want, copied);
            if (got == 0)
                break;
            m_fs.writeAt(destination, buffer.data(), got, copied);
            copied += static_cast<std::int64_t>(got);
        }
    } catch (const Error& e) {
        throw wrapped(e, e.Number, "FileCopy()");
    }
}

void FileRoutines::CutFileBytes(const std::string& file, std::int64_t numBytesToCut)
{
    std::string tempName;
    bool tempExists = false;
    try {
        // Work on the file a link points to, so the link itself stays a link.
        const std::string target = m_fs.resolve(file);
        const std::string folder = target.substr(0, target.rfind('/') + 1);
        const auto status = m_fs.statPath(target);
        if (!status || !status->regular)
            throw Error(Error::UserBase, "File check", "Source file does not exist.");
        // A read-only file is refused before any copy, so no temporary file is made for it.
        if ((status->mode & S_IWUSR) == 0)
            throw Error(EACCES, "File check", "Permission denied");

        auto [name, fd] = CreateTempFile(folder, "mp3");
        tempName = name;
        tempExists = true;
        OpenFile copy(m_fs, fd);
        try {
            FileCopy(target, copy.fd(), numBytesToCut);
        } catch (const Error& e) {
            throw wrapped(e, Error::UserBase, "FileCopy");
        }
        m_fs.copyOwnerAndMode(copy.fd(), *status);
        m_fs.sync(copy.fd());
        copy.close();
        m_fs.rename(tempName, target);
        tempExists = false;
    } catch (const Error& e) {
        std::string suffix = " (" + tempName + ")";
        if (tempExists) {
            try {
                DeleteTempFile(tempName);
            } catch (const Error& cleanup) {
                // The failure being reported stays first; a copy left behind is named after it.
                suffix += "; the temporary file was left: " + cleanup.Description;
            }
        }
        throw wrapped(e, e.Number, "CutFileBytes()", suffix);
    }
}

} // namespace fennick::detail
