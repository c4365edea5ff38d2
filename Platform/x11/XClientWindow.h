#pragma once

#include <QByteArray>
#include <QFlags>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xproto.h>

namespace paneo::x11 {

class XConnection;
struct Atoms;

// How far a frame reaches beyond the client window on each side: _NET_FRAME_EXTENTS,
// _GTK_FRAME_EXTENTS, or what they make together.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// What readClientWindows() asks the server for; the fields of ClientWindow
// outside the chosen groups keep their defaults.
enum class ClientField : unsigned {
    Geometry = 0x01,       // frame, clientSize, extents, shadow, viewable, overrideRedirect
    Type = 0x02,           // _NET_WM_WINDOW_TYPE
    State = 0x04,          // _NET_WM_STATE
    AllowedActions = 0x08, // _NET_WM_ALLOWED_ACTIONS
    Transient = 0x10,      // WM_TRANSIENT_FOR
    Identity = 0x20,       // _NET_WM_PID, WM_CLIENT_LEADER, WM_CLASS
    Title = 0x40,          // _NET_WM_NAME, else WM_NAME
    Desktop = 0x80,        // _NET_WM_DESKTOP
    All = 0xff,
};
Q_DECLARE_FLAGS(ClientFields, ClientField)
Q_DECLARE_OPERATORS_FOR_FLAGS(ClientFields)

// One read of a client window's properties. A window that has gone reads as
// exists == false with every other field at its default.
struct ClientWindow {
    xcb_window_t id = XCB_WINDOW_NONE;
    bool exists = false;

    // The visible frame in root coordinates: the window manager's frame, without
    // the shadow a client draws around itself. Placement works on this frame.
    QRect frame;
    QSize clientSize;
    // From the client window's edges out to the visible frame's: _NET_FRAME_EXTENTS
    // less _GTK_FRAME_EXTENTS, so negative where the client draws its own shadow.
    FrameExtents extents;
    // _GTK_FRAME_EXTENTS: the invisible margin (shadow, resize border) that a client
    // decorating itself keeps inside its window; zero for other clients.
    FrameExtents shadow;
    bool viewable = false;
    bool overrideRedirect = false;

    std::vector<xcb_atom_t> types;
    std::vector<xcb_atom_t> states;
    // Absent when the window manager publishes no allowed actions for the window.
    std::optional<std::vector<xcb_atom_t>> allowedActions;
    xcb_window_t transientFor = XCB_WINDOW_NONE;

    std::optional<uint32_t> pid;
    xcb_window_t clientLeader = XCB_WINDOW_NONE;
    QByteArray instanceName;
    QByteArray className;

    std::optional<QString> title;
    std::optional<uint32_t> desktop;

    // Takes those fields from a later read of the same window.
    void update(const ClientWindow &later, ClientFields fields);

    bool hasType(xcb_atom_t type) const;
    bool hasState(xcb_atom_t state) const;
    // Unknown (no allowed-actions list) counts as allowed.
    bool allows(xcb_atom_t action) const;
    bool isModalTransient(const Atoms &atoms) const;
    // On the given desktop, or on all of them (sticky), or the desktop is not known.
    bool isOnDesktop(std::optional<uint32_t> currentDesktop) const;
};

// The fields a change of the property changes; none for a property no field reads.
ClientFields fieldsReading(const Atoms &atoms, xcb_atom_t property);

// The requests for one window, sent on construction; take() reads the answers,
// waiting only for those not in yet. Unread answers are discarded with it.
class ClientWindowRead
{
public:
    ClientWindowRead(XConnection *connection, xcb_window_t window, ClientFields fields);
    ~ClientWindowRead();
    ClientWindowRead(const ClientWindowRead &) = delete;
    ClientWindowRead &operator=(const ClientWindowRead &) = delete;

    // The sequence number of the first request: an event numbered below it
    // was sent before the server read the window.
    uint32_t sequence() const { return m_sequence; }
    ClientFields fields() const { return m_fields; }
    ClientWindow take();

    struct Requests; // the pending answers, one member per request

private:
    xcb_window_t m_window;
    ClientFields m_fields;
    uint32_t m_sequence = 0;
    std::unique_ptr<Requests> m_requests;
};

// Sends the requests for every window first, then collects the answers.
std::vector<ClientWindow> readClientWindows(XConnection *connection, const std::vector<xcb_window_t> &windows,
                                            ClientFields fields);
// Answered from the innermost ClientReadScope when it has read the window before.
ClientWindow readClientWindow(XConnection *connection, xcb_window_t window, ClientFields fields);

// One user action reads each window once: while a scope lives, readClientWindow()
// asks for at least the scope's fields and answers a window read before from
// what it kept. The requests of XWindowControl that change a window drop it.
// Made on the stack around the steps of one action; it serves its own thread.
class ClientReadScope
{
public:
    // A read made earlier (one kept from events) starts the scope's reads.
    explicit ClientReadScope(ClientFields fields, std::optional<ClientWindow> known = std::nullopt);
    ~ClientReadScope();
    ClientReadScope(const ClientReadScope &) = delete;
    ClientReadScope &operator=(const ClientReadScope &) = delete;

    // Drops what every live scope kept of the window that a request to the
    // window manager can change (frame, state, allowed actions, desktop).
    static void forget(xcb_window_t window);

private:
    friend ClientWindow readClientWindow(XConnection *, xcb_window_t, ClientFields);
    struct Kept {
        ClientFields fields;
        ClientWindow window;
    };

    ClientFields m_fields;
    ClientReadScope *m_outer;
    std::vector<Kept> m_kept;
};

enum class RootField : unsigned {
    ActiveWindow = 0x1,
    Stacking = 0x2,
    CurrentDesktop = 0x4,
    All = 0x7,
};
Q_DECLARE_FLAGS(RootFields, RootField)
Q_DECLARE_OPERATORS_FOR_FLAGS(RootFields)

// The window manager's view of the session, read from the root window.
struct RootWindowState {
    // Nothing when the window manager publishes no active window or it is None.
    std::optional<xcb_window_t> activeWindow;
    // Managed clients, front to back (_NET_CLIENT_LIST_STACKING reversed), those
    // of _NET_CLIENT_LIST that the window manager has not stacked yet in front.
    std::vector<xcb_window_t> frontToBack;
    bool hasClientList = false;
    std::optional<uint32_t> currentDesktop;
};

RootWindowState readRootWindow(XConnection *connection, RootFields fields);

} // namespace paneo::x11
