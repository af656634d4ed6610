/*
 * Checks the file helpers of FileRoutines on real files: changing an extension, copying a file
 * without some bytes at its end, and deleting a temporary file together with its companion.
 * Failures arrive as a thrown Error, which failureOf catches and returns so that its fields can be
 * compared. The copy and delete tests go on with the files left by their earlier steps, so the
 * order of their statements matters.
 */
#include "FileRoutines.h"
#include "Mp3Fixture.h"
#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

using fennick::Error;
using fennick::detail::FileRoutines;
namespace fs = std::filesystem;

// The pattern repeats every 251 bytes, a prime length, so chunks of a power-of-two size differ
// from each other and a swapped or repeated one shows.
void writeBytes(const std::string& path, std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Without a throw the test is marked failed but still runs on with a blank Error. An exception of
// another type is not caught here.
Error failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& e) {
        return e;
    }
    ADD_FAILURE() << "no failure";
    return Error(0, "", "");
}

// No dot is supplied when the name has none, hence "songtmp". In "/m.d/song" the only dot belongs
// to the directory and must not be taken for the start of an extension.
TEST(FileRoutines, ChangeExtensionReplacesTheTextAfterTheLastDotOfTheName)
{
    const struct {
        const char* name;
        const char* extension;
        const char* expected;
    } cases[] = {{"/m/song.mp3", "tmp", "/m/song.tmp"},
                 {"/m/a.b.c", "x", "/m/a.b.x"},
                 {"/m/song", "tmp", "/m/songtmp"},
                 {"/m.d/song", "tmp", "/m.d/songtmp"},
                 {"song.", "mp3", "song.mp3"}};
    for (const auto& c : cases)
        EXPECT_EQ(FileRoutines::ChangeExtension(c.name, c.extension), c.expected) << c.name;
}

TEST(FileRoutines, FileCopyCopiesAllButTheCutBytesAndGuardsTheDestination)
{
    TempDir dir;
    FileRoutines routines(fennick::detail::fileSystem());
    EXPECT_EQ(routines.LastError(), nullptr);
    const std::string source = dir.file("a.mp3");
    const std::string copy = dir.file("b.mp3");
    writeBytes(source, 250000); // more than two chunks
    routines.FileCopy(source, copy, false, 128);
    auto head = Mp3Fixture::read(source);
    head.resize(250000 - 128);
    EXPECT_EQ(Mp3Fixture::read(copy), head);

    Error exists = failureOf([&] { routines.FileCopy(source, copy, false, 0); });
    EXPECT_EQ(exists.Number, Error::UserBase);
    EXPECT_EQ(exists.Source, "FileCopy()");
    EXPECT_EQ(exists.Description, "FileCopy() - Destination file already exists.");
    // The refused copy has left the earlier result of 249,872 bytes alone.
    EXPECT_EQ(fs::file_size(copy), 250000u - 128);

    routines.FileCopy(source, copy, true, 0);
    EXPECT_EQ(Mp3Fixture::read(copy), Mp3Fixture::read(source));
    routines.FileCopy(source, copy, true, 300000); // more than the file: an empty copy
    EXPECT_EQ(fs::file_size(copy), 0u);

    Error missing = failureOf([&] { routines.FileCopy(dir.file("none.mp3"), dir.file("c.mp3"), false, 0); });
    EXPECT_EQ(missing.Source, "FileCopy()");
    EXPECT_EQ(missing.Description, "File check - Source file does not exist.");
    EXPECT_FALSE(fs::exists(dir.file("c.mp3")));
}

TEST(FileRoutines, DeleteTempFileTakesTheTmpCompanionAndNeedsForceForReadOnly)
{
    TempDir dir;
    FileRoutines routines(fennick::detail::fileSystem());
    const std::string copy = dir.file("tmp1A.mp3");
    const std::string companion = dir.file("tmp1A.tmp");
    writeBytes(copy, 10);
    writeBytes(companion, 0);
    // On POSIX systems unlink goes by the directory's permissions, so the refusal below has to
    // come from a look at the file's own mode.
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::remove);

    Error refused = failureOf([&] { routines.DeleteTempFile(copy, false); });
    EXPECT_EQ(refused.Source, "FileRoutines::DeleteTempFile");
    EXPECT_EQ(refused.Description, "unlink - Permission denied");
    EXPECT_TRUE(fs::exists(copy));
    // The refusal must come before either file is removed, or a failed call would leave half the
    // pair.
    EXPECT_TRUE(fs::exists(companion));

    routines.DeleteTempFile(copy, true);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(companion));

    // With its extension changed to "tmp" this name stays the same, so the file is its own
    // companion and must not be reported as missing after its deletion.
    const std::string alone = dir.file("tmp2B.tmp");
    writeBytes(alone, 0);
    routines.DeleteTempFile(alone, false);
    EXPECT_FALSE(fs::exists(alone));
    Error gone = failureOf([&] { routines.DeleteTempFile(alone, true); });
    EXPECT_EQ(gone.Source, "FileRoutines::DeleteTempFile");
}

} // namespace
