#include "XStacking.h"

#include "XConnection.h"
#include "XReply.h"

#include <xcb/xcb.h>

namespace paneo::x11 {

xcb_window_t topLevelWindow(XConnection *connection, xcb_window_t window)
{
    xcb_connection_t *c = connection->xcb();
    // Frames nest a few levels at most; the bound keeps a broken tree from looping.
    for (int depth = 0; depth < 16; ++depth) {
        const auto tree = takeReply(c, xcb_query_tree(c, window), &xcb_query_tree_reply);
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

bool restackBelow(XConnection *connection, xcb_window_t window, xcb_window_t sibling)
{
    const xcb_window_t top = topLevelWindow(connection, sibling);
    if (top == XCB_WINDOW_NONE)
        return false;
    const uint32_t values[] = {top, XCB_STACK_MODE_BELOW};
    const xcb_void_cookie_t cookie = xcb_configure_window_checked(
        connection->xcb(), window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    return connection->errorCode(cookie) == 0;
}

} // namespace paneo::x11
