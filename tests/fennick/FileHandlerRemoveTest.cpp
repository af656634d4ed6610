#include "FaultyFileSystem.h"
#include "FolderListing.h"
#include "Mp3Fixture.h"
#include "TaggedFile.h"
#include "TempDir.h"

#include "fennick/FileHandler.h"
#include "fennick/Tag.h"
#include "fennick/TagError.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace fennick;

namespace {

class TaggedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        original =
            writeTagged(path, {"Title", "Artist", "Album", "2001", "Comment", 7, 17}, 300); // more than one copy chunk
        handler.setFileName(path);
        handler.ID3v1xTag()->setTitle("Untouched");
    }

    std::vector<uint8_t> withoutTag() const { return {original.begin(), original.end() - 128}; }
    unsigned modeOf(const std::string& p) const
    {
        struct stat st {};
        EXPECT_EQ(stat(p.c_str(), &st), 0);
        return st.st_mode & 07777;
    }

    TempDir dir;
    std::string path = dir.file("song.mp3");
    std::vector<uint8_t> original;
    FileHandler handler;
};

} // namespace

TEST_F(TaggedFileTest, RemoveCutsExactlyTheBlockAndLeavesNothingBehind)
{
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const auto before = folderListing(dir.path());
    ASSERT_TRUE(handler.RemoveTag()) << handler.LastError()->Stream();
    EXPECT_EQ(Mp3Fixture::read(path), withoutTag());
    EXPECT_EQ(folderListing(dir.path()), before);
    EXPECT_EQ(modeOf(path), 0640u) << "the file keeps its permissions";
    EXPECT_EQ(handler.ID3v1xTag()->Title(), "Untouched");
    EXPECT_FALSE(handler.HasTag());
}

TEST_F(TaggedFileTest, RemoveThroughLinkKeepsTheLink)
{
    const std::string link = dir.file("link.mp3");
    std::filesystem::create_symlink(path, link);
    handler.setFileName(link);
    ASSERT_TRUE(handler.RemoveTag()) << handler.LastError()->Stream();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Mp3Fixture::read(path), withoutTag());
}

TEST_F(TaggedFileTest, RemoveOfReadOnlyFileIsRefusedUnchanged)
{
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const auto before = folderListing(dir.path());
    EXPECT_FALSE(handler.RemoveTag());
    EXPECT_EQ(handler.LastError()->Mode(), Critical);
    EXPECT_EQ(handler.LastError()->Source(), "CutFileBytes()");
    EXPECT_EQ(Mp3Fixture::read(path), original);
    EXPECT_EQ(folderListing(dir.path()), before);
}

TEST_F(TaggedFileTest, RemoveWithFailingCopyIsReportedWithItsHistory)
{
    const auto before = folderListing(dir.path());
    std::string description;
    {
        // Calls 1-3 are the tag probe (open, read) and the link resolution; a read of the copy comes later.
        for (int call = 1;; ++call) {
            FaultyFileSystem faulty(call);
            ASSERT_LT(call, 50);
            if (handler.RemoveTag())
                break;
            if (handler.LastError()->Description().rfind("FileCopy - FileCopy() - read", 0) == 0) {
                description = handler.LastError()->Description();
                break;
            }
        }
    }
    ASSERT_FALSE(description.empty()) << "no failing read during the copy";
    EXPECT_EQ(handler.LastError()->Source(), "CutFileBytes()");
    EXPECT_EQ(handler.LastError()->Number(), static_cast<std::int32_t>(0x80040000u));
    EXPECT_NE(description.find(" (" + dir.path().string() + "/tmp"), std::string::npos) << description;
    EXPECT_EQ(Mp3Fixture::read(path), original);
    EXPECT_EQ(folderListing(dir.path()), before);
}

// Every step of a removal may fail; whichever does, the file is as it was and no temporary file remains.
TEST_F(TaggedFileTest, RemoveFailureAtAnyStepLeavesTheFileIntact)
{
    const auto before = folderListing(dir.path());
    int steps = 0;
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 100);
        FaultyFileSystem faulty(call);
        const bool removed = handler.RemoveTag();
        if (!faulty.failed()) {
            ASSERT_TRUE(removed) << handler.LastError()->Stream();
            steps = faulty.calls();
            break;
        }
        SCOPED_TRACE("failing call " + std::to_string(call));
        EXPECT_FALSE(removed);
        EXPECT_EQ(handler.LastError()->Mode(), Critical);
        EXPECT_EQ(Mp3Fixture::read(path), original);
        EXPECT_EQ(folderListing(dir.path()), before);
    }
    EXPECT_GE(steps, 8) << "probe, resolve, temp, copy, mode, sync, rename";
    EXPECT_EQ(Mp3Fixture::read(path), withoutTag());
}

TEST_F(TaggedFileTest, WriteFailureAtAnyStepLeavesTheFileIntact)
{
    Mp3Fixture::write(path, withoutTag());
    const auto untagged = withoutTag();
    handler.ID3v1xTag()->setTagType(ID3V11);
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 20);
        FaultyFileSystem faulty(call);
        const bool written = handler.WriteTag();
        if (!faulty.failed()) {
            ASSERT_TRUE(written);
            break;
        }
        SCOPED_TRACE("failing call " + std::to_string(call));
        EXPECT_FALSE(written);
        EXPECT_EQ(handler.LastError()->Mode(), Critical);
        EXPECT_EQ(Mp3Fixture::read(path), untagged) << "a block appended in part is cut off again";
    }
    EXPECT_EQ(Mp3Fixture::read(path).size(), untagged.size() + 128);
}
