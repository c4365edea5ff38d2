#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

class QGraphicsDropShadowEffect;
class QObject;
class QPainter;
class QPainterPath;

namespace paneo {

// A drop shadow: offset in the view's y-down coordinates (positive y falls
// below the shape), colour and blur radius.
struct Shadow {
    QPointF offset;
    QColor color;
    qreal blurRadius = 0;

    static Shadow make(qreal offsetY, qreal alpha, qreal blur);

    // Under the cards of the layouts gallery, the layout cell and the video tutorials.
    static const Shadow &cardShadow();
    // Under a layout cell's menu button: light falls from below.
    static const Shadow &buttonShadow();

    QGraphicsDropShadowEffect *makeEffect(QObject *parent = nullptr) const;

    // The shadow of the shape as an image, and where its top left goes
    // relative to the shape's coordinates.
    QImage render(const QPainterPath &shape, QPoint *origin) const;
    // Paints the shadow of the shape (the shape itself is not filled).
    void paint(QPainter &painter, const QPainterPath &shape) const;
};

} // namespace paneo
