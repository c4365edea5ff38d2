#include "XEventMask.h"

#include "XReply.h"

#include <QMutex>
#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <vector>

namespace paneo::x11 {

namespace {

// What each selectEvents() call asked for, until its deselectEvents().
struct Selections {
    QMutex mutex;
    std::map<std::pair<xcb_connection_t *, xcb_window_t>, std::vector<uint32_t>> held;

    void hold(xcb_connection_t *connection, xcb_window_t window, uint32_t events)
    {
        QMutexLocker lock(&mutex);
        held[{connection, window}].push_back(events);
    }

    // The events no other selection holds, to be taken off the window.
    uint32_t release(xcb_connection_t *connection, xcb_window_t window, uint32_t events)
    {
        QMutexLocker lock(&mutex);
        const auto it = held.find({connection, window});
        if (it == held.end())
            return events;
        std::vector<uint32_t> &masks = it->second;
        if (const auto own = std::find(masks.begin(), masks.end(), events); own != masks.end())
            masks.erase(own);
        const uint32_t stillHeld = std::accumulate(masks.begin(), masks.end(), 0u, std::bit_or<>());
        if (masks.empty())
            held.erase(it);
        return events & ~stillHeld;
    }

    void forget(xcb_connection_t *connection, xcb_window_t window)
    {
        QMutexLocker lock(&mutex);
        held.erase({connection, window});
    }
};

Selections &selections()
{
    static Selections instance;
    return instance;
}

bool changeEvents(xcb_connection_t *connection, xcb_window_t window, uint32_t added, uint32_t removed)
{
    if (!added && !removed)
        return true;
    const PendingReply<xcb_get_window_attributes_reply> attributes{connection,
                                                                  xcb_get_window_attributes(connection, window)};
    if (!attributes) {
        selections().forget(connection, window);
        return false;
    }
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
    selections().hold(connection, window, events);
    return changeEvents(connection, window, events, 0);
}

bool deselectEvents(xcb_connection_t *connection, xcb_window_t window, uint32_t events)
{
    return changeEvents(connection, window, 0, selections().release(connection, window, events));
}

} // namespace paneo::x11
