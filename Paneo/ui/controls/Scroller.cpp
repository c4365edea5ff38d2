/*
 * A scroll bar that paints only a rounded knob and fades through an opacity effect. m_alpha holds
 * the last target opacity; fade skips a repeated target, then sets the new one at once or animates
 * from the current opacity. Value changes restart a single-shot timer that brings the knob back to
 * rest; entering shows it fully and stops the timer, leaving fades it out at once.
 */
#include "controls/Scroller.h"

#include "animation/Animation.h"

#include "config/AppSettingsStream.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyleOptionSlider>
#include <QTimer>

namespace paneo::ui {

namespace {
// systemGray of the light and dark desktop alike.
const QColor knobColor(142, 142, 147);
} // namespace

Scroller::Scroller(Qt::Orientation orientation, const AppSettingsStream *settings, QWidget *parent)
    : QScrollBar(orientation, parent)
    , type(orientation == Qt::Horizontal ? ScrollerType::horizontal : ScrollerType::vertical)
    , m_settings(settings)
    , m_fadeOutTimer(new QTimer(this))
{
    setMouseTracking(true);
    m_fadeOutTimer->setSingleShot(true);
    m_fadeOutTimer->setInterval(fadeOutDelayMs);
    connect(m_fadeOutTimer, &QTimer::timeout, this, &Scroller::fadeOut);
}

qreal Scroller::alphaValue() const
{
    // No effect is installed before the first fade, so the view reads as fully opaque.
    const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void Scroller::setAlphaValue(qreal alpha)
{
    // Stops a running fade so it cannot overwrite the value set here.
    if (m_fade)
        m_fade->stop();
    opacityEffect(this)->setOpacity(alpha);
}

void Scroller::fade(qreal alpha, int durationMs, bool animated)
{
    // Same target as the last one: a running fade is not restarted by each value change.
    if (qFuzzyCompare(m_alpha, alpha))
        return;
    m_alpha = alpha;
    if (!animated) {
        setAlphaValue(alpha);
        return;
    }
    if (m_fade)
        m_fade->stop();
    // An invalid from value starts at the current opacity, so a fade reversed midway goes on from
    // where it is.
    m_fade = opacityAnimation(this, QVariant(), alpha, durationMs / 1000.0);
    // Made a child of the scroller; with DeleteWhenStopped it deletes itself when stopped, which
    // clears m_fade.
    m_fade->setParent(this);
    startAnimation(m_fade, m_settings && m_settings->motionReduced(), QAbstractAnimation::DeleteWhenStopped);
}

void Scroller::fadeOut()
{
    fade(restingAlpha, 250, true);
}

void Scroller::sliderChange(SliderChange change)
{
    QScrollBar::sliderChange(change);
    // Only value changes show the knob; range or orientation changes do not.
    if (change != SliderValueChange)
        return;
    fade(1.0, 100, true);
    // Restarted on each change, so the fade-out comes one second after the last one.
    m_fadeOutTimer->start();
}

void Scroller::enterEvent(QEnterEvent *event)
{
    QScrollBar::enterEvent(event);
    fade(1.0, 100, true);
    m_fadeOutTimer->stop();
}

void Scroller::leaveEvent(QEvent *event)
{
    QScrollBar::leaveEvent(event);
    m_fadeOutTimer->stop();
    fadeOut();
}

void Scroller::mouseMoveEvent(QMouseEvent *event)
{
    QScrollBar::mouseMoveEvent(event);
    // A move shows the knob fully without animation; m_alpha is set too, so later fade calls
    // compare against it.
    if (!qFuzzyCompare(m_alpha, 1.0)) {
        m_alpha = 1.0;
        setAlphaValue(1.0);
    }
}

QRectF Scroller::knobRect(const QRectF &slider) const
{
    // A vertical slider 15 wide gives a knob 3 wide; a horizontal one loses 3 at top and bottom.
    return type == ScrollerType::vertical ? slider.adjusted(6, 0, -6, 0) : slider.adjusted(0, 3, 0, -3);
}

void Scroller::paintEvent(QPaintEvent *)
{
    // Only the knob: no track, no arrows.
    QStyleOptionSlider option;
    initStyleOption(&option);
    // initStyleOption fills in the current value and range, from which the style places the slider
    // rectangle.
    const QRect slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(knobColor);
    painter.drawRoundedRect(knobRect(slider), 2, 2);
}

} // namespace paneo::ui
