#include "FolderListing.h"
#include "HelperProcess.h"
#include "Mp3Fixture.h"
#include "TempDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// What a round starts from and what its helper is asked to do.
enum class Round { AppendTag, OverwriteTag, RemoveTag };

const Mp3Fixture::Id3v1 kOldTag{"Old title", "Old artist", "", "", "", 3, 255};
const Mp3Fixture::Id3v1 kNewTag{"New title", "New artist", "", "", "", 42, 255};

// Puts the bytes into the same file (same inode), cutting it to their length.
void replace(const std::string& path, const Bytes& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(bytes.size())), 0);
    ::close(fd);
}

// The helper for a round: a write of the new tag, or a removal.
std::vector<std::string> helperFor(Round round, const std::string& path)
{
    if (round == Round::RemoveTag)
        return {FENNICK_REMOVE_TAG, path};
    return {FENNICK_WRITE_TAG, path, kNewTag.title, kNewTag.artist, std::to_string(kNewTag.track)};
}

} // namespace

// Tag writes and removals, each killed at a random moment of its short run: every file is afterwards
// either its old bytes or the audio with the new tag (or none), byte for byte, in the same inode, and
// nothing else appears in the folder. Small files keep a thousand runs quick; the moment is what varies.
TEST(FileHandlerTagKill, WritesAndRemovalsKilledAtRandomLeaveOldOrNewBytes)
{
    TempDir dir;
    Mp3Fixture::Recipe recipe;
    recipe.frames = 40;
    const Bytes audio = Mp3Fixture::build(recipe);
    const Bytes oldTagged = Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block(kOldTag)});
    const Bytes newTagged = Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block(kNewTag)});
    const std::string path = dir.file("song.mp3");
    Mp3Fixture::write(path, audio);
    struct stat made {};
    ASSERT_EQ(::stat(path.c_str(), &made), 0);
    const auto listing = folderListing(dir.path());

    const auto before = [&](Round round) { return round == Round::AppendTag ? audio : oldTagged; };
    const auto after = [&](Round round) { return round == Round::RemoveTag ? audio : newTagged; };
    // Each helper run to its end gives the new bytes; the runs also show how long one takes.
    std::vector<Clock::duration> runs;
    for (int run = 0; run < 9; ++run) {
        const auto round = static_cast<Round>(run % 3);
        SCOPED_TRACE("full run " + std::to_string(run));
        replace(path, before(round));
        HelperProcess helper(helperFor(round, path));
        ASSERT_TRUE(helper.ended(std::chrono::seconds(10)));
        runs.push_back(Clock::now() - helper.started);
        const int status = helper.reap();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_EQ(Mp3Fixture::read(path), after(round));
    }
    std::sort(runs.begin(), runs.end());

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Up to a little past a typical whole run, so kills fall before, during and after the work.
    const auto window = std::max<Clock::duration>(runs[runs.size() / 2] * 5 / 4, std::chrono::microseconds(100));
    std::uniform_int_distribution<Clock::rep> moment(0, window.count());
    std::uniform_int_distribution<int> kind(0, 2);
    constexpr int kRounds = 1000;
    int killed = 0;
    int changed = 0;
    for (int n = 0; n < kRounds; ++n) {
        const auto round = static_cast<Round>(kind(random));
        replace(path, before(round));
        HelperProcess helper(helperFor(round, path));
        // The kill moment is what is random here; nothing is waited for.
        std::this_thread::sleep_until(helper.started + Clock::duration(moment(random)));
        ::kill(helper.pid, SIGKILL);
        ASSERT_TRUE(helper.ended(std::chrono::seconds(10))) << "round " << n;
        const int status = helper.reap();
        if (WIFSIGNALED(status))
            ++killed;
        else
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << n;

        struct stat now {};
        ASSERT_EQ(::stat(path.c_str(), &now), 0);
        ASSERT_EQ(now.st_ino, made.st_ino) << "round " << n;
        ASSERT_EQ(folderListing(dir.path()), listing) << "nothing beside the file, round " << n;
        const Bytes found = Mp3Fixture::read(path);
        if (found == after(round))
            ++changed;
        else
            ASSERT_EQ(found, before(round)) << "neither old nor new bytes, round " << n;
    }
    std::cout << "[ note ] " << kRounds << " runs, kills within "
              << std::chrono::duration_cast<std::chrono::microseconds>(window).count() << " us of the start: " << killed
              << " before the end, " << changed << " files changed" << std::endl;
    // Both outcomes must occur, or the moments missed the work altogether.
    EXPECT_GT(killed, 0);
    EXPECT_GT(changed, 0);
}
