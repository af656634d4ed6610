// The tag editor page shows the selection and nothing else: as rows leave it, by clicks, keys and commands, the
// panel, the caption, the MPEG information, the several-files strip and the commands follow.
#include "TagEditorFixture.h"

#include "browse/MP3List.h"
#include "browse/ucPanel.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

using Answer = PromptTypes::Answer;

// Holds the paths of three files and reads what the page shows through its child widgets, found by
// object name. The helpers need a page already opened.
class TagEditorSelection : public TagEditorFixture {
protected:
    // Three tagged files whose titles name them, listed, the page active so the keys find the focus.
    void openThree()
    {
        // The files have to exist before listFolder() fills the list from the folder.
        writeThree();
        open();
        listFolder();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page));
    }
    // Apart from openThree() so that a loop can restore deleted or changed files between passes
    // without opening the page again.
    void writeThree()
    {
        a = mp3("a.mp3", tagged("Alpha", 1));
        b = mp3("b.mp3", tagged("Beta", 2));
        c = mp3("c.mp3", tagged("Gamma", 3));
    }
    QString caption() const { return page->findChild<ucPanel*>("ucEditPanel")->Caption(); }
    QString mpegInfo() const { return page->findChild<QPlainTextEdit*>("txtMPEGInfo")->toPlainText(); }
    // isVisible() is true only if the parents are visible too, so this needs the page on the
    // screen.
    bool severalShown() const { return page->findChild<QWidget*>("picWarning")->isVisible(); }
    // The row's name cell on the screen.
    QPoint onScreen(const QString& path) const
    {
        // Global coordinates show a move of the whole list within the page; in viewport
        // coordinates the row would seem to stand still.
        return list().viewport()->mapToGlobal(list().visualItemRect(row(path)).topLeft());
    }

    QString a, b, c;
};

} // namespace

