/*
 * Drives one ucPlaylistEditor the way a user does, with drops, toolbar and side buttons, keys and
 * row clicks, and checks its rows, its entries, its Saved, Changed and PlaylistFile values, its
 * signals and the files on disk. Dialogs are answered from queues in the scripted prompt: a test
 * pushes file names, answers and menu choices before the action that uses them, and the prompt
 * keeps each request for later checks. Two signal spies collect the status texts and the counter.
 * The fixture gives each test its own temporary folder, change manager and page, so state builds
 * up within a test but not between tests.
 */
#include "player/ucPlaylistEditor.h"

#include "RaisedError.h"
#include "ScriptedPrompt.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "ToolbarClick.h"
#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "core/AppPaths.h"
#include "core/AudioFile.h"
#include "core/ChangeManager.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QUrl>
#include <gtest/gtest.h>

using PromptTypes::Answer;
using PromptTypes::Buttons;
using PromptTypes::Icon;

namespace {

// Records every Update it receives, in a shared log of observer keys.
class RecordingObserver : public IObserver {
public:
    // The log is borrowed and must outlive the observer. Two observers given the same list show in
    // which order they were notified.
    RecordingObserver(QString key, QStringList* log) : m_key(std::move(key)), m_log(log) {}
    void Update(const std::shared_ptr<ISubject>& subject) override
    {
        received = subject;
        m_log->append(m_key);
    }
    QString Key() const override { return m_key; }
    std::shared_ptr<ISubject> received;

private:
    QString m_key;
    QStringList* m_log;
};

// The program-wide change manager for one test; the page detaches from it before it goes.
struct ChangeManagerScope {
    ChangeManagerScope() { g_pChangeManager = std::make_unique<ChangeManager>(); }
    ~ChangeManagerScope() { g_pChangeManager.reset(); }
};

// The order of the members matters. The page registers its audio file when it is constructed, so
// the change manager stands before it, and the list pointer and both spies need the finished page.
// Destruction runs the other way round: spies, page, then manager.
struct PlaylistEditor : ::testing::Test {
    TempDir dir;
    const QString root = QString::fromStdString(dir.path().string());
    ScriptedPrompt prompt;
    ChangeManagerScope changeManager;
    ucPlaylistEditor page;
    ListView* list = page.findChild<ListView*>(QStringLiteral("lvwPlaylist"));
    // The spies are connected after the page's constructor has run, so they hold nothing that was
    // signalled during construction.
    QSignalSpy messages{&page, &ucPlaylistEditor::ShowMessage};
    QSignalSpy counters{&page, &ucPlaylistEditor::ShowCounter};

    PlaylistEditor() { AppPaths::setProgramFolder(root); }
    ~PlaylistEditor() override
    {
        // The destructor body runs before the members go, so the page detaches while the manager
        // still exists. Tests that have already ended the page rely on a second Terminate doing
        // nothing.
        page.Terminate();
        AppPaths::setProgramFolder(QString());
    }

    // Creates missing folders on the way, so a name like m/song.mp3 works at once, and returns the
    // absolute path. The one-byte default content is enough wherever a test needs the file just to
    // exist.
    QString file(const QString& name, const QByteArray& bytes = "x")
    {
        const QString path = root + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, bytes);
        return path;
    }

    // The status texts raised since the last call, each with its severity.
    QList<std::pair<QString, int>> said()
    {
        QList<std::pair<QString, int>> texts;
        for (const QList<QVariant>& call : std::as_const(messages))
            texts.append({call.at(0).toString(), call.at(1).toInt()});
        // Reading empties the spy. Tests therefore also call said() and ignore the result, to drop
        // the messages of their set-up steps before the step they check.
        messages.clear();
        return texts;
    }
    QString lastSaid()
    {
        // This goes through said() and so discards the earlier messages as well; a second call in
        // a row gives an empty string.
        const auto texts = said();
        return texts.isEmpty() ? QString() : texts.last().first;
    }
    // Unlike said() this does not empty its spy. It gives the latest value since the test began,
    // or an empty string when the counter was not signalled at all.
    QString lastCounter() const { return counters.isEmpty() ? QString() : counters.last().at(0).toString(); }

    // Hands the data straight to the page's drop handler, without Qt's drag events.
    // TheListTakesDropsOfAnyKind covers the way through the events.
    void dropFiles(const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        page.OLEDragDrop(&data);
    }
    void dropText(const QString& text)
    {
        QMimeData data;
        data.setText(text);
        page.OLEDragDrop(&data);
    }
    QStringList rowTexts() const
    {
        QStringList texts;
        // ListView counts its rows from 1, so the loop runs up to and including count().
        for (int i = 1; i <= list->count(); ++i)
            texts.append(list->item(i)->text(0));
        return texts;
    }
    QList<int> selectedIndexes() const
    {
        QList<int> indexes;
        for (int i = 1; i <= list->count(); ++i)
            if (list->item(i)->isSelected())
                indexes.append(i);
        return indexes;
    }
    // Rows for /m/1.mp3 ... /m/n.mp3; the files need not exist.
    void fill(int n)
    {
        QStringList paths;
        for (int i = 1; i <= n; ++i)
            paths.append(QStringLiteral("/m/%1.mp3").arg(i));
        dropFiles(paths);
    }
    // Works on a page that is not shown, whereas press() shows the page first.
    void click(const char* name) { page.findChild<QToolButton*>(QLatin1String(name))->click(); }
    // Clicks a toolbar button of the page, shown at a size that shows the whole toolbar.
    void press(const char* key)
    {
        if (!page.isVisible()) {
            page.resize(600, 400);
            page.show();
        }
        // A failing ASSERT leaves press() but not the calling test, which carries on with its next
        // statement.
        ASSERT_TRUE(clickToolbarButton(page, key)) << key;
    }
    QString txtFile() const { return page.findChild<QLineEdit*>(QStringLiteral("txtFile"))->text(); }
    // Makes the list a saved playlist of the given rows.
    QString savedPlaylist(int rows)
    {
        // With rows 0 this is a drop of nothing: it adds no row, and the rows already there are
        // the ones saved.
        fill(rows);
        const QString path = root + QStringLiteral("/saved.m3u");
        prompt.files.push_back(path);
        // The list must hold at least one row and have no playlist file yet. Otherwise the save
        // shows no dialog and the queued name stays behind for a later one. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(page.SavePlaylist());
        // Drops the messages of the filling and saving, so callers start with an empty spy.
        said();
        return path;
    }
};

} // namespace

