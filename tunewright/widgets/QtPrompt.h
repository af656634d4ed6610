/*
 * Implements in one stateless class both the questions and file choosers of Prompt and the dialogs
 * and menus of WindowPrompt.
 */
#pragma once

#include "core/Prompt.h"
#include "widgets/WindowPrompt.h"

// The prompt that talks to the user through Qt's modal windows.
class QtPrompt : public Prompt, public WindowPrompt {
public:
    PromptTypes::Answer ask(QWidget* owner, const PromptRequest& request) override;
    int runDialog(QDialog& dialog) override;
    // Null when the menu is closed without a choice.
    QAction* popupMenu(QMenu& menu, const QPoint& globalPos) override;
    QString chooseOpenFile(QWidget* owner, const QString& caption, const QString& folder,
                           const QString& filter) override;
    // An empty string means the user cancelled.
    QString chooseSaveFile(QWidget* owner, const QString& caption, const QString& folder, const QString& filter,
                           const QString& defaultSuffix) override;
    QString chooseFolder(QWidget* owner, const QString& caption, const QString& folder) override;
};
