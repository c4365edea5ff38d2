#include "views/RoundedCornersView.h"

#include <QPainter>
#include <QPainterPath>

namespace paneo::ui {

RoundedCornersView::RoundedCornersView(QWidget *parent)
    : ClickThroughView(parent)
{
}

void RoundedCornersView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void RoundedCornersView::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    update();
}

void RoundedCornersView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void RoundedCornersView::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

QRectF RoundedCornersView::shapeRect(const QRectF &area, qreal cornerRadius, qreal borderWidth)
{
    const qreal least = borderWidth + cornerRadius;
    const QRectF raised(area.topLeft(), QSizeF(std::max(area.width(), least), std::max(area.height(), least)));
    const qreal inset = borderWidth / 2;
    return raised.adjusted(inset, inset, -inset, -inset);
}

void RoundedCornersView::paintEvent(QPaintEvent *)
{
    QPainterPath shape;
    shape.addRoundedRect(shapeRect(rect(), m_cornerRadius, m_borderWidth), m_cornerRadius, m_cornerRadius);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, m_backgroundColor);
    if (m_borderWidth > 0)
        painter.strokePath(shape, QPen(m_borderColor, m_borderWidth));
}

} // namespace paneo::ui
