#pragma once

#include <QList>
#include <utility>

class QEvent;

// The Alt+letter keys of a page or window that acts on them itself. A text field types the letter of an
// Alt key press, and a window shortcut (a menu's mnemonic) with the same key takes the press from the
// page; this keeps the press of such a key, Alt alone held, from both, and tells the release that
// completes the shortcut, whichever of the two keys comes up first.
class AltShortcutKeys {
public:
    explicit AltShortcutKeys(QList<int> keys) : m_keys(std::move(keys)) {}

    // For a filter on the page's widgets: takes the shortcut check (so no window shortcut fires) and the
    // press (so no field types the letter) of the keys. True when the event was taken.
    bool keepForPage(QEvent& event);
    // Takes only the press: for a window whose own shortcuts (button mnemonics) must still fire, while a
    // field never types the letter of one that did not (a disabled or hidden button).
    bool swallowPress(QEvent& event);
    // The key whose release completes a shortcut: released with Alt alone held, or released after Alt
    // when its press was taken as one. 0 for any other event.
    int completed(const QEvent& event);

private:
    // A key event of one of the keys with Alt alone held.
    bool matches(const QEvent& event) const;

    QList<int> m_keys;
    int m_pressed = 0; // the key whose press was taken and whose release is still to come
};
