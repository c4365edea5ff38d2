/*
 * Paints a ShapeLayer in its owner's coordinates and builds rectangles with any set of rounded
 * corners. frame() and setFrame() convert between the rectangle the layer takes in its owner and
 * its bounds and position, through the anchor point. paint() shifts the painter so the bounds land
 * on that frame, then draws the background, shadow, path fill, path stroke and border in that
 * order, each over the last. roundedRectPath gives both the background outline and the border.
 */
#include "drawing/ShapeLayer.h"

#include <QPainter>

namespace paneo::ui {

// The anchor point is a fraction of the size: bounds 100×40, anchor (0.5, 0.5) and position (200,
// 100) give an origin of (150, 80).
QRectF ShapeLayer::frame() const
{
    const QPointF origin(position.x() - anchorPoint.x() * bounds.width(),
                         position.y() - anchorPoint.y() * bounds.height());
    return QRectF(origin, bounds.size());
}

// Only the size of the bounds changes, never their origin; the position is set so that frame()
// gives this rectangle back under the current anchor point.
void ShapeLayer::setFrame(const QRectF &frame)
{
    bounds = QRectF(bounds.topLeft(), frame.size());
    position = QPointF(frame.x() + anchorPoint.x() * frame.width(), frame.y() + anchorPoint.y() * frame.height());
}

void ShapeLayer::paint(QPainter &painter) const
{
    if (hidden)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps bounds.topLeft() onto the frame's corner, so every path is drawn in bounds coordinates:
    // bounds at (10, 10) and a frame at (150, 80) shift by (140, 70).
    painter.translate(frame().topLeft() - bounds.topLeft());

    const QPainterPath outline = roundedRectPath(bounds, cornerRadius, maskedCorners);
    // The clip is set before any fill, so the background, shadow, path and border are all cut to
    // the outline until restore().
    if (masksToBounds)
        painter.setClipPath(outline, Qt::IntersectClip);
    if (backgroundColor.isValid())
        painter.fillPath(outline, backgroundColor);

    // Drawn after the background and before the path, so the shadow lies between them.
    if (shadowOpacity > 0 && !shadowPath.isEmpty()) {
        QColor shadow = shadowColor;
        shadow.setAlphaF(shadow.alphaF() * shadowOpacity);
        painter.fillPath(shadowPath.translated(shadowOffset), shadow);
    }

    if (fillColor.isValid())
        painter.fillPath(path, fillColor);
    if (strokeColor.isValid() && lineWidth > 0) {
        QPen pen(strokeColor, lineWidth);
        pen.setCapStyle(lineCap);
        if (!lineDashPattern.isEmpty()) {
            QList<qreal> pattern; // QPen counts in line widths
            for (qreal length : lineDashPattern)
                pattern << length / lineWidth;
            pen.setDashPattern(pattern);
        }
        painter.strokePath(path, pen);
    }
    if (borderWidth > 0) {
        // The stroke is centred on its path, so insetting by half the width keeps the border
        // inside the bounds.
        const qreal inset = borderWidth / 2;
        painter.strokePath(roundedRectPath(bounds.adjusted(inset, inset, -inset, -inset), cornerRadius, maskedCorners),
                           QPen(borderColor, borderWidth));
    }
    painter.restore();
}

QPainterPath roundedRectPath(const QRectF &rect, qreal radius, CornerMask corners)
{
    QPainterPath path;
    // At most half the shorter side: a 40×20 rectangle with radius 16 gets 10, and a negative
    // radius gets 0 and a plain rectangle.
    radius = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (radius <= 0 || corners.isEmpty()) {
        path.addRect(rect);
        return path;
    }
    if (corners == CornerMask::allCorners()) {
        path.addRoundedRect(rect, radius, radius);
        return path;
    }
    // Unmasked corners get radius 0; their arc rectangle is empty, so the arc reduces to the
    // corner point.
    auto r = [&](CornerMask corner) { return corners.contains(corner) ? radius : 0.0; };
    const qreal topLeft = r(CornerMask::minXMinYCorner()), topRight = r(CornerMask::maxXMinYCorner());
    const qreal bottomLeft = r(CornerMask::minXMaxYCorner()), bottomRight = r(CornerMask::maxXMaxYCorner());
    // Clockwise on screen from the top edge; each arcTo sweeps −90 degrees from where the last
    // line ends.
    path.moveTo(rect.left() + topLeft, rect.top());
    path.lineTo(rect.right() - topRight, rect.top());
    path.arcTo(QRectF(rect.right() - 2 * topRight, rect.top(), 2 * topRight, 2 * topRight), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - bottomRight);
    path.arcTo(QRectF(rect.right() - 2 * bottomRight, rect.bottom() - 2 * bottomRight, 2 * bottomRight, 2 * bottomRight), 0, -90);
    path.lineTo(rect.left() + bottomLeft, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270, -90);
    path.lineTo(rect.left(), rect.top() + topLeft);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * topLeft, 2 * topLeft), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace paneo::ui
