/*
 * Runs the folder walk over a temporary tree and compares the exact sequence of its events. The
 * fixture turns both signals into lines of one list, so a test builds its files, calls SearchFiles
 * and compares the list. The handlers run while the walk is under way, which lets a test cancel it
 * or remove a folder still to come. The last test needs no tree and checks how the path and the
 * spec are stored.
 */
#include "TempDir.h"
#include "media/cDrvScan.h"

#include <QStringList>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Records the walk's events as "P <folder>" and "F <file>", relative to the tree's root.
class ScanTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = QString::fromStdString(dir.path().string()) + QLatin1Char('/');
        QObject::connect(&scan, &cDrvScan::Progress, [this](const QString& text) {
            ASSERT_TRUE(text.startsWith(QStringLiteral("Searching ") + root));
            // 10 is the length of "Searching " with its blank. The root itself therefore becomes
            // "P " with nothing after it, and its folder s1 becomes "P s1/".
            events << QStringLiteral("P ") + text.mid(10 + root.size());
        });
        QObject::connect(&scan, &cDrvScan::FileFound, [this](const QString& file) {
            ASSERT_TRUE(file.startsWith(root));
            events << QStringLiteral("F ") + file.mid(root.size());
            // Called after the event is recorded, so a file whose handler cancels the walk is
            // still in the list. An empty std::function would throw if called.
            if (onFile)
                onFile(file);
        });
        scan.setFileSpec(QStringLiteral("*.mp3"));
        scan.setUseFileSpec(true);
        scan.setPath(root);
    }

    void touch(const std::string& name) { std::ofstream(dir.file(name)) << "x"; }
    void folder(const std::string& name) { fs::create_directories(dir.path() / name); }

    TempDir dir;
    QString root;
    cDrvScan scan;
    QStringList events;
    std::function<void(const QString&)> onFile;
};

TEST_F(ScanTree, ReportsAFoldersFilesBeforeItsSubFoldersDepthFirstInNameOrder)
{
    // Created out of order, so the expected order can only come from the walk's own sorting.
    folder("s2");
    folder("s1/t");
    touch("s2/d.mp3");
    touch("s1/t/c.mp3");
    touch("s1/b.mp3");
    touch("a.mp3");
    touch("notes.txt");
    scan.SearchFiles();
    EXPECT_EQ(events,
              QStringList({"P ", "F a.mp3", "P s1/", "F s1/b.mp3", "P s1/t/", "F s1/t/c.mp3", "P s2/", "F s2/d.mp3"}));
}

TEST_F(ScanTree, SortsWithoutRegardToCaseAndMatchesAnyCase)
{
    touch("b.mp3");
    touch("SONG.MP3");
    touch("a.Mp3");
    // Differs from b.mp3 in case alone, so this needs a file system that tells case apart. The
    // capital comes first in such a tie.
    touch("B.mp3");
    scan.SearchFiles();
    EXPECT_EQ(events, QStringList({"P ", "F a.Mp3", "F B.mp3", "F b.mp3", "F SONG.MP3"}));
}

TEST_F(ScanTree, AMatchingFolderIsReportedAndEnteredADotFolderIsNot)
{
    folder("x.mp3");
    touch("x.mp3/in.mp3");
    folder(".config");
    touch(".config/hidden.mp3");
    scan.SearchFiles();
    EXPECT_EQ(events, QStringList({"P ", "F x.mp3", "P x.mp3/", "F x.mp3/in.mp3"}));
}

TEST_F(ScanTree, LinksToFoldersAreNotEnteredLinkedFilesAreReported)
{
    TempDir outside;
    std::ofstream(outside.file("far.mp3")) << "x";
    touch("a.mp3");
    // This link leads back to the root, so a walk that entered it would go round in circles.
    fs::create_directory_symlink(dir.path(), dir.path() / "loop");
    fs::create_directory_symlink(outside.path(), dir.path() / "out");
    fs::create_symlink(outside.path() / "far.mp3", dir.path() / "linked.mp3");
    scan.SearchFiles();
    EXPECT_EQ(events, QStringList({"P ", "F a.mp3", "F linked.mp3"}));
}

TEST_F(ScanTree, CancelStopsTheFilesAndStillAnnouncesEachWaitingFolderOnce)
{
    touch("a.mp3");
    touch("b.mp3");
    folder("s1/deeper");
    touch("s1/c.mp3");
    folder("s2");
    // Cancels at the first file: b.mp3 is not reported, s1 and s2 are announced but not searched,
    // and s1/deeper is never found.
    onFile = [this](const QString&) { scan.setCancel(true); };
    scan.SearchFiles();
    EXPECT_EQ(events, QStringList({"P ", "F a.mp3", "P s1/", "P s2/"}));

    // The next walk clears the flag.
    onFile = nullptr;
    events.clear();
    scan.SearchFiles();
    // Three files and four folders, counting the root and s1/deeper, which the cancelled walk
    // missed.
    EXPECT_EQ(events.size(), 7);
}

TEST_F(ScanTree, WithoutTheSpecOnlyFoldersAreAnnounced)
{
    touch("a.mp3");
    folder("s1");
    touch("s1/b.mp3");
    scan.setUseFileSpec(false);
    scan.SearchFiles();
    EXPECT_EQ(events, QStringList({"P ", "P s1/"}));
}

TEST_F(ScanTree, AFolderThatCannotBeListedIsAnnouncedAndYieldsNothing)
{
    folder("gone");
    touch("a.mp3");
    // By the time a.mp3 is reported the root has been listed, so the walk still has the removed
    // folder waiting.
    onFile = [this](const QString&) { fs::remove(dir.path() / "gone"); };
    scan.SearchFiles();
    EXPECT_EQ(events, QStringList({"P ", "F a.mp3", "P gone/"}));

    // A start path that names a file.
    events.clear();
    onFile = nullptr;
    // setPath adds a separator here too, so the file is announced like a folder and then yields
    // nothing.
    scan.setPath(root + QStringLiteral("a.mp3"));
    scan.SearchFiles();
    EXPECT_EQ(events, QStringList({"P a.mp3/"}));
}

TEST(DrvScan, StoresPathWithSeparatorAndTrimsTheSpec)
{
    cDrvScan scan;
    // A separator is added to "/music" and not doubled on "/music/", while "x" and the empty path
    // stay as given.
    const struct {
        const char* given;
        const char* stored;
    } paths[] = {{"/music", "/music/"}, {"/music/", "/music/"}, {"/", "/"}, {"x", "x"}, {"", ""}};
    for (const auto& path : paths) {
        scan.setPath(QString::fromLatin1(path.given));
        EXPECT_EQ(scan.Path(), QString::fromLatin1(path.stored)) << path.given;
    }
    scan.setFileSpec(QStringLiteral("  *.mp3 "));
    EXPECT_EQ(scan.FileSpec(), QStringLiteral("*.mp3"));
}

} // namespace
