#include "XActiveClient.h"

#include "XEventMask.h"
#include "XScreenCache.h"

#include <QThread>
#include <QTimer>
#include <bit>
#include <xcb/xcb.h>

namespace paneo::x11 {

namespace {

constexpr uint32_t followedEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// The window a StructureNotify event other than ConfigureNotify is about.
xcb_window_t structureWindow(const xcb_generic_event_t *event)
{
    switch (event->response_type & ~0x80) {
    case XCB_MAP_NOTIFY:
        return reinterpret_cast<const xcb_map_notify_event_t *>(event)->window;
    case XCB_UNMAP_NOTIFY:
        return reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window;
    case XCB_REPARENT_NOTIFY:
        return reinterpret_cast<const xcb_reparent_notify_event_t *>(event)->window;
    case XCB_GRAVITY_NOTIFY:
        return reinterpret_cast<const xcb_gravity_notify_event_t *>(event)->window;
    case XCB_DESTROY_NOTIFY:
        return reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window;
    default:
        return XCB_WINDOW_NONE;
    }
}

template<typename Function>
void forEachField(ClientFields fields, Function function)
{
    for (unsigned bits = fields.toInt(); bits; bits &= bits - 1)
        function(std::countr_zero(bits));
}

} // namespace

XActiveClient *XActiveClient::instance()
{
    XConnection *connection = XConnection::instance();
    if (auto *kept = connection->findChild<XActiveClient *>(QString(), Qt::FindDirectChildrenOnly))
        return kept;
    return new XActiveClient(connection);
}

XActiveClient::XActiveClient(XConnection *connection)
    : QObject(connection)
    , m_connection(connection)
{
    // The screen cache's watcher counts the changes of the active window.
    XScreenCache::instance();
    m_connection->installEventFilter(this);
    m_refreshQueued = true;
    QTimer::singleShot(0, this, &XActiveClient::refresh);
}

XActiveClient::~XActiveClient()
{
    m_connection->removeEventFilter(this);
}

bool XActiveClient::xcbEvent(const xcb_generic_event_t *event)
{
    const uint8_t type = event->response_type & ~0x80;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window == m_connection->root() && notify->atom == m_connection->atoms().netActiveWindow) {
            m_activeChanged = true;
            changed({}, event->full_sequence);
        } else if (notify->window == m_window && m_window != XCB_WINDOW_NONE) {
            changed(fieldsReading(m_connection->atoms(), notify->atom) & keptFields, event->full_sequence);
        }
    } else if (m_window == XCB_WINDOW_NONE) {
        return false;
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (configure->window == m_window)
            configured(configure);
    } else if (structureWindow(event) == m_window) {
        if (type == XCB_DESTROY_NOTIFY)
            destroyed(event->full_sequence);
        else
            changed(keptFields, event->full_sequence);
    }
    return false;
}

// The server hands a destroyed window's id to the next window made, which may
// become active under the same id without the active window seeming to change:
// the window is followed afresh on the next change of the active window.
// A DestroyNotify older than the current selection may be an earlier window's
// of that id: a read then tells whether the followed one is still there.
void XActiveClient::destroyed(uint32_t sequence)
{
    if (sequence >= m_followedAt) {
        m_followed = false;
        m_activeChanged = true;
    }
    changed(keptFields, sequence);
}

// What an event changed is read again on the next turn of the event loop, so
// a burst of events (a window manager configures a frame in steps) costs one
// read. Events older than the last read of a field are in that read.
void XActiveClient::changed(ClientFields fields, uint32_t sequence)
{
    ClientFields newer;
    forEachField(fields, [&](int field) {
        if (sequence >= m_readAt[field])
            newer |= ClientField(1u << field);
    });
    if (newer & ClientField::Geometry)
        m_placeOnly = false;
    m_stale |= newer;
    if ((m_stale || m_activeChanged) && !m_refreshQueued) {
        m_refreshQueued = true;
        QTimer::singleShot(0, this, &XActiveClient::refresh);
    }
}

