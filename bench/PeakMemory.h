#pragma once

// Peak memory of a benchmark's work, measured in a fresh child process so every figure starts from the same
// empty process.
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

// Peak resident size of this process in KiB (VmHWM).
inline long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// Runs this program again as `self --peak <folder> <count> <out>` and reads the peak it writes to `out`; -1
// when the child failed.
inline long childPeakKiB(const char* self, const std::filesystem::path& folder, int count,
                         const std::filesystem::path& out)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string expected = std::to_string(count);
        ::execl(self, self, "--peak", folder.c_str(), expected.c_str(), out.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    long kib = -1;
    std::ifstream(out) >> kib;
    return kib;
}

} // namespace bench
