#pragma once

// For tests whose binary links Platform's X layer (PlatformX11).

#include <x11/XConnection.h>
#include <x11/XReply.h>

#include <QCoreApplication>
#include <xcb/xcb.h>

namespace paneo::test {

// Delivers every event the X server sent the application's own connection
// (x11::XConnection) up to now: a round trip on that connection puts them all
// in its queue ahead of the reply, then they are dispatched, and the Qt events
// and zero-time timers their handlers posted run. After input made with
// XTestBed (whose calls end in their own round trip), this proves that an
// event did not reach the application, with no waiting on time.
inline void deliverApplicationEvents()
{
    x11::XConnection *connection = x11::XConnection::instance();
    xcb_connection_t *c = connection->xcb();
    x11::takeReply(c, xcb_get_input_focus(c), &xcb_get_input_focus_reply);
    connection->dispatchPendingEvents();
    QCoreApplication::processEvents();
}

} // namespace paneo::test
