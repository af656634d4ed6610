#include "browse/ExplorerIcons.h"

#include <gtest/gtest.h>

TEST(ExplorerIcons, EveryKeyOfTheListHasAPictureAndOthersNone)
{
    const QStringList keys = ExplorerIcons::keys();
    EXPECT_EQ(keys,
              (QStringList{"MP3File",     "File",       "Properties", "Refresh",    "Remote_",         "Ascending",
                           "Descending",  "Removable_", "Removable",  "RecycleBin", "MyNetworkPlaces", "ControlPanel",
                           "MyDocuments", "Desktop",    "MyComputer", "Folder",     "Drive",           "CDRom",
                           "FolderOpen",  "Remote",     "Plus",       "Minus",      "Drive_",          "CDRom_",
                           "Folder_",     "Error"}));
    for (const QString& key : keys)
        EXPECT_FALSE(ExplorerIcons::icon(key).isNull()) << key.toStdString();
    EXPECT_TRUE(ExplorerIcons::icon(QStringLiteral("folder")).isNull()); // keys compare exactly
    EXPECT_TRUE(ExplorerIcons::icon(QString()).isNull());
}
