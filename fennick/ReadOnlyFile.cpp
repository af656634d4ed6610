#include "fennick/ReadOnlyFile.h"

#include "TagFile.h"
#include "WriteJournal.h"

namespace fennick {

ReadOnlyFile::ReadOnlyFile(const std::string& path)
{
    // The reader may read the file's bytes before it asks for the tag: what killed writes left goes back first.
    detail::WriteJournal::instance().recoverOnce();
    m_file = std::make_unique<detail::TagFile>(detail::fileSystem(), path, O_RDONLY);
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

} // namespace fennick
