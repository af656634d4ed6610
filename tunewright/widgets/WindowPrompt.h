#pragma once

class QAction;
class QDialog;
class QMenu;
class QPoint;

// The seam for modal windows and pop-up menus, beside the questions of core/Prompt: the screens run
// them through here so that tests script them and no test blocks on a window.
class WindowPrompt {
public:
    virtual ~WindowPrompt() = default;
    // Runs a modal dialog and returns its result code (QDialog::Accepted or Rejected).
    virtual int runDialog(QDialog& dialog) = 0;
    // Shows a pop-up menu; the chosen action, or null.
    virtual QAction* popupMenu(QMenu& menu, const QPoint& globalPos) = 0;
};

// The program-wide window prompt; the Qt one unless a test installed another, and one that cancels every
// dialog unseen while the program leaves unattended (core/Prompt).
WindowPrompt& windowPrompt();
// Installs a window prompt (not owned); null restores the Qt one.
void setWindowPrompt(WindowPrompt* replacement);
// Shows the menu through the window prompt and triggers the chosen action exactly once: a real menu
// has already triggered it, a scripted one has not. The chosen action, or null.
QAction* popupAndTrigger(QMenu& menu, const QPoint& globalPos);
