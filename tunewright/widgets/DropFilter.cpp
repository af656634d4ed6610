/*
 * Lets a list accept dragged files as copies and tells whether a path is an MP3 file. takeDropsOn
 * routes the events to a filter, which passes them to handleList; that refuses a drag or lets
 * handle accept it.
 */
#include "widgets/DropFilter.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace DropFilter {

bool handle(QEvent* event, const std::function<void(QDropEvent*)>& onDrop)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    // Set before accept(), which keeps the chosen action; acceptProposedAction() would put the
    // source's proposal back.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop)
        onDrop(drop);
    return true;
}

void takeDropsOn(QAbstractItemView* list, QObject* filter)
{
    list->setAcceptDrops(true);
    list->viewport()->setAcceptDrops(true);
    list->installEventFilter(filter);
    list->viewport()->installEventFilter(filter);
}

bool handleList(const QAbstractItemView* list, const QObject* watched, QEvent* event,
                const std::function<void(QDropEvent*)>& onDrop, const std::function<bool(const QDropEvent&)>& refused)
{
    if (!list || (watched != list && watched != list->viewport()))
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    if (refused && refused(*static_cast<QDropEvent*>(event))) {
        // Ignoring refuses the drag, and returning true still keeps the event from the view's own
        // handling.
        event->ignore();
        return true;
    }
    return handle(event, onDrop);
}

bool isMP3File(const QString& path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("MP3"), Qt::CaseInsensitive) != 0)
        return false;
    // stat, not open: it answers at once for a FIFO that nobody writes.
    struct stat st {};
    // stat follows links, so a link is judged by its target, and a dangling one fails.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace DropFilter
