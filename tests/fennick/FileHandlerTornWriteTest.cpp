#include "Mp3Fixture.h"
#include "PosixFileSystem.h"
#include "StateFolder.h"
#include "TempDir.h"
#include "WriteJournal.h"

#include "fennick/FileHandler.h"
#include "fennick/ReadOnlyFile.h"
#include "fennick/Tag.h"
#include "fennick/TagError.h"

#include "FolderListing.h"
#include "FullFileSystem.h"
#include "OrdinaryUser.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

using namespace fennick;

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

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

namespace {

constexpr uid_t kOtherUser = 65534; // nobody

bool isRoot()
{
    return ::geteuid() == 0;
}

void giveAway(const std::string& path)
{
    ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0) << path;
}

// Ways the state folder (the one StateFolder names) cannot keep the record. The record puts bytes back into the
// user's files, so only a private file of the user's own, in a real folder of the user's own that nobody else
// may change, is used; and no folder is made inside another user's.
struct StateCase {
    const char* name;
    bool needsRoot;
    std::function<void(const StateFolder&, const TempDir& spare)> spoil;
    const char* reason;      // why the state folder is passed over; %state and %spare stand for the folders
    bool onFullDisk = false; // the state folder lies on a file system that is full
};

void makeRecordFile(const StateFolder& state, mode_t mode)
{
    ASSERT_EQ(::mkdir(state.folder().c_str(), 0700), 0);
    Mp3Fixture::write(state.recordFile(), Bytes{});
    ASSERT_EQ(::chmod(state.recordFile().c_str(), mode), 0);
}

// clang-format off
const StateCase kStateCases[] = {
    {"RecordFileReadableByOthers", false,
     [](const StateFolder& state, const TempDir&) { makeRecordFile(state, 0644); },
     "other users may read or write it"},
    {"FolderWritableByItsGroup", false,
     [](const StateFolder& state, const TempDir&) {
         makeRecordFile(state, 0600);
         ASSERT_EQ(::chmod(state.folder().c_str(), 0770), 0);
     },
     "%state may be changed by other users"},
    {"FolderALinkToTheUsersOwnFolder", false,
     [](const StateFolder& state, const TempDir& spare) {
         ASSERT_EQ(::symlink(spare.path().c_str(), state.folder().c_str()), 0);
     },
     "%state is a link"},
    {"FolderBelowAFile", false,
     [](const StateFolder& state, const TempDir&) {
         Mp3Fixture::write(state.folder(), Bytes{1});
         ::setenv("XDG_STATE_HOME", state.recordFile().c_str(), 1);
     },
     "%state is not a folder"},
    {"FolderToBeMadeInAnotherUsersFolder", true,
     [](const StateFolder&, const TempDir& spare) {
         giveAway(spare.path().string());
         ::setenv("XDG_STATE_HOME", spare.file("state").c_str(), 1);
     },
     "%spare/state is not there, and is not made inside another user's folder"},
    {"RootGivenAnotherUsersHome", true,
     [](const StateFolder&, const TempDir& spare) {
         giveAway(spare.path().string());
         ::unsetenv("XDG_STATE_HOME");
         ::setenv("HOME", spare.path().c_str(), 1);
     },
     "%spare/.local is not there, and is not made inside another user's folder"},
    // A full disk, or a quota, refused the record where every other reason gave way to the runtime folder.
    {"FolderOnAFullDisk", true, [](const StateFolder&, const TempDir&) {}, "No space left on device", true},
};
// clang-format on

void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

// The reason with the test's folders put in.
std::string reasonFor(const StateCase& c, const StateFolder& state, const TempDir& spare)
{
    std::string reason = c.reason;
    for (const auto& [mark, folder] : {std::pair<std::string, std::string>{"%state", state.folder()},
                                       std::pair<std::string, std::string>{"%spare", spare.path().string()}}) {
        if (const auto at = reason.find(mark); at != std::string::npos)
            reason.replace(at, mark.size(), folder);
    }
    return reason;
}

