#pragma once

#include "drawing/ShapeLayer.h"

#include <QWidget>

namespace paneo::ui {

// The dashed "marching ants" outline of a selection.
using MarchingAntsSelectionLayer = ShapeLayer;

// A view that keeps a dashed rounded outline fitted to its size. The outline
// starts hidden; whoever wants it shows the layer.
class DashedView : public QWidget
{
    Q_OBJECT

public:
    explicit DashedView(QWidget *parent = nullptr);

    MarchingAntsSelectionLayer &shapeLayer() { return m_shapeLayer; }
    const MarchingAntsSelectionLayer &shapeLayer() const { return m_shapeLayer; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateLayers(const QString &reason);

    MarchingAntsSelectionLayer m_shapeLayer;
};

// A rectangle as "(x, y, width, height)" with every number in its shortest
// decimal form, as the log lines show it: (0.0, 0.0, 100.0, 50.0).
QString describeRect(const QRectF &rect);

} // namespace paneo::ui
