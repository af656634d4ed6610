/*
 * Feeds files to the CD mastering page and checks the disc names it derives, its messages, its
 * views and its sorting. Most tests build real files in a temporary folder, wrap their paths as
 * URLs and hand them to OLEDragDrop(). Results are read from the list, where the first column
 * holds the path, the second the resulting name and the third the verdict. Messages leave the page
 * through the ShowMessage signal and are collected by a spy that said() empties.
 */
#include "shell/ucCDMastering.h"

#include "ScriptedPrompt.h"
#include "TempDir.h"
#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "core/AppError.h"

#include <QButtonGroup>
#include <QDropEvent>
#include <QMimeData>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTreeWidgetItem>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Built anew for each test. The page must stay the first member, because the list pointer and the
// spy are initialized from it. The spy starts after the page is constructed, so messages sent
// during construction are not recorded.
struct CDMastering : ::testing::Test {
    ucCDMastering page;
    ListView* list = page.findChild<ListView*>(QStringLiteral("lvwFiles"));
    QSignalSpy messages{&page, &ucCDMastering::ShowMessage};
    TempDir dir;

    // Creates a real one-byte file. The stream is a temporary that closes at the end of its
    // statement, so the file is complete when the path is returned.
    QString touch(const std::string& name)
    {
        std::ofstream(dir.file(name)) << "x";
        return QString::fromStdString(dir.file(name));
    }

    // Returns the messages since the last call and forgets them, so each check sees only what its
    // own step caused.
    QStringList said()
    {
        QStringList texts;
        for (const QList<QVariant>& call : std::as_const(messages))
            texts.append(call.at(0).toString());
        messages.clear();
        return texts;
    }

    // Calls the page's drop handler directly, without drag events; the test that drops on the list
    // covers the event route.
    void dropFiles(const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        page.OLEDragDrop(&data);
    }

    // Uses click() so that the page reacts as it would to the user. Id 0 is the format selected at
    // the start, id 1 the Joliet one.
    void chooseFormat(int id) { page.findChild<QButtonGroup*>(QStringLiteral("optCDFormat"))->button(id)->click(); }
};

} // namespace

TEST_F(CDMastering, CreationNamesTheWriterAndSelectsTheDefaults)
{
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(page.findChild<QRadioButton*>(QStringLiteral("optWriterSoftware_0"))->text(),
              QStringLiteral("Easy CD Creator 4"));
    EXPECT_TRUE(page.findChild<QRadioButton*>(QStringLiteral("optCDFormat_0"))->isChecked());
    EXPECT_TRUE(page.findChild<QRadioButton*>(QStringLiteral("optWriterSoftware_0"))->isChecked());
    EXPECT_EQ(list->toolTip(), QStringLiteral("Drag and drop Folders and/or MP3-Files."));
    EXPECT_EQ(list->columnHeaderCount(), 3);
    // ListView counts headers and items from 1, while subItem() counts from the first column as 0.
    // Header 2 therefore belongs to subItem 1.
    EXPECT_EQ(list->columnHeaderText(2), QStringLiteral("Resulting FileName"));

    page.UserControl_Initialize();
    // The announcement is followed by an empty message.
    EXPECT_EQ(said(), (QStringList{QStringLiteral("CD Mastering: Initializing..."), QString()}));
}

TEST_F(CDMastering, AnswersTheModuleContract)
{
    IFrame& frame = page;
    EXPECT_EQ(frame.Key(), QStringLiteral("ucCDMastering"));
    EXPECT_EQ(frame.AppImageKey(), QStringLiteral("ucCDMastering"));
    EXPECT_EQ(frame.AppTitle(), QStringLiteral("CD Mastering"));
    EXPECT_EQ(frame.Version(), QStringLiteral("0.0.1"));
    EXPECT_TRUE(frame.HasImage());
    EXPECT_FALSE(frame.AppImage().isNull());
    EXPECT_TRUE(frame.SupportsResize());
    EXPECT_FALSE(frame.IsInfoFrame());
    EXPECT_FALSE(frame.HasToolbar());
    QTreeWidgetItem node(QStringList{QStringLiteral("Disc")});
    frame.setBaseNode(&node);
    // The page does not keep the node it is given, so the getter stays null.
    EXPECT_EQ(frame.BaseNode(), nullptr);
    EXPECT_THROW(frame.AppDescription(), AppError);

    ScriptedPrompt prompts;
    EXPECT_FALSE(frame.SelectedApplicationNode(&node).isValid());
    ASSERT_EQ(prompts.requests.size(), 1u);
    EXPECT_EQ(prompts.requests[0].text, QStringLiteral("CD Mastering\r\nNode 'Disc' selected."));
    EXPECT_EQ(prompts.requests[0].icon, PromptTypes::Icon::Information);
}

TEST_F(CDMastering, DataWithoutFilesAddsNothing)
{
    QMimeData text;
    // A path sent as plain text is not file data, even if it looks like a file name.
    text.setText(QStringLiteral("/tmp/song.mp3"));
    page.OLEDragDrop(&text);
    QMimeData web;
    // An address that is not a local file is refused with the same message.
    web.setUrls({QUrl(QStringLiteral("http://example.org/song.mp3"))});
    page.OLEDragDrop(&web);
    EXPECT_EQ(said(), (QStringList{QStringLiteral("Wrong data fromat (Only Files are valid)."),
                                   QStringLiteral("Wrong data fromat (Only Files are valid).")}));

    // An empty list of files gets a message of its own instead of the wrong data one.
    dropFiles({});
    EXPECT_EQ(said(), QStringList{QStringLiteral("No Data to process.")});
    EXPECT_EQ(list->count(), 0);
}

