#include "FolderListing.h"
#include "HelperProcess.h"
#include "Mp3Fixture.h"
#include "StateFolder.h"
#include "TempDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// Enough frames to fill the two pages, so the audio is frames right up to the block rather than zero padding.
constexpr int kFrames = 40;

// What a round starts from and what its helper is asked to do.
enum class Round { AppendTag, OverwriteTag, RemoveTag };

const Mp3Fixture::Id3v1 kOldTag{"Old title", "Old artist", "", "", "", 3, 255};
const Mp3Fixture::Id3v1 kNewTag{"New title", "New artist", "", "", "", 42, 255};

// Puts the bytes into the same file (same inode), cutting it to their length.
void replace(const std::string& path, const Bytes& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(bytes.size())), 0);
    ::close(fd);
}

// The helper for a round: a write of the new tag (to one file or a batch of them), or a removal.
std::vector<std::string> helperFor(Round round, const std::vector<std::string>& paths)
{
    if (round == Round::RemoveTag)
        return {FENNICK_REMOVE_TAG, paths.front()};
    std::vector<std::string> arguments{FENNICK_WRITE_TAG, paths.front(), kNewTag.title, kNewTag.artist,
                                       std::to_string(kNewTag.track)};
    arguments.insert(arguments.end(), paths.begin() + 1, paths.end());
    return arguments;
}

// How long a whole run of the helper takes, from the start of its process: the median of a few.
Clock::duration typicalRun(const std::function<void()>& reset, const std::vector<std::string>& arguments)
{
    std::vector<Clock::duration> runs;
    for (int run = 0; run < 5; ++run) {
        reset();
        HelperProcess helper(arguments);
        EXPECT_TRUE(helper.ended(std::chrono::seconds(30)));
        runs.push_back(Clock::now() - helper.started);
        const int status = helper.reap();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Starts the helper and kills it at a moment drawn from `moment`; true when the kill came before its end.
bool killAtRandom(const std::vector<std::string>& arguments, std::mt19937& random,
                  std::uniform_int_distribution<Clock::rep>& moment)
{
    HelperProcess helper(arguments);
    // The kill moment is what is random here; nothing is waited for.
    std::this_thread::sleep_until(helper.started + Clock::duration(moment(random)));
    ::kill(helper.pid, SIGKILL);
    EXPECT_TRUE(helper.ended(std::chrono::seconds(10)));
    const int status = helper.reap();
    if (WIFSIGNALED(status))
        return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return false;
}

} // namespace

// Tag writes and removals of blocks that lie across a page boundary, each killed at a random moment of its
// short run: after the next start every file is either its old bytes or the audio with the new tag (or
// none), byte for byte, in the same inode, and nothing else appears in the folder.
TEST(FileHandlerTagKill, WritesAndRemovalsAcrossAPageKilledAtRandomLeaveOldOrNewBytes)
{
    StateFolder state;
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    replace(path, audioEndingShortOfPage(64, kFrames));
    struct stat made {};
    ASSERT_EQ(::stat(path.c_str(), &made), 0);
    const auto listing = folderListing(dir.path());

    struct Files {
        Bytes before, after;
    };
    const auto filesFor = [](Round round, std::size_t shortBy) {
        const Bytes audio = audioEndingShortOfPage(shortBy, kFrames);
        const Bytes oldTagged = Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block(kOldTag)});
        const Bytes newTagged = Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block(kNewTag)});
        return Files{round == Round::AppendTag ? audio : oldTagged, round == Round::RemoveTag ? audio : newTagged};
    };
    // Each helper run to its end gives the new bytes; the runs also show how long one takes.
    Clock::duration longest{};
    for (const Round round : {Round::AppendTag, Round::OverwriteTag, Round::RemoveTag}) {
        const Files files = filesFor(round, 64);
        longest = std::max(longest, typicalRun([&] { replace(path, files.before); }, helperFor(round, {path})));
        ASSERT_EQ(Mp3Fixture::read(path), files.after);
    }

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Up to a little past a typical whole run, so kills fall before, during and after the work.
    const auto window = std::max<Clock::duration>(longest * 5 / 4, std::chrono::microseconds(100));
    std::uniform_int_distribution<Clock::rep> moment(0, window.count());
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_int_distribution<std::size_t> split(1, 127);
    constexpr int kRounds = 1000;
    int killed = 0;
    int changed = 0;
    int undone = 0;
    for (int n = 0; n < kRounds; ++n) {
        SCOPED_TRACE("round " + std::to_string(n));
        const auto round = static_cast<Round>(kind(random));
        const Files files = filesFor(round, split(random));
        replace(path, files.before);
        killed += killAtRandom(helperFor(round, {path}), random, moment) ? 1 : 0;
        const Bytes left = Mp3Fixture::read(path);
        if (left != files.before && left != files.after)
            ++undone;
        StateFolder::nextStart(path);

        struct stat now {};
        ASSERT_EQ(::stat(path.c_str(), &now), 0);
        ASSERT_EQ(now.st_ino, made.st_ino);
        ASSERT_EQ(folderListing(dir.path()), listing) << "nothing beside the file";
        const Bytes found = Mp3Fixture::read(path);
        if (found == files.after)
            ++changed;
        else
            ASSERT_EQ(found, files.before) << "neither old nor new bytes";
    }
    std::cout << "[ note ] " << kRounds << " runs, kills within "
              << std::chrono::duration_cast<std::chrono::microseconds>(window).count() << " us of the start: " << killed
              << " before the end, " << changed << " files changed, " << undone << " torn writes undone" << std::endl;
    // Both outcomes must occur, or the moments missed the work altogether.
    EXPECT_GT(killed, 0);
    EXPECT_GT(changed, 0);
}

