/*
 * Checks that a FileHandler working through one open ReadWriteFile does the same as one working by
 * file name. The comparing tests give both routes equal files and equal tag values, then compare
 * results, errors and bytes. Other tests run several steps through a single handle, whose length
 * must follow its own writes and cuts, while a mode changed from outside is seen only after
 * restat. The last ones cover longer sequences of steps and a file that does not exist.
 */
#include "Mp3Fixture.h"
#include "TaggedFile.h"
#include "TempDir.h"

#include "fennick/FileHandler.h"
#include "fennick/ReadWriteFile.h"
#include "fennick/Tag.h"
#include "fennick/TagError.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fennick;

namespace {

// What one write left: its result, the failure line, the file's bytes.
struct Outcome {
    bool ok = false;
    std::string error;
    std::vector<uint8_t> bytes;
};

// Takes in the error text as well as the bytes, so two routes that both fail but for different
// reasons do not count as equal.
bool operator==(const Outcome& a, const Outcome& b)
{
    return a.ok == b.ok && a.error == b.error && a.bytes == b.bytes;
}

void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << (o.ok ? "ok" : "failed") << " \"" << o.error << "\" " << o.bytes.size() << " bytes";
}

struct Case {
    const char* name;
    // Runs once for each route on a path of its own, so both start from the same bytes and neither
    // sees the other's write.
    std::function<void(const std::string& path)> make; // the file before the write
    EID3TagConstants kind;                             // of the tag written
};

// Three rows are writes that can succeed or fail for reasons outside the tag values: a read-only
// file, an unknown kind, and 40 bytes of 0xFF, fewer than the 128 of a block. The rows fix no
// result of their own, only that both routes agree.
const Case kCases[] = {
    {"Untagged", [](const std::string& path) { Mp3Fixture::write(path, Mp3Fixture::Recipe{}); }, ID3V11},
    {"Tagged",
     [](const std::string& path) {
         writeTagged(path, {"Old", "Band", "", "", "", 3, 1});
     },
     ID3V1},
    {"ReadOnly",
     [](const std::string& path) {
         writeTagged(path);
         ::chmod(path.c_str(), 0444);
     },
     ID3V11},
    {"UnknownKind", [](const std::string& path) { writeTagged(path); }, ID3Unknown},
    {"ShortFile", [](const std::string& path) { Mp3Fixture::write(path, std::vector<uint8_t>(40, 0xFF)); }, ID3V1},
};

class ReadWriteRoutes : public ::testing::TestWithParam<Case> {};

// Writes "New"/"Artist"/track 9 into a file made by the case, by the name or through one descriptor.
Outcome writeAlong(bool throughDescriptor, const Case& c, const std::string& path)
{
    // The file has to exist before the handle below is opened on it, and its mode has to be set by
    // then too.
    c.make(path);
    FileHandler handler;
    handler.setFileName(path);
    const auto tag = handler.ID3v1xTag();
    tag->setTagType(c.kind);
    tag->setTitle("New");
    tag->setArtist("Artist");
    tag->setTrack(9);
    Outcome outcome;
    if (throughDescriptor) {
        ReadWriteFile file(path);
        outcome.ok = handler.WriteTagTo(file);
    } else {
        outcome.ok = handler.WriteTag();
    }
    // The error is asked for only after a failure, so two successful writes compare equal on an
    // empty text.
    outcome.error = outcome.ok ? "" : handler.LastError()->Stream();
    ::chmod(path.c_str(), 0644);
    outcome.bytes = Mp3Fixture::read(path);
    return outcome;
}

} // namespace

