#include "placement/WindowHistory.h"

#include "XEventMask.h"

#include <QPointer>
#include <xcb/xcb.h>

namespace paneo {

WindowHistory *WindowHistory::shared()
{
    // Owned by the connection: a new application object starts a new history.
    static QPointer<WindowHistory> instance;
    if (!instance) {
        auto *connection = x11::XConnection::instance();
        instance = new WindowHistory(connection, connection);
    }
    return instance;
}

WindowHistory::WindowHistory(x11::XConnection *connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection && connection->isValid() ? connection : nullptr)
{
    if (m_connection)
        m_connection->installEventFilter(this);
}

WindowHistory::~WindowHistory()
{
    if (m_connection)
        m_connection->removeEventFilter(this);
}

std::optional<QRect> WindowHistory::restoreRect(quint32 window) const
{
    const auto it = m_restoreRects.constFind(window);
    return it == m_restoreRects.cend() ? std::nullopt : std::optional<QRect>(*it);
}

bool WindowHistory::recordRestoreRect(quint32 window, const QRect &frame)
{
    if (!follow(window) || m_restoreRects.contains(window))
        return false;
    m_restoreRects.insert(window, frame);
    return true;
}

void WindowHistory::setRestoreRect(quint32 window, const QRect &frame)
{
    if (follow(window))
        m_restoreRects.insert(window, frame);
}

void WindowHistory::removeRestoreRect(quint32 window)
{
    m_restoreRects.remove(window);
}

std::optional<QRect> WindowHistory::lastRectangleAction(quint32 window) const
{
    const auto it = m_lastRectangleActions.constFind(window);
    return it == m_lastRectangleActions.cend() ? std::nullopt : std::optional<QRect>(*it);
}

void WindowHistory::setLastRectangleAction(quint32 window, const QRect &frame)
{
    if (follow(window))
        m_lastRectangleActions.insert(window, frame);
}

void WindowHistory::removeLastRectangleAction(quint32 window)
{
    m_lastRectangleActions.remove(window);
}

// Makes sure the window's entries go with it. A DestroyNotify may still wait in
// the queue while its XID already names a new window: handle it first. Then ask
// for the window's DestroyNotify, keeping whatever else this connection already
// selected on it. False when the window has gone.
bool WindowHistory::follow(quint32 window)
{
    if (!m_connection)
        return true;
    m_connection->dispatchPendingEvents();
    if (m_restoreRects.contains(window) || m_lastRectangleActions.contains(window))
        return true;
    return x11::selectEvents(m_connection->xcb(), window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
}

void WindowHistory::forget(quint32 window)
{
    m_restoreRects.remove(window);
    m_lastRectangleActions.remove(window);
}

bool WindowHistory::xcbEvent(const xcb_generic_event_t *event)
{
    if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY) {
        const auto *destroy = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        if (destroy->window == destroy->event && (m_restoreRects.contains(destroy->window)
                                                  || m_lastRectangleActions.contains(destroy->window))) {
            forget(destroy->window);
            // Lets go of the selection, so its XID starts afresh when the server hands it out again.
            x11::deselectEvents(m_connection->xcb(), destroy->window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        }
    }
    return false;
}

} // namespace paneo
