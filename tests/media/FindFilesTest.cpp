#include "TempDir.h"
#include "media/cFindFiles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// /t: b.mp3, a.MP3, notes.txt, sub/{c.mp3, deep/{d.mp3, deeper/e.mp3}}, .git/x.mp3, empty/
class SearchTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"sub/deep/deeper", ".git", "empty"})
            fs::create_directories(dir.path() / folder);
        for (const char* file :
             {"b.mp3", "a.MP3", "notes.txt", "sub/c.mp3", "sub/deep/d.mp3", "sub/deep/deeper/e.mp3", ".git/x.mp3"})
            std::ofstream(dir.file(file)) << "12345";
        root = QString::fromStdString(dir.path().string());
        finder.setPump([this] {
            ++pumps;
            if (cancelAtPump == pumps)
                finder.Cancel();
        });
        finder.setClock([this] { return now; });
        QObject::connect(&finder, &cFindFiles::FileFound, [this](const QString& path) {
            found << path.mid(root.size());
            if (cancelAtFile == path.mid(root.size()))
                finder.Cancel();
        });
        QObject::connect(&finder, &cFindFiles::SearchFilesProgress,
                         [this](int32_t searched, int32_t, qint64) { progress << searched; });
        finder.Create(root);
        finder.setFileSpec(QStringLiteral("*.mp3"));
    }

    TempDir dir;
    QString root;
    cFindFiles finder;
    QStringList found;
    QList<int32_t> progress;
    int pumps = 0;
    int cancelAtPump = -1;
    QString cancelAtFile;
    int64_t now = 0;
};

} // namespace

TEST_F(SearchTree, ListsMatchesInNameOrderDepthFirst)
{
    finder.Create(root + QLatin1Char('/'));
    EXPECT_EQ(finder.StartPath(), root + QLatin1Char('/'));
    finder.setSearchSubfolders(true);
    finder.StartSearch();
    EXPECT_EQ(found, (QStringList{"/a.MP3", "/b.mp3", "/sub/c.mp3", "/sub/deep/d.mp3", "/sub/deep/deeper/e.mp3"}));
    EXPECT_EQ(finder.NumFilesMatched(), 5);
    EXPECT_EQ(finder.NumFilesSearched(), 6);       // notes.txt counts, .git/x.mp3 does not
    EXPECT_EQ(finder.NumDirectoriesSearched(), 4); // empty, sub, deep, deeper; not .git
    EXPECT_EQ(finder.FileSize(), 25);
    EXPECT_EQ(finder.CountFiles(), 5);
    EXPECT_EQ(finder.NumFilesMatched(), 5);
}

TEST_F(SearchTree, WithoutSubfoldersCountsFoldersItDoesNotEnter)
{
    finder.StartSearch();
    EXPECT_EQ(found, (QStringList{"/a.MP3", "/b.mp3"}));
    EXPECT_EQ(finder.NumDirectoriesSearched(), 2);
    EXPECT_EQ(finder.NumFilesSearched(), 3);
    EXPECT_EQ(progress, QList<int32_t>{3}); // only the final event with the default interval
}

TEST_F(SearchTree, LinkLoopsEndAndOnlyRegularFilesCount)
{
    fs::create_directory_symlink(".", dir.path() / "sub" / "loop");
    fs::create_directory_symlink(dir.path(), dir.path() / "sub" / "deep" / "up");
    ASSERT_EQ(mkfifo(dir.file("x.mp3").c_str(), 0644), 0);
    fs::create_symlink(dir.file("b.mp3"), dir.path() / "linked.mp3");
    finder.setSearchSubfolders(true);
    finder.StartSearch();
    EXPECT_EQ(found, (QStringList{"/a.MP3", "/b.mp3", "/linked.mp3", "/sub/c.mp3", "/sub/deep/d.mp3",
                                  "/sub/deep/deeper/e.mp3"}));
    EXPECT_EQ(finder.CountFiles(), 6);
}

