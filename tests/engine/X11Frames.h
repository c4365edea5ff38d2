#pragma once

#include <QRect>
#include <cstdlib>
#include <xcb/xcb.h>

namespace paneo::test {

// The outer geometry of the window manager's frame around a client, found as
// xwininfo finds it: the root's child that holds the client, border included.
inline QRect outerFrame(xcb_connection_t *c, xcb_window_t root, xcb_window_t window)
{
    xcb_window_t current = window;
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr);
        if (!tree)
            return {};
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root)
            break;
        current = parent;
    }
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, current), nullptr);
    if (!geometry)
        return {};
    const QRect rect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                     geometry->height + 2 * geometry->border_width);
    std::free(geometry);
    return rect;
}

} // namespace paneo::test
