/*
 * Sends key events to a window to check that an Alt shortcut belonging to a page acts when its
 * letter is released, once per press, and wins over the menu bar's mnemonic for the same letter.
 * The window filters its field's events: each goes first to keepForPage, then to completed, and
 * what neither claims goes on as usual. The tests read the outcome from the `acted` counter, the
 * field's text and the menu's visibility.
 */
#include "widgets/AltShortcutKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window whose menu bar has "&Services", with a page-like field that acts on Alt+S itself.
class Window : public QMainWindow {
public:
    Window()
    {
        services = menuBar()->addMenu(QStringLiteral("&Services"));
        services->addAction(QStringLiteral("None"));
        field = new QLineEdit(this);
        setCentralWidget(field);
        field->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Asked first: an event kept here stops at once, and completed() is not shown it.
        if (keys.keepForPage(*event))
            return true;
        if (keys.completed(*event) == Qt::Key_S) {
            ++acted;
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }

    AltShortcutKeys keys{{Qt::Key_S}};
    QMenu* services = nullptr;
    QLineEdit* field = nullptr;
    int acted = 0;
};

class AltShortcutKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        window.activateWindow();
        // Qt matches a menu mnemonic only in the active window, so without this wait the menu
        // could stay closed for the wrong reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.field->setFocus();
    }
    Window window;
};

} // namespace

TEST_F(AltShortcutKeysTest, ThePageTakesItsKeyFromTheFieldAndFromTheMenuBar)
{
    QTest::keyClicks(window.field, QStringLiteral("Song"));
    QTest::keyClick(window.field, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(window.acted, 1);
    EXPECT_EQ(window.field->text(), QStringLiteral("Song"));
    EXPECT_FALSE(window.services->isVisible());
    // Another Alt letter is no key of the page: it goes its usual way.
    QTest::keyClick(window.field, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(window.acted, 1);
}

TEST_F(AltShortcutKeysTest, TheLetterComingUpAfterAltStillCompletesTheShortcutOnce)
{
    QTest::keyPress(window.field, Qt::Key_S, Qt::AltModifier);
    QTest::keyRelease(window.field, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(window.acted, 0);
    // Alt is already up, so this release carries no modifier; the earlier Alt+S press is what
    // makes it count.
    QTest::keyRelease(window.field, Qt::Key_S, Qt::NoModifier);
    EXPECT_EQ(window.acted, 1);
    // A plain S later is typed and acts on nothing.
    QTest::keyClick(window.field, Qt::Key_S);
    EXPECT_EQ(window.acted, 1);
    // Just the one letter: the Alt+S before it typed nothing.
    EXPECT_EQ(window.field->text(), QStringLiteral("s"));
    // With Shift as well it is no shortcut.
    QTest::keyClick(window.field, Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(window.acted, 1);
}

TEST_F(AltShortcutKeysTest, AHeldShortcutActsOnceOnItsLastRelease)
{
    QTest::keyPress(window.field, Qt::Key_S, Qt::AltModifier);
    // Each round is a release and a press flagged as auto-repeat (the last argument), so none of
    // these three releases may act.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_S, Qt::AltModifier, QString(), true);
        QApplication::sendEvent(window.field, &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::AltModifier, QString(), true);
        QApplication::sendEvent(window.field, &press);
    }
    EXPECT_EQ(window.acted, 0);
    QTest::keyRelease(window.field, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(window.acted, 1);
    EXPECT_TRUE(window.field->text().isEmpty());
}
