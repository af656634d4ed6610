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

// The folder outside and the file in it given to `owner`.
void giveOutsideAway(Scene& s, uid_t owner)
{
    giveAway(s.outside.path().string(), owner);
    giveAway(s.target, owner);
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
    bool needsRoot; // to give a file or a link another owner
    std::function<void(Scene&)> plant;
    Outcome outcome;
};

// Test names show the case, not its steps.
void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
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
    {"OwnLinkToAnotherUsersSharedFolder", true,
     [](Scene& s) {
         giveAway(s.outside.path().string());
         plantLink(s.outside.path().string(), s.music.file("shared"));
         s.name = s.music.file("shared/private.mp3");
     }, Outcome::Follows},
    {"AnotherUsersLinkToTheirOwnFolder", true,
     [](Scene& s) {
         giveOutsideAway(s, kOtherUser);
         plantLink(s.outside.path().string(), s.music.file("theirs"), kOtherUser);
         s.name = s.music.file("theirs/private.mp3");
     }, Outcome::Follows},
    {"AnotherUsersLinkToOurFolder", true,
     [](Scene& s) {
         plantLink(s.outside.path().string(), s.music.file("dirlink"), kOtherUser);
         s.name = s.music.file("dirlink/private.mp3");
     }, Outcome::Refused},
    {"AnotherUsersLinkToAThirdUsersFolder", true,
     [](Scene& s) {
         giveOutsideAway(s, kThirdUser);
         plantLink(s.outside.path().string(), s.music.file("dirlink"), kOtherUser);
         s.name = s.music.file("dirlink/private.mp3");
     }, Outcome::Refused},
    {"OwnFolderLinkThroughAnotherUsersFolderLink", true,
     [](Scene& s) {
         plantLink(s.outside.path().string(), s.music.file(".theirs"), kOtherUser);
         plantLink(".theirs", s.music.file("library"));
         s.name = s.music.file("library/private.mp3");
     }, Outcome::Refused},
    {"OwnFileLinkThroughAnotherUsersFolderLink", true,
     [](Scene& s) {
         plantLink(s.outside.path().string(), s.music.file(".theirs"), kOtherUser);
         plantLink(".theirs/private.mp3", s.name);
     }, Outcome::Refused},
    {"LinkToAnotherUsersFile", true,
     [](Scene& s) {
         giveAway(s.target);
         plantLink(s.target, s.name);
     }, Outcome::Refused},
    {"AnotherUsersLinkToOurFile", true, [](Scene& s) { plantLink(s.target, s.name, kOtherUser); }, Outcome::Refused},
    {"ChainThroughAnotherUsersLink", true,
     [](Scene& s) {
         plantLink(s.target, s.music.file(".hop.mp3"), kOtherUser);
         plantLink(".hop.mp3", s.name);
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

TEST_P(LinkTable, FollowsOnlyLinksTheOwnerRuleAllows)
{
    const auto& [c, op, lookup] = GetParam();
    if (c.needsRoot && !isRoot())
        GTEST_SKIP() << "giving a file or link another owner needs root";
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

    switch (c.outcome) {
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
        EXPECT_NO_THROW(handler.HasTag());
        break;
    case Outcome::Refused:
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(record->Number(), EACCES);
        EXPECT_EQ(record->Source(), "Link check");
        EXPECT_EQ(record->Mode(), Critical);
        EXPECT_EQ(after, scene.bytes);
        EXPECT_THROW(handler.HasTag(), Error);
        break;
    case Outcome::Missing: {
        EXPECT_FALSE(succeeded);
        const char* expected[] = {"0, Read Tag, File does not exist.", "0, Write Tag, File does not exist.",
                                  "0, RemoveTag, The file has no ID3v1x tag."};
        EXPECT_EQ(record->Stream(), expected[static_cast<int>(op)]);
        EXPECT_FALSE(handler.HasTag());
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

// A reader that opens the file itself for a read from the open file follows the same links.
namespace {

class OpenLinkTable : public ::testing::TestWithParam<LinkCase> {};

} // namespace

TEST_P(OpenLinkTable, OpensOnlyThroughLinksOfTheFilesOwner)
{
    const LinkCase& c = GetParam();
    if (c.needsRoot && !isRoot())
        GTEST_SKIP() << "giving a file or link another owner needs root";
    Scene scene;
    c.plant(scene);
    switch (c.outcome) {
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
        try {
            const ReadOnlyFile file(scene.name);
            ADD_FAILURE() << "opened through a refused link";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, EACCES);
            EXPECT_EQ(e.Source, "Link check");
        }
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

// A link root made to a user's folder (a home moved to another disk) is the system's own: that user reads, tags
// and untags a file through it. Another user's link to the same folder stays refused.
TEST(FileHandlerLinks, RootsLinkToAUsersFolderIsFollowedForThatUser)
{
    if (!isRoot())
        GTEST_SKIP() << "acting as a second user and giving it a folder needs root";
    Scene scene;
    giveOutsideAway(scene, kOtherUser);
    ASSERT_EQ(::chmod(scene.music.path().c_str(), 0755), 0);
    plantLink(scene.outside.path().string(), scene.music.file("home"));
    plantLink(scene.outside.path().string(), scene.music.file("planted"), kThirdUser);
    const OrdinaryUser user;
    ASSERT_TRUE(user.acting());
    for (const Op op : {Op::Read, Op::Write, Op::Remove}) {
        SCOPED_TRACE(opName(op));
        FileHandler handler;
        handler.setFileName(scene.music.file("planted/private.mp3"));
        EXPECT_FALSE(run(handler, op));
        EXPECT_EQ(handler.LastError()->Number(), EACCES);
        handler.setFileName(scene.music.file("home/private.mp3"));
        EXPECT_TRUE(run(handler, op)) << handler.LastError()->Stream();
    }
    const auto after = Mp3Fixture::read(scene.target);
    EXPECT_EQ(after.size(), scene.bytes.size() - 128) << "written, then cut, through root's link";
}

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

// Another user's link to their own file in the music folder: followed, as the kernel would.
void theirLinkToTheirFile(Scene& s)
{
    writeTagged(s.music.file("theirs.mp3"));
    giveAway(s.music.file("theirs.mp3"));
    plantLink("theirs.mp3", s.name, kOtherUser);
}

// clang-format off
const RaceCase kRaceCases[] = {
    {"OwnFileSwappedForLinkToAnotherUsersFile",
     [](Scene& s) {
         giveAway(s.target);
         writeTagged(s.name);
     },
     [](Scene& s) { replaceName(s, [&](const std::string& at) { plantLink(s.target, at); }); }},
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
