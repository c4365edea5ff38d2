#pragma once

#include "drawing/LayoutShapeLayer.h"
#include "drawing/ShapeLayer.h"
#include <layouts/Layout.h>

#include <QWidget>
#include <optional>

namespace paneo {

// Where the block of a layout preview goes in a view of the given size: the
// layout's span of cells inset by 7 on every side, at least 10 x 10 and kept
// 7 from the view's edges. Empty for a layout without columns or rows.
QRectF layoutBlockFrame(const Layout &layout, QSizeF viewSize);

// A saved layout drawn as a miniature of its grid: faint lines dividing the
// view into the layout's columns and rows, a frame around it, and a rounded,
// shadowed block over the layout's span of cells (row 0 at the top).
class LayoutPreviewView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::setLayout;

    // Stores the layout and places its block; before the view has a size the
    // first resize places it.
    void setLayout(const Layout &layout);
    const std::optional<Layout> &currentLayout() const { return m_currentLayout; }

    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color);

    const ui::LayoutShapeLayer &layoutLayer() const { return m_layoutLayer; }
    const ui::ShapeLayer &frameLayer() const { return m_frameLayer; }

protected:
    // Where the grid lines start and stop, short of the frame's rounded border.
    struct LineInsets {
        qreal horizontalStart;
        qreal horizontalEnd;
        qreal verticalStart;
        qreal verticalEnd;
    };

    LayoutPreviewView(LineInsets insets, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // Paints the block; a view that moves it (hover) paints it its own way.
    virtual void paintBlock(QPainter &painter) const;

    ui::LayoutShapeLayer m_layoutLayer;
    ui::ShapeLayer m_frameLayer;
    QColor m_lineColor = Qt::transparent;

private:
    void placeBlock();
    void drawGrid(QPainter &painter) const;

    const LineInsets m_insets;
    std::optional<Layout> m_currentLayout;
};

} // namespace paneo
