#pragma once

#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

// The commands of an edit menu for one text box, and the tests that tell which of them can run now.
// Every member fails with an AppError while no text box is set or after it was destroyed.
class cTextBox : public QObject {
    Q_OBJECT
public:
    explicit cTextBox(QObject* parent = nullptr);

    // The text box the commands act on (not owned).
    void setTextBox(QLineEdit* textBox);

    void Cut();
    void Copy();
    void Paste();
    void Undo();
    void SelectAll();

    bool CanCut() const;
    bool CanCopy() const;
    bool CanPaste() const;
    bool CanUndo() const;
    bool CanSelectAll() const;

    // Replaces the selection with text; nothing happens when nothing is selected. Without the undo flag
    // the box's undo history is emptied, so the change cannot be undone.
    void ReplaceSelection(const QString& text, bool undo);
    // Removes the selection; nothing happens when nothing is selected.
    void Delete(bool undo);

    // Kept only while a text box is set.
    void setDisableContextMenu(bool disable);
    bool DisableContextMenu() const { return m_disableContextMenu; }
    void setContextMenu(QMenu* menu) { m_contextMenu = menu; }
    void setMenuObject(QWidget* menuObject) { m_menuObject = menuObject; }

    // When installed on the text box: a right click pops up ContextMenu instead of the box's own menu,
    // once both ContextMenu and MenuObject are set.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit& box() const;

    QPointer<QLineEdit> m_textBox;
    QPointer<QMenu> m_contextMenu;
    QPointer<QWidget> m_menuObject;
    bool m_disableContextMenu = false;
};
