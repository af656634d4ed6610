/*
 * Answers dialogs and menus from two queues, front first; a call that finds its queue empty is
 * logged in `unexpected` and refused.
 */
#include "ScriptedPrompt.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

ScriptedPrompt::ScriptedPrompt()
{
    setWindowPrompt(this);
}

ScriptedPrompt::~ScriptedPrompt()
{
    setWindowPrompt(nullptr);
}

int ScriptedPrompt::runDialog(QDialog& dialog)
{
    dialogNames << dialog.objectName();
    if (dialogs.empty()) {
        unexpected << QStringLiteral("dialog: ") + dialog.objectName();
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so a script that opens another dialog gets the next
    // entry.
    auto script = std::move(dialogs.front());
    dialogs.pop_front();
    return script(dialog);
}

QAction* ScriptedPrompt::popupMenu(QMenu& menu, const QPoint&)
{
    if (menuChoices.empty()) {
        unexpected << QStringLiteral("menu: ") + menu.objectName();
        return nullptr;
    }
    const auto choice = menuChoices.front();
    menuChoices.pop_front();
    if (!choice)
        return nullptr;
    for (QAction* action : menu.findChildren<QAction*>())
        if (action->objectName() == *choice)
            return action;
    // Actions shown in the menu but owned by another object are not among its children.
    for (QAction* action : menu.actions())
        if (action->objectName() == *choice)
            return action;
    unexpected << QStringLiteral("menu action not found: ") + *choice;
    return nullptr;
}
