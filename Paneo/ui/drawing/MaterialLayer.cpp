#include "drawing/MaterialLayer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace paneo::ui {

namespace {

// What the fill and the veil give over the opaque background, blended as Qt
// blends them over the window's pixels.
QColor layered(const QColor &background, const QColor &fill, const QColor &veil)
{
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(background);
    QPainter painter(&pixel);
    painter.fillRect(pixel.rect(), fill);
    painter.fillRect(pixel.rect(), veil);
    painter.end();
    return pixel.pixelColor(0, 0);
}

} // namespace

void MaterialLayer::paint(QPainter &painter, const QRectF &rect, bool translucent) const
{
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = backgroundColor.isValid() ? backgroundColor : QColor(Qt::transparent);
    QColor fill = fillColor;
    fill.setAlphaF(fill.alphaF() * fillOpacity);
    // The adaptive tint: a veil of the background's own hue.
    QColor veil = background;
    veil.setAlphaF(adaptiveTintOpacity);
    if (translucent) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillPath(shape, background);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.fillPath(shape, fill);
        painter.fillPath(shape, veil);
    } else {
        // Without a compositor a pixel shows its colour whatever its alpha, so
        // a smoothed edge would be a dark fringe: every pixel is opaque, and
        // the window's shape cuts the corners. The fill and the veil over an
        // opaque background give one opaque colour, filled as a rectangle:
        // translucent fills over a large area go through Qt's thread pool.
        background.setAlphaF(1);
        painter.fillRect(rect, layered(background, fill, veil));
    }

    if (borderWidth > 0 && borderColor.isValid()) {
        const qreal inset = borderWidth / 2;
        QPainterPath border;
        border.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
        painter.strokePath(border, QPen(borderColor, borderWidth));
    }
    painter.restore();
}

} // namespace paneo::ui