// A batch run writes one file after another; killed at any moment, it leaves, after the next start, the
// files before the kill new and the rest old, each whole.
TEST(FileHandlerTagKill, BatchRunsKilledAtRandomLeaveEachFileOldOrNew)
{
    StateFolder state;
    TempDir dir;
    constexpr int kFiles = 40;
    std::vector<std::string> paths;
    std::vector<Bytes> before, after;
    for (int i = 0; i < kFiles; ++i) {
        paths.push_back(dir.file("song" + std::to_string(i) + ".mp3"));
        // Every block lies across a page, some appended, some written over an old block.
        const Bytes audio = audioEndingShortOfPage(static_cast<std::size_t>(1 + i * 3), kFrames);
        before.push_back(i % 2 == 0 ? audio : Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block(kOldTag)}));
        after.push_back(Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block(kNewTag)}));
    }
    const auto reset = [&] {
        for (int i = 0; i < kFiles; ++i)
            replace(paths[i], before[i]);
    };
    const auto arguments = helperFor(Round::OverwriteTag, paths);
    const auto run = typicalRun(reset, arguments);
    for (int i = 0; i < kFiles; ++i)
        ASSERT_EQ(Mp3Fixture::read(paths[i]), after[i]);
    const auto listing = folderListing(dir.path());

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<Clock::rep> moment(0, (run * 5 / 4).count());
    constexpr int kRounds = 200;
    int killed = 0;
    int filesChanged = 0;
    for (int n = 0; n < kRounds; ++n) {
        SCOPED_TRACE("round " + std::to_string(n));
        reset();
        killed += killAtRandom(arguments, random, moment) ? 1 : 0;
        StateFolder::nextStart(paths.front());
        ASSERT_EQ(folderListing(dir.path()), listing) << "nothing beside the files";
        bool reachedOld = false;
        for (int i = 0; i < kFiles; ++i) {
            const Bytes found = Mp3Fixture::read(paths[i]);
            if (found == after[i]) {
                ASSERT_FALSE(reachedOld) << "file " << i << " new after an old one";
                ++filesChanged;
            } else {
                ASSERT_EQ(found, before[i]) << "file " << i << " neither old nor new";
                reachedOld = true;
            }
        }
    }
    std::cout << "[ note ] " << kRounds << " batch runs of " << kFiles << " files, " << killed
              << " killed before the end, " << filesChanged << " files changed" << std::endl;
    EXPECT_GT(killed, 0);
}