// A song whose tag's block lies across a page in `dir`: a write to it is killed between the pages, and the next
// start puts the old bytes back from wherever the record was kept. Its path.
std::string songKilledAndPutBack(const TempDir& dir)
{
    const std::string path = dir.file("across.mp3");
    const Bytes before = Mp3Fixture::cat({audioEndingShortOfPage(64), Mp3Fixture::id3v1Block(kOldTag)});
    Mp3Fixture::write(path, before);
    // The write reaches the file only once its record is kept. Every program of the user shares the temporary
    // folder, so any of them may put the old bytes back before the next start does.
    writeKilledBetweenPages(path);
    StateFolder::nextStart(path);
    EXPECT_EQ(Mp3Fixture::read(path), before) << "the kept record put the old bytes back";
    return path;
}

// Writes `title` as the file's ID3v1 tag in this process, and reads it back.
void writeTitle(const std::string& path, const char* title)
{
    FileHandler handler;
    handler.ID3v1xTag()->setTitle(title);
    handler.ID3v1xTag()->setTagType(ID3V1);
    handler.setFileName(path);
    ASSERT_TRUE(handler.WriteTag()) << handler.LastError()->Stream();
    FileHandler reader;
    reader.setFileName(path);
    ASSERT_EQ(reader.ReadTag(), ID3V1);
    EXPECT_EQ(reader.ID3v1xTag()->Title(), title);
}

// The folder is a real folder of the user's that nobody else may enter, and its record file is the user's alone.
void expectPrivateRecordFolder(const std::string& folder)
{
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    struct stat record {};
    ASSERT_EQ(::stat((folder + "/tag-writes").c_str(), &record), 0);
    EXPECT_EQ(record.st_uid, ::geteuid());
    EXPECT_EQ(record.st_mode & 077, 0u);
}

class UnusableStateFolder : public ::testing::TestWithParam<StateCase> {
protected:
    void SetUp() override
    {
        if (GetParam().needsRoot && !isRoot())
            GTEST_SKIP() << "giving a folder to a second user, or mounting a file system, needs root";
        GetParam().spoil(state, spare);
        if (GetParam().onFullDisk) {
            disk = std::make_unique<FullFileSystem>();
            // Without a mount, the stand-in for a full disk (a file-size limit) stops every write of the process.
            if (!disk->mounted())
                GTEST_SKIP() << "no file system of the test's own could be mounted";
            ::setenv("XDG_STATE_HOME", disk->path().c_str(), 1);
            disk->fill();
        }
        spareBefore = folderListing(spare.path());
    }

    StateFolder state;
    std::unique_ptr<FullFileSystem> disk;
    TempDir spare;
    ScopedEnvironment home{"HOME", std::getenv("HOME")};
    std::set<std::string> spareBefore;
};

} // namespace

// When the state folder cannot keep the record, the user's runtime folder does: a block across a page is
// written, and one killed between its pages is put back at the next start. Before, 1 file in 32 could not be
// tagged, with reasons such as "No such file or directory" for an unwritable folder.
TEST_P(UnusableStateFolder, ABlockAcrossAPageKeepsItsRecordInTheRuntimeFolder)
{
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    const Bytes audio = audioEndingShortOfPage(64);
    const Bytes before = Mp3Fixture::cat({audio, Mp3Fixture::id3v1Block(kOldTag)});
    Mp3Fixture::write(path, before);

    writeKilledBetweenPages(path);
    ASSERT_NE(Mp3Fixture::read(path), before);
    StateFolder::nextStart(path);
    EXPECT_EQ(Mp3Fixture::read(path), before) << "the record kept in the runtime folder put the old bytes back";

    HelperProcess writer({FENNICK_WRITE_TAG, path, kNewTag.title, kNewTag.artist, std::to_string(kNewTag.track)});
    ASSERT_TRUE(writer.ended(std::chrono::seconds(10)));
    const int status = writer.reap();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    FileHandler reader;
    reader.setFileName(path);
    ASSERT_EQ(reader.ReadTag(), ID3V11);
    EXPECT_EQ(reader.ID3v1xTag()->Title(), kNewTag.title);

    struct stat record {};
    ASSERT_EQ(::stat(state.runtimeRecordFile().c_str(), &record), 0);
    EXPECT_EQ(record.st_uid, ::geteuid());
    EXPECT_EQ(record.st_mode & 077, 0u);
    EXPECT_EQ(folderListing(spare.path()), spareBefore) << "nothing made in the spare folder";
}

