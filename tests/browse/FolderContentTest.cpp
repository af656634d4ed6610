/*
 * Runs FolderContent on real files in a temporary folder, with a FolderExplorer supplying the
 * folder and a ListView taking the rows. The fixture puts lambdas in place of the lister's message
 * pump and clock, so a test can step in during a listing (cancel, throw, call Show again) and
 * decide how much time passes. Progress signals are written as short texts into one list, which
 * lets a test compare their order as well as their content. A typical test writes its files, calls
 * create and then content.Show, and examines rows, events and clicked items once Show has
 * returned.
 */
#include "browse/FolderContent.h"
#include "browse/FolderExplorer.h"
#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "browse/MP3List.h"
#include "core/AppError.h"
#include "core/AppPaths.h"
#include "media/FileListDragText.h"

#include "ListTexts.h"
#include "Mp3Fixture.h"
#include "TempDir.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// Four leading bytes followed by zeros up to the length: mp3(100) has 96 zeros. A length below 4
// would cut into the leading bytes, as resize also shortens.
std::vector<uint8_t> mp3(size_t length)
{
    std::vector<uint8_t> bytes = {0xFF, 0xFB, 0x90, 0x64};
    bytes.resize(length, 0);
    return bytes;
}

// Fails for one file name, lists the others.
class FailingMP3List : public MP3List {
public:
    // Raises before the base class is reached, so MP3List adds no row for the file and an error
    // row has to come from the caller.
    void addItem(const QString& path, const QString& imageKey, const QString& noTagImageKey) override
    {
        if (path.endsWith(QLatin1String("bad.mp3")))
            raiseError(5, "S", "D");
        MP3List::addItem(path, imageKey, noTagImageKey);
    }
};

// Members are destroyed in reverse order of declaration, so content goes before the view and the
// explorer it was given in create.
class FolderContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder apart from dir, so whatever lands in the program folder cannot turn up in a
        // listing.
        AppPaths::setProgramFolder(QString::fromStdString(logs.path().string()));
        // The turn is counted before the hook runs, so the hook sees 1 in pumps on the first turn.
        content.setPump([this] {
            ++pumps;
            if (onPump)
                onPump();
        });
        // Time stands at 0 until a test moves now.
        content.setClock([this] { return now; });
        content.setFilter("MP3");
        QObject::connect(&content, &FolderContent::BeginProgress, [this] { events << "Begin"; });
        QObject::connect(&content, &FolderContent::EndProgress, [this] { events << "End"; });
        QObject::connect(&content, &FolderContent::ProgressMessage, [this](const QString& m) { events << "PM " + m; });
        QObject::connect(&content, &FolderContent::TrackProgress,
                         [this](int32_t p, int32_t e) { events << QString("TP %1 %2").arg(p).arg(e); });
        QObject::connect(&content, &FolderContent::ItemClick, [this](QTreeWidgetItem* item) { clicked << item; });
    }
    // The program folder is static state and would otherwise still name this test's temporary
    // folder when the next test starts.
    void TearDown() override { AppPaths::setProgramFolder(QString()); }

    // The name may hold subfolders, as in "sub/deeper/d.mp3"; they are created first. The returned
    // path has the form of a row's key and can go straight into findKey.
    QString file(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path path = dir.path() / name;
        std::filesystem::create_directories(path.parent_path());
        Mp3Fixture::write(path.string(), bytes);
        return QString::fromStdString(path.string());
    }
    QString folder() const { return QString::fromStdString(dir.path().string()); }
    void create(bool countFiles = true, bool subfolders = false)
    {
        explorer.Create(&tree, folder(), nullptr);
        // Path may or may not end in a slash, so one trailing slash is cut off first. A failed
        // assertion leaves this method only; the test itself goes on.
        ASSERT_EQ(explorer.Path().chopped(explorer.Path().endsWith('/') ? 1 : 0), folder());
        explorer.setCountFiles(countFiles);
        explorer.setSearchSubfolders(subfolders);
        content.Create(&explorer, &view);
    }
    // A click of the left button on a column header (from 0), as the user makes it.
    void clickHeader(int column)
    {
        QHeaderView* header = view.header();
        // The section position is relative to the viewport, so the column has to lie within the
        // visible width for the click to reach it.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // "TP 12 30" splits at the spaces into TP, 12 and 30, and section 2 is the 30.
    QStringList trackEnds() const
    {
        QStringList ends;
        for (const QString& e : events)
            if (e.startsWith("TP "))
                ends << e.section(' ', 2);
        return ends;
    }

    TempDir logs;
    TempDir dir;
    QTreeWidget tree;
    FolderExplorer explorer;
    ListView view;
    FolderContent content;
    QStringList events;
    QList<QTreeWidgetItem*> clicked;
    int64_t now = 0;
    int pumps = 0;
    std::function<void()> onPump;
};

