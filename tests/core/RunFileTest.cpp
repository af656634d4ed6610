#include "core/RunFile.h"
#include "Mp3Fixture.h"
#include "OrdinaryUser.h"
#include "TempDir.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <fennick/FileHandler.h>
#include <fennick/ReadWriteFile.h>
#include <fennick/Tag.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString qpath(const std::string& path)
{
    return QString::fromStdString(path);
}

mode_t modeOf(const std::string& path)
{
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

using Verdict = RunFile::Verdict;
using Access = RunFile::Access;
using OwnFlag = RunFile::OwnFlag;

// The kinds of file a run meets.
enum Kind { Good, Archive, OwnReadOnly, TheirReadOnly, Fifo, Gone, Folder };
const char* const kindNames[] = {"good", "archive", "own read-only", "their read-only", "fifo", "gone", "folder"};

// One of each kind in a folder of the acting user's; `mine` owns the user's own files.
class Files {
public:
    explicit Files(uid_t mine, gid_t group)
    {
        Mp3Fixture::Recipe tagged;
        tagged.withId3v1 = true;
        tagged.tag = {"Title", "Band", "Record", "1999", "Note", 3, 12};
        const auto own = [&](const std::string& path) {
            EXPECT_EQ(::chown(path.c_str(), mine, group), 0);
            return path;
        };
        m_paths[Good] = own(write("good.mp3", tagged));
        // An archive named like an MP3 file whose last bytes read as a tag.
        m_paths[Archive] = m_dir.file("archive.mp3");
        Mp3Fixture::write(m_paths[Archive],
                          Mp3Fixture::cat({{'P', 'K', 3, 4, 20, 0, 0, 0, 0, 0}, Mp3Fixture::id3v1Block(tagged.tag)}));
        own(m_paths[Archive]);
        m_paths[OwnReadOnly] = own(write("own.mp3", tagged));
        EXPECT_EQ(::chmod(m_paths[OwnReadOnly].c_str(), 0444), 0);
        // Root's, and not to be written by anyone else.
        m_paths[TheirReadOnly] = write("theirs.mp3", tagged);
        EXPECT_EQ(::chmod(m_paths[TheirReadOnly].c_str(), 0644), 0);
        m_paths[Fifo] = m_dir.file("pipe.mp3");
        EXPECT_EQ(::mkfifo(m_paths[Fifo].c_str(), 0666), 0);
        own(m_paths[Fifo]);
        m_paths[Gone] = m_dir.file("gone.mp3");
        m_paths[Folder] = m_dir.file("folder.mp3");
        EXPECT_EQ(::mkdir(m_paths[Folder].c_str(), 0777), 0);
        own(m_dir.path().string());
        for (int kind = Good; kind <= Folder; ++kind)
            if (kind != Gone && kind != Fifo && kind != Folder)
                m_bytes[kind] = Mp3Fixture::read(m_paths[kind]);
    }
    const std::string& path(Kind kind) const { return m_paths[kind]; }
    std::vector<uint8_t> bytes(Kind kind) const { return Mp3Fixture::read(m_paths[kind]); }
    const std::vector<uint8_t>& before(Kind kind) const { return m_bytes[kind]; }

private:
    std::string write(const std::string& name, const Mp3Fixture::Recipe& recipe)
    {
        const std::string path = m_dir.file(name);
        Mp3Fixture::write(path, recipe);
        return path;
    }
    TempDir m_dir;
    std::string m_paths[Folder + 1];
    std::vector<uint8_t> m_bytes[Folder + 1];
};

// What each way of a run decides for each kind of file.
struct Case {
    const char* way;
    Access access;
    OwnFlag ownFlag;
    Verdict verdicts[Folder + 1];
};
const Case cases[] = {
    // Save several and tags from names: the user's own flag goes without a question.
    {"write, flag cleared",
     Access::Write,
     OwnFlag::Clear,
     {Verdict::Go, Verdict::Archive, Verdict::FlagCleared, Verdict::ReadOnly, Verdict::NotAFile, Verdict::NotAFile,
      Verdict::NotAFile}},
    // Save one: the file stays open on the user's own flag while the user is asked.
    {"write, asked",
     Access::Write,
     OwnFlag::Ask,
     {Verdict::Go, Verdict::Archive, Verdict::OwnReadOnly, Verdict::ReadOnly, Verdict::NotAFile, Verdict::NotAFile,
      Verdict::NotAFile}},
    // Tag removal and track numbers: the flag stays, and so does the file.
    {"write, flag kept",
     Access::Write,
     OwnFlag::Keep,
     {Verdict::Go, Verdict::Archive, Verdict::ReadOnly, Verdict::ReadOnly, Verdict::NotAFile, Verdict::NotAFile,
      Verdict::NotAFile}},
    // A preview of a run that clears the flag names only what the run will leave.
    {"read, flag cleared",
     Access::Read,
     OwnFlag::Clear,
     {Verdict::Go, Verdict::Archive, Verdict::Go, Verdict::ReadOnly, Verdict::NotAFile, Verdict::NotAFile,
      Verdict::NotAFile}},
    // A rename.
    {"read, flag kept",
     Access::Read,
     OwnFlag::Keep,
     {Verdict::Go, Verdict::Archive, Verdict::ReadOnly, Verdict::ReadOnly, Verdict::NotAFile, Verdict::NotAFile,
      Verdict::NotAFile}},
    // A deletion reads no bytes: an archive goes as any file.
    {"name only",
     Access::Name,
     OwnFlag::Keep,
     {Verdict::Go, Verdict::Go, Verdict::ReadOnly, Verdict::ReadOnly, Verdict::NotAFile, Verdict::NotAFile,
      Verdict::NotAFile}},
};

// Every way of every run over every kind of file, as the user the test acts as: what is decided, what stays
// open for the run, and that deciding changes no byte (only a flag the rule clears). The same with the head kept
// for the run: shorter and longer than the files.
void checkEveryCase(uid_t mine, gid_t group, bool ordinary)
{
    for (const Case& c : cases) {
        for (const qint64 headLength : {qint64(5), qint64(16), qint64(1) << 20}) {
            const Files files(mine, group);
            std::optional<OrdinaryUser> acting;
            if (ordinary) {
                acting.emplace();
                ASSERT_TRUE(acting->acting());
            }
            RunFile::Rule rule(c.access, c.ownFlag);
            rule.headLength = headLength;
            for (int k = Good; k <= Folder; ++k) {
                const Kind kind = static_cast<Kind>(k);
                SCOPED_TRACE(std::string(c.way) + ", " + kindNames[kind] + ", head " + std::to_string(headLength) +
                             (ordinary ? ", as an ordinary user" : ", as root"));
                // The root of the test can write the file of another user: only the ordinary user meets it read-only.
                Verdict expected = c.verdicts[kind];
                if (kind == TheirReadOnly && !ordinary)
                    expected = Verdict::Go;
                const RunFile run(qpath(files.path(kind)), rule);
                EXPECT_EQ(run.verdict(), expected);
                EXPECT_EQ(run.mayChange(), expected == Verdict::Go || expected == Verdict::FlagCleared);
                EXPECT_EQ(run.refusal().isEmpty(), run.mayChange());
                // The run works on the open it decided from; a file it leaves is not held open, but for the question.
                EXPECT_EQ(run.file() != nullptr,
                          (run.mayChange() || expected == Verdict::OwnReadOnly) && c.access != Access::Name);
                EXPECT_EQ(run.writable() != nullptr, run.mayChange() && c.access == Access::Write);
                // The head the rule asks for, when the run reads the file.
                const std::vector<uint8_t>& before = files.before(kind);
                const QByteArray head(reinterpret_cast<const char*>(before.data()),
                                      std::min<qint64>(headLength, qint64(before.size())));
                EXPECT_EQ(run.head(), run.file() && headLength > 5 ? head : QByteArray());
                if (kind == Fifo || kind == Folder || kind == Gone)
                    continue;
                EXPECT_EQ(files.bytes(kind), files.before(kind));
                if (kind == OwnReadOnly) {
                    EXPECT_EQ(modeOf(files.path(kind)), expected == Verdict::FlagCleared ? 0644u : 0444u);
                }
            }
        }
    }
}

} // namespace

