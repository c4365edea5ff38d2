// A tiny X client for tests. Every property that the window placement code
// reads can be set from the command line. Prints the window id, then runs
// until killed or closed by the window manager. Tests describe the window with
// TestClientOptions (TestClientOptions.h), which builds this command line:
//
//   --type normal|dialog|utility|dock|desktop|splash|toolbar|menu|notification|none
//   --undecorated          --gtk-frame-extents L,R,T,B
//   --geometry WxH+X+Y     --min-size WxH   --max-size WxH   --size-inc WxH   --base-size WxH
//   --pid N | --no-pid     --name TEXT      --class INSTANCE,CLASS
//   --strut L,R,T,B        --strut-partial L,R,T,B,ly,ly2,ry,ry2,tx,tx2,bx,bx2
//   --transient-for XID    --modal          --leader XID
//   --override-redirect    --unmapped       --icon WxH       --desktop N

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <x11/XReply.h>

namespace {

xcb_connection_t *connection;

xcb_atom_t atom(const char *name)
{
    const paneo::x11::PendingReply<xcb_intern_atom_reply> reply{
        connection, xcb_intern_atom(connection, false, strlen(name), name)};
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<long> numbers(const char *text)
{
    std::vector<long> result;
    const char *p = text;
    while (*p) {
        char *end = nullptr;
        result.push_back(strtol(p, &end, 0));
        if (end == p)
            break;
        p = end;
        while (*p && (*p == ',' || *p == 'x' || *p == '+'))
            ++p;
    }
    return result;
}

void setCardinals(xcb_window_t window, const char *name, xcb_atom_t type, const std::vector<uint32_t> &values)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(name), type, 32, values.size(),
                        values.data());
}

void setText(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const std::string &text)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8, text.size(), text.data());
}

} // namespace

