#include "widgets/WindowPrompt.h"

#include "core/Prompt.h"
#include "widgets/QtPrompt.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

namespace {

// While the program leaves with nobody there: every dialog is cancelled and no menu entry chosen, unseen.
class UnattendedWindows : public WindowPrompt {
public:
    int runDialog(QDialog&) override { return QDialog::Rejected; }
    QAction* popupMenu(QMenu&, const QPoint&) override { return nullptr; }
};

WindowPrompt* g_replacement = nullptr;

} // namespace

WindowPrompt& windowPrompt()
{
    static QtPrompt real;
    static UnattendedWindows leaving;
    if (unattended())
        return leaving;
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