TEST_F(PlaylistEditor, AnswersTheModuleContract)
{
    // The checks go through the interface, as the host sees the page, rather than through the
    // class.
    IFrame& frame = page;
    EXPECT_EQ(frame.Key(), QStringLiteral("ucPlaylistEditor"));
    EXPECT_EQ(frame.AppImageKey(), QStringLiteral("ucPlaylistEditor"));
    EXPECT_EQ(frame.AppTitle(), QStringLiteral("Playlist Editor"));
    EXPECT_EQ(frame.AppNodeText(), QStringLiteral("Playlist Editor"));
    EXPECT_EQ(frame.Version(), QStringLiteral("1.0.2"));
    EXPECT_TRUE(frame.HasImage());
    EXPECT_FALSE(frame.AppImage().isNull());
    EXPECT_TRUE(frame.SupportsResize());
    EXPECT_FALSE(frame.IsInfoFrame());
    EXPECT_FALSE(frame.HasToolbar());
    EXPECT_EQ(frame.BaseNode(), nullptr);
    // Both getters have to raise an error instead of returning an empty value. The literal does
    // not fit a signed 32-bit number, so the cast turns it into the negative value that the error
    // carries.
    EXPECT_EQ(raisedBy([&] { (void)frame.AppDescription(); }).Number, static_cast<int32_t>(0x80004001u));
    EXPECT_EQ(raisedBy([&] { (void)frame.AppToolbar(); }).Number, static_cast<int32_t>(0x80004001u));
    // qobject_cast finds an interface only if the class lists it in Q_INTERFACES; without that it
    // gives null even though the base class is there.
    EXPECT_EQ(qobject_cast<IFrame*>(&page), &frame);

    // The markup in the node text has to reach the message box unchanged.
    QTreeWidgetItem node(QStringList{QStringLiteral("<b>child</b>")});
    frame.SelectedApplicationNode(&node);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, QStringLiteral("Playlist Editor\r\nNode '<b>child</b>' selected."));
    EXPECT_EQ(prompt.requests[0].icon, Icon::Information);

    frame.Initialize();
    frame.Initialize();
    // Two calls but one message: the second Initialize is silent.
    EXPECT_EQ(said(), (QList<std::pair<QString, int>>{{QStringLiteral("Playlist Editor: Initializing..."), 0}}));
}

TEST_F(PlaylistEditor, BuildsItsControls)
{
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columnHeaderCount(), 1);
    EXPECT_EQ(list->columnHeaderText(1), QStringLiteral("Name"));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list->toolTip(), QStringLiteral("Drag and drop MP3-Files or Playlists."));
    EXPECT_TRUE(list->viewport()->acceptDrops());

    const auto* toolbar = page.findChild<QToolBar*>(QStringLiteral("tbrMain"));
    QStringList keys, tips, captions;
    for (const QAction* button : toolbar->actions()) {
        keys << button->objectName();
        tips << button->toolTip();
        captions << button->text();
    }
    // These object names are also the keys that tbrMain_ButtonClick takes, so renaming a button
    // breaks the other tests too.
    EXPECT_EQ(keys, (QStringList{"tbrMenu", "tbrOpen", "tbrNew", "tbrEdit", "tbrClear", "tbrSave", "tbrDelete"}));
    EXPECT_EQ(tips, (QStringList{"Show Menu", "Open Playlist", "New Playlist", "Edit",
                                 "Remove all entries from the Playlist", "Save Playlist", "Delete Playlist"}));
    // No mnemonics: the page's own keys would fire twice.
    EXPECT_FALSE(captions.join(QString()).contains(QLatin1Char('&')));

    const std::pair<const char*, const char*> sideButtons[] = {{"cmdUp", "Move entry up"},
                                                               {"cmdDown", "Move entry down"},
                                                               {"cmdSortAZ", "Sort ascending"},
                                                               {"cmdSortZA", "Sort descending"}};
    for (const auto& [name, tip] : sideButtons) {
        const auto* button = page.findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->toolTip(), QLatin1String(tip));
        EXPECT_EQ(button->x(), 0) << name;
    }
    // The list starts exactly where the column of side buttons, which sits at x 0, ends.
    EXPECT_EQ(list->x(), page.findChild<QToolButton*>(QStringLiteral("cmdUp"))->width());

    const auto* title = page.findChild<QLabel*>(QStringLiteral("lblHeaderTitle"));
    EXPECT_EQ(title->text(), QStringLiteral("Playlist Editor"));
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_TRUE(title->font().bold());
    EXPECT_TRUE(page.findChild<QLineEdit*>(QStringLiteral("txtFile"))->isReadOnly());

    const auto* menu = page.findChild<QMenu*>(QStringLiteral("mnuFile"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().at(0)->objectName(), QStringLiteral("mnuSave"));
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Sa&ve"));
    EXPECT_EQ(menu->actions().at(1)->objectName(), QStringLiteral("mnusSaveAs"));
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Sav&e as..."));

    page.show();
    page.resize(600, 400);
    // Delivers the pending resize and layout events; before that the geometry may still be the old
    // one.
    QApplication::sendPostedEvents();
    // QRect::right() is x plus width minus 1, so a list that reaches the edge of a page 600 wide
    // ends at 599, and at a height of 400 its bottom is 399.
    EXPECT_EQ(list->geometry().right(), 599);
    EXPECT_EQ(list->geometry().bottom(), 399);
    EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("txtFile"))->width(), 600);
}

TEST_F(PlaylistEditor, DroppedMp3FilesAreAppendedAndTheFirstSelected)
{
    // Three of the four files count: the suffix is compared without regard to case and song.wav is
    // skipped without stopping the drop. A row shows the bare name without folder and suffix,
    // while Entries() keeps the full path as it was dropped.
    dropFiles({QStringLiteral("/m/one.mp3"), QStringLiteral("/m/two.MP3"), QStringLiteral("/m/song.wav"),
               QStringLiteral("/m/three.Mp3")});
    EXPECT_EQ(rowTexts(), (QStringList{"one", "two", "three"}));
    EXPECT_EQ(page.Entries(), (QStringList{"/m/one.mp3", "/m/two.MP3", "/m/three.Mp3"}));
    // Nothing was selected before, so the drop selects the first row, and the text field follows
    // the selection.
    EXPECT_EQ(selectedIndexes(), QList<int>{1});
    EXPECT_EQ(txtFile(), QStringLiteral("/m/one.mp3"));
    EXPECT_EQ(lastCounter(), QStringLiteral("3"));
    EXPECT_TRUE(page.Changed());
    EXPECT_FALSE(page.Saved());

    // A later drop keeps the selected row and appends.
    list->setSelectedItem(list->item(2));
    dropFiles({QStringLiteral("/m/four.mp3")});
    EXPECT_EQ(rowTexts(), (QStringList{"one", "two", "three", "four"}));
    EXPECT_EQ(selectedIndexes(), QList<int>{2});
    EXPECT_EQ(txtFile(), QStringLiteral("/m/two.MP3"));
    EXPECT_EQ(lastCounter(), QStringLiteral("4"));
}

TEST_F(PlaylistEditor, TheListTakesDropsOfAnyKind)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/m/one.mp3"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Drag events are sent to the viewport because that is the widget of an item view that
    // receives them.
    QApplication::sendEvent(list->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Both actions are offered and the list has to settle on copy. After a move the source of the
    // drag may delete its files, and the new rows would point at nothing.
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(rowTexts(), QStringList{"one"});

    // A picture is accepted on entering as well. The refusal comes with the drop itself, where the
    // page can tell the user why.
    QMimeData picture;
    picture.setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    QDragEnterEvent wrongKind(QPoint(5, 5), Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &wrongKind);
    EXPECT_TRUE(wrongKind.isAccepted());
}

