#pragma once

#include <QPoint>
#include <QSize>
#include <optional>
#include <xcb/xproto.h>

namespace paneo::x11 {

class XConnection;
struct ClientWindow;

// WM_NORMAL_HINTS in client pixels (the frame adds its extents); absent entries were not set.
struct SizeHints {
    std::optional<QSize> minimum;
    std::optional<QSize> maximum;
    std::optional<QSize> increment;
    std::optional<QSize> base;
};

// EWMH "Source indication in requests": who asks. Paneo acts for the user, as a pager does.
enum class RequestSource : uint32_t {
    Unknown = 0,
    Application = 1,
    Pager = 2,
};
inline constexpr RequestSource sourcePager = RequestSource::Pager;

// data.l[0] of _NET_MOVERESIZE_WINDOW: the gravity in the low byte, then which fields are set.
namespace MoveResizeWindowFlag {
inline constexpr uint32_t gravityNorthWest = 1; // WM_SIZE_HINTS.win_gravity NorthWest
inline constexpr uint32_t x = 1u << 8;
inline constexpr uint32_t y = 1u << 9;
inline constexpr uint32_t width = 1u << 10;
inline constexpr uint32_t height = 1u << 11;
inline constexpr uint32_t position = x | y;
inline constexpr uint32_t size = width | height;
inline constexpr int sourceShift = 12;
constexpr uint32_t source(RequestSource from) { return uint32_t(from) << sourceShift; }
} // namespace MoveResizeWindowFlag

// data.l[0] of a _NET_WM_STATE request.
enum class StateAction : uint32_t {
    Remove = 0,
    Add = 1,
    Toggle = 2,
};

// Requests to the window manager about another client's window. Each is a
// checked request and returns false when the window has gone or the server
// refused it; none of them waits for the window manager to act.

// EWMH "Other Root Window Messages", _NET_MOVERESIZE_WINDOW, NorthWest gravity from a pager:
// the visible frame's top-left corner and size (ClientWindow::frame). The client gets the size minus
// ClientWindow::extents, and its shadow lands outside the frame.
bool requestMoveResize(XConnection *connection, xcb_window_t window, std::optional<QPoint> framePosition,
                       std::optional<QSize> frameSize);
// The same with the window's extents and shadow already read, one round trip fewer.
bool requestMoveResize(XConnection *connection, const ClientWindow &client, std::optional<QPoint> framePosition,
                       std::optional<QSize> frameSize);

// EWMH "Application Window Properties", _NET_WM_STATE: adds, removes or toggles one or two states.
bool requestStateChange(XConnection *connection, xcb_window_t window, StateAction action, xcb_atom_t first,
                        xcb_atom_t second = XCB_ATOM_NONE);

// EWMH "Other Root Window Messages", _NET_WM_MOVERESIZE with _NET_WM_MOVERESIZE_MOVE: the window
// manager takes over a move held by the left button at the pointer's root position.
bool requestInteractiveMove(XConnection *connection, xcb_window_t window, const QPoint &pointer);

// EWMH "Other Root Window Messages", _NET_WM_MOVERESIZE with _NET_WM_MOVERESIZE_CANCEL: ends a running move.
bool cancelInteractiveMove(XConnection *connection, xcb_window_t window, const QPoint &pointer);

// EWMH "Root Window Properties", _NET_ACTIVE_WINDOW as a pager sends it, stamped with the user
// action that asked for it (say, a key press), else the server's time.
bool requestActivation(XConnection *connection, xcb_window_t window, xcb_timestamp_t userTime = XCB_CURRENT_TIME);

// ICCCM 4.1.4 "Changing Window State": WM_CHANGE_STATE to IconicState.
bool requestIconify(XConnection *connection, xcb_window_t window);

// EWMH "Other Root Window Messages", _NET_REQUEST_FRAME_EXTENTS: asks the window manager to set
// _NET_FRAME_EXTENTS on a window it does not manage yet.
bool requestFrameExtents(XConnection *connection, xcb_window_t window);

// Whether the window manager lists the atom in _NET_SUPPORTED (EWMH "Root Window Properties").
bool windowManagerSupports(XConnection *connection, xcb_atom_t atom);

// What the window manager does with a new frame for a window it is moving under the user's
// pointer (measured with openbox 3.6, icewm 3.3 and xfwm4 4.18).
enum class MoveHandover {
    // It ends its move on _NET_WM_MOVERESIZE_CANCEL, takes the new frame and a new move from
    // _NET_WM_MOVERESIZE_MOVE while the button is held (openbox, and any window manager not
    // known to do otherwise).
    Restart,
    // It goes on with its own move, holding the window at the point where it was grabbed, and
    // takes a new size meanwhile; a new move request stops the window until the release (icewm).
    SizeOnly,
    // Nothing until the release: it has no _NET_WM_MOVERESIZE, or it ignores a new frame while
    // it moves and a move handed back after a cancel keeps its pointer grab until the next
    // click (xfwm4).
    None,
};
MoveHandover windowManagerMoveHandover(XConnection *connection);

// The keyboard bell at its base volume: the short "not possible" sound.
void ringBell(XConnection *connection);

// Nothing when the window has gone.
std::optional<SizeHints> readSizeHints(XConnection *connection, xcb_window_t window);

} // namespace paneo::x11
