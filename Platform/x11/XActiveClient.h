#pragma once

#include "XClientWindow.h"
#include "XConnection.h"

#include <QObject>
#include <array>
#include <memory>
#include <optional>

namespace paneo::x11 {

// Keeps a read of the active window, so that an action on it starts without a
// round trip. The window is read as soon as it becomes active, and the fields
// an event changes are read again on the next turn of the event loop: a
// property that is read, a ConfigureNotify for the frame, mapping or
// reparenting for all. The window manager's synthetic ConfigureNotify, which
// gives the client's place on the root, is taken as it is. The answers are
// read when an action needs them. Events are selected on the active window
// only; the title is not kept, as it changes too often to be worth the reads.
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
    // answers of a read not yet in, and reads what an event has just changed.
    std::optional<ClientWindow> read(ClientFields fields = keptFields);

    // How many times the active window was asked for.
    int reads() const { return m_reads; }

    bool xcbEvent(const xcb_generic_event_t *event) override;

private:
    explicit XActiveClient(XConnection *connection);
    void changed(ClientFields fields, uint32_t sequence);
    void configured(const xcb_configure_notify_event_t *event);
    void destroyed(uint32_t sequence);
    void refresh();
    void takeAnswers();
    void follow(xcb_window_t window);

    XConnection *m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    // Whether events are selected on m_window: not once it was destroyed or could not be selected.
    bool m_followed = false;
    // The sequence number of the first read after following the window: a
    // DestroyNotify from then on is the followed window's.
    uint32_t m_followedAt = 0;
    std::optional<ClientWindow> m_kept;
    // What the kept read lacks or holds from before a change.
    ClientFields m_stale = keptFields;
    // Set while the frame is stale for real ConfigureNotify events only, which
    // the synthetic one that follows makes good.
    bool m_placeOnly = false;
    bool m_activeChanged = true;
    std::unique_ptr<ClientWindowRead> m_pending;
    ClientFields m_pendingFields;
    // The sequence number of the last read of each field: older events are in it.
    std::array<uint32_t, 8> m_readAt{};
    bool m_refreshQueued = false;
    int m_reads = 0;
};

} // namespace paneo::x11
