/*
 * Reads X client windows and the root window's session properties in two phases: sendRequests
 * sends one batch of requests for the chosen field groups, and collectReplies waits for the
 * answers and turns them into a ClientWindow, or into a gone-window record when a needed reply is
 * missing. ClientWindowRead keeps one batch in flight between send and take(), and
 * readClientWindows sends every window's batch before collecting any. ClientReadScope objects form
 * a per-thread stack that readClientWindow answers from, and forget() strips the fields a window
 * manager request can change. readRootWindow reads the active window, stacking order and current
 * desktop from root properties the same send-then-collect way.
 */
#include "XClientWindow.h"

#include "XConnection.h"
#include "XLimits.h"
#include "XProperty.h"

#include <algorithm>
#include <xcb/xcb.h>

namespace paneo::x11 {

// Those never read are discarded with it.
struct ClientWindowRead::Requests {
    // Always requested: a missing reply is how a read learns that the window has gone.
    PendingReply<xcb_get_window_attributes_reply> attributes;
    PendingReply<xcb_get_geometry_reply> geometry;
    PendingReply<xcb_translate_coordinates_reply> translation;
    PropertyReply extents, shadow, types, states, actions, transient, pid, leader, wmClass, netName, name, desktop;
};

namespace {

// The EWMH _NET_WM_DESKTOP value for a window shown on every desktop.
constexpr uint32_t allDesktops = 0xFFFFFFFF;

bool contains(const std::vector<xcb_atom_t> &atoms, xcb_atom_t atom)
{
    // XCB_ATOM_NONE never matches, so the NONE padding in fieldsReading's table and an atom the
    // server did not intern count for nothing.
    return atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

using ClientRequests = ClientWindowRead::Requests;

ClientRequests sendRequests(XConnection *connection, xcb_window_t window, ClientFields fields)
{
    xcb_connection_t *c = connection->xcb();
    const Atoms &atoms = connection->atoms();
    const auto property = [&](xcb_atom_t name, xcb_atom_t type, uint32_t maxLongs) {
        return PropertyReply(c, requestProperty(c, window, name, type, maxLongs));
    };
    ClientRequests requests;
    // Sent whatever the fields are, even none, so that take() can always tell whether the window
    // still exists.
    requests.attributes = {c, xcb_get_window_attributes(c, window)};
    if (fields & ClientField::Geometry) {
        requests.geometry = {c, xcb_get_geometry(c, window)};
        // Translating the client's (0, 0) to the root gives the client window's origin in root
        // coordinates, whatever frames it is reparented into.
        requests.translation = {c, xcb_translate_coordinates(c, window, connection->root(), 0, 0)};
        requests.extents = property(atoms.netFrameExtents, XCB_ATOM_CARDINAL, 4);
        requests.shadow = property(atoms.gtkFrameExtents, XCB_ATOM_CARDINAL, 4);
    }
    if (fields & ClientField::Type)
        requests.types = property(atoms.netWmWindowType, XCB_ATOM_ATOM, 64);
    if (fields & ClientField::State)
        requests.states = property(atoms.netWmState, XCB_ATOM_ATOM, 64);
    if (fields & ClientField::AllowedActions)
        requests.actions = property(atoms.netWmAllowedActions, XCB_ATOM_ATOM, 64);
    if (fields & ClientField::Transient)
        requests.transient = property(XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
    if (fields & ClientField::Identity) {
        requests.pid = property(atoms.netWmPid, XCB_ATOM_CARDINAL, 1);
        requests.leader = property(atoms.wmClientLeader, XCB_ATOM_WINDOW, 1);
        requests.wmClass = property(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256);
    }
    if (fields & ClientField::Title) {
        requests.netName = property(atoms.netWmName, atoms.utf8String, 1024);
        requests.name = property(XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 1024);
    }
    if (fields & ClientField::Desktop)
        requests.desktop = property(atoms.netWmDesktop, XCB_ATOM_CARDINAL, 1);
    return requests;
}

// Four cardinals, left, right, top, bottom. Any client may set them: anything
// else, or extents no frame can have, reads as none.
FrameExtents readExtents(const PropertyReply &reply)
{
    const auto values = reply.cardinals();
    if (values.size() != 4
        || !std::all_of(values.begin(), values.end(), [](uint32_t value) { return limits::isSize(long(value)); }))
        return {};
    return {int(values[0]), int(values[1]), int(values[2]), int(values[3])};
}

ClientWindow goneWindow(xcb_window_t window)
{
    ClientWindow client;
    client.id = window;
    return client;
}

ClientWindow collectReplies(xcb_window_t window, const ClientRequests &requests, ClientFields fields)
{
    const auto *attributes = requests.attributes.get();
    if (!attributes)
        return goneWindow(window);
    ClientWindow client;
    client.id = window;
    client.exists = true;

    if (fields & ClientField::Geometry) {
        const auto *geometry = requests.geometry.get();
        const auto *translation = requests.translation.get();
        // A window that vanishes between the attribute and geometry replies reads as gone rather
        // than half filled.
        if (!geometry || !translation)
            return goneWindow(window);
        client.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        client.overrideRedirect = attributes->override_redirect;
        client.clientSize = QSize(geometry->width, geometry->height);
        const FrameExtents frameExtents = readExtents(requests.extents);
        client.shadow = readExtents(requests.shadow);
        // Example: _NET_FRAME_EXTENTS all 0 and _GTK_FRAME_EXTENTS 20 on each side give extents of
        // -20, so for a client at x 100 and 800 wide the frame starts at 120 and is 760 wide, the
        // shadow left out.
        client.extents = {frameExtents.left - client.shadow.left, frameExtents.right - client.shadow.right,
                          frameExtents.top - client.shadow.top, frameExtents.bottom - client.shadow.bottom};
        const FrameExtents &e = client.extents;
        client.frame = QRect(translation->dst_x - e.left, translation->dst_y - e.top,
                             geometry->width + e.left + e.right, geometry->height + e.top + e.bottom);
    }
    if (fields & ClientField::Type)
        client.types = requests.types.cardinals();
    if (fields & ClientField::State)
        client.states = requests.states.cardinals();
    // Left unset when the property is absent, which allows() reads as every action allowed; an
    // empty list instead allows nothing.
    if ((fields & ClientField::AllowedActions) && requests.actions.exists())
        client.allowedActions = requests.actions.cardinals();
    if (fields & ClientField::Transient)
        client.transientFor = requests.transient.cardinal().value_or(XCB_WINDOW_NONE);
    if (fields & ClientField::Identity) {
        client.pid = requests.pid.cardinal();
        // A pid of 0 is kept as unknown, the same as no _NET_WM_PID.
        if (client.pid == 0u)
            client.pid.reset();
        client.clientLeader = requests.leader.cardinal().value_or(XCB_WINDOW_NONE);
        // WM_CLASS holds the instance name first and the class name second; a missing part leaves
        // its field empty.
        const auto classParts = requests.wmClass.strings();
        if (!classParts.empty())
            client.instanceName = classParts.front();
        if (classParts.size() > 1)
            client.className = classParts[1];
    }
    if (fields & ClientField::Title) {
        // WM_NAME is used only when _NET_WM_NAME gives no text.
        client.title = requests.netName.text();
        if (!client.title)
            client.title = requests.name.text();
    }
    if (fields & ClientField::Desktop)
        client.desktop = requests.desktop.cardinal();
    return client;
}

} // namespace

ClientFields fieldsReading(const Atoms &atoms, xcb_atom_t property)
{
    // Slots not listed are zero-initialised, which is XCB_ATOM_NONE.
    const struct {
        ClientField field;
        xcb_atom_t properties[3]; // the rest XCB_ATOM_NONE
    } reads[] = {
        {ClientField::Geometry, {atoms.netFrameExtents, atoms.gtkFrameExtents}},
        {ClientField::Type, {atoms.netWmWindowType}},
        {ClientField::State, {atoms.netWmState}},
        {ClientField::AllowedActions, {atoms.netWmAllowedActions}},
        {ClientField::Transient, {XCB_ATOM_WM_TRANSIENT_FOR}},
        {ClientField::Identity, {atoms.netWmPid, atoms.wmClientLeader, XCB_ATOM_WM_CLASS}},
        {ClientField::Title, {atoms.netWmName, XCB_ATOM_WM_NAME}},
        {ClientField::Desktop, {atoms.netWmDesktop}},
    };
    ClientFields fields;
    for (const auto &read : reads) {
        // Every matching row is ORed in, so a property listed under several fields would report
        // all of them; XCB_ATOM_NONE reports none.
        if (property != XCB_ATOM_NONE && contains({std::begin(read.properties), std::end(read.properties)}, property))
            fields |= read.field;
    }
    return fields;
}

ClientWindowRead::ClientWindowRead(XConnection *connection, xcb_window_t window, ClientFields fields)
    : m_window(window)
    , m_fields(fields)
{
    // With no valid connection nothing is sent: m_requests stays null, sequence() stays 0 and
    // take() reports the window as gone.
    if (!connection || !connection->isValid())
        return;
    m_requests = std::make_unique<Requests>(sendRequests(connection, window, fields));
    // The attributes request is the first one sendRequests sends, so its sequence number bounds
    // the whole batch.
    m_sequence = m_requests->attributes.sequence();
}

ClientWindowRead::~ClientWindowRead() = default;

ClientWindow ClientWindowRead::take()
{
    return m_requests ? collectReplies(m_window, *m_requests, m_fields) : goneWindow(m_window);
}

void ClientWindow::update(const ClientWindow &later, ClientFields fields)
{
    // A later read that found the window gone replaces everything, whatever fields were asked for.
    if (!later.exists) {
        *this = later;
        return;
    }
    if (fields & ClientField::Geometry) {
        frame = later.frame;
        clientSize = later.clientSize;
        extents = later.extents;
        shadow = later.shadow;
        viewable = later.viewable;
        overrideRedirect = later.overrideRedirect;
    }
    if (fields & ClientField::Type)
        types = later.types;
    if (fields & ClientField::State)
        states = later.states;
    if (fields & ClientField::AllowedActions)
        allowedActions = later.allowedActions;
    if (fields & ClientField::Transient)
        transientFor = later.transientFor;
    if (fields & ClientField::Identity) {
        pid = later.pid;
        clientLeader = later.clientLeader;
        instanceName = later.instanceName;
        className = later.className;
    }
    if (fields & ClientField::Title)
        title = later.title;
    if (fields & ClientField::Desktop)
        desktop = later.desktop;
}

bool ClientWindow::hasType(xcb_atom_t type) const
{
    return contains(types, type);
}

bool ClientWindow::hasState(xcb_atom_t state) const
{
    return contains(states, state);
}

bool ClientWindow::allows(xcb_atom_t action) const
{
    return !allowedActions || contains(*allowedActions, action);
}

bool ClientWindow::isModalTransient(const Atoms &atoms) const
{
    return transientFor != XCB_WINDOW_NONE && hasState(atoms.netWmStateModal);
}

bool ClientWindow::isOnDesktop(std::optional<uint32_t> currentDesktop) const
{
    // Example: desktop 0xFFFFFFFF is on every desktop; desktop 2 with current desktop 1 is not; a
    // missing value on either side counts as on.
    return !desktop || !currentDesktop || *desktop == allDesktops || *desktop == *currentDesktop;
}

std::vector<ClientWindow> readClientWindows(XConnection *connection, const std::vector<xcb_window_t> &windows,
                                            ClientFields fields)
{
    std::vector<ClientWindow> result;
    // One gone record per window keeps the result the same length and order as the input.
    if (!connection || !connection->isValid()) {
        for (xcb_window_t window : windows)
            result.push_back(goneWindow(window));
        return result;
    }
    std::vector<ClientRequests> requests;
    requests.reserve(windows.size());
    // All requests go out before the first reply is awaited, so n windows cost about one round
    // trip rather than n.
    for (xcb_window_t window : windows)
        requests.push_back(sendRequests(connection, window, fields));
    result.reserve(windows.size());
    for (size_t i = 0; i < windows.size(); ++i)
        result.push_back(collectReplies(windows[i], requests[i], fields));
    return result;
}

namespace {
// Per thread: a scope serves the reads of the thread that holds it.
thread_local ClientReadScope *innermostScope = nullptr;
}

ClientReadScope::ClientReadScope(ClientFields fields, std::optional<ClientWindow> known)
    : m_fields(fields)
    , m_outer(std::exchange(innermostScope, this))
{
    if (known)
        m_kept.push_back({fields, std::move(*known)});
}

ClientReadScope::~ClientReadScope()
{
    innermostScope = m_outer;
}

void ClientReadScope::forget(xcb_window_t window)
{
    // What a request to the window manager can change; the window's type and who made it stay.
    constexpr ClientFields changeable =
        ClientField::Geometry | ClientField::State | ClientField::AllowedActions | ClientField::Desktop;
    // Walks every live scope of the current thread, not only the innermost one.
    for (ClientReadScope *scope = innermostScope; scope; scope = scope->m_outer) {
        for (Kept &kept : scope->m_kept) {
            if (kept.window.id == window)
                kept.fields &= ~changeable;
        }
        // An entry left with no fields is dropped, so the next readClientWindow for that window
        // goes to the server.
        std::erase_if(scope->m_kept, [](const Kept &kept) { return !kept.fields; });
    }
}

ClientWindow readClientWindow(XConnection *connection, xcb_window_t window, ClientFields fields)
{
    ClientReadScope *scope = innermostScope;
    if (!scope)
        return readClientWindows(connection, {window}, fields).front();
    const auto kept = std::find_if(scope->m_kept.begin(), scope->m_kept.end(),
                                   [window](const ClientReadScope::Kept &k) { return k.window.id == window; });
    // Served from the kept read only when it covers every asked field.
    if (kept != scope->m_kept.end() && (kept->fields & fields) == fields)
        return kept->window;
    // The new read asks for everything the old entry held as well, so replacing it loses nothing.
    // Example: kept Type, asked Geometry, scope State reads Geometry, State and Type.
    const ClientFields asked = fields | scope->m_fields | (kept != scope->m_kept.end() ? kept->fields : ClientFields());
    ClientWindow read = readClientWindows(connection, {window}, asked).front();
    if (kept != scope->m_kept.end())
        *kept = {asked, read};
    else
        scope->m_kept.push_back({asked, read});
    return read;
}

RootWindowState readRootWindow(XConnection *connection, RootFields fields)
{
    RootWindowState state;
    if (!connection || !connection->isValid())
        return state;
    xcb_connection_t *c = connection->xcb();
    const Atoms &atoms = connection->atoms();
    const xcb_window_t root = connection->root();
    // All root requests are sent before any answer is read, so they share one round trip.
    PropertyReply active, stacking, mapping, desktop;
    if (fields & RootField::ActiveWindow)
        active = PropertyReply(c, requestProperty(c, root, atoms.netActiveWindow, XCB_ATOM_WINDOW, 1));
    if (fields & RootField::Stacking) {
        stacking = PropertyReply(c, requestProperty(c, root, atoms.netClientListStacking, XCB_ATOM_WINDOW, 65536));
        mapping = PropertyReply(c, requestProperty(c, root, atoms.netClientList, XCB_ATOM_WINDOW, 65536));
    }
    if (fields & RootField::CurrentDesktop)
        desktop = PropertyReply(c, requestProperty(c, root, atoms.netCurrentDesktop, XCB_ATOM_CARDINAL, 1));

    // An active window of None reads as no active window.
    if (const auto window = active.cardinal(); window && *window != XCB_WINDOW_NONE)
        state.activeWindow = *window;
    if (fields & RootField::Stacking) {
        // xfwm4 leaves clients out of _NET_CLIENT_LIST_STACKING until it first restacks them
        // (the property is absent or empty while it manages one window): those come first,
        // newest in front, as a window just mapped is.
        const std::vector<xcb_window_t> stacked = stacking.cardinals();
        const std::vector<xcb_window_t> mapped = mapping.cardinals();
        // True when either list is present, even if empty.
        state.hasClientList = stacking.exists() || mapping.exists();
        // Example: _NET_CLIENT_LIST [A, B, C] and stacking [A, B] (bottom to top) give frontToBack
        // [C, B, A]: unstacked C first, then the stacking list reversed.
        for (auto window = mapped.rbegin(); window != mapped.rend(); ++window) {
            if (std::find(stacked.begin(), stacked.end(), *window) == stacked.end())
                state.frontToBack.push_back(*window);
        }
        state.frontToBack.insert(state.frontToBack.end(), stacked.rbegin(), stacked.rend());
    }
    state.currentDesktop = desktop.cardinal();
    return state;
}

} // namespace paneo::x11
