#include "Mp3Fixture.h"
#include "PosixFileSystem.h"
#include "StateFolder.h"
#include "TempDir.h"
#include "WriteJournal.h"

#include "fennick/FileHandler.h"
#include "fennick/ReadOnlyFile.h"
#include "fennick/Tag.h"
#include "fennick/TagError.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fennick;

namespace {

using Bytes = std::vector<uint8_t>;

using detail::WriteJournal;

const Mp3Fixture::Id3v1 kOldTag{"Old title", "Old artist", "", "", "", 3, 255};
const Mp3Fixture::Id3v1 kNewTag{"New title", "New artist", "", "", "", 42, 12};

// The real file layer, except that a write lying on two pages stops at the boundary and the process is
// killed there: what a kill pending while the kernel copies the first page leaves.
class KilledBetweenPages : public detail::PosixFileSystem {
public:
    void writeAt(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset) override
    {
        if (WriteJournal::crossesPage(offset, count)) {
            const auto first = static_cast<std::size_t>(WriteJournal::PageSize - offset % WriteJournal::PageSize);
            PosixFileSystem::writeAt(fd, bytes, first, offset);
            ::raise(SIGKILL);
        }
        PosixFileSystem::writeAt(fd, bytes, count, offset);
    }
};

// The real file layer, except that a write lying on two pages stops at the boundary until the test lets it
// go on: a write still running in a live process.
class PausedBetweenPages : public detail::PosixFileSystem {
public:
    PausedBetweenPages(int paused, int resume) : m_paused(paused), m_resume(resume) {}
    void writeAt(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset) override
    {
        if (!WriteJournal::crossesPage(offset, count))
            return PosixFileSystem::writeAt(fd, bytes, count, offset);
        const auto first = static_cast<std::size_t>(WriteJournal::PageSize - offset % WriteJournal::PageSize);
        PosixFileSystem::writeAt(fd, bytes, first, offset);
        char signal = 'p';
        char ignored;
        if (::write(m_paused, &signal, 1) != 1 || ::read(m_resume, &ignored, 1) < 0)
            ::_exit(4);
        PosixFileSystem::writeAt(fd, bytes + first, count - first, offset + static_cast<std::int64_t>(first));
    }

private:
    int m_paused;
    int m_resume;
};

// The real file layer, except that the process is killed right after a write across two pages went in whole:
// the block is new, and its record was not cleared.
class KilledAfterWholeWrite : public detail::PosixFileSystem {
public:
    void writeAt(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset) override
    {
        PosixFileSystem::writeAt(fd, bytes, count, offset);
        if (WriteJournal::crossesPage(offset, count))
            ::raise(SIGKILL);
    }
};

// Writes the new tag to the file through the layer, in this process.
void writeNewTag(detail::FileSystem& layer, const std::string& path)
{
    detail::setFileSystem(&layer);
    FileHandler handler;
    handler.setFileName(path);
    handler.ID3v1xTag()->setTitle(kNewTag.title);
    handler.ID3v1xTag()->setArtist(kNewTag.artist);
    handler.ID3v1xTag()->setTrack(static_cast<std::int16_t>(kNewTag.track));
    handler.ID3v1xTag()->setGenre(kNewTag.genre);
    handler.ID3v1xTag()->setTagType(ID3V11);
    handler.WriteTag();
    detail::setFileSystem(nullptr);
}

// Writes the new tag to the file in a child process that is killed between the block's two pages.
template <typename Layer> void writeKilledBy(const std::string& path)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Layer layer;
        writeNewTag(layer, path);
        ::_exit(3); // the layer kills the process before this
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the write did not reach the layer";
}

void writeKilledBetweenPages(const std::string& path)
{
    writeKilledBy<KilledBetweenPages>(path);
}

// What changes the file between the kill and the next start.
enum class Meanwhile { Nothing, ReplacedByAnotherFile, BytesChanged };

struct TornCase {
    const char* name;
    bool overwrite;      // over an old block, or appended
    std::size_t shortBy; // bytes of the block on the first page
    Meanwhile meanwhile;
};

