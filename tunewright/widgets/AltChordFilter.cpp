#include "widgets/AltChordFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool isAltChord(const QKeyEvent& key)
{
    // AltGr comes as the group switch, or as Ctrl+Alt where the system reports it so.
    const Qt::KeyboardModifiers held =
        key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::GroupSwitchModifier);
    const QString text = key.text();
    return held == Qt::AltModifier && !text.isEmpty() && text.front().isPrint();
}

} // namespace

bool AltChordFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Text fields are the widgets that take typed text; menus read a chord's text for their own mnemonics.
    if (!isAltChord(*key) || !static_cast<QWidget*>(watched)->testAttribute(Qt::WA_InputMethodEnabled))
        return false;
    QKeyEvent textless(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                       key->nativeModifiers(), QString(), key->isAutoRepeat(), key->count(), key->device());
    QCoreApplication::sendEvent(watched, &textless);
    // The textless copy has travelled up the parents already; the chord itself ends here.
    key->accept();
    return true;
}
