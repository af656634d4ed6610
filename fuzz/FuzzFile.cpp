/*
 * Gives a fuzz target one reusable input file: the first call for the path makes the folder, later
 * calls reuse both strings, and a failed folder or write aborts the run.
 */
#include "FuzzFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace FuzzFile {

const std::string& folder()
{
    static const std::string made = [] {
        // Memory-backed when the system has it: the file is rewritten for every input.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        // mkdtemp replaces the six X's in this buffer, so it must be a writable string; the result
        // is the folder's real name.
        std::string pattern = (base / "tw-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        return pattern;
    }();
    // Registered after the folder string is built, so at exit it runs before that string is
    // destroyed.
    static const bool cleanup = std::atexit([] { std::filesystem::remove_all(folder()); }) == 0;
    (void)cleanup;
    return made;
}

const std::string& path()
{
    static const std::string file = folder() + "/input.mp3";
    return file;
}

void write(const uint8_t* data, size_t size)
{
    std::ofstream out(path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::perror("writing the fuzz input");
        std::abort();
    }
}

} // namespace FuzzFile
