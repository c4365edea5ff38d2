#include "gridpicker/Shadow.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace paneo {

Shadow Shadow::make(qreal offsetY, qreal alpha, qreal blur)
{
    return {QPointF(0, offsetY), QColor::fromRgbF(0, 0, 0, float(alpha)), blur};
}

const Shadow &Shadow::cardShadow()
{
    static const Shadow shadow = make(1, 0.4, 2);
    return shadow;
}

const Shadow &Shadow::buttonShadow()
{
    static const Shadow shadow = make(-1, 0.5, 0.1);
    return shadow;
}

QGraphicsDropShadowEffect *Shadow::makeEffect(QObject *parent) const
{
    auto *effect = new QGraphicsDropShadowEffect(parent);
    effect->setOffset(offset);
    effect->setColor(color);
    effect->setBlurRadius(blurRadius);
    return effect;
}

QImage Shadow::render(const QPainterPath &shape, QPoint *origin) const
{
    const int margin = int(std::ceil(blurRadius)) * 2 + 1;
    const QRect bounds = shape.boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    if (bounds.isEmpty())
        return {};
    QImage solid(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    solid.fill(Qt::transparent);
    {
        QPainter painter(&solid);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-bounds.topLeft());
        painter.fillPath(shape, color);
    }
    *origin = bounds.topLeft() + offset.toPoint();
    if (blurRadius <= 0)
        return solid;

    // Qt's own blur, run once through a scene.
    QGraphicsScene scene;
    auto *item = new QGraphicsPixmapItem(QPixmap::fromImage(solid));
    auto *blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(blurRadius * 2);
    blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(blur);
    scene.addItem(item);
    QImage blurred(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.fill(Qt::transparent);
    QPainter painter(&blurred);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(bounds.size())), QRectF(QPointF(0, 0), QSizeF(bounds.size())));
    return blurred;
}

void Shadow::paint(QPainter &painter, const QPainterPath &shape) const
{
    QPoint origin;
    const QImage image = render(shape, &origin);
    if (!image.isNull())
        painter.drawImage(origin, image);
}

} // namespace paneo
