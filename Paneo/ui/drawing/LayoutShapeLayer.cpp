/*
 * Rebuilds the rounded-rectangle path and a matching shadow path, in layer-local coordinates,
 * whenever the frame changes.
 */
#include "drawing/LayoutShapeLayer.h"

namespace paneo::ui {

void LayoutShapeLayer::setFrame(const QRectF &frame)
{
    ShapeLayer::setFrame(frame);
    const QRectF rect = ShapeLayer::frame();
    path = roundedRectPath(QRectF(0, 0, rect.width(), rect.height()), pathCornerRadius);
    shadowPath = path;
}

} // namespace paneo::ui
