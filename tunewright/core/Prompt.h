#pragma once

#include <QString>

class QWidget;

// The one seam for the questions the program asks the user: message boxes and file choosers. The code
// that decides asks here without knowing about windows; the screens install the real prompt at start-up
// and tests a scripted one, so no test blocks on a window. An owner window is only passed through.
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
    // File dialogs; an empty text means the user cancelled.
    virtual QString chooseOpenFile(QWidget* owner, const QString& caption, const QString& folder,
                                   const QString& filter) = 0;
    virtual QString chooseSaveFile(QWidget* owner, const QString& caption, const QString& folder, const QString& filter,
                                   const QString& defaultSuffix) = 0;
    virtual QString chooseFolder(QWidget* owner, const QString& caption, const QString& folder) = 0;
};

// The program-wide prompt: a test's replacement, else the screens' prompt, else one that answers every
// question with its default and chooses no file (nobody is there to ask).
Prompt& prompt();
// Installs a replacement (not owned); null goes back to the screens' prompt.
void setPrompt(Prompt* replacement);
// Installs the screens' prompt (not owned); called once at start-up.
void setScreenPrompt(Prompt* screens);

// While the program leaves with nobody there to answer (a signal asked it to end), no window waits for
// a user: every question takes its default answer, the one that changes nothing, its text goes to the
// error log, and no file is chosen. It overrides any prompt installed.
void setUnattended(bool unattended);
bool unattended();

// A plain message box with the application's name as caption unless one is given.
PromptTypes::Answer messageBox(const QString& text, PromptTypes::Icon icon,
                               PromptTypes::Buttons buttons = PromptTypes::Buttons::Ok,
                               const QString& title = QString(), QWidget* owner = nullptr);
