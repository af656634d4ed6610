/*
 * Drives the tag editor page through its list: rename in place, the right-button menu, toolbar
 * commands, deletion and track numbering, mostly on MP3 files made in the fixture's folder. A page
 * test writes its files, calls open() and fills the list before it touches a row, because rows are
 * looked up by file path. Menus, questions and dialogs are answered through `prompt`, so the
 * answer has to be queued before the action that opens them, and what was asked is read back from
 * it afterwards. Outcomes are then compared in the files on disk, in the rows and in the page's
 * messages. Two plain tests do without the page: one for the helper that opens menus, one for the
 * arithmetic of track ranges.
 */
#include "TagEditorFixture.h"
#include "browse/MP3List.h"
#include "browse/mSubClass.h"
#include "core/AudioFile.h"
#include "core/TrackNumbering.h"
#include "editor/frmTrackNumber.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <sys/stat.h>

namespace {

using Answer = PromptTypes::Answer;

// Subfolders are left out, and capitals sort before small letters, so a renamed "New.mp3" stands
// ahead of "a.mp3" in the expected lists.
QStringList filesIn(const QString& folder)
{
    // Comparing the whole listing shows both that the new name is there and that the old one is
    // gone.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Adds the list's own moves to the fixture. The helpers work on the open page and on rows already
// listed, so they come after open() and the filling of the list.
class TagEditorList : public TagEditorFixture {
protected:
    // The box can be looked up before, during and after a rename, so its visibility, not its
    // existence, tells whether one is open.
    QLineEdit& box() const { return *page->findChild<QLineEdit*>(QStringLiteral("txtItemEdit")); }
    QAction* menuEntry(const char* name) const
    {
        // The search goes down through child objects at every depth, so it does not matter how
        // deep below the file menu an entry is owned. A misspelt name gives null, which the
        // callers dereference.
        return page->findChild<QMenu*>(QStringLiteral("mnuFileMenu"))->findChild<QAction*>(QLatin1String(name));
    }
    // Selects one row, presses F2 and types the text over the whole name.
    void renameInPlace(const QString& path, const QString& text)
    {
        // The rename starts only with exactly one row selected, so the selection is set here and
        // not left to the caller.
        click({path});
        QTest::keyClick(&list(), Qt::Key_F2);
        // A failed ASSERT leaves only this helper; the calling test runs on with its next line.
        ASSERT_TRUE(box().isVisible());
        // With the list disabled for the length of the rename, the keys that end it have to go to
        // the box.
        ASSERT_FALSE(list().isEnabled());
        // Selecting everything makes the typed text replace the old name. For an empty text
        // nothing is typed, and the old name stays in the box, selected.
        box().selectAll();
        QTest::keyClicks(&box(), text);
    }
    // The right button on a row; the menu opens through the seam, which chooses `entry` (none: closes it).
    void rightPress(const QString& path, std::optional<QString> entry = std::nullopt)
    {
        // Queued before the press, because the menu opens and is answered while the press is still
        // being handled. An empty queue afterwards proves that it opened.
        prompt.menuChoices.push_back(entry);
        // Taken once and used for the release too: the chosen entry may have removed the row by
        // then, as mnuRemoveSelected does.
        const QRect rect = list().visualItemRect(row(path));
        QTest::mousePress(list().viewport(), Qt::RightButton, {}, rect.center());
        EXPECT_TRUE(prompt.menuChoices.empty()) << "the context menu did not open";
        // The button comes up again, as the user's does: a button left down would reach the tests after this one.
        QTest::mouseRelease(list().viewport(), Qt::RightButton, {}, rect.center());
    }
    // Selects the rows, the current one last, as a Ctrl-click run ends.
    void selectWithCurrent(const QStringList& paths, const QString& current)
    {
        click(paths);
        // NoUpdate moves the current row without touching the selection; a plain setCurrentItem
        // would reduce several selected rows to this one.
        list().setCurrentItem(row(current), 0, QItemSelectionModel::NoUpdate);
    }
    // Reads the number from the file on disk, so it proves what was written and not what a row or
    // the panel displays.
    static int track(const QString& path) { return readBack(path)->Track(); }
};

TEST_F(TagEditorList, F2RenamesTheNameInPlaceAndKeepsTheExtensionLetterForLetter)
{
    // The mixed case in ".Mp3" is the point: only "New" is typed, and the result has to be
    // "New.Mp3", not "New.mp3".
    const QString old = mp3("Old.Mp3", tagged("Alpha"));
    open();
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(old)});
    // The list is filled by a drop here, so a row that came from dropping a file can be renamed
    // like one from a folder.
    page->handleDrop(*data);
    renameInPlace(old, QStringLiteral("New"));
    QTest::keyClick(&box(), Qt::Key_Return);

    const QString renamed = folder() + QStringLiteral("/New.Mp3");
    EXPECT_EQ(filesIn(folder()), QStringList{QStringLiteral("New.Mp3")});
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("File sucessfully renamed."), 1));
    // Rows are found by path, so finding this one shows that the row took over the new path and
    // not just the new text.
    ASSERT_NE(row(renamed), nullptr);
    EXPECT_EQ(row(renamed)->text(1), QStringLiteral("New"));
    EXPECT_FALSE(box().isVisible());
    EXPECT_TRUE(list().isEnabled());
    // The end of a rename has to undo everything its start set up: the box hidden, the list
    // enabled, the box no longer subclassed and no edit counted as running.
    EXPECT_FALSE(mSubClass::IsSubclassed(&box()));
    EXPECT_FALSE(page->itemEditRunning());
}

