#include "core/Prompt.h"

#include "core/basUtilities.h"
#include "core/cError.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// Nobody can answer: without screens, or while the program leaves on a signal. Each question takes its
// default answer; its text goes to the diagnostic output, or to the error log when the program leaves, so
// that it is not lost.
class UnattendedPrompt : public Prompt {
public:
    explicit UnattendedPrompt(bool toErrorLog) : m_toErrorLog(toErrorLog) {}
    PromptTypes::Answer ask(QWidget*, const PromptRequest& request) override
    {
        if (!m_toErrorLog) {
            qWarning().noquote() << request.title << ":" << request.text;
            return request.defaultAnswer;
        }
        cError record;
        record.Clear();
        record.Source = request.title;
        record.Description = request.text;
        basUtilities::LogError(record);
        return request.defaultAnswer;
    }
    QString chooseOpenFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }

private:
    bool m_toErrorLog;
};

Prompt* g_replacement = nullptr;
Prompt* g_screens = nullptr;
bool g_unattended = false;

} // namespace

Prompt& prompt()
{
    static UnattendedPrompt unattended(false);
    static UnattendedPrompt leaving(true);
    if (g_unattended)
        return leaving;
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

void setUnattended(bool on)
{
    g_unattended = on;
}

bool unattended()
{
    return g_unattended;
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
