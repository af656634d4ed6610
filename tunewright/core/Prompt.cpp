#include "core/Prompt.h"

#include "core/QtPrompt.h"

#include <QApplication>

namespace {
Prompt* g_replacement = nullptr;
}

Prompt& prompt()
{
    static QtPrompt real;
    return g_replacement ? *g_replacement : real;
}

void setPrompt(Prompt* replacement)
{
    g_replacement = replacement;
}

PromptTypes::Answer messageBox(const QString& text, PromptTypes::Icon icon, PromptTypes::Buttons buttons,
                               const QString& title, QWidget* owner)
{
    using namespace PromptTypes;
    PromptRequest request;
    request.text = text;
    request.title = title.isEmpty() ? QApplication::applicationDisplayName() : title;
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
