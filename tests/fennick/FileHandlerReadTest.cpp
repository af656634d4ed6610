/*
 * Checks how a FileHandler reads the 128-byte ID3v1 block at the end of an MP3 file, and what its
 * calls leave behind when they fail. One table reshapes a valid block and gives the tag expected
 * from it; the other pairs a target and an operation with the error record expected. The read
 * cases go through readAlong, which leads the same file into the handler by name, by descriptor or
 * by its last bytes, so the routes have to agree.
 */
#include "FolderListing.h"
#include "Mp3Fixture.h"
#include "TaggedFile.h"
#include "TempDir.h"

#include "fennick/Error.h"
#include "fennick/FileHandler.h"
#include "fennick/ReadOnlyFile.h"
#include "fennick/Tag.h"
#include "fennick/TagError.h"

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using namespace fennick;

namespace {

// The three ways into a read: by name, from a file the caller opened, from the file's last bytes.
enum class Route { Name, Descriptor, Tail };

const char* routeName(Route route)
{
    switch (route) {
    case Route::Name:
        return "Name";
    case Route::Descriptor:
        return "Descriptor";
    case Route::Tail:
        return "Tail";
    }
    return "";
}

// Reads the tag of `path` along `route`. The open routes open the file as a caller does (plainly, or through
// ReadOnlyFile); what fails to open reads as the descriptor -1.
EID3TagConstants readAlong(Route route, FileHandler& handler, const std::string& path)
{
    if (route == Route::Name) {
        handler.setFileName(path);
        return handler.ReadTag();
    }
    if (route == Route::Descriptor) {
        // Without O_NONBLOCK, opening the pipe of the ReadNamedPipe case would block until a
        // writer came, and the test would hang.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const EID3TagConstants kind = handler.ReadTagFrom(fd);
        if (fd >= 0)
            ::close(fd);
        return kind;
    }
    const ReadOnlyFile file(path);
    if (!file.exists())
        return handler.ReadTagFrom(file.fd());
    // A file shorter than a block gives all its bytes. For 1000 bytes the buffer holds 128 and the
    // read starts at 872; for 50 bytes it holds 50 and starts at 0.
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(std::min<std::int64_t>(file.size(), 128)));
    const std::int64_t from = file.size() - static_cast<std::int64_t>(tail.size());
    if (::pread(file.fd(), tail.data(), tail.size(), from) != static_cast<ssize_t>(tail.size()))
        ADD_FAILURE() << "pread failed";
    // The full size goes along because the bytes alone do not tell how long the file is: a file
    // that is a lone block must be told from one where audio comes before the block.
    return handler.ReadTagFromTail(tail.data(), tail.size(), file.size());
}

const Route kRoutes[] = {Route::Name, Route::Descriptor, Route::Tail};

// Artist, album, year and genre have no field here because no row changes their bytes; the test
// compares them with the values of baseBlock.
struct ReadCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> shape; // changes the block of "Title"/"Artist"/.../track 7
    EID3TagConstants kind;
    std::string title, comment;
    std::int16_t track;
};

// Test names show the case, not its bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Returns a fresh copy per call, so a caller may change it. Track 7 makes it a version 1.1 block:
// byte 125 is zero and byte 126 holds the track, so setting byte 126 to 0 gives version 1.0 with
// track 0.
std::vector<uint8_t> baseBlock()
{
    return Mp3Fixture::id3v1Block({"Title", "Artist", "Album", "2001", "Comment", 7, 17});
}

// Overwrites in place and leaves the rest of the field as it was; the caller keeps `at` plus the
// length within the block. The length comes from the string, so embedded zeros are copied too. A
// 30-character comment covers bytes 97 to 126, the zero and the track included, and so reads as
// version 1.0.
void put(std::vector<uint8_t>& block, size_t at, const std::string& bytes)
{
    std::memcpy(block.data() + at, bytes.data(), bytes.size());
}

