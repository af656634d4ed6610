#include "widgets/AltShortcutKeys.h"

#include <QKeyEvent>

bool AltShortcutKeys::matches(const QEvent& event) const
{
    const QEvent::Type type = event.type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    const Qt::KeyboardModifiers held =
        key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return held == Qt::AltModifier && m_keys.contains(key.key());
}

bool AltShortcutKeys::keepForPage(QEvent& event)
{
    if (event.type() == QEvent::ShortcutOverride && matches(event)) {
        event.accept();
        return true;
    }
    return swallowPress(event);
}

bool AltShortcutKeys::swallowPress(QEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    if (!matches(event)) {
        // Any other key pressed meanwhile: a later release is no shortcut's.
        m_pressed = 0;
        return false;
    }
    m_pressed = static_cast<const QKeyEvent&>(event).key();
    return true;
}

int AltShortcutKeys::completed(const QEvent& event)
{
    // A held key repeats its release; only the last, real one completes the shortcut, once.
    if (event.type() != QEvent::KeyRelease || static_cast<const QKeyEvent&>(event).isAutoRepeat())
        return 0;
    const int key = static_cast<const QKeyEvent&>(event).key();
    // Alt let go first: the key still completes the shortcut its press began.
    const bool pressedAsShortcut = key == m_pressed;
    if (!matches(event) && !pressedAsShortcut)
        return 0;
    m_pressed = 0;
    return key;
}