TEST(RunFile, EachWayOfARunDecidesOnceForEveryKindOfFileAsRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the table is laid out for a test run as root";
    checkEveryCase(0, 0, false);
}

TEST(RunFile, EachWayOfARunDecidesOnceForEveryKindOfFileAsAnOrdinaryUser)
{
    if (!OrdinaryUser().acting())
        GTEST_SKIP() << "only root can act as an ordinary user";
    const passwd* user = OrdinaryUser::account();
    checkEveryCase(user->pw_uid, user->pw_gid, true);
}

// A run writes through the open it decided from: after the user's own flag went, without a question or after
// one, that open takes the write.
TEST(RunFile, TheRunWritesThroughTheOpenItDecidedFrom)
{
    const auto check = [](uid_t mine, gid_t group, bool ordinary, OwnFlag ownFlag) {
        const Files files(mine, group);
        std::optional<OrdinaryUser> acting;
        if (ordinary) {
            acting.emplace();
            ASSERT_TRUE(acting->acting());
        }
        RunFile run(qpath(files.path(OwnReadOnly)), RunFile::Rule(Access::Write, ownFlag));
        if (ownFlag == OwnFlag::Ask) {
            ASSERT_EQ(run.verdict(), Verdict::OwnReadOnly);
            EXPECT_EQ(run.writable(), nullptr);
            EXPECT_EQ(modeOf(files.path(OwnReadOnly)), 0444u);
            EXPECT_TRUE(run.clearOwnFlag());
        }
        ASSERT_EQ(run.verdict(), Verdict::FlagCleared);
        ASSERT_NE(run.writable(), nullptr);
        fennick::FileHandler handler;
        ASSERT_NE(handler.ReadTagFrom(*run.writable()), fennick::ID3Unknown);
        handler.ID3v1xTag()->setTitle("Written");
        EXPECT_TRUE(handler.WriteTagTo(*run.writable()));
        fennick::FileHandler back;
        back.setFileName(files.path(OwnReadOnly));
        ASSERT_NE(back.ReadTag(), fennick::ID3Unknown);
        EXPECT_EQ(back.ID3v1xTag()->Title(), "Written");
    };
    for (const OwnFlag ownFlag : {OwnFlag::Clear, OwnFlag::Ask}) {
        SCOPED_TRACE(ownFlag == OwnFlag::Ask ? "asked" : "without a question");
        if (::geteuid() == 0)
            check(0, 0, false, ownFlag);
        if (OrdinaryUser().acting()) {
            const passwd* user = OrdinaryUser::account();
            check(user->pw_uid, user->pw_gid, true, ownFlag);
        }
    }
}

