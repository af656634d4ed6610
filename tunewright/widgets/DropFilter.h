#pragma once

#include <functional>

class QAbstractItemView;
class QDropEvent;
class QEvent;
class QObject;
class QString;

namespace DropFilter {

// For an event filter on a drop target: drag-enter, drag-move and drop are accepted, as a copy wherever
// the source offers one, even when it proposes a move (the target only reads what is dropped; a move
// would let the source delete its files); a drop is handed to onDrop. True when the event was one of
// these (the filter has taken it).
bool handle(QEvent* event, const std::function<void(QDropEvent*)>& onDrop);

// Makes `list` take drops through `filter`: over the rows the viewport takes a drag, over the column headers
// the list itself, so both send their drag events to it.
void takeDropsOn(QAbstractItemView* list, QObject* filter);
// handle() for the filter of a list set up by takeDropsOn, so the list's own item-view drop (which would take a
// drag and do nothing) never runs. A drag that `refused` answers true for is refused. True when the event was a
// drag over the list or its viewport.
bool handleList(const QAbstractItemView* list, const QObject* watched, QEvent* event,
                const std::function<void(QDropEvent*)>& onDrop,
                const std::function<bool(const QDropEvent&)>& refused = {});

// True when a dropped path names an MP3 file: a regular file (a link to one counts) whose extension is "MP3" in
// any letter case. Decided from the file's type without opening it, so a FIFO never blocks the drop; a folder,
// a FIFO or a device named so is not one, nor is a name that is gone.
bool isMP3File(const QString& path);

} // namespace DropFilter
