#include "gallery/PoofAnimation.h"

#include <QPainter>
#include <QPropertyAnimation>

#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

PoofAnimation::PoofAnimation()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                           | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(u"poofAnimation"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(size, size);
}

PoofAnimation *PoofAnimation::play(const QPoint &globalCentre)
{
    auto *poof = new PoofAnimation;
    poof->move(globalCentre - QPoint(size / 2, size / 2));
    poof->show();
    auto *animation = new QPropertyAnimation(poof, "progress", poof);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QPropertyAnimation::finished, poof, &QWidget::close);
    animation->start();
    return poof;
}

void PoofAnimation::setProgress(qreal progress)
{
    m_progress = progress;
    update();
}

void PoofAnimation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1 - m_progress);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(235, 235, 240));
    // Five puffs drifting out from the centre as they grow.
    const QPointF centre(width() / 2.0, height() / 2.0);
    const qreal spread = 6 + 14 * m_progress;
    const qreal radius = 6 + 8 * m_progress;
    constexpr std::array<qreal, 5> angles{-90, -18, 54, 126, 198};
    for (const qreal degrees : angles) {
        const qreal radians = degrees * M_PI / 180;
        painter.drawEllipse(centre + QPointF(std::cos(radians), std::sin(radians)) * spread, radius, radius);
    }
    painter.drawEllipse(centre, radius * 1.2, radius * 1.2);
}

} // namespace paneo
