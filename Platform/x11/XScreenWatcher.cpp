#include "XScreenWatcher.h"

#include "XEventMask.h"
#include "XPanels.h"
#include "XReply.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <utility>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace paneo::x11 {

namespace {
QPointer<XScreenWatcher> s_instance;
}

XScreenWatcher *XScreenWatcher::instance()
{
    if (!s_instance)
        s_instance = new XScreenWatcher(XConnection::instance());
    return s_instance;
}

XScreenWatcher::XScreenWatcher(XConnection *connection)
    : QObject(connection)
    , m_connection(connection)
{
    if (!m_connection->isValid())
        return;
    m_connection->installEventFilter(this);
    selectEvents(m_connection->xcb(), m_connection->root(),
                 XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
    m_randrEventBase = m_connection->extensionEventBase("RANDR");
    if (m_randrEventBase) {
        xcb_randr_select_input(m_connection->xcb(), m_connection->root(),
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE
                                   | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY
                                   | XCB_RANDR_NOTIFY_MASK_PROVIDER_CHANGE
                                   | XCB_RANDR_NOTIFY_MASK_PROVIDER_PROPERTY
                                   | XCB_RANDR_NOTIFY_MASK_RESOURCE_CHANGE);
    }
    trackPanels(false);
    const std::vector<xcb_window_t> clients = XPanels::clientList(*m_connection);
    m_clients = std::set<xcb_window_t>(clients.begin(), clients.end());
    for (xcb_window_t client : m_clients)
        selectEvents(m_connection->xcb(), client, XCB_EVENT_MASK_PROPERTY_CHANGE);
    m_connection->flush();
}

XScreenWatcher::~XScreenWatcher()
{
    m_connection->removeEventFilter(this);
}

// A window opened or closed: only the clients that came or went are looked
// at, so opening many windows costs the same for each. Any client may reserve
// room at any time (EWMH "_NET_WM_STRUT"), and not every window manager
// rewrites _NET_WORKAREA for it: the struts of every client are followed.
void XScreenWatcher::followClientList()
{
    const std::vector<xcb_window_t> list = XPanels::clientList(*m_connection);
    const std::set<xcb_window_t> clients(list.begin(), list.end());
    std::vector<xcb_window_t> added;
    std::set_difference(clients.begin(), clients.end(), m_clients.begin(), m_clients.end(), std::back_inserter(added));
    bool changed = false;
    for (xcb_window_t window : m_clients) {
        if (clients.count(window))
            continue;
        deselectEvents(m_connection->xcb(), window, XCB_EVENT_MASK_PROPERTY_CHANGE);
        changed |= m_panels.erase(window) > 0;
    }
    for (xcb_window_t window : added)
        selectEvents(m_connection->xcb(), window, XCB_EVENT_MASK_PROPERTY_CHANGE);
    for (xcb_window_t panel : XPanels::panelsAmong(*m_connection, added)) {
        selectEvents(m_connection->xcb(), panel, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        changed |= m_panels.insert(panel).second;
    }
    m_clients = clients;
    if (changed)
        post(WorkArea);
}

// Struts live on the panels, so watch their properties too.
void XScreenWatcher::trackPanels(bool announce)
{
    std::set<xcb_window_t> panels;
    for (const XPanel &panel : XPanels::read(*m_connection).panels) {
        panels.insert(panel.window);
        if (!m_panels.count(panel.window))
            selectEvents(m_connection->xcb(), panel.window,
                         XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    }
    if (announce && panels != m_panels)
        post(WorkArea);
    m_panels = std::move(panels);
}

bool XScreenWatcher::xcbEvent(const xcb_generic_event_t *event)
{
    const uint8_t type = event->response_type & ~0x80;
    const Atoms &atoms = m_connection->atoms();
    if (type == XCB_CONFIGURE_NOTIFY) {
        if (reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window == m_connection->root())
            post(Monitors);
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window == m_connection->root()) {
            if (notify->atom == atoms.netActiveWindow)
                ++m_activeWindowChanges;
            else if (notify->atom == atoms.netCurrentDesktop)
                post(Desktop);
            else if (notify->atom == atoms.netWorkarea)
                post(WorkArea);
            else if (notify->atom == atoms.netClientList)
                followClientList();
        } else if ((notify->atom == atoms.netWmStrutPartial || notify->atom == atoms.netWmStrut)
                   && (m_panels.count(notify->window) || m_clients.count(notify->window))) {
            post(WorkArea);
        }
    } else if (type == XCB_DESTROY_NOTIFY || type == XCB_UNMAP_NOTIFY) {
        // Panels without a window manager leave no client list behind.
        const xcb_window_t window = type == XCB_DESTROY_NOTIFY
            ? reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window
            : reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window;
        if (m_panels.count(window))
            trackPanels(true);
    } else if (m_randrEventBase
               && (type == m_randrEventBase + XCB_RANDR_SCREEN_CHANGE_NOTIFY
                   || type == m_randrEventBase + XCB_RANDR_NOTIFY)) {
        post(Monitors);
    }
    return false;
}

void XScreenWatcher::post(Change change)
{
    if (change == Monitors)
        ++m_monitorChanges;
    ++m_workAreaChanges;
    if (!m_pending)
        QTimer::singleShot(0, this, &XScreenWatcher::emitPending);
    m_pending |= change;
}

void XScreenWatcher::emitPending()
{
    const int pending = std::exchange(m_pending, 0);
    if (pending & Monitors)
        Q_EMIT monitorsChanged();
    if (pending & Desktop)
        Q_EMIT currentDesktopChanged();
    if (pending & WorkArea)
        Q_EMIT workAreaChanged();
}

} // namespace paneo::x11
