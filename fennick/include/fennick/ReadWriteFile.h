#pragma once

#include "fennick/ReadOnlyFile.h"

namespace fennick {

// A file opened for reading and writing the way a tag write opens it (one lookup, the same link rule), so a
// run that reads a file's tag, writes or cuts it and reads the file again opens it once: FileHandler reads,
// writes and removes through its descriptor. Closed with the object.
class FENNICK_EXPORT ReadWriteFile : public ReadOnlyFile {
public:
    // A name that leads to no regular file gives an object that does not exist; a file the user may not write,
    // a refused link and every other failure throw Error.
    explicit ReadWriteFile(const std::string& path) : ReadOnlyFile(path, true) {}
    // The file opened so, or null when nothing regular is there or it cannot be opened for writing: the caller
    // then takes the path-based steps, which tell why.
    static std::unique_ptr<ReadWriteFile> openIfPossible(const std::string& path);
};

} // namespace fennick
