#include "XConnection.h"

#include "XErrors.h"
#include "XReply.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <algorithm>
#include <cstring>
#include <xcb/xcb.h>

Q_LOGGING_CATEGORY(lcX11, "paneo.x11", QtWarningMsg)

namespace paneo::x11 {

namespace {
QPointer<XConnection> s_instance;
}

XConnection *XConnection::instance()
{
    if (!s_instance)
        s_instance = new XConnection(QCoreApplication::instance());
    return s_instance;
}

XConnection *XConnection::validInstance()
{
    XConnection *connection = instance();
    return connection && connection->isValid() ? connection : nullptr;
}

XConnection::XConnection(QObject *parent)
    : QObject(parent)
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    m_displayName = qgetenv("DISPLAY");
    if (xcb_connection_has_error(m_connection)) {
        qCWarning(lcX11) << "Cannot open the X display" << m_displayName;
        return;
    }

    // The screen number comes from $DISPLAY, which libxcb does not check.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        qCWarning(lcX11) << "The X display" << m_displayName << "has no screen" << screenNumber;
        return;
    }
    m_screen = it.data;
    m_root = m_screen->root;
    m_atoms.intern(m_connection);

    m_helperWindow = xcb_generate_id(m_connection);
    const uint32_t values[] = {true, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_helperWindow, m_root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    flush();

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XConnection::dispatchPendingEvents);
    // Replies read synchronously can pull events off the socket into xcb's
    // queue without waking the notifier; drain that queue before sleeping.
    if (auto *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &XConnection::dispatchPendingEvents);
}

XConnection::~XConnection()
{
    // Children such as event filters unregister themselves from the connection
    // when they go; ~QObject would delete them only after our members are gone.
    while (!children().isEmpty())
        delete children().constFirst();
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool XConnection::isValid() const
{
    return m_connection && m_screen && !xcb_connection_has_error(m_connection);
}

void XConnection::flush()
{
    if (m_connection)
        xcb_flush(m_connection);
}

int XConnection::errorCode(xcb_void_cookie_t cookie)
{
    if (!isValid())
        return XCB_CONN_ERROR;
    const XReply<xcb_generic_error_t> error{xcb_request_check(m_connection, cookie)};
    if (!error)
        return 0;
    qCDebug(lcX11).noquote() << "X request failed:" << describeError(m_connection, *error);
    return error->error_code;
}

bool XConnection::hasExtension(xcb_extension_t *extension)
{
    if (!isValid())
        return false;
    const xcb_query_extension_reply_t *data = xcb_get_extension_data(m_connection, extension);
    return data && data->present;
}

uint8_t XConnection::extensionEventBase(const char *name)
{
    if (!isValid())
        return 0;
    const XReply<xcb_query_extension_reply_t> reply{xcb_query_extension_reply(
        m_connection, xcb_query_extension(m_connection, std::strlen(name), name), nullptr)};
    return reply && reply->present ? reply->first_event : 0;
}

uint8_t XConnection::extensionMajorOpcode(const char *name)
{
    if (!isValid())
        return 0;
    const XReply<xcb_query_extension_reply_t> reply{xcb_query_extension_reply(
        m_connection, xcb_query_extension(m_connection, std::strlen(name), name), nullptr)};
    return reply && reply->present ? reply->major_opcode : 0;
}

xcb_timestamp_t XConnection::serverTime()
{
    if (!isValid())
        return XCB_CURRENT_TIME;
    // An empty append still produces a PropertyNotify carrying the server time.
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_helperWindow, m_atoms.paneoTimestamp,
                        XCB_ATOM_CARDINAL, 32, 0, nullptr);
    flush();
    for (;;) {
        XReply<xcb_generic_event_t> event{xcb_wait_for_event(m_connection)};
        if (!event)
            return XCB_CURRENT_TIME;
        const auto type = event->response_type & ~0x80;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event.get());
            if (notify->window == m_helperWindow && notify->atom == m_atoms.paneoTimestamp)
                return notify->time;
        }
        dispatch(event.get());
    }
}

void XConnection::installEventFilter(XEventFilter *filter)
{
    if (std::find(m_filters.begin(), m_filters.end(), filter) == m_filters.end())
        m_filters.push_back(filter);
}

void XConnection::removeEventFilter(XEventFilter *filter)
{
    std::erase(m_filters, filter);
}

void XConnection::dispatchPendingEvents()
{
    dispatchAll(xcb_poll_for_event);
}

void XConnection::dispatchQueuedEvents()
{
    dispatchAll(xcb_poll_for_queued_event);
}

void XConnection::dispatchAll(xcb_generic_event_t *(*poll)(xcb_connection_t *))
{
    if (!isValid() || m_dispatching)
        return;
    m_dispatching = true;
    while (XReply<xcb_generic_event_t> event{poll(m_connection)})
        dispatch(event.get());
    m_dispatching = false;
}

void XConnection::dispatch(const xcb_generic_event_t *event)
{
    if (event->response_type == 0) {
        const auto *error = reinterpret_cast<const xcb_generic_error_t *>(event);
        qCDebug(lcX11).noquote() << "X error:" << describeError(m_connection, *error);
    }
    // A filter may remove itself or others while handling the event.
    for (XEventFilter *filter : std::vector(m_filters)) {
        if (std::find(m_filters.begin(), m_filters.end(), filter) == m_filters.end())
            continue;
        if (filter->xcbEvent(event))
            break;
    }
}

} // namespace paneo::x11
