#include "widgets/DropFilter.h"

#include <QDropEvent>
#include <QEvent>

namespace DropFilter {

bool handle(QEvent* event, const std::function<void(QDropEvent*)>& onDrop)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        static_cast<QDropEvent*>(event)->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        drop->acceptProposedAction();
        onDrop(drop);
        return true;
    }
    return false;
}

} // namespace DropFilter
