#include "XPanels.h"

#include "XConnection.h"
#include "XLimits.h"
#include "XProperty.h"
#include "XReply.h"

#include <algorithm>
#include <set>
#include <vector>
#include <xcb/xcb.h>

namespace paneo::x11 {

namespace {

// How far below the root a client window may sit: icewm keeps its task bar
// inside two windows of its own.
constexpr int clientDepth = 3;

// The answers about one window that tell whether it reserves room, and where
// to look further when it is a window manager's frame.
struct Candidate {
    xcb_window_t window = XCB_WINDOW_NONE;
    bool managed = false;
    PropertyReply strutPartial;
    PropertyReply strut;
    PropertyReply wmState;
    PendingReply<xcb_get_window_attributes_reply> attributes;
    PendingReply<xcb_query_tree_reply> tree;
};

Candidate ask(xcb_connection_t *c, const Atoms &atoms, xcb_window_t window, bool managed, bool mayDescend)
{
    Candidate candidate;
    candidate.window = window;
    candidate.managed = managed;
    const auto property = [&](xcb_atom_t name, xcb_atom_t type, uint32_t maxLongs) {
        return PropertyReply(c, requestProperty(c, window, name, type, maxLongs));
    };
    candidate.strutPartial = property(atoms.netWmStrutPartial, XCB_ATOM_CARDINAL, 12);
    candidate.strut = property(atoms.netWmStrut, XCB_ATOM_CARDINAL, 4);
    if (!managed) {
        candidate.attributes = {c, xcb_get_window_attributes(c, window)};
        if (mayDescend) {
            candidate.wmState = property(atoms.wmState, atoms.wmState, 2);
            candidate.tree = {c, xcb_query_tree(c, window)};
        }
    }
    return candidate;
}

} // namespace

QList<XStrut> XPanels::struts(const QList<uint32_t> &values, const QSize &rootSize)
{
    using Side = XStrut::Side;
    constexpr Side sides[] = {Side::Left, Side::Right, Side::Top, Side::Bottom};
    QList<XStrut> result;
    if (values.size() < 4)
        return result;
    const bool partial = values.size() >= 12;
    for (int i = 0; i < 4; ++i) {
        if (values[i] == 0)
            continue;
        XStrut strut;
        strut.side = sides[i];
        strut.thickness = int(std::min<uint32_t>(values[i], 1u << 16));
        const bool vertical = strut.side == Side::Left || strut.side == Side::Right;
        if (partial) {
            strut.start = int(std::min<uint32_t>(values[4 + 2 * i], 1u << 16));
            strut.end = int(std::min<uint32_t>(values[5 + 2 * i], 1u << 16));
        } else {
            strut.end = (vertical ? rootSize.height() : rootSize.width()) - 1;
        }
        result.append(strut);
    }
    return result;
}

std::optional<QRect> XPanels::workArea(const std::vector<uint32_t> &values, size_t desktop, const QSize &rootSize)
{
    if (values.size() / 4 <= desktop)
        return std::nullopt;
    const uint32_t *a = values.data() + 4 * desktop;
    if (!limits::isCoordinate(long(a[0])) || !limits::isCoordinate(long(a[1])) || !limits::isSize(long(a[2]))
        || !limits::isSize(long(a[3])))
        return std::nullopt;
    const QRect area = QRect(int(a[0]), int(a[1]), int(a[2]), int(a[3])).intersected(QRect(QPoint(0, 0), rootSize));
    if (area.isEmpty())
        return std::nullopt;
    return area;
}

QRect XPanels::visibleFrame(const QRect &monitor, const XPanelState &state)
{
    if (state.panels.isEmpty()) {
        const QRect area = state.workArea ? state.workArea->intersected(monitor) : QRect();
        return area.isEmpty() ? monitor : area;
    }

    // Edges as exclusive coordinates: [left, right) x [top, bottom).
    int left = monitor.left();
    int right = monitor.left() + monitor.width();
    int top = monitor.top();
    int bottom = monitor.top() + monitor.height();
    const auto overlaps = [](int start, int end, int from, int to) { return start < to && end >= from; };

    for (const XPanel &panel : state.panels) {
        for (const XStrut &strut : panel.struts) {
            switch (strut.side) {
            case XStrut::Side::Left: {
                const int edge = strut.thickness;
                if (overlaps(strut.start, strut.end, monitor.top(), monitor.top() + monitor.height())
                    && edge > monitor.left() && edge <= monitor.left() + monitor.width())
                    left = std::max(left, edge);
                break;
            }
            case XStrut::Side::Right: {
                const int edge = state.rootSize.width() - strut.thickness;
                if (overlaps(strut.start, strut.end, monitor.top(), monitor.top() + monitor.height())
                    && edge >= monitor.left() && edge < monitor.left() + monitor.width())
                    right = std::min(right, edge);
                break;
            }
            case XStrut::Side::Top: {
                const int edge = strut.thickness;
                if (overlaps(strut.start, strut.end, monitor.left(), monitor.left() + monitor.width())
                    && edge > monitor.top() && edge <= monitor.top() + monitor.height())
                    top = std::max(top, edge);
                break;
            }
            case XStrut::Side::Bottom: {
                const int edge = state.rootSize.height() - strut.thickness;
                if (overlaps(strut.start, strut.end, monitor.left(), monitor.left() + monitor.width())
                    && edge >= monitor.top() && edge < monitor.top() + monitor.height())
                    bottom = std::min(bottom, edge);
                break;
            }
            }
        }
    }
    if (right <= left || bottom <= top)
        return monitor;
    return QRect(left, top, right - left, bottom - top);
}

std::vector<xcb_window_t> XPanels::clientList(XConnection &connection)
{
    if (!connection.isValid())
        return {};
    xcb_connection_t *c = connection.xcb();
    return PropertyReply(c, requestProperty(c, connection.root(), connection.atoms().netClientList, XCB_ATOM_WINDOW,
                                            1u << 16))
        .cardinals();
}

std::vector<xcb_window_t> XPanels::panelsAmong(XConnection &connection, const std::vector<xcb_window_t> &clients)
{
    if (!connection.isValid() || clients.empty())
        return {};
    xcb_connection_t *c = connection.xcb();
    const Atoms &atoms = connection.atoms();
    const PendingReply<xcb_get_geometry_reply> root{c, xcb_get_geometry(c, connection.root())};
    std::vector<std::pair<Candidate, PropertyReply>> candidates;
    candidates.reserve(clients.size());
    for (xcb_window_t window : clients) {
        candidates.emplace_back(ask(c, atoms, window, true, false),
                                PropertyReply(c, requestProperty(c, window, atoms.netWmWindowType, XCB_ATOM_ATOM, 32)));
    }
    const QSize rootSize = root ? QSize(root->width, root->height) : QSize();
    std::vector<xcb_window_t> result;
    for (const auto &[candidate, type] : candidates) {
        std::vector<uint32_t> values = candidate.strutPartial.cardinals();
        if (values.size() < 12)
            values = candidate.strut.cardinals();
        const std::vector<uint32_t> types = type.cardinals();
        const bool dock = std::find(types.begin(), types.end(), atoms.netWmWindowTypeDock) != types.end();
        if (dock || !struts(QList<uint32_t>(values.begin(), values.end()), rootSize).isEmpty())
            result.push_back(candidate.window);
    }
    return result;
}

XPanelState XPanels::read(XConnection &connection)
{
    XPanelState state;
    if (!connection.isValid())
        return state;
    xcb_connection_t *c = connection.xcb();
    const Atoms &atoms = connection.atoms();
    const xcb_window_t root = connection.root();

    const auto clientListCookie = requestProperty(c, root, atoms.netClientList, XCB_ATOM_WINDOW, 1u << 16);
    const auto treeCookie = xcb_query_tree(c, root);
    const auto workAreaCookie = requestProperty(c, root, atoms.netWorkarea, XCB_ATOM_CARDINAL, 1u << 12);
    const auto desktopCookie = requestProperty(c, root, atoms.netCurrentDesktop, XCB_ATOM_CARDINAL, 1);
    const auto geometryCookie = xcb_get_geometry(c, root);

    const auto clientList = PropertyReply(c, clientListCookie).cardinals();
    const XReply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, treeCookie, nullptr)};
    const auto areas = PropertyReply(c, workAreaCookie).cardinals();
    const auto current = PropertyReply(c, desktopCookie).cardinal();
    const XReply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c, geometryCookie, nullptr)};
    if (geometry)
        state.rootSize = QSize(geometry->width, geometry->height);

    state.workArea = workArea(areas, current.value_or(0), state.rootSize);

    // Every client that reserves room counts, whatever its type (EWMH "_NET_WM_STRUT"). Managed
    // clients count even while hidden, as the window manager counts them. A window manager may
    // keep clients of its own out of the client list (icewm's task bar), and without one panels
    // are plain children of the root: so also walk down the shown windows to their clients.
    const std::set<xcb_window_t> managed(clientList.begin(), clientList.end());
    std::set<xcb_window_t> seen;
    std::vector<xcb_window_t> level(clientList.begin(), clientList.end());
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        level.insert(level.end(), children, children + xcb_query_tree_children_length(tree.get()));
    }
    for (int depth = 1; depth <= clientDepth && !level.empty(); ++depth) {
        std::vector<Candidate> candidates;
        candidates.reserve(level.size());
        for (xcb_window_t window : level) {
            if (seen.insert(window).second)
                candidates.push_back(ask(c, atoms, window, managed.count(window) > 0, depth < clientDepth));
        }
        level.clear();
        for (const Candidate &candidate : candidates) {
            const bool shown = candidate.managed
                || (candidate.attributes && candidate.attributes->map_state == XCB_MAP_STATE_VIEWABLE);
            if (!shown)
                continue;
            std::vector<uint32_t> values = candidate.strutPartial.cardinals();
            if (values.size() < 12)
                values = candidate.strut.cardinals();
            const QList<XStrut> bands = struts(QList<uint32_t>(values.begin(), values.end()), state.rootSize);
            if (!bands.isEmpty()) {
                state.panels.append({candidate.window, bands});
            } else if (!candidate.managed && !candidate.wmState.exists() && candidate.tree) {
                // A frame (or any other window of the window manager's): its client is further down.
                const auto *frame = candidate.tree.get();
                const xcb_window_t *children = xcb_query_tree_children(frame);
                level.insert(level.end(), children, children + xcb_query_tree_children_length(frame));
            }
        }
    }
    return state;
}

} // namespace paneo::x11