TEST_F(PlaylistEditor, TheFileListDragTextAddsItsMp3Paths)
{
    // After the head #MP3List# each path is closed by :#@:. Of the four paths here a.mp3 and c.MP3
    // are taken, b.ogg has the wrong suffix, and tail.mp3 is left out because no closing mark
    // follows it. That makes two rows.
    dropText(QStringLiteral("#MP3List#/m/a.mp3:#@:/m/b.ogg:#@:/m/c.MP3:#@:/m/tail.mp3"));
    EXPECT_EQ(rowTexts(), (QStringList{"a", "c"}));
    EXPECT_EQ(page.Entries(), (QStringList{"/m/a.mp3", "/m/c.MP3"}));
    EXPECT_EQ(lastCounter(), QStringLiteral("2"));
    EXPECT_TRUE(page.Changed());

    // Rows already there stay; text without the head is ignored.
    dropText(QStringLiteral("/m/d.mp3:#@:"));
    dropText(QStringLiteral("#MP3List#/m/e.mp3:#@:"));
    EXPECT_EQ(rowTexts(), (QStringList{"a", "c", "e"}));
}

TEST_F(PlaylistEditor, DataOtherThanFilesOrTextIsRefused)
{
    QMimeData picture;
    picture.setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    page.OLEDragDrop(&picture);
    EXPECT_EQ(said(),
              (QList<std::pair<QString, int>>{{QStringLiteral("Wrong data format (Only MP3-Files are valid)."), 0}}));
    // The counter is signalled even by a refused drop; without a signal lastCounter() would give
    // an empty string instead of 0.
    EXPECT_EQ(lastCounter(), QStringLiteral("0"));

    // The suffix fits, but the address is not a local file, so it gets the same refusal as a
    // picture.
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/a.mp3"))});
    page.OLEDragDrop(&web);
    EXPECT_EQ(lastSaid(), QStringLiteral("Wrong data format (Only MP3-Files are valid)."));

    // An empty list of URLs is the right kind of data with nothing in it, which has a message of
    // its own.
    QMimeData none;
    none.setUrls({});
    page.OLEDragDrop(&none);
    EXPECT_EQ(said(), (QList<std::pair<QString, int>>{{QStringLiteral("No Data to process."), 0}}));
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(page.Changed());
}

TEST_F(PlaylistEditor, ADroppedPlaylistReplacesOnlyASavedOrEmptyList)
{
    const QString song = file(QStringLiteral("m/song.mp3"));
    // Three lines give two entries: the #EXTM3U line is skipped, song.mp3 is looked up beside the
    // playlist, and gone.mp3 does not exist on disk.
    const QString playlist = file(QStringLiteral("m/list.m3u"), "#EXTM3U\r\nsong.mp3\r\n/m/gone.mp3\r\n");

    // Two dropped rows that have not been saved are what blocks the playlist below.
    fill(2);
    dropFiles({playlist});
    EXPECT_EQ(lastSaid(), QStringLiteral("Current Playlist is not saved."));
    EXPECT_EQ(rowTexts(), (QStringList{"1", "2"}));
    EXPECT_EQ(page.PlaylistFile(), QString());

    ASSERT_TRUE(page.findChild<QToolBar*>()); // Clear asks first
    prompt.answers.push_back(Answer::Yes);
    page.tbrMain_ButtonClick(QStringLiteral("tbrClear"));
    said();
    // The list was never saved, but it is empty now, and that is enough for a playlist to replace
    // it.
    dropFiles({playlist});
    EXPECT_EQ(rowTexts(), (QStringList{"song", "gone"}));
    // The bare name has become the full path beside the playlist. The missing file keeps its row
    // and is merely counted in the message.
    EXPECT_EQ(page.Entries(), (QStringList{song, "/m/gone.mp3"}));
    EXPECT_EQ(said(), (QList<std::pair<QString, int>>{{QStringLiteral("Playlist '") + playlist +
                                                           QStringLiteral("' opened. 1 of its files not found."),
                                                       0}}));
    EXPECT_TRUE(page.Saved());
    EXPECT_FALSE(page.Changed());
    EXPECT_EQ(page.PlaylistFile(), playlist);
    EXPECT_EQ(lastCounter(), QStringLiteral("2"));
    EXPECT_EQ(selectedIndexes(), QList<int>{1});

    // Saved and unchanged: another playlist may replace it.
    const QString other = file(QStringLiteral("m/other.m3u"), "song.mp3\r\n");
    dropFiles({other});
    EXPECT_EQ(lastSaid(), QStringLiteral("Playlist '") + other + QStringLiteral("' opened."));
    EXPECT_EQ(rowTexts(), QStringList{"song"});
}

TEST_F(PlaylistEditor, AnUnreadableDroppedPlaylistChangesNothing)
{
    const QString saved = savedPlaylist(2);
    // The length is passed explicitly because the data starts with a zero byte, at which a plain C
    // string would end. The upper-case suffix still marks the file as a playlist.
    const QString junk = file(QStringLiteral("junk.M3U"), QByteArray("\x00\x01\x02", 3));
    dropFiles({junk});
    EXPECT_EQ(said().first(), std::make_pair(QStringLiteral("Unable to read dropped Playlist."), 0));
    // The dropped file is read before anything is given up, so rows, file and flags stay as they
    // were. Opening an unreadable playlist through the dialog behaves differently: it empties the
    // list.
    EXPECT_EQ(rowTexts(), (QStringList{"1", "2"}));
    EXPECT_EQ(page.PlaylistFile(), saved);
    EXPECT_TRUE(page.Saved());
    EXPECT_FALSE(page.Changed());
}

TEST_F(PlaylistEditor, TheDeleteKeyRemovesTheSelectedRows)
{
    fill(5);
    // The drop left row 1 selected, and it would be deleted along with the others.
    list->clearSelection();
    list->item(2)->setSelected(true);
    list->item(4)->setSelected(true);
    list->setFocus();
    // Removing a row shifts the ones after it. If rows 2 and 4 were removed by number from the
    // top, the second removal would hit the old row 5; the expected rest 1, 3, 5 shows that the
    // shift is taken into account.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(rowTexts(), (QStringList{"1", "3", "5"}));
    EXPECT_EQ(lastCounter(), QStringLiteral("3"));

    // Adds no rows and saves the three that are left, so that the next key press starts from an
    // unchanged list.
    const QString saved = savedPlaylist(0);
    ASSERT_FALSE(page.Changed());
    list->clearSelection();
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->count(), 3);
    // Pressing Delete without a selection removes nothing but still marks the list as changed.
    EXPECT_TRUE(page.Changed());
    EXPECT_EQ(page.PlaylistFile(), saved);
}

TEST_F(PlaylistEditor, CtrlATogglesTheWholeSelection)
{
    fill(3);
    // Only row 1 is selected at first. The first press completes the selection, and the second
    // finds all rows selected and clears them.
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedIndexes(), (QList<int>{1, 2, 3}));
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedIndexes(), QList<int>{});
    // Ctrl with Shift is no select-all of the page.
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(selectedIndexes(), (QList<int>{1, 2, 3}));
}

