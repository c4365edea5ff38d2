#pragma once

#include <QPoint>
#include <QSize>
#include <optional>
#include <xcb/xproto.h>

namespace paneo::x11 {

class XConnection;

// WM_NORMAL_HINTS in client pixels (the frame adds its extents); absent entries were not set.
struct SizeHints {
    std::optional<QSize> minimum;
    std::optional<QSize> maximum;
    std::optional<QSize> increment;
    std::optional<QSize> base;
};

// Requests to the window manager about another client's window. Each returns
// false when the window has gone or the server refused the request; none of
// them waits for the window manager to act.

// _NET_MOVERESIZE_WINDOW with NorthWest gravity: the frame's top-left corner and
// the frame's size (the client gets the frame size minus _NET_FRAME_EXTENTS).
bool requestMoveResize(XConnection *connection, xcb_window_t window, std::optional<QPoint> framePosition,
                       std::optional<QSize> frameSize);

// _NET_ACTIVE_WINDOW as a pager (source 2) would send it (EWMH 1.5, _NET_ACTIVE_WINDOW),
// stamped with the user action that asked for it (say, a key press), else the server's time.
bool requestActivation(XConnection *connection, xcb_window_t window, xcb_timestamp_t userTime = XCB_CURRENT_TIME);

// WM_CHANGE_STATE to IconicState.
bool requestIconify(XConnection *connection, xcb_window_t window);

// The keyboard bell at its base volume: the short "not possible" sound.
void ringBell(XConnection *connection);

// Nothing when the window has gone.
std::optional<SizeHints> readSizeHints(XConnection *connection, xcb_window_t window);

} // namespace paneo::x11
