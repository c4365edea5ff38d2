#pragma once

#include <QString>
#include <xcb/xcb.h>

namespace paneo::x11 {

// An X error for a log line: "BadWindow (3) in GetProperty (20) on resource 0x1a00003".
// Names come from a table of the core requests and errors and of the RandR,
// XInput and XKB requests we send; others keep their numbers alone. The
// connection places extension opcodes and errors; without it only core ones are named.
QString describeError(xcb_connection_t *connection, const xcb_generic_error_t &error);

} // namespace paneo::x11
