#include "browse/ListView.h"
#include "editor/frmBatchView.h"
#include "editor/frmTrackNumber.h"
#include "widgets/frmProgress.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Enter presses the button that has the focus, else the window's default button; Esc is Cancel.
namespace {

QPushButton* button(QWidget& window, const char* name)
{
    return window.findChild<QPushButton*>(QLatin1String(name));
}

// Shows the window, puts the focus on `focus` (none: where the window put it) and presses `key` there.
void showAndPress(QDialog& window, QWidget* focus, Qt::Key key)
{
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    if (focus) {
        focus->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([focus] { return focus->hasFocus(); }));
    }
    QTest::keyClick(QApplication::focusWidget(), key);
}

} // namespace

TEST(WindowKeys, TheResultViewClosesOnEnterOnItsOk)
{
    frmBatchView view;
    view.setWindowTitle(QStringLiteral("Renaming Files result"));
    view.showOkButtonOnly(true);
    view.List()->addColumnHeader(QStringLiteral("File"));
    view.List()->addItem(QString(), QStringLiteral("a.mp3"));
    // Where the window puts the focus itself, and on Ok after the user moved it.
    for (QPushButton* focus : {static_cast<QPushButton*>(nullptr), button(view, "cmdOk")}) {
        showAndPress(view, focus, Qt::Key_Return);
        EXPECT_FALSE(view.isVisible()) << (focus ? "on Ok" : "as shown");
        EXPECT_TRUE(view.OkPressed()) << (focus ? "on Ok" : "as shown");
    }
}

TEST(WindowKeys, ConfirmationAndTrackNumberWindows)
{
    const struct {
        const char* name;
        const char* focus; // the button given the focus, or none
        Qt::Key key;
        bool okPressed;
    } cases[] = {
        {"Enter where the window puts the focus", nullptr, Qt::Key_Return, false},
        {"Enter on Ok", "cmdOk", Qt::Key_Return, true},
        {"keypad Enter on Ok", "cmdOk", Qt::Key_Enter, true},
        {"Enter on Cancel", "cmdCancel", Qt::Key_Return, false},
        {"Esc on Ok", "cmdOk", Qt::Key_Escape, false},
    };
    for (const auto& c : cases) {
        frmBatchView view;
        showAndPress(view, c.focus ? button(view, c.focus) : nullptr, c.key);
        EXPECT_FALSE(view.isVisible()) << "batch view, " << c.name;
        EXPECT_EQ(view.OkPressed(), c.okPressed) << "batch view, " << c.name;

        frmTrackNumber numbers;
        showAndPress(numbers, c.focus ? button(numbers, c.focus) : nullptr, c.key);
        EXPECT_FALSE(numbers.isVisible()) << "track numbers, " << c.name;
        EXPECT_EQ(numbers.OkPressed(), c.okPressed) << "track numbers, " << c.name;
    }
}

TEST(WindowKeys, TheProgressWindowCancelsOnEnterAndOnEsc)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        frmProgress progress;
        QSignalSpy cancelled(&progress, &frmProgress::CancelPressed);
        showAndPress(progress, button(progress, "cmdCancel"), key);
        EXPECT_EQ(cancelled.count(), 1) << key;
        EXPECT_FALSE(progress.isVisible()) << key;
    }
}
