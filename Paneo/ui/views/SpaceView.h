#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

namespace paneo::ui {

// A horizontal measure line with an end cap at each side.
class SpaceView : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceView(QWidget *parent = nullptr);

    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color);

    // The left cap, the right cap and the line for an area of that size.
    static QList<QRectF> shapes(const QSizeF &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_lineColor;
};

} // namespace paneo::ui
