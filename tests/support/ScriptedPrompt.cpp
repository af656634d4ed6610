#include "ScriptedPrompt.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

ScriptedPrompt::ScriptedPrompt()
{
    setPrompt(this);
}

ScriptedPrompt::~ScriptedPrompt()
{
    setPrompt(nullptr);
}

PromptTypes::Answer ScriptedPrompt::ask(QWidget*, const PromptRequest& request)
{
    requests.push_back(request);
    if (answers.empty()) {
        // A plain notice needs no script; a question does.
        if (request.buttons != PromptTypes::Buttons::Ok)
            unexpected << QStringLiteral("question: ") + request.text;
        return request.defaultAnswer;
    }
    const auto answer = answers.front();
    answers.pop_front();
    return answer;
}

int ScriptedPrompt::runDialog(QDialog& dialog)
{
    dialogNames << dialog.objectName();
    if (dialogs.empty()) {
        unexpected << QStringLiteral("dialog: ") + dialog.objectName();
        return QDialog::Rejected;
    }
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
    for (QAction* action : menu.actions())
        if (action->objectName() == *choice)
            return action;
    unexpected << QStringLiteral("menu action not found: ") + *choice;
    return nullptr;
}

QString ScriptedPrompt::nextFile(const QString& what)
{
    if (files.empty()) {
        unexpected << what;
        return QString();
    }
    QString name = files.front();
    files.pop_front();
    return name;
}

QString ScriptedPrompt::chooseOpenFile(QWidget*, const QString& caption, const QString& folder, const QString& filter)
{
    fileRequests.push_back({QStringLiteral("open"), caption, folder, filter, QString()});
    return nextFile(QStringLiteral("open file: ") + caption);
}

QString ScriptedPrompt::chooseSaveFile(QWidget*, const QString& caption, const QString& folder, const QString& filter,
                                       const QString& defaultSuffix)
{
    fileRequests.push_back({QStringLiteral("save"), caption, folder, filter, defaultSuffix});
    return nextFile(QStringLiteral("save file: ") + caption);
}

QString ScriptedPrompt::chooseFolder(QWidget*, const QString& caption, const QString& folder)
{
    fileRequests.push_back({QStringLiteral("folder"), caption, folder, QString(), QString()});
    return nextFile(QStringLiteral("folder: ") + caption);
}