TEST_F(PlaylistEditor, UpAndDownMoveTheSelectedRowAndMarkTheListChanged)
{
    const QString saved = savedPlaylist(3);
    list->setSelectedItem(list->item(1));
    // The first row cannot go any higher, so the order stays, yet the click marks the list as
    // changed. The same holds below for the last row and cmdDown.
    click("cmdUp");
    EXPECT_EQ(rowTexts(), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(page.Changed());

    // Resets the Changed flag so that the next check depends on cmdDown alone. No file name is
    // queued, because the playlist already has its file.
    ASSERT_TRUE(page.SavePlaylist());
    list->setSelectedItem(list->item(3));
    click("cmdDown");
    EXPECT_EQ(rowTexts(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(selectedIndexes(), QList<int>{3});
    EXPECT_TRUE(page.Changed());

    // The selection travels with the row, so repeated clicks move the same entry: 1 2 3 becomes 1
    // 3 2 and then 3 1 2. The cmdDown that follows gives 1 3 2.
    click("cmdUp");
    click("cmdUp");
    EXPECT_EQ(rowTexts(), (QStringList{"3", "1", "2"}));
    EXPECT_EQ(selectedIndexes(), QList<int>{1});
    click("cmdDown");
    EXPECT_EQ(rowTexts(), (QStringList{"1", "3", "2"}));
    EXPECT_EQ(page.Entries(), (QStringList{"/m/1.mp3", "/m/3.mp3", "/m/2.mp3"}));
    EXPECT_TRUE(prompt.unexpected.isEmpty());
}

TEST_F(PlaylistEditor, SortingOrdersOnceAndLaterRowsAppend)
{
    dropFiles({QStringLiteral("/m/b.mp3"), QStringLiteral("/m/C.mp3"), QStringLiteral("/m/a.mp3")});
    click("cmdSortAZ");
    // Sorting ignores case. By character code the capital C would come before a and b.
    EXPECT_EQ(rowTexts(), (QStringList{"a", "b", "C"}));
    click("cmdSortZA");
    EXPECT_EQ(rowTexts(), (QStringList{"C", "b", "a"}));
    dropFiles({QStringLiteral("/m/0.mp3")});
    EXPECT_EQ(rowTexts(), (QStringList{"C", "b", "a", "0"}));
    EXPECT_EQ(page.Entries().last(), QStringLiteral("/m/0.mp3"));
}

TEST_F(PlaylistEditor, SaveAsksForAFileOnceAndWritesTheEntries)
{
    const QString music = QFileInfo(file(QStringLiteral("music/a.mp3"))).path();
    dropFiles({music + QStringLiteral("/a.mp3"), QStringLiteral("/other/b.mp3")});
    const QString target = music + QStringLiteral("/list.M3U");
    prompt.files.push_back(target);
    said();
    page.tbrMain_ButtonClick(QStringLiteral("tbrSave"));
    ASSERT_EQ(prompt.fileRequests.size(), 1u);
    EXPECT_EQ(prompt.fileRequests[0].kind, QStringLiteral("save"));
    EXPECT_EQ(prompt.fileRequests[0].filter, QStringLiteral("M3U Playlist (*.M3U *.m3u)"));
    EXPECT_EQ(prompt.fileRequests[0].defaultSuffix, QStringLiteral("M3U"));
    // An entry in the playlist's own folder is written as a bare name, one from elsewhere with its
    // full path. Each line ends with CR LF, the last one included.
    EXPECT_EQ(fileBytes(target), QByteArray("a.mp3\r\n/other/b.mp3\r\n"));
    EXPECT_EQ(said(), (QList<std::pair<QString, int>>{
                          {QStringLiteral("Playlist saved ('") + target + QStringLiteral("')."), 1}}));
    EXPECT_TRUE(page.Saved());
    EXPECT_FALSE(page.Changed());
    EXPECT_EQ(page.PlaylistFile(), target);

    dropFiles({QStringLiteral("/other/c.mp3")});
    page.tbrMain_ButtonClick(QStringLiteral("tbrSave"));
    // Still one dialog: the second save went straight to the known file.
    EXPECT_EQ(prompt.fileRequests.size(), 1u);
    EXPECT_EQ(fileBytes(target), QByteArray("a.mp3\r\n/other/b.mp3\r\n/other/c.mp3\r\n"));

    // Save As always asks, prefilled with the playlist file.
    const QString copy = root + QStringLiteral("/copy.m3u");
    prompt.files.push_back(copy);
    prompt.menuChoices.push_back(QStringLiteral("mnusSaveAs"));
    page.tbrMain_ButtonClick(QStringLiteral("tbrMenu"));
    ASSERT_EQ(prompt.fileRequests.size(), 2u);
    // The request holds the whole file path, not just its folder, which is how the dialog comes to
    // show the old name.
    EXPECT_EQ(prompt.fileRequests[1].folder, target);
    EXPECT_EQ(page.PlaylistFile(), copy);
    // The copy lies one folder above the music, so a.mp3 is no longer beside the playlist and is
    // written with its full path. encodeName turns the path into the bytes used for file names.
    EXPECT_EQ(fileBytes(copy), QFile::encodeName(music) + "/a.mp3\r\n/other/b.mp3\r\n/other/c.mp3\r\n");

    // The menu's Save writes without asking.
    prompt.menuChoices.push_back(QStringLiteral("mnuSave"));
    page.tbrMain_ButtonClick(QStringLiteral("tbrMenu"));
    EXPECT_EQ(prompt.fileRequests.size(), 2u);
    EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PlaylistEditor, CancellingTheSaveDialogKeepsTheFlags)
{
    fill(1);
    said();
    // An empty name in the queue plays the user cancelling the file dialog.
    prompt.files.push_back(QString());
    EXPECT_FALSE(page.SavePlaylist());
    EXPECT_EQ(said(), (QList<std::pair<QString, int>>{{QStringLiteral("Cancel was selected."), 4}}));
    EXPECT_TRUE(page.Changed());
    EXPECT_EQ(page.PlaylistFile(), QString());

    // Saves the one row still in the list, so that the cancelled Save As below starts from a saved
    // and unchanged state.
    const QString saved = savedPlaylist(0);
    prompt.files.push_back(QString());
    prompt.menuChoices.push_back(QStringLiteral("mnusSaveAs"));
    page.tbrMain_ButtonClick(QStringLiteral("tbrMenu"));
    EXPECT_TRUE(page.Saved());
    EXPECT_FALSE(page.Changed());
    EXPECT_EQ(page.PlaylistFile(), saved);
    EXPECT_EQ(said().last(), std::make_pair(QStringLiteral("Cancel was selected."), 4));

    // An empty list asks for nothing.
    prompt.answers.push_back(Answer::Yes);
    page.tbrMain_ButtonClick(QStringLiteral("tbrClear"));
    said();
    // With no rows the call reports success without asking for a file, and the message is the only
    // sign that nothing was written.
    EXPECT_TRUE(page.SavePlaylist());
    EXPECT_EQ(said(), (QList<std::pair<QString, int>>{{QStringLiteral("No files in Playlist"), 2}}));
    EXPECT_TRUE(prompt.unexpected.isEmpty());
}

TEST_F(PlaylistEditor, AFailedSaveIsShownAndLeavesUnsavedChanges)
{
    fill(1);
    // The folder missing is not created, so the write has to fail. The markup in the name checks
    // that the message shows the path literally.
    const QString target = root + QStringLiteral("/missing/<b>list</b>.m3u");
    prompt.files.push_back(target);
    EXPECT_FALSE(page.SavePlaylist());
    ASSERT_EQ(prompt.requests.size(), 1u);
    const PromptRequest& box = prompt.requests[0];
    // Just the start is compared; the text after the quoted opening is left open.
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Unable to save the Playlist '") + target +
                                    QStringLiteral("'.\r\n75, PlayListEditor::Save(), Tunewright- Cannot write '")))
        << box.text.toStdString();
    EXPECT_EQ(box.icon, Icon::Exclamation);
    EXPECT_EQ(box.buttons, Buttons::Ok);
    EXPECT_FALSE(page.Saved());
    EXPECT_TRUE(page.Changed());
    // The chosen name stays as the playlist file although nothing could be written to it.
    EXPECT_EQ(page.PlaylistFile(), target);
}

TEST_F(PlaylistEditor, AFileNameWithALineBreakIsRefusedNotSplit)
{
    // A playlist holds one entry per line, so this single file name would be read back as two
    // entries.
    const QString odd = file(QStringLiteral("m/a\nb.mp3"));
    dropFiles({odd});
    ASSERT_EQ(list->count(), 1);
    const QString target = root + QStringLiteral("/list.m3u");
    prompt.files.push_back(target);
    EXPECT_FALSE(page.SavePlaylist());
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_TRUE(prompt.requests[0].text.contains(QStringLiteral("holds a line break")));
    // The refusal leaves no file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(page.Changed());
}

TEST_F(PlaylistEditor, NewAsksToSaveARowsList)
{
    // Empty and never saved: nothing to ask.
    page.tbrMain_ButtonClick(QStringLiteral("tbrNew"));
    EXPECT_TRUE(prompt.requests.empty());

    const QString saved = savedPlaylist(2);
    // The extra row makes the saved list a changed one, so the checks after Cancel can tell
    // whether both flags survive.
    dropFiles({QStringLiteral("/m/3.mp3")});
    prompt.answers.push_back(Answer::Cancel);
    page.tbrMain_ButtonClick(QStringLiteral("tbrNew"));
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, QStringLiteral("Do you want to save the current Playlist?"));
    EXPECT_EQ(prompt.requests[0].icon, Icon::Question);
    EXPECT_EQ(prompt.requests[0].buttons, Buttons::YesNoCancel);
    // The default is the answer that changes nothing; losing or writing rows takes a deliberate
    // choice.
    EXPECT_EQ(prompt.requests[0].defaultAnswer, Answer::Cancel);
    EXPECT_EQ(list->count(), 3);
    EXPECT_TRUE(page.Saved());
    EXPECT_TRUE(page.Changed());
    EXPECT_EQ(page.PlaylistFile(), saved);

    // Yes saves first, then starts anew.
    prompt.answers.push_back(Answer::Yes);
    page.tbrMain_ButtonClick(QStringLiteral("tbrNew"));
    // Yes needs no file dialog here because the playlist has its file already, and the row dropped
    // after the last save is written too.
    EXPECT_EQ(fileBytes(saved), QByteArray("/m/1.mp3\r\n/m/2.mp3\r\n/m/3.mp3\r\n"));
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(page.Saved());
    EXPECT_FALSE(page.Changed());
    EXPECT_EQ(page.PlaylistFile(), QString());
    EXPECT_EQ(lastCounter(), QStringLiteral("0"));

    // Yes with a cancelled save stops there; No drops the rows.
    fill(1);
    prompt.answers.push_back(Answer::Yes);
    // This list has no file, so Yes leads on to the save dialog, which is cancelled. The row has
    // to survive, since nothing was saved.
    prompt.files.push_back(QString());
    page.tbrMain_ButtonClick(QStringLiteral("tbrNew"));
    EXPECT_EQ(list->count(), 1);
    prompt.answers.push_back(Answer::No);
    page.tbrMain_ButtonClick(QStringLiteral("tbrNew"));
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(page.Changed());
    EXPECT_TRUE(prompt.unexpected.isEmpty());
}

