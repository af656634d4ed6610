#include "widgets/WindowPrompt.h"

#include "widgets/QtPrompt.h"

#include <QAction>
#include <QMenu>

namespace {
WindowPrompt* g_replacement = nullptr;
}

WindowPrompt& windowPrompt()
{
    static QtPrompt real;
    return g_replacement ? *g_replacement : real;
}

void setWindowPrompt(WindowPrompt* replacement)
{
    g_replacement = replacement;
}

QAction* popupAndTrigger(QMenu& menu, const QPoint& globalPos)
{
    bool triggered = false;
    // A submenu's entry is reported by its top-level menu as well.
    const QMetaObject::Connection seen = QObject::connect(&menu, &QMenu::triggered, [&triggered] { triggered = true; });
    QAction* chosen = windowPrompt().popupMenu(menu, globalPos);
    QObject::disconnect(seen);
    if (chosen && !triggered)
        chosen->trigger();
    return chosen;
}