// clang-format off
const ReadCase kReadCases[] = {
    {"V11", [](auto&) {}, ID3V11, "Title", "Comment", 7},
    {"TrackZeroIsV10", [](auto& b) { b[126] = 0; }, ID3V1, "Title", "Comment", 0},
    {"ThirtyCharacterComment", [](auto& b) { put(b, 97, "123456789012345678901234567890"); }, ID3V1, "Title",
     "123456789012345678901234567890", 0},
    {"ZeroByteEndsField", [](auto& b) { put(b, 3, std::string("Ti\0tle", 6)); }, ID3V11, "Ti", "Comment", 7},
    {"SpacesTrimmedTabsKept", [](auto& b) { put(b, 3, "  \tTitle\t  "); }, ID3V11, "\tTitle\t", "Comment", 7},
    {"FullWidthField", [](auto& b) { put(b, 3, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"); }, ID3V11,
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "Comment", 7},
    {"Windows1252", [](auto& b) { put(b, 3, std::string("\xE9\x80\x81\x9F", 5)); }, ID3V11, "\xC3\xA9\xE2\x82\xAC\xC2\x81\xC5\xB8",
     "Comment", 7},
};
// clang-format on

class ReadTable : public ::testing::TestWithParam<std::tuple<Route, ReadCase>> {};

} // namespace

TEST_P(ReadTable, FillsTagFromBlock)
{
    const auto& [route, c] = GetParam();
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    auto bytes = Mp3Fixture::build({});
    auto block = baseBlock();
    c.shape(block);
    bytes.insert(bytes.end(), block.begin(), block.end());
    Mp3Fixture::write(path, bytes);

    FileHandler handler;
    EXPECT_EQ(readAlong(route, handler, path), c.kind);
    const auto tag = handler.ID3v1xTag();
    EXPECT_EQ(tag->TagType(), c.kind);
    EXPECT_EQ(tag->Title(), c.title);
    EXPECT_EQ(tag->Artist(), "Artist");
    EXPECT_EQ(tag->Album(), "Album");
    EXPECT_EQ(tag->Year(), "2001");
    EXPECT_EQ(tag->Comment(), c.comment);
    EXPECT_EQ(tag->Track(), c.track);
    EXPECT_EQ(tag->Genre(), 17);
    // A successful read records nothing, so the text is still that of a handler without a failure.
    EXPECT_EQ(handler.LastError()->Stream(), "-1, <unknown>, <unknown>");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadTable,
                         ::testing::Combine(::testing::ValuesIn(kRoutes), ::testing::ValuesIn(kReadCases)),
                         [](const auto& info) {
                             return std::string(routeName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Version 1.1 shows itself by a zero byte followed by a track other than zero. With track 0 the
// block has two zeros there and cannot be told from version 1.0, so the kind changes on the way
// back. The spaces around the comment are lost in the round trip as well.
TEST(FileHandlerRead, WrittenV11WithTrackZeroReadsBackAsV10)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    Mp3Fixture::write(path, Mp3Fixture::build({}));
    FileHandler writer;
    writer.setFileName(path);
    writer.ID3v1xTag()->setTagType(ID3V11);
    writer.ID3v1xTag()->setComment("  Note  ");
    ASSERT_TRUE(writer.WriteTag());

    FileHandler reader;
    reader.setFileName(path);
    EXPECT_EQ(reader.ReadTag(), ID3V1);
    EXPECT_EQ(reader.ID3v1xTag()->Track(), 0);
    EXPECT_EQ(reader.ID3v1xTag()->Comment(), "Note");
}

// Failures of the four operations, with the record each one leaves.
namespace {

enum class Op { Read, Write, Remove, Has };

struct FailureCase {
    const char* name;
    Op op;
    // This is a function rather than a name because the file has to be made inside the temporary
    // folder of the running test.
    std::function<std::string(const TempDir&)> target; // the FileName to use
    ErrorConstants mode;
    std::string stream;
};

// Test names show the case, not its bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string missing(const TempDir& dir)
{
    return dir.file("missing.mp3");
}
std::string empty(const TempDir&)
{
    return "";
}
std::string folder(const TempDir& dir)
{
    return dir.path().string();
}
// A pipe named like an MP3 file: opening it for a blocking read would wait for a writer forever.
std::string namedPipe(const TempDir& dir)
{
    const std::string path = dir.file("pipe.mp3");
    if (::mkfifo(path.c_str(), 0600) != 0)
        ADD_FAILURE() << "mkfifo failed";
    return path;
}
// The block is valid but for its first three bytes, so these rows show that the identifier is
// compared with regard to case.
std::string lowerCaseTag(const TempDir& dir)
{
    auto bytes = Mp3Fixture::build({});
    auto block = baseBlock();
    std::memcpy(block.data(), "tag", 3);
    bytes.insert(bytes.end(), block.begin(), block.end());
    Mp3Fixture::write(dir.file("lower.mp3"), bytes);
    return dir.file("lower.mp3");
}
std::string untagged(const TempDir& dir)
{
    Mp3Fixture::write(dir.file("plain.mp3"), Mp3Fixture::build({}));
    return dir.file("plain.mp3");
}

// clang-format off
const FailureCase kFailures[] = {
    {"ReadMissing", Op::Read, missing, Exclamation, "0, Read Tag, File does not exist."},
    {"ReadEmptyName", Op::Read, empty, Exclamation, "0, Read Tag, File does not exist."},
    {"ReadFolder", Op::Read, folder, Exclamation, "0, Read Tag, File does not exist."},
    {"ReadNamedPipe", Op::Read, namedPipe, Exclamation, "0, Read Tag, File does not exist."},
    {"ReadLowerCaseTag", Op::Read, lowerCaseTag, Information, "0, Read Tag, The file contains no tag."},
    {"ReadUntagged", Op::Read, untagged, Information, "0, Read Tag, The file contains no tag."},
    {"WriteMissing", Op::Write, missing, Exclamation, "0, Write Tag, File does not exist."},
    {"WriteEmptyName", Op::Write, empty, Exclamation, "0, Write Tag, File does not exist."},
    {"WriteFolder", Op::Write, folder, Exclamation, "0, Write Tag, File does not exist."},
    {"RemoveUntagged", Op::Remove, untagged, Exclamation, "0, RemoveTag, The file has no ID3v1x tag."},
    {"RemoveEmptyName", Op::Remove, empty, Exclamation, "0, RemoveTag, The file has no ID3v1x tag."},
    {"RemoveLowerCaseTag", Op::Remove, lowerCaseTag, Exclamation, "0, RemoveTag, The file has no ID3v1x tag."},
    {"HasEmptyName", Op::Has, empty, Critical, "-1, <unknown>, <unknown>"},
    {"HasFolder", Op::Has, folder, Critical, "-1, <unknown>, <unknown>"},
    {"HasLowerCaseTag", Op::Has, lowerCaseTag, Critical, "-1, <unknown>, <unknown>"},
};
// clang-format on

class FailureTable : public ::testing::TestWithParam<FailureCase> {};

} // namespace

// The title "Kept" goes into the handler's tag first, so a failed call that cleared or filled the
// tag would show. The Has rows expect the text of a handler without failures: a plain no from
// HasTag is an answer and is not recorded.
TEST_P(FailureTable, ReportsAndRecords)
{
    const FailureCase& c = GetParam();
    TempDir dir;
    FileHandler handler;
    handler.setFileName(c.target(dir));
    handler.ID3v1xTag()->setTagType(ID3V1);
    handler.ID3v1xTag()->setTitle("Kept");
    // Taken after c.target has made its file; an earlier listing would differ for the rows that
    // create one.
    const auto before = folderListing(dir.path());
    switch (c.op) {
    case Op::Read:
        EXPECT_EQ(handler.ReadTag(), ID3Unknown);
        break;
    case Op::Write:
        EXPECT_FALSE(handler.WriteTag());
        break;
    case Op::Remove:
        EXPECT_FALSE(handler.RemoveTag());
        break;
    case Op::Has:
        EXPECT_FALSE(handler.HasTag());
        break;
    }
    EXPECT_EQ(handler.LastError()->Stream(), c.stream);
    EXPECT_EQ(handler.LastError()->Mode(), c.mode);
    EXPECT_EQ(handler.ID3v1xTag()->Title(), "Kept") << "a failed call keeps the tag";
    EXPECT_EQ(folderListing(dir.path()), before) << "no file left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, FailureTable, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A success does not clear the record, so LastError() tells about the last failure, not the last
// call. Whether a call worked is judged by its return value.
TEST(FileHandlerRead, SuccessLeavesTheLastFailureOnRecord)
{
    TempDir dir;
    writeTagged(dir.file("tagged.mp3"), {"T", "", "", "", "", 1, 1});

    FileHandler handler;
    handler.setFileName(dir.file("missing.mp3"));
    EXPECT_EQ(handler.ReadTag(), ID3Unknown);
    handler.setFileName(dir.file("tagged.mp3"));
    EXPECT_EQ(handler.ReadTag(), ID3V11);
    EXPECT_EQ(handler.LastError()->Stream(), "0, Read Tag, File does not exist.");
}

// Reading fills the object the handler holds instead of replacing it, so a caller who set its own
// Tag sees the new values through its own pointer.
TEST(FileHandlerRead, TagObjectIsSharedNotCopied)
{
    TempDir dir;
    writeTagged(dir.file("a.mp3"), {"Shared", "", "", "", "", 3, 2});

    FileHandler handler;
    EXPECT_EQ(handler.ID3v1xTag(), handler.ID3v1xTag());
    const auto mine = std::make_shared<Tag>();
    handler.setID3v1xTag(mine);
    handler.setFileName(dir.file("a.mp3"));
    EXPECT_EQ(handler.ReadTag(), ID3V11);
    EXPECT_EQ(mine->Title(), "Shared");
    EXPECT_EQ(handler.ID3v1xTag(), mine);
}

// Without a Tag to fill or to write from, both calls must fail and leave the file's bytes alone.
// The mode is Critical both times, so it is the source that shows WriteTag made a record of its
// own.
TEST(FileHandlerRead, NoTagObjectIsACriticalFailure)
{
    TempDir dir;
    writeTagged(dir.file("a.mp3"));
    const auto before = Mp3Fixture::read(dir.file("a.mp3"));

    FileHandler handler;
    handler.setFileName(dir.file("a.mp3"));
    handler.setID3v1xTag(nullptr);
    EXPECT_EQ(handler.ReadTag(), ID3Unknown);
    EXPECT_EQ(handler.LastError()->Mode(), Critical);
    EXPECT_EQ(handler.LastError()->Source(), "Read Tag");
    EXPECT_FALSE(handler.WriteTag());
    EXPECT_EQ(handler.LastError()->Mode(), Critical);
    EXPECT_EQ(handler.LastError()->Source(), "Write Tag");
    EXPECT_EQ(Mp3Fixture::read(dir.file("a.mp3")), before);
}

// The kind stays ID3Unknown until a read or setTagType changes it. The genre starts at 255 because
// 0 is a real genre in ID3v1. The terminator is the digit 0 as text, not a zero byte.
TEST(FileHandlerRead, NewTagHasItsInitialValues)
{
    Tag tag;
    EXPECT_EQ(tag.Title(), "");
    EXPECT_EQ(tag.Track(), 0);
    EXPECT_EQ(tag.Genre(), 255);
    EXPECT_EQ(tag.TagType(), ID3Unknown);
    EXPECT_EQ(tag.TagLength(), 128);
    EXPECT_EQ(tag.TagIdentifier(), "TAG");
    EXPECT_EQ(tag.TagTerminator(), "0");
}

// The read failures again, from an open file: the same result and the same record as by name.
namespace {

class ReadFailureRoutes : public ::testing::TestWithParam<std::tuple<Route, FailureCase>> {};

std::vector<FailureCase> readFailures()
{
    std::vector<FailureCase> reads;
    for (const FailureCase& c : kFailures)
        if (c.op == Op::Read)
            reads.push_back(c);
    return reads;
}

} // namespace

// A missing file and an empty name arrive on the descriptor route as -1. A folder and a pipe do
// open there, so the handler has to tell from the open file that it is no regular one and report
// it like a missing file.
TEST_P(ReadFailureRoutes, ReportAndRecordAsByName)
{
    const auto& [route, c] = GetParam();
    TempDir dir;
    FileHandler handler;
    handler.ID3v1xTag()->setTitle("Kept");
    EXPECT_EQ(readAlong(route, handler, c.target(dir)), ID3Unknown);
    EXPECT_EQ(handler.LastError()->Stream(), c.stream);
    EXPECT_EQ(handler.LastError()->Mode(), c.mode);
    EXPECT_EQ(handler.ID3v1xTag()->Title(), "Kept");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFailureRoutes,
                         ::testing::Combine(::testing::Values(Route::Descriptor, Route::Tail),
                                            ::testing::ValuesIn(readFailures())),
                         [](const auto& info) {
                             return std::string(routeName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// A file that is a block and nothing else has no audio before it, so the block does not count as a
// tag. Unlike the untagged file, which leaves an Information record, this one records nothing.
TEST(FileHandlerRead, EveryRouteSeesNoTagInAFileOfOneBlockAndLeavesTheRecord)
{
    TempDir dir;
    Mp3Fixture::write(dir.file("block.mp3"), baseBlock());
    for (Route route : kRoutes) {
        FileHandler handler;
        EXPECT_EQ(readAlong(route, handler, dir.file("block.mp3")), ID3Unknown) << routeName(route);
        EXPECT_EQ(handler.LastError()->Stream(), "-1, <unknown>, <unknown>") << routeName(route);
    }
}

// The buffer may be longer than a block: given the whole file, the handler must use the last 128
// bytes and not the first.
TEST(FileHandlerRead, TailReadTakesTheLastBlockOfTheBytesGiven)
{
    auto bytes = Mp3Fixture::build({});
    const auto block = baseBlock();
    bytes.insert(bytes.end(), block.begin(), block.end());
    const auto size = static_cast<std::int64_t>(bytes.size());

    FileHandler whole;
    EXPECT_EQ(whole.ReadTagFromTail(bytes.data(), bytes.size(), size), ID3V11);
    EXPECT_EQ(whole.ID3v1xTag()->Title(), "Title");

    // Fewer bytes than a block: the file shrank after its size was taken; nothing read, nothing recorded.
    FileHandler shrunk;
    // The last 100 bytes begin 28 bytes into the block, so they hold neither "TAG" nor the start
    // of the title.
    const std::uint8_t* end = bytes.data() + bytes.size();
    EXPECT_EQ(shrunk.ReadTagFromTail(end - 100, 100, size), ID3Unknown);
    EXPECT_EQ(shrunk.LastError()->Stream(), "-1, <unknown>, <unknown>");
    EXPECT_EQ(shrunk.ID3v1xTag()->TagType(), ID3Unknown);

    FileHandler noTag;
    noTag.setID3v1xTag(nullptr);
    EXPECT_EQ(noTag.ReadTagFromTail(bytes.data(), bytes.size(), size), ID3Unknown);
    EXPECT_EQ(noTag.LastError()->Mode(), Critical);
    EXPECT_EQ(noTag.LastError()->Source(), "Read Tag");
}

// A number that was open once is treated unlike the -1 of a failed open: the record is Critical,
// not an Exclamation about a missing file.
TEST(FileHandlerRead, AClosedDescriptorIsACriticalFailure)
{
    TempDir dir;
    writeTagged(dir.file("a.mp3"));
    const int fd = ::open(dir.file("a.mp3").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::close(fd);
    FileHandler handler;
    // No file may be opened between the close and this read, because the system gives out the
    // lowest free number again and fd would then name another file.
    EXPECT_EQ(handler.ReadTagFrom(fd), ID3Unknown);
    EXPECT_EQ(handler.LastError()->Mode(), Critical);
}
