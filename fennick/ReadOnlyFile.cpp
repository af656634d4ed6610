#include "fennick/ReadOnlyFile.h"
#include "fennick/ReadWriteFile.h"

#include "TagFile.h"
#include "WriteJournal.h"
#include "fennick/Error.h"

#include <sys/stat.h>

namespace fennick {

ReadOnlyFile::ReadOnlyFile(const std::string& path) : ReadOnlyFile(path, false) {}

ReadOnlyFile::ReadOnlyFile(const std::string& path, bool writable)
{
    // The reader may read the file's bytes before it asks for the tag: what killed writes left goes back first.
    detail::WriteJournal::instance().recoverOnce();
    m_file = std::make_unique<detail::TagFile>(detail::fileSystem(), path, writable ? O_RDWR : O_RDONLY);
}

ReadOnlyFile::~ReadOnlyFile() = default;

bool ReadOnlyFile::exists() const
{
    return m_file->exists();
}

int ReadOnlyFile::fd() const
{
    return m_file->fd();
}

std::int64_t ReadOnlyFile::size() const
{
    return m_file->exists() ? m_file->status().size : 0;
}

bool ReadOnlyFile::readOnly() const
{
    return m_file->exists() && (m_file->status().mode & S_IWUSR) == 0;
}

void ReadOnlyFile::restat()
{
    m_file->restat();
}

std::unique_ptr<ReadWriteFile> ReadWriteFile::openIfPossible(const std::string& path)
{
    std::unique_ptr<ReadWriteFile> file;
    try {
        file = std::make_unique<ReadWriteFile>(path);
    } catch (const Error&) {
        return nullptr; // refused or failed: the path-based steps meet the same failure and report it
    }
    return file->exists() ? std::move(file) : nullptr;
}

} // namespace fennick
