#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace paneo::ui {

// The frosted background of the floating windows: a tinted fill, a flat
// fill and an adaptive tint over whatever lies behind the window. X11 gives
// applications no blurred copy of what lies behind them, so the blur,
// saturation and brightness settings are kept for a compositor that can
// apply them; what is painted is the tint, translucent when a compositor
// runs and opaque otherwise.
class MaterialLayer
{
public:
    virtual ~MaterialLayer() = default;

    qreal blurRadius = 10;
    qreal saturation = 1;
    qreal colorBrightness = 0;
    qreal adaptiveTintOpacity = 0.05;
    qreal fillOpacity = 0;
    QColor fillColor = Qt::black;

    QColor backgroundColor;
    QColor borderColor;
    qreal borderWidth = 0;
    qreal cornerRadius = 0;

    void paint(QPainter &painter, const QRectF &rect, bool translucent) const;
};

} // namespace paneo::ui