void PrintTo(const TornCase& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const TornCase kTorn[] = {
    {"AppendOneByteOnTheFirstPage", false, 1, Meanwhile::Nothing},
    {"AppendHalfOnEachPage", false, 64, Meanwhile::Nothing},
    {"AppendOneByteOnTheSecondPage", false, 127, Meanwhile::Nothing},
    // The old and new blocks share "TAG": the first byte that differs is the title's first.
    {"OverwriteUpToTheFirstDifferingByteOnTheFirstPage", true, 4, Meanwhile::Nothing},
    {"OverwriteHalfOnEachPage", true, 64, Meanwhile::Nothing},
    {"OverwriteOneByteOnTheSecondPage", true, 127, Meanwhile::Nothing},
    // The record applies only to the same file in exactly the state a torn write leaves.
    {"OverwriteThenAnotherFileInItsPlace", true, 64, Meanwhile::ReplacedByAnotherFile},
    {"OverwriteThenTheBlockChanged", true, 64, Meanwhile::BytesChanged},
    {"AppendThenTheEndChanged", false, 64, Meanwhile::BytesChanged},
};
// clang-format on

class TornWriteTest : public ::testing::TestWithParam<TornCase> {};

} // namespace

// A write killed between the two pages of its block leaves a torn file; the next start puts the old bytes
// back, in the same inode, and clears the record, unless the file changed since.
TEST_P(TornWriteTest, NextStartPutsTheOldBytesBack)
{
    const TornCase& c = GetParam();
    StateFolder state;
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    const Bytes audio = audioEndingShortOfPage(c.shortBy);
    const Bytes before = c.overwrite ? Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block(kOldTag)}) : audio;
    const Bytes after = Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block(kNewTag)});
    Mp3Fixture::write(path, before);
    struct stat made {};
    ASSERT_EQ(::stat(path.c_str(), &made), 0);

    writeKilledBetweenPages(path);
    Bytes torn = Mp3Fixture::read(path);
    ASSERT_NE(torn, before);
    ASSERT_NE(torn, after);
    ASSERT_EQ(torn.size(), c.overwrite ? before.size() : before.size() + c.shortBy);

    Bytes expected = before;
    if (c.meanwhile == Meanwhile::ReplacedByAnotherFile) {
        const std::string other = dir.file("other.mp3");
        expected = torn;
        Mp3Fixture::write(other, expected);
        ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
    } else if (c.meanwhile == Meanwhile::BytesChanged) {
        torn.back() ^= 0xFF;
        expected = torn;
        Mp3Fixture::write(path, expected);
    }
    StateFolder::nextStart(path);

    EXPECT_EQ(Mp3Fixture::read(path), expected);
    struct stat now {};
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    if (c.meanwhile != Meanwhile::ReplacedByAnotherFile) {
        EXPECT_EQ(now.st_ino, made.st_ino);
    }
    // The record is cleared once applied or found out of date.
    EXPECT_TRUE(firstSlotCleared(state));
}

INSTANTIATE_TEST_SUITE_P(Cases, TornWriteTest, ::testing::ValuesIn(kTorn),
                         [](const auto& info) { return std::string(info.param.name); });

// The record puts bytes back into the user's files, so a record file that others can read or write, or one in
// a folder others may write in (and so delete or replace it) or reached through a link, is not used: a block
// across a page is then not written, with a message naming the record; a block within one page needs no record
// and is written.
TEST(FileHandlerTornWrite, ARecordNotPrivateToTheUserRefusesABlockAcrossAPage)
{
    enum class Exposed { FileReadable, FolderWritableByOthers, FolderALink };
    const std::pair<const char*, Exposed> cases[] = {{"the file readable by others", Exposed::FileReadable},
                                                     {"the folder writable by others", Exposed::FolderWritableByOthers},
                                                     {"the folder a link", Exposed::FolderALink}};
    for (const auto& [name, exposed] : cases) {
        SCOPED_TRACE(name);
        TempDir state;
        const std::string folder = state.file("fennick");
        const std::string real = state.file("real");
        ASSERT_EQ(::mkdir(exposed == Exposed::FolderALink ? real.c_str() : folder.c_str(), 0700), 0);
        if (exposed == Exposed::FolderALink) {
            ASSERT_EQ(::symlink(real.c_str(), folder.c_str()), 0);
        }
        const std::string recordFile = folder + "/tag-writes";
        Mp3Fixture::write(recordFile, Bytes{});
        ASSERT_EQ(::chmod(recordFile.c_str(), exposed == Exposed::FileReadable ? 0644 : 0600), 0);
        if (exposed == Exposed::FolderWritableByOthers) {
            ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        }
        const ThisProcessRecordsIn records(folder);
        EXPECT_EQ(FileHandler::rollbackFolder(), folder);

        TempDir dir;
        const std::string across = dir.file("across.mp3");
        const std::string within = dir.file("within.mp3");
        Mp3Fixture::write(across, audioEndingShortOfPage(64));
        Mp3Fixture::write(within, audioEndingShortOfPage(WriteJournal::PageSize / 2));
        FileHandler handler;
        handler.ID3v1xTag()->setTitle("New");
        handler.ID3v1xTag()->setTagType(ID3V11);
        handler.setFileName(across);
        EXPECT_FALSE(handler.WriteTag());
        EXPECT_EQ(handler.LastError()->Mode(), Critical);
        EXPECT_NE(handler.LastError()->Description().find(recordFile), std::string::npos)
            << handler.LastError()->Stream();
        EXPECT_EQ(Mp3Fixture::read(across), audioEndingShortOfPage(64));
        handler.setFileName(within);
        EXPECT_TRUE(handler.WriteTag()) << handler.LastError()->Stream();
    }
}

