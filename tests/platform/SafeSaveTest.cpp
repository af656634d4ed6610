#include "platform/SafeSave.h"
#include "FolderListing.h"
#include "FullFileSystem.h"
#include "OrdinaryUser.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534; // nobody

// The file, folder or link (itself) given to the other user.
void giveAway(const std::string& path)
{
    ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0) << path;
}

TEST(SafeSaveTest, WritesANewFileAndReplacesAnOldOneWhole)
{
    TempDir dir;
    const std::string file = dir.file("doc.xml");
    ASSERT_TRUE(SafeSave::write(qpath(file), "first version, rather long"));
    EXPECT_EQ(fileBytes(file), "first version, rather long");
    ASSERT_TRUE(SafeSave::write(qpath(file), "second"));
    EXPECT_EQ(fileBytes(file), "second");
    ASSERT_TRUE(SafeSave::write(qpath(file), QByteArray()));
    EXPECT_EQ(fileBytes(file), "");
    EXPECT_EQ(folderListing(dir.path()), std::set<std::string>{"doc.xml"});
}

TEST(SafeSaveTest, SavesAFileWhoseNameIsAsLongAsAllowed)
{
    TempDir dir;
    const std::string name = std::string(251, 'n') + ".xml";
    const std::string file = dir.file(name);
    ASSERT_TRUE(SafeSave::write(qpath(file), "first"));
    ASSERT_TRUE(SafeSave::write(qpath(file), "second"));
    EXPECT_EQ(fileBytes(file), "second");
    EXPECT_EQ(folderListing(dir.path()), std::set<std::string>{name});
}

