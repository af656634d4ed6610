/*
 * Holds the process-wide pointer to the file layer in use, which starts at the POSIX layer and is
 * never null.
 */
#include "FileSystem.h"

#include "PosixFileSystem.h"

namespace fennick::detail {

namespace {
PosixFileSystem g_posix;
FileSystem* g_layer = &g_posix;
} // namespace

FileSystem::~FileSystem() = default;

FileSystem& fileSystem()
{
    return *g_layer;
}

FileSystem* setFileSystem(FileSystem* layer)
{
    FileSystem* previous = g_layer;
    g_layer = layer ? layer : &g_posix;
    return previous;
}

} // namespace fennick::detail