TEST_F(PlaylistEditor, ClearAsksAndKeepsTheFlags)
{
    const QString saved = savedPlaylist(2);
    prompt.answers.push_back(Answer::No);
    page.tbrMain_ButtonClick(QStringLiteral("tbrClear"));
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, QStringLiteral("Do you really want to remove all files from the playlist?"));
    EXPECT_EQ(prompt.requests[0].defaultAnswer, Answer::No);
    EXPECT_EQ(list->count(), 2);
    prompt.answers.push_back(Answer::Yes);
    page.tbrMain_ButtonClick(QStringLiteral("tbrClear"));
    EXPECT_EQ(list->count(), 0);
    // Clear empties the rows and touches nothing else: the list still counts as saved and
    // unchanged and keeps its file, which itself is not rewritten.
    EXPECT_TRUE(page.Saved());
    EXPECT_FALSE(page.Changed());
    EXPECT_EQ(page.PlaylistFile(), saved);
    // An empty list asks nothing.
    page.tbrMain_ButtonClick(QStringLiteral("tbrClear"));
    // Two requests come from the two questions above, so the third click added none.
    EXPECT_EQ(prompt.requests.size(), 2u);
}

TEST_F(PlaylistEditor, DeleteNeedsAPlaylistFileAndAConfirmation)
{
    page.tbrMain_ButtonClick(QStringLiteral("tbrDelete"));
    EXPECT_EQ(said(), (QList<std::pair<QString, int>>{
                          {QStringLiteral("No saved Playlist. Please open a Playlist first."), 2}}));
    EXPECT_TRUE(prompt.requests.empty());

    const QString saved = savedPlaylist(2);
    prompt.answers.push_back(Answer::No);
    page.tbrMain_ButtonClick(QStringLiteral("tbrDelete"));
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text,
              QStringLiteral("Are you sure you want to delete the playlist?\r\nFilename: ") + saved);
    EXPECT_EQ(prompt.requests[0].icon, Icon::Question);
    EXPECT_EQ(prompt.requests[0].defaultAnswer, Answer::No);
    EXPECT_EQ(said(), (QList<std::pair<QString, int>>{{QStringLiteral("Playlist NOT deleted."), 1}}));
    EXPECT_TRUE(QFile::exists(saved));

    prompt.answers.push_back(Answer::Yes);
    page.tbrMain_ButtonClick(QStringLiteral("tbrDelete"));
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_EQ(said(), (QList<std::pair<QString, int>>{{QStringLiteral("Playlist deleted."), 1}}));
    // Deleting goes further than Clear: the list loses its file and its saved state, is emptied,
    // and counts as changed.
    EXPECT_FALSE(page.Saved());
    EXPECT_TRUE(page.Changed());
    EXPECT_EQ(page.PlaylistFile(), QString());
    EXPECT_EQ(list->count(), 0);
}

