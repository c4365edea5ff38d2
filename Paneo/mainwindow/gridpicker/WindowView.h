#pragma once

#include <QColor>
#include <QWidget>

namespace paneo {

// A miniature application window: a rounded shape with a soft shadow, a
// border and the three title-bar buttons.
class WindowView : public QWidget
{
    Q_OBJECT

public:
    explicit WindowView(QWidget *parent = nullptr);

    qreal borderWidth = 1;
    QColor backgroundColor;
    QColor borderColor;

    // The window's shape inside a view of that size.
    QRectF shapeRect(const QSizeF &size) const;
    // The three buttons' boxes, red, orange and green, in the shape's top left.
    static QList<QRectF> buttonRects(const QRectF &shape);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace paneo
