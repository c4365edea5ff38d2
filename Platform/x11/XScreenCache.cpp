#include "XScreenCache.h"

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

QList<XMonitor> XScreenCache::monitors()
{
    if (!m_connection->isValid())
        return {};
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

bool XScreenCache::hasClientList()
{
    xcb_connection_t *c = m_connection->xcb();
    return PropertyReply(c, requestProperty(c, m_connection->root(), m_connection->atoms().netClientList,
                                            XCB_ATOM_WINDOW, 0))
        .exists();
}

} // namespace paneo::x11
