#pragma once

#include <QRectF>

namespace paneo {

// Centres a window rectangle in an area; a side longer than the area is
// clamped to it. Half differences round half away from zero.
class CenterCalculation
{
public:
    QRectF calculate(const QRectF &window, const QRectF &area) const;
};

class WindowCalculationFactory
{
public:
    static const CenterCalculation &centerCalculation();
};

} // namespace paneo
