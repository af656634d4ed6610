/*
 * Tests the developer page, which holds a sortable list and a button that renames an MP3 file
 * after its tag. The list tests emit header clicks as signals and read the new order back from the
 * list. The rename tests first write a small MP3 into a temporary folder and point the page at it,
 * then click the button, and last check which files exist and which prompts were recorded.
 */
#include "shell/ucTest.h"

#include "Mp3Fixture.h"
#include "ScriptedPrompt.h"
#include "TempDir.h"
#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "shell/ApplicationContext.h"

#include <QFile>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

struct DeveloperPage : ::testing::Test {
    ucTest page;
    // Found by object name in the finished page, so page has to stay declared before list. The
    // lookup gives null when there is no such child.
    ListView* list = page.findChild<ListView*>(QStringLiteral("ListView1"));

    // Which headers show an image, as "column:image" texts.
    QStringList headerImages() const
    {
        // Columns count from 0 here, while columnHeaderText() and item() count from 1: "0:0" means
        // that the first header shows image 0.
        QStringList shown;
        for (int column = 0; column < list->columnHeaderCount(); ++column) {
            const ListView::ColumnImage image = list->columnImage(column);
            if (image.Shown) {
                EXPECT_TRUE(image.OnRight);
                shown.append(QStringLiteral("%1:%2").arg(column).arg(image.Image));
            }
        }
        return shown;
    }
};

struct RenameTestFile : DeveloperPage {
    TempDir dir;
    ScriptedPrompt prompts;

    // Points the page at the new file, so that a click does not act on the default path in the
    // home folder. With tagged false the tag values are still set, but build() writes no ID3v1
    // block from them.
    QString writeSong(bool tagged, const char* album = "A")
    {
        Mp3Fixture::Recipe recipe;
        recipe.withId3v1 = tagged;
        recipe.tag.album = album;
        recipe.tag.artist = "B";
        recipe.tag.track = 3;
        recipe.tag.title = "C";
        const QString path = QString::fromStdString(dir.file("tst.mp3"));
        Mp3Fixture::write(path.toStdString(), recipe);
        page.testFilePath = path;
        return path;
    }

    void click() { page.findChild<QPushButton*>(QStringLiteral("Command1"))->click(); }
};

} // namespace

TEST_F(DeveloperPage, StartsWithNineRowsAndTheFirstHeaderImage)
{
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columnHeaderCount(), 3);
    EXPECT_EQ(list->columnHeaderText(3), QStringLiteral("Column 3"));
    ASSERT_EQ(list->count(), 9);
    EXPECT_EQ(list->item(9)->text(0), QStringLiteral("Item 9"));
    EXPECT_EQ(ListView::key(list->item(9)), QStringLiteral("key9"));
    EXPECT_EQ(ListView::subItem(list->item(4), 2), QStringLiteral("Subitem 4"));
    EXPECT_EQ(headerImages(), QStringList{QStringLiteral("0:0")});
    EXPECT_EQ(page.property("Tag").toString(), QStringLiteral("Frame"));
}

TEST_F(DeveloperPage, EachHeaderClickReversesTheOneSharedOrder)
{
    // The signal counts headers from 1 and the sort key from 0, so header 2 gives key 1. The order
    // turns from 0 to 1, which puts Item 9 first, and the image number follows the order.
    emit list->ColumnClick(2);
    EXPECT_TRUE(list->sorted());
    EXPECT_EQ(list->sortKey(), 1);
    EXPECT_EQ(list->sortOrder(), 1);
    EXPECT_EQ(list->item(1)->text(0), QStringLiteral("Item 9"));
    EXPECT_EQ(headerImages(), QStringList{QStringLiteral("1:1")});

    // A different header does not start again with a fixed order; it turns the shared one from 1
    // back to 0.
    emit list->ColumnClick(1);
    EXPECT_EQ(list->sortKey(), 0);
    EXPECT_EQ(list->sortOrder(), 0);
    EXPECT_EQ(list->item(1)->text(0), QStringLiteral("Item 1"));
    EXPECT_EQ(headerImages(), QStringList{QStringLiteral("0:0")});
}

TEST_F(DeveloperPage, AnswersTheModuleContract)
{
    IFrame& frame = page;
    EXPECT_EQ(frame.AppTitle(), QStringLiteral("Test"));
    EXPECT_EQ(frame.AppNodeText(), QStringLiteral("Test application"));
    EXPECT_EQ(frame.Key(), QStringLiteral("ucTest"));
    EXPECT_EQ(frame.AppImageKey(), QStringLiteral("ucTest"));
    EXPECT_FALSE(frame.SupportsResize());
    EXPECT_FALSE(frame.HasToolbar());
    EXPECT_TRUE(frame.HasImage());
    EXPECT_FALSE(frame.AppImage().isNull());
    EXPECT_THROW(frame.AppMenu(), AppError);

    ApplicationContext context;
    context.setBaseNode(QStringLiteral("node"));
    EXPECT_FALSE(context.BaseNode().isValid());
    EXPECT_FALSE(context.ChildIcons().isValid());
}

TEST_F(RenameTestFile, ATaggedFileIsNamedFromItsTagInItsFolder)
{
    const QString path = writeSong(true);
    click();
    // No question is asked, and track 3 becomes "03" in the new name.
    EXPECT_TRUE(prompts.requests.empty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dir.file("A - B - 03.C.mp3"))));
}

TEST_F(RenameTestFile, AFileWithoutATagIsLeftAloneSilently)
{
    const QString path = writeSong(false);
    click();
    EXPECT_TRUE(prompts.requests.empty());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(RenameTestFile, AnEmptyAlbumShowsTheTagCheck)
{
    const QString path = writeSong(true, "");
    click();
    // Ends the test when nothing was asked, since requests[0] would then read past the end.
    ASSERT_EQ(prompts.requests.size(), 1u);
    EXPECT_TRUE(prompts.requests[0].text.contains(QStringLiteral("Tag check")));
    EXPECT_TRUE(prompts.requests[0].text.contains(QStringLiteral("The tag 'Album' is missing")));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(RenameTestFile, AMissingFileEndsInTheFailureBox)
{
    page.testFilePath = QString::fromStdString(dir.file("absent.mp3"));
    click();
    ASSERT_EQ(prompts.requests.size(), 1u);
    EXPECT_EQ(prompts.requests[0].icon, PromptTypes::Icon::Critical);
}

TEST(ucTestPage, TheFixedTestFileLiesInTheHomeFolder)
{
    // No path is assigned here, so the default shows. The button stays unclicked, as it would act
    // on the real home folder.
    ucTest page;
    EXPECT_TRUE(QDir::isAbsolutePath(page.testFilePath));
    EXPECT_EQ(page.testFilePath, QDir::homePath() + QStringLiteral("/tst.mp3"));
}
