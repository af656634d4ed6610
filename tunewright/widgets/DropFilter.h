#pragma once

#include <functional>

class QDropEvent;
class QEvent;

namespace DropFilter {

// For an event filter on a drop target: drag-enter and drag-move are accepted, a drop is accepted and
// handed to onDrop. True when the event was one of these (the filter has taken it).
bool handle(QEvent* event, const std::function<void(QDropEvent*)>& onDrop);

} // namespace DropFilter
