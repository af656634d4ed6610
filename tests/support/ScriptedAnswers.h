#pragma once

#include "core/Prompt.h"

#include <QStringList>
#include <deque>
#include <vector>

// Replays scripted answers to message boxes and file choosers and records every request. An unexpected
// question answers the default and is recorded as a failure, so a forgotten answer fails the test
// instead of hanging it. Installs itself for its lifetime.
class ScriptedAnswers : public Prompt {
public:
    ScriptedAnswers();
    ~ScriptedAnswers() override;

    std::deque<PromptTypes::Answer> answers;
    std::deque<QString> files; // file or folder names; "" = cancelled

    // One file or folder chooser as it was asked for.
    struct FileRequest {
        QString kind; // "open", "save" or "folder"
        QString caption;
        QString folder;
        QString filter;
        QString defaultSuffix;
    };

    std::vector<PromptRequest> requests;   // every message box asked
    std::vector<FileRequest> fileRequests; // every file or folder chooser asked
    QStringList unexpected;                // prompts that had no scripted answer

    PromptTypes::Answer ask(QWidget* owner, const PromptRequest& request) override;
    QString chooseOpenFile(QWidget* owner, const QString& caption, const QString& folder,
                           const QString& filter) override;
    QString chooseSaveFile(QWidget* owner, const QString& caption, const QString& folder, const QString& filter,
                           const QString& defaultSuffix) override;
    QString chooseFolder(QWidget* owner, const QString& caption, const QString& folder) override;

private:
    QString nextFile(const QString& what);
};