TEST_F(TagEditorSelection, ASelectionLeftEmptyShowsNoFileAndOffersNoCommandOnOne)
{
    // One way to leave the selection empty: the step that does it, and the names, relative to the
    // folder, of the files it must have deleted.
    struct Case {
        const char* name;
        std::function<void()> empty;
        QStringList gone; // files deleted
    };
    // Built before openThree() sets the paths. The steps capture this, so they read a, b and c
    // only when they run.
    const Case cases[] = {
        {"the Delete button on one row",
         [this] {
             clickRow(a);
             // Queued before the press, so that the answer is ready when the command asks.
             prompt.answers.push_back(Answer::Ok);
             press("tbrDelete");
         },
         {"a.mp3"}},
        {"Del on one row",
         [this] {
             clickRow(b);
             prompt.answers.push_back(Answer::Ok);
             key(Qt::Key_Delete);
         },
         {"b.mp3"}},
        {"Del on two rows",
         [this] {
             clickRow(a);
             clickRow(c, Qt::ControlModifier);
             // The 2 matches the two rows selected just above.
             pressOkInViews(2);
             key(Qt::Key_Delete);
         },
         {"a.mp3", "c.mp3"}},
        {"the Delete button on two rows",
         [this] {
             clickRow(b);
             clickRow(c, Qt::ShiftModifier);
             pressOkInViews(2);
             press("tbrDelete");
         },
         {"b.mp3", "c.mp3"}},
        {"the selected rows taken off the list",
         [this] {
             clickRow(a);
             clickRow(b, Qt::ControlModifier);
             // The choice waits in the queue until a menu opens and takes it, which is why an
             // emptied queue below proves that the menu came up.
             prompt.menuChoices.push_back(QStringLiteral("mnuRemoveSelected"));
             const QRect shown = list().visualItemRect(row(b));
             QTest::mousePress(list().viewport(), Qt::RightButton, {}, shown.center());
             QTest::mouseRelease(list().viewport(), Qt::RightButton, {}, shown.center());
             // A failed ASSERT leaves only this lambda; the loop goes on to its own checks.
             ASSERT_TRUE(prompt.menuChoices.empty()) << "the context menu did not open";
         },
         {}},
        {"a click below the rows",
         [this] {
             clickRow(b);
             const QRect last = list().visualItemRect(row(c));
             // Makes sure that the click 10 pixels under the last row still hits the viewport:
             // with a bottom of 60 the click is at 70 and the height must exceed 80.
             ASSERT_LT(last.bottom() + 20, list().viewport()->height());
             QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 10));
         },
         {}},
        {"a click below the rows after several",
         [this] {
             clickRow(a);
             clickRow(c, Qt::ShiftModifier);
             // The strip has to be up first, or its absence after the click would prove nothing.
             ASSERT_TRUE(severalShown());
             const QRect last = list().visualItemRect(row(c));
             QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 10));
         },
         {}},
        {"Ctrl+click on the only selected row",
         [this] {
             clickRow(c);
             // Ctrl+click toggles, so the second click takes c out again and leaves no row
             // selected.
             clickRow(c, Qt::ControlModifier);
         },
         {}},
    };
    openThree();
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        // The cases share one page and one folder, so each starts by putting back the files and
        // rows that the one before took away.
        writeThree();
        listFolder();
        one.empty();
        for (const QString& name : one.gone)
            EXPECT_FALSE(QFile::exists(folder() + QLatin1Char('/') + name)) << name.toStdString();
        // Everything below presumes an empty selection, so a step that failed to empty it ends the
        // test here.
        ASSERT_TRUE(list().selectedItems().isEmpty());

        EXPECT_EQ(caption(), QString());
        EXPECT_EQ(field("txtTitle")->text(), QString());
        EXPECT_EQ(field("txtComment")->text(), QString());
        EXPECT_TRUE(mpegInfo().isEmpty());
        EXPECT_FALSE(severalShown());
        for (const char* command : {"tbrEdit", "tbrRemove", "tbrRename", "tbrDelete", "tbrParse", "mnuEdit",
                                    "mnuRemove", "mnuDelete", "mnuRename"})
            EXPECT_FALSE(action(command)->isEnabled()) << command;

        // The commands' keys ask nothing and open nothing.
        prompt.requests.clear();
        for (Qt::Key letter : {Qt::Key_E, Qt::Key_M, Qt::Key_N, Qt::Key_D})
            key(letter, Qt::AltModifier);
        key(Qt::Key_Delete);
        // The streamed text is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(prompt.requests.empty()) << prompt.requests.front().text.toStdString();
        EXPECT_FALSE(action("tbrSave")->isEnabled());
        EXPECT_FALSE(page->tagPanel()->Enabled());

        // A row clicked next is shown whole.
        QTreeWidgetItem* next = list().item(1);
        ASSERT_NE(next, nullptr);
        // The path is taken from the row, because which of a, b and c is still listed differs from
        // case to case.
        const QString file = ListView::key(next);
        clickRow(file);
        // The caption is the file name without its extension, "c" for c.mp3.
        EXPECT_EQ(caption(), QFileInfo(file).completeBaseName());
        EXPECT_FALSE(field("txtTitle")->text().isEmpty());
        EXPECT_FALSE(mpegInfo().isEmpty());
        EXPECT_TRUE(action("tbrEdit")->isEnabled());
        EXPECT_TRUE(action("tbrDelete")->isEnabled());
    }
}

TEST_F(TagEditorSelection, RowsSelectedByCtrlAAfterAnEmptiedSelectionCanBeEdited)
{
    openThree();
    clickRow(b);
    clickRow(b, Qt::ControlModifier);
    ASSERT_FALSE(action("tbrEdit")->isEnabled());
    // Selects from the keyboard, so the commands must come back on without any row being clicked.
    key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(list().selectedItems().size(), 3);
    EXPECT_TRUE(severalShown());
    for (const char* command : {"tbrEdit", "tbrRemove", "tbrRename", "tbrDelete", "tbrParse"})
        EXPECT_TRUE(action(command)->isEnabled()) << command;
    // Alt+E opens one edit for all three rows and Alt+O saves it, so the year typed once must be
    // read back from each file.
    key(Qt::Key_E, Qt::AltModifier);
    QTest::mouseClick(field("txtYear"), Qt::LeftButton);
    type(QStringLiteral("2001"));
    key(Qt::Key_O, Qt::AltModifier);
    for (const QString& path : {a, b, c})
        EXPECT_EQ(readBack(path)->Year(), "2001") << path.toStdString();
}

