#include "XWindowControl.h"

#include "XClientWindow.h"
#include "XConnection.h"
#include "XLimits.h"
#include "XProperty.h"
#include "XReply.h"

#include <algorithm>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

namespace paneo::x11 {

namespace {

// _NET_WM_MOVERESIZE data.l[2], the direction; moves ask for the left button (data.l[3]).
enum class MoveResizeDirection : uint32_t {
    Move = 8,
    Cancel = 11,
};
constexpr uint32_t leftButton = 1;

// WM_STATE values (ICCCM 4.1.3.1).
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
    ClientReadScope::forget(window);
    const auto cookie = xcb_send_event_checked(
        connection->xcb(), false, connection->root(),
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, reinterpret_cast<const char *>(&event));
    return connection->errorCode(cookie) == 0;
}

bool isUsable(XConnection *connection, xcb_window_t window)
{
    return connection && connection->isValid() && window != XCB_WINDOW_NONE;
}

// The server takes a client message about a window that has gone, so ask first.
bool exists(XConnection *connection, xcb_window_t window)
{
    return isUsable(connection, window) && readClientWindow(connection, window, {}).exists;
}

bool sendMoveResize(XConnection *connection, xcb_window_t window, const QPoint &pointer,
                    MoveResizeDirection direction)
{
    if (!exists(connection, window))
        return false;
    return sendToRoot(connection, window, connection->atoms().netWmMoveresize,
                      {uint32_t(pointer.x()), uint32_t(pointer.y()), uint32_t(direction), leftButton,
                       uint32_t(sourcePager)});
}

} // namespace

bool requestMoveResize(XConnection *connection, xcb_window_t window, std::optional<QPoint> framePosition,
                       std::optional<QSize> frameSize)
{
    if (!isUsable(connection, window))
        return false;
    const ClientWindow client = readClientWindow(connection, window, ClientField::Geometry);
    return client.exists && requestMoveResize(connection, client, framePosition, frameSize);
}

bool requestMoveResize(XConnection *connection, const ClientWindow &client, std::optional<QPoint> framePosition,
                       std::optional<QSize> frameSize)
{
    const xcb_window_t window = client.id;
    if (!isUsable(connection, window))
        return false;
    const FrameExtents &e = client.extents;
    namespace Flag = MoveResizeWindowFlag;
    uint32_t flags = Flag::gravityNorthWest | Flag::source(sourcePager);
    uint32_t x = 0, y = 0, width = 0, height = 0;
    if (framePosition) {
        flags |= Flag::position;
        // The window manager places its own frame, which holds the client's shadow.
        x = uint32_t(framePosition->x() - client.shadow.left);
        y = uint32_t(framePosition->y() - client.shadow.top);
    }
    if (frameSize) {
        flags |= Flag::size;
        width = uint32_t(std::max(1, frameSize->width() - e.left - e.right));
        height = uint32_t(std::max(1, frameSize->height() - e.top - e.bottom));
    }
    return sendToRoot(connection, window, connection->atoms().netMoveresizeWindow, {flags, x, y, width, height});
}

bool requestStateChange(XConnection *connection, xcb_window_t window, StateAction action, xcb_atom_t first,
                        xcb_atom_t second)
{
    if (!exists(connection, window))
        return false;
    return sendToRoot(connection, window, connection->atoms().netWmState,
                      {uint32_t(action), first, second, uint32_t(sourcePager), 0});
}

bool requestInteractiveMove(XConnection *connection, xcb_window_t window, const QPoint &pointer)
{
    return sendMoveResize(connection, window, pointer, MoveResizeDirection::Move);
}

bool cancelInteractiveMove(XConnection *connection, xcb_window_t window, const QPoint &pointer)
{
    return sendMoveResize(connection, window, pointer, MoveResizeDirection::Cancel);
}

bool requestActivation(XConnection *connection, xcb_window_t window, xcb_timestamp_t userTime)
{
    if (!exists(connection, window))
        return false;
    const auto active = readRootWindow(connection, RootField::ActiveWindow).activeWindow;
    const xcb_timestamp_t time = userTime != XCB_CURRENT_TIME ? userTime : connection->serverTime();
    return sendToRoot(connection, window, connection->atoms().netActiveWindow,
                      {uint32_t(sourcePager), time, active.value_or(XCB_WINDOW_NONE), 0, 0});
}

bool requestIconify(XConnection *connection, xcb_window_t window)
{
    if (!exists(connection, window))
        return false;
    return sendToRoot(connection, window, connection->atoms().wmChangeState, {iconicState, 0, 0, 0, 0});
}

bool requestFrameExtents(XConnection *connection, xcb_window_t window)
{
    if (!exists(connection, window))
        return false;
    return sendToRoot(connection, window, connection->atoms().netRequestFrameExtents, {0, 0, 0, 0, 0});
}

bool windowManagerSupports(XConnection *connection, xcb_atom_t atom)
{
    if (!connection || !connection->isValid() || atom == XCB_ATOM_NONE)
        return false;
    xcb_connection_t *c = connection->xcb();
    const std::vector<uint32_t> supported =
        PropertyReply(c, requestProperty(c, connection->root(), connection->atoms().netSupported, XCB_ATOM_ATOM, 4096))
            .cardinals();
    return std::find(supported.begin(), supported.end(), atom) != supported.end();
}

MoveHandover windowManagerMoveHandover(XConnection *connection)
{
    if (!windowManagerSupports(connection, connection ? connection->atoms().netWmMoveresize : xcb_atom_t(XCB_ATOM_NONE)))
        return MoveHandover::None;
    xcb_connection_t *c = connection->xcb();
    const Atoms &atoms = connection->atoms();
    const auto check =
        PropertyReply(c, requestProperty(c, connection->root(), atoms.netSupportingWmCheck, XCB_ATOM_WINDOW, 1))
            .cardinal();
    const auto name = check ? PropertyReply(c, requestProperty(c, *check, atoms.netWmName, atoms.utf8String, 64)).text()
                            : std::nullopt;
    if (name && name->startsWith(u"IceWM"))
        return MoveHandover::SizeOnly;
    if (name && name->startsWith(u"Xfwm4"))
        return MoveHandover::None;
    return MoveHandover::Restart;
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
    const PendingReply<xcb_get_window_attributes_reply> attributes{c, xcb_get_window_attributes(c, window)};
    const PendingReply<xcb_get_property_reply> normalHints{c, xcb_icccm_get_wm_normal_hints(c, window)};
    if (!attributes)
        return std::nullopt;

    SizeHints hints;
    xcb_size_hints_t raw{};
    // libxcb-icccm only reads the reply, whatever its signature says.
    if (!normalHints
        || !xcb_icccm_get_wm_size_hints_from_reply(&raw, const_cast<xcb_get_property_reply_t *>(normalHints.get())))
        return hints;
    // Sizes beyond X's range are no hint at all.
    const auto size = [](int32_t width, int32_t height) -> std::optional<QSize> {
        if (!limits::isSize(width) || !limits::isSize(height))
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