TEST_F(TagEditorList, TheRenameBoxStaysOverTheNameCellAndLeavesTheTitleFree)
{
    const QString a = mp3("A name much longer than its column shows in the list.mp3", tagged("Alpha"));
    open();
    page->show();
    listFolder();
    click({a});
    // The name column narrower than the name, as a user may drag it.
    list().setColumnWidth(1, 60);
    QTest::keyClick(&list(), Qt::Key_F2);
    ASSERT_TRUE(box().isVisible());
    const int index = list().indexOfTopLevelItem(row(a));
    const QRect nameCell = list().visualRect(list().model()->index(index, 1));
    const QRect titleCell = list().visualRect(list().model()->index(index, 2));
    // The box and the cells are measured in different coordinate systems. Going through global
    // coordinates puts the box into the viewport's, where visualRect() gives the cells.
    const auto inList = [this] {
        return QRect(list().viewport()->mapFromGlobal(box().mapToGlobal(QPoint(0, 0))), box().size());
    };
    const QRect shown = inList();
    EXPECT_GE(shown.left(), nameCell.left());
    EXPECT_LE(shown.right(), nameCell.right());
    EXPECT_FALSE(shown.intersects(titleCell));
    // Typing a longer name keeps it there.
    QTest::keyClicks(&box(), QStringLiteral(" and more"));
    // The position is measured again and not taken from `shown`, since typing could have widened
    // the box over the title.
    EXPECT_LE(inList().right(), nameCell.right());
    // Ends the rename without touching the file, so the test does not finish with an open box.
    QTest::keyClick(&box(), Qt::Key_Escape);
}

TEST_F(TagEditorList, TheListKeepsItsHorizontalPlaceAndRowHeightThroughClicksKeysEditRenameAndPlay)
{
    // A name of 250 bytes makes the File Name column far wider than the list; it is the first row.
    const QString longName = mp3(std::string(246, 'a') + ".mp3", tagged("Alpha"));
    // The second row gives the arrow keys somewhere to go, and its height serves as the measure
    // for every later step.
    const QString other = mp3("b.mp3", untagged());
    open();
    listFolder();
    QScrollBar& sideways = *list().horizontalScrollBar();
    // Without a column wider than the viewport there would be nothing to scroll to, and the checks
    // for an unmoved list would pass without proving anything.
    ASSERT_GT(list().columnWidth(1), list().viewport()->width());
    const int height = list().visualItemRect(row(other)).height();
    // Checks both things that may not change after a step: the sideways position, still 0, and the
    // height of the untouched row.
    const auto unmoved = [&](const char* step) {
        EXPECT_EQ(sideways.value(), 0) << step;
        EXPECT_EQ(list().visualItemRect(row(other)).height(), height) << step;
    };

    // A click in the wide name cell, then the arrow keys.
    const QRect nameCell = list().visualRect(list().model()->index(list().indexOfTopLevelItem(row(longName)), 1));
    // The cell reaches past the right edge of the viewport, so its centre may lie outside. The
    // click goes 10 pixels inside the edge instead, still within the cell.
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {},
                      QPoint(list().viewport()->width() - 10, nameCell.center().y()));
    ASSERT_EQ(list().selectedItem(), row(longName));
    unmoved("click");
    // Down and Up end on the starting row, so the current row changes twice while the following
    // checks can still use the same file.
    QTest::keyClick(&list(), Qt::Key_Down);
    QTest::keyClick(&list(), Qt::Key_Up);
    ASSERT_EQ(list().selectedItem(), row(longName));
    unmoved("keys");
    press("tbrEdit");
    unmoved("edit");
    press("tbrCancel");
    unmoved("cancel");
    // Renaming in place empties the name cell while the box is open.
    QTest::keyClick(&list(), Qt::Key_F2);
    ASSERT_TRUE(box().isVisible());
    unmoved("F2");
    // End drops the selection, Backspace removes the last "a" and "z" replaces it: 246 letters
    // become 245 and a "z". The name keeps its length, so the column stays wider than the list.
    QTest::keyClick(&box(), Qt::Key_End);
    QTest::keyClick(&box(), Qt::Key_Backspace);
    QTest::keyClicks(&box(), QStringLiteral("z"));
    QTest::keyClick(&box(), Qt::Key_Return);
    const QString renamed = folder() + QLatin1Char('/') + QString(245, QLatin1Char('a')) + QStringLiteral("z.mp3");
    ASSERT_NE(row(renamed), nullptr);
    unmoved("rename");
    press("tbrPlay");
    EXPECT_EQ(page->audioFile()->Name(), renamed);
    unmoved("play");

    // Scrolled by the user, the list stays where the user put it, also through a sort by a header click.
    QTest::keyClick(&sideways, Qt::Key_PageDown);
    const int chosen = sideways.value();
    // A position above 0 is needed here; otherwise the comparison at the end could not tell a kept
    // position from a list that was never scrolled.
    ASSERT_GT(chosen, 0);
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, list().visualItemRect(row(other)).center());
    QTest::keyClick(&list(), Qt::Key_Up);
    QHeaderView& header = *list().header();
    // Asks the header which column lies under its middle, because after the sideways scroll the
    // first columns may be out of sight.
    const int column = header.logicalIndexAt(header.width() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      QPoint(header.sectionViewportPosition(column) + 5, header.height() / 2));
    EXPECT_EQ(sideways.value(), chosen);
    EXPECT_EQ(list().visualItemRect(row(other)).height(), height);
}

