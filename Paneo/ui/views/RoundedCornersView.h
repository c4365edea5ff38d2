#pragma once

#include "views/ClickThroughView.h"

#include <QColor>

namespace paneo::ui {

// A filled, bordered rounded rectangle that lets clicks through. It never
// draws smaller than its corners and border need, even beyond its bounds.
class RoundedCornersView : public ClickThroughView
{
    Q_OBJECT

public:
    explicit RoundedCornersView(QWidget *parent = nullptr);

    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);

    // The outline drawn for the area.
    static QRectF shapeRect(const QRectF &area, qreal cornerRadius, qreal borderWidth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 1;
    QColor m_backgroundColor = Qt::white;
    QColor m_borderColor = Qt::black;
};

} // namespace paneo::ui
