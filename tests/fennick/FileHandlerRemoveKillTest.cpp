#include "FolderListing.h"
#include "HelperProcess.h"
#include "Mp3Fixture.h"
#include "TempDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kChunk = std::int64_t(1) << 20;
constexpr std::int64_t kChunks = 100; // 100 MiB of audio

// One MiB of audio bytes, different in every chunk.
std::vector<uint8_t> audioChunk(std::int64_t index)
{
    std::vector<uint8_t> bytes(static_cast<std::size_t>(kChunk));
    auto x = static_cast<std::uint32_t>(index) * 2654435761u + 1u;
    for (auto& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

void writeAll(int fd, const std::vector<uint8_t>& bytes, std::int64_t offset)
{
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
}

// The helper program removing the tag of one file.
class Removal : public HelperProcess {
public:
    explicit Removal(const std::string& path) : HelperProcess({FENNICK_REMOVE_TAG, path}) {}
};

} // namespace

// The removal once copied the audio to "tmpXXXXXX.mp3" beside the file and renamed the copy over it: killed
// part-way, it left that copy in the music folder, where it passed for a track.
TEST(FileHandlerRemoveKill, RemovalKilledHalfwayLeavesNoCopy)
{
    TempDir dir;
    const std::string path = dir.file("long.mp3");
    const auto block = Mp3Fixture::id3v1Block({"Long", "Artist", "", "", "", 1, 1});
    const std::int64_t tagged = kChunks * kChunk + 128;
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        for (std::int64_t i = 0; i < kChunks; ++i)
            writeAll(fd, audioChunk(i), i * kChunk);
        writeAll(fd, block, tagged - 128);
        ::close(fd);
    }
    struct stat made {};
    ASSERT_EQ(::stat(path.c_str(), &made), 0);
    const auto listing = folderListing(dir.path());

    int shortened = 0;
    // Either the whole file with its block, or the file cut by exactly the block; then tagged again.
    const auto checkAndRetag = [&] {
        struct stat now {};
        ASSERT_EQ(::stat(path.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, made.st_ino);
        EXPECT_EQ(folderListing(dir.path()), listing) << "nothing beside the file";
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        if (now.st_size == tagged) {
            std::vector<uint8_t> last(128);
            EXPECT_EQ(::pread(fd, last.data(), last.size(), tagged - 128), 128);
            EXPECT_EQ(last, block);
        } else {
            EXPECT_EQ(now.st_size, tagged - 128) << "neither tagged nor shortened";
            ++shortened;
            writeAll(fd, block, tagged - 128);
        }
        ::close(fd);
    };

    // Removals run to their end show how long a whole run takes, from the start of the process.
    std::vector<Clock::duration> runs;
    for (int run = 0; run < 3; ++run) {
        Removal removal(path);
        ASSERT_TRUE(removal.ended(std::chrono::seconds(60)));
        runs.push_back(Clock::now() - removal.started);
        const int status = removal.reap();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        checkAndRetag();
    }
    ASSERT_EQ(shortened, 3);
    std::sort(runs.begin(), runs.end());

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto window = std::max<Clock::duration>(runs[1], std::chrono::milliseconds(1));
    std::uniform_int_distribution<Clock::rep> moment(0, window.count());
    int killed = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Removal removal(path);
        // The kill moment is what is random here; nothing is waited for.
        std::this_thread::sleep_until(removal.started + Clock::duration(moment(random)));
        ::kill(removal.pid, SIGKILL);
        ASSERT_TRUE(removal.ended(std::chrono::seconds(10)));
        const int status = removal.reap();
        if (WIFSIGNALED(status))
            ++killed;
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        checkAndRetag();
    }
    std::cout << "[ note ] 20 kills within " << std::chrono::duration_cast<std::chrono::microseconds>(window).count()
              << " us of the start: " << killed << " before the end, " << shortened - 3 << " removals done"
              << std::endl;

    std::vector<uint8_t> read(static_cast<std::size_t>(kChunk));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (std::int64_t i = 0; i < kChunks; ++i) {
        ASSERT_EQ(::pread(fd, read.data(), read.size(), i * kChunk), kChunk);
        ASSERT_EQ(read, audioChunk(i)) << "audio chunk " << i;
    }
    ::close(fd);
}
