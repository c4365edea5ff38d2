#include "XWindowControl.h"

#include "XClientWindow.h"
#include "XConnection.h"
#include "XProperty.h"

#include <algorithm>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

namespace paneo::x11 {

namespace {

constexpr uint32_t sourcePager = 2;
constexpr uint32_t gravityNorthWest = 1;
constexpr uint32_t iconicState = 3;

// A client message to the root window, as EWMH and ICCCM ask window managers to receive them.
bool sendToRoot(XConnection *connection, xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    const auto cookie = xcb_send_event_checked(
        connection->xcb(), false, connection->root(),
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, reinterpret_cast<const char *>(&event));
    return connection->errorCode(cookie) == 0;
}

bool isUsable(XConnection *connection, xcb_window_t window)
{
    return connection && connection->isValid() && window != XCB_WINDOW_NONE;
}

} // namespace

bool requestMoveResize(XConnection *connection, xcb_window_t window, std::optional<QPoint> framePosition,
                       std::optional<QSize> frameSize)
{
    if (!isUsable(connection, window))
        return false;
    const ClientWindow client = readClientWindow(connection, window, ClientField::Geometry);
    if (!client.exists)
        return false;
    uint32_t flags = gravityNorthWest | (sourcePager << 12);
    uint32_t x = 0, y = 0, width = 0, height = 0;
    if (framePosition) {
        flags |= (1u << 8) | (1u << 9);
        x = uint32_t(framePosition->x());
        y = uint32_t(framePosition->y());
    }
    if (frameSize) {
        flags |= (1u << 10) | (1u << 11);
        const FrameExtents &e = client.extents;
        width = uint32_t(std::max(1, frameSize->width() - e.left - e.right));
        height = uint32_t(std::max(1, frameSize->height() - e.top - e.bottom));
    }
    return sendToRoot(connection, window, connection->atoms().netMoveresizeWindow, {flags, x, y, width, height});
}

bool requestActivation(XConnection *connection, xcb_window_t window, xcb_timestamp_t userTime)
{
    if (!isUsable(connection, window) || !readClientWindow(connection, window, {}).exists)
        return false;
    const auto active = readRootWindow(connection, RootField::ActiveWindow).activeWindow;
    const xcb_timestamp_t time = userTime != XCB_CURRENT_TIME ? userTime : connection->serverTime();
    return sendToRoot(connection, window, connection->atoms().netActiveWindow,
                      {sourcePager, time, active.value_or(XCB_WINDOW_NONE), 0, 0});
}

bool requestIconify(XConnection *connection, xcb_window_t window)
{
    if (!isUsable(connection, window) || !readClientWindow(connection, window, {}).exists)
        return false;
    return sendToRoot(connection, window, connection->atoms().wmChangeState, {iconicState, 0, 0, 0, 0});
}

void ringBell(XConnection *connection)
{
    if (!connection || !connection->isValid())
        return;
    xcb_bell(connection->xcb(), 0);
    connection->flush();
}

std::optional<SizeHints> readSizeHints(XConnection *connection, xcb_window_t window)
{
    if (!isUsable(connection, window))
        return std::nullopt;
    xcb_connection_t *c = connection->xcb();
    const auto attributesCookie = xcb_get_window_attributes(c, window);
    const auto hintsCookie = xcb_icccm_get_wm_normal_hints(c, window);
    const auto attributes = takeReply(c, attributesCookie, xcb_get_window_attributes_reply);
    xcb_size_hints_t raw{};
    xcb_generic_error_t *error = nullptr;
    const bool hasHints = xcb_icccm_get_wm_normal_hints_reply(c, hintsCookie, &raw, &error);
    std::free(error);
    if (!attributes)
        return std::nullopt;

    SizeHints hints;
    if (!hasHints)
        return hints;
    const auto size = [](int32_t width, int32_t height) -> std::optional<QSize> {
        if (width < 0 || height < 0)
            return std::nullopt;
        return QSize(width, height);
    };
    if (raw.flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE)
        hints.minimum = size(raw.min_width, raw.min_height);
    if (raw.flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE)
        hints.maximum = size(raw.max_width, raw.max_height);
    if (raw.flags & XCB_ICCCM_SIZE_HINT_P_RESIZE_INC)
        hints.increment = size(raw.width_inc, raw.height_inc);
    if (raw.flags & XCB_ICCCM_SIZE_HINT_BASE_SIZE)
        hints.base = size(raw.base_width, raw.base_height);
    return hints;
}

} // namespace paneo::x11