TEST_F(TagEditorList, EscRestoresTheCellAndTheSameTextCommitsWithoutMoving)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    open();
    listFolder();
    // The content is compared byte by byte, since a rename may change the name but nothing inside
    // the file.
    const auto before = bytes(a);

    renameInPlace(a, QStringLiteral("Other"));
    // The name cell is empty while the box is open, so giving it up has to put the old text back,
    // not merely hide the box.
    EXPECT_EQ(row(a)->text(1), QString());
    QTest::keyClick(&box(), Qt::Key_Escape);
    EXPECT_EQ(row(a)->text(1), QStringLiteral("a"));
    EXPECT_EQ(filesIn(folder()), QStringList{QStringLiteral("a.mp3")});
    EXPECT_TRUE(list().isEnabled());

    renameInPlace(a, QStringLiteral("a"));
    // Enter on the number pad is a different key code from Return; both have to commit.
    QTest::keyClick(&box(), Qt::Key_Enter);
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("File sucessfully renamed."), 1));
    EXPECT_EQ(filesIn(folder()), QStringList{QStringLiteral("a.mp3")});
    EXPECT_EQ(bytes(a), before);
    EXPECT_EQ(row(a)->text(1), QStringLiteral("a"));

    // A change of letter case alone is carried out.
    renameInPlace(a, QStringLiteral("A"));
    // On a file system that tells case apart, "A.mp3" is free here, so the rename goes through.
    // Where a file of that name exists already, the same typing is refused.
    QTest::keyClick(&box(), Qt::Key_Return);
    EXPECT_EQ(filesIn(folder()), QStringList{QStringLiteral("A.mp3")});
    EXPECT_EQ(bytes(folder() + QStringLiteral("/A.mp3")), before);
}

TEST_F(TagEditorList, AnUnchangedNameCommitsWithoutErrorWhateverItHolds)
{
    // Names a file may already have that a rename would not give it: a C1 control, and characters refused in a
    // new name.
    const QString c1 = mp3("x\xC2\x85y.mp3", tagged("Alpha"));
    const QString reserved = mp3("a:b*.mp3", tagged("Beta"));
    open();
    listFolder();
    for (const QString& path : {c1, reserved}) {
        SCOPED_TRACE(path.toStdString());
        // The box holds the name without its extension, so that is what it is compared with:
        // "a:b*" for "a:b*.mp3".
        const QString name = QFileInfo(path).completeBaseName();
        clickRow(path);
        QTest::keyClick(&list(), Qt::Key_F2);
        // If the box altered a character on the way in, Return would no longer commit the same
        // name but ask for a new one, with characters a new name may not hold.
        ASSERT_EQ(box().text(), name);
        QTest::keyClick(&box(), Qt::Key_Return);
        EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("File sucessfully renamed."), 1));
        EXPECT_TRUE(QFile::exists(path));
        ASSERT_NE(row(path), nullptr);
        EXPECT_EQ(row(path)->text(1), name);
    }
}

TEST_F(TagEditorList, FocusLeavingTheBoxCommitsTheRename)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    open();
    listFolder();
    // Qt gives keyboard focus only to widgets of the active window, so without this the box could
    // neither gain nor lose it.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page));
    renameInPlace(a, QStringLiteral("Moved"));
    // Focus can leave the box only after it has arrived there, so the test waits for that before
    // it moves the focus on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box().hasFocus(); }, 2000));
    page->findChild<QComboBox*>(QStringLiteral("cmbFormat"))->setFocus();
    // The commit may follow the focus change a little later, so the test waits for the end of the
    // edit before it looks at the folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->itemEditRunning(); }, 2000));
    EXPECT_EQ(filesIn(folder()), QStringList{QStringLiteral("Moved.mp3")});
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("File sucessfully renamed."), 1));
}

TEST_F(TagEditorList, ARenameOntoAnotherFileIsRefusedAndBothFilesStay)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    // Needs a file system that tells case apart; elsewhere this would be the same file as a.mp3.
    const QString upper = mp3("A.mp3", tagged("Upper"));
    open();
    listFolder();
    const auto aBytes = bytes(a), bBytes = bytes(b), upperBytes = bytes(upper);

    struct Case {
        const char* typed;
        QString taken;
    };
    // "A" differs from "a" in case only, but is a file of its own.
    for (const Case& c : {Case{"b", b}, Case{"A", upper}}) {
        SCOPED_TRACE(c.typed);
        renameInPlace(a, QString::fromLatin1(c.typed));
        QTest::keyClick(&box(), Qt::Key_Return);
        // The message names the file in the way by its full path. For "A" that is the capital one,
        // which shows that the clash was not put down to the file being renamed.
        EXPECT_EQ(lastMessage(),
                  qMakePair(QStringLiteral("The file '") + c.taken + QStringLiteral("' already exists."), 4));
        // The second round renames the same row again, so a refusal has to leave the page ready
        // for another try.
        EXPECT_EQ(row(a)->text(1), QStringLiteral("a"));
        EXPECT_TRUE(list().isEnabled());
    }
    // All three are compared, the target as well as the source, because a rename that overwrote
    // would lose the target's content.
    EXPECT_EQ(bytes(a), aBytes);
    EXPECT_EQ(bytes(b), bBytes);
    EXPECT_EQ(bytes(upper), upperBytes);
}