// The record of a write still running in a live process is not applied by another process's start: the
// write goes on to its end.
TEST(FileHandlerTornWrite, AnotherProcessLeavesARunningWriteAlone)
{
    StateFolder state;
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    const Bytes audio = audioEndingShortOfPage(64);
    const Bytes before = Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block(kOldTag)});
    Mp3Fixture::write(path, before);
    int paused[2];
    int resume[2];
    ASSERT_EQ(::pipe(paused), 0);
    ASSERT_EQ(::pipe(resume), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PausedBetweenPages layer(paused[1], resume[0]);
        writeNewTag(layer, path);
        ::_exit(0);
    }
    char signal;
    ASSERT_EQ(::read(paused[0], &signal, 1), 1);
    const Bytes halfway = Mp3Fixture::read(path);
    ASSERT_NE(halfway, before);

    StateFolder::nextStart(path);
    EXPECT_EQ(Mp3Fixture::read(path), halfway);

    ASSERT_EQ(::write(resume[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Mp3Fixture::read(path), Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block(kNewTag)}));
    for (const int end : {paused[0], paused[1], resume[0], resume[1]})
        ::close(end);
}

// A kill after the block went in whole leaves a record behind. A kill tears a block only at the page boundary
// it crosses, so a later edit by another program that leaves the block new up to another byte and old after,
// or the file ending in another part of the block, is no torn write: the next start keeps it.
TEST(FileHandlerTornWrite, ARecordThatOutlivedItsWriteKeepsLaterEdits)
{
    for (const bool overwrite : {true, false}) {
        SCOPED_TRACE(overwrite ? "overwrite, then the genre set back" : "append, then the file cut within the block");
        StateFolder state;
        TempDir dir;
        const std::string path = dir.file("song.mp3");
        const Bytes audio = audioEndingShortOfPage(64);
        const Bytes oldBlock = Mp3Fixture::id3v1Block(kOldTag);
        const Bytes after = Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block(kNewTag)});
        Mp3Fixture::write(path, overwrite ? Mp3Fixture::cat({audio, oldBlock}) : audio);
        writeKilledBy<KilledAfterWholeWrite>(path);
        ASSERT_EQ(Mp3Fixture::read(path), after);

        Bytes edited = after;
        if (overwrite)
            edited.back() = oldBlock.back();
        else
            edited.resize(audio.size() + 100);
        Mp3Fixture::write(path, edited);
        StateFolder::nextStart(path);

        EXPECT_EQ(Mp3Fixture::read(path), edited);
        EXPECT_TRUE(firstSlotCleared(state));
    }
}

// A program that was already running when another one was killed part-way through an append finds the file
// ending in the block's first bytes, at a page boundary, and no tag. It takes those bytes back before it
// appends its own block, so no part of a block stays inside the audio.
TEST(FileHandlerTornWrite, ARunningProgramAppendsInPlaceOfATornAppend)
{
    StateFolder state;
    ThisProcessRecordsIn records(state);
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    const Bytes audio = audioEndingShortOfPage(64);
    Mp3Fixture::write(path, audio);
    FileHandler handler;
    handler.setFileName(path);
    EXPECT_EQ(handler.ReadTag(), ID3Unknown); // the first use, and its recovery, are behind this process

    writeKilledBetweenPages(path);
    ASSERT_EQ(Mp3Fixture::read(path).size(), audio.size() + 64);
    handler.ID3v1xTag()->setTitle("Later");
    handler.ID3v1xTag()->setTagType(ID3V11);
    ASSERT_TRUE(handler.WriteTag()) << handler.LastError()->Stream();
    StateFolder::nextStart(path);

    const Bytes now = Mp3Fixture::read(path);
    ASSERT_EQ(now.size(), audio.size() + 128);
    EXPECT_EQ(Bytes(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(audio.size())), audio);
    FileHandler reader;
    reader.setFileName(path);
    EXPECT_NE(reader.ReadTag(), ID3Unknown);
    EXPECT_EQ(reader.ID3v1xTag()->Title(), "Later");
}

