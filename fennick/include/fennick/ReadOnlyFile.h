#pragma once

#include "fennick/Export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fennick {

namespace detail {
class TagFile;
}

// A file opened for reading the way every tag read opens it: the name looked up once, every symbolic link on
// the way followed. A reader that needs more of the file than its tag (a file list reads the audio's head as
// well) opens it once with this and gives FileHandler the descriptor or the last bytes. Closed with the object.
class FENNICK_EXPORT ReadOnlyFile {
public:
    // A name that leads to no regular file gives an object that does not exist; every other failure throws
    // Error.
    explicit ReadOnlyFile(const std::string& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool exists() const;
    // The descriptor, -1 when the file does not exist; it stays owned by this object.
    int fd() const;
    // The length taken right after the open or at the last restat, and kept current by the tag writes and cuts
    // made through this object.
    std::int64_t size() const;
    // True when the owner's write bit was clear at the open (or the last restat): the tag library refuses to
    // write such a file, whoever runs it.
    bool readOnly() const;
    // Takes the length and mode again from the descriptor, after the file was changed in another way.
    void restat();

protected:
    // Opens for reading and, when `writable`, for writing too.
    ReadOnlyFile(const std::string& path, bool writable);

private:
    friend class FileHandler; // works on the status taken at the open
    std::unique_ptr<detail::TagFile> m_file;
};

} // namespace fennick