TEST_F(TagEditorList, AnEmptyOrPathLikeNameIsRefusedAndTheCellGetsItsTextBack)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    // The folder exists so that "sub/x" would be a possible move. Without it the rename would fail
    // anyway, and the refusal would prove nothing.
    QDir(folder()).mkdir(QStringLiteral("sub"));
    open();
    listFolder();
    // Two of these lead to another folder, one holds a backslash, one is a lone dot and one is
    // empty; all get the same kind of message.
    for (const char* typed : {"", "../x", "sub/x", "x\\y", "."}) {
        SCOPED_TRACE(typed);
        renameInPlace(a, QString::fromLatin1(typed));
        // For the empty case nothing has been typed, so the old name is still there, selected.
        // Without the Backspace, Return would commit "a" unchanged and report success.
        if (!*typed)
            QTest::keyClick(&box(), Qt::Key_Backspace);
        QTest::keyClick(&box(), Qt::Key_Return);
        const QPair<QString, int> message = lastMessage();
        EXPECT_TRUE(message.first.startsWith(QStringLiteral("The file name '"))) << message.first.toStdString();
        EXPECT_EQ(message.second, 4);
        EXPECT_EQ(row(a)->text(1), QStringLiteral("a"));
        EXPECT_EQ(filesIn(folder()), QStringList{QStringLiteral("a.mp3")});
        EXPECT_TRUE(QDir(folder() + QStringLiteral("/sub")).isEmpty());
    }
}

TEST_F(TagEditorList, AFolderChosenWhileThePageIsHiddenIsListedOnlyOnceItIsShown)
{
    mp3("a.mp3", tagged("Alpha"));
    mp3("b.mp3", tagged("Beta"));
    open();
    page->hide();
    emit explorer.NodeClick();
    EXPECT_EQ(list().count(), 0);

    page->show();
    // Whatever the showing itself sets off has to be over before the counters are cleared, so that
    // they record only the second NodeClick.
    QApplication::processEvents();
    counters.clear();
    emit explorer.NodeClick();
    EXPECT_EQ(list().count(), 2);
    ASSERT_GE(counters.size(), 2);
    // The count starts again at 0 and ends at the number of files. The values between are left
    // open, so the page may report its progress in any steps.
    EXPECT_EQ(counters.first(), QStringLiteral("0 (0:00:00)"));
    EXPECT_EQ(counters.last(), QStringLiteral("2 (0:00:00)"));
    EXPECT_TRUE(page->isEnabled());
    EXPECT_TRUE(list().isVisible());
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("picData"))->isVisible());
}

TEST_F(TagEditorList, F2WithTwoRowsOrNoneStartsNothing)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    open();
    listFolder();
    click({a, b});
    QTest::keyClick(&list(), Qt::Key_F2);
    EXPECT_FALSE(box().isVisible());
    // Clearing the selection does not clear the current row, so this shows that F2 goes by what is
    // selected and not by where the focus is.
    list().clearSelection();
    QTest::keyClick(&list(), Qt::Key_F2);
    EXPECT_FALSE(box().isVisible());
    EXPECT_TRUE(list().isEnabled());

    // The menu entry starts the same rename as F2.
    click({a});
    rightPress(a, QStringLiteral("mnuRenameFileManually"));
    EXPECT_TRUE(box().isVisible());
    EXPECT_EQ(box().text(), QStringLiteral("a"));
    QTest::keyClick(&box(), Qt::Key_Escape);
}

TEST_F(TagEditorList, RightPressMovesASingleSelectionButKeepsSeveral)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    const QString c = mp3("c.mp3", tagged("Gamma"));
    open();
    listFolder();

    click({a});
    // With one row selected, the right button moves the selection to the row under it, and the
    // panel follows: the menu then speaks of the file that was pressed.
    rightPress(b);
    EXPECT_EQ(list().selectedRows(), QList<QTreeWidgetItem*>{row(b)});
    EXPECT_EQ(page->tagPanel()->Title(), QStringLiteral("Beta"));
    EXPECT_TRUE(menuEntry("mnuTrackNumberingAutomatically")->isEnabled());

    click({a, b});
    // With several rows selected, a press on a row outside them changes nothing, so the menu still
    // acts on the rows the user picked.
    rightPress(c);
    EXPECT_TRUE(row(a)->isSelected());
    EXPECT_TRUE(row(b)->isSelected());
    EXPECT_FALSE(row(c)->isSelected());

    list().clearSelection();
    rightPress(c);
    EXPECT_FALSE(row(c)->isSelected());
    EXPECT_FALSE(page->findChild<QMenu*>(QStringLiteral("mnuTrackNumbering"))->menuAction()->isEnabled());
    for (const char* entry : {"mnuTrackNumberingAutomatically", "mnuTrackNumberingFile", "mnuTrackNumberingManually"})
        EXPECT_FALSE(menuEntry(entry)->isEnabled()) << entry;
    // The range runs from 1 to the number of selected rows, so no selection reads "1 - 0" where
    // three rows read "1 - 3".
    EXPECT_EQ(menuEntry("mnuTrackNumberingAutomatically")->text(), QStringLiteral("Automatically (1 - 0)"));
}

TEST_F(TagEditorList, ListEntriesOfTheContextMenuRemoveRowsAndLeaveTheFiles)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    open();
    listFolder();
    click({a});
    rightPress(a, QStringLiteral("mnuRemoveSelected"));
    EXPECT_EQ(list().count(), 1);
    EXPECT_NE(row(b), nullptr);
    click({b});
    rightPress(b, QStringLiteral("mnuRemoveAll"));
    EXPECT_EQ(list().count(), 0);
    // Both files are still in the folder: these entries empty the list only.
    EXPECT_EQ(filesIn(folder()).size(), 2);
    // Nothing is left to edit, rename or delete.
    EXPECT_EQ(page->tagPanel()->Title(), QString());
    for (const char* command : {"tbrEdit", "tbrRemove", "tbrRename", "tbrDelete"})
        EXPECT_FALSE(action(command)->isEnabled()) << command;
}

