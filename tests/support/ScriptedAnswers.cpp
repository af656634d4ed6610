/*
 * Stands in for the user by answering prompts from two queues, one for message boxes and one for
 * choosers. The constructor makes this object the current prompt and the destructor clears it.
 * Each request is recorded before its answer is looked up, so tests also see those that had no
 * script.
 */
#include "ScriptedAnswers.h"

ScriptedAnswers::ScriptedAnswers()
{
    setPrompt(this);
}

ScriptedAnswers::~ScriptedAnswers()
{
    setPrompt(nullptr);
}

PromptTypes::Answer ScriptedAnswers::ask(QWidget*, const PromptRequest& request)
{
    requests.push_back(request);
    if (answers.empty()) {
        // A plain notice needs no script; a question does.
        if (request.buttons != PromptTypes::Buttons::Ok)
            unexpected << QStringLiteral("question: ") + request.text;
        // The answer is the default in both cases, but only a question was noted as unexpected.
        return request.defaultAnswer;
    }
    const auto answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedAnswers::nextFile(const QString& what)
{
    // Open, save and folder choosers share this queue, so names must be scripted in call order. A
    // scripted empty name is not noted as unexpected.
    if (files.empty()) {
        unexpected << what;
        return QString();
    }
    QString name = files.front();
    files.pop_front();
    return name;
}

QString ScriptedAnswers::chooseOpenFile(QWidget*, const QString& caption, const QString& folder, const QString& filter)
{
    fileRequests.push_back({QStringLiteral("open"), caption, folder, filter, QString()});
    return nextFile(QStringLiteral("open file: ") + caption);
}

QString ScriptedAnswers::chooseSaveFile(QWidget*, const QString& caption, const QString& folder, const QString& filter,
                                        const QString& defaultSuffix)
{
    fileRequests.push_back({QStringLiteral("save"), caption, folder, filter, defaultSuffix});
    return nextFile(QStringLiteral("save file: ") + caption);
}

QString ScriptedAnswers::chooseFolder(QWidget*, const QString& caption, const QString& folder)
{
    fileRequests.push_back({QStringLiteral("folder"), caption, folder, QString(), QString()});
    return nextFile(QStringLiteral("folder: ") + caption);
}
