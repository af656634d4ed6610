#pragma once

#include "ScriptedAnswers.h"
#include "widgets/WindowPrompt.h"

#include <QString>
#include <deque>
#include <functional>
#include <optional>

// ScriptedAnswers that also runs scripted modal dialogs and pop-up menus; an unscripted one is rejected
// and recorded in `unexpected`. Installs itself for its lifetime.
class ScriptedPrompt : public ScriptedAnswers, public WindowPrompt {
public:
    ScriptedPrompt();
    ~ScriptedPrompt() override;

    std::deque<std::function<int(QDialog&)>> dialogs; // returns the dialog's result code
    std::deque<std::optional<QString>> menuChoices;   // objectName of the action to choose, or none

    QStringList dialogNames; // objectName of every dialog run

    int runDialog(QDialog& dialog) override;
    QAction* popupMenu(QMenu& menu, const QPoint& globalPos) override;
};
