#include "floating/LayoutPreviewView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace paneo {

namespace {

constexpr qreal kBlockInset = 7;
constexpr qreal kMinimumBlockSide = 10;

} // namespace

QRectF layoutBlockFrame(const Layout &layout, QSizeF viewSize)
{
    if (layout.columns < 1 || layout.rows < 1)
        return {};
    const qreal viewWidth = viewSize.width();
    const qreal viewHeight = viewSize.height();
    const qint64 spanColumns = layout.maxIndexPath.section - layout.minIndexPath.section + 1;
    const qint64 spanRows = layout.maxIndexPath.item - layout.minIndexPath.item + 1;
    const qreal cellWidth = viewWidth / qreal(layout.columns);
    const qreal cellHeight = viewHeight / qreal(layout.rows);

    qreal width = qreal(spanColumns) * cellWidth - 2 * kBlockInset;
    qreal height = qreal(spanRows) * cellHeight - 2 * kBlockInset;
    qreal x = cellWidth * qreal(layout.minIndexPath.section) + kBlockInset;
    qreal y = cellHeight * qreal(layout.minIndexPath.item) + kBlockInset;
    if (width < kMinimumBlockSide) {
        width = kMinimumBlockSide;
        x = std::min(viewWidth - kMinimumBlockSide - kBlockInset, std::max(kBlockInset, x));
    }
    if (height < kMinimumBlockSide) {
        height = kMinimumBlockSide;
        y = std::min(viewHeight - kMinimumBlockSide - kBlockInset, std::max(kBlockInset, y));
    }
    return {x, y, width, height};
}

LayoutPreviewView::LayoutPreviewView(LineInsets insets, QWidget *parent)
    : QWidget(parent)
    , m_insets(insets)
{
    m_layoutLayer.fillColor = Qt::white;
    m_layoutLayer.strokeColor = QColor::fromRgbF(0, 0, 0, 0.2f);
    m_layoutLayer.shadowColor = Qt::black;
    m_layoutLayer.shadowOffset = QPointF(0, 1);
    m_layoutLayer.shadowOpacity = 0.3;

    m_frameLayer.masksToBounds = true;
    m_frameLayer.fillColor = QColor();
    m_frameLayer.borderColor = Qt::white;
}

void LayoutPreviewView::setLayout(const Layout &layout)
{
    m_currentLayout = layout;
    if (width() <= 0 || height() <= 0)
        return;
    placeBlock();
}

void LayoutPreviewView::setLineColor(const QColor &color)
{
    m_lineColor = color;
    update();
}

void LayoutPreviewView::placeBlock()
{
    const QRectF block = layoutBlockFrame(*m_currentLayout, size());
    m_layoutLayer.setFrame(block);
    m_frameLayer.setFrame(rect());
    update();
}

void LayoutPreviewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_currentLayout)
        placeBlock();
}

void LayoutPreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_currentLayout)
        return;
    drawGrid(painter);
    m_frameLayer.paint(painter);
    if (!m_layoutLayer.bounds.isEmpty())
        paintBlock(painter);
}

void LayoutPreviewView::paintBlock(QPainter &painter) const
{
    m_layoutLayer.paint(painter);
}

void LayoutPreviewView::drawGrid(QPainter &painter) const
{
    const Layout &layout = *m_currentLayout;
    if (layout.columns < 1 || layout.rows < 1)
        return;
    const qreal viewWidth = width();
    const qreal viewHeight = height();
    QPainterPath lines;
    for (qint64 i = 1; i < layout.rows; ++i) {
        const qreal y = qreal(i) * (viewHeight / qreal(layout.rows));
        lines.moveTo(m_insets.horizontalStart, y);
        lines.lineTo(viewWidth - m_insets.horizontalEnd, y);
    }
    for (qint64 i = 1; i < layout.columns; ++i) {
        const qreal x = viewWidth / qreal(layout.columns) * qreal(i);
        lines.moveTo(x, m_insets.verticalStart);
        lines.lineTo(x, viewHeight - m_insets.verticalEnd);
    }
    painter.save();
    // Crisp one-pixel lines.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(m_lineColor, 1);
    pen.setCapStyle(Qt::SquareCap);
    painter.strokePath(lines, pen);
    painter.restore();
}

} // namespace paneo