TEST_F(TagEditorSelection, EditDuringAnInlineRenameEndsTheRenameAndOpensAWholeEdit)
{
    openThree();
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Alt+E" : "the Edit button");
        // Each pass renames a different file, a.mp3 to First.mp3 and then b.mp3 to Second.mp3, so
        // neither meets the other's result.
        const QString renamed = folder() + (byKey ? QStringLiteral("/First.mp3") : QStringLiteral("/Second.mp3"));
        // A copy, so the check that the old file is gone still has the old path.
        const QString from = byKey ? a : b;
        clickRow(from);
        key(Qt::Key_F2);
        auto* box = page->findChild<QLineEdit*>(QStringLiteral("txtItemEdit"));
        ASSERT_TRUE(box->isVisible());
        box->selectAll();
        // Types "First" without the extension; the file must still end up as First.mp3. Enter is
        // not pressed, so it is the Edit command that has to complete the rename.
        type(QFileInfo(renamed).completeBaseName());
        if (byKey)
            key(Qt::Key_E, Qt::AltModifier);
        else
            press("tbrEdit");

        // The rename is done...
        EXPECT_FALSE(box->isVisible());
        EXPECT_FALSE(page->itemEditRunning());
        EXPECT_TRUE(QFile::exists(renamed));
        EXPECT_FALSE(QFile::exists(from));
        // ...and the edit is open on the renamed file, whole: fields on, the list and the file commands off.
        EXPECT_TRUE(page->tagPanel()->Enabled());
        EXPECT_TRUE(field("txtTitle")->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), field("txtTitle"));
        EXPECT_FALSE(list().isEnabled());
        for (const char* command : {"tbrSave", "tbrCancel"})
            EXPECT_TRUE(action(command)->isEnabled()) << command;
        for (const char* command : {"tbrDelete", "tbrRemove", "tbrRename", "tbrRefresh"})
            EXPECT_FALSE(action(command)->isEnabled()) << command;
        // Delete's key finds nothing to delete under the edit.
        key(Qt::Key_D, Qt::AltModifier);
        // Nothing clears the requests in this test, so this also shows that the rename and the
        // opening of the edit asked nothing.
        EXPECT_TRUE(prompt.requests.empty());

        field("txtTitle")->selectAll();
        type(QStringLiteral("Typed"));
        key(Qt::Key_O, Qt::AltModifier);
        EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag saved."), 1));
        // Read through the new path: the save must follow the file to its new name.
        EXPECT_EQ(readBack(renamed)->Title(), "Typed");
        EXPECT_TRUE(list().isEnabled());
        // Keeps the members naming files that exist.
        if (byKey)
            a = renamed;
        else
            b = renamed;
    }
}

TEST_F(TagEditorSelection, RowsStayWhereTheyAreOnTheScreenAsTheSeveralFilesStripComesAndGoes)
{
    openThree();
    clickRow(a);
    // c is the last row, so anything that pushes the rows down moves it as well.
    const QPoint before = onScreen(c);
    ASSERT_FALSE(severalShown());
    clickRow(b, Qt::ControlModifier);
    ASSERT_TRUE(severalShown());
    EXPECT_EQ(onScreen(c), before);
    // A Ctrl+click made right after lands on the row aimed at.
    clickRow(c, Qt::ControlModifier);
    EXPECT_EQ(list().selectedItems().size(), 3);
    // A plain click reduces the selection to one row, which takes the strip away again.
    clickRow(a);
    ASSERT_FALSE(severalShown());
    EXPECT_EQ(onScreen(c), before);
}

TEST_F(TagEditorSelection, AnEditWhoseRowLeftTheListEndsWithAWordAndLeavesNothingTyped)
{
    openThree();
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "Ok" : "Cancel");
        writeThree();
        listFolder();
        clickRow(b);
        // Taken after writeThree(), which undoes what the pass before may have left in the file.
        const auto before = bytes(b);
        key(Qt::Key_E, Qt::AltModifier);
        ASSERT_TRUE(page->tagPanel()->Enabled());
        field("txtTitle")->selectAll();
        type(QStringLiteral("Typed"));
        // The row goes while the edit is open, as a program change of the list takes it.
        page->mp3List()->removeItem(row(b));
        if (save)
            key(Qt::Key_O, Qt::AltModifier);
        else
            key(Qt::Key_Escape);
        EXPECT_FALSE(action("tbrSave")->isEnabled()) << "the edit is over";
        EXPECT_FALSE(page->tagPanel()->Enabled());
        EXPECT_TRUE(list().isEnabled());
        // The title must be empty on both ways out, since no row is left for it to belong to.
        EXPECT_EQ(field("txtTitle")->text(), QString()) << "nothing typed stands as a file's tag";
        EXPECT_EQ(caption(), QString());
        EXPECT_FALSE(action("tbrEdit")->isEnabled());
        if (save) {
            // The message comes with a 2, where a successful save comes with a 1. Cancel has no
            // message checked.
            EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag not saved: the file is no longer in the list."), 2));
        }
        // Holds for Ok as well: without its row the edit must not write to the file.
        EXPECT_EQ(bytes(b), before);
    }
}
