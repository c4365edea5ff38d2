#include "XRawPointerEvents.h"

#include "XConnection.h"
#include "XReply.h"
#include "XServerCapabilities.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

Q_LOGGING_CATEGORY(lcRawPointer, "paneo.x11.pointer", QtWarningMsg)

namespace paneo::x11 {

// One per connection: XI2 keeps one event mask per client and window, so every
// listener shares one selection on the root window. Raw motion is in it only
// while some listener wants it now.
class RawPointerHub : public QObject, public XEventFilter
{
public:
    using Motion = XRawPointerEvents::Motion;

    explicit RawPointerHub(XConnection *connection)
        : QObject(connection)
        , m_connection(connection)
        , m_opcode(connection->extensionMajorOpcode("XInputExtension"))
    {
    }

    ~RawPointerHub() override
    {
        if (m_connection)
            m_connection->removeEventFilter(this);
    }

    static RawPointerHub *existing(XConnection *connection)
    {
        // No Q_OBJECT here, so findChild() could not tell the hub from other children.
        for (QObject *child : connection->children()) {
            if (auto *hub = dynamic_cast<RawPointerHub *>(child))
                return hub;
        }
        return nullptr;
    }

    static RawPointerHub *of(XConnection *connection)
    {
        if (RawPointerHub *hub = existing(connection))
            return hub;
        if (!ensureXInput21(connection))
            return nullptr;
        return new RawPointerHub(connection);
    }

    void add(XRawPointerEvents *listener)
    {
        m_listeners.push_back(listener);
        if (m_listeners.size() == 1) {
            m_connection->installEventFilter(this);
            m_leftButtonDown = leftButtonDownNow();
        }
        update();
    }

    void remove(XRawPointerEvents *listener)
    {
        std::erase(m_listeners, listener);
        if (m_listeners.empty() && m_connection)
            m_connection->removeEventFilter(this);
        update();
    }

    bool isMotionSelected() const { return m_selected & XCB_INPUT_XI_EVENT_MASK_RAW_MOTION; }

    // Selects what the listeners want now; nothing is sent while that stays the same.
    void update()
    {
        if (!m_connection || !m_connection->isValid())
            return;
        uint32_t wanted = 0;
        if (!m_listeners.empty())
            wanted = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
        if (std::any_of(m_listeners.begin(), m_listeners.end(), [this](auto *l) { return wantsMotion(l); }))
            wanted |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
        if (wanted == m_selected)
            return;
        // Checked when listening starts, so that a started monitor is heard; the
        // changes during a drag go out without waiting for the server.
        select(wanted, m_selected == 0);
        m_selected = wanted;
    }

    bool xcbEvent(const xcb_generic_event_t *event) override
    {
        if ((event->response_type & ~0x80) != XCB_GE_GENERIC)
            return false;
        const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
        if (generic->extension != m_opcode)
            return false;
        XRawPointerEvents::Event raw;
        switch (generic->event_type) {
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_BUTTON_RELEASE: {
            const auto *button = reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event);
            const bool press = generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS;
            raw.type = press ? XRawPointerEvents::Type::ButtonPress : XRawPointerEvents::Type::ButtonRelease;
            raw.button = int(button->detail);
            trackButton(raw.button, press);
            break;
        }
        case XCB_INPUT_RAW_MOTION:
            // Motion selected a moment ago for a drag that has ended since.
            if (!isMotionSelected())
                return true;
            raw.type = XRawPointerEvents::Type::Motion;
            break;
        default:
            return false;
        }
        // A handler may end its own or another listening.
        const QPointer<RawPointerHub> guard(this);
        for (XRawPointerEvents *listener : std::vector(m_listeners)) {
            if (!guard)
                return true;
            const bool listening = std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
            if (listening && (raw.type != XRawPointerEvents::Type::Motion || wantsMotion(listener)))
                listener->m_handler(raw);
        }
        if (guard)
            update();
        return true;
    }

private:
    bool wantsMotion(const XRawPointerEvents *listener) const
    {
        return listener->motion() == Motion::always
            || (listener->motion() == Motion::whileLeftButtonDown && m_leftButtonDown);
    }

