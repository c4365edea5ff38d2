#pragma once

#include "Atoms.h"

#include <QObject>
#include <QPointer>
#include <vector>

typedef struct xcb_connection_t xcb_connection_t;
typedef struct xcb_extension_t xcb_extension_t;
struct xcb_screen_t;

class QSocketNotifier;

namespace paneo::x11 {

// Receives every event of the connection before it is dropped.
// Return true to stop later filters from seeing the event.
class XEventFilter
{
public:
    virtual ~XEventFilter() = default;
    virtual bool xcbEvent(const xcb_generic_event_t *event) = 0;
};

// The application's own X connection, read on the main thread.
// Made on first use and owned by the application object, so a new
// application object (as in tests) gets a new connection.
class XConnection : public QObject
{
    Q_OBJECT

public:
    static XConnection *instance();
    // The instance when it is open and healthy, else null.
    static XConnection *validInstance();
    ~XConnection() override;

    bool isValid() const;
    xcb_connection_t *xcb() const { return m_connection; }
    xcb_screen_t *screen() const { return m_screen; }
    xcb_window_t root() const { return m_root; }
    const Atoms &atoms() const { return m_atoms; }
    QByteArray displayName() const { return m_displayName; }

    // An unmapped window of our own: timestamps, selections, client messages.
    xcb_window_t helperWindow() const { return m_helperWindow; }

    void flush();

    // The server's current time, read through a property change on the helper window.
    xcb_timestamp_t serverTime();

    // Waits for a checked request; returns the X error code, 0 on success.
    int errorCode(xcb_void_cookie_t cookie);

    // Whether the server has the extension. Sending a request of a missing
    // extension would make libxcb close the connection. The answer is cached.
    bool hasExtension(xcb_extension_t *extension);

    // First event code of an extension, 0 when the server lacks it.
    uint8_t extensionEventBase(const char *name);
    uint8_t extensionMajorOpcode(const char *name);

    void installEventFilter(XEventFilter *filter);
    void removeEventFilter(XEventFilter *filter);

    // Reads and dispatches whatever events are waiting.
    void dispatchPendingEvents();
    // Dispatches the events already read, those a reply brought along, without
    // asking the socket for more: what was kept from events is then up to date
    // with everything received so far.
    void dispatchQueuedEvents();

private:
    explicit XConnection(QObject *parent);
    void dispatchAll(xcb_generic_event_t *(*poll)(xcb_connection_t *));
    void dispatch(const xcb_generic_event_t *event);

    xcb_connection_t *m_connection = nullptr;
    xcb_screen_t *m_screen = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_helperWindow = XCB_WINDOW_NONE;
    QByteArray m_displayName;
    Atoms m_atoms;
    QSocketNotifier *m_notifier = nullptr;
    std::vector<XEventFilter *> m_filters;
    bool m_dispatching = false;
};

} // namespace paneo::x11
