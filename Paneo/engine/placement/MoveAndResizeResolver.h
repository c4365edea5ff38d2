#pragma once

#include "layouts/Layout.h"
#include "screens/DisplayConfiguration.h"
#include "screens/ScreenInfo.h"

#include <QRectF>
#include <optional>

namespace paneo {

class AppSettingsStream;

// The stored configuration of a display; none when there is none or it does
// not decode.
std::optional<DisplayConfiguration> storedDisplayConfiguration(const AppSettingsStream &settings,
                                                                const QString &displayUUID);

// The whole-pixel frame to write: each edge rounded half away from zero, so
// neighbours that meet at half pixels stay exactly one gap apart.
QRect pixelFrame(const QRectF &frame);

// The frame a window gets on a layout's cells of a screen, in root
// coordinates, with the display's gap and Stage Manager room applied.
class MoveAndResizeResolver
{
public:
    MoveAndResizeResolver(const AppSettingsStream &settings, ScreenInfo screen, Layout layout);

    // None when the layout has no valid grid or the gap or room leave no area.
    std::optional<QRectF> resolve() const;

    // The span's rectangle before the gap, each edge rounded half away from
    // zero. `stageManagerOffset` is the room for the strip (0 for none).
    static std::optional<QRectF> gridFrame(const IndexPath &min, const IndexPath &max, qint64 columns, qint64 rows,
                                           const ScreenInfo &screen, int stageManagerOffset);

private:
    const AppSettingsStream &m_settings;
    const ScreenInfo m_screen;
    const Layout m_layout;
};

} // namespace paneo
