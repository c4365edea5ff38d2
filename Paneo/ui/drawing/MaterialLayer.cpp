#include "drawing/MaterialLayer.h"

#include <QPainter>
#include <QPainterPath>

namespace paneo::ui {

void MaterialLayer::paint(QPainter &painter, const QRectF &rect, bool translucent) const
{
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    QColor background = backgroundColor.isValid() ? backgroundColor : QColor(Qt::transparent);
    if (translucent) {
        painter.fillPath(shape, background);
    } else {
        // Without a compositor a pixel shows its colour whatever its alpha, so
        // a smoothed edge would be a dark fringe: every pixel is opaque, and
        // the window's shape cuts the corners.
        background.setAlphaF(1);
        painter.fillRect(rect, background);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    QColor fill = fillColor;
    fill.setAlphaF(fill.alphaF() * fillOpacity);
    painter.fillPath(shape, fill);
    // The adaptive tint: a veil of the background's own hue.
    QColor veil = background;
    veil.setAlphaF(adaptiveTintOpacity);
    painter.fillPath(shape, veil);

    if (borderWidth > 0 && borderColor.isValid()) {
        const qreal inset = borderWidth / 2;
        QPainterPath border;
        border.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
        painter.strokePath(border, QPen(borderColor, borderWidth));
    }
    painter.restore();
}

} // namespace paneo::ui
