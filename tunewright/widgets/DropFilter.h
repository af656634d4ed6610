#pragma once

#include <functional>

class QDropEvent;
class QEvent;

namespace DropFilter {

// For an event filter on a drop target: drag-enter, drag-move and drop are accepted, as a copy wherever
// the source offers one, even when it proposes a move (the target only reads what is dropped; a move
// would let the source delete its files); a drop is handed to onDrop. True when the event was one of
// these (the filter has taken it).
bool handle(QEvent* event, const std::function<void(QDropEvent*)>& onDrop);

} // namespace DropFilter
