/*
 * Checks that FileHandler writes the 128-byte ID3v1 block exactly, by comparing the raw bytes of
 * files made in a temporary directory. One table pairs the values set on a tag with the block
 * expected after untagged audio; a second pairs writes that must fail with the error they report,
 * and the file must stay as it was. Single tests cover an existing block, a file that is nothing
 * but a block, and a track number out of range. A handler must be given its path and its tag
 * filled in before the write.
 */
#include "Mp3Fixture.h"
#include "TaggedFile.h"
#include "TempDir.h"

#include "fennick/FileHandler.h"
#include "fennick/Tag.h"
#include "fennick/TagError.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace fennick;

namespace {

struct WriteCase {
    const char* name;
    EID3TagConstants kind;
    // UTF-8 input. The block holds one byte per character, so "\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD!"
    // becomes E9, 80, then "?" for the character Windows-1252 lacks, then "!".
    std::string title, artist, album, year, comment;
    std::int16_t track;
    std::uint8_t genre;
    // A track of -1 stands in every row written as ID3V1, where the comment may fill all thirty
    // bytes. Rows with a track number, zero included, leave 28 for the comment.
    Mp3Fixture::Id3v1 expected; // raw bytes as they must sit in the block
};

// Test names show the case, not its bytes.
void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string k35 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789";
// Ends in "!!", so the cut to 28 characters in the V11 row loses exactly those two marks.
const std::string k30Comment = "Thirty characters of comment!!";

// Repeats whole UTF-8 sequences: 31 times the two bytes of one accented letter is 62 bytes but 31
// characters, of which thirty must survive the write.
std::string repeat(const std::string& unit, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

// clang-format off
const WriteCase kWriteCases[] = {
    {"V10", ID3V1, "Title", "Artist", "Album", "2001", k30Comment, 5, 17,
     {"Title", "Artist", "Album", "2001", k30Comment, -1, 17}},
    {"V11", ID3V11, "Title", "Artist", "Album", "2001", k30Comment, 7, 18,
     {"Title", "Artist", "Album", "2001", k30Comment.substr(0, 28), 7, 18}},
    {"TitleCutToThirty", ID3V11, k35, "", "", "", "", 1, 255, {k35.substr(0, 30), "", "", "", "", 1, 255}},
    {"BlanksKept", ID3V1, "  X  ", "", "", "99999", "", 0, 0, {"  X  ", "", "", "9999", "", -1, 0}},
    {"Windows1252", ID3V1, "\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD!", "", "", "", "", 0, 1, {"\xE9\x80?!", "", "", "", "", -1, 1}},
    {"SeparateAccentComposed", ID3V1, "Cafe\xCC\x81", "", "", "", "", 0, 1, {"Caf\xE9", "", "", "", "", -1, 1}},
    {"WidthCountsCharacters", ID3V1, repeat("\xC3\xA9", 31), "", "", "", "", 0, 2,
     {repeat("\xE9", 30), "", "", "", "", -1, 2}},
    {"AnyOtherKindIsV11", static_cast<EID3TagConstants>(3), "T", "", "", "", "Comment", 9, 3,
     {"T", "", "", "", "Comment", 9, 3}},
    {"V11TrackZero", ID3V11, "", "", "", "", "C", 0, 4, {"", "", "", "", "C", 0, 4}},
};
// clang-format on

class WriteLayout : public ::testing::TestWithParam<WriteCase> {};

} // namespace

TEST_P(WriteLayout, AppendsExactBlockToUntaggedFile)
{
    const WriteCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const auto audio = Mp3Fixture::build({});
    Mp3Fixture::write(path, audio);

    FileHandler handler;
    handler.setFileName(path);
    // The handler shares this tag object: the setters below change what WriteTag writes, with
    // nothing handed back.
    const auto tag = handler.ID3v1xTag();
    tag->setTagType(c.kind);
    tag->setTitle(c.title);
    tag->setArtist(c.artist);
    tag->setAlbum(c.album);
    tag->setYear(c.year);
    tag->setComment(c.comment);
    tag->setTrack(c.track);
    tag->setGenre(c.genre);
    ASSERT_TRUE(handler.WriteTag()) << handler.LastError()->Stream();

    // Comparing the whole file, not just its end, also catches a changed audio byte, a block at
    // the wrong offset or stray bytes after it.
    auto expected = audio;
    const auto block = Mp3Fixture::id3v1Block(c.expected);
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(Mp3Fixture::read(path), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteLayout, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The handler never reads the old tag, so nothing is merged: the artist, album, year and comment
// that were not set come out empty, and genre 5 becomes 255.
TEST(FileHandlerWrite, ReplacesExistingBlockInPlace)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const auto before = writeTagged(path, {"Old title", "Old artist", "Old album", "1999", "Old", 3, 5});

    FileHandler handler;
    handler.setFileName(path);
    handler.ID3v1xTag()->setTagType(ID3V11);
    handler.ID3v1xTag()->setTitle("New");
    handler.ID3v1xTag()->setTrack(4);
    ASSERT_TRUE(handler.WriteTag());

    const auto after = Mp3Fixture::read(path);
    // Must hold before the comparisons below, which walk the second file by the length of the
    // first.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end() - 128, after.begin()));
    const auto block = Mp3Fixture::id3v1Block({"New", "", "", "", "", 4, 255});
    EXPECT_TRUE(std::equal(block.begin(), block.end(), after.end() - 128));
}

// A block counts as a tag only with something in front of it. The write therefore appends, 128 +
// 128 = 256 bytes, and the new block is then found because the first one now stands in the place
// of audio.
TEST(FileHandlerWrite, FileOfOnlyABlockHasNoTagAndGetsASecondOne)
{
    TempDir dir;
    const std::string path = dir.file("block.mp3");
    const auto block = Mp3Fixture::id3v1Block({"Inside", "", "", "", "", 1, 1});
    Mp3Fixture::write(path, block);

    FileHandler handler;
    handler.setFileName(path);
    EXPECT_FALSE(handler.HasTag());
    EXPECT_EQ(handler.ReadTag(), ID3Unknown);
    EXPECT_EQ(handler.LastError()->Stream(), "-1, <unknown>, <unknown>");

    handler.ID3v1xTag()->setTagType(ID3V1);
    ASSERT_TRUE(handler.WriteTag());
    EXPECT_EQ(Mp3Fixture::read(path).size(), 256u);
    EXPECT_TRUE(handler.HasTag());
}

namespace {

struct RefusedWrite {
    const char* name;
    EID3TagConstants kind;
    std::int16_t track;
    bool readOnly;
    bool empty; // a file of 0 bytes in place of a tagged one
    ErrorConstants mode;
    const char* stream; // nullptr: only the mode is fixed
};

// Test names show the case, not its bytes.
void PrintTo(const RefusedWrite& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const RefusedWrite kRefused[] = {
    {"UnknownKind", ID3Unknown, 1, false, false, Exclamation, "0, Write Tag, Tag unknown."},
    {"TrackAbove255", ID3V11, 300, false, false, Critical, nullptr},
    {"TrackBelowZero", ID3V11, -1, false, false, Critical, nullptr},
    {"ReadOnlyFile", ID3V11, 1, true, false, Critical, nullptr},
    // A block alone would be invisible to every read, and the next write would append another.
    {"EmptyFile", ID3V11, 1, false, true, Exclamation,
     "0, Write Tag, The file is empty; a tag is written only to a file with audio."},
};
// clang-format on

class RefusedWriteTest : public ::testing::TestWithParam<RefusedWrite> {};

} // namespace

TEST_P(RefusedWriteTest, LeavesFileUnchanged)
{
    const RefusedWrite& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    // writeTagged creates the file and also returns its bytes; the empty case gets only an empty
    // vector here, so its file is made separately.
    const auto before = c.empty ? std::vector<uint8_t>{} : writeTagged(path, {"Keep", "", "", "", "", 2, 3});
    if (c.empty)
        Mp3Fixture::write(path, before);
    // Mode 0444 takes away writing but leaves reading, so the bytes can still be compared after
    // the refusal.
    if (c.readOnly) {
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    }

    FileHandler handler;
    handler.setFileName(path);
    handler.ID3v1xTag()->setTagType(c.kind);
    handler.ID3v1xTag()->setTrack(c.track);
    // Differs from the stored "Keep", so a write that went through despite the reported failure
    // would show in the bytes.
    handler.ID3v1xTag()->setTitle("Changed");
    EXPECT_FALSE(handler.WriteTag());
    EXPECT_EQ(handler.LastError()->Mode(), c.mode);
    if (c.stream) {
        EXPECT_EQ(handler.LastError()->Stream(), c.stream);
    }
    EXPECT_EQ(Mp3Fixture::read(path), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedWriteTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// A track must fit one byte, and 300 makes an ID3V11 write fail. The ID3V1 layout has no place for
// a track, so the same value must not stop the write.
TEST(FileHandlerWrite, TrackOutOfRangeIsIgnoredForV10)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    Mp3Fixture::write(path, Mp3Fixture::build({}));
    FileHandler handler;
    handler.setFileName(path);
    handler.ID3v1xTag()->setTagType(ID3V1);
    handler.ID3v1xTag()->setTrack(300);
    EXPECT_TRUE(handler.WriteTag());
}