// The two files have different names and the error texts are compared whole, so a message that
// quoted the file name would fail here.
TEST_P(ReadWriteRoutes, WriteThroughTheDescriptorIsTheWriteByName)
{
    TempDir dir;
    const Outcome byName = writeAlong(false, GetParam(), dir.file("name.mp3"));
    const Outcome throughDescriptor = writeAlong(true, GetParam(), dir.file("descriptor.mp3"));
    EXPECT_EQ(throughDescriptor, byName);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadWriteRoutes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadWriteFile, OneOpenServesTestReadWriteCutAndReadAgain)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const auto before = writeTagged(path, {"Title", "Band", "Record", "1999", "", 4, 12});
    // Gives nothing when the file cannot be opened for writing, so the result has to be tested
    // before it is used.
    const auto file = ReadWriteFile::openIfPossible(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), static_cast<std::int64_t>(before.size()));
    EXPECT_FALSE(file->readOnly());

    FileHandler handler;
    EXPECT_TRUE(handler.HasTagIn(*file));
    // Reading fills the handler's own tag, so the write further down changes the title and carries
    // the other fields over.
    ASSERT_EQ(handler.ReadTagFrom(*file), ID3V11);
    EXPECT_EQ(handler.ID3v1xTag()->Title(), "Title");
    handler.ID3v1xTag()->setTitle("Changed");
    ASSERT_TRUE(handler.WriteTagTo(*file));

    // A second handler, going by name, shows that the new title reached the file and is not just
    // held by the first handler or the open file.
    FileHandler reader;
    reader.setFileName(path);
    ASSERT_EQ(reader.ReadTag(), ID3V11);
    EXPECT_EQ(reader.ID3v1xTag()->Title(), "Changed");

    ASSERT_TRUE(handler.RemoveTagFrom(*file));
    // The write replaced the old block and did not append, so one cut of 128 bytes leaves exactly
    // the audio.
    EXPECT_EQ(Mp3Fixture::read(path), std::vector<uint8_t>(before.begin(), before.end() - 128));
    EXPECT_EQ(file->size(), static_cast<std::int64_t>(before.size()) - 128) << "the length after the cut";
    EXPECT_FALSE(handler.HasTagIn(*file));

    // Nothing left to cut: the same refusal as the removal by name.
    EXPECT_FALSE(handler.RemoveTagFrom(*file));
    EXPECT_EQ(handler.LastError()->Description(), "The file has no ID3v1x tag.");
    // The refused removal must not cut another 128 bytes, which would be audio.
    EXPECT_EQ(Mp3Fixture::read(path).size(), before.size() - 128);
}

TEST(ReadWriteFile, WhatCannotBeOpenedForWritingGivesNoFileAndTheNamedStepsTellWhy)
{
    TempDir dir;
    EXPECT_FALSE(ReadWriteFile::openIfPossible(dir.file("missing.mp3")));
    // A directory exists but cannot be opened for writing, so it gives no file either.
    EXPECT_FALSE(ReadWriteFile::openIfPossible(dir.path().string()));

    // A read-only file: refused outright to a user, opened for root (who writes through any mode) with its
    // mode told, so a caller can clear it first as the write by name would have to.
    const std::string path = dir.file("read-only.mp3");
    writeTagged(path, {"Title", "Band", "", "", "", 2, 1});
    ::chmod(path.c_str(), 0444);
    const auto file = ReadWriteFile::openIfPossible(path);
    // Root bypasses permission bits, so the open succeeds only there. For an ordinary user the
    // test ends here, and the steps after it run as root alone.
    if (::geteuid() != 0) {
        EXPECT_FALSE(file);
        return;
    }
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->readOnly());
    FileHandler handler;
    ASSERT_EQ(handler.ReadTagFrom(*file), ID3V11);
    // The system would let root write, so the refusal comes from the mode held by the handle. 13
    // is EACCES on Linux.
    EXPECT_FALSE(handler.WriteTagTo(*file));
    EXPECT_EQ(handler.LastError()->Stream(), "13, Write Tag, Permission denied");
    ::chmod(path.c_str(), 0644);
    // The mode was changed by path, behind the handle's back, and has to be taken again before the
    // write.
    file->restat();
    EXPECT_TRUE(handler.WriteTagTo(*file)) << "the write goes by the mode taken last";
}

// The length taken at the open once stayed after the handle's own cut: the block written next went to the old
// end, leaving 1,256 bytes with zeros at 1000-1127 instead of the 1,128 of audio and tag.
TEST(ReadWriteFile, RemoveThenWriteThroughOneHandleGivesExactlyTheTaggedFile)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const std::vector<uint8_t> audio(1000, 0xAA);
    Mp3Fixture::write(path, Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block({"Old", "", "", "", "", 1, 1})}));
    ReadWriteFile file(path);
    FileHandler handler;
    ASSERT_TRUE(handler.RemoveTagFrom(file));
    // The handler has not read the old tag, so the fields left unset are written empty and the
    // genre as 255.
    handler.ID3v1xTag()->setTagType(ID3V11);
    handler.ID3v1xTag()->setTitle("New");
    handler.ID3v1xTag()->setTrack(2);
    ASSERT_TRUE(handler.WriteTagTo(file)) << handler.LastError()->Stream();
    EXPECT_EQ(Mp3Fixture::read(path),
              Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block({"New", "", "", "", "", 2, 255})}));
    // The length has followed both steps: 1128 at the open, 1000 after the cut, 1128 after the
    // append.
    EXPECT_EQ(file.size(), 1128);
}