TEST_F(CDMastering, IsoNamesForDroppedFilesAccumulateOverDrops)
{
    const QString folder = QString::fromStdString(dir.path().string());
    const QString song = touch("My Song.mp3");
    const QString other = touch("abc.MP3");
    const QString wave = touch("song.wav");

    // Four paths give two items: the folder only causes its message, its contents are not read,
    // and the wave file is skipped. The extension check ignores case, so "abc.MP3" is taken.
    dropFiles({folder, song, wave, other});
    EXPECT_EQ(said(), (QStringList{QStringLiteral("Folder added"), QStringLiteral("2 Item(s) added.")}));
    EXPECT_EQ(page.viewMode(), ucCDMastering::ViewMode::SmallIcon);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(0), song);
    // The blank and the extension are dropped and "~1" is added, so "My Song.mp3" becomes
    // "MySong~1". A short name such as "abc" gets the suffix too.
    EXPECT_EQ(ListView::subItem(list->item(1), 1), QStringLiteral("MySong~1"));
    EXPECT_EQ(ListView::subItem(list->item(1), 2), QStringLiteral("Ok"));
    EXPECT_EQ(ListView::subItem(list->item(2), 1), QStringLiteral("abc~1"));
    EXPECT_EQ(list->selectedItem(), list->item(1));

    dropFiles({folder, song, other});
    // The count in the message is the list's total, not the two just dropped. Files already listed
    // are added again.
    EXPECT_EQ(said(), (QStringList{QStringLiteral("Folder added"), QStringLiteral("4 Item(s) added.")}));
    EXPECT_EQ(list->count(), 4);
}

TEST_F(CDMastering, AFolderDropShowsSmallIconsAndShowingThePageBringsTheReportBack)
{
    page.show();
    EXPECT_FALSE(list->isHeaderHidden());
    // The folder in the drop is what switches the view; the Joliet test drops only files and stays
    // in the report view.
    dropFiles({QString::fromStdString(dir.path().string()), touch("a.mp3")});
    EXPECT_EQ(page.viewMode(), ucCDMastering::ViewMode::SmallIcon);
    EXPECT_TRUE(list->isHeaderHidden());
    EXPECT_TRUE(list->isColumnHidden(1));
    EXPECT_TRUE(list->isColumnHidden(2));
    EXPECT_FALSE(list->isColumnHidden(0));

    page.hide();
    // Showing the page again restores the report view but keeps the items.
    page.show();
    EXPECT_EQ(page.viewMode(), ucCDMastering::ViewMode::Report);
    EXPECT_FALSE(list->isHeaderHidden());
    EXPECT_FALSE(list->isColumnHidden(1));
    EXPECT_FALSE(list->isColumnHidden(2));
    EXPECT_EQ(list->count(), 1);
}

TEST_F(CDMastering, JolietNamesMarkNamesThatAreTooLong)
{
    // Chosen before the drop, so the dropped files are named by the Joliet rules.
    chooseFormat(1);
    // 66 characters plus ".mp3" make 70, five over the limit of 65.
    const QString longName = touch(std::string(66, 'n') + ".mp3");
    const QString shortName = touch("short.mp3");
    dropFiles({longName, shortName});

    ASSERT_EQ(list->count(), 2);
    const QString result = ListView::subItem(list->item(1), 1);
    // The name is shortened in front of the extension: 61 characters plus ".mp3" make 65. The
    // verdict still reports the original length.
    EXPECT_EQ(result.size(), 65);
    EXPECT_TRUE(result.endsWith(QStringLiteral(".mp3")));
    EXPECT_EQ(ListView::subItem(list->item(1), 2),
              QStringLiteral("Not a valid Joilet Name: Filename (70) must be <= 65."));
    EXPECT_EQ(ListView::subItem(list->item(2), 1), QStringLiteral("short.mp3"));
    // A valid Joliet name leaves the verdict empty, whereas the ISO format writes "Ok".
    EXPECT_EQ(ListView::subItem(list->item(2), 2), QString());
    EXPECT_EQ(page.viewMode(), ucCDMastering::ViewMode::Report);
}

TEST_F(CDMastering, TakesFilesDroppedOnTheList)
{
    const QString song = touch("dropped.mp3");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(song)});
    // Qt delivers drag and drop events of a scrolling view to its viewport, so they are sent there
    // and not to the list itself.
    QWidget* target = list->viewport();
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);

    ASSERT_EQ(list->count(), 1);
    // "dropped" has seven characters; the first six are kept before "~1".
    EXPECT_EQ(ListView::subItem(list->item(1), 1), QStringLiteral("droppe~1"));
}

TEST_F(CDMastering, HeaderClicksToggleTheSortOfThatColumn)
{
    // Dropped as b, c, a, so the first row differs in all three states: b unsorted, a ascending, c
    // descending.
    dropFiles({touch("b.mp3"), touch("c.mp3"), touch("a.mp3")});
    emit list->ColumnClick(2);
    EXPECT_EQ(ListView::subItem(list->item(1), 1), QStringLiteral("a~1"));
    emit list->ColumnClick(2);
    EXPECT_EQ(ListView::subItem(list->item(1), 1), QStringLiteral("c~1"));
}
