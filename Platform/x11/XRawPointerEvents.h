#pragma once

#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xproto.h>

namespace paneo::x11 {

class XConnection;
class RawPointerHub;

// XInput2 raw pointer events of every master pointer, selected on the root
// window of our own connection. Raw events reach us whatever window is under the
// pointer and even while another client grabs it; we never grab it ourselves.
class XRawPointerEvents
{
public:
    enum class Type { ButtonPress, ButtonRelease, Motion };
    struct Event {
        Type type = Type::Motion;
        int button = 0; // X button number; 0 for motion
    };
    using Handler = std::function<void(const Event &event)>;

    // Listening lasts as long as the returned object. Null when the server lacks XInput 2.1.
    static std::unique_ptr<XRawPointerEvents> listen(Handler handler);
    ~XRawPointerEvents();

    XRawPointerEvents(const XRawPointerEvents &) = delete;
    XRawPointerEvents &operator=(const XRawPointerEvents &) = delete;

private:
    friend class RawPointerHub;
    XRawPointerEvents(RawPointerHub *hub, Handler handler);

    QPointer<QObject> m_hub; // the hub dies with its connection
    Handler m_handler;
};

// The pointer in root coordinates (QueryPointer); nothing without a display.
std::optional<QPoint> queryPointer(XConnection *connection);

// The windows under the pointer from the root's child down to the deepest one.
std::vector<xcb_window_t> windowsUnderPointer(XConnection *connection);

} // namespace paneo::x11