namespace {

enum class Step { Write, Remove };

// One sequence of steps run on two equal files, by name on the one and through a single handle on
// the other.
struct Steps {
    const char* name;
    bool tagged; // the file before the first step
    std::vector<Step> steps;
};

// Chosen so that a step depends on the length left by the one before: after an append, the next
// write must replace that block instead of adding a second, and a removal must cut it. In
// RemoveTwice the second step finds no tag.
const Steps kSteps[] = {
    {"WriteOverWrite", true, {Step::Write, Step::Write}},
    {"AppendThenWriteAgain", false, {Step::Write, Step::Write}},
    {"AppendThenRemove", false, {Step::Write, Step::Remove}},
    {"RemoveThenAppend", true, {Step::Remove, Step::Write}},
    {"RemoveTwice", true, {Step::Remove, Step::Remove}},
    {"RemoveAppendRemoveAppend", true, {Step::Remove, Step::Write, Step::Remove, Step::Write}},
};

// Test names show the case, not its bytes.
void PrintTo(const Steps& c, std::ostream* os)
{
    *os << c.name;
}

class OneHandleSteps : public ::testing::TestWithParam<Steps> {};

} // namespace

// Every step through one open file leaves what the same step by name leaves, and the handle then tells the file
// as it is: its length, whether it has a tag, and the tag.
TEST_P(OneHandleSteps, StepsThroughOneOpenFileLeaveWhatTheStepsByNameLeave)
{
    const Steps& c = GetParam();
    TempDir dir;
    const std::string byName = dir.file("name.mp3");
    const std::string throughHandle = dir.file("handle.mp3");
    for (const auto& path : {byName, throughHandle}) {
        if (c.tagged)
            writeTagged(path, {"Old", "Band", "", "", "", 3, 1});
        else
            Mp3Fixture::write(path, Mp3Fixture::Recipe{});
    }
    ReadWriteFile file(throughHandle);
    FileHandler named;
    named.setFileName(byName);
    // Gets no file name, so all it does has to go through the open file.
    FileHandler handler;
    int n = 0;
    for (const Step step : c.steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        // Both handlers get the same values, and the number in the title changes with each step,
        // so a block left over from an earlier step cannot pass for the new one.
        for (FileHandler* h : {&named, &handler}) {
            h->ID3v1xTag()->setTagType(ID3V11);
            h->ID3v1xTag()->setTitle("Step " + std::to_string(n));
            h->ID3v1xTag()->setTrack(static_cast<std::int16_t>(n));
        }
        if (step == Step::Write) {
            // The results are compared with each other and not with true, since a step such as the
            // second removal in a row is refused on both routes.
            EXPECT_EQ(handler.WriteTagTo(file), named.WriteTag());
        } else {
            EXPECT_EQ(handler.RemoveTagFrom(file), named.RemoveTag());
        }
        const auto bytes = Mp3Fixture::read(byName);
        // Stops the test at the first difference, as later steps would start from unequal files
        // and fail for that reason alone.
        ASSERT_EQ(Mp3Fixture::read(throughHandle), bytes);
        EXPECT_EQ(file.size(), static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(handler.HasTagIn(file), named.HasTag());
        // Fresh handlers, so the titles compared come from the files and not from the values set
        // above.
        FileHandler readsHandle;
        FileHandler readsName;
        readsName.setFileName(byName);
        EXPECT_EQ(readsHandle.ReadTagFrom(file), readsName.ReadTag());
        EXPECT_EQ(readsHandle.ID3v1xTag()->Title(), readsName.ID3v1xTag()->Title());
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, OneHandleSteps, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadWriteFile, AFileThatIsNotThereIsMissingToEveryStep)
{
    TempDir dir;
    // Unlike openIfPossible, the constructor gives an object even for a missing file. It must
    // answer exists() with false, and each step must then fail in its own way.
    ReadWriteFile file(dir.file("missing.mp3"));
    ASSERT_FALSE(file.exists());
    FileHandler handler;
    handler.ID3v1xTag()->setTagType(ID3V1);
    EXPECT_FALSE(handler.WriteTagTo(file));
    EXPECT_EQ(handler.LastError()->Description(), "File does not exist.");
    EXPECT_FALSE(handler.RemoveTagFrom(file));
    // The removal reports a missing tag, not a missing file, in the same words as for a file that
    // has no tag.
    EXPECT_EQ(handler.LastError()->Description(), "The file has no ID3v1x tag.");
    EXPECT_FALSE(handler.HasTagIn(file));
    EXPECT_EQ(handler.ReadTagFrom(file), ID3Unknown);
    EXPECT_EQ(handler.LastError()->Description(), "File does not exist.");
    // The failed write must not have created the file on its way.
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.mp3")));
}
