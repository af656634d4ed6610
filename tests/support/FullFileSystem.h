#pragma once

#include "TempDir.h"

#include <filesystem>
#include <string>
#include <sys/resource.h>

// A folder whose file system runs full on demand: a 64 KiB tmpfs mounted for the test where the
// test may mount, otherwise a plain folder under a file-size limit of zero (writes then fail with
// EFBIG instead of ENOSPC). Files made before fill() keep their bytes and can be read.
class FullFileSystem {
public:
    FullFileSystem();
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    const std::filesystem::path& path() const { return m_dir.path(); }
    std::string file(const std::string& name) const { return m_dir.file(name); }
    // From now on no file in the folder can grow.
    void fill();
    // Room again.
    void release();
    bool mounted() const { return m_mounted; }

private:
    TempDir m_dir;
    bool m_mounted = false;
    bool m_limited = false;
    struct rlimit m_oldLimit {};
    void (*m_oldHandler)(int) = nullptr;
};
