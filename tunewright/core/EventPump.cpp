#include "core/EventPump.h"

#include <QCoreApplication>

void EventPump::run()
{
    if (!held())
        QCoreApplication::processEvents();
}
