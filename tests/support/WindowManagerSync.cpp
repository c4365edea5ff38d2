#include "WindowManagerSync.h"

#include "WaitUntil.h"

#include <x11/XWindowControl.h>

#include <xcb/xcb.h>

namespace paneo::test {

WindowManagerSync::WindowManagerSync(x11::XConnection *connection)
    : m_connection(connection)
{
    if (!connection || !connection->isValid())
        return;
    xcb_connection_t *c = connection->xcb();
    m_window = xcb_generate_id(c);
    // Never mapped, and not override-redirect: icewm answers only for windows it would manage.
    const uint32_t values[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, connection->root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, values);
    connection->flush();
    connection->installEventFilter(this);
}

WindowManagerSync::~WindowManagerSync()
{
    if (!m_connection)
        return;
    m_connection->removeEventFilter(this);
    if (m_connection->isValid() && m_window != XCB_WINDOW_NONE) {
        xcb_destroy_window(m_connection->xcb(), m_window);
        m_connection->flush();
    }
}

bool WindowManagerSync::sync(int timeoutMs)
{
    if (!m_connection || !x11::requestFrameExtents(m_connection, m_window))
        return false;
    const int before = m_answers;
    // A reply read meanwhile may have pulled the answer into libxcb's queue, where
    // no socket notification announces it, and waitUntil never lets the loop block.
    return waitUntil(
        [&] {
            m_connection->dispatchPendingEvents();
            return m_answers > before;
        },
        timeoutMs);
}

bool WindowManagerSync::xcbEvent(const xcb_generic_event_t *event)
{
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (notify->window != m_window || notify->atom != m_connection->atoms().netFrameExtents
        || notify->state != XCB_PROPERTY_NEW_VALUE)
        return false;
    ++m_answers;
    return true;
}

} // namespace paneo::test
