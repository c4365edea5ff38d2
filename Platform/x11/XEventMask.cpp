#include "XEventMask.h"

#include "XReply.h"

namespace paneo::x11 {

namespace {

bool changeEvents(xcb_connection_t *connection, xcb_window_t window, uint32_t added, uint32_t removed)
{
    const PendingReply<xcb_get_window_attributes_reply> attributes{connection,
                                                                  xcb_get_window_attributes(connection, window)};
    if (!attributes)
        return false;
    const uint32_t mask = (attributes->your_event_mask | added) & ~removed;
    if (mask == attributes->your_event_mask)
        return true;
    XReply<xcb_generic_error_t> error{
        xcb_request_check(connection, xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask))};
    return !error;
}

} // namespace

bool selectEvents(xcb_connection_t *connection, xcb_window_t window, uint32_t events)
{
    return changeEvents(connection, window, events, 0);
}

bool deselectEvents(xcb_connection_t *connection, xcb_window_t window, uint32_t events)
{
    return changeEvents(connection, window, 0, events);
}

} // namespace paneo::x11
