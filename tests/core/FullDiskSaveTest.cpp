// Saves on a file system with no room left: each fails where its caller sees it and leaves the old
// file as it was, byte for byte, with nothing beside it.
#include "FolderListing.h"
#include "FullFileSystem.h"
#include "RaisedError.h"
#include "TempDir.h"
#include "TestFiles.h"

#include "core/AppPaths.h"
#include "core/XMLIniFile.h"
#include "core/cRegistry.h"
#include "platform/FileRegistry.h"

#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The program folder and the file system under test are kept apart, so writing the error log
// cannot fail for lack of room and blur the result.
class FullDiskSaveTest : public ::testing::Test {
protected:
    void SetUp() override { AppPaths::setProgramFolder(QString::fromStdString(logs.path().string())); }
    void TearDown() override { AppPaths::setProgramFolder(QString()); }

    TempDir logs; // the error log stays on a disk with room
    FullFileSystem disk;
};

TEST_F(FullDiskSaveTest, ASettingsSaveFailsVisiblyAndKeepsTheOldDocument)
{
    const QString path = QString::fromStdString(disk.file("Settings_ucAppInfo.xml"));
    {
        XMLIniFile ini;
        ASSERT_TRUE(ini.Initialize(path));
        // Saved while there is room, which gives the later failure an old document to preserve.
        ASSERT_TRUE(ini.writeSectionValue(QStringLiteral("Options"), QStringLiteral("SaveMainWindowPos"), 1));
    }
    const QByteArray before = fileBytes(path);
    // Taken before the disk is filled, so the listing holds just what the first save left.
    const auto names = folderListing(disk.path());
    disk.fill();

    XMLIniFile ini;
    ASSERT_TRUE(ini.Initialize(path));
    // This adds a new key, so a save that got through even in part would change the bytes compared
    // below.
    EXPECT_FALSE(ini.writeSectionValue(QStringLiteral("Options"), QStringLiteral("Homepage"), QStringLiteral("x")));
    EXPECT_EQ(ini.LastError().Number, 75);
    EXPECT_EQ(ini.LastError().Source, QStringLiteral("XMLIniFile::WriteSectionValue()"));
    EXPECT_FALSE(ini.LastError().Description.isEmpty());
    EXPECT_EQ(fileBytes(path), before);
    // Room is given back before listing, because names was also taken without the fill.
    disk.release();
    EXPECT_EQ(folderListing(disk.path()), names);

    // The next start still reads the document.
    XMLIniFile next;
    // A new instance has to read the file, whereas ini could answer from the document it holds in
    // memory.
    ASSERT_TRUE(next.Initialize(path));
    EXPECT_EQ(next.getSectionValue(QStringLiteral("Options"), QStringLiteral("SaveMainWindowPos"), QString()),
              QStringLiteral("1"));
}

TEST_F(FullDiskSaveTest, ARegistrySaveRaisesTheWriteErrorAndKeepsTheStoreReadable)
{
    FileRegistry store(QString::fromStdString(disk.path().string()));
    // Puts the store in place as the global registry and takes it out again. Being declared after
    // store, it is destroyed first, so the global pointer does not outlive its target.
    struct Installed {
        explicit Installed(Registry* r) { Registry::setInstance(r); }
        ~Installed() { Registry::setInstance(nullptr); }
    } installed(&store);
    cRegistry reg;
    reg.setClassKey(cRegistry::HKEY_CURRENT_USER);
    reg.setSectionKey(QStringLiteral("Software\\Tunewright\\ucBatch"));
    reg.setValueKey(QStringLiteral("File1"));
    reg.setValueType(1);
    // This first value is written with room to spare and is the content that must survive.
    reg.setValue(QStringLiteral("/srv/Music"));
    const QString file = store.fileOf(Registry::CurrentUser);
    const QByteArray before = fileBytes(file);
    const auto names = folderListing(disk.path());
    disk.fill();

    // A failed write raises an error here, unlike the settings save above, which returns false and
    // keeps the error in LastError().
    const AppError error = raisedBy([&] { reg.setValue(QStringLiteral("/srv/Other")); });
    // The constant is above the int32_t maximum, so the cast turns it into the negative number
    // -2147194455.
    EXPECT_EQ(error.Number, static_cast<int32_t>(0x800469A9));
    EXPECT_TRUE(error.Description.startsWith(QStringLiteral("Failed to set registry value Key: ")));
    EXPECT_EQ(fileBytes(file), before);
    disk.release();
    EXPECT_EQ(folderListing(disk.path()), names);
    EXPECT_EQ(reg.Value(), QVariant(QStringLiteral("/srv/Music")));
    // The same write succeeds once there is room, so the failure left nothing behind that blocks
    // later saves.
    reg.setValue(QStringLiteral("/srv/Other"));
    EXPECT_EQ(reg.Value(), QVariant(QStringLiteral("/srv/Other")));
}

} // namespace
