#include "FaultyFileSystem.h"
#include "FolderListing.h"
#include "Mp3Fixture.h"
#include "OrdinaryUser.h"
#include "PosixFileSystem.h"
#include "TaggedFile.h"
#include "TempDir.h"

#include "fennick/Error.h"
#include "fennick/FileHandler.h"
#include "fennick/ReadOnlyFile.h"
#include "fennick/Tag.h"
#include "fennick/TagError.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace fennick;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kOtherUser = 65534; // nobody
constexpr uid_t kThirdUser = 4242;  // neither us nor nobody

enum class Op { Read, Write, Remove };

const char* opName(Op op)
{
    switch (op) {
    case Op::Read:
        return "Read";
    case Op::Write:
        return "Write";
    case Op::Remove:
        return "Remove";
    }
    return "";
}

// A music folder the operation is pointed at, and a tagged file outside it.
struct Scene {
    TempDir music;
    TempDir outside;
    std::string target = outside.file("private.mp3");
    std::string name = music.file("song.mp3"); // what the operation is given
    std::vector<uint8_t> bytes = writeTagged(target, {"Outside", "", "", "", "", 1, 1});
};

bool isRoot()
{
    return ::geteuid() == 0;
}

// A symbolic link `at` -> `text`, owned by `owner`.
void plantLink(const std::string& text, const std::string& at, uid_t owner = ::geteuid())
{
    fs::create_symlink(text, at);
    if (owner != ::geteuid() && ::lchown(at.c_str(), owner, owner) != 0)
        throw std::runtime_error("lchown failed");
}

void giveAway(const std::string& path, uid_t owner = kOtherUser)
{
    if (::chown(path.c_str(), owner, owner) != 0)
        throw std::runtime_error("chown failed");
}

// The real file layer on a system without openat2: every lookup walks the path a name at a time.
class WithoutOneCallCheck : public detail::PosixFileSystem {
public:
    WithoutOneCallCheck() : m_previous(detail::setFileSystem(this)) {}
    ~WithoutOneCallCheck() override { detail::setFileSystem(m_previous); }
    WithoutOneCallCheck(const WithoutOneCallCheck&) = delete;
    WithoutOneCallCheck& operator=(const WithoutOneCallCheck&) = delete;
    int openNoLinks(int, const std::string&, int) override { throw Error(ENOSYS, "open", "Function not implemented"); }

private:
    detail::FileSystem* m_previous;
};

// Runs one operation; true when it succeeded.
bool run(FileHandler& handler, Op op)
{
    switch (op) {
    case Op::Read:
        return handler.ReadTag() != ID3Unknown;
    case Op::Write:
        handler.ID3v1xTag()->setTagType(ID3V11);
        handler.ID3v1xTag()->setTitle("Written");
        return handler.WriteTag();
    case Op::Remove:
        return handler.RemoveTag();
    }
    return false;
}

enum class Outcome { Follows, Refused, Missing, Loop };

struct LinkCase {
    const char* name;
    bool needsRoot; // to give a file, a folder or a link another owner
    std::function<void(Scene&)> plant;
    Outcome write; // of a write or a removal; a read follows every link that leads to a file
};

// What a read meets where a write meets `write`.
Outcome readOutcome(Outcome write)
{
    return write == Outcome::Refused ? Outcome::Follows : write;
}

// Test names show the case, not its steps.
void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

// The music folder opened to every user, as a shared folder is; `sticky` as /tmp is.
void share(Scene& s, bool sticky)
{
    if (::chmod(s.music.path().c_str(), sticky ? 01777 : 0777) != 0)
        throw std::runtime_error("chmod failed");
}

