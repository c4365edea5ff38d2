#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <xcb/xproto.h>

namespace paneo::x11 {

class XConnection;

// One active RandR 1.5 monitor.
struct XMonitor {
    xcb_atom_t id = XCB_ATOM_NONE; // the monitor's name atom, unique on the server
    QString name;
    QRect geometry;                // root coordinates
    QSize millimetres;
    bool primary = false;
    QString connector;             // name of the monitor's first output, empty for none
    QByteArray edid;               // that output's EDID property, empty when absent
};

class XRandrMonitors
{
public:
    // The active monitors in the server's order; empty without RandR 1.5.
    static QList<XMonitor> read(XConnection &connection);
};

} // namespace paneo::x11
