/*
 * Recognises Alt-only key events for a given list of keys and decides which of them a filter
 * takes. It keeps no state, so each event is judged alone.
 */
#include "widgets/AltKeys.h"

#include <QKeyEvent>

namespace AltKeys {

bool matches(const QEvent& event, const QList<int>& keys)
{
    const QEvent::Type type = event.type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    const Qt::KeyboardModifiers held =
        key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Equality, not a bit test: Ctrl+Alt+key fails. Keypad and group-switch flags were masked out
    // and do not matter.
    return held == Qt::AltModifier && keys.contains(key.key());
}

bool keepForPage(QEvent& event, const QList<int>& keys)
{
    if (event.type() == QEvent::ShortcutOverride && matches(event, keys)) {
        event.accept();
        return true;
    }
    return swallowPress(event, keys);
}

bool swallowPress(QEvent& event, const QList<int>& keys)
{
    return event.type() == QEvent::KeyPress && matches(event, keys);
}

} // namespace AltKeys