// With no runtime folder either (none named, or one that is missing or open to others, as under su or sudo
// without a session), the record is kept in a private folder of the user's in the temporary folder: a block
// across a page is written, and one killed between its pages is put back at the next start. Before, such writes
// were refused for want of a place.
TEST_P(UnusableStateFolder, WithNoRuntimeFolderEitherTheRecordIsKeptInAPrivateTemporaryFolder)
{
    // The state folder is passed over for its own reason.
    if (!GetParam().onFullDisk) {
        std::string reason;
        EXPECT_EQ(detail::RecordPlace::state("").open(true, reason), -1);
        EXPECT_EQ(reason, reasonFor(GetParam(), state, spare));
    }
    const TempDir runtimes;
    ASSERT_EQ(::mkdir(runtimes.file("open").c_str(), 0755), 0);
    const std::optional<std::string> runtimeCases[] = {runtimes.file("open"), runtimes.file("missing"), std::nullopt};
    const TempDir temporaryRoot;
    const ScopedEnvironment root("TUNEWRIGHT_TEST_TEMPORARY_ROOT", temporaryRoot.path().c_str());
    const std::string temporary = temporaryRoot.file("fennick-" + std::to_string(::geteuid()));
    for (const auto& runtime : runtimeCases) {
        SCOPED_TRACE(runtime.value_or("none named"));
        const ScopedEnvironment variable("XDG_RUNTIME_DIR", runtime ? runtime->c_str() : nullptr);
        if (!runtime && ::access(("/run/user/" + std::to_string(::geteuid())).c_str(), F_OK) == 0)
            continue; // the system's runtime folder of the user would take the record
        // The default folder set again: this process's journal reads the places anew.
        const ThisProcessRecordsIn records(std::string{});
        const TempDir dir;
        const std::string path = songKilledAndPutBack(dir);
        writeTitle(path, "New");
        expectPrivateRecordFolder(temporary);
    }
    EXPECT_EQ(folderListing(spare.path()), spareBefore) << "nothing made in the spare folder";
}