// A real ConfigureNotify gives the size but the place within the frame; the
// window manager's synthetic one (ICCCM 4.1.5) the place on the root, which is
// taken as it comes unless a read of the frame is still under way.
void XActiveClient::configured(const xcb_configure_notify_event_t *event)
{
    const uint32_t sequence = reinterpret_cast<const xcb_generic_event_t *>(event)->full_sequence;
    const int geometry = std::countr_zero(unsigned(ClientField::Geometry));
    // Sent before the last read of the frame: that read has it already.
    if (sequence < m_readAt[geometry])
        return;
    const bool synthetic = event->response_type & 0x80;
    const bool geometryKnown = !(m_stale & ClientField::Geometry) || m_placeOnly;
    if (synthetic && m_kept && m_kept->exists && geometryKnown && !(m_pendingFields & ClientField::Geometry)) {
        const FrameExtents &e = m_kept->extents;
        const int border = event->border_width;
        m_kept->clientSize = QSize(event->width, event->height);
        m_kept->frame = QRect(event->x + border - e.left, event->y + border - e.top, event->width + e.left + e.right,
                              event->height + e.top + e.bottom);
        m_stale &= ~ClientFields(ClientField::Geometry);
        m_placeOnly = false;
        return;
    }
    const bool wasKnown = !(m_stale & ClientField::Geometry);
    changed(ClientField::Geometry, sequence);
    if (wasKnown && !synthetic && (m_stale & ClientField::Geometry))
        m_placeOnly = true;
}

void XActiveClient::refresh()
{
    m_refreshQueued = false;
    if (!m_connection->isValid())
        return;
    bool followedAnew = false;
    if (std::exchange(m_activeChanged, false)) {
        const xcb_window_t active = XScreenCache::instance()->activeWindow().value_or(XCB_WINDOW_NONE);
        if (active != m_window || !m_followed) {
            follow(active);
            followedAnew = true;
            m_kept.reset();
            m_pending.reset();
            m_pendingFields = {};
            m_stale = keptFields;
            m_readAt = {};
        }
    }
    if (m_window == XCB_WINDOW_NONE)
        m_stale = {};
    if (!m_stale)
        return;
    takeAnswers();
    const ClientFields fields = m_kept ? m_stale : keptFields;
    m_pending = std::make_unique<ClientWindowRead>(m_connection, m_window, fields);
    m_pendingFields = fields;
    if (followedAnew)
        m_followedAt = m_pending->sequence();
    forEachField(fields, [&](int field) { m_readAt[field] = m_pending->sequence(); });
    m_stale = {};
    m_placeOnly = false;
    ++m_reads;
    m_connection->flush();
}

void XActiveClient::takeAnswers()
{
    if (!m_pending)
        return;
    const ClientWindow answers = m_pending->take();
    m_pending.reset();
    // The selection went with the window.
    if (!answers.exists)
        m_followed = false;
    if (m_kept)
        m_kept->update(answers, m_pendingFields);
    else
        m_kept = answers;
    m_pendingFields = {};
}

// Events are selected on the active window only, so that paneo sleeps through
// what other windows do.
void XActiveClient::follow(xcb_window_t window)
{
    if (m_window != XCB_WINDOW_NONE)
        deselectEvents(m_connection->xcb(), m_window, followedEvents);
    m_window = window;
    m_followed = m_window != XCB_WINDOW_NONE && selectEvents(m_connection->xcb(), m_window, followedEvents);
}

std::optional<ClientWindow> XActiveClient::read(ClientFields fields)
{
    if ((fields & keptFields) != fields || !m_connection->isValid() || QThread::currentThread() != thread())
        return std::nullopt;
    // Twice at most: the answers may come after events that change the window again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_connection->dispatchQueuedEvents();
        if (m_stale || m_activeChanged)
            refresh();
        takeAnswers();
        m_connection->dispatchQueuedEvents();
        if (!m_stale && !m_activeChanged)
            return m_window == XCB_WINDOW_NONE ? std::nullopt : m_kept;
    }
    return std::nullopt;
}

} // namespace paneo::x11
