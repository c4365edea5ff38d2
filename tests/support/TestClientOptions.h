#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <xcb/xproto.h>

namespace paneo::test {

// What the test client's window is made of. The defaults make an ordinary
// mapped window of type normal, 400 x 300 at (100, 100), titled and classed
// "paneo-test-client", whose _NET_WM_PID is the client's own process. Set only
// what a test is about, with designated initialisers in the order below:
//
//     client({.geometry = QRect(60, 60, 300, 200), .type = TestClientOptions::Type::Dialog})
struct TestClientOptions {
    // _NET_WM_WINDOW_TYPE; Untyped leaves the property out.
    enum class Type { Normal, Dialog, Utility, Dock, Desktop, Splash, Toolbar, Menu, Notification, Untyped };

    // Values of `pid` besides a real process id.
    static constexpr qint64 ownProcess = 0; // the client's own process id
    static constexpr qint64 noPid = -1;     // no _NET_WM_PID at all

    // _NET_WM_STRUT_PARTIAL (EWMH 5.10): the widths reserved at each edge of
    // the root and, for each edge, the span along it that the panel covers.
    struct PartialStrut {
        int left = 0, right = 0, top = 0, bottom = 0;
        int leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
        int topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
    };

    // WM_NAME and _NET_WM_NAME; an empty name sets both empty.
    QString name = QStringLiteral("paneo-test-client");
    // The client's position and size as it asks for them (also its WM_NORMAL_HINTS
    // position and size). The window manager puts its frame around this.
    QRect geometry = QRect(100, 100, 400, 300);
    Type type = Type::Normal;
    // false asks for no window manager decorations (_MOTIF_WM_HINTS), as a client
    // that draws its own title bar does.
    bool decorated = true;
    // _GTK_FRAME_EXTENTS (left, top, right, bottom widths): the shadow such a client
    // draws inside its window, around what the user sees as the window.
    std::optional<QMargins> gtkFrameExtents = std::nullopt;
    // Drops those extents while maximized and puts them back once restored, as GTK does.
    bool shadowlessMaximized = false;
    // WM_CLASS: instance and class name; both empty leaves the property empty.
    QString instanceName = QStringLiteral("paneo-test-client");
    QString className = QStringLiteral("PaneoTestClient");
    qint64 pid = ownProcess;
    // WM_NORMAL_HINTS besides position and size; unset hints are left out.
    std::optional<QSize> minimumSize = std::nullopt;
    std::optional<QSize> maximumSize = std::nullopt;
    std::optional<QSize> sizeIncrement = std::nullopt;
    std::optional<QSize> baseSize = std::nullopt;
    // _NET_WM_STRUT (left, top, right, bottom widths) and _NET_WM_STRUT_PARTIAL.
    std::optional<QMargins> strut = std::nullopt;
    std::optional<PartialStrut> partialStrut = std::nullopt;
    // WM_TRANSIENT_FOR and WM_CLIENT_LEADER.
    xcb_window_t transientFor = XCB_WINDOW_NONE;
    xcb_window_t leader = XCB_WINDOW_NONE;
    // _NET_WM_STATE_MODAL in the initial _NET_WM_STATE.
    bool modal = false;
    // A _NET_WM_ICON of this size, filled with #3366cc.
    std::optional<QSize> iconSize = std::nullopt;
    // _NET_WM_DESKTOP before mapping: the desktop the window manager puts it on.
    std::optional<int> desktop = std::nullopt;
    // An override-redirect window is never managed; an unmapped one is made but not shown.
    bool overrideRedirect = false;
    bool mapped = true;

    // Whether the window manager is expected to manage the window once it starts.
    bool isManaged() const { return mapped && !overrideRedirect; }

    // The command line of paneo-test-client that makes this window.
    QStringList arguments() const;
};

} // namespace paneo::test
