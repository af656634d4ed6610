#include "browse/ExplorerIcons.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStyle>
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

// A key's icon is one icon however often it is asked for (views key their measures by it); the room a view
// asks for before anything is drawn holds the picture it then draws.
TEST(ExplorerIcons, OneIconAKeyAndItsSizesAsDrawn)
{
    const QStringList editorKeys = {
        "MP3FileWithoutTag", "Activity", "Play",   "Pause", "TagFromFile", "FileFromTag", "DeleteFile", "Item", "New",
        "Rename2",           "Edit",     "Delete", "Save",  "Cancel",      "Cancel_red",  "Help"};
    for (const QString& key : ExplorerIcons::keys() + editorKeys) {
        const QIcon icon = ExplorerIcons::icon(key);
        EXPECT_EQ(ExplorerIcons::icon(key).cacheKey(), icon.cacheKey()) << key.toStdString();
        const QSize asked = icon.actualSize(QSize(16, 16));
        EXPECT_EQ(asked, QSize(16, 16)) << key.toStdString();
        const QSize drawn = icon.pixmap(16, 16).size();
        EXPECT_TRUE(!drawn.isEmpty() && asked.expandedTo(drawn) == asked) << key.toStdString();
    }
    // The style's own picture where the theme has none of the name.
    if (QIcon::fromTheme(QStringLiteral("view-refresh")).isNull()) {
        EXPECT_EQ(ExplorerIcons::icon(QStringLiteral("Refresh")).pixmap(16, 16).toImage(),
                  QApplication::style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16, 16).toImage());
    }
}
