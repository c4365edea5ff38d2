#include "views/SpaceView.h"

#include <QPainter>
#include <cmath>

namespace paneo::ui {

namespace {
constexpr qreal kCapHeight = 5;
} // namespace

SpaceView::SpaceView(QWidget *parent)
    : QWidget(parent)
    , m_lineColor(palette().color(QPalette::Highlight))
{
}

void SpaceView::setLineColor(const QColor &color)
{
    m_lineColor = color;
    update();
}

QList<QRectF> SpaceView::shapes(const QSizeF &size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal middle = std::round(h / 2); // halves away from zero
    return {
        QRectF(1, (h - kCapHeight) / 2, 1, kCapHeight),
        QRectF(w - 2, (h - kCapHeight) / 2, 1, kCapHeight),
        QRectF(2, middle - 1, w - 4, 1),
    };
}

void SpaceView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QList<QRectF> rects = shapes(size());
    for (const QRectF &shape : rects)
        painter.fillRect(shape, m_lineColor);
}

} // namespace paneo::ui
