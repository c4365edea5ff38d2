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
// Motion is selected only while a listener asks for it, so a moving pointer
// does not wake the application for nothing.
class XRawPointerEvents
{
public:
    enum class Type { ButtonPress, ButtonRelease, Motion };
    struct Event {
        Type type = Type::Motion;
        int button = 0; // X button number; 0 for motion
    };
    using Handler = std::function<void(const Event &event)>;

    // Which motion a listener hears: none, motion while the left button is
    // down (drags), or all of it.
    enum class Motion { none, whileLeftButtonDown, always };

    // Listening lasts as long as the returned object. Null when the server lacks XInput 2.1.
    static std::unique_ptr<XRawPointerEvents> listen(Handler handler, Motion motion = Motion::always);
    ~XRawPointerEvents();

    // May be called from the handler; the selection follows at once.
    void setMotion(Motion motion);
    Motion motion() const { return m_motion; }
    // Whether raw motion is selected on the server right now, for any listener.
    static bool isMotionSelected();

    XRawPointerEvents(const XRawPointerEvents &) = delete;
    XRawPointerEvents &operator=(const XRawPointerEvents &) = delete;

private:
    friend class RawPointerHub;
    XRawPointerEvents(RawPointerHub *hub, Handler handler, Motion motion);

    QPointer<QObject> m_hub; // the hub dies with its connection
    Handler m_handler;
    Motion m_motion;
};

// The pointer in root coordinates (QueryPointer); nothing without a display.
std::optional<QPoint> queryPointer(XConnection *connection);

// The pointer and the core key-and-button mask of the same QueryPointer.
struct PointerState {
    QPoint position;
    uint16_t mask = 0; // XCB_KEY_BUT_MASK_*
};
std::optional<PointerState> queryPointerState(XConnection *connection);

// The windows under the pointer from the root's child down to the deepest one.
std::vector<xcb_window_t> windowsUnderPointer(XConnection *connection);

} // namespace paneo::x11
