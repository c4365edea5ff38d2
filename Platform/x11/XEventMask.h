#pragma once

#include <cstdint>

typedef struct xcb_connection_t xcb_connection_t;
typedef uint32_t xcb_window_t;

namespace paneo::x11 {

// The event mask is per client and per window: these change what this
// connection selects on a window and keep the rest of its selection. Parts of
// the application select on the same windows apart, so a selection is held
// until the one who made it lets it go: deselecting keeps the events another
// selectEvents() still holds. Both return false when the window cannot be read
// or changed (it has gone).
bool selectEvents(xcb_connection_t *connection, xcb_window_t window, uint32_t events);
bool deselectEvents(xcb_connection_t *connection, xcb_window_t window, uint32_t events);

} // namespace paneo::x11
