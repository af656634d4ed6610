/*
 * Runs edit-menu commands on one line edit and tells which of them can run. The commands and tests
 * reach the edit through box(), which raises an error when there is none, and both ways of
 * changing the selection meet in ReplaceSelection. Apart from these, an event filter puts a
 * supplied menu in place of the edit's own and shows it through the shared window prompt.
 */
#include "widgets/cTextBox.h"

#include "core/AppError.h"
#include "core/basUtilities.h"
#include "widgets/WindowPrompt.h"
#include "widgets/modTextBox.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

cTextBox::cTextBox(QObject* parent) : QObject(parent) {}

void cTextBox::setTextBox(QLineEdit* textBox)
{
    m_textBox = textBox;
}

QLineEdit& cTextBox::box() const
{
    // The guarded pointer turns null when the edit is destroyed, so this covers both cases. The
    // call must not return, or the next line would dereference null.
    if (!m_textBox)
        raiseObjectNotSet(QStringLiteral("cTextBox"));
    return *m_textBox;
}

// A read-only box refuses cut and paste, as the edit control does.
void cTextBox::Cut()
{
    QLineEdit& textBox = box();
    if (!textBox.isReadOnly())
        textBox.cut();
}

void cTextBox::Copy()
{
    box().copy();
}

void cTextBox::Paste()
{
    QLineEdit& textBox = box();
    if (!textBox.isReadOnly())
        textBox.paste();
}

void cTextBox::Undo()
{
    QLineEdit& textBox = box();
    if (textBox.isUndoAvailable())
        textBox.undo();
}

void cTextBox::SelectAll()
{
    modTextBox::SelectAllText(&box());
}

bool cTextBox::CanCut() const
{
    const QLineEdit& textBox = box();
    return textBox.hasSelectedText() && !textBox.isReadOnly();
}

bool cTextBox::CanCopy() const
{
    return box().hasSelectedText();
}

bool cTextBox::CanPaste() const
{
    // Called only for its error when no box is set; the clipboard test itself does not use the
    // box.
    box();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

bool cTextBox::CanUndo() const
{
    return box().isUndoAvailable();
}

bool cTextBox::CanSelectAll() const
{
    const QLineEdit& textBox = box();
    // A selection of even part of the text makes this false.
    return !textBox.text().isEmpty() && !textBox.hasSelectedText();
}

void cTextBox::ReplaceSelection(const QString& text, bool undo)
{
    QLineEdit& textBox = box();
    if (!textBox.hasSelectedText())
        return;
    if (undo) {
        // insert replaces the selection as one more edit in the undo history.
        textBox.insert(text);
        return;
    }
    // setText empties the undo history, which is what a change that cannot be undone means.
    const int start = textBox.selectionStart();
    // Replaced by position, so the same words elsewhere stay untouched: in "abcd" with "bc"
    // selected, start is 1, and "X" gives "aXd" with the cursor at 2.
    QString replaced = textBox.text();
    replaced.replace(start, textBox.selectedText().size(), text);
    textBox.setText(replaced);
    textBox.setCursorPosition(start + int(text.size()));
}

void cTextBox::Delete(bool undo)
{
    // Not QLineEdit::del(): with nothing selected it removes the character after the cursor.
    ReplaceSelection(QString(), undo);
}

void cTextBox::setDisableContextMenu(bool disable)
{
    if (m_textBox)
        m_disableContextMenu = disable;
}

bool cTextBox::eventFilter(QObject* watched, QEvent* event)
{
    // Both are guarded pointers, so once either object is destroyed the box's own menu comes back.
    if (event->type() != QEvent::ContextMenu || !m_contextMenu || !m_menuObject)
        return QObject::eventFilter(watched, event);
    try {
        windowPrompt().popupMenu(*m_contextMenu, static_cast<QContextMenuEvent*>(event)->globalPos());
    } catch (...) {
        // A failing menu must not take the text box's events with it.
        basUtilities::LogUnhandled(QStringLiteral("cTextBox::eventFilter"));
    }
    // The event counts as handled even after a failure, so the box's own menu does not open as
    // well.
    return true;
}
