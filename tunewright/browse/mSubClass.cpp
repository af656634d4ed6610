#include "browse/mSubClass.h"

#include "browse/IItemEditOwner.h"
#include "core/Prompt.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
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
        if (event->type() == QEvent::FocusOut && owner && watched.contains(object)) {
            // Posted, so the box finishes its own focus handling first and the owner may delete it.
            QPointer<QObject> target = owner;
            QTimer::singleShot(0, target, [target] {
                if (auto* editOwner = qobject_cast<IItemEditOwner*>(target.data()))
                    editOwner->EndItemEdit(true);
            });
        }
        return false;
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
