#include "gridpicker/WindowView.h"

#include "gridpicker/NamedColor.h"
#include "gridpicker/Shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace paneo {

namespace {
constexpr qreal kShapeRadius = 6;
constexpr qreal kButtonSize = 5;

const Shadow &windowShadow()
{
    static const Shadow shadow = Shadow::make(1, 0.2, 3);
    return shadow;
}
} // namespace

WindowView::WindowView(QWidget *parent)
    : QWidget(parent)
    , backgroundColor(namedColor(NamedColor::windowViewColor, this))
    , borderColor(namedColor(NamedColor::windowViewBorderColor, this))
{
}

QRectF WindowView::shapeRect(const QSizeF &size) const
{
    const QRectF borderBox(borderWidth / 2, borderWidth / 2, size.width() - borderWidth, size.height() - borderWidth);
    return borderBox.adjusted(1, 3, -1, -3);
}

QList<QRectF> WindowView::buttonRects(const QRectF &shape)
{
    // Whole points from the shape's left and top edges, as the shape's
    // corner lies on a half point.
    const qreal x = std::trunc(shape.left());
    const qreal y = std::ceil(shape.top()) + 3;
    return {QRectF(x + 5, y, kButtonSize, kButtonSize), QRectF(x + 12, y, kButtonSize, kButtonSize),
            QRectF(x + 19, y, kButtonSize, kButtonSize)};
}

void WindowView::paintEvent(QPaintEvent *)
{
    const QRectF shape = shapeRect(size());
    if (shape.width() <= 0 || shape.height() <= 0)
        return;
    QPainterPath path;
    path.addRoundedRect(shape, kShapeRadius, kShapeRadius);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    windowShadow().paint(painter, path);
    painter.fillPath(path, backgroundColor);
    painter.strokePath(path, QPen(borderColor, 1));
    const QList<QColor> colours{QColor(0xff, 0x5f, 0x57), QColor(0xfe, 0xbc, 0x2e), QColor(0x28, 0xc8, 0x40)};
    const QList<QRectF> buttons = buttonRects(shape);
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        painter.setBrush(colours[i]);
        painter.drawEllipse(buttons[i]);
    }
}

} // namespace paneo