// With no usable state or runtime folder, another user's folder or link at the temporary folder's name does not
// refuse a write: the record goes to a private folder of the user's beside it, under a name nobody could take
// first, which the next start looks through too. A block across a page is written, one killed between its pages
// is put back, and later writes keep to that one folder.
TEST(FileHandlerTornWrite, AnotherUsersTemporaryRecordFolderDoesNotRefuseAWrite)
{
    if (!isRoot())
        GTEST_SKIP() << "making the name as another user needs root";
    StateFolder state;
    makeRecordFile(state, 0644); // passed over: others may read it
    const TempDir runtimes;
    const ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", runtimes.file("missing").c_str());
    for (const bool asLink : {false, true}) {
        SCOPED_TRACE(asLink ? "a link" : "a folder");
        const TempDir temporaryRoot;
        const ScopedEnvironment root("TUNEWRIGHT_TEST_TEMPORARY_ROOT", temporaryRoot.path().c_str());
        const std::string fixed = temporaryRoot.file("fennick-" + std::to_string(::geteuid()));
        if (asLink)
            ASSERT_EQ(::symlink(runtimes.path().c_str(), fixed.c_str()), 0);
        else
            ASSERT_EQ(::mkdir(fixed.c_str(), 0700), 0);
        giveAway(fixed);
        const ThisProcessRecordsIn records(std::string{});
        const TempDir dir;
        const std::string path = songKilledAndPutBack(dir);

        for (const char* title : {"New", "Newer"})
            writeTitle(path, title);

        const std::set<std::string> names = folderListing(temporaryRoot.path());
        ASSERT_EQ(names.size(), 2u) << "one folder made beside the name, whatever the number of writes";
        const std::string own = temporaryRoot.file(
            *std::find_if(names.begin(), names.end(), [&](const auto& n) { return temporaryRoot.file(n) != fixed; }));
        EXPECT_EQ(own.rfind(fixed + "-", 0), 0u) << own;
        expectPrivateRecordFolder(own);
        struct stat squatted {};
        ASSERT_EQ(::lstat(fixed.c_str(), &squatted), 0);
        EXPECT_EQ(squatted.st_uid, kOtherUser) << "left alone";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableStateFolder, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// What a command printed (output and errors) and its exit code.
std::pair<std::string, int> runCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return {"popen failed", -1};
    char buffer[512];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

} // namespace

// Root run with another user's HOME and no state folder of its own (sudo -E) once made ~/.local/state/fennick
// there, owned by root, after which the user's own writes across a page failed with "Permission denied".
TEST(FileHandlerTornWrite, RootGivenAUsersHomeMakesNothingThereAndTheUsersOwnWritesKeepTheirRecord)
{
    const passwd* user = OrdinaryUser::account();
    const char* runuser = ::access("/usr/sbin/runuser", X_OK) == 0 ? "/usr/sbin/runuser" : "/sbin/runuser";
    if (!isRoot() || !user || ::access(runuser, X_OK) != 0)
        GTEST_SKIP() << "runs as root and as an ordinary user, through runuser";
    const auto giveToUser = [&](const std::string& path) {
        ASSERT_EQ(::chown(path.c_str(), user->pw_uid, user->pw_gid), 0) << path;
    };
    StateFolder state; // root's runtime folder
    TempDir home;
    giveToUser(home.path().string());
    TempDir music;
    giveToUser(music.path().string());
    const auto song = [&](const std::string& name) {
        const std::string path = music.file(name);
        Mp3Fixture::write(path, audioEndingShortOfPage(64));
        giveToUser(path);
        return path;
    };
    const std::string tagArguments = std::string(" Title Artist 7");

    {
        const ScopedEnvironment noStateFolder("XDG_STATE_HOME", nullptr);
        const ScopedEnvironment theirHome("HOME", home.path().c_str());
        const auto [output, code] = runCommand(std::string(FENNICK_WRITE_TAG) + " " + song("root.mp3") + tagArguments);
        EXPECT_EQ(code, 0) << output;
    }
    EXPECT_TRUE(folderListing(home.path()).empty()) << "root made nothing in the user's home";

    const std::string asUser =
        std::string(runuser) + " -u " + user->pw_name + " -- env -u XDG_STATE_HOME HOME=" + home.path().string();
    auto [output, code] = runCommand(asUser + " XDG_RUNTIME_DIR=" + home.file("no-runtime") + " " + FENNICK_WRITE_TAG +
                                     " " + song("theirs.mp3") + tagArguments);
    EXPECT_EQ(code, 0) << output;
    struct stat record {};
    ASSERT_EQ(::stat(home.file(".local/state/fennick/tag-writes").c_str(), &record), 0);
    EXPECT_EQ(record.st_uid, user->pw_uid);
    EXPECT_EQ(record.st_mode & 0777, 0600u);

    // A state folder the user may not make, and a runtime folder that is root's: the record goes to a private
    // folder of the user's in the temporary folder, and the write goes through.
    TempDir rootOwned;
    ASSERT_EQ(::chmod(rootOwned.path().c_str(), 0755), 0);
    const std::string stateHome = rootOwned.file("state");
    const std::string temporary = "/tmp/fennick-" + std::to_string(user->pw_uid);
    const bool temporaryThere = ::access(temporary.c_str(), F_OK) == 0;
    std::tie(output, code) =
        runCommand(asUser + " XDG_STATE_HOME=" + stateHome + " XDG_RUNTIME_DIR=" + state.runtimeFolder() + " " +
                   FENNICK_WRITE_TAG + " " + song("kept.mp3") + tagArguments);
    EXPECT_EQ(code, 0) << output;
    FileHandler reader;
    reader.setFileName(music.file("kept.mp3"));
    EXPECT_EQ(reader.ReadTag(), ID3V11);
    EXPECT_EQ(reader.ID3v1xTag()->Title(), "Title");
    ASSERT_EQ(::stat((temporary + "/tag-writes").c_str(), &record), 0);
    EXPECT_EQ(record.st_uid, user->pw_uid);
    EXPECT_EQ(record.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(stateHome));
    if (!temporaryThere)
        fs::remove_all(temporary);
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