TEST_F(FolderContentTest, EmptyFolderGivesTheProgressEventsAndNoRows)
{
    create(true);
    content.Show();
    // The clock stands still, yet each pass reports twice, at its start without a number and at
    // its end with one. The last message is empty, so no text is left standing when End comes.
    EXPECT_EQ(events, QStringList({"Begin", "PM Counting files...", "TP 0 0", "PM Counting files...0", "TP 0 0",
                                   "PM Getting files...", "TP 0 0", "PM Getting files...0", "TP 0 0", "PM ", "End"}));
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_EQ(content.Count(), 0);
    EXPECT_EQ(content.TotalMP3Duration(), 0);
    EXPECT_FALSE(content.InProgress());
}

TEST_F(FolderContentTest, ListsTheMp3FilesKeyedByPathAndClicksTheFirst)
{
    const QString a = file("a.mp3", mp3(160002));
    const QString b = file("b.MP3", mp3(160002));
    const QString c = file("c.mp3", mp3(2000));
    file("notes.txt", {1, 2, 3});
    file("cover.jpg", {1, 2, 3});
    create(true);
    // A widget that is its own window counts as hidden until it is shown, so the isHidden check at
    // the end needs this call.
    view.show();
    content.Show();
    EXPECT_EQ(content.Count(), 3);
    EXPECT_NE(view.findKey(a), nullptr);
    EXPECT_NE(view.findKey(b), nullptr);
    EXPECT_NE(view.findKey(c), nullptr);
    EXPECT_EQ(content.TotalMP3Duration(), 20);
    ASSERT_EQ(clicked.size(), 1);
    // ListView::item counts rows from 1, while columns count from 0.
    EXPECT_EQ(clicked.first(), view.item(1));
    EXPECT_EQ(view.selectedItem(), view.item(1));
    EXPECT_EQ(trackEnds().last(), "3");
    EXPECT_GT(view.columnWidth(11), view.columnWidth(0)); // sized to the folder path
    EXPECT_FALSE(view.isHidden());
}

// A listing reads files ahead on other threads; its rows, icons and total are those of the same files
// added one by one, in and out of subfolders, with files that are not MP3 files between them.
TEST_F(FolderContentTest, RowsReadAheadAreTheRowsOfFilesAddedOneByOne)
{
    QStringList paths;
    // The divisors differ so that the properties mix: frames run from 2 to 8, every third file has
    // an id3v2Size of 500, and every fourth goes without ID3v1. File 12 has 7 frames, the 500 and
    // no ID3v1.
    for (int i = 0; i < 60; ++i) {
        Mp3Fixture::Recipe recipe;
        recipe.frames = 2 + i % 7;
        recipe.id3v2Size = i % 3 == 0 ? 500 : 0;
        recipe.withId3v1 = i % 4 != 0;
        recipe.tag = {"Title " + std::to_string(i), "Artist", "Album", "1999", "", i % 2 ? i : -1, uint8_t(i)};
        // Files 0 to 19 lie in the folder itself, 20 to 39 in sub and 40 to 59 in sub/deeper.
        const std::string folder = i < 20 ? "" : i < 40 ? "sub/" : "sub/deeper/";
        const std::string name = folder + "f" + std::to_string(i) + ".mp3";
        paths << file(name, Mp3Fixture::build(recipe));
        if (i % 9 == 0)
            file(folder + "f" + std::to_string(i) + ".txt", {1, 2, 3});
    }
    create(true, true);
    content.Show();

    // The reference list takes the same paths through addItem in a plain loop. The two image keys
    // must be those the listing uses, or the icon comparison below would fail.
    ListView expected;
    MP3List oneByOne;
    oneByOne.Initialize(&expected);
    for (const QString& path : paths)
        oneByOne.addItem(path, "MP3File", "MP3FileWithoutTag");
    ASSERT_EQ(view.count(), expected.count());
    const auto cells = [](const QTreeWidgetItem* row) {
        QStringList texts;
        for (int column = 0; column < row->columnCount(); ++column)
            texts << row->text(column);
        return texts;
    };
    // Rows are paired by path and not by position, since a folder walk need not follow the order
    // in which the files were written.
    for (const QString& path : paths) {
        const ListViewItem* row = view.findKey(path);
        const ListViewItem* want = expected.findKey(path);
        ASSERT_NE(row, nullptr) << path.toStdString();
        EXPECT_EQ(cells(row), cells(want));
        EXPECT_EQ(ListView::smallIcon(row), ListView::smallIcon(want));
    }
    EXPECT_EQ(content.TotalMP3Duration(), oneByOne.TotalDuration());
}

