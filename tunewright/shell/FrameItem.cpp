/*
 * Looks up the page contract from the control at each call.
 */
#include "shell/FrameItem.h"

#include "shell/IFrame.h"

IFrame* FrameItem::page() const
{
    return m_frame ? qobject_cast<IFrame*>(m_frame.data()) : nullptr;
}
