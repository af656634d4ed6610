#include "FaultyFileSystem.h"
#include "TaggedFile.h"
#include "TempDir.h"

#include "fennick/Error.h"
#include "fennick/FileHandler.h"
#include "fennick/Tag.h"
#include "fennick/TagError.h"

#include <gtest/gtest.h>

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
