#include "core/Prompt.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// Without screens nobody can answer: each question takes its default answer, and its text goes to the
// diagnostic output so that it is not lost.
class UnattendedPrompt : public Prompt {
public:
    PromptTypes::Answer ask(QWidget*, const PromptRequest& request) override
    {
        qWarning().noquote() << request.title << ":" << request.text;
        return request.defaultAnswer;
    }
    QString chooseOpenFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
};

Prompt* g_replacement = nullptr;
Prompt* g_screens = nullptr;

} // namespace

Prompt& prompt()
{
    static UnattendedPrompt unattended;
    if (g_replacement)
        return *g_replacement;
    return g_screens ? *g_screens : unattended;
}

void setPrompt(Prompt* replacement)
{
    g_replacement = replacement;
}

void setScreenPrompt(Prompt* screens)
{
    g_screens = screens;
}

PromptTypes::Answer messageBox(const QString& text, PromptTypes::Icon icon, PromptTypes::Buttons buttons,
                               const QString& title, QWidget* owner)
{
    using namespace PromptTypes;
    PromptRequest request;
    request.text = text;
    request.title = title.isEmpty() ? QCoreApplication::applicationName() : title;
    request.icon = icon;
    request.buttons = buttons;
    // The last button is the default: No or Cancel where there is one.
    switch (buttons) {
    case Buttons::Ok:
        request.defaultAnswer = Answer::Ok;
        break;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
        request.defaultAnswer = Answer::Cancel;
        break;
    case Buttons::YesNo:
        request.defaultAnswer = Answer::No;
        break;
    }
    return prompt().ask(owner, request);
}
