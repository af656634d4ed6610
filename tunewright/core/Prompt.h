#pragma once

#include <QPoint>
#include <QString>

class QAction;
class QDialog;
class QMenu;
class QWidget;

// The one seam for every modal interaction: message boxes, modal dialogs, pop-up menus, file dialogs.
// The program uses the Qt implementation; tests install a scripted one so no test blocks on a window.
namespace PromptTypes {
enum class Icon { None, Information, Question, Exclamation, Critical };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };
} // namespace PromptTypes

struct PromptRequest {
    QString text;  // exact, line ends as the caller wrote them
    QString title; // window caption
    PromptTypes::Icon icon = PromptTypes::Icon::None;
    PromptTypes::Buttons buttons = PromptTypes::Buttons::Ok;
    PromptTypes::Answer defaultAnswer = PromptTypes::Answer::Ok;
};

class Prompt {
public:
    virtual ~Prompt() = default;
    virtual PromptTypes::Answer ask(QWidget* owner, const PromptRequest& request) = 0;
    // Runs a modal dialog and returns its result code (QDialog::Accepted or Rejected).
    virtual int runDialog(QDialog& dialog) = 0;
    // Shows a pop-up menu; the chosen action, or null.
    virtual QAction* popupMenu(QMenu& menu, const QPoint& globalPos) = 0;
    // File dialogs; an empty text means the user cancelled.
    virtual QString chooseOpenFile(QWidget* owner, const QString& caption, const QString& folder,
                                   const QString& filter) = 0;
    virtual QString chooseSaveFile(QWidget* owner, const QString& caption, const QString& folder, const QString& filter,
                                   const QString& defaultSuffix) = 0;
    virtual QString chooseFolder(QWidget* owner, const QString& caption, const QString& folder) = 0;
};

// The program-wide prompt; the Qt one unless a test installed another.
Prompt& prompt();
// Installs a prompt (not owned); null restores the Qt one.
void setPrompt(Prompt* replacement);

// A plain message box with the application's title as caption unless one is given.
PromptTypes::Answer messageBox(const QString& text, PromptTypes::Icon icon,
                               PromptTypes::Buttons buttons = PromptTypes::Buttons::Ok,
                               const QString& title = QString(), QWidget* owner = nullptr);
