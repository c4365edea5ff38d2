#pragma once

#include <QByteArray>
#include <optional>
#include <xcb/xproto.h>

namespace paneo::x11 {

class XConnection;

// freedesktop.org startup notification: a launcher hands an id to the program
// it starts; the window that program shows for it carries the id, and the
// program says "remove" once that window is up, which ends the launcher's
// busy cursor. Window managers read the user's action time in the id.

// The time of the user's action that the launcher put in the id ("..._TIME<time>"), if any.
std::optional<xcb_timestamp_t> startupIdTime(QByteArrayView id);

// _NET_STARTUP_ID on one of our windows before it is mapped; true once the server has it.
bool setStartupId(XConnection *connection, xcb_window_t window, const QByteArray &id);

// The "remove: ID=<id>" message: the startup is complete. The id must need no
// quoting (no space, quote or backslash).
void completeStartup(XConnection *connection, const QByteArray &id);

} // namespace paneo::x11
