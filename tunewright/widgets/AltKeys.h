#pragma once

#include <QEvent>
#include <QList>

// The Alt+letter keys of a page that acts on them itself. A text field types the letter of an Alt key
// press, and a window shortcut (a menu's mnemonic) with the same key takes the press from the page; these
// keep the press of such a key, Alt alone held, from both.
namespace AltKeys {

// The event is a key event of one of the keys with Alt alone held.
bool matches(const QEvent& event, const QList<int>& keys);

// For a filter on the page's widgets: takes the shortcut check (so no window shortcut fires) and the
// press (so no field types the letter) of the keys. True when the event was taken.
bool keepForPage(QEvent& event, const QList<int>& keys);

// Takes only the press of the keys: for a window whose own shortcuts (button mnemonics) must still fire,
// while a field never types the letter of one that did not (a disabled or hidden button).
bool swallowPress(QEvent& event, const QList<int>& keys);

} // namespace AltKeys
