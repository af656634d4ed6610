/*
 * Checks the folder listing and drive lookup of LinuxFsLayer on real folders made under a TempDir,
 * then opens a FolderExplorer on such a folder to see that the tree reaches it. The first test
 * asks the layer directly; the second looks at the QTreeWidget that the explorer fills.
 */
#include "media/LinuxFsLayer.h"
#include "TempDir.h"
#include "browse/FolderExplorer.h"

#include <QStringList>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(LinuxFsLayer, ListsSubFoldersSortedAndReportsAnUnreadableFolder)
{
    TempDir dir;
    // "c/d" makes two levels, and only c may show up, since a listing goes one level deep.
    for (const char* folder : {"b", "A", ".hidden", "c/d"})
        fs::create_directories(dir.path() / folder);
    std::ofstream(dir.file("file.mp3")) << "x";
    fs::create_directory_symlink(dir.path() / "c", dir.path() / "link");
    const QString root = QString::fromStdString(dir.path().string());

    LinuxFsLayer layer;
    const FsLayer::Listing listing = layer.listSubFolders(root);
    ASSERT_TRUE(listing.ok);
    QStringList names;
    for (const auto& sub : listing.folders) {
        names << sub.name;
        EXPECT_EQ(sub.path, root + QLatin1Char('/') + sub.name);
        EXPECT_FALSE(sub.system);
    }
    // b was made before A, so the order comes from sorting. file.mp3 is left out as it is no
    // folder, while the link to c counts as one.
    EXPECT_EQ(names, (QStringList{".hidden", "A", "b", "c", "link"}));

    const FsLayer::Listing missing = layer.listSubFolders(root + QStringLiteral("/none"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.source, QStringLiteral("FileSystem"));
    EXPECT_FALSE(missing.description.isEmpty());
    const FsLayer::Listing noPath = layer.listSubFolders(QString()); // never the root
    EXPECT_FALSE(noPath.ok);
    EXPECT_TRUE(noPath.folders.empty());

    const std::vector<FsLayer::Drive> drives = layer.drives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front().path, QStringLiteral("/"));
    FsLayer::Drive drive;
    EXPECT_EQ(layer.getDrive(QStringLiteral("/"), drive), FsLayer::DriveLookup::Found);
    // root is an existing folder but no drive, so the lookup answers Other instead of Found.
    EXPECT_EQ(layer.getDrive(root, drive), FsLayer::DriveLookup::Other);
    EXPECT_FALSE(layer.documentsFolder().isEmpty());
}

TEST(LinuxFsLayer, TheRealTreeOpensDownToATemporaryFolder)
{
    TempDir dir;
    fs::create_directories(dir.path() / "music" / "rock");
    const QString target = QString::fromStdString((dir.path() / "music").string());
    QTreeWidget tree;
    FolderExplorer explorer;
    explorer.Create(&tree, target, nullptr);
    EXPECT_EQ(explorer.Path(), target);
    ASSERT_TRUE(tree.currentItem());
    EXPECT_EQ(tree.currentItem()->childCount(), 1);
    EXPECT_EQ(tree.currentItem()->child(0)->text(0), QStringLiteral("rock"));
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("My Documents"));
    // The last four characters are compared, so the check holds whatever text stands before the
    // path.
    EXPECT_EQ(tree.topLevelItem(1)->text(0).right(4), QStringLiteral(" (/)"));
}
