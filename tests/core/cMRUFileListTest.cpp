/*
 * Exercises a bounded most-recently-used list whose positions start at 1 with the newest entry.
 * Tests fill a list through listOf, which sets the capacity before adding, and compare its whole
 * order through entries. The storage tests pass a cRegistry aimed at one key to Save and Load,
 * some after overwriting a stored number to see what Load accepts. They run against a
 * RegistryScope or against a file-backed store that the test installs and detaches itself.
 */
#include "core/cMRUFileList.h"
#include "RaisedError.h"
#include "RegistryScope.h"
#include "TempDir.h"
#include "core/cRegistry.h"
#include "platform/FileRegistry.h"

#include <gtest/gtest.h>

namespace {

// Leaves the value key unset; Save and Load work with names such as File1, Count and MaxCount
// under this section.
cRegistry batchKey()
{
    cRegistry reg;
    reg.setClassKey(cRegistry::HKEY_CURRENT_USER);
    reg.setSectionKey("Software\\Tunewright\\Batch\\Recent");
    return reg;
}

QStringList entries(const cMRUFileList& list)
{
    QStringList out;
    for (int32_t i = 1; i <= list.FileCount(); ++i)
        out << list.File(i);
    return out;
}

// Capacity has to come first, because a new list has room for nothing and AddFile would raise
// error 9. The last path in added ends up at position 1.
cMRUFileList listOf(int32_t max, const QStringList& added)
{
    cMRUFileList list;
    list.setMaxFileCount(max);
    for (const auto& path : added)
        list.AddFile(path);
    return list;
}

TEST(cMRUFileListTest, NewestFirstAndAnExactRepeatMovesUp)
{
    cMRUFileList list = listOf(5, {"/m/a"});
    EXPECT_EQ(list.FileCount(), 1);
    EXPECT_EQ(list.File(1), "/m/a");
    EXPECT_TRUE(list.FileExists(1));
    EXPECT_FALSE(list.FileExists(2));

    // Adding "/m/a" again moves it from position 3 to 1 without growing the list.
    list = listOf(5, {"/m/a", "/m/b", "/m/c", "/m/a"});
    EXPECT_EQ(entries(list), (QStringList{"/m/a", "/m/c", "/m/b"}));
    // Folder names differ by case on Linux: "/m/A" is another folder.
    list = listOf(5, {"/m/a", "/m/b", "/m/c", "/m/A"});
    EXPECT_EQ(entries(list), (QStringList{"/m/A", "/m/c", "/m/b", "/m/a"}));

    list = listOf(5, {"1", "2", "3", "4", "5", "6"});
    EXPECT_EQ(entries(list), (QStringList{"6", "5", "4", "3", "2"}));
}

TEST(cMRUFileListTest, PositionsOutsideTheListRaise)
{
    cMRUFileList list;
    EXPECT_EQ(raisedBy([&] { list.AddFile("/m/a"); }).Number, 9);
    list.setMaxFileCount(2);
    // Position 3 lies above the maximum of 2, and 0 lies below the first position.
    EXPECT_EQ(raisedBy([&] { list.File(3); }).Number, 9);
    EXPECT_EQ(raisedBy([&] { list.MenuCaption(0); }).Number, 9);
}

TEST(cMRUFileListTest, LoweringTheMaximumClampsTheCount)
{
    cMRUFileList list = listOf(5, {"1", "2", "3", "4"});
    // Entries beyond the new maximum are dropped from the old end, so 4, 3, 2, 1 becomes 4, 3.
    list.setMaxFileCount(2);
    EXPECT_EQ(list.FileCount(), 2);
    EXPECT_EQ(entries(list), (QStringList{"4", "3"}));
    list.AddFile("5"); // still works on the last position
    EXPECT_EQ(entries(list), (QStringList{"5", "4"}));
}

TEST(cMRUFileListTest, MenuCaptionsShortenLongEntriesToTheirLastFolders)
{
    const QString a40(40, QChar('a'));
    struct Case {
        QString entry;
        QString shown;
    };
    // The second entry has 43 characters and is cut to the 36 of
    // ".../Collection/Albums/Artist/Track01". The last one has 41 but stays whole, since
    // backslashes do not count as places to cut.
    const Case cases[] = {
        {"/srv/x", "/srv/x"},
        {"/srv/Music/Collection/Albums/Artist/Track01", ".../Collection/Albums/Artist/Track01"},
        {a40, a40},                                            // no separator: whole
        {"ab/" + QString(37, 'c'), ".../" + QString(37, 'c')}, // no separator close enough to the end
        {QString(20, 'd') + "/" + QString(19, 'e'), QString(20, 'd') + "/" + QString(19, 'e')},
        {"C:\\Music\\Collection\\Albums\\Artist\\Track01", "C:\\Music\\Collection\\Albums\\Artist\\Track01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        // The entry under test is added last so that it is at position 1.
        cMRUFileList list = listOf(5, {"/other", c.entry});
        EXPECT_EQ(list.MenuCaption(1), "&1)  " + c.shown);
    }
    EXPECT_EQ(listOf(5, {"C:\\x", "/y"}).MenuCaption(2), "&2)  C:\\x");
}

TEST(cMRUFileListTest, LoadFromAMissingKeyLeavesTheListEmpty)
{
    RegistryScope scope;
    cRegistry reg = batchKey();
    cMRUFileList list;
    // A missing key counts as an empty list, not as a failure.
    EXPECT_TRUE(list.Load(reg));
    EXPECT_EQ(list.FileCount(), 0);
    EXPECT_EQ(list.MaxFileCount(), 0);
}

TEST(cMRUFileListTest, ACountAboveTheMaximumKeepsWhatWasReadAndFails)
{
    RegistryScope scope;
    cRegistry reg = batchKey();
    listOf(3, {"/a", "/b", "/c"}).Save(reg);
    reg.setValueType(4);
    reg.setValueKey("Count");
    // Three entries and a maximum of 3 are stored, but the count now claims 8.
    reg.setValue(8);
    cMRUFileList list;
    EXPECT_FALSE(list.Load(reg));
    EXPECT_EQ(entries(list), (QStringList{"/c", "/b", "/a"}));
    // Raising the maximum and adding one path gives 4, which shows that the failed Load left the
    // count at the three entries read, not at 8.
    list.setMaxFileCount(5);
    list.AddFile("/d");
    EXPECT_EQ(list.FileCount(), 4);
}

TEST(cMRUFileListTest, AnOversizedStoredMaximumIsRefused)
{
    RegistryScope scope;
    cRegistry reg = batchKey();
    listOf(3, {"/a"}).Save(reg);
    reg.setValueType(4);
    reg.setValueKey("MaxCount");
    reg.setValue(50000000);
    // The list starts with its own maximum and entry so that a refused Load can be seen to change
    // neither.
    cMRUFileList list = listOf(5, {"/kept"});
    EXPECT_FALSE(list.Load(reg));
    EXPECT_EQ(list.MaxFileCount(), 5);
    EXPECT_EQ(entries(list), QStringList{"/kept"});

    // Neither value key nor type is set again, so this write relies on reg still naming MaxCount
    // with type 4 after the refused Load. The limit itself is accepted.
    reg.setValue(cMRUFileList::kMaxStoredCount);
    EXPECT_TRUE(list.Load(reg));
    EXPECT_EQ(list.MaxFileCount(), cMRUFileList::kMaxStoredCount);
    EXPECT_EQ(entries(list), QStringList{"/a"});
}

TEST(cMRUFileListTest, SaveAndLoadRoundTripThroughTheFileStoreWithoutExpanding)
{
    TempDir dir;
    FileRegistry store(QString::fromStdString(dir.path().string()));
    Registry::setInstance(&store);
    const QStringList folders{"/m/%HOME%x", "/m/50% off", "/m/Ölmusik"};
    {
        cRegistry reg = batchKey();
        // Added in reverse, so folders[0] is the newest and is stored as File1.
        EXPECT_TRUE(listOf(5, QStringList{folders[2], folders[1], folders[0]}).Save(reg));
        const auto stored = store.queryValue(Registry::CurrentUser, reg.SectionKey(), "File1");
        ASSERT_TRUE(stored);
        // File1 holds "/m/%HOME%x", which an ordinary text write would mark as expandable. Plain
        // text keeps the folder name from being expanded on reading.
        EXPECT_EQ(stored->type, Registry::Sz);
    }
    // A second store on the same folder has to get the entries from disk, not from the first
    // store's memory.
    FileRegistry reopened(QString::fromStdString(dir.path().string()));
    Registry::setInstance(&reopened);
    cRegistry reg = batchKey();
    cMRUFileList list;
    const bool loaded = list.Load(reg);
    // The installed store is a local object, so it is detached before it goes out of scope.
    Registry::setInstance(nullptr);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(list.MaxFileCount(), 5);
    EXPECT_EQ(entries(list), folders);
}

TEST(cMRUFileListTest, SaveAnswersFalseWhenTheStoreCannotBeWritten)
{
    TempDir dir;
    // A folder where the store's document should be: nothing can be written.
    FileRegistry store(QString::fromStdString(dir.path().string()));
    std::filesystem::create_directories(store.fileOf(Registry::CurrentUser).toStdString());
    Registry::setInstance(&store);
    cRegistry reg = batchKey();
    // The failure has to arrive as a return value; an error raised out of Save would end the test
    // here.
    const bool saved = listOf(5, {"/a"}).Save(reg);
    Registry::setInstance(nullptr);
    EXPECT_FALSE(saved);
}

} // namespace
