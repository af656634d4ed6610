/*
 * Tests the edit commands that cTextBox runs on a QLineEdit it is given, and the helper that
 * selects a whole box. Each test attaches a box with setTextBox, sets a selection or cursor, then
 * checks both the Can... answers and the effect of the command. The box is not owned: it can be
 * swapped, locked or destroyed while the command object lives on. Tests using the clipboard set
 * its content first, as it is shared by the whole process.
 */
#include "ScriptedPrompt.h"

#include "core/AppError.h"
#include "widgets/cTextBox.h"
#include "widgets/modTextBox.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

TEST(cTextBox, AvailabilityFollowsSelectionAndLock)
{
    QLineEdit box(QStringLiteral("abc"));
    cTextBox commands;
    commands.setTextBox(&box);

    EXPECT_TRUE(commands.CanSelectAll());
    EXPECT_FALSE(commands.CanCut());
    EXPECT_FALSE(commands.CanCopy());

    box.setSelection(1, 1);
    // A selection of only "b" is enough to turn Select All off; the whole text need not be
    // selected.
    EXPECT_FALSE(commands.CanSelectAll());
    EXPECT_TRUE(commands.CanCut());
    EXPECT_TRUE(commands.CanCopy());

    box.setReadOnly(true);
    // Locking the box takes away Cut, which would change the text, but leaves Copy.
    EXPECT_FALSE(commands.CanCut());
    EXPECT_TRUE(commands.CanCopy());

    box.setText(QString());
    EXPECT_FALSE(commands.CanSelectAll());
}

TEST(cTextBox, NothingSelectedMeansNoChange)
{
    QLineEdit box(QStringLiteral("abc"));
    box.setCursorPosition(1);
    cTextBox commands;
    commands.setTextBox(&box);

    // Both the undoable and the plain form must leave the text alone when only a cursor is set.
    commands.Delete(true);
    commands.Delete(false);
    commands.ReplaceSelection(QStringLiteral("X"), true);
    commands.ReplaceSelection(QStringLiteral("X"), false);
    EXPECT_EQ(box.text(), QStringLiteral("abc"));
}

TEST(cTextBox, UndoableDeleteComesBack)
{
    QLineEdit box(QStringLiteral("abc"));
    cTextBox commands;
    commands.setTextBox(&box);
    box.setSelection(1, 1);

    commands.Delete(true);
    EXPECT_EQ(box.text(), QStringLiteral("ac"));
    ASSERT_TRUE(commands.CanUndo());
    commands.Undo();
    EXPECT_EQ(box.text(), QStringLiteral("abc"));
}

TEST(cTextBox, ReplaceWithoutUndoCannotBeUndone)
{
    QLineEdit box(QStringLiteral("abcd"));
    cTextBox commands;
    commands.setTextBox(&box);
    box.setSelection(1, 2);

    // The selection of 2 from position 1 is "bc", so "abcd" becomes "aXYZd" and the cursor ends
    // behind the new text, at 1 + 3 = 4.
    commands.ReplaceSelection(QStringLiteral("XYZ"), false);
    EXPECT_EQ(box.text(), QStringLiteral("aXYZd"));
    EXPECT_EQ(box.cursorPosition(), 4);
    EXPECT_FALSE(commands.CanUndo());
    // Calling Undo with nothing to undo must be harmless, not bring "bc" back.
    commands.Undo();
    EXPECT_EQ(box.text(), QStringLiteral("aXYZd"));

    box.setSelection(0, 1);
    // After a replacement that left no history, an undoable one must start recording again.
    commands.ReplaceSelection(QStringLiteral("Q"), true);
    EXPECT_EQ(box.text(), QStringLiteral("QXYZd"));
    EXPECT_TRUE(commands.CanUndo());
}