TEST_F(FolderContentTest, AFailureInTheMiddleOfAListingShowsTheListAgain)
{
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"})
        file(name, mp3(2000));
    create(true);
    view.show();
    // The message loop run during the listing fails on its fifth turn, in the listing pass.
    onPump = [this] {
        if (pumps == 5)
            throw std::runtime_error("pump failed");
    };
    EXPECT_THROW(content.Show(), std::runtime_error);
    EXPECT_FALSE(view.isHidden());
    EXPECT_FALSE(view.filling());
    // The exception leaves Show, yet the progress has been closed exactly once, so a receiver that
    // opened something on Begin is told to close it.
    EXPECT_EQ(events.count("Begin"), 1);
    EXPECT_EQ(events.count("End"), 1);

    onPump = nullptr;
    events.clear();
    content.Show(); // the lister is not left busy
    EXPECT_EQ(content.Count(), 4);
    EXPECT_FALSE(view.isHidden());
    EXPECT_EQ(events.count("End"), 1);
}

TEST_F(FolderContentTest, WithoutCountingEveryEndPositionIsZero)
{
    file("a.mp3", mp3(2000));
    file("b.mp3", mp3(2000));
    create(false);
    content.Show();
    EXPECT_EQ(content.Count(), 2);
    // With no counting pass the total is unknown, so the end position stays 0 even in the last
    // report.
    EXPECT_EQ(trackEnds(), QStringList({"0", "0", "0"}));
}

TEST_F(FolderContentTest, SubfoldersFollowTheTree)
{
    file("a.mp3", mp3(2000));
    const QString deep = file("sub/deeper/d.mp3", mp3(2000));
    create(true, false);
    content.Show();
    EXPECT_EQ(content.Count(), 1);
    // The next Show reads the option anew; create is not called again.
    explorer.setSearchSubfolders(true);
    content.Show();
    EXPECT_EQ(content.Count(), 2);
    EXPECT_NE(view.findKey(deep), nullptr);
}

TEST_F(FolderContentTest, ProgressComesAtMostOncePerSecondPerPassPlusTheEnd)
{
    for (int i = 0; i < 30; ++i)
        file("f" + std::to_string(100 + i) + ".mp3", mp3(100));
    // A quarter of a second per turn makes 30 files take about 7.5 seconds, so a report for each
    // entry would be far too many.
    onPump = [this] { now += 250; }; // four entries a second
    create(true);
    content.Show();
    int counting = 0, getting = 0;
    for (const QString& e : events) {
        // The bare text has 20 characters with its PM prefix, and the one below has 19. A longer
        // one carries a number, so the start message of a pass is not counted.
        counting += e.startsWith("PM Counting files...") && e.size() > 20;
        getting += e.startsWith("PM Getting files...") && e.size() > 19;
    }
    // 32 entries per pass ("." and ".." included by the platform's walk or not): about 8 seconds.
    EXPECT_GE(counting, 2);
    // Nine leaves some room for the seconds, and the one is for the report at the end, which does
    // not wait for a second to pass.
    EXPECT_LE(counting, 9 + 1);
    EXPECT_GE(getting, 2);
    EXPECT_LE(getting, 9 + 1);
    EXPECT_EQ(events.filter("PM Getting files...30").size(), 1);
}