TEST_F(TagEditorList, ParseIsOnForSeveralRowsOnlyAndADisabledButtonDoesNothing)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    open();
    listFolder();
    click({a, b});
    EXPECT_TRUE(action("tbrParse")->isEnabled());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("picWarning"))->isVisible());
    // The way back matters too: going from two rows to one has to turn Parse off and hide the
    // warning.
    click({a});
    EXPECT_FALSE(action("tbrParse")->isEnabled());
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("picWarning"))->isVisible());
    EXPECT_TRUE(action("tbrRemove")->isEnabled());

    // Remove on one row asks first; Cancel leaves the file as it was.
    const auto before = bytes(a);
    prompt.answers.push_back(Answer::Cancel);
    page->tbrMain_ButtonClick(QStringLiteral("tbrRemove"));
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests.back().text, QStringLiteral("Do you really want to REMOVE the ID3v1x TAG?"));
    EXPECT_EQ(bytes(a), before);

    action("tbrRemove")->setEnabled(false);
    // Calling the handler directly passes by the button, so the page itself has to check whether
    // the command is enabled. No answer is queued, and the number of questions stays at 1.
    page->tbrMain_ButtonClick(QStringLiteral("tbrRemove"));
    EXPECT_EQ(prompt.requests.size(), 1u);
}

TEST_F(TagEditorList, OptionsMenuTogglesTheEditPanelAndTheDropMode)
{
    mp3("a.mp3", tagged("Alpha"));
    open();
    listFolder();
    QAction* toggle = page->findChild<QAction*>(QStringLiteral("mnuVisibilityEditPanel"));
    // Measured in the page's coordinates, so the value can be compared after the layout around the
    // list has changed.
    const int listTop = list().mapTo(page, QPoint()).y();

    prompt.menuChoices.push_back(QStringLiteral("mnuVisibilityEditPanel"));
    page->tbrMain_ButtonClick(QStringLiteral("tbrOptions"));
    // Lets the layout settle after the panel is hidden; read too early, the list's top edge would
    // still be the old one.
    QApplication::processEvents();
    EXPECT_FALSE(page->IsEditPanelVisible());
    // The entry's text names what the next choice will do, so it turns round with the panel.
    EXPECT_EQ(toggle->text(), QStringLiteral("Show Edit Panel"));
    EXPECT_LT(list().mapTo(page, QPoint()).y(), listTop);

    prompt.menuChoices.push_back(QStringLiteral("mnuVisibilityEditPanel"));
    page->tbrMain_ButtonClick(QStringLiteral("tbrOptions"));
    EXPECT_TRUE(page->IsEditPanelVisible());
    EXPECT_EQ(toggle->text(), QStringLiteral("Hide Edit Panel"));

    prompt.menuChoices.push_back(QStringLiteral("mnuAddFiles"));
    page->tbrMain_ButtonClick(QStringLiteral("tbrOptions"));
    // The two drop modes exclude each other: choosing one has to take the mark from the other.
    EXPECT_TRUE(page->findChild<QAction*>(QStringLiteral("mnuAddFiles"))->isChecked());
    EXPECT_FALSE(page->findChild<QAction*>(QStringLiteral("mnuReplaceFiles"))->isChecked());
}

// A menu that triggers its choice itself, as QMenu::exec does.
class SelfTriggeringMenu : public WindowPrompt {
public:
    int runDialog(QDialog&) override { return 0; }
    QAction* popupMenu(QMenu& menu, const QPoint&) override
    {
        QAction* chosen = menu.actions().constFirst();
        // Both signals go out before the action is returned, so the caller gets an action that has
        // already fired. Triggering it once more would run the command twice.
        emit menu.triggered(chosen);
        chosen->trigger();
        return chosen;
    }
};

TEST(PopupAndTrigger, ARealMenuChoiceFiresOnceAndAScriptedOneToo)
{
    QMenu menu;
    int fired = 0;
    QObject::connect(menu.addAction(QStringLiteral("One")), &QAction::triggered, [&fired] { ++fired; });
    SelfTriggeringMenu real;
    setWindowPrompt(&real);
    popupAndTrigger(menu, QPoint());
    EXPECT_EQ(fired, 1);
    {
        ScriptedPrompt scripted;
        scripted.menuChoices.push_back(QStringLiteral("one"));
        // Scripted choices are matched by object name, not by the text shown, so the action needs
        // a name before it can be chosen.
        menu.actions().constFirst()->setObjectName(QStringLiteral("one"));
        popupAndTrigger(menu, QPoint());
    }
    // The counter runs on from the first part: 1 from the menu that fires itself plus 1 from the
    // scripted choice. A double trigger in either would overshoot.
    EXPECT_EQ(fired, 2);
    // `real` lives only as long as this test, so the pointer to it may not stay installed.
    setWindowPrompt(nullptr);
}

// ---- track numbering

TEST(TrackNumberingRange, FileTrackEndsTheRunWhenItCanElseStartsIt)
{
    struct Case {
        int count, track;
        bool offered;
        int start, end;
    };
    // The file's track ends the run if the run then starts at 1 or above: 3 files and track 7 give
    // 7 - 3 + 1 = 5, so 5 to 7. Track 2 would start at 0, so it starts the run instead, 2 to 4.
    // Track 3 is the border case, 1 to 3. A track of 0 or less offers no range.
    for (const Case& c : {Case{3, 7, true, 5, 7}, Case{3, 2, true, 2, 4}, Case{3, 3, true, 1, 3},
                          Case{3, 0, false, 0, 0}, Case{1, 9, true, 9, 9}, Case{3, -4, false, 0, 0}}) {
        int32_t start = 0, end = 0;
        EXPECT_EQ(TrackNumbering::FileTrackRange(c.count, c.track, start, end), c.offered) << c.track;
        if (c.offered) {
            EXPECT_EQ(start, c.start);
            EXPECT_EQ(end, c.end);
            int32_t back1 = 0, back2 = 0;
            // The range travels as text and is split again later, so joining and splitting have to
            // give back the same two numbers.
            TrackNumbering::SplitRange(TrackNumbering::JoinRange(start, end), back1, back2);
            EXPECT_EQ(back1, start);
            EXPECT_EQ(back2, end);
        }
    }
    EXPECT_EQ(TrackNumbering::JoinRange(5, 7), QStringLiteral("5;7"));
}

