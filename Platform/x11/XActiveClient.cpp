#include "XActiveClient.h"

#include "XEventMask.h"
#include "XScreenCache.h"

#include <QThread>
#include <QTimer>
#include <xcb/xcb.h>

namespace paneo::x11 {

namespace {

constexpr uint32_t followedEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// The window a StructureNotify event is about; none for other events.
xcb_window_t structureWindow(const xcb_generic_event_t *event)
{
    switch (event->response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY:
        return reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window;
    case XCB_MAP_NOTIFY:
        return reinterpret_cast<const xcb_map_notify_event_t *>(event)->window;
    case XCB_UNMAP_NOTIFY:
        return reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window;
    case XCB_REPARENT_NOTIFY:
        return reinterpret_cast<const xcb_reparent_notify_event_t *>(event)->window;
    case XCB_GRAVITY_NOTIFY:
        return reinterpret_cast<const xcb_gravity_notify_event_t *>(event)->window;
    case XCB_DESTROY_NOTIFY:
        return reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window;
    default:
        return XCB_WINDOW_NONE;
    }
}

} // namespace

XActiveClient *XActiveClient::instance()
{
    XConnection *connection = XConnection::instance();
    if (auto *kept = connection->findChild<XActiveClient *>(QString(), Qt::FindDirectChildrenOnly))
        return kept;
    return new XActiveClient(connection);
}

XActiveClient::XActiveClient(XConnection *connection)
    : QObject(connection)
    , m_connection(connection)
{
    // The screen cache's watcher counts the changes of the active window.
    XScreenCache::instance();
    m_connection->installEventFilter(this);
}

XActiveClient::~XActiveClient()
{
    m_connection->removeEventFilter(this);
}

bool XActiveClient::xcbEvent(const xcb_generic_event_t *event)
{
    if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window == m_connection->root() && notify->atom == m_connection->atoms().netActiveWindow)
            changed();
        else if (notify->window == m_window && event->full_sequence >= m_keptSince
                 && isReadFrom(m_connection->atoms(), keptFields, notify->atom))
            changed();
    } else if (m_window != XCB_WINDOW_NONE && structureWindow(event) == m_window
               && event->full_sequence >= m_keptSince) {
        changed();
    }
    return false;
}

// What was read may be out of date: read again on the next turn of the event
// loop, so a burst of events (a window manager configures a frame in steps)
// costs one read.
void XActiveClient::changed()
{
    m_stale = true;
    m_kept.reset();
    m_pending.reset();
    if (!m_refreshQueued) {
        m_refreshQueued = true;
        QTimer::singleShot(0, this, &XActiveClient::refresh);
    }
}

void XActiveClient::refresh()
{
    m_refreshQueued = false;
    if (!m_stale || !m_connection->isValid())
        return;
    follow(XScreenCache::instance()->activeWindow().value_or(XCB_WINDOW_NONE));
    m_kept.reset();
    m_pending.reset();
    if (m_window != XCB_WINDOW_NONE) {
        m_pending = std::make_unique<ClientWindowRead>(m_connection, m_window, keptFields);
        m_keptSince = m_pending->sequence();
        ++m_reads;
        m_connection->flush();
    }
    m_stale = false;
}

// Events are selected on the active window only, so that paneo sleeps through
// what other windows do.
void XActiveClient::follow(xcb_window_t window)
{
    if (window == m_window)
        return;
    if (m_window != XCB_WINDOW_NONE)
        deselectEvents(m_connection->xcb(), m_window, followedEvents);
    m_window = window;
    if (m_window != XCB_WINDOW_NONE)
        selectEvents(m_connection->xcb(), m_window, followedEvents);
}

std::optional<ClientWindow> XActiveClient::read(ClientFields fields)
{
    if ((fields & keptFields) != fields || !m_connection->isValid() || QThread::currentThread() != thread())
        return std::nullopt;
    // Twice at most: the answers may come after events that change the window again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_connection->dispatchPendingEvents();
        if (m_stale)
            refresh();
        if (m_pending) {
            m_kept = m_pending->take();
            m_pending.reset();
        }
        m_connection->dispatchPendingEvents();
        if (!m_stale)
            return m_kept;
    }
    return std::nullopt;
}

} // namespace paneo::x11
