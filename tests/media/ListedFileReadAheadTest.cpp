/*
 * Compares files read ahead by worker threads with the same files read directly. Paths are queued
 * in the order they will be wanted, and take() then hands over a result or nothing. How many
 * results the workers supply depends on timing, so the tests check only what is handed over and
 * how the queue shrinks.
 */
#include "media/ListedFileReadAhead.h"
#include "core/AppError.h"
#include "media/ListedFile.h"

#include "Mp3Fixture.h"
#include "TempDir.h"

#include <QString>
#include <fennick/Tag.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QString path(const TempDir& dir, const std::string& name)
{
    return QString::fromStdString((dir.path() / name).string());
}

// The error number a failed listing raises, 0 for none.
int32_t failureNumber(const ListedFile& file)
{
    if (!file.failure)
        return 0;
    // The failure is stored as an exception, and rethrowing it is the way to get at its number.
    // Anything but an AppError passes through and fails the test.
    try {
        std::rethrow_exception(file.failure);
    } catch (const AppError& error) {
        return error.Number;
    }
}

void expectSame(const ListedFile& ahead, const ListedFile& inline_)
{
    SCOPED_TRACE(inline_.path.toStdString());
    EXPECT_EQ(ahead.path, inline_.path);
    EXPECT_EQ(ahead.exists, inline_.exists);
    EXPECT_EQ(ahead.size, inline_.size);
    EXPECT_EQ(ahead.headerRead, inline_.headerRead);
    EXPECT_EQ(ahead.header.Duration(), inline_.header.Duration());
    EXPECT_EQ(ahead.header.BitRate(), inline_.header.BitRate());
    EXPECT_EQ(ahead.hasTag, inline_.hasTag);
    // The tag is followed even when hasTag is false, so a listing must carry a tag object for
    // missing files too.
    EXPECT_EQ(ahead.tag->TagType(), inline_.tag->TagType());
    EXPECT_EQ(ahead.tag->Title(), inline_.tag->Title());
    EXPECT_EQ(ahead.tag->Track(), inline_.tag->Track());
    EXPECT_EQ(failureNumber(ahead), failureNumber(inline_));
}

} // namespace

// Whichever thread reads a file, the list gets the same facts: tagged, untagged, behind an ID3v2 tag,
// missing, and linked (to another owner's file) files, many times over so the workers take part.
TEST(ListedFileReadAhead, FilesReadAheadAreTheFilesReadInline)
{
    TempDir dir;
    std::vector<QString> paths;
    for (int i = 0; i < 120; ++i) {
        const std::string name = "f" + std::to_string(i) + ".mp3";
        Mp3Fixture::Recipe recipe;
        // The remainders mix the cases. File 9, for example, gets 6 frames, an ID3v2 tag of size
        // 300, an ID3v1 tag and track 9.
        recipe.frames = 2 + i % 5;
        recipe.id3v2Size = i % 3 == 0 ? 300 : 0;
        recipe.withId3v1 = i % 4 != 0;
        recipe.tag = {"Title " + std::to_string(i), "Artist", "Album", "2001", "", i % 2 ? i : -1, 17};
        switch (i % 10) {
        case 7:
            paths.push_back(path(dir, "missing" + std::to_string(i) + ".mp3"));
            // Goes on with the next file, so this path is queued but nothing is ever written
            // there.
            continue;
        case 9:
            // Giving a file to another owner takes root. Without it, this case falls back to an
            // ordinary file.
            if (::geteuid() == 0) {
                Mp3Fixture::write((dir.path() / name).string(), recipe);
                ASSERT_EQ(::chown((dir.path() / name).c_str(), 65534, 65534), 0);
                std::filesystem::create_symlink(dir.path() / name, dir.path() / ("link" + name));
                paths.push_back(path(dir, "link" + name));
                continue;
            }
            break;
        default:
            break;
        }
        Mp3Fixture::write((dir.path() / name).string(), recipe);
        paths.push_back(path(dir, name));
    }
    ListedFileReadAhead readAhead(3);
    int fromWorkers = 0;
    for (const QString& file : paths)
        readAhead.queue(file);
    for (const QString& file : paths) {
        // Reading directly before asking gives the workers a little more time to have this file
        // ready.
        const ListedFile inline_ = ListedFile::read(file);
        if (std::optional<ListedFile> ahead = readAhead.take(file)) {
            ++fromWorkers;
            expectSame(*ahead, inline_);
        }
    }
    // The queue runs empty whether or not take() had results to give.
    EXPECT_EQ(readAhead.queued(), 0);
    // Only noted in the test report: on a slow machine the workers may supply few files.
    RecordProperty("from_workers", fromWorkers);
    if (::geteuid() == 0) {
        // Each round adds one path, so index 9 is the first linked file.
        EXPECT_EQ(failureNumber(ListedFile::read(paths[9])), 0) << "a link to another owner's file is read";
    }
}

// A file asked for drops the files queued before it that nobody asked for; one never queued drops nothing.
TEST(ListedFileReadAhead, TakingAFileDropsOnlyTheFilesQueuedBeforeIt)
{
    TempDir dir;
    ListedFileReadAhead readAhead(1);
    // None of these files is created, so a listing that does arrive must say the file does not
    // exist.
    for (const char* name : {"a.mp3", "b.txt", "c.mp3"})
        readAhead.queue(path(dir, name));
    EXPECT_FALSE(readAhead.take(path(dir, "x.mp3")));
    EXPECT_EQ(readAhead.queued(), 3);
    // Taking the last of the three removes it and both files before it, from 3 to 0.
    const std::optional<ListedFile> c = readAhead.take(path(dir, "c.mp3"));
    EXPECT_EQ(readAhead.queued(), 0);
    // Either outcome is right here, depending on whether the worker got to the file in time.
    if (c) {
        EXPECT_FALSE(c->exists);
    }
    // It was queued once but was dropped when c.mp3 was taken.
    EXPECT_FALSE(readAhead.take(path(dir, "a.mp3")));
}
