#include "XEventMask.h"

#include "XReply.h"

namespace paneo::x11 {

bool deselectEvents(xcb_connection_t *connection, xcb_window_t window, uint32_t events)
{
    const PendingReply<xcb_get_window_attributes_reply> attributes{connection,
                                                                  xcb_get_window_attributes(connection, window)};
    if (!attributes)
        return false;
    if ((attributes->your_event_mask & events) == 0)
        return true;
    const uint32_t mask = attributes->your_event_mask & ~events;
    XReply<xcb_generic_error_t> error{
        xcb_request_check(connection, xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask))};
    return !error;
}

} // namespace paneo::x11
