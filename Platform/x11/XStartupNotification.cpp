#include "XStartupNotification.h"

#include "XConnection.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <xcb/xcb.h>

namespace paneo::x11 {

std::optional<xcb_timestamp_t> startupIdTime(QByteArrayView id)
{
    const qsizetype marker = id.lastIndexOf(QByteArrayView("_TIME"));
    if (marker < 0)
        return std::nullopt;
    QByteArrayView digits = id.sliced(marker + 5);
    digits = digits.first(std::find_if_not(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })
                          - digits.begin());
    bool ok = false;
    const qulonglong time = digits.toULongLong(&ok);
    if (!ok || time == 0 || time > std::numeric_limits<xcb_timestamp_t>::max())
        return std::nullopt;
    return xcb_timestamp_t(time);
}

bool setStartupId(XConnection *connection, xcb_window_t window, const QByteArray &id)
{
    if (!connection || !connection->isValid() || window == XCB_WINDOW_NONE || id.isEmpty())
        return false;
    const auto cookie = xcb_change_property_checked(connection->xcb(), XCB_PROP_MODE_REPLACE, window,
                                                    connection->atoms().netStartupId,
                                                    connection->atoms().utf8String, 8, uint32_t(id.size()),
                                                    id.constData());
    return connection->errorCode(cookie) == 0;
}

// The message goes to the root in pieces of 20 bytes, the first as
// _NET_STARTUP_INFO_BEGIN, the rest as _NET_STARTUP_INFO; a NUL ends it.
void completeStartup(XConnection *connection, const QByteArray &id)
{
    if (!connection || !connection->isValid() || id.isEmpty())
        return;
    const QByteArray message = QByteArray("remove: ID=") + id + '\0';
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = connection->helperWindow();
    constexpr qsizetype piece = sizeof event.data.data8;
    for (qsizetype offset = 0; offset < message.size(); offset += piece) {
        event.type = offset == 0 ? connection->atoms().netStartupInfoBegin : connection->atoms().netStartupInfo;
        std::memset(event.data.data8, 0, piece);
        std::memcpy(event.data.data8, message.constData() + offset, size_t(std::min(piece, message.size() - offset)));
        xcb_send_event(connection->xcb(), false, connection->root(), XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&event));
    }
    connection->flush();
}

} // namespace paneo::x11
