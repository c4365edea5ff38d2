#pragma once

#include <cstdint>

typedef struct xcb_connection_t xcb_connection_t;
typedef uint32_t xcb_window_t;

namespace paneo::x11 {

// Takes events out of what this connection has selected on a window and keeps
// the rest of its selection. Returns false when the window cannot be read or changed.
bool deselectEvents(xcb_connection_t *connection, xcb_window_t window, uint32_t events);

} // namespace paneo::x11
