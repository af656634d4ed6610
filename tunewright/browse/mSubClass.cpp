#include "browse/mSubClass.h"

#include "browse/IItemEditOwner.h"
#include "core/Prompt.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace mSubClass {

namespace {

class FocusWatcher : public QObject {
public:
    using QObject::QObject;

    QSet<const QObject*> watched;
    QPointer<QObject> owner;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut || !owner || !watched.contains(object))
            return false;
        // A popup (the box's own context menu, an input method window) or focus moving inside the box
        // is not a loss of focus: the edit goes on.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            return false;
        auto* box = static_cast<QWidget*>(object);
        const QWidget* now = QApplication::focusWidget();
        if (now && (now == box || box->isAncestorOf(now)))
            return false;
        // The box handles its focus loss first, then the edit ends at once. An owner that removes
        // the box does so with deleteLater, as the event is still being delivered.
        QPointer<QObject> guard = object;
        object->event(event);
        QPointer<QObject> target = owner;
        if (guard && target)
            if (auto* editOwner = qobject_cast<IItemEditOwner*>(target.data()))
                editOwner->EndItemEdit(true);
        return true;
    }
};

FocusWatcher& watcher()
{
    static QPointer<FocusWatcher> instance;
    if (!instance)
        instance = new FocusWatcher(QCoreApplication::instance());
    return *instance;
}

} // namespace

bool Subclass(QWidget* widget)
{
    if (!widget)
        return false;
    FocusWatcher& w = watcher();
    if (w.watched.contains(widget)) {
        messageBox(QStringLiteral("Unable to successfully subclass &H") +
                       QString::number(reinterpret_cast<quintptr>(widget), 16).toUpper(),
                   PromptTypes::Icon::Critical);
        return false;
    }
    w.watched.insert(widget);
    widget->installEventFilter(&w);
    QObject::connect(widget, &QObject::destroyed, &w, [&w](QObject* gone) { w.watched.remove(gone); });
    return true;
}

bool UnSubclass(QWidget* widget)
{
    FocusWatcher& w = watcher();
    if (!widget || !w.watched.remove(widget))
        return false;
    widget->removeEventFilter(&w);
    QObject::disconnect(widget, &QObject::destroyed, &w, nullptr);
    return true;
}

void SetSubclassOwner(QObject* owner)
{
    watcher().owner = owner;
}

bool IsSubclassed(const QWidget* widget)
{
    return watcher().watched.contains(widget);
}

} // namespace mSubClass
