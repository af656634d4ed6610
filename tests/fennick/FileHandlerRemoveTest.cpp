/*
 * Removes and writes tags on a real file and checks that the audio, the folder around it and the
 * file's own attributes come through. The fixture makes one tagged file per test and keeps its
 * bytes, so a result is compared with the original or with the original less its last 128 bytes.
 * The failure tests repeat a call while FaultyFileSystem fails the first step, then the second and
 * so on, until the step sought is hit or a run gets through.
 */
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
#include <iostream>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace fennick;

namespace {

class TaggedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        original =
            writeTagged(path, {"Title", "Artist", "Album", "2001", "Comment", 7, 17}, 300); // a file of some length
        handler.setFileName(path);
        // Differs from the "Title" in the file, so a removal that read the file's tag into the
        // handler would show.
        handler.ID3v1xTag()->setTitle("Untouched");
    }

    std::vector<uint8_t> withoutTag() const { return {original.begin(), original.end() - 128}; }
    unsigned modeOf(const std::string& p) const
    {
        struct stat st {};
        EXPECT_EQ(stat(p.c_str(), &st), 0);
        // The mask drops the file type and keeps the permission bits along with the set-id and
        // sticky bits.
        return st.st_mode & 07777;
    }

    // dir must stay declared before path, whose initializer calls it: members are initialized in
    // the order of their declaration.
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

// The cut has to go through the link to the file it names; renaming a new file over the link would
// turn it into a plain file.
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
    EXPECT_EQ(handler.LastError()->Stream(), "13, CutFileBytes(), File check - Permission denied ()");
    EXPECT_EQ(Mp3Fixture::read(path), original);
    EXPECT_EQ(folderListing(dir.path()), before);
}

// Failures before the cut carry another source, so the loop moves the failing call on until
// CutFileBytes() is the one that records it. The limit of 20 ends the test if that source does not
// come up.
TEST_F(TaggedFileTest, RemoveWithFailingCutIsReportedWithItsSource)
{
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 20);
        FaultyFileSystem faulty(call);
        handler.RemoveTag();
        ASSERT_TRUE(faulty.failed()) << "the removal ended without a failing cut";
        if (handler.LastError()->Source() == "CutFileBytes()")
            break;
    }
    EXPECT_EQ(handler.LastError()->Stream(), "5, CutFileBytes(), ftruncate - Injected failure ()");
    EXPECT_EQ(handler.LastError()->Mode(), Critical);
    EXPECT_EQ(Mp3Fixture::read(path), original);
}

// Every step of a removal may fail; whichever does, the file is as it was and nothing is left beside it.
TEST_F(TaggedFileTest, RemoveFailureAtAnyStepLeavesTheFileIntact)
{
    const auto before = folderListing(dir.path());
    int steps = 0;
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 100);
        FaultyFileSystem faulty(call);
        const bool removed = handler.RemoveTag();
        // No failure was injected, so the removal made fewer calls than `call` and ran to its end.
        // With 4 steps, turns 1 to 4 fail and turn 5 succeeds. One file serves all turns because a
        // failed turn must leave it unchanged.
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
    EXPECT_GE(steps, 4) << "open, status, tag probe, cut";
    EXPECT_EQ(Mp3Fixture::read(path), withoutTag());
}

// The tag is cut from the file in place: the same inode, so hard links stay one file, the owner stays, and the
// extended attributes stay, whoever removes the tag.
TEST_F(TaggedFileTest, RemovalKeepsInodeHardLinksOwnerAndAttributes)
{
    const std::string second = dir.file("second name.mp3");
    ASSERT_EQ(::link(path.c_str(), second.c_str()), 0);
    // Giving a file to another user needs root; without it the test compares the owner as it
    // already was.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0) << "an owner other than the remover";
    }
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const bool attributes = ::setxattr(path.c_str(), "user.tunewright", "kept", 4, 0) == 0;
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    ASSERT_TRUE(handler.RemoveTag()) << handler.LastError()->Stream();

    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Mp3Fixture::read(second), withoutTag()) << "the other name sees the same, shortened file";
    if (attributes) {
        // The 4 bytes are stored without a terminator; the zeroed buffer supplies one for the
        // string comparison.
        char value[8] = {};
        EXPECT_EQ(::getxattr(path.c_str(), "user.tunewright", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
    if (!root || !attributes)
        std::cout << "[ note ] " << (root ? "" : "owner kept only as it was, not as another user's; ")
                  << (attributes ? "" : "extended attributes not supported here") << std::endl;
}

// The old tag is stripped first, so the write has to append a block. The turns share one file, and
// the size checked at the end would be off if a failed turn had left part of a block.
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