TEST_F(TagEditorList, FileTrackEntryTakesItsRangeFromTheCurrentFilesName)
{
    const QString x = mp3("Band - LP - 01.First.mp3", tagged("First"));
    const QString y = mp3("Band - LP - 02.Second.mp3", tagged("Second"));
    const QString z3 = mp3("Band - LP - 03.Third.mp3", tagged("Third"));
    const QString z7 = mp3("Band - LP - 07.Seventh.mp3", tagged("Seventh"));
    const QString none = mp3("No track here.mp3", tagged("None"));
    open();
    listFolder();
    struct Case {
        QString current;
        const char* caption;
        const char* range;
        bool enabled;
    };
    for (const Case& c : {Case{z7, "Automatically from File Track (5 - 7)", "5;7", true},
                          Case{y, "Automatically from File Track (2 - 4)", "2;4", true},
                          Case{z3, "Automatically from File Track (1 - 3)", "1;3", true},
                          Case{none, "Automatically from File Track (-)", "", false}}) {
        SCOPED_TRACE(c.caption);
        // `other` and `third` are chosen to differ from the current file and from each other, so
        // three files are selected in every round and each range is three long.
        const QString other = c.current == x ? y : x;
        const QString third = c.current == none ? z3 : none;
        // The current row supplies the number. The other two have different numbers in their names
        // or none, so taking the wrong row would show in the caption.
        selectWithCurrent({other, third, c.current}, c.current);
        rightPress(c.current);
        EXPECT_EQ(menuEntry("mnuTrackNumberingAutomatically")->text(), QStringLiteral("Automatically (1 - 3)"));
        EXPECT_EQ(menuEntry("mnuTrackNumberingFile")->text(), QString::fromLatin1(c.caption));
        // The entry carries its range as data, "5;7" for track 7, and an empty text when the name
        // holds no track.
        EXPECT_EQ(menuEntry("mnuTrackNumberingFile")->data().toString(), QString::fromLatin1(c.range));
        EXPECT_EQ(menuEntry("mnuTrackNumberingFile")->isEnabled(), c.enabled);
    }

    // Choosing the entry numbers the selected files 5, 6 and 7 in list order.
    selectWithCurrent({x, y, z7}, z7);
    rightPress(z7, QStringLiteral("mnuTrackNumberingFile"));
    // The number in a file's own name does not count here: x is named 01 but gets 5, because it is
    // the first of the selected rows.
    EXPECT_EQ(track(x), 5);
    EXPECT_EQ(track(y), 6);
    EXPECT_EQ(track(z7), 7);
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Track number(s) successfully set"), 1));
}

TEST_F(TagEditorList, NumberingSkipsAnUntaggedFileAndGivesItsNumberToNoOther)
{
    // The old track is 9, outside the range 1 to 4, so each number found later was written by this
    // run.
    const QString a = mp3("a.mp3", tagged("A", 9));
    const QString b = mp3("b.mp3", untagged());
    const QString c = mp3("c.mp3", tagged("C", 9));
    const QString d = mp3("d.mp3", tagged("D", 9));
    open();
    listFolder();
    const auto untaggedBytes = bytes(b);
    selectWithCurrent({a, b, c, d}, d);
    rightPress(d, QStringLiteral("mnuTrackNumberingAutomatically"));
    EXPECT_EQ(track(a), 1);
    // b takes up number 2 although nothing is written to it. The files after it keep the number of
    // their place in the selection, 3 and 4.
    EXPECT_EQ(track(c), 3);
    EXPECT_EQ(track(d), 4);
    EXPECT_EQ(bytes(b), untaggedBytes);
    // The whole record is searched, not just the last message, because reading the files again
    // after the run can add messages behind this one.
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QPair<QString, int>& m) {
        return m == qMakePair(QStringLiteral("3 Track number(s) successful, 1 Track number(s) failed: b.mp3"), 2);
    }));
    // The rows show the new numbers at once.
    EXPECT_EQ(row(c)->text(5), QStringLiteral("3"));
}

TEST_F(TagEditorList, AReadOnlyFileFailsByItsOwnBitAndTheRunGoesOn)
{
    const QString a = mp3("a.mp3", tagged("A", 9));
    const QString locked = mp3("b.mp3", tagged("B", 9));
    const QString c = mp3("c.mp3", tagged("C", 9));
    open();
    listFolder();
    // The write permission goes only after the list was filled, so the page cannot know of it from
    // the listing.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
    const auto lockedBytes = bytes(locked);
    selectWithCurrent({a, locked, c}, a);
    page->SetTrackNumbers(1);
    EXPECT_EQ(track(a), 1);
    // The locked file uses up number 2 in the same way as an untagged one, so c still gets 3.
    EXPECT_EQ(track(c), 3);
    EXPECT_EQ(bytes(locked), lockedBytes);
    EXPECT_EQ(modeOf(locked) & 0777, 0444u) << "numbering never clears the read-only flag";
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QPair<QString, int>& m) {
        return m == qMakePair(
                        QStringLiteral("2 Track number(s) successful, 1 Track number(s) failed: b.mp3 (read-only)"), 2);
    }));
}

