/*
 * Checks that a list greyed by an open edit ignores the mouse and the keyboard. Each case pairs
 * one kind of edit with one gesture: the test opens the edit on A.mp3, types a new text, lets
 * perform() send the gesture to the list, then looks for a change in selection, rows, typed text
 * or commands. It finishes the edit and compares file bytes with copies taken at the start, so a
 * gesture that turned the edit onto B.mp3 would show. The row has to be selected before the edit
 * opens, since the list is disabled from then on.
 */
#include "TagEditorFixture.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QTest>
#include <ostream>

// While a tag edit or an inline rename is open, the greyed list takes nothing the user does on it: no menu
// opens, the selection stays, and what was typed stays where it was typed.

namespace {

enum class OpenEdit { Tag, Rename };
enum class Gesture { RightPressOnOther, RightPressOnSame, MenuKey, ShiftF10, DoubleClickOnOther };

struct GateCase {
    OpenEdit edit;
    Gesture gesture;
    // Becomes the suffix of the test's name, so it must be unique among the cases and hold only
    // letters, digits or underscores.
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GateCase; without it a failure prints the raw bytes of the case.
void PrintTo(const GateCase& gate, std::ostream* out)
{
    *out << gate.name;
}

} // namespace

class TagEditorListGate : public TagEditorFixture, public ::testing::WithParamInterface<GateCase> {
protected:
    QLineEdit& box() const { return *page->findChild<QLineEdit*>(QStringLiteral("txtItemEdit")); }
    // In viewport coordinates, which is what the mouse events sent to the viewport expect.
    QPoint centre(const QString& path) const { return list().visualItemRect(row(path)).center(); }

    // The user's gesture on the list's viewport, with the context-menu request the window system makes of it.
    void perform(Gesture gesture, const QString& same, const QString& other)
    {
        QWidget* viewport = list().viewport();
        // QTest sends only the mouse or key event itself, so the menu request is built by hand.
        // sendEvent() returns after delivery, which lets the request live on the stack.
        const auto askForMenu = [viewport](QContextMenuEvent::Reason reason, const QPoint& at) {
            QContextMenuEvent request(reason, at, viewport->mapToGlobal(at));
            QApplication::sendEvent(viewport, &request);
        };
        switch (gesture) {
        case Gesture::RightPressOnOther:
        case Gesture::RightPressOnSame: {
            const QPoint at = centre(gesture == Gesture::RightPressOnOther ? other : same);
            QTest::mousePress(viewport, Qt::RightButton, {}, at);
            askForMenu(QContextMenuEvent::Mouse, at);
            QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
            break;
        }
        case Gesture::MenuKey:
            QTest::keyClick(viewport, Qt::Key_Menu);
            askForMenu(QContextMenuEvent::Keyboard, centre(same));
            break;
        case Gesture::ShiftF10:
            QTest::keyClick(viewport, Qt::Key_F10, Qt::ShiftModifier);
            askForMenu(QContextMenuEvent::Keyboard, centre(same));
            break;
        case Gesture::DoubleClickOnOther:
            // A double click includes a plain press, so a list that still listened would move the
            // selection to the other row.
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre(other));
            break;
        }
        // Runs whatever the gesture left queued, so that a late reaction shows in the caller's
        // checks.
        QApplication::processEvents();
    }
};

