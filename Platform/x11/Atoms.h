#pragma once

#include <xcb/xproto.h>

typedef struct xcb_connection_t xcb_connection_t;

namespace paneo::x11 {

// Every atom the application uses, interned once per connection.
// Add new atoms here: member name, then the atom's name on the server.
#define PANEO_X11_ATOMS(X)                                                  \
    X(utf8String, "UTF8_STRING")                                            \
    X(wmState, "WM_STATE")                                                  \
    X(wmChangeState, "WM_CHANGE_STATE")                                     \
    X(wmProtocols, "WM_PROTOCOLS")                                          \
    X(wmDeleteWindow, "WM_DELETE_WINDOW")                                   \
    X(wmClientLeader, "WM_CLIENT_LEADER")                                   \
    X(netSupported, "_NET_SUPPORTED")                                       \
    X(netSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK")                     \
    X(netClientList, "_NET_CLIENT_LIST")                                    \
    X(netClientListStacking, "_NET_CLIENT_LIST_STACKING")                   \
    X(netActiveWindow, "_NET_ACTIVE_WINDOW")                                \
    X(netCurrentDesktop, "_NET_CURRENT_DESKTOP")                            \
    X(netNumberOfDesktops, "_NET_NUMBER_OF_DESKTOPS")                       \
    X(netWorkarea, "_NET_WORKAREA")                                         \
    X(netCloseWindow, "_NET_CLOSE_WINDOW")                                  \
    X(netMoveresizeWindow, "_NET_MOVERESIZE_WINDOW")                        \
    X(netWmMoveresize, "_NET_WM_MOVERESIZE")                                \
    X(netFrameExtents, "_NET_FRAME_EXTENTS")                                \
    X(netRequestFrameExtents, "_NET_REQUEST_FRAME_EXTENTS")                 \
    X(netWmName, "_NET_WM_NAME")                                            \
    X(netWmPid, "_NET_WM_PID")                                              \
    X(netWmIcon, "_NET_WM_ICON")                                            \
    X(netWmDesktop, "_NET_WM_DESKTOP")                                      \
    X(netWmStrut, "_NET_WM_STRUT")                                          \
    X(netWmStrutPartial, "_NET_WM_STRUT_PARTIAL")                           \
    X(netWmWindowType, "_NET_WM_WINDOW_TYPE")                               \
    X(netWmWindowTypeDesktop, "_NET_WM_WINDOW_TYPE_DESKTOP")                \
    X(netWmWindowTypeDock, "_NET_WM_WINDOW_TYPE_DOCK")                      \
    X(netWmWindowTypeToolbar, "_NET_WM_WINDOW_TYPE_TOOLBAR")                \
    X(netWmWindowTypeMenu, "_NET_WM_WINDOW_TYPE_MENU")                      \
    X(netWmWindowTypeUtility, "_NET_WM_WINDOW_TYPE_UTILITY")                \
    X(netWmWindowTypeSplash, "_NET_WM_WINDOW_TYPE_SPLASH")                  \
    X(netWmWindowTypeDialog, "_NET_WM_WINDOW_TYPE_DIALOG")                  \
    X(netWmWindowTypeDropdownMenu, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU")     \
    X(netWmWindowTypePopupMenu, "_NET_WM_WINDOW_TYPE_POPUP_MENU")           \
    X(netWmWindowTypeTooltip, "_NET_WM_WINDOW_TYPE_TOOLTIP")                \
    X(netWmWindowTypeNotification, "_NET_WM_WINDOW_TYPE_NOTIFICATION")      \
    X(netWmWindowTypeCombo, "_NET_WM_WINDOW_TYPE_COMBO")                    \
    X(netWmWindowTypeDnd, "_NET_WM_WINDOW_TYPE_DND")                        \
    X(netWmWindowTypeNormal, "_NET_WM_WINDOW_TYPE_NORMAL")                  \
    X(netWmState, "_NET_WM_STATE")                                          \
    X(netWmStateModal, "_NET_WM_STATE_MODAL")                               \
    X(netWmStateHidden, "_NET_WM_STATE_HIDDEN")                             \
    X(netWmStateMaximizedVert, "_NET_WM_STATE_MAXIMIZED_VERT")              \
    X(netWmStateMaximizedHorz, "_NET_WM_STATE_MAXIMIZED_HORZ")              \
    X(netWmStateFullscreen, "_NET_WM_STATE_FULLSCREEN")                     \
    X(netWmStateSkipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR")                  \
    X(netWmStateSkipPager, "_NET_WM_STATE_SKIP_PAGER")                      \
    X(netWmStateAbove, "_NET_WM_STATE_ABOVE")                               \
    X(netWmStateSticky, "_NET_WM_STATE_STICKY")                             \
    X(netWmAllowedActions, "_NET_WM_ALLOWED_ACTIONS")                       \
    X(netWmActionMove, "_NET_WM_ACTION_MOVE")                               \
    X(netWmActionResize, "_NET_WM_ACTION_RESIZE")                           \
    X(netWmActionMinimize, "_NET_WM_ACTION_MINIMIZE")                       \
    X(netWmActionMaximizeHorz, "_NET_WM_ACTION_MAXIMIZE_HORZ")              \
    X(netWmActionMaximizeVert, "_NET_WM_ACTION_MAXIMIZE_VERT")              \
    X(netWmActionFullscreen, "_NET_WM_ACTION_FULLSCREEN")                   \
    X(netWmCmS0, "_NET_WM_CM_S0")                                           \
    X(xrootpmapId, "_XROOTPMAP_ID")                                         \
    X(esetrootPmapId, "ESETROOT_PMAP_ID")                                   \
    X(edid, "EDID")                                                         \
    X(gtkApplicationId, "_GTK_APPLICATION_ID")                              \
    X(gtkFrameExtents, "_GTK_FRAME_EXTENTS")                                \
    X(kdeNetWmDesktopFile, "_KDE_NET_WM_DESKTOP_FILE")                      \
    X(netStartupId, "_NET_STARTUP_ID")                                      \
    X(netStartupInfoBegin, "_NET_STARTUP_INFO_BEGIN")                       \
    X(netStartupInfo, "_NET_STARTUP_INFO")                                  \
    X(paneoTimestamp, "_PANEO_TIMESTAMP")

struct Atoms {
#define PANEO_X11_ATOM_MEMBER(member, name) xcb_atom_t member = XCB_ATOM_NONE;
    PANEO_X11_ATOMS(PANEO_X11_ATOM_MEMBER)
#undef PANEO_X11_ATOM_MEMBER

    // Sends every InternAtom request first, then reads the replies.
    void intern(xcb_connection_t *connection);
};

} // namespace paneo::x11
