#pragma once

#include "screens/ScreenInfo.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QRectF>
#include <optional>

namespace paneo {

namespace x11 {
struct XMonitor;
struct XPanelState;
}

// The live screen list and the small operations on it. Monitors and panels
// come from x11::XScreenCache: read again only after an event changed them,
// so a call sees every change whose event this connection has read.
class Screens
{
public:
    // The active monitors, the primary first, then in the server's order.
    static QList<ScreenInfo> all();
    static std::optional<ScreenInfo> main();

    // The first screen holding the pointer, else the main screen.
    static std::optional<ScreenInfo> withMouse();
    static bool isWithMouse(const std::optional<ScreenInfo> &screen);

    // Extent of the arrangement, scaled so that the reference screen is 170 high.
    static qreal height(bool currentOnly);
    static qreal width(bool currentOnly);

    // The screens' frames scaled about the origin and moved so that the
    // arrangement starts at 0, 0; screens without a display id are left out.
    static QList<QPair<quint32, QRectF>> scaledFrames(const QList<ScreenInfo> &screens, qreal scale);

    // Left to right, then the lower screen (larger bottom edge) first; stable.
    static QList<ScreenInfo> sorted(QList<ScreenInfo> screens);

    // The pure forms of the operations above, over given screens.
    static std::optional<ScreenInfo> screenAt(const QList<ScreenInfo> &screens, const QPoint &point);
    static qreal extent(const QList<ScreenInfo> &screens, const std::optional<ScreenInfo> &mouseScreen,
                        bool currentOnly, Qt::Orientation orientation);
    static QList<ScreenInfo> fromMonitors(const QList<x11::XMonitor> &monitors, const x11::XPanelState &panels);
};

// A frame the preview may show: x and y are numbers, width and height are
// normal numbers (finite, non-zero, not subnormal; negative passes).
bool isValidFrame(const QRectF &frame);

} // namespace paneo