int main(int argc, char **argv)
{
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    xcb_screen_t *screen = it.data;

    int x = 100, y = 100, width = 400, height = 300;
    std::string type = "normal", name = "paneo-test-client", instance = "paneo-test-client",
                windowClass = "PaneoTestClient";
    long pid = getpid();
    bool overrideRedirect = false, unmapped = false, modal = false, undecorated = false, shadowlessMaximized = false;
    xcb_window_t transientFor = XCB_WINDOW_NONE, leader = XCB_WINDOW_NONE;
    std::vector<long> strut, strutPartial, gtkFrameExtents, minSize, maxSize, sizeInc, baseSize, icon;
    long desktop = -1;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : "";
        auto takes = [&] { ++i; };
        if (arg == "--type") { type = value; takes(); }
        else if (arg == "--geometry") {
            const auto v = numbers(value);
            if (v.size() >= 2) { width = v[0]; height = v[1]; }
            if (v.size() >= 4) { x = v[2]; y = v[3]; }
            takes();
        }
        else if (arg == "--undecorated") { undecorated = true; }
        else if (arg == "--gtk-frame-extents") { gtkFrameExtents = numbers(value); takes(); }
        else if (arg == "--shadowless-maximized") { shadowlessMaximized = true; }
        else if (arg == "--min-size") { minSize = numbers(value); takes(); }
        else if (arg == "--max-size") { maxSize = numbers(value); takes(); }
        else if (arg == "--size-inc") { sizeInc = numbers(value); takes(); }
        else if (arg == "--base-size") { baseSize = numbers(value); takes(); }
        else if (arg == "--pid") { pid = strtol(value, nullptr, 0); takes(); }
        else if (arg == "--no-pid") { pid = -1; }
        else if (arg == "--name") { name = value; takes(); }
        else if (arg == "--class") {
            const std::string v = value;
            const auto comma = v.find(',');
            instance = v.substr(0, comma);
            windowClass = comma == std::string::npos ? v : v.substr(comma + 1);
            takes();
        }
        else if (arg == "--strut") { strut = numbers(value); takes(); }
        else if (arg == "--strut-partial") { strutPartial = numbers(value); takes(); }
        else if (arg == "--transient-for") { transientFor = strtoul(value, nullptr, 0); takes(); }
        else if (arg == "--leader") { leader = strtoul(value, nullptr, 0); takes(); }
        else if (arg == "--modal") { modal = true; }
        else if (arg == "--override-redirect") { overrideRedirect = true; }
        else if (arg == "--unmapped") { unmapped = true; }
        else if (arg == "--icon") { icon = numbers(value); takes(); }
        else if (arg == "--desktop") { desktop = strtol(value, nullptr, 0); takes(); }
        else { fprintf(stderr, "unknown argument %s\n", arg.c_str()); return 2; }
    }

    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {screen->white_pixel, overrideRedirect,
                               XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, x, y, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);

    setText(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, name);
    setText(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), name);
    const std::string classValue = instance + '\0' + windowClass + '\0';
    setText(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, classValue);
    if (pid > 0)
        setCardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, {uint32_t(pid)});

    const std::string typeName = "_NET_WM_WINDOW_TYPE_" + [&] {
        std::string upper = type;
        for (char &c : upper)
            c = char(toupper(c));
        return upper;
    }();
    if (type != "none")
        setCardinals(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, {atom(typeName.c_str())});
    if (undecorated) {
        // flags (MWM_HINTS_DECORATIONS), functions, decorations (none), input mode, status.
        const xcb_atom_t motifHints = atom("_MOTIF_WM_HINTS");
        setCardinals(window, "_MOTIF_WM_HINTS", motifHints, {2, 0, 0, 0, 0});
    }
    if (gtkFrameExtents.size() == 4) {
        std::vector<uint32_t> v(gtkFrameExtents.begin(), gtkFrameExtents.end());
        setCardinals(window, "_GTK_FRAME_EXTENTS", XCB_ATOM_CARDINAL, v);
    }
    if (modal)
        setCardinals(window, "_NET_WM_STATE", XCB_ATOM_ATOM, {atom("_NET_WM_STATE_MODAL")});
    if (transientFor != XCB_WINDOW_NONE)
        setCardinals(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW, {transientFor});
    if (leader != XCB_WINDOW_NONE)
        setCardinals(window, "WM_CLIENT_LEADER", XCB_ATOM_WINDOW, {leader});
    if (desktop >= 0)
        setCardinals(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, {uint32_t(desktop)});
    if (strut.size() == 4)
        setCardinals(window, "_NET_WM_STRUT", XCB_ATOM_CARDINAL,
                     {uint32_t(strut[0]), uint32_t(strut[1]), uint32_t(strut[2]), uint32_t(strut[3])});
    if (strutPartial.size() == 12) {
        std::vector<uint32_t> v(strutPartial.begin(), strutPartial.end());
        setCardinals(window, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL, v);
    }
    if (icon.size() == 2 && icon[0] > 0 && icon[1] > 0) {
        std::vector<uint32_t> data{uint32_t(icon[0]), uint32_t(icon[1])};
        data.resize(2 + icon[0] * icon[1], 0xff3366ccu);
        setCardinals(window, "_NET_WM_ICON", XCB_ATOM_CARDINAL, data);
    }

    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_position(&hints, true, x, y);
    xcb_icccm_size_hints_set_size(&hints, true, width, height);
    if (minSize.size() == 2)
        xcb_icccm_size_hints_set_min_size(&hints, minSize[0], minSize[1]);
    if (maxSize.size() == 2)
        xcb_icccm_size_hints_set_max_size(&hints, maxSize[0], maxSize[1]);
    if (sizeInc.size() == 2)
        xcb_icccm_size_hints_set_resize_inc(&hints, sizeInc[0], sizeInc[1]);
    if (baseSize.size() == 2)
        xcb_icccm_size_hints_set_base_size(&hints, baseSize[0], baseSize[1]);
    xcb_icccm_set_wm_normal_hints(connection, window, &hints);

    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
    setCardinals(window, "WM_PROTOCOLS", XCB_ATOM_ATOM, {deleteWindow});

    if (!unmapped)
        xcb_map_window(connection, window);
    xcb_flush(connection);
    printf("%u\n", window);
    fflush(stdout);

    const xcb_atom_t netWmState = atom("_NET_WM_STATE");
    const xcb_atom_t maximizedStates[] = {atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ")};
    while (const paneo::x11::XReply<xcb_generic_event_t> event{xcb_wait_for_event(connection)}) {
        const auto *changed = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
        if (shadowlessMaximized && gtkFrameExtents.size() == 4 && (event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY
            && changed->window == window && changed->atom == netWmState) {
            // As GTK does: no shadow while maximized, the shadow back once restored.
            const paneo::x11::XReply<xcb_get_property_reply_t> state{xcb_get_property_reply(
                connection, xcb_get_property(connection, false, window, netWmState, XCB_ATOM_ATOM, 0, 32), nullptr)};
            bool maximized = false;
            if (state && state->format == 32) {
                const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(state.get()));
                const int count = xcb_get_property_value_length(state.get()) / 4;
                maximized = std::find(atoms, atoms + count, maximizedStates[0]) != atoms + count
                    && std::find(atoms, atoms + count, maximizedStates[1]) != atoms + count;
            }
            std::vector<uint32_t> v(gtkFrameExtents.begin(), gtkFrameExtents.end());
            if (maximized)
                v.assign(4, 0);
            setCardinals(window, "_GTK_FRAME_EXTENTS", XCB_ATOM_CARDINAL, v);
            xcb_flush(connection);
        }
        const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event.get());
        if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE && message->type == protocols
            && message->data.data32[0] == deleteWindow)
            break;
    }
    xcb_disconnect(connection);
    return 0;
}