    void trackButton(int button, bool press)
    {
        if (button != 1)
            return;
        m_leftButtonDown = press;
        update();
    }

    bool leftButtonDownNow() const
    {
        const auto state = queryPointerState(m_connection);
        return state && (state->mask & XCB_KEY_BUT_MASK_BUTTON_1);
    }

    void select(uint32_t events, bool checked)
    {
        struct {
            xcb_input_event_mask_t header;
            uint32_t mask;
        } mask{};
        mask.header.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
        mask.header.mask_len = 1;
        mask.mask = events;
        if (!checked) {
            xcb_input_xi_select_events(m_connection->xcb(), m_connection->root(), 1, &mask.header);
            m_connection->flush();
            return;
        }
        const xcb_void_cookie_t cookie =
            xcb_input_xi_select_events_checked(m_connection->xcb(), m_connection->root(), 1, &mask.header);
        if (const int error = m_connection->errorCode(cookie))
            qCWarning(lcRawPointer) << "Selecting raw pointer events failed with X error" << error;
    }

    QPointer<XConnection> m_connection; // null while the connection destroys its children
    uint8_t m_opcode;
    std::vector<XRawPointerEvents *> m_listeners;
    bool m_leftButtonDown = false;
    uint32_t m_selected = 0;
};

std::unique_ptr<XRawPointerEvents> XRawPointerEvents::listen(Handler handler, Motion motion)
{
    XConnection *connection = XConnection::instance();
    if (!connection || !connection->isValid())
        return nullptr;
    RawPointerHub *hub = RawPointerHub::of(connection);
    if (!hub)
        return nullptr;
    return std::unique_ptr<XRawPointerEvents>(new XRawPointerEvents(hub, std::move(handler), motion));
}

XRawPointerEvents::XRawPointerEvents(RawPointerHub *hub, Handler handler, Motion motion)
    : m_hub(hub)
    , m_handler(std::move(handler))
    , m_motion(motion)
{
    hub->add(this);
}

XRawPointerEvents::~XRawPointerEvents()
{
    if (m_hub)
        static_cast<RawPointerHub *>(m_hub.data())->remove(this);
}

void XRawPointerEvents::setMotion(Motion motion)
{
    m_motion = motion;
    if (m_hub)
        static_cast<RawPointerHub *>(m_hub.data())->update();
}

bool XRawPointerEvents::isMotionSelected()
{
    XConnection *connection = XConnection::instance();
    const RawPointerHub *hub = connection ? RawPointerHub::existing(connection) : nullptr;
    return hub && hub->isMotionSelected();
}

std::optional<PointerState> queryPointerState(XConnection *connection)
{
    if (!connection || !connection->isValid())
        return std::nullopt;
    xcb_connection_t *c = connection->xcb();
    const XReply<xcb_query_pointer_reply_t> reply{
        xcb_query_pointer_reply(c, xcb_query_pointer(c, connection->root()), nullptr)};
    if (!reply || !reply->same_screen)
        return std::nullopt;
    return PointerState{QPoint(reply->root_x, reply->root_y), reply->mask};
}

std::optional<QPoint> queryPointer(XConnection *connection)
{
    const auto state = queryPointerState(connection);
    return state ? std::optional(state->position) : std::nullopt;
}

std::vector<xcb_window_t> windowsUnderPointer(XConnection *connection)
{
    std::vector<xcb_window_t> chain;
    if (!connection || !connection->isValid())
        return chain;
    xcb_connection_t *c = connection->xcb();
    xcb_window_t window = connection->root();
    // Frames nest a few levels deep; the bound only guards against a tree changing under us.
    for (int depth = 0; depth < 8; ++depth) {
        const auto reply = takeReply(c, xcb_query_pointer(c, window), xcb_query_pointer_reply);
        if (!reply || reply->child == XCB_WINDOW_NONE)
            break;
        window = reply->child;
        chain.push_back(window);
    }
    return chain;
}

} // namespace paneo::x11
