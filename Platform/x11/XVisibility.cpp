#include "XVisibility.h"

#include "XEventMask.h"

#include <xcb/xcb.h>

namespace paneo::x11 {

XVisibilityWatch::XVisibilityWatch(XConnection *connection, xcb_window_t window, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_window(window)
{
    m_connection->installEventFilter(this);
    selectEvents(m_connection->xcb(), m_window, XCB_EVENT_MASK_VISIBILITY_CHANGE);
}

XVisibilityWatch::~XVisibilityWatch()
{
    if (!m_connection)
        return;
    m_connection->removeEventFilter(this);
    if (m_connection->isValid())
        deselectEvents(m_connection->xcb(), m_window, XCB_EVENT_MASK_VISIBILITY_CHANGE);
}

bool XVisibilityWatch::xcbEvent(const xcb_generic_event_t *event)
{
    if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY)
        return false;
    const auto *visibility = reinterpret_cast<const xcb_visibility_notify_event_t *>(event);
    if (visibility->window != m_window)
        return false;
    const bool covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
    if (covered != m_covered) {
        m_covered = covered;
        Q_EMIT coveredChanged(covered);
    }
    return true;
}

} // namespace paneo::x11