TEST(SafeSaveTest, KeepsTheModeAndSavesThroughALink)
{
    TempDir dir;
    const std::string target = dir.file("real.json");
    const std::string link = dir.file("link.json");
    ASSERT_TRUE(SafeSave::write(qpath(target), "old"));
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.json", link);

    ASSERT_TRUE(SafeSave::write(qpath(link), "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fileBytes(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folderListing(dir.path()), (std::set<std::string>{"real.json", "link.json"}));
}

// A link that stands in a folder others may write, and belongs neither to the user nor to the folder's owner,
// may have been planted: a save through it fails and leaves what it leads to byte for byte. The user's own link
// is followed wherever it leads.
TEST(SafeSaveTest, ASaveThroughALinkThatMayHaveBeenPlantedFailsAndLeavesTheTargetByteForByte)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link or a file to a second user needs root";
    // Who owns what: the link in the shared folder, a link there between it and the target, the target.
    const struct {
        const char* scene;
        bool otherLink, otherMiddle, otherTarget, saved;
    } cases[] = {
        {"another user's link to our file", true, false, false, false},
        {"another user's link to their own file", true, false, true, false},
        {"a chain with another user's link in the middle", false, true, false, false},
        {"our link to another user's file", false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        TempDir shared, ours;
        ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
        const std::string target = ours.file("private.conf");
        const std::string middle = shared.file("middle.m3u");
        const std::string link = shared.file("list.m3u");
        ASSERT_TRUE(SafeSave::write(qpath(target), "our own bytes\n"));
        fs::create_symlink(target, middle);
        fs::create_symlink(c.otherMiddle ? middle : target, link);
        if (c.otherLink)
            giveAway(link);
        if (c.otherMiddle)
            giveAway(middle);
        if (c.otherTarget)
            giveAway(target);

        const SafeSave::Result result = SafeSave::write(qpath(link), "#EXTM3U\nplaylist text\n");
        if (c.saved) {
            ASSERT_TRUE(result) << result.message.toStdString();
            EXPECT_EQ(fileBytes(target), "#EXTM3U\nplaylist text\n");
        } else {
            EXPECT_FALSE(result);
            EXPECT_EQ(result.error, EACCES);
            EXPECT_EQ(result.message,
                      "The link and the file it leads to belong to different users; the link is not followed.");
            EXPECT_EQ(fileBytes(target), "our own bytes\n");
        }
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(folderListing(ours.path()), std::set<std::string>{"private.conf"});
        EXPECT_EQ(folderListing(shared.path()), (std::set<std::string>{"list.m3u", "middle.m3u"}));
    }
}

// A save never goes into whatever folder another user's link names: a link on the way that may have been planted
// is not followed, while the user's own links, and the shared folder's owner's, are.
TEST(SafeSaveTest, AFolderLinkOnTheWayIsFollowedUnlessItMayHaveBeenPlanted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link or a folder to a second user needs root";
    const struct {
        const char* scene;
        bool otherLink, otherFolder, otherShared, existing, saved;
    } cases[] = {
        {"another user's link to our folder, over our file", true, false, false, true, false},
        {"another user's link to our folder, a new file", true, false, false, false, false},
        {"another user's link to their own folder", true, true, false, false, false},
        {"the shared folder's owner's link to their own folder", true, true, true, false, true},
        {"our link to another user's shared folder", false, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        TempDir shared, target;
        ASSERT_EQ(::chmod(shared.path().c_str(), 0777), 0);
        const std::string file = target.file("list.m3u");
        if (c.existing) {
            ASSERT_TRUE(SafeSave::write(qpath(file), "our own bytes\n"));
        }
        const auto before = folderListing(target.path());
        fs::create_symlink(target.path(), shared.file("folder"));
        if (c.otherLink)
            giveAway(shared.file("folder"));
        if (c.otherFolder)
            giveAway(target.path().string());
        if (c.otherShared)
            giveAway(shared.path().string());

        const SafeSave::Result result = SafeSave::write(qpath(shared.file("folder/list.m3u")), "#EXTM3U\n");
        if (c.saved) {
            ASSERT_TRUE(result) << result.message.toStdString();
            EXPECT_EQ(fileBytes(file), "#EXTM3U\n");
            EXPECT_EQ(folderListing(target.path()), std::set<std::string>{"list.m3u"});
        } else {
            EXPECT_FALSE(result);
            EXPECT_EQ(result.error, EACCES);
            EXPECT_TRUE(result.message.startsWith("A link on the way to the file")) << result.message.toStdString();
            EXPECT_EQ(folderListing(target.path()), before);
            if (c.existing) {
                EXPECT_EQ(fileBytes(file), "our own bytes\n");
            }
        }
        EXPECT_EQ(folderListing(shared.path()), std::set<std::string>{"folder"});
    }
}

// A save of `file` killed while it writes its temporary (by the file-size limit, which stops a process at the
// write that passes it); returns the name of the temporary it left.
std::string killedSave(const std::string& file)
{
    const auto before = folderListing(fs::path(file).parent_path());
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        const rlimit small{16, 16};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &small);
        SafeSave::write(qpath(file), QByteArray(4096, 'k'));
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was not killed part-way";
    std::set<std::string> left;
    for (const auto& name : folderListing(fs::path(file).parent_path()))
        if (!before.count(name))
            left.insert(name);
    EXPECT_EQ(left.size(), 1u);
    return left.empty() ? std::string() : *left.begin();
}

// `name` with the character at `at` (from the end when negative) changed.
std::string changedAt(std::string name, int at)
{
    char& c = name[at < 0 ? name.size() + at : static_cast<size_t>(at)];
    c = c == 'a' ? 'b' : 'a';
    return name;
}

TEST(SafeSaveTest, RemovesOnlyTemporariesItLeftItselfAndNeverALookAlike)
{
    TempDir dir;
    const std::string file = dir.file("doc.xml");
    ASSERT_TRUE(SafeSave::write(qpath(file), "old"));
    // Each save removes what earlier ones left, unless a lock says a save still writes it: held here until the
    // temporaries needed are all there.
    std::map<std::string, int> locks;
    const auto leftBy = [&](const std::string& document) {
        const std::string name = killedSave(document);
        locks[name] = ::open(dir.file(name).c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(::flock(locks[name], LOCK_EX), 0);
        return name;
    };
    const std::string stale = leftBy(file);
    const std::string another = leftBy(file);
    const std::string stillWriting = leftBy(file);
    const std::string otherDocuments = leftBy(dir.file("other.xml"));
    ASSERT_EQ(fileBytes(file), "old");
    ASSERT_EQ(stale.rfind(".doc.xml.", 0), 0u) << stale;

    // Names of the user's own: kept, whatever they look like.
    const std::vector<std::string> lookAlikes = {
        ".doc.xml.save-backup01",          // the shape of an older temporary
        changedAt(stale, -1),              // the signature does not fit the name
        changedAt(stale, -9),              // nor after a change in the random part
        stale + "0",                       // longer
        stale.substr(0, stale.size() - 1), // shorter
        stale.substr(1),                   // not hidden
    };
    for (const auto& name : lookAlikes)
        writeFile(dir.file(name), std::string(4096, 't'));
    std::set<std::string> kept(lookAlikes.begin(), lookAlikes.end());
    kept.insert({"doc.xml", "other.xml", stillWriting});
    if (::geteuid() == 0) {
        giveAway(dir.file(another)); // another user's, beside a document of ours
        kept.insert(another);
    }
    for (const auto& name : {stale, another, otherDocuments})
        ::close(locks[name]);
    ASSERT_TRUE(SafeSave::write(qpath(dir.file("other.xml")), "x")); // its own temporary removed, not ours

    ASSERT_TRUE(SafeSave::write(qpath(file), "new"));
    EXPECT_EQ(fileBytes(file), "new");
    EXPECT_EQ(folderListing(dir.path()), kept);
    for (const auto& name : lookAlikes)
        EXPECT_EQ(fileBytes(dir.file(name)), QByteArray(4096, 't')) << name;
    ::close(locks[stillWriting]);
}

TEST(SafeSaveTest, AFailureNamesItsCauseAndLeavesNothingBehind)
{
    TempDir dir;
    fs::create_directory(dir.file("folder"));
    SafeSave::Result result = SafeSave::write(qpath(dir.file("folder")), "x");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, EISDIR);
    EXPECT_FALSE(result.message.isEmpty());

    result = SafeSave::write(qpath(dir.file("missing/doc.xml")), "x");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_EQ(folderListing(dir.path()), std::set<std::string>{"folder"});
}

// A file its owner made read-only is not replaced, though its folder would let the owner rename another file over
// it. Saved as an ordinary user where the test runs as root, who writes through any mode.
TEST(SafeSaveTest, AReadOnlyFileIsNotReplaced)
{
    TempDir dir;
    const std::string file = dir.file("list.html");
    ASSERT_TRUE(SafeSave::write(qpath(file), "old"));
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    if (::geteuid() == 0) {
        const passwd* account = OrdinaryUser::account();
        ASSERT_NE(account, nullptr) << "the system has no account 'nobody'";
        // The user's own folder and file.
        ASSERT_EQ(::chown(dir.path().c_str(), account->pw_uid, account->pw_gid), 0);
        ASSERT_EQ(::chown(file.c_str(), account->pw_uid, account->pw_gid), 0);
    }
    SafeSave::Result result;
    {
        const OrdinaryUser user;
        ASSERT_TRUE(user.acting() || ::geteuid() != 0);
        result = SafeSave::write(qpath(file), "new");
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, EACCES);
    EXPECT_EQ(fileBytes(file), "old");
    EXPECT_EQ(folderListing(dir.path()), std::set<std::string>{"list.html"}) << "no temporary is left";
}

TEST(SafeSaveTest, AFullDiskFailsTheSaveAndKeepsTheOldFileByteForByte)
{
    FullFileSystem disk;
    const std::string file = disk.file("Settings_ucAppInfo.xml");
    const QByteArray old = "<?xml version=\"1.0\"?>\n<Sections><Section name=\"a\"><k>1</k></Section></Sections>\n";
    ASSERT_TRUE(SafeSave::write(qpath(file), old));
    const auto before = folderListing(disk.path());
    disk.fill();

    // Small enough that a buffered writer holds it all until the end.
    const SafeSave::Result result = SafeSave::write(qpath(file), QByteArray(200, 'n'));
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, disk.mounted() ? ENOSPC : EFBIG);
    EXPECT_EQ(fileBytes(file), old);
    disk.release();
    EXPECT_EQ(folderListing(disk.path()), before) << "no temporary file is left";

    ASSERT_TRUE(SafeSave::write(qpath(file), "room again"));
    EXPECT_EQ(fileBytes(file), "room again");
}

// Another user in a folder of ours: each file made there is looked at (its mode) and opened for reading as soon
// as it appears, by a process of its own acting as that user (as the same user where the test cannot switch).
class FolderWatcher {
public:
    explicit FolderWatcher(const std::string& folder) : m_folder(folder)
    {
        // Looked up before the fork: in the child of a process with threads only async-signal-safe calls are sure
        // to work, and getpwnam is none.
        if (asAnotherUser()) {
            const passwd* user = OrdinaryUser::account();
            m_other = Account{user->pw_uid, user->pw_gid};
        }
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_report) != 0)
            throw std::runtime_error("pipe");
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(m_report[0]);
            ::_exit(watch(ready[1], m_report[1]));
        }
        ::close(ready[1]);
        ::close(m_report[1]);
        char signal = 0;
        if (::read(ready[0], &signal, 1) != 1)
            throw std::runtime_error("the watcher did not start");
        ::close(ready[0]);
    }
    ~FolderWatcher()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        ::close(m_report[0]);
    }
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Ends the watch once every file made so far has been looked at. Each line: "seen <count>", or a file that
    // another user could have read: "<name> mode <octal>" or "<name> opened".
    std::vector<std::string> finish()
    {
        writeFile(m_folder + "/watch-ends", "");
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_report[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }

    static bool asAnotherUser() { return ::geteuid() == 0 && OrdinaryUser::account(); }

private:
    int watch(int ready, int report) const
    {
        if (m_other && (::setgroups(0, nullptr) != 0 || ::setgid(m_other->gid) != 0 || ::setuid(m_other->uid) != 0))
            return 2;
        const int events = ::inotify_init1(IN_CLOEXEC);
        const int folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (events < 0 || folder < 0 || ::inotify_add_watch(events, m_folder.c_str(), IN_CREATE) < 0)
            return 3;
        if (::write(ready, "r", 1) != 1)
            return 4;
        std::string found;
        int seen = 0;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(events, buffer, sizeof buffer);
            if (n <= 0)
                return 5;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                const std::string name = event->len ? event->name : "";
                if (name == "watch-ends") {
                    found += "seen " + std::to_string(seen) + "\n";
                    return ::write(report, found.data(), found.size()) == static_cast<ssize_t>(found.size()) ? 0 : 6;
                }
                ++seen;
                const int opened = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                struct stat st {};
                if (opened >= 0 && ::fstat(opened, &st) == 0 && m_other)
                    found += name + " opened\n";
                else if (opened < 0 && ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                    st.st_mode = 0; // gone already
                if ((st.st_mode & 077) != 0)
                    found += name + " mode " + std::to_string(st.st_mode & 0777) + "\n";
                if (opened >= 0)
                    ::close(opened);
            }
        }
    }

    struct Account {
        uid_t uid;
        gid_t gid;
    };

    std::string m_folder;
    std::optional<Account> m_other; // the user the watch acts as; none: the test's own
    int m_report[2] = {-1, -1};
    pid_t m_child = -1;
};

