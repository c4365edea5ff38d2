#pragma once

#include "screens/ScreenInfo.h"

#include <QIcon>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

namespace paneo {

namespace x11 {
struct XMonitor;
}

// One connected display (an active RandR monitor).
struct Display {
    quint32 id = 0;       // the monitor's name atom, as ScreenInfo::displayID
    QString uuid;         // the display's unique id, as ScreenInfo::displayUUID
    QString type;         // "Built-in", else the diagonal
    QRectF rect;          // root coordinates
    bool isMain = false;
    bool isBuiltIn = false;
    QString diagonal;     // whole inches, e.g. 27.0"

    friend bool operator==(const Display &, const Display &) = default;

    // Every connected display in the server's order; none is dropped.
    static QList<Display> onlineDisplays();
    static QList<Display> fromMonitors(const QList<x11::XMonitor> &monitors);

    // The first screen with this display's unique id.
    std::optional<ScreenInfo> screen(const QList<ScreenInfo> &screens) const;

    // Rounded to whole inches, halves away from zero; 0.0" without a size.
    static QString diagonalText(const QSize &millimetres);
    // eDP, LVDS and DSI connectors drive panels built into the machine.
    static bool isBuiltInConnector(const QString &connector);
};

// What the display picker shows for one display.
struct DisplayOverview {
    QString iconName;      // freedesktop icon name
    QString name;          // the display's type
    QString localizedName; // the matching screen's name, empty when none matches

    QIcon icon() const;

    static QList<DisplayOverview> overviews(const QList<Display> &displays, const QList<ScreenInfo> &screens);
};

} // namespace paneo
