#pragma once

#include <xcb/xproto.h>

namespace paneo::x11 {

class XConnection;

// The root's child that holds the window: the window manager's frame of a
// managed client, or the window itself when it is a child of the root.
// XCB_WINDOW_NONE when the window has gone.
xcb_window_t topLevelWindow(XConnection *connection, xcb_window_t window);

// Puts one of our own override-redirect windows directly below another
// window's top level (ConfigureWindow with sibling and stack mode Below; the
// window manager does not take part). Checked: false when either window has
// gone or the server refused.
bool restackBelow(XConnection *connection, xcb_window_t window, xcb_window_t sibling);

} // namespace paneo::x11
