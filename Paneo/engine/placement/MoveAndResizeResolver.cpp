#include "placement/MoveAndResizeResolver.h"

#include "config/AppSettingsStream.h"
#include "placement/GapCalculation.h"
#include "screens/DesktopProbes.h"

#include <cmath>

namespace paneo {

std::optional<DisplayConfiguration> storedDisplayConfiguration(const AppSettingsStream &settings,
                                                                const QString &displayUUID)
{
    const auto configurations = settings.displayConfiguration();
    if (!configurations)
        return std::nullopt;
    const auto entry = configurations->constFind(displayUUID);
    if (entry == configurations->cend())
        return std::nullopt;
    return DisplayConfiguration::fromData(*entry);
}

QRect pixelFrame(const QRectF &frame)
{
    const int left = int(std::round(frame.left()));
    const int top = int(std::round(frame.top()));
    return QRect(left, top, int(std::round(frame.right())) - left, int(std::round(frame.bottom())) - top);
}

MoveAndResizeResolver::MoveAndResizeResolver(const AppSettingsStream &settings, ScreenInfo screen, Layout layout)
    : m_settings(settings)
    , m_screen(std::move(screen))
    , m_layout(std::move(layout))
{
}

std::optional<QRectF> MoveAndResizeResolver::resolve() const
{
    const auto configuration = storedDisplayConfiguration(m_settings, m_screen.displayUUID);
    const int gap = configuration ? configuration->gap : 0;
    const int room = configuration && configuration->stageManagerOffset ? configuration->stageManagerPadding : 0;

    const auto rect = gridFrame(m_layout.minIndexPath, m_layout.maxIndexPath, m_layout.columns, m_layout.rows,
                                m_screen, room);
    if (!rect)
        return std::nullopt;
    const Edge sides =
        GapCalculation::innerEdges(m_layout.minIndexPath, m_layout.maxIndexPath, m_layout.columns, m_layout.rows);
    return GapCalculation::cellFrame(GapCalculation::Axis::horizontal | GapCalculation::Axis::vertical, sides, gap,
                                     *rect);
}

std::optional<QRectF> MoveAndResizeResolver::gridFrame(const IndexPath &min, const IndexPath &max, qint64 columns,
                                                       qint64 rows, const ScreenInfo &screen, int stageManagerOffset)
{
    Layout span;
    span.minIndexPath = min;
    span.maxIndexPath = max;
    span.columns = columns;
    span.rows = rows;
    if (!span.gridError().isEmpty())
        return std::nullopt;

    const QRect visible = screen.visibleFrame;

    double areaX = visible.x();
    double areaWidth = visible.width();
    if (stageManagerOffset > 0 && isStageManagerEnabled() && isStageManagerStripVisible()) {
        areaWidth -= stageManagerOffset;
        // The strip sits on the left unless the panel does.
        if (!isDockOnLeft(screen))
            areaX += stageManagerOffset;
    }
    if (areaWidth <= 0 || visible.height() <= 0)
        return std::nullopt;

    // Root coordinates already grow downwards: the area's top is the visible frame's.
    const double areaTop = visible.y();
    const double cellWidth = areaWidth / double(columns);
    const double cellHeight = visible.height() / double(rows);
    // Edges, not sizes, are rounded: a span never reaches past the area's far
    // edge and neighbouring spans share their edge.
    const double left = std::round(areaX + cellWidth * double(min.section));
    const double top = std::round(areaTop + cellHeight * double(min.item));
    const double right = std::round(areaX + cellWidth * double(max.section + 1));
    const double bottom = std::round(areaTop + cellHeight * double(max.item + 1));
    return QRectF(left, top, right - left, bottom - top);
}

} // namespace paneo
