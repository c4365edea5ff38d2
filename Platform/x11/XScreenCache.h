#pragma once

#include "XPanels.h"
#include "XRandrMonitors.h"

#include <QObject>
#include <optional>

namespace paneo::x11 {

class XConnection;
class XScreenWatcher;

// The monitors and what decides their usable areas, read from the server once
// and again only after XScreenWatcher has seen an event that changes them
// (RandR, the root's size, _NET_WORKAREA, the current desktop, a panel's
// struts, panels coming and going). So a window action costs the same
// however many windows there are. Without a window manager's client list new
// panels send us nothing, and the panels are read on every call.
class XScreenCache : public QObject
{
public:
    // One per connection, made on first use.
    static XScreenCache *instance();

    QList<XMonitor> monitors();
    XPanelState panels();

    // How often each was read from the server.
    int monitorReads() const { return m_monitorReads; }
    int panelReads() const { return m_panelReads; }

private:
    XScreenCache(XConnection *connection, XScreenWatcher *watcher);
    bool hasClientList();

    XConnection *m_connection;
    XScreenWatcher *m_watcher;
    std::optional<QList<XMonitor>> m_monitors;
    quint64 m_monitorsReadAt = 0;
    std::optional<XPanelState> m_panels;
    quint64 m_panelsReadAt = 0;
    int m_monitorReads = 0;
    int m_panelReads = 0;
};

} // namespace paneo::x11