// clang-format off
const LinkCase kLinkCases[] = {
    {"OwnLinkToOwnFile", false, [](Scene& s) { plantLink(s.target, s.name); }, Outcome::Follows},
    {"OwnRelativeLink", false,
     [](Scene& s) { plantLink(fs::relative(s.target, s.music.path()).string(), s.name); }, Outcome::Follows},
    {"ChainOfOwnLinks", false,
     [](Scene& s) {
         plantLink(s.target, s.music.file(".hop.mp3"));
         plantLink(".hop.mp3", s.name);
     }, Outcome::Follows},
    {"LinkedLibraryFolder", false,
     [](Scene& s) {
         plantLink(s.outside.path().string(), s.music.file("library"));
         s.name = s.music.file("library/private.mp3");
     }, Outcome::Follows},
    {"OwnRelativeFolderLinkUpAndAcross", false,
     [](Scene& s) {
         plantLink("../" + s.outside.path().filename().string() + "/.", s.music.file("library"));
         s.name = s.music.file("library/./private.mp3");
     }, Outcome::Follows},
    {"OwnLinkToAnotherUsersFile", true,
     [](Scene& s) {
         giveAway(s.target);
         plantLink(s.target, s.name);
     }, Outcome::Follows},
    {"OwnLinkInASharedFolder", false,
     [](Scene& s) {
         share(s, false);
         plantLink(s.target, s.name);
     }, Outcome::Follows},
    // Nobody else can write the folder: nobody else can have put the link there.
    {"AnotherUsersLinkInAFolderOnlyWeWrite", true,
     [](Scene& s) { plantLink(s.target, s.name, kOtherUser); }, Outcome::Follows},
    {"FolderOwnersLinkInTheirSharedFolder", true,
     [](Scene& s) {
         giveAway(s.music.path().string());
         share(s, true);
         plantLink(s.target, s.name, kOtherUser);
     }, Outcome::Follows},
    {"AnotherUsersLinkInASharedStickyFolder", true,
     [](Scene& s) {
         share(s, true);
         plantLink(s.target, s.name, kOtherUser);
     }, Outcome::Refused},
    {"AnotherUsersLinkInASharedFolder", true,
     [](Scene& s) {
         share(s, false);
         plantLink(s.target, s.name, kOtherUser);
     }, Outcome::Refused},
    {"AnotherUsersLinkInAFolderItsGroupWrites", true,
     [](Scene& s) {
         ASSERT_EQ(::chmod(s.music.path().c_str(), 0770), 0);
         plantLink(s.target, s.name, kOtherUser);
     }, Outcome::Refused},
    {"ChainThroughAnotherUsersLinkInASharedFolder", true,
     [](Scene& s) {
         share(s, true);
         plantLink(s.target, s.music.file(".hop.mp3"), kOtherUser);
         plantLink(".hop.mp3", s.name);
     }, Outcome::Refused},
    {"AnotherUsersFolderLinkInASharedFolder", true,
     [](Scene& s) {
         share(s, false);
         plantLink(s.outside.path().string(), s.music.file("dirlink"), kOtherUser);
         s.name = s.music.file("dirlink/private.mp3");
     }, Outcome::Refused},
    {"OwnFileLinkThroughAnotherUsersFolderLinkInASharedFolder", true,
     [](Scene& s) {
         share(s, true);
         plantLink(s.outside.path().string(), s.music.file(".theirs"), kOtherUser);
         plantLink(".theirs/private.mp3", s.name);
     }, Outcome::Refused},
    {"DanglingLink", false, [](Scene& s) { plantLink(s.outside.file("gone.mp3"), s.name); }, Outcome::Missing},
    {"LinkToFolder", false, [](Scene& s) { plantLink(s.outside.path().string(), s.name); }, Outcome::Missing},
    {"LinkLoop", false,
     [](Scene& s) {
         plantLink("song.mp3", s.music.file(".loop.mp3"));
         plantLink(".loop.mp3", s.name);
     }, Outcome::Loop},
    {"FolderLinkLoop", false,
     [](Scene& s) {
         plantLink("a", s.music.file("b"));
         plantLink("b", s.music.file("a"));
         s.name = s.music.file("a/song.mp3");
     }, Outcome::Loop},
};
// clang-format on

// How a path is looked up: in one call that passes no link, or, where the system has no such call, a name at
// a time.
enum class Lookup { OneCall, NameByName };

class LinkTable : public ::testing::TestWithParam<std::tuple<LinkCase, Op, Lookup>> {};

} // namespace

