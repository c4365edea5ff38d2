#pragma once

#include "XPanels.h"
#include "XRandrMonitors.h"

#include <QObject>
#include <optional>

namespace paneo::x11 {

class XConnection;
class XScreenWatcher;

// The monitors and what decides their usable areas, and the active window,
// read from the server once and again only after XScreenWatcher has seen an
// event that changes them (RandR, the root's size, _NET_WORKAREA, the current
// desktop, a panel's struts, panels coming and going, _NET_ACTIVE_WINDOW). So
// a window action costs the same however many windows there are, and starts
// without a round trip. Without a window manager's client list new
// panels send us nothing, and the panels are read on every call.
class XScreenCache : public QObject
{
public:
    // One per connection, made on first use.
    static XScreenCache *instance();

    QList<XMonitor> monitors();
    XPanelState panels();
    // The root's _NET_ACTIVE_WINDOW; none when unset or without a window manager.
    std::optional<xcb_window_t> activeWindow();

    // How often each was read from the server.
    int monitorReads() const { return m_monitorReads; }
    int panelReads() const { return m_panelReads; }
    int activeWindowReads() const { return m_activeWindowReads; }

private:
    XScreenCache(XConnection *connection, XScreenWatcher *watcher);
    bool hasClientList();
    void catchUp();

    XConnection *m_connection;
    XScreenWatcher *m_watcher;
    std::optional<QList<XMonitor>> m_monitors;
    quint64 m_monitorsReadAt = 0;
    std::optional<XPanelState> m_panels;
    quint64 m_panelsReadAt = 0;
    std::optional<xcb_window_t> m_activeWindow;
    std::optional<quint64> m_activeWindowReadAt;
    int m_monitorReads = 0;
    int m_activeWindowReads = 0;
    int m_panelReads = 0;
};

} // namespace paneo::x11
