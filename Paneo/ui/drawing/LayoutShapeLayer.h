#pragma once

#include "drawing/ShapeLayer.h"

namespace paneo::ui {

// One cell rectangle of a layout preview: its path and its shadow are a
// rounded rectangle that always follows the layer's size.
class LayoutShapeLayer : public ShapeLayer
{
public:
    static constexpr qreal pathCornerRadius = 5;

    QRectF frame() const { return ShapeLayer::frame(); }
    void setFrame(const QRectF &frame);
};

} // namespace paneo::ui