// The record holds the file's full name, up to the room its slot has. A file whose name does not fit could
// not be put back after a kill, so a block across a page is not written to it, with a message saying why; a
// block within one page needs no record and is written.
TEST(FileHandlerTornWrite, ANameTooLongForTheRecordRefusesABlockAcrossAPage)
{
    StateFolder state;
    TempDir dir;
    std::string folder = dir.path().string();
    while (folder.size() < 3800) {
        folder += "/" + std::string(200, 'd');
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << folder.size();
    }
    const std::string across = folder + "/across.mp3";
    const std::string within = folder + "/within.mp3";
    Mp3Fixture::write(across, audioEndingShortOfPage(64));
    Mp3Fixture::write(within, audioEndingShortOfPage(WriteJournal::PageSize / 2));
    FileHandler handler;
    handler.ID3v1xTag()->setTitle("New");
    handler.ID3v1xTag()->setTagType(ID3V11);
    handler.setFileName(across);
    EXPECT_FALSE(handler.WriteTag());
    EXPECT_EQ(handler.LastError()->Mode(), Critical);
    EXPECT_NE(handler.LastError()->Description().find("name"), std::string::npos) << handler.LastError()->Stream();
    EXPECT_EQ(Mp3Fixture::read(across), audioEndingShortOfPage(64));
    handler.setFileName(within);
    EXPECT_TRUE(handler.WriteTag()) << handler.LastError()->Stream();
}

// A torn file whose name is gone from a folder that is still there (renamed or deleted) can never be reached
// through its record, which the next start drops so that it does not hold its slot for ever. When the folder
// is gone too (a drive not mounted), the record waits for a later start that finds the file again.
TEST(FileHandlerTornWrite, ARecordWhoseNameIsGoneIsDroppedOnlyWhenItsFolderIsThere)
{
    for (const bool folderGone : {false, true}) {
        SCOPED_TRACE(folderGone ? "the folder moved away and back" : "the file renamed in its folder");
        StateFolder state;
        TempDir dir;
        const std::string folder = dir.file("album");
        const std::string away = dir.file("away");
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        const std::string path = folder + "/song.mp3";
        const Bytes audio = audioEndingShortOfPage(64);
        const Bytes before = Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block(kOldTag)});
        Mp3Fixture::write(path, before);
        writeKilledBetweenPages(path);
        const Bytes torn = Mp3Fixture::read(path);
        ASSERT_NE(torn, before);

        if (folderGone) {
            ASSERT_EQ(::rename(folder.c_str(), away.c_str()), 0);
            StateFolder::nextStart(path);
            EXPECT_FALSE(firstSlotCleared(state));
            ASSERT_EQ(::rename(away.c_str(), folder.c_str()), 0);
            StateFolder::nextStart(path);
            EXPECT_EQ(Mp3Fixture::read(path), before);
        } else {
            const std::string renamed = folder + "/renamed.mp3";
            ASSERT_EQ(::rename(path.c_str(), renamed.c_str()), 0);
            StateFolder::nextStart(renamed);
            EXPECT_EQ(Mp3Fixture::read(renamed), torn);
        }
        EXPECT_TRUE(firstSlotCleared(state));
    }
}

// A file list opens each file and reads its last bytes itself before it asks for the tag. The open is the
// program's first use of the library and applies what killed writes left, so the first list never shows a
// torn tag.
TEST(FileHandlerTornWrite, TheFirstListingReadsTheTagPutBack)
{
    StateFolder state;
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    const Bytes audio = audioEndingShortOfPage(64);
    Mp3Fixture::write(path, Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block(kOldTag)}));
    writeKilledBetweenPages(path); // the new title lies on the first page

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileHandler::setRollbackFolder(state.folder()); // from here on, a program that has just started
        const ReadOnlyFile file(path);
        std::uint8_t tail[128];
        if (::pread(file.fd(), tail, sizeof tail, file.size() - 128) != 128)
            ::_exit(2);
        FileHandler handler;
        handler.ReadTagFromTail(tail, sizeof tail, file.size());
        ::_exit(handler.ID3v1xTag()->Title() == kOldTag.title ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the listing showed the torn tag's title";
}