TEST(cTextBox, ClipboardCommands)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QLineEdit source(QStringLiteral("Motörhead"));
    QLineEdit target(QStringLiteral("[]"));
    cTextBox commands;
    commands.setTextBox(&source);
    EXPECT_FALSE(commands.CanPaste());

    commands.SelectAll();
    EXPECT_EQ(source.selectedText(), QStringLiteral("Motörhead"));
    commands.Copy();
    EXPECT_EQ(clipboard->text(), QStringLiteral("Motörhead"));
    EXPECT_TRUE(commands.CanPaste());

    // The first three characters, "Mot", move to the clipboard and replace the full word copied
    // before.
    source.setSelection(0, 3);
    commands.Cut();
    EXPECT_EQ(source.text(), QStringLiteral("örhead"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("Mot"));

    // The same command object now works on another box; the paste lands between the brackets at
    // cursor position 1.
    commands.setTextBox(&target);
    target.setCursorPosition(1);
    commands.Paste();
    EXPECT_EQ(target.text(), QStringLiteral("[Mot]"));
    clipboard->clear();
}

TEST(cTextBox, AReadOnlyBoxRefusesCutAndPasteButCopies)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("new"));
    QLineEdit box(QStringLiteral("locked"));
    box.setReadOnly(true);
    cTextBox commands;
    commands.setTextBox(&box);
    box.setSelection(0, 3);
    commands.Cut();
    EXPECT_EQ(box.text(), QStringLiteral("locked"));
    // A refused Cut must not touch the clipboard either, or the user's earlier content would be
    // lost.
    EXPECT_EQ(clipboard->text(), QStringLiteral("new"));
    commands.Paste();
    EXPECT_EQ(box.text(), QStringLiteral("locked"));
    commands.Copy();
    EXPECT_EQ(clipboard->text(), QStringLiteral("loc"));
    clipboard->clear();
}

TEST(cTextBox, WithoutATextBoxEveryCommandFails)
{
    cTextBox commands;
    EXPECT_THROW(commands.Cut(), AppError);
    EXPECT_THROW(static_cast<void>(commands.CanPaste()), AppError);

    // Without a box the setting does not stick: it reads back as false, and the call does not
    // throw.
    commands.setDisableContextMenu(true);
    EXPECT_FALSE(commands.DisableContextMenu());
    {
        // The box dies at the end of this block while still attached. The next command must notice
        // that and throw instead of using the dead pointer.
        QLineEdit box;
        commands.setTextBox(&box);
        commands.setDisableContextMenu(true);
        EXPECT_TRUE(commands.DisableContextMenu());
    }
    try {
        commands.Delete(true);
        FAIL() << "a destroyed text box must fail";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number, ErrorNumbers::ObjectNotSet);
    }
}

TEST(cTextBox, InstalledFilterShowsTheOwnMenuOnlyWhenBothAreSet)
{
    ScriptedPrompt scripted;
    QLineEdit box;
    QWidget owner;
    QMenu menu;
    cTextBox commands;
    commands.setTextBox(&box);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));

    commands.setContextMenu(&menu);
    // A menu without an owner window is not enough: false lets the event go on to the box's normal
    // handling.
    EXPECT_FALSE(commands.eventFilter(&box, &event));
    EXPECT_TRUE(scripted.menuChoices.empty());

    commands.setMenuObject(&owner);
    // One scripted answer without a choice stands for a menu closed unused. The list being empty
    // afterwards shows that the menu was asked for, and true still stops the event.
    scripted.menuChoices = {std::nullopt};
    EXPECT_TRUE(commands.eventFilter(&box, &event));
    EXPECT_TRUE(scripted.menuChoices.empty());
    EXPECT_TRUE(scripted.unexpected.isEmpty());
}

TEST(modTextBox, SelectAllTextSelectsEverything)
{
    QLineEdit box(QStringLiteral("Café"));
    box.setCursorPosition(2);
    modTextBox::SelectAllText(&box);
    EXPECT_EQ(box.selectionStart(), 0);
    EXPECT_EQ(box.selectedText(), QStringLiteral("Café"));
}

} // namespace