TEST_F(FolderContentTest, CancelTable)
{
    for (int i = 0; i < 5; ++i)
        file("f" + std::to_string(i) + ".mp3", mp3(100));

    // During the listing pass: stops at the next entry, keeps the rows, still ends.
    create(true);
    // contains compares whole entries, so the bare text marks the start of the listing pass.
    // Cancel then comes with two rows in the list, and no third is added.
    onPump = [&] {
        if (events.contains("PM Getting files...") && view.count() == 2)
            content.Cancel();
    };
    content.Show();
    EXPECT_EQ(content.Count(), 2);
    EXPECT_EQ(events.last(), "End");
    EXPECT_FALSE(content.InProgress());

    // During the counting pass: exactly one row.
    events.clear();
    // The events had to be cleared first: the text left from the listing above would make this
    // condition false from the start, and Cancel would not be called.
    onPump = [&] {
        if (!events.contains("PM Getting files..."))
            content.Cancel();
    };
    content.Show();
    EXPECT_EQ(content.Count(), 1);

    // Between listings: no effect.
    onPump = nullptr;
    content.Cancel();
    content.Show();
    EXPECT_EQ(content.Count(), 5);
}

TEST_F(FolderContentTest, ShowInsideAShowDoesNothing)
{
    file("a.mp3", mp3(100));
    file("b.mp3", mp3(100));
    create(true);
    int nested = 0;
    // Calls Show on the first turn only. Had the inner call started a listing, a second Begin
    // would stand in the events.
    onPump = [&] {
        if (nested++ == 0)
            content.Show();
    };
    content.Show();
    EXPECT_EQ(events.filter("Begin").size(), 1);
    EXPECT_EQ(content.Count(), 2);
}

TEST_F(FolderContentTest, AFailingFileBecomesTheErrorRowAndTheListingGoesOn)
{
    file("a.mp3", mp3(100));
    const QString bad = file("bad.mp3", mp3(100));
    file("c.mp3", mp3(100));
    // The listing calls addItem through the virtual method, so the subclass gets to fail in the
    // middle of it.
    content.setMP3ListFactory([] { return std::make_unique<FailingMP3List>(); });
    create(true);
    content.Show();
    ASSERT_EQ(view.count(), 3);
    const QTreeWidgetItem* last = view.item(3);
    // The row names the file that failed.
    EXPECT_EQ(last->text(0), "5 - S - '" + bad + "': D");
    EXPECT_EQ(ListView::smallIcon(last), "Error");
    EXPECT_EQ(ListView::key(last), "");
    EXPECT_EQ(content.Count(), 3); // every row counts

    // A selected error row gives an empty entry in the drag text.
    view.clearSelection();
    view.item(1)->setSelected(true);
    view.item(3)->setSelected(true);
    std::unique_ptr<QMimeData> data(view.dragData());
    // After the leading mark, each selected row adds its key and the separator :#@:. The error
    // row's key is empty, so two separators follow each other, while the addresses leave that row
    // out.
    EXPECT_EQ(data->text(), "#MP3List#" + ListView::key(view.item(1)) + ":#@::#@:");
    EXPECT_EQ(data->urls(), QList<QUrl>({QUrl::fromLocalFile(ListView::key(view.item(1)))}));
}

TEST_F(FolderContentTest, OtherFiltersGivePlainRows)
{
    file("a.mp3", mp3(100));
    file("b.txt", {1});
    file("README", {1});
    create(true);
    // Another extension: only those files, as plain rows without key.
    content.setFilter("TXT");
    content.Show();
    // README has no extension and a.mp3 has another one, so one of the three files is left.
    EXPECT_EQ(listTexts(view), QStringList({"b.txt"}));
    EXPECT_EQ(ListView::smallIcon(view.item(1)), "File");
    EXPECT_EQ(ListView::key(view.item(1)), "");
    // The extension is compared in upper case: a lower-case filter matches nothing.
    content.setFilter("txt");
    content.Show();
    EXPECT_EQ(view.count(), 0);
}