TEST_P(TagEditorListGate, NothingOnTheGreyedListReachesItAndOkChangesOnlyTheEditedFile)
{
    const GateCase gate = GetParam();
    const QString a = mp3("A.mp3", tagged("Old A"));
    const QString b = mp3("B.mp3", untagged());
    const std::vector<uint8_t> aBefore = bytes(a);
    const std::vector<uint8_t> bBefore = bytes(b);
    open();
    listFolder();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page));

    clickRow(a);
    ASSERT_EQ(list().selectedRows(), QList<QTreeWidgetItem*>{row(a)});
    QLineEdit* typedInto = nullptr;
    if (gate.edit == OpenEdit::Tag) {
        press("tbrEdit");
        typedInto = field("txtTitle");
    } else {
        QTest::keyClick(&list(), Qt::Key_F2);
        ASSERT_TRUE(box().isVisible());
        typedInto = &box();
    }
    ASSERT_FALSE(list().isEnabled());
    // With the old text selected, typing replaces it; the exact comparisons with "New A" rely on
    // that.
    typedInto->selectAll();
    QTest::keyClicks(typedInto, QStringLiteral("New A"));

    perform(gate.gesture, a, b);

    EXPECT_TRUE(prompt.unexpected.isEmpty())
        << "a menu or window opened: " << prompt.unexpected.join('\n').toStdString();
    prompt.unexpected.clear();
    EXPECT_EQ(list().selectedRows(), QList<QTreeWidgetItem*>{row(a)});
    EXPECT_EQ(list().count(), 2);
    EXPECT_FALSE(list().isEnabled());
    EXPECT_TRUE(typedInto->isVisible());
    EXPECT_EQ(typedInto->text(), QStringLiteral("New A"));
    if (gate.edit == OpenEdit::Tag) {
        EXPECT_TRUE(action("tbrSave")->isEnabled());
        for (const char* command : {"tbrDelete", "tbrRemove", "tbrRename"})
            EXPECT_FALSE(action(command)->isEnabled()) << command;
    } else {
        EXPECT_TRUE(page->itemEditRunning());
    }

    // Ok: the tag edit's Ok, or Enter in the rename box.
    if (gate.edit == OpenEdit::Tag) {
        press("tbrSave");
        EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag saved."), 1));
        EXPECT_EQ(readBack(a)->Title(), "New A");
        const std::vector<uint8_t> aAfter = bytes(a);
        // Must stop the test on a mismatch: the comparison below takes its length from aAfter
        // alone and would run past the end of a shorter aBefore.
        ASSERT_EQ(aAfter.size(), aBefore.size());
        // The ID3v1 tag fills the last 128 bytes, so in a file of 1000 bytes the first 872 must be
        // unchanged.
        EXPECT_TRUE(std::equal(aAfter.begin(), aAfter.end() - 128, aBefore.begin()));
    } else {
        QTest::keyClick(&box(), Qt::Key_Return);
        EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("File sucessfully renamed."), 1));
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name),
                  (QStringList{QStringLiteral("B.mp3"), QStringLiteral("New A.mp3")}));
        // A rename leaves the content alone, old tag included, so here the whole file is compared.
        EXPECT_EQ(bytes(folder() + QStringLiteral("/New A.mp3")), aBefore);
    }
    EXPECT_EQ(bytes(b), bBefore);
    // Nothing waited to act after the edit either.
    QApplication::processEvents();
    EXPECT_EQ(list().count(), 2);
}

// Two kinds of edit times five gestures, written out as ten cases because each carries its own
// name.
INSTANTIATE_TEST_SUITE_P(
    EditOrRenameTimesGesture, TagEditorListGate,
    ::testing::Values(GateCase{OpenEdit::Tag, Gesture::RightPressOnOther, "EditRightPressOnOther"},
                      GateCase{OpenEdit::Tag, Gesture::RightPressOnSame, "EditRightPressOnSame"},
                      GateCase{OpenEdit::Tag, Gesture::MenuKey, "EditMenuKey"},
                      GateCase{OpenEdit::Tag, Gesture::ShiftF10, "EditShiftF10"},
                      GateCase{OpenEdit::Tag, Gesture::DoubleClickOnOther, "EditDoubleClickOnOther"},
                      GateCase{OpenEdit::Rename, Gesture::RightPressOnOther, "RenameRightPressOnOther"},
                      GateCase{OpenEdit::Rename, Gesture::RightPressOnSame, "RenameRightPressOnSame"},
                      GateCase{OpenEdit::Rename, Gesture::MenuKey, "RenameMenuKey"},
                      GateCase{OpenEdit::Rename, Gesture::ShiftF10, "RenameShiftF10"},
                      GateCase{OpenEdit::Rename, Gesture::DoubleClickOnOther, "RenameDoubleClickOnOther"}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });
