/*
 * Paints the view through a single clipping shape layer. The layer's frame follows every resize,
 * and its radius is fixed at construction.
 */
#include "views/CornerRadiusView.h"

#include <QPainter>

namespace paneo::ui {

namespace {
// Smaller radii look square on a cell.
constexpr qreal kLeastCellRadius = 3;
} // namespace

CornerRadiusView::CornerRadiusView(QWidget *parent, qreal radius)
    : QWidget(parent)
    , cornerRadius(radius)
{
    m_cellLayer.masksToBounds = true;
    m_cellLayer.fillColor = QColor();
    // The radius is raised to at least 3. A radius of 1 gives the cell 3, while the default 12
    // stays 12.
    _cornerRadius = std::max(this->cornerRadius, kLeastCellRadius);
    m_cellLayer.cornerRadius = _cornerRadius;
    m_cellLayer.setFrame(rect());
}

void CornerRadiusView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_cellLayer.setFrame(rect());
}

void CornerRadiusView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_cellLayer.paint(painter);
}

} // namespace paneo::ui