TEST_F(FolderContentTest, HeaderClicksSortAndShowTheSortImage)
{
    file("b.mp3", mp3(100));
    file("a.mp3", mp3(100));
    file("c.mp3", mp3(100));
    create(true);
    content.setAutoSort(true);
    content.setSortImageOnRight(true);
    content.Show();
    // The clicks are real mouse events on the header, so the window needs enough width for the
    // columns.
    view.resize(900, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(view.header()->sectionsClickable());

    clickHeader(1); // File Name
    EXPECT_EQ(listTexts(view, 1), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(view.columnImage(1).Shown);
    // Image 6 goes with ascending order and 7 with the descending order that a second click on the
    // same column gives.
    EXPECT_EQ(view.columnImage(1).Image, 6);
    EXPECT_TRUE(view.columnImage(1).OnRight);
    clickHeader(1);
    EXPECT_EQ(listTexts(view, 1), QStringList({"c", "b", "a"}));
    EXPECT_EQ(view.columnImage(1).Image, 7);
    EXPECT_TRUE(view.columnImage(1).OnRight);
    for (int column = 0; column < view.columnHeaderCount(); ++column) {
        if (column != 1) {
            EXPECT_FALSE(view.columnImage(column).Shown) << column;
        }
    }

    content.setSortImageOnRight(false);
    // Another column starts ascending again, although column 1 was last descending, and takes the
    // sort image away from it.
    clickHeader(0);
    EXPECT_EQ(view.columnImage(0).Image, 6);
    EXPECT_FALSE(view.columnImage(0).OnRight);
    EXPECT_FALSE(view.columnImage(1).Shown);

    // A new listing of a sorted list comes out sorted, and the click goes to the first row in that order.
    clickHeader(2);
    clickHeader(2);
    content.setAutoSort(false);
    clickHeader(1); // ignored
    // The second argument is the direction, 0 for ascending and 1 for descending. Sorting by code
    // works with AutoSort off.
    view.sortBy(1, 1);
    clicked.clear();
    content.Show();
    EXPECT_EQ(listTexts(view, 1), QStringList({"c", "b", "a"}));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first()->text(1), "c");
}

TEST_F(FolderContentTest, CtrlASelectsAllAndOtherModifiersDoNot)
{
    file("a.mp3", mp3(100));
    file("b.mp3", mp3(100));
    create(true);
    content.Show();
    // Clears the selection first, so the returned number comes from this key press alone.
    // sendEvent delivers the event before it returns, so no event loop is needed.
    const auto press = [&](Qt::KeyboardModifiers modifiers) {
        view.clearSelection();
        QKeyEvent event(QEvent::KeyPress, Qt::Key_A, modifiers);
        QApplication::sendEvent(&view, &event);
        return content.NumSelected();
    };
    EXPECT_EQ(press(Qt::ControlModifier), 2);
    EXPECT_TRUE(content.MultipleItemsSelected());
    EXPECT_EQ(press(Qt::ControlModifier | Qt::ShiftModifier), 0);
    EXPECT_EQ(press(Qt::ControlModifier | Qt::AltModifier), 0);
    EXPECT_FALSE(content.MultipleItemsSelected());
}

TEST_F(FolderContentTest, TakingTheListLeavesItTakingDropsWhereItsOwnerSaidSo)
{
    // A drag-only mode would have turned them off: a drag from another program was refused.
    view.setAcceptDrops(true);
    // An item view receives its drag events through the viewport, so both widgets carry the flag.
    // They are set before create, the step that must leave them alone.
    view.viewport()->setAcceptDrops(true);
    create(true);
    EXPECT_TRUE(view.acceptDrops());
    EXPECT_TRUE(view.viewport()->acceptDrops());
    EXPECT_TRUE(view.dragEnabled());
}

TEST_F(FolderContentTest, DragCarriesTheSelectedFilesAndTheirDragTextInListOrder)
{
    const QString one = file("1.mp3", mp3(100));
    // This name contains the separator itself, so cutting the drag text at :#@: would yield three
    // pieces for two files.
    const QString two = file("2 odd:#@:name.mp3", mp3(100));
    create(true);
    content.Show();
    view.sortBy(1, 0);
    view.clearSelection();
    // The test owns the object that dragData returns and has to delete it.
    std::unique_ptr<QMimeData> none(view.dragData());
    EXPECT_EQ(none->text(), "#MP3List#");
    EXPECT_FALSE(none->hasUrls());
    // Selected from the bottom up, to show that the order of the rows counts and not that of
    // selecting.
    view.item(2)->setSelected(true);
    view.item(1)->setSelected(true);
    std::unique_ptr<QMimeData> data(view.dragData());
    EXPECT_EQ(data->text(), "#MP3List#" + one + ":#@:" + two + ":#@:");
    // The addresses hold every name whole, the separator of the text included.
    EXPECT_EQ(data->urls(), QList<QUrl>({QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)}));
    // Copying is the sole action offered, so a drop target cannot ask for the files to be moved.
    EXPECT_EQ(view.model()->supportedDragActions(), Qt::CopyAction);
    // Without the leading #MP3List# a text is not taken for a file list, even with the separator
    // in it.
    EXPECT_FALSE(FileListDragText::Split("/a.mp3:#@:").has_value());
}

} // namespace