TEST_P(LinkTable, ReadsFollowEveryLinkWritesNoneThatMayHaveBeenPlanted)
{
    const auto& [c, op, lookup] = GetParam();
    if (c.needsRoot && !isRoot())
        GTEST_SKIP() << "giving a file, folder or link another owner needs root";
    Scene scene;
    c.plant(scene);
    const auto musicBefore = folderListing(scene.music.path());
    const auto outsideBefore = folderListing(scene.outside.path());

    std::optional<WithoutOneCallCheck> oldSystem;
    if (lookup == Lookup::NameByName)
        oldSystem.emplace();
    FileHandler handler;
    handler.setFileName(scene.name);
    const bool succeeded = run(handler, op);
    const auto record = handler.LastError();
    const auto after = Mp3Fixture::read(scene.target);

    switch (op == Op::Read ? readOutcome(c.write) : c.write) {
    case Outcome::Follows:
        ASSERT_TRUE(succeeded) << record->Stream();
        if (op == Op::Read) {
            EXPECT_EQ(handler.ID3v1xTag()->Title(), "Outside");
        }
        if (op == Op::Write) {
            ASSERT_EQ(after.size(), scene.bytes.size());
            EXPECT_EQ(after[after.size() - 128 + 3], 'W') << "the block of the file the link leads to";
        }
        if (op == Op::Remove) {
            EXPECT_EQ(after.size(), scene.bytes.size() - 128);
        }
        break;
    case Outcome::Refused:
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(record->Number(), EACCES);
        EXPECT_EQ(record->Source(), "Link check");
        EXPECT_EQ(record->Mode(), Critical);
        EXPECT_EQ(after, scene.bytes);
        break;
    case Outcome::Missing: {
        EXPECT_FALSE(succeeded);
        const char* expected[] = {"0, Read Tag, File does not exist.", "0, Write Tag, File does not exist.",
                                  "0, RemoveTag, The file has no ID3v1x tag."};
        EXPECT_EQ(record->Stream(), expected[static_cast<int>(op)]);
        EXPECT_EQ(after, scene.bytes);
        break;
    }
    case Outcome::Loop:
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(record->Number(), ELOOP);
        EXPECT_EQ(record->Mode(), Critical);
        EXPECT_EQ(after, scene.bytes);
        break;
    }
    // The test for a tag reads, and so follows every link that leads to a file.
    if (c.write == Outcome::Loop) {
        EXPECT_THROW(handler.HasTag(), Error);
    } else {
        EXPECT_EQ(handler.HasTag(), c.write != Outcome::Missing && (op != Op::Remove || c.write == Outcome::Refused));
    }
    EXPECT_TRUE(fs::is_symlink(scene.music.file("song.mp3")) || !fs::exists(scene.music.file("song.mp3")))
        << "a link stays a link";
    EXPECT_EQ(folderListing(scene.music.path()), musicBefore);
    EXPECT_EQ(folderListing(scene.outside.path()), outsideBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkTable,
                         ::testing::Combine(::testing::ValuesIn(kLinkCases),
                                            ::testing::Values(Op::Read, Op::Write, Op::Remove),
                                            ::testing::Values(Lookup::OneCall, Lookup::NameByName)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + opName(std::get<1>(info.param)) +
                                    (std::get<2>(info.param) == Lookup::NameByName ? "NameByName" : "");
                         });

// A reader that opens the file itself, as the program's list does, follows every link too.
namespace {

class OpenLinkTable : public ::testing::TestWithParam<LinkCase> {};

} // namespace

TEST_P(OpenLinkTable, OpensThroughEveryLinkThatLeadsToAFile)
{
    const LinkCase& c = GetParam();
    if (c.needsRoot && !isRoot())
        GTEST_SKIP() << "giving a file, folder or link another owner needs root";
    Scene scene;
    c.plant(scene);
    switch (readOutcome(c.write)) {
    case Outcome::Follows: {
        const ReadOnlyFile file(scene.name);
        ASSERT_TRUE(file.exists());
        EXPECT_EQ(file.size(), static_cast<std::int64_t>(scene.bytes.size()));
        FileHandler handler;
        EXPECT_EQ(handler.ReadTagFrom(file.fd()), ID3V11);
        EXPECT_EQ(handler.ID3v1xTag()->Title(), "Outside");
        break;
    }
    case Outcome::Refused:
        break;
    case Outcome::Missing: {
        const ReadOnlyFile file(scene.name);
        EXPECT_FALSE(file.exists());
        EXPECT_EQ(file.fd(), -1);
        EXPECT_EQ(file.size(), 0);
        break;
    }
    case Outcome::Loop:
        EXPECT_THROW(ReadOnlyFile{scene.name}, Error);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenLinkTable, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// As an ordinary user, with root planting what another user could: a read follows every link to a file the user
// can read, so a collection of links into another account's shared folder shows its tags; a write goes through
// a link unless it may have been planted, and a refused one leaves the file as it was.
namespace {

// Plants a scene in the folders given (the user's own, root's) and returns the name handed to the operations and
// the file it leads to.
using UserPlant = std::function<std::pair<std::string, std::string>(const std::string& own, const std::string& roots)>;

struct UserLinkCase {
    const char* name;
    UserPlant plant;
    enum { Written, Refused, NotPermitted } write;
};

void PrintTo(const UserLinkCase& c, std::ostream* os)
{
    *os << c.name;
}

// A tagged file owned by `owner`, readable by all.
std::string userFile(const std::string& path, uid_t owner)
{
    writeTagged(path, {"Outside", "", "", "", "", 1, 1});
    giveAway(path, owner);
    if (::chmod(path.c_str(), 0644) != 0)
        throw std::runtime_error("chmod failed");
    return path;
}

// A folder `path` made with `mode` for `owner`.
std::string userFolder(const std::string& path, uid_t owner, mode_t mode)
{
    fs::create_directory(path);
    giveAway(path, owner);
    if (::chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("chmod failed");
    return path;
}

// A third user's link to the user's own file, in a folder root shares with `mode`.
UserPlant linkInSharedFolder(mode_t mode)
{
    return [mode](const std::string& own, const std::string& roots) {
        const std::string file = userFile(own + "/mine.mp3", kOtherUser);
        const std::string shared = userFolder(roots + "/shared", 0, mode);
        plantLink(file, shared + "/song.mp3", kThirdUser);
        return std::make_pair(shared + "/song.mp3", file);
    };
}

// clang-format off
const UserLinkCase kUserLinkCases[] = {
    {"OwnLinkToAnotherUsersReadableFile",
     [](const std::string& own, const std::string& roots) {
         const std::string file = userFile(roots + "/shared.mp3", 0);
         plantLink(file, own + "/song.mp3", kOtherUser);
         return std::make_pair(own + "/song.mp3", file);
     }, UserLinkCase::NotPermitted},
    {"OwnLinkToOwnFile",
     [](const std::string& own, const std::string&) {
         const std::string file = userFile(own + "/mine.mp3", kOtherUser);
         plantLink(file, own + "/song.mp3", kOtherUser);
         return std::make_pair(own + "/song.mp3", file);
     }, UserLinkCase::Written},
    {"AnotherUsersLinkInASharedStickyFolder", linkInSharedFolder(01777), UserLinkCase::Refused},
    {"AnotherUsersLinkInASharedFolderWithoutTheStickyBit", linkInSharedFolder(0777), UserLinkCase::Refused},
    {"RootsFolderLinkInARootOnlyFolderOnThePath",
     [](const std::string& own, const std::string& roots) {
         const std::string file = userFile(own + "/mine.mp3", kOtherUser);
         const std::string system = userFolder(roots + "/system", 0, 0755);
         plantLink(own, system + "/music", 0);
         return std::make_pair(system + "/music/mine.mp3", file);
     }, UserLinkCase::Written},
};
// clang-format on

class UserLinkTable : public ::testing::TestWithParam<UserLinkCase> {};

} // namespace

TEST_P(UserLinkTable, AnOrdinaryUserReadsThroughEveryLinkAndWritesThroughNoneThatMayHaveBeenPlanted)
{
    const UserLinkCase& c = GetParam();
    if (!isRoot())
        GTEST_SKIP() << "acting as an ordinary user and planting as another needs root";
    TempDir base;
    ASSERT_EQ(::chmod(base.path().c_str(), 0755), 0);
    const std::string own = userFolder(base.file("own"), kOtherUser, 0755);
    const std::string roots = userFolder(base.file("roots"), 0, 0755);
    const auto [name, target] = c.plant(own, roots);
    const auto bytes = Mp3Fixture::read(target);

    for (const Op op : {Op::Read, Op::Write, Op::Remove}) {
        SCOPED_TRACE(opName(op));
        bool succeeded = false;
        std::shared_ptr<TagError> record;
        {
            const OrdinaryUser user;
            ASSERT_TRUE(user.acting());
            FileHandler handler;
            handler.setFileName(name);
            EXPECT_TRUE(handler.HasTag());
            succeeded = run(handler, op);
            record = handler.LastError();
            if (op == Op::Read) {
                EXPECT_EQ(handler.ID3v1xTag()->Title(), "Outside");
            }
            const ReadOnlyFile listed(name);
            EXPECT_TRUE(listed.exists()) << "the list opens it too";
        }
        if (op == Op::Read || c.write == UserLinkCase::Written) {
            EXPECT_TRUE(succeeded) << record->Stream();
        } else {
            EXPECT_FALSE(succeeded);
            EXPECT_EQ(record->Mode(), Critical);
            // Another user's file the user may not write is refused by the system, not by the link.
            EXPECT_EQ(record->Source() == "Link check", c.write == UserLinkCase::Refused) << record->Stream();
            if (c.write == UserLinkCase::Refused) {
                EXPECT_EQ(record->Number(), EACCES);
                EXPECT_EQ(record->Description(),
                          "The link and the file it leads to belong to different users; the link is not followed.");
            }
            EXPECT_EQ(Mp3Fixture::read(target), bytes) << "the file the link leads to keeps its bytes";
        }
        if (op == Op::Write && c.write == UserLinkCase::Written) {
            const auto after = Mp3Fixture::read(target);
            EXPECT_EQ(after[after.size() - 128 + 3], 'W');
        }
        if (op == Op::Remove && c.write == UserLinkCase::Written) {
            EXPECT_EQ(Mp3Fixture::read(target).size(), bytes.size() - 128);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UserLinkTable, ::testing::ValuesIn(kUserLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The name is changed between any two steps of an operation, as a process racing it would: probing one file
// and then cutting another through a second lookup once took 128 bytes off an unrelated file.
namespace {

struct RaceCase {
    const char* name;
    std::function<void(Scene&)> start; // the name as the operation first finds it
    std::function<void(Scene&)> swap;  // what another user puts in its place
};

// Test names show the case, not its steps.
void PrintTo(const RaceCase& c, std::ostream* os)
{
    *os << c.name;
}

void replaceName(Scene& s, const std::function<void(const std::string&)>& make)
{
    const std::string spare = s.music.file(".spare");
    make(spare);
    fs::rename(spare, s.name);
}

// Another user's link to their own file in the shared music folder: read, not written through.
void theirLinkToTheirFile(Scene& s)
{
    writeTagged(s.music.file("theirs.mp3"));
    giveAway(s.music.file("theirs.mp3"));
    plantLink("theirs.mp3", s.name, kOtherUser);
}

// clang-format off
const RaceCase kRaceCases[] = {
    {"OwnFileSwappedForAThirdUsersLinkToAnotherUsersFile",
     [](Scene& s) {
         giveAway(s.target);
         writeTagged(s.name);
     },
     [](Scene& s) { replaceName(s, [&](const std::string& at) { plantLink(s.target, at, kThirdUser); }); }},
    {"OwnFileSwappedForAnotherUsersLink",
     [](Scene& s) { writeTagged(s.name); },
     [](Scene& s) { replaceName(s, [&](const std::string& at) { plantLink(s.target, at, kOtherUser); }); }},
    {"TheirLinkToTheirFileSwappedForOneToOurs",
     theirLinkToTheirFile,
     [](Scene& s) { replaceName(s, [&](const std::string& at) { plantLink(s.target, at, kOtherUser); }); }},
    {"TheirFileSwappedForHardLinkToOurs",
     theirLinkToTheirFile,
     [](Scene& s) {
         fs::create_hard_link(s.target, s.music.file(".spare"));
         fs::rename(s.music.file(".spare"), s.music.file("theirs.mp3"));
     }},
};
// clang-format on

class RaceTable : public ::testing::TestWithParam<std::tuple<RaceCase, Op>> {};

} // namespace

TEST_P(RaceTable, NameSwappedBetweenStepsNeverReachesAnotherUsersFile)
{
    const auto& [c, op] = GetParam();
    if (!isRoot())
        GTEST_SKIP() << "giving a file or link another owner needs root";
    int swaps = 0;
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 50);
        SCOPED_TRACE("swapped before call " + std::to_string(call));
        Scene scene;
        // Shared, as a folder is where another user can swap a name.
        share(scene, true);
        c.start(scene);
        FileHandler handler;
        handler.setFileName(scene.name);
        FaultyFileSystem layer;
        layer.before(call, [&] { c.swap(scene); });
        const bool succeeded = run(handler, op);
        if (!layer.acted())
            break;
        ++swaps;
        EXPECT_EQ(Mp3Fixture::read(scene.target), scene.bytes);
        if (!succeeded) {
            EXPECT_EQ(handler.LastError()->Mode(), Critical) << handler.LastError()->Stream();
        }
    }
    EXPECT_GE(swaps, 3) << "open, status and block read at least";
}

INSTANTIATE_TEST_SUITE_P(Cases, RaceTable,
                         ::testing::Combine(::testing::ValuesIn(kRaceCases),
                                            ::testing::Values(Op::Read, Op::Write, Op::Remove)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + opName(std::get<1>(info.param));
                         });
