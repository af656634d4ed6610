/*
 * Processes pending Qt events on request unless the pump is held, and spaces out requests from
 * long loops.
 */
#include "core/EventPump.h"

#include <QCoreApplication>

void EventPump::run()
{
    if (!held())
        QCoreApplication::processEvents();
}

void EventPump::Throttle::run()
{
    const auto now = std::chrono::steady_clock::now();
    if (m_ran && now - m_last < std::chrono::milliseconds(15))
        return;
    EventPump::run();
    // This is the time before the run, so the time the events themselves took counts towards the
    // 15 ms.
    m_last = now;
    m_ran = true;
}