TEST_F(SearchTree, CancelFromAHandlerStopsEveryLevel)
{
    finder.setSearchSubfolders(true);
    cancelAtFile = QStringLiteral("/sub/deep/d.mp3");
    finder.StartSearch();
    EXPECT_EQ(found.last(), QStringLiteral("/sub/deep/d.mp3"));
    EXPECT_EQ(progress.size(), 1); // the final event still comes
    EXPECT_EQ(finder.NumFilesMatched(), 4);

    // The request was used up by that pass; a Cancel between passes changes nothing.
    found.clear();
    cancelAtFile.clear();
    finder.Cancel();
    finder.StartSearch();
    EXPECT_EQ(found.size(), 5);
}

TEST_F(SearchTree, CancelDuringCountingStopsAtTheNextEntry)
{
    finder.setSearchSubfolders(true);
    cancelAtPump = 4; // ".", "..", ".git", then cancelled before "a.MP3"
    EXPECT_EQ(finder.CountFiles(), 0);
    cancelAtPump = 5;
    pumps = 0;
    EXPECT_EQ(finder.CountFiles(), 1);
}

TEST_F(SearchTree, ProgressFollowsTheInterval)
{
    finder.setPump([this] { now += 5; });
    finder.setUpdateIntervall(0);
    finder.StartSearch();
    // ".", "..", ".git", "a.MP3", "b.mp3", "empty", "notes.txt", "sub": one event each, plus the final one.
    EXPECT_EQ(progress, (QList<int32_t>{0, 0, 0, 0, 1, 2, 2, 3, 3}));

    progress.clear();
    finder.setUpdateIntervall(1000000000);
    finder.StartSearch();
    EXPECT_EQ(progress, QList<int32_t>{3});

    // A clock that runs backwards forces an event.
    progress.clear();
    int64_t t = 100;
    finder.setPump([] {});
    finder.setClock([&t] { return t -= 1; });
    finder.StartSearch();
    EXPECT_EQ(progress.size(), 9);
}

TEST_F(SearchTree, AMissingFolderGivesNothing)
{
    finder.Create(root + QStringLiteral("/none"));
    finder.StartSearch();
    EXPECT_TRUE(found.isEmpty());
    EXPECT_EQ(progress, QList<int32_t>{0});
}

// A handler that opened the file gives its length; the search asks the file system only for the others.
TEST_F(SearchTree, FileSizeTakesTheLengthTheHandlerGives)
{
    QObject::connect(&finder, &cFindFiles::FileFound, [this](const QString& path) {
        if (path.endsWith(QLatin1String("b.mp3")))
            finder.FoundFileSize(1000);
    });
    finder.StartSearch();
    EXPECT_EQ(found, (QStringList{"/a.MP3", "/b.mp3"}));
    EXPECT_EQ(finder.FileSize(), 1000 + 5);
}

// A reader started early on the files the search will report needs them in report order, with nothing
// told from past a folder still to be entered, and never more than the distance ahead.
TEST_F(SearchTree, LookAheadTellsFilesInReportOrderWithinTheDistance)
{
    std::ofstream(dir.file("z.mp3")) << "12345";
    fs::create_symlink(dir.file("b.mp3"), dir.file("l.mp3")); // a link needs a look-up: not told
    for (const bool subfolders : {true, false}) {
        SCOPED_TRACE(subfolders ? "with subfolders" : "without subfolders");
        QStringList told;
        int ahead = 0;
        int mostAhead = 0;
        bool toldFirst = true;
        found.clear();
        const auto countFound = QObject::connect(&finder, &cFindFiles::FileFound, [&](const QString& path) {
            if (!path.endsWith("l.mp3")) {
                toldFirst = toldFirst && told.contains(path.mid(root.size()));
                --ahead;
            }
        });
        finder.setLookAhead(
            [&](const QString& path) {
                told << path.mid(root.size());
                mostAhead = std::max(mostAhead, ++ahead);
            },
            2);
        finder.setSearchSubfolders(subfolders);
        finder.StartSearch();
        QObject::disconnect(countFound);
        QStringList reported = found;
        reported.removeAll("/l.mp3");
        EXPECT_EQ(told, reported);
        EXPECT_TRUE(toldFirst);
        EXPECT_LE(mostAhead, 2);
        EXPECT_TRUE(found.contains("/l.mp3"));
    }
    finder.setLookAhead({}, 0);
    found.clear();
    finder.StartSearch();
    EXPECT_EQ(found, (QStringList{"/a.MP3", "/b.mp3", "/l.mp3", "/z.mp3"}));
}