TEST_F(TagEditorList, NumberingAVersionOneZeroTagMakesItOneOneWithTheCommentCut)
{
    Mp3Fixture::Recipe old = tagged("Old");
    // Without a track the fixture writes a version 1.0 tag, in which the comment may fill all 30
    // bytes.
    old.tag.track = -1;
    old.tag.comment = std::string(30, 'c');
    const QString a = mp3("a.mp3", old);
    open();
    listFolder();
    selectWithCurrent({a}, a);
    page->SetTrackNumbers(1);
    fennick::EID3TagConstants type{};
    const auto tag = readBack(a, &type);
    EXPECT_EQ(type, fennick::ID3V11);
    EXPECT_EQ(tag->Track(), 1);
    // Version 1.1 keeps the track in the last two bytes of the comment field, a zero and the
    // number, so 28 of the 30 letters remain.
    EXPECT_EQ(tag->Comment(), std::string(28, 'c'));
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QPair<QString, int>& m) {
        return m == qMakePair(QStringLiteral("Track number(s) successfully set"), 1);
    }));
    // The panel read the file again after the run.
    EXPECT_EQ(page->tagPanel()->Track(), 1);
}

TEST_F(TagEditorList, TheHiddenManualEntryShowsItsFormAndChangesNothing)
{
    const QString a = mp3("a.mp3", tagged("A", 9));
    open();
    listFolder();
    const auto before = bytes(a);
    for (bool ok : {true, false}) {
        prompt.dialogs.push_back([ok](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Track Numbering"));
            auto* start = dialog.findChild<QComboBox*>(QStringLiteral("cmbStartNo"));
            EXPECT_EQ(start->count(), 10);
            // The list offers 1 to 10, so the entry at index 9 is "10".
            EXPECT_EQ(start->itemText(9), QStringLiteral("10"));
            EXPECT_EQ(start->currentText(), QStringLiteral("1"));
            EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->isDefault());
            dialog.findChild<QPushButton*>(ok ? QStringLiteral("cmdOk") : QStringLiteral("cmdCancel"))->click();
            return dialog.result();
        });
        // This answers the message box that follows the form; the form itself is answered by the
        // function queued above.
        prompt.answers.push_back(Answer::Ok);
        // Called directly, since the entry is hidden and cannot be picked from the menu.
        page->mnuTrackNumberingManually_Click();
        ASSERT_FALSE(prompt.requests.empty());
        EXPECT_EQ(prompt.requests.back().text, ok ? QStringLiteral("Ok pressed") : QStringLiteral("Cancel pressed"));
        EXPECT_EQ(prompt.requests.back().icon, PromptTypes::Icon::None);
        EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Not yet implemented"), 4));
    }
    EXPECT_EQ(bytes(a), before);
    EXPECT_FALSE(menuEntry("mnuTrackNumberingManually")->isVisible());
}

TEST_F(TagEditorList, DelAndTheMenuDeleteOneRowButTheKeyAndButtonTakeEverySelectedRow)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    open();
    listFolder();
    const auto askedDelete = [this] {
        // The check for an empty list has to come first, because back() on an empty container is
        // undefined.
        return !prompt.requests.empty() &&
               prompt.requests.back().text.startsWith(QStringLiteral("Do you really want to delete the file\r\n"));
    };

    // One row: Del asks about that file.
    click({a});
    prompt.answers.push_back(Answer::Cancel);
    QTest::keyClick(&list(), Qt::Key_Delete);
    EXPECT_TRUE(askedDelete());
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("File not deleted."), 2));

    // Two rows: the menu entry still asks about the selected row alone...
    selectWithCurrent({a, b}, b);
    prompt.requests.clear();
    prompt.answers.push_back(Answer::Cancel);
    rightPress(b, QStringLiteral("mnuDelete"));
    EXPECT_TRUE(askedDelete());
    // No dialog was opened, so the entry asked its one-file question although two rows were
    // selected.
    EXPECT_TRUE(prompt.dialogNames.isEmpty());

    // ...while Del and the Delete button list every selected file in the batch window.
    for (int round = 0; round < 2; ++round) {
        // Rejecting the batch window leaves both files in place, so the second round starts from
        // the same two selected rows as the first.
        prompt.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
        if (round == 0)
            QTest::keyClick(&list(), Qt::Key_Delete);
        else
            page->tbrMain_ButtonClick(QStringLiteral("tbrDelete"));
        EXPECT_EQ(prompt.dialogNames.size(), round + 1);
        EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Operation cancelled."), 1));
    }
    EXPECT_EQ(filesIn(folder()), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
}

