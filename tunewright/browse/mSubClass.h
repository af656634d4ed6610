#pragma once

class QObject;
class QWidget;

// Ends an in-place edit when its edit box loses the keyboard focus: the box gets an event filter, and
// the owner (an IItemEditOwner) is told at once after the box has handled the focus loss. A popup
// or focus moving inside the box does not end the edit.
namespace mSubClass {

// Watches the widget; false, after the message "Unable to successfully subclass &H…", when it is
// already watched (the first watch stays).
bool Subclass(QWidget* widget);
// Stops watching; false when the widget was not watched.
bool UnSubclass(QWidget* widget);
// The owner told about focus loss; held weakly, so a destroyed owner is simply not told.
void SetSubclassOwner(QObject* owner);
// Whether the widget is watched.
bool IsSubclassed(const QWidget* widget);

} // namespace mSubClass
