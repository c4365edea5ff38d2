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
// listener shares one selection on the root window.
class RawPointerHub : public QObject, public XEventFilter
{
public:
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

    static RawPointerHub *of(XConnection *connection)
    {
        // No Q_OBJECT here, so findChild() could not tell the hub from other children.
        for (QObject *child : connection->children()) {
            if (auto *hub = dynamic_cast<RawPointerHub *>(child))
                return hub;
        }
        if (!ensureXInput21(connection))
            return nullptr;
        return new RawPointerHub(connection);
    }

    void add(XRawPointerEvents *listener)
    {
        m_listeners.push_back(listener);
        if (m_listeners.size() == 1) {
            m_connection->installEventFilter(this);
            select(true);
        }
    }

    void remove(XRawPointerEvents *listener)
    {
        std::erase(m_listeners, listener);
        if (m_listeners.empty() && m_connection) {
            select(false);
            m_connection->removeEventFilter(this);
        }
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
            raw.type = generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS ? XRawPointerEvents::Type::ButtonPress
                                                                         : XRawPointerEvents::Type::ButtonRelease;
            raw.button = int(button->detail);
            break;
        }
        case XCB_INPUT_RAW_MOTION:
            raw.type = XRawPointerEvents::Type::Motion;
            break;
        default:
            return false;
        }
        // A handler may end its own or another listening.
        const QPointer<RawPointerHub> guard(this);
        for (XRawPointerEvents *listener : std::vector(m_listeners)) {
            if (!guard)
                break;
            if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
                listener->m_handler(raw);
        }
        return true;
    }

private:
    void select(bool on)
    {
        if (!m_connection || !m_connection->isValid())
            return;
        struct {
            xcb_input_event_mask_t header;
            uint32_t mask;
        } mask{};
        mask.header.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
        mask.header.mask_len = 1;
        mask.mask = on ? XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE
                             | XCB_INPUT_XI_EVENT_MASK_RAW_MOTION
                       : 0;
        // Checked: once a monitor has started, the server delivers to it.
        const xcb_void_cookie_t cookie =
            xcb_input_xi_select_events_checked(m_connection->xcb(), m_connection->root(), 1, &mask.header);
        if (const int error = m_connection->errorCode(cookie))
            qCWarning(lcRawPointer) << "Selecting raw pointer events failed with X error" << error;
    }

    QPointer<XConnection> m_connection; // null while the connection destroys its children
    uint8_t m_opcode;
    std::vector<XRawPointerEvents *> m_listeners;
};

std::unique_ptr<XRawPointerEvents> XRawPointerEvents::listen(Handler handler)
{
    XConnection *connection = XConnection::instance();
    if (!connection || !connection->isValid())
        return nullptr;
    RawPointerHub *hub = RawPointerHub::of(connection);
    if (!hub)
        return nullptr;
    return std::unique_ptr<XRawPointerEvents>(new XRawPointerEvents(hub, std::move(handler)));
}

XRawPointerEvents::XRawPointerEvents(RawPointerHub *hub, Handler handler)
    : m_hub(hub)
    , m_handler(std::move(handler))
{
    hub->add(this);
}

XRawPointerEvents::~XRawPointerEvents()
{
    if (m_hub)
        static_cast<RawPointerHub *>(m_hub.data())->remove(this);
}

std::optional<QPoint> queryPointer(XConnection *connection)
{
    if (!connection || !connection->isValid())
        return std::nullopt;
    xcb_connection_t *c = connection->xcb();
    const XReply<xcb_query_pointer_reply_t> reply{
        xcb_query_pointer_reply(c, xcb_query_pointer(c, connection->root()), nullptr)};
    if (!reply || !reply->same_screen)
        return std::nullopt;
    return QPoint(reply->root_x, reply->root_y);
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
