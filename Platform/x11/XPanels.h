#pragma once

#include <QList>
#include <QRect>
#include <optional>
#include <vector>
#include <xcb/xproto.h>

namespace paneo::x11 {

class XConnection;

// One band a panel reserves along an edge of the root window
// (_NET_WM_STRUT_PARTIAL, or _NET_WM_STRUT spanning the whole edge).
struct XStrut {
    enum class Side { Left, Right, Top, Bottom };
    Side side = Side::Left;
    int thickness = 0; // from the root window's edge
    int start = 0;     // covered range along the edge, inclusive
    int end = 0;
};

// A client window that reserves room, whatever its type.
struct XPanel {
    xcb_window_t window = XCB_WINDOW_NONE;
    QList<XStrut> struts;
};

// What decides the usable area of each monitor.
struct XPanelState {
    QList<XPanel> panels;
    std::optional<QRect> workArea; // _NET_WORKAREA of the current desktop
    QSize rootSize;
};

class XPanels
{
public:
    static XPanelState read(XConnection &connection);

    // The root's _NET_CLIENT_LIST.
    static std::vector<xcb_window_t> clientList(XConnection &connection);
    // Those of the given managed clients that reserve room or are docks (which
    // may reserve it later), read in one round trip.
    static std::vector<xcb_window_t> panelsAmong(XConnection &connection, const std::vector<xcb_window_t> &clients);

    // The monitor minus the bands that end inside it. Without panels, the
    // work area intersected with the monitor (the monitor when they miss).
    // A band that crosses the whole monitor belongs to a monitor further in
    // and is ignored here.
    static QRect visibleFrame(const QRect &monitor, const XPanelState &state);

    // The rectangle of the given desktop in the cardinals of _NET_WORKAREA;
    // none when it is missing, holds numbers beyond X's range or misses the
    // root, and cut to the root otherwise.
    static std::optional<QRect> workArea(const std::vector<uint32_t> &values, size_t desktop, const QSize &rootSize);

    // Parses the cardinals of _NET_WM_STRUT_PARTIAL (12) or _NET_WM_STRUT (4).
    static QList<XStrut> struts(const QList<uint32_t> &values, const QSize &rootSize);
};

} // namespace paneo::x11