// A private document in a folder others may look into, as a home is: another user watching the folder through
// 400 saves of a 0600 playlist opens none of their temporaries. No file a save makes is ever more open than the
// document, not even between its creation and taking the document's mode; a new document is private until it
// takes its name with the usual mode.
TEST(SafeSaveTest, NoFileASaveMakesIsOpenToAnotherUserBeforeItsDocumentIs)
{
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string file = dir.file("private.m3u");
    writeFile(file, "#EXTM3U\n");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    const mode_t mask = ::umask(022);
    std::vector<std::string> report;
    {
        FolderWatcher watcher(dir.path().string());
        for (int i = 0; i < 400; ++i)
            ASSERT_TRUE(SafeSave::write(qpath(file), "#EXTM3U\nsong" + QByteArray::number(i) + ".mp3\n"));
        ASSERT_TRUE(SafeSave::write(qpath(dir.file("new.m3u")), "#EXTM3U\n"));
        report = watcher.finish();
    }
    ::umask(mask);
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), "seen 401") << "the watcher saw each temporary made";
    report.pop_back();
    EXPECT_TRUE(report.empty()) << report.front() << (FolderWatcher::asAnotherUser() ? " (as another user)" : "");

    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir.file("new.m3u").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "a new document gets the usual mode of a new file";
    EXPECT_EQ(folderListing(dir.path()), (std::set<std::string>{"private.m3u", "new.m3u", "watch-ends"}));
}

} // namespace
