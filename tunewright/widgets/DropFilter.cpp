#include "widgets/DropFilter.h"

#include <QDropEvent>
#include <QEvent>

namespace DropFilter {

bool handle(QEvent* event, const std::function<void(QDropEvent*)>& onDrop)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop)
        onDrop(drop);
    return true;
}

} // namespace DropFilter
