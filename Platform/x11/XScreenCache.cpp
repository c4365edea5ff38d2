#include "XScreenCache.h"

#include "XClientWindow.h"
#include "XConnection.h"
#include "XProperty.h"
#include "XScreenWatcher.h"

namespace paneo::x11 {

XScreenCache *XScreenCache::instance()
{
    XConnection *connection = XConnection::instance();
    // No Q_OBJECT here, so findChild() could not tell the cache from other children.
    for (QObject *child : connection->children()) {
        if (auto *cache = dynamic_cast<XScreenCache *>(child))
            return cache;
    }
    return new XScreenCache(connection, XScreenWatcher::instance());
}

XScreenCache::XScreenCache(XConnection *connection, XScreenWatcher *watcher)
    : QObject(connection)
    , m_connection(connection)
    , m_watcher(watcher)
{
}

// A reply read earlier in this turn of the event loop may have pulled the
// events that change what is kept into xcb's queue, where no socket
// notification announces them: they are counted before the counts are trusted.
void XScreenCache::catchUp()
{
    m_connection->dispatchQueuedEvents();
}

QList<XMonitor> XScreenCache::monitors()
{
    if (!m_connection->isValid())
        return {};
    catchUp();
    const quint64 changes = m_watcher->monitorChanges();
    if (!m_monitors || changes != m_monitorsReadAt || !m_watcher->seesMonitorChanges()) {
        m_monitors = XRandrMonitors::read(*m_connection);
        m_monitorsReadAt = changes;
        ++m_monitorReads;
    }
    return *m_monitors;
}

XPanelState XScreenCache::panels()
{
    if (!m_connection->isValid())
        return {};
    catchUp();
    const quint64 changes = m_watcher->workAreaChanges();
    if (m_panels && changes == m_panelsReadAt)
        return *m_panels;
    const XPanelState state = XPanels::read(*m_connection);
    ++m_panelReads;
    // Kept only while the window manager tells us of panels through its client list.
    if (hasClientList()) {
        m_panels = state;
        m_panelsReadAt = changes;
    } else {
        m_panels.reset();
    }
    return state;
}

std::optional<xcb_window_t> XScreenCache::activeWindow()
{
    if (!m_connection->isValid())
        return std::nullopt;
    catchUp();
    const quint64 changes = m_watcher->activeWindowChanges();
    if (m_activeWindowReadAt != changes) {
        m_activeWindow = readRootWindow(m_connection, RootField::ActiveWindow).activeWindow;
        m_activeWindowReadAt = changes;
        ++m_activeWindowReads;
    }
    return m_activeWindow;
}

bool XScreenCache::hasClientList()
{
    xcb_connection_t *c = m_connection->xcb();
    return PropertyReply(c, requestProperty(c, m_connection->root(), m_connection->atoms().netClientList,
                                            XCB_ATOM_WINDOW, 0))
        .exists();
}

} // namespace paneo::x11
