/*
 * Connects the tag library's message requests to the program's own message box. install() hands
 * the library a callback that converts text, caption and icon and shows the box with an Ok button.
 * Whatever the box raises is logged inside the callback and goes no further.
 */
#include "core/TagErrorPresenter.h"

#include "core/Prompt.h"
#include "core/basUtilities.h"

#include <fennick/MessagePresenter.h>

namespace TagErrorPresenter {

namespace {

PromptTypes::Icon iconOf(fennick::ErrorConstants icon)
{
    switch (icon) {
    case fennick::Critical:
        return PromptTypes::Icon::Critical;
    case fennick::Exclamation:
        return PromptTypes::Icon::Exclamation;
    // Any other constant, also one added to the library later, shows as information.
    default:
        return PromptTypes::Icon::Information;
    }
}

} // namespace

void install()
{
    fennick::SetMessagePresenter([](const fennick::MessageBoxRequest& request) {
        // An exception must not travel back through the library's caller from a box.
        try {
            messageBox(QString::fromStdString(request.text), iconOf(request.icon), PromptTypes::Buttons::Ok,
                       QString::fromStdString(request.caption));
        } catch (...) {
            basUtilities::LogUnhandled(QStringLiteral("TagErrorPresenter::install"));
        }
    });
}

} // namespace TagErrorPresenter
