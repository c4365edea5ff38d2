#pragma once

namespace paneo::x11 {

class XConnection;

// What the application needs of the X session before it can place windows.
struct XServerCapabilities {
    bool hasDisplay = false;
    // _NET_SUPPORTING_WM_CHECK names a live window that names itself, and
    // _NET_SUPPORTED lists _NET_ACTIVE_WINDOW and _NET_MOVERESIZE_WINDOW.
    bool hasEwmhWindowManager = false;
    bool hasRandr15 = false;
    bool hasXInput21 = false;

    bool isComplete() const { return hasDisplay && hasEwmhWindowManager && hasRandr15 && hasXInput21; }
    friend bool operator==(const XServerCapabilities &, const XServerCapabilities &) = default;

    static XServerCapabilities probe(XConnection *connection);
};

// Announces XInput 2.2 for our connection (the server requires that before any
// XI2 request) and answers whether the server speaks at least 2.1.
bool ensureXInput21(XConnection *connection);

} // namespace paneo::x11
