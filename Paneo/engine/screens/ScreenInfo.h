#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

namespace paneo {

// One screen (an active RandR monitor) as the engine sees it, in root
// coordinates: origin at the top left of the root window, y down.
struct ScreenInfo {
    quint32 displayID = 0;  // the monitor's name atom; 0 when unknown
    QString displayUUID;    // key of the display's configuration
    QString localizedName;  // the EDID product name, else the monitor's name
    QString monitorName;
    QString connector;      // the monitor's first output, empty for none
    QRect frame;
    QRect visibleFrame;     // the frame minus the panels' struts
    QSize physicalSize;     // millimetres
    bool isMain = false;    // the primary monitor, first of Screens::all()

    // Panels take room on this screen.
    bool isVisibleFrameReduced() const { return visibleFrame.size() != frame.size(); }

    // Same screen: the same monitor, whatever its geometry now.
    bool isSameScreen(const ScreenInfo &other) const { return displayID == other.displayID; }

    friend bool operator==(const ScreenInfo &, const ScreenInfo &) = default;
};

} // namespace paneo
