/*
 * Paints a rounded background over the whole view and, inside it, a rounded track whose width
 * follows the progress. Every setter schedules a repaint.
 */
#include "views/ProgressView.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace paneo::ui {

ProgressView::ProgressView(QWidget *parent)
    : QWidget(parent)
{
}

void ProgressView::setTrackPadding(qreal padding)
{
    m_trackPadding = padding;
    update();
}

void ProgressView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void ProgressView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void ProgressView::setTrackColor(const QColor &color)
{
    m_trackColor = color;
    update();
}

void ProgressView::setProgress(qreal progress)
{
    // NaN becomes 0, and other values are clamped, so 1.7 becomes 1 and -0.2 becomes 0.
    m_progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    update();
}

QRectF ProgressView::trackRect(const QSizeF &size, qreal progress, qreal trackPadding)
{
    const qreal height = size.height() - 2 * trackPadding;
    // In a 200 by 20 view with padding 3 and progress 0.5, the track is 94 by 14. At progress 0,
    // max(-6, 14) keeps a 14 by 14 stub.
    const qreal width = std::max(size.width() * progress - 2 * trackPadding, height);
    return QRectF(trackPadding, trackPadding, width, height);
}

void ProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(rect(), m_cornerRadius, m_cornerRadius);
    painter.fillPath(background, m_backgroundColor);

    // The track's corners shrink by the padding, so with the default radius 3 and padding 3 they
    // are square.
    const qreal trackRadius = std::max(0.0, m_cornerRadius - m_trackPadding);
    QPainterPath track;
    track.addRoundedRect(trackRect(size(), m_progress, m_trackPadding), trackRadius, trackRadius);
    painter.fillPath(track, m_trackColor);
}

} // namespace paneo::ui
