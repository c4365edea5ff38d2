#include "placement/CenterCalculation.h"

#include <cmath>

namespace paneo {

namespace {

// Origin and length of one side: clamped to the area, else centred in it.
std::pair<qreal, qreal> centred(qreal length, qreal areaStart, qreal areaLength)
{
    if (length > areaLength)
        return {areaStart, areaLength};
    return {areaStart + std::round((areaLength - length) * 0.5), length};
}

} // namespace

QRectF CenterCalculation::calculate(const QRectF &window, const QRectF &area) const
{
    const auto [x, width] = centred(window.width(), area.x(), area.width());
    const auto [y, height] = centred(window.height(), area.y(), area.height());
    return {x, y, width, height};
}

const CenterCalculation &WindowCalculationFactory::centerCalculation()
{
    static const CenterCalculation calculation;
    return calculation;
}

} // namespace paneo
