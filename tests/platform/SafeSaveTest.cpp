#include "platform/SafeSave.h"
#include "FolderListing.h"
#include "FullFileSystem.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <QFile>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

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

TEST(SafeSaveTest, AReadOnlyFileIsNotReplaced)
{
    TempDir dir;
    const std::string file = dir.file("list.html");
    ASSERT_TRUE(SafeSave::write(qpath(file), "old"));
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    const SafeSave::Result result = SafeSave::write(qpath(file), "new");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, EACCES);
    EXPECT_EQ(fileBytes(file), "old");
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

} // namespace
