#pragma once

#include "drawing/CornerMask.h"
#include "drawing/ShapeLayer.h"

#include <QColor>
#include <QWidget>

namespace paneo::ui {

// A view whose content sits in one rounded, clipping cell layer that always
// covers the view. Subclasses style the cell from their fields themselves.
class CornerRadiusView : public QWidget
{
    Q_OBJECT

public:
    explicit CornerRadiusView(QWidget *parent = nullptr, qreal radius = 12);

    ShapeLayer &cellLayer() { return m_cellLayer; }
    const ShapeLayer &cellLayer() const { return m_cellLayer; }

    qreal cornerRadius = 12;
    CornerMask roundCorner;
    QColor backgroundColor = Qt::blue;
    QColor borderColor = Qt::red;
    qreal borderWidth = 0;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // The radius last given to the cell layer.
    qreal _cornerRadius = 0;

private:
    ShapeLayer m_cellLayer;
};

} // namespace paneo::ui
