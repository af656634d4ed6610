#pragma once

#include "core/Prompt.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Replays scripted answers and records every request. An unexpected prompt answers the default and is
// recorded as a failure, so a forgotten answer fails the test instead of hanging it. Installs itself
// for its lifetime.
class ScriptedPrompt : public Prompt {
public:
    ScriptedPrompt();
    ~ScriptedPrompt() override;

    std::deque<PromptTypes::Answer> answers;
    std::deque<std::function<int(QDialog&)>> dialogs; // returns the dialog's result code
    std::deque<std::optional<QString>> menuChoices;   // objectName of the action to choose, or none
    std::deque<QString> files;                        // file or folder names; "" = cancelled

    // One file or folder dialog as it was asked for.
    struct FileRequest {
        QString kind; // "open", "save" or "folder"
        QString caption;
        QString folder;
        QString filter;
        QString defaultSuffix;
    };

    std::vector<PromptRequest> requests;   // every message box asked
    std::vector<FileRequest> fileRequests; // every file or folder dialog asked
    QStringList dialogNames;               // objectName of every dialog run
    QStringList unexpected;                // prompts that had no scripted answer

    PromptTypes::Answer ask(QWidget* owner, const PromptRequest& request) override;
    int runDialog(QDialog& dialog) override;
    QAction* popupMenu(QMenu& menu, const QPoint& globalPos) override;
    QString chooseOpenFile(QWidget* owner, const QString& caption, const QString& folder,
                           const QString& filter) override;
    QString chooseSaveFile(QWidget* owner, const QString& caption, const QString& folder, const QString& filter,
                           const QString& defaultSuffix) override;
    QString chooseFolder(QWidget* owner, const QString& caption, const QString& folder) override;

private:
    QString nextFile(const QString& what);
    Prompt* m_previous = nullptr;
};