TEST_F(PlaylistEditor, DeletingAMissingOrReadOnlyPlaylistKeepsTheList)
{
    const QString saved = savedPlaylist(1);
    // The file disappears behind the page's back, while the page still holds its name.
    QFile::remove(saved);
    prompt.answers.push_back(Answer::Yes);
    EXPECT_FALSE(page.DeletePlaylist());
    EXPECT_EQ(said(), (QList<std::pair<QString, int>>{
                          {QStringLiteral("Playlist '") + saved + QStringLiteral("' not found."), 2}}));

    // Writes the file anew under the name the page has kept, so that the second half has something
    // to delete.
    ASSERT_TRUE(page.SavePlaylist());
    // On Unix, removing a file depends on the rights to its folder and not on those of the file,
    // so the refusal expected here does not come from the file system by itself.
    ASSERT_TRUE(QFile::setPermissions(saved, QFile::ReadOwner));
    prompt.answers.push_back(Answer::Yes);
    page.tbrMain_ButtonClick(QStringLiteral("tbrDelete"));
    EXPECT_TRUE(QFile::exists(saved));
    // The three requests are the question before each of the two attempts and then the error box,
    // which is the last one. The question is thus asked even when the file turns out to be
    // missing.
    ASSERT_EQ(prompt.requests.size(), 3u);
    const PromptRequest& box = prompt.requests[2];
    EXPECT_EQ(box.text, QStringLiteral("70\r\nUnable to delete the PlayList.\r\nTunewright - Permission denied"));
    EXPECT_EQ(box.icon, Icon::Critical);
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(page.PlaylistFile(), saved);
}

TEST_F(PlaylistEditor, ARelativeEntryNamesTheFileBesideThePlaylistWhereverTheProgramWasStarted)
{
    const QString beside = file(QStringLiteral("m/sub/x.mp3"));
    const QString playlist = file(QStringLiteral("m/list.m3u"), "sub/x.mp3\r\n");
    // Started from a folder that holds no sub/x.mp3.
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/elsewhere")));
    ASSERT_TRUE(QDir::setCurrent(root + QStringLiteral("/elsewhere")));
    // The working folder belongs to the whole process. The guard restores it even when an ASSERT
    // leaves the test early, so that later tests do not run from a folder that is about to be
    // removed.
    const auto back = qScopeGuard([&] { QDir::setCurrent(started); });

    prompt.files.push_back(playlist);
    press("tbrOpen");
    EXPECT_EQ(said().last(), std::make_pair(QStringLiteral("Playlist opened (1 Entries)."), 1));
    // An entry with a folder part is kept as it was read and resolved against the playlist's
    // folder when the row is used. A bare name such as song.mp3 is listed with its full path
    // instead, as OpenReadsAChosenPlaylist shows.
    EXPECT_EQ(page.Entries(), QStringList{QStringLiteral("sub/x.mp3")});
    const QRect row = list->visualItemRect(list->item(1));
    // A single click resolves the entry for the text field, and the double click below does so for
    // the current audio file. Both have to find the file under m, not under the working folder.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(txtFile(), beside);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(page.CurrentAudioFile()->Name(), beside);

    // Saved in its place, the entry is written as it was read; saved into another folder, it still names
    // the same file.
    press("tbrSave");
    EXPECT_EQ(said().last(), std::make_pair(QStringLiteral("Playlist saved ('") + playlist + QStringLiteral("')."), 1));
    EXPECT_TRUE(page.Saved());
    EXPECT_EQ(fileBytes(playlist), QByteArray("sub/x.mp3\r\n"));
    // Kept as sub/x.mp3 the entry would now mean a file below elsewhere, which does not exist, so
    // the full path is written.
    const QString moved = root + QStringLiteral("/elsewhere/list.m3u");
    prompt.files.push_back(moved);
    prompt.menuChoices.push_back(QStringLiteral("mnusSaveAs"));
    press("tbrMenu");
    EXPECT_EQ(fileBytes(moved), QFile::encodeName(beside) + "\r\n");
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(page.CurrentAudioFile()->Name(), beside);
    EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PlaylistEditor, OpenReadsAChosenPlaylist)
{
    const QString song = file(QStringLiteral("m/song.mp3"));
    const QString playlist = file(QStringLiteral("m/list.m3u"), "song.mp3\r\n/m/gone.mp3\r\n");

    prompt.files.push_back(playlist);
    page.tbrMain_ButtonClick(QStringLiteral("tbrOpen"));
    ASSERT_EQ(prompt.fileRequests.size(), 1u);
    EXPECT_EQ(prompt.fileRequests[0].kind, QStringLiteral("open"));
    EXPECT_EQ(prompt.fileRequests[0].filter, QStringLiteral("Playlist (*.M3U *.m3u)"));
    EXPECT_EQ(rowTexts(), (QStringList{"song", "gone"}));
    // The missing file is counted among the two entries and named as not found; it does not make
    // the opening fail.
    EXPECT_EQ(said().last(), std::make_pair(QStringLiteral("Playlist opened (2 Entries, 1 not found)."), 1));
    EXPECT_TRUE(page.Saved());
    EXPECT_FALSE(page.Changed());
    EXPECT_EQ(page.PlaylistFile(), playlist);

    // Unsaved changes refuse the open before any dialog.
    dropFiles({QStringLiteral("/m/x.mp3")});
    said();
    page.tbrMain_ButtonClick(QStringLiteral("tbrOpen"));
    EXPECT_EQ(said(), (QList<std::pair<QString, int>>{{QStringLiteral("Current Playlist is not saved."), 2}}));
    // The count has not moved, so the refusal came before any dialog was shown.
    EXPECT_EQ(prompt.fileRequests.size(), 1u);

    // After saving it opens; a cancelled dialog is silent.
    ASSERT_TRUE(page.SavePlaylist());
    said();
    prompt.files.push_back(QString());
    page.OpenPlaylist();
    EXPECT_TRUE(said().isEmpty());
    // Cancelling keeps the three rows: the list is not emptied until a file has been chosen.
    EXPECT_EQ(list->count(), 3);

    const QString full = file(QStringLiteral("m/full.m3u"), "song.mp3\r\n");
    prompt.files.push_back(full);
    page.OpenPlaylist();
    EXPECT_EQ(said().last(), std::make_pair(QStringLiteral("Playlist opened (1 Entries)."), 1));
    EXPECT_EQ(page.Entries(), QStringList{song});
    EXPECT_TRUE(prompt.unexpected.isEmpty());
}

