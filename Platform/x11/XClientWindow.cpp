#include "XClientWindow.h"

#include "XConnection.h"
#include "XProperty.h"

#include <algorithm>
#include <xcb/xcb.h>

namespace paneo::x11 {

namespace {

constexpr uint32_t allDesktops = 0xFFFFFFFF;

bool contains(const std::vector<xcb_atom_t> &atoms, xcb_atom_t atom)
{
    return atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

struct ClientCookies {
    xcb_get_window_attributes_cookie_t attributes{};
    xcb_get_geometry_cookie_t geometry{};
    xcb_translate_coordinates_cookie_t translation{};
    xcb_get_property_cookie_t extents{}, types{}, states{}, actions{}, transient{}, pid{}, leader{}, wmClass{},
        netName{}, name{}, desktop{};
};

ClientCookies sendRequests(XConnection *connection, xcb_window_t window, ClientFields fields)
{
    xcb_connection_t *c = connection->xcb();
    const Atoms &atoms = connection->atoms();
    ClientCookies cookies;
    cookies.attributes = xcb_get_window_attributes(c, window);
    if (fields & ClientField::Geometry) {
        cookies.geometry = xcb_get_geometry(c, window);
        cookies.translation = xcb_translate_coordinates(c, window, connection->root(), 0, 0);
        cookies.extents = requestProperty(c, window, atoms.netFrameExtents, XCB_ATOM_CARDINAL, 4);
    }
    if (fields & ClientField::Type)
        cookies.types = requestProperty(c, window, atoms.netWmWindowType, XCB_ATOM_ATOM, 64);
    if (fields & ClientField::State)
        cookies.states = requestProperty(c, window, atoms.netWmState, XCB_ATOM_ATOM, 64);
    if (fields & ClientField::AllowedActions)
        cookies.actions = requestProperty(c, window, atoms.netWmAllowedActions, XCB_ATOM_ATOM, 64);
    if (fields & ClientField::Transient)
        cookies.transient = requestProperty(c, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
    if (fields & ClientField::Identity) {
        cookies.pid = requestProperty(c, window, atoms.netWmPid, XCB_ATOM_CARDINAL, 1);
        cookies.leader = requestProperty(c, window, atoms.wmClientLeader, XCB_ATOM_WINDOW, 1);
        cookies.wmClass = requestProperty(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256);
    }
    if (fields & ClientField::Title) {
        cookies.netName = requestProperty(c, window, atoms.netWmName, atoms.utf8String, 1024);
        cookies.name = requestProperty(c, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 1024);
    }
    if (fields & ClientField::Desktop)
        cookies.desktop = requestProperty(c, window, atoms.netWmDesktop, XCB_ATOM_CARDINAL, 1);
    return cookies;
}

ClientWindow goneWindow(xcb_window_t window)
{
    ClientWindow client;
    client.id = window;
    return client;
}

// Every cookie sent must be answered, also when an earlier answer already shows the window gone.
ClientWindow collectReplies(XConnection *connection, xcb_window_t window, const ClientCookies &cookies,
                            ClientFields fields)
{
    xcb_connection_t *c = connection->xcb();
    ClientWindow client;
    client.id = window;
    const auto attributes =
        takeReply(c, cookies.attributes, xcb_get_window_attributes_reply);
    client.exists = attributes != nullptr;

    if (fields & ClientField::Geometry) {
        const auto geometry = takeReply(c, cookies.geometry, xcb_get_geometry_reply);
        const auto translation =
            takeReply(c, cookies.translation, xcb_translate_coordinates_reply);
        const PropertyReply extents(c, cookies.extents);
        if (attributes && geometry && translation) {
            client.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            client.overrideRedirect = attributes->override_redirect;
            client.clientSize = QSize(geometry->width, geometry->height);
            if (const auto values = extents.cardinals(); values.size() == 4)
                client.extents = {int(values[0]), int(values[1]), int(values[2]), int(values[3])};
            const FrameExtents &e = client.extents;
            client.frame = QRect(translation->dst_x - e.left, translation->dst_y - e.top,
                                 geometry->width + e.left + e.right, geometry->height + e.top + e.bottom);
        } else {
            client.exists = false;
        }
    }
    if (fields & ClientField::Type)
        client.types = PropertyReply(c, cookies.types).cardinals();
    if (fields & ClientField::State)
        client.states = PropertyReply(c, cookies.states).cardinals();
    if (fields & ClientField::AllowedActions) {
        const PropertyReply actions(c, cookies.actions);
        if (actions.exists())
            client.allowedActions = actions.cardinals();
    }
    if (fields & ClientField::Transient)
        client.transientFor = PropertyReply(c, cookies.transient).cardinal().value_or(XCB_WINDOW_NONE);
    if (fields & ClientField::Identity) {
        client.pid = PropertyReply(c, cookies.pid).cardinal();
        if (client.pid == 0u)
            client.pid.reset();
        client.clientLeader = PropertyReply(c, cookies.leader).cardinal().value_or(XCB_WINDOW_NONE);
        const auto classParts = PropertyReply(c, cookies.wmClass).strings();
        if (!classParts.empty())
            client.instanceName = classParts.front();
        if (classParts.size() > 1)
            client.className = classParts[1];
    }
    if (fields & ClientField::Title) {
        const PropertyReply netName(c, cookies.netName);
        const PropertyReply name(c, cookies.name);
        client.title = netName.text();
        if (!client.title)
            client.title = name.text();
    }
    if (fields & ClientField::Desktop)
        client.desktop = PropertyReply(c, cookies.desktop).cardinal();

    if (!client.exists)
        return goneWindow(window);
    return client;
}

} // namespace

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
    return !desktop || !currentDesktop || *desktop == allDesktops || *desktop == *currentDesktop;
}

std::vector<ClientWindow> readClientWindows(XConnection *connection, const std::vector<xcb_window_t> &windows,
                                            ClientFields fields)
{
    std::vector<ClientWindow> result;
    if (!connection || !connection->isValid()) {
        for (xcb_window_t window : windows)
            result.push_back(goneWindow(window));
        return result;
    }
    std::vector<ClientCookies> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t window : windows)
        cookies.push_back(sendRequests(connection, window, fields));
    result.reserve(windows.size());
    for (size_t i = 0; i < windows.size(); ++i)
        result.push_back(collectReplies(connection, windows[i], cookies[i], fields));
    return result;
}

ClientWindow readClientWindow(XConnection *connection, xcb_window_t window, ClientFields fields)
{
    return readClientWindows(connection, {window}, fields).front();
}

RootWindowState readRootWindow(XConnection *connection, RootFields fields)
{
    RootWindowState state;
    if (!connection || !connection->isValid())
        return state;
    xcb_connection_t *c = connection->xcb();
    const Atoms &atoms = connection->atoms();
    const xcb_window_t root = connection->root();
    xcb_get_property_cookie_t active{}, stacking{}, desktop{};
    if (fields & RootField::ActiveWindow)
        active = requestProperty(c, root, atoms.netActiveWindow, XCB_ATOM_WINDOW, 1);
    if (fields & RootField::Stacking)
        stacking = requestProperty(c, root, atoms.netClientListStacking, XCB_ATOM_WINDOW, 65536);
    if (fields & RootField::CurrentDesktop)
        desktop = requestProperty(c, root, atoms.netCurrentDesktop, XCB_ATOM_CARDINAL, 1);

    if (fields & RootField::ActiveWindow) {
        const auto window = PropertyReply(c, active).cardinal();
        if (window && *window != XCB_WINDOW_NONE)
            state.activeWindow = *window;
    }
    if (fields & RootField::Stacking) {
        const PropertyReply list(c, stacking);
        state.hasClientList = list.exists();
        state.frontToBack = list.cardinals();
        std::reverse(state.frontToBack.begin(), state.frontToBack.end());
    }
    if (fields & RootField::CurrentDesktop)
        state.currentDesktop = PropertyReply(c, desktop).cardinal();
    return state;
}

} // namespace paneo::x11
