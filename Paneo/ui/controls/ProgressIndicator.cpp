/*
 * Paints twelve spokes round the centre and moves a darkest head spoke round them, driven by an
 * endlessly looping animation that repaints on each value change.
 */
#include "controls/ProgressIndicator.h"

#include <QPainter>
#include <QVariantAnimation>

namespace paneo::ui {

namespace {
constexpr int spokes = 12;
}

ProgressIndicator::ProgressIndicator(QWidget *parent)
    : QWidget(parent)
    , m_rotation(new QVariantAnimation(this))
{
    // An integer from 0 to 12 over one second; the modulo in paintEvent treats 12 like 0.
    m_rotation->setStartValue(0);
    m_rotation->setEndValue(spokes);
    m_rotation->setDuration(1000);
    // A loop count of -1 repeats until stopAnimation.
    m_rotation->setLoopCount(-1);
    connect(m_rotation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ProgressIndicator::startAnimation()
{
    m_rotation->start();
}

void ProgressIndicator::stopAnimation()
{
    m_rotation->stop();
}

bool ProgressIndicator::isAnimating() const
{
    return m_rotation->state() == QAbstractAnimation::Running;
}

void ProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    // Drawing uses a 32-unit square scaled to the smaller side: a 64 by 48 widget scales by 1.5.
    painter.scale(side / 32, side / 32);
    const int head = m_rotation->currentValue().toInt();
    QColor color = palette().color(QPalette::WindowText);
    for (int spoke = 0; spoke < spokes; ++spoke) {
        // The spoke at the head is darkest; the ones behind it fade.
        const int behind = (head - spoke + spokes) % spokes;
        // Alpha drops 0.07 per spoke behind the head, down to 0.23 for the eleventh; with the head
        // at 3, spoke 1 is 2 behind and gets 0.86.
        color.setAlphaF(1.0 - behind * 0.07);
        painter.save();
        painter.rotate(spoke * 360.0 / spokes);
        painter.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Each spoke runs from radius 8 to 14 in that square, turned 30 degrees further than the
        // one before.
        painter.drawLine(QPointF(0, -8), QPointF(0, -14));
        painter.restore();
    }
}

} // namespace paneo::ui
