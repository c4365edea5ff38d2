#pragma once

#include "drawing/CornerMask.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace paneo::ui {

// A painted layer of a view: a background with rounded corners, a border and
// a path filled and stroked in the layer's own coordinates. The view that
// owns it places it and paints it.
struct ShapeLayer {
    // Size and placement in the owner: the anchor point (fractions of the
    // size) sits at the position.
    QRectF bounds;
    QPointF position;
    QPointF anchorPoint{0.5, 0.5};

    QColor backgroundColor; // invalid: none
    qreal cornerRadius = 0;
    CornerMask maskedCorners = CornerMask::allCorners();
    qreal borderWidth = 0;
    QColor borderColor = Qt::black;
    bool masksToBounds = false;
    bool hidden = false;

    QPainterPath path;
    QPainterPath shadowPath;
    QColor fillColor = Qt::black; // invalid: none
    QColor strokeColor;           // invalid: none
    qreal lineWidth = 1;
    QList<qreal> lineDashPattern; // in points, drawn then skipped
    Qt::PenCapStyle lineCap = Qt::FlatCap;
    QColor shadowColor = Qt::black;
    qreal shadowOpacity = 0;
    QPointF shadowOffset{0, 3};

    QRectF frame() const;
    void setFrame(const QRectF &frame);

    void paint(QPainter &painter) const;
};

// A rectangle with only the corners of the mask rounded.
QPainterPath roundedRectPath(const QRectF &rect, qreal radius, CornerMask corners = CornerMask::allCorners());

} // namespace paneo::ui
