#pragma once

#include "XConnection.h"

#include <QObject>
#include <set>

namespace paneo::x11 {

// Turns the X events that concern screens into three signals. A burst of
// events (one xrandr call sends several) gives one signal in a later turn
// of the event loop.
class XScreenWatcher : public QObject, public XEventFilter
{
    Q_OBJECT

public:
    // One per connection, made on first use.
    static XScreenWatcher *instance();
    ~XScreenWatcher() override;

    bool xcbEvent(const xcb_generic_event_t *event) override;

    // Counts of the changes seen so far, raised as soon as their event is read
    // (the signals come a turn later): what was read at one count still holds
    // while the count stays. Monitor changes also count as work-area changes
    // (the root's size places right and bottom struts), and so do desktop
    // changes (each desktop has its work area).
    quint64 monitorChanges() const { return m_monitorChanges; }
    quint64 workAreaChanges() const { return m_workAreaChanges; }
    // Changes of the root's _NET_ACTIVE_WINDOW, counted the same way (no signal).
    quint64 activeWindowChanges() const { return m_activeWindowChanges; }
    // Whether RandR reports monitor changes; without it nothing read may be kept.
    bool seesMonitorChanges() const { return m_randrEventBase != 0; }

Q_SIGNALS:
    // Monitors added, removed, moved or resized (RandR, root ConfigureNotify).
    void monitorsChanged();
    // _NET_CURRENT_DESKTOP changed.
    void currentDesktopChanged();
    // _NET_WORKAREA changed, or a client's struts came, went or changed.
    void workAreaChanged();

private:
    explicit XScreenWatcher(XConnection *connection);

    enum Change { Monitors = 1, Desktop = 2, WorkArea = 4 };
    void post(Change change);
    void emitPending();
    void trackPanels(bool announce);
    void followClientList();

    XConnection *m_connection;
    uint8_t m_randrEventBase = 0;
    std::set<xcb_window_t> m_panels;
    std::set<xcb_window_t> m_clients;
    int m_pending = 0;
    quint64 m_monitorChanges = 0;
    quint64 m_workAreaChanges = 0;
    quint64 m_activeWindowChanges = 0;
};

} // namespace paneo::x11