// While the user is asked, another file may take the name: the flag goes from the file that was checked, and
// the file now under the name is neither made writable nor written. An ordinary user's file is opened for
// writing only after the answer, and that second open must find the same file.
TEST(RunFile, AFileThatTookTheNameDuringTheQuestionIsNeitherClearedNorWritten)
{
    const auto check = [](uid_t mine, gid_t group, bool ordinary, mode_t swapped) {
        SCOPED_TRACE(swapped == 0444 ? "a read-only file took the name" : "a writable file took the name");
        const Files files(mine, group);
        const std::string name = files.path(OwnReadOnly);
        std::optional<OrdinaryUser> acting;
        if (ordinary) {
            acting.emplace();
            ASSERT_TRUE(acting->acting());
        }
        RunFile run(qpath(name), RunFile::Rule(Access::Write, OwnFlag::Ask));
        ASSERT_EQ(run.verdict(), Verdict::OwnReadOnly);
        // Another file of the user's own takes the name.
        ASSERT_EQ(::rename(files.path(Good).c_str(), name.c_str()), 0);
        ASSERT_EQ(::chmod(name.c_str(), swapped), 0);
        if (run.clearOwnFlag()) {
            // Root's open was for writing from the start: the write goes to the file that was checked.
            EXPECT_FALSE(ordinary);
            fennick::FileHandler handler;
            ASSERT_NE(handler.ReadTagFrom(*run.writable()), fennick::ID3Unknown);
            handler.ID3v1xTag()->setTitle("Written");
            EXPECT_TRUE(handler.WriteTagTo(*run.writable()));
        } else {
            EXPECT_EQ(run.verdict(), Verdict::NotAFile);
            EXPECT_EQ(run.writable(), nullptr);
        }
        EXPECT_EQ(Mp3Fixture::read(name), files.before(Good));
        EXPECT_EQ(modeOf(name), swapped);
    };
    for (const mode_t swapped : {mode_t(0444), mode_t(0644)}) {
        if (::geteuid() == 0)
            check(0, 0, false, swapped);
        if (OrdinaryUser().acting()) {
            const passwd* user = OrdinaryUser::account();
            check(user->pw_uid, user->pw_gid, true, swapped);
        }
    }
}