TEST_F(PlaylistEditor, AnUnreadableOpenedPlaylistLeavesAnEmptyList)
{
    const QString junk = file(QStringLiteral("junk.m3u"), QByteArray("a.mp3\r\n\x00", 8));
    prompt.files.push_back(junk);
    page.OpenPlaylist();
    EXPECT_EQ(said().last(), std::make_pair(QStringLiteral("Unable to read Playlist: Tunewright - File '") + junk +
                                                QStringLiteral("' is no M3U playlist: line 2 holds binary data."),
                                            4));
    // The good first line is not kept either; an unreadable file gives no rows at all. The page
    // does take over its name, but not as a saved playlist.
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(page.PlaylistFile(), junk);
    EXPECT_FALSE(page.Saved());
    EXPECT_FALSE(page.Changed());
    // The size is unchanged, so the file was not written to.
    EXPECT_EQ(QFileInfo(junk).size(), 8);

    // After a saved playlist too: the next Save asks where to write instead of overwriting the file.
    const QString saved = file(QStringLiteral("saved.m3u"), "a.mp3\r\n");
    prompt.files.push_back(saved);
    page.OpenPlaylist();
    ASSERT_TRUE(page.Saved());
    prompt.files.push_back(junk);
    page.OpenPlaylist();
    EXPECT_FALSE(page.Saved());
    dropFiles({QStringLiteral("/m/x.mp3")});
    // Remembers how many dialogs there were, so the check below can show that this save opened
    // exactly one more.
    const std::size_t asked = prompt.fileRequests.size();
    prompt.files.push_back(QString());
    // PlaylistFile still names the unreadable file, and a save that trusted the name alone would
    // overwrite it. Because Saved is false the page asks for a file instead.
    EXPECT_FALSE(page.SavePlaylist());
    ASSERT_EQ(prompt.fileRequests.size(), asked + 1);
    EXPECT_EQ(prompt.fileRequests.back().kind, QStringLiteral("save"));
    EXPECT_EQ(QFileInfo(junk).size(), 8);
}