TEST_F(TagEditorList, ToolbarCommandsRunTheOneFileOrTheSeveralFilesOperation)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    open();
    listFolder();
    const auto aBytes = bytes(a), bBytes = bytes(b);
    struct Case {
        const char* key;
        const char* question; // start of the one-file question
        const char* window;   // caption of the several-files window
    };
    const Case cases[] = {
        {"tbrRemove", "Do you really want to REMOVE the ID3v1x TAG?", "Removing Tags"},
        {"tbrRename", "Do you really want to rename the MP3-File?\r\n", "Renaming Files"},
        {"tbrDelete", "Do you really want to delete the file\r\n", "Deleting Files"},
        {"tbrParse", nullptr, "Generate Tags"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Parse has no question because it works on several rows only, so its one-file half is
        // left out.
        if (c.question) {
            click({a});
            prompt.requests.clear();
            prompt.answers.push_back(Answer::Cancel);
            page->tbrMain_ButtonClick(QString::fromLatin1(c.key));
            ASSERT_EQ(prompt.requests.size(), 1u);
            EXPECT_TRUE(prompt.requests.back().text.startsWith(QString::fromLatin1(c.question)))
                << prompt.requests.back().text.toStdString();
        }
        // Passing through one row makes the two-row selection a fresh change in every round, and
        // with it the state of the buttons.
        click({a});
        click({a, b});
        QString caption;
        prompt.dialogs.push_back([&caption](QDialog& dialog) {
            // Records which window came up and rejects it at once, so no command gets as far as
            // changing a file.
            caption = dialog.windowTitle();
            return int(QDialog::Rejected);
        });
        prompt.requests.clear();
        page->tbrMain_ButtonClick(QString::fromLatin1(c.key));
        EXPECT_EQ(caption, QString::fromLatin1(c.window));
        // With several files the window takes the place of the question; both together would ask
        // the user twice.
        EXPECT_TRUE(prompt.requests.empty());
    }
    EXPECT_EQ(bytes(a), aBytes);
    EXPECT_EQ(bytes(b), bBytes);
    EXPECT_EQ(filesIn(folder()), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
}

TEST_F(TagEditorList, RowsMovingDuringARenameDoNotRedirectItToAnotherFile)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    const QString c = mp3("c.mp3", tagged("Gamma"));
    open();
    listFolder();
    // b is the second row when the rename starts. Once a's row is gone, the second row is c, so an
    // edit that remembered only the place would rename c.
    renameInPlace(b, QStringLiteral("New"));
    // A row above the edited one goes away while the box is open: the edited file moves up one place.
    page->mp3List()->removeItem(row(a));
    QTest::keyClick(&box(), Qt::Key_Return);
    // a.mp3 is still listed here because only its row was removed, not the file.
    EXPECT_EQ(filesIn(folder()),
              (QStringList{QStringLiteral("New.mp3"), QStringLiteral("a.mp3"), QStringLiteral("c.mp3")}));
    EXPECT_EQ(row(c)->text(1), QStringLiteral("c"));
}

// Row 65,536 is 0 in 16 bits, which read as "no rename running": the box stayed open and the list disabled.
TEST_F(TagEditorList, TheInlineRenameWorksOnARowPast65536)
{
    const QString real = mp3("last.mp3", tagged("Last"));
    open();
    // Rows of files that are not there: the rename needs only the file it renames.
    list().setSorted(false);
    list().beginFill();
    // The loop adds 65,535 rows, so the real file added after them becomes row 65,536. Sorting is
    // off, which keeps it last in spite of its name.
    for (int index = 1; index < 65536; ++index) {
        const QString name = QStringLiteral("f%1").arg(index, 5, 10, QLatin1Char('0'));
        list().addItem(QStringLiteral("/no such folder/") + name + QStringLiteral(".mp3"), QStringList{QString(), name},
                       QString());
    }
    list().endFill();
    page->mp3List()->addItem(real, QStringLiteral("MP3File"), QStringLiteral("MP3FileWithoutTag"));
    // indexOf() counts from 1, while the model counts from 0: the same row is 65535 in the model
    // index used for its name cell below.
    ASSERT_EQ(list().indexOf(row(real)), 65536);

    QTest::keyClick(&list(), Qt::Key_Home);
    // End brings the last row into view and selects it by key, so the box has a visible cell to
    // stand on.
    QTest::keyClick(&list(), Qt::Key_End);
    ASSERT_EQ(list().selectedItem(), row(real));
    QTest::keyClick(&list(), Qt::Key_F2);
    ASSERT_TRUE(box().isVisible());
    // The box stands on the edited row, and typing keeps it inside that row's name cell.
    const QRect nameCell = list().visualRect(list().model()->index(65535, 1));
    box().selectAll();
    QTest::keyClicks(&box(), QStringLiteral("Renamed at the end of a long list"));
    const QRect shown(list().viewport()->mapFromGlobal(box().mapToGlobal(QPoint(0, 0))), box().size());
    // The same top edge shows that the box was placed by the full row number; one cut to 16 bits
    // would point to another row.
    EXPECT_EQ(shown.top(), nameCell.top());
    EXPECT_LE(shown.right(), nameCell.right());
    QTest::keyClick(&box(), Qt::Key_Return);

    EXPECT_FALSE(box().isVisible());
    EXPECT_TRUE(list().isEnabled());
    EXPECT_FALSE(page->itemEditRunning());
    EXPECT_EQ(filesIn(folder()), QStringList{QStringLiteral("Renamed at the end of a long list.mp3")});
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("File sucessfully renamed."), 1));
}

TEST_F(TagEditorList, F5DuringAnInlineRenameWaitsForItsEnd)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    mp3("b.mp3", tagged("Beta"));
    open();
    listFolder();
    renameInPlace(a, QStringLiteral("New"));
    // This file appears after the listing, so its row can come only from a refresh, which makes it
    // the sign of whether one has run.
    const QString arrived = mp3("c.mp3", tagged("Gamma"));
    // Refilling the list now would take away the row being edited, so the key may neither close
    // the box nor change its text.
    QTest::keyClick(&box(), Qt::Key_F5);
    EXPECT_TRUE(box().isVisible());
    EXPECT_EQ(box().text(), QStringLiteral("New"));
    EXPECT_FALSE(list().isEnabled());
    EXPECT_EQ(row(arrived), nullptr);
    QTest::keyClick(&box(), Qt::Key_Return);
    EXPECT_EQ(filesIn(folder()),
              (QStringList{QStringLiteral("New.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}));
    // The refresh asked for meanwhile follows the rename.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(arrived) != nullptr; }));
    // After the refill the renamed file has a row under its new path, so the refresh read the
    // folder as the rename had left it.
    EXPECT_NE(row(folder() + QStringLiteral("/New.mp3")), nullptr);
    EXPECT_TRUE(list().isEnabled());
}
