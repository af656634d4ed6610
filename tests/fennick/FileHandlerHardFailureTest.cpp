#include "FaultyFileSystem.h"
#include "Mp3Fixture.h"
#include "StateFolder.h"
#include "TaggedFile.h"
#include "TempDir.h"

#include "fennick/Error.h"
#include "fennick/FileHandler.h"
#include "fennick/Tag.h"
#include "fennick/TagError.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace fennick;

namespace {

Mp3Fixture::Id3v1 song()
{
    Mp3Fixture::Id3v1 tag;
    tag.title = "Song";
    tag.track = 3;
    return tag;
}

} // namespace

// A read may fail at any of its file operations: the result is ID3Unknown, the record a critical one
// with the failing call, and the handler's tag keeps what it held.
TEST(FileHandlerHardFailure, ReadTagFailingAtAnyStepIsRecorded)
{
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    const auto original = writeTagged(path, song());
    int steps = 0;
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 50);
        FileHandler handler;
        handler.setFileName(path);
        handler.ID3v1xTag()->setTitle("Kept");
        FaultyFileSystem faulty(call);
        const EID3TagConstants kind = handler.ReadTag();
        if (!faulty.failed()) {
            EXPECT_EQ(kind, ID3V11);
            EXPECT_EQ(handler.ID3v1xTag()->Title(), "Song");
            steps = faulty.calls();
            break;
        }
        SCOPED_TRACE("failing call " + std::to_string(call));
        EXPECT_EQ(kind, ID3Unknown);
        EXPECT_EQ(handler.LastError()->Mode(), Critical);
        EXPECT_NE(handler.LastError()->Stream().find("Injected failure"), std::string::npos)
            << handler.LastError()->Stream();
        EXPECT_EQ(handler.ID3v1xTag()->Title(), "Kept");
    }
    EXPECT_GE(steps, 2) << "open and read at least";
    EXPECT_EQ(Mp3Fixture::read(path), original);
}

// HasTag records nothing: its failure reaches the caller, and the record stays as it was.
TEST(FileHandlerHardFailure, HasTagFailingAtAnyStepReachesTheCaller)
{
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    writeTagged(path, song());
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 50);
        FileHandler handler;
        handler.setFileName(path);
        const std::string before = handler.LastError()->Stream();
        FaultyFileSystem faulty(call);
        bool has = false;
        bool threw = false;
        try {
            has = handler.HasTag();
        } catch (const Error& e) {
            threw = true;
            EXPECT_EQ(std::string(e.Description), "Injected failure");
        }
        if (!faulty.failed()) {
            EXPECT_FALSE(threw);
            EXPECT_TRUE(has);
            break;
        }
        SCOPED_TRACE("failing call " + std::to_string(call));
        EXPECT_TRUE(threw);
        EXPECT_EQ(handler.LastError()->Stream(), before);
    }
}

// A write of a block that lies on two pages may fail at any of its file operations, a failing write leaving
// half its bytes: the file keeps its old bytes, appended or written over, and the record is cleared.
TEST(FileHandlerHardFailure, WriteAcrossAPageFailingAtAnyStepLeavesTheOldBytes)
{
    StateFolder state;
    const ThisProcessRecordsIn records(state);
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    const std::vector<uint8_t> audio = audioEndingShortOfPage(64);
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "over an old block" : "appended");
        const auto before = overwrite ? Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block(song())}) : audio;
        for (int call = 1;; ++call) {
            ASSERT_LT(call, 50);
            Mp3Fixture::write(path, before);
            FileHandler handler;
            handler.setFileName(path);
            handler.ID3v1xTag()->setTitle("Changed title");
            handler.ID3v1xTag()->setTagType(ID3V11);
            FaultyFileSystem faulty(call);
            const bool written = handler.WriteTag();
            if (!faulty.failed()) {
                EXPECT_TRUE(written) << handler.LastError()->Stream();
                EXPECT_EQ(Mp3Fixture::read(path).size(), audio.size() + 128);
                break;
            }
            SCOPED_TRACE("failing call " + std::to_string(call));
            EXPECT_FALSE(written);
            EXPECT_EQ(handler.LastError()->Mode(), Critical);
            EXPECT_EQ(Mp3Fixture::read(path), before);
            if (std::filesystem::exists(state.recordFile()) && std::filesystem::file_size(state.recordFile()) >= 4) {
                EXPECT_TRUE(firstSlotCleared(state));
            }
        }
    }
}
