#pragma once

#include "XClientWindow.h"
#include "XConnection.h"

#include <QObject>
#include <memory>
#include <optional>

namespace paneo::x11 {

// Keeps a read of the active window, so that an action on it starts without a
// round trip. The window's properties and frame are asked for as soon as it
// becomes active and again after any event that changes what was read (its
// ConfigureNotify, real or the window manager's synthetic one, a property that
// is read, mapping, reparenting); the answers are read when an action needs
// them. Its events are selected only while it is active. The title is not
// kept: it changes too often to be worth the reads.
class XActiveClient : public QObject, public XEventFilter
{
    Q_OBJECT

public:
    static constexpr ClientFields keptFields = ClientFields(ClientField::All) & ~ClientFields(ClientField::Title);

    // One per connection, made on first use; call it on the main thread.
    static XActiveClient *instance();
    ~XActiveClient() override;

    // The active window as it is after every event read so far; nothing when
    // no window is active or other fields are asked for. Waits only for the
    // answers of a read not yet in, and reads anew when an event has just
    // changed the window.
    std::optional<ClientWindow> read(ClientFields fields = keptFields);

    // How many times the active window was asked for.
    int reads() const { return m_reads; }

    bool xcbEvent(const xcb_generic_event_t *event) override;

private:
    explicit XActiveClient(XConnection *connection);
    void changed();
    void refresh();
    void follow(xcb_window_t window);

    XConnection *m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    std::unique_ptr<ClientWindowRead> m_pending;
    std::optional<ClientWindow> m_kept;
    uint32_t m_keptSince = 0;
    bool m_stale = true;
    bool m_refreshQueued = false;
    int m_reads = 0;
};

} // namespace paneo::x11