TEST_F(PlaylistEditor, AltKeysClickTheToolbarFromAnywhereOnThePage)
{
    prompt.files.push_back(QString());
    // The key goes to the read-only text field, away from the toolbar, and still has to reach the
    // page's command.
    QTest::keyClick(page.findChild<QLineEdit*>(QStringLiteral("txtFile")), Qt::Key_O, Qt::AltModifier);
    ASSERT_EQ(prompt.fileRequests.size(), 1u);
    EXPECT_EQ(prompt.fileRequests[0].kind, QStringLiteral("open"));

    // No value stands for a menu closed without a choice. That the queue is empty afterwards shows
    // that the menu was really opened.
    prompt.menuChoices.push_back(std::nullopt);
    QTest::keyClick(list, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(prompt.menuChoices.empty());

    QTest::keyClick(list, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(lastSaid(), QStringLiteral("No saved Playlist. Please open a Playlist first."));

    // Alt with Shift is no command; every command ran once.
    QTest::keyClick(list, Qt::Key_O, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(prompt.fileRequests.size(), 1u);
    EXPECT_TRUE(prompt.unexpected.isEmpty());
}

TEST_F(PlaylistEditor, ADoubleClickMakesTheEntryTheCurrentAudioFileForEveryPage)
{
    QStringList order;
    RecordingObserver player(QStringLiteral("ucPlayer"), &order);
    RecordingObserver tagEditor(QStringLiteral("ucTagEditor"), &order);
    const std::shared_ptr<AudioFile> shared = page.CurrentAudioFile();
    ASSERT_TRUE(g_pChangeManager->Exists(shared));
    // A newly made AudioFile finds the registered one, so the lookup does not go by object
    // identity. This is how independent pages come to share one subject.
    EXPECT_EQ(g_pChangeManager->GetSubject(std::make_shared<AudioFile>()), shared);
    shared->Attach(&player);
    shared->Attach(&tagEditor);

    fill(2);
    said();
    page.lvwPlaylist_DblClick(); // the first row is selected after the drop
    EXPECT_EQ(shared->Name(), QStringLiteral("/m/1.mp3"));
    // Observers are notified in the order in which they were attached.
    EXPECT_EQ(order, (QStringList{"ucPlayer", "ucTagEditor"}));
    EXPECT_EQ(player.received, shared);
    EXPECT_EQ(said(), (QList<std::pair<QString, int>>{{QStringLiteral("Please wait..."), 0},
                                                      {QStringLiteral("Playing file..."), 0}}));

    // Through the list's own double click on the second row.
    const QRect second = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(shared->Name(), QStringLiteral("/m/2.mp3"));
    EXPECT_EQ(txtFile(), QStringLiteral("/m/2.mp3"));

    list->clearSelection();
    order.clear();
    said();
    // With no row selected the handler stops after its first message: the audio file keeps its
    // name and no observer is called.
    page.lvwPlaylist_DblClick();
    EXPECT_EQ(said(), (QList<std::pair<QString, int>>{{QStringLiteral("Please wait..."), 0}}));
    EXPECT_TRUE(order.isEmpty());

    // Both observers are locals and go before the page and its audio file, so they are detached
    // while they still exist.
    shared->Detach(&player);
    shared->Detach(&tagEditor);
}

TEST_F(PlaylistEditor, AFailingObserverIsReportedWithTheStandardMessage)
{
    // Stands in for a player that cannot take the file. Its error passes through the notification
    // into the page's double-click handler, which has to catch it and show it.
    struct Failing : IObserver {
        void Update(const std::shared_ptr<ISubject>&) override
        {
            raiseError(5, QStringLiteral("ucPlayer::IObserver_Update()"), QStringLiteral("no player"));
        }
        QString Key() const override { return QStringLiteral("ucPlayer"); }
    } failing;
    page.CurrentAudioFile()->Attach(&failing);
    fill(1);
    page.lvwPlaylist_DblClick();
    ASSERT_EQ(prompt.requests.size(), 1u);
    // The message is built in layers: the error number, the handler that caught it, then the place
    // that raised it with its own text.
    EXPECT_EQ(
        prompt.requests[0].text,
        QStringLiteral("5\r\nucPlaylistEditor::lvwPlaylist_DblClick\r\nucPlayer::IObserver_Update() - no player"));
    // The observer is a local, and the page's audio file must not be left pointing at it.
    page.CurrentAudioFile()->Detach(&failing);
}

TEST_F(PlaylistEditor, TheFirstPageRegistersTheAudioFileAndLaterPagesShareIt)
{
    // The page registered the subject at its creation and received its own first notification.
    const std::shared_ptr<AudioFile> shared = page.CurrentAudioFile();
    ASSERT_TRUE(g_pChangeManager->Exists(shared));
    EXPECT_EQ(g_pChangeManager->GetSubject(shared), shared);

    QStringList order;
    RecordingObserver player(QStringLiteral("ucPlayer"), &order);
    // A new AudioFile is offered, but the call hands back the one already registered and attaches
    // the observer to that. Callers must go on with the result, not with the object they passed
    // in.
    const auto taken = followSubject(std::make_shared<AudioFile>(), &player);
    EXPECT_EQ(taken, shared);
    EXPECT_TRUE(order.isEmpty()); // a page that takes the subject over is not notified by it
    // The two are the page itself and the player.
    EXPECT_EQ(g_pChangeManager->Count(shared), 2);

    // With the player detached the page is the last one to follow the audio file, and its end
    // takes the subject out of the manager.
    taken->Detach(&player);
    page.Terminate();
    EXPECT_FALSE(g_pChangeManager->Exists(shared));
    page.Terminate(); // a second end does not detach again
    EXPECT_TRUE(prompt.requests.empty());

    // Without a change manager a page keeps its own object.
    g_pChangeManager.reset();
    // This page is created while the global manager is null, so it cannot find the shared audio
    // file and must not fail for lack of a manager.
    ucPlaylistEditor alone;
    ASSERT_NE(alone.CurrentAudioFile(), nullptr);
    EXPECT_NE(alone.CurrentAudioFile(), shared);
    alone.Terminate();
    // Puts a manager back, so that the fixture's teardown finds one as it does after the other
    // tests.
    g_pChangeManager = std::make_unique<ChangeManager>();
}

TEST_F(PlaylistEditor, FollowsThePartsStateTable)
{
    // The four values together make up the state compared after each event. The events run on one
    // page and each starts from the state the one before left, so a failing step can make later
    // ones fail too.
    struct State {
        bool saved, changed;
        QString file;
        int rows;
    };
    const auto state = [&] { return State{page.Saved(), page.Changed(), page.PlaylistFile(), list->count()}; };
    // The event's name is added to each check, since the line number inside the lambda is the same
    // for every step.
    const auto expect = [&](const char* event, const State& want) {
        const State got = state();
        EXPECT_EQ(got.saved, want.saved) << event;
        EXPECT_EQ(got.changed, want.changed) << event;
        EXPECT_EQ(got.file, want.file) << event;
        EXPECT_EQ(got.rows, want.rows) << event;
    };
    const QString listFile = file(QStringLiteral("m/list.m3u"), "a.mp3\r\nb.mp3\r\n");
    const QString junk = file(QStringLiteral("m/junk.m3u"), QByteArray("\x00", 1));
    const QString target = root + QStringLiteral("/saved.m3u");

    expect("creation", {false, false, QString(), 0});
    dropFiles({QStringLiteral("/m/x.mp3")});
    expect("files dropped", {false, true, QString(), 1});
    dropText(QStringLiteral("#MP3List#/m/y.mp3:#@:"));
    expect("drag text dropped", {false, true, QString(), 2});
    // The list has no file yet, so this save needs a name. The later saves go to the same file and
    // queue none.
    prompt.files.push_back(target);
    page.SavePlaylist();
    expect("saved", {true, false, target, 2});
    // The first row is still selected from the first drop, so exactly one of the two rows goes.
    QTest::keyClick(list, Qt::Key_Delete);
    expect("delete key", {true, true, target, 1});
    page.SavePlaylist();
    // Sorting a single row changes no order but still marks the list as changed.
    click("cmdSortAZ");
    expect("sort", {true, true, target, 1});
    page.SavePlaylist();
    prompt.answers.push_back(Answer::Yes);
    page.tbrMain_ButtonClick(QStringLiteral("tbrClear"));
    expect("clear", {true, false, target, 0});
    // Allowed because the list is empty, saved and unchanged. The dropped file takes the place of
    // the earlier one as the playlist file.
    dropFiles({listFile});
    expect("playlist dropped", {true, false, listFile, 2});
    prompt.files.push_back(junk);
    page.OpenPlaylist();
    // Not the page's saved playlist any more: the next Save asks where to write.
    expect("opened playlist not readable", {false, false, junk, 0});
    // The failed opening left the list unsaved but also empty and unchanged, so nothing stands in
    // the way of opening another.
    prompt.files.push_back(listFile);
    page.OpenPlaylist();
    expect("playlist opened", {true, false, listFile, 2});
    const QString missingFolder = root + QStringLiteral("/none/x.m3u");
    prompt.files.push_back(missingFolder);
    prompt.menuChoices.push_back(QStringLiteral("mnusSaveAs"));
    page.tbrMain_ButtonClick(QStringLiteral("tbrMenu"));
    // Save As restores the flags it set aside when the save fails.
    expect("save as failed", {true, false, missingFolder, 2});
    // No name is queued here: Save goes straight to the path that Save As left behind and fails
    // again. Unlike Save As it does not restore the flags, so the list ends up unsaved and
    // changed.
    page.tbrMain_ButtonClick(QStringLiteral("tbrSave"));
    expect("save failed", {false, true, missingFolder, 2});
    // The rows are still there, so New asks first. No gives them up, along with the name of the
    // file that could not be written.
    prompt.answers.push_back(Answer::No);
    page.tbrMain_ButtonClick(QStringLiteral("tbrNew"));
    expect("new, no", {false, false, QString(), 0});
    dropFiles({listFile});
    prompt.answers.push_back(Answer::Yes);
    page.tbrMain_ButtonClick(QStringLiteral("tbrDelete"));
    // The end state is not that of a new list: it has no file and no rows, but it counts as
    // changed.
    expect("playlist deleted", {false, true, QString(), 0});
}

// The Open and Save dialogs start where the playlist is, else where the last one was; never in the program's
// working folder.
TEST_F(PlaylistEditor, OpenAndSaveStartWhereThePlaylistIsOrWhereTheLastOneWas)
{
    // Gives the start of the latest dialog, or an empty string when there was none.
    const auto startedIn = [this] {
        return prompt.fileRequests.empty() ? QString() : prompt.fileRequests.back().folder;
    };
    const QString playlist = file(QStringLiteral("lists/old.m3u"), "/m/a.mp3\r\n");
    const QString lists = QFileInfo(playlist).absolutePath();

    // This first dialog is cancelled, so it leaves no folder to remember, and the next one starts
    // in the home folder again.
    prompt.files.push_back(QString());
    press("tbrOpen");
    EXPECT_EQ(startedIn(), QDir::homePath());
    prompt.files.push_back(playlist);
    press("tbrOpen");
    EXPECT_EQ(startedIn(), QDir::homePath());
    ASSERT_EQ(page.PlaylistFile(), playlist);

    // Save As of an opened playlist: at its file.
    prompt.files.push_back(QString());
    prompt.menuChoices.push_back(QStringLiteral("mnusSaveAs"));
    press("tbrMenu");
    EXPECT_EQ(startedIn(), playlist);

    // A new playlist has no file yet: the folder of the last one, for Save and for Open.
    prompt.answers.push_back(Answer::No);
    // New asks although the opened list is saved and unchanged, because it still has a row. The
    // queued No is used up here; left over, it would answer the question of the Clear below.
    press("tbrNew");
    ASSERT_TRUE(page.PlaylistFile().isEmpty());
    // Save needs a row, since an empty list is not saved and would show no dialog.
    dropFiles({QStringLiteral("/m/b.mp3")});
    prompt.files.push_back(QString());
    press("tbrSave");
    EXPECT_EQ(startedIn(), lists);
    prompt.answers.push_back(Answer::Yes);
    // The unsaved row would make Open refuse before its dialog appears, so the list is cleared
    // first.
    press("tbrClear");
    prompt.files.push_back(QString());
    press("tbrOpen");
    EXPECT_EQ(startedIn(), lists);
    // The five dialogs are two for Open, one for Save As, one for Save and the last Open; the
    // questions of New and Clear are not file requests.
    EXPECT_EQ(prompt.fileRequests.size(), 5u);
    EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join(QLatin1Char('\n')).toStdString();
}
