/*
 * Tracks a left-button drag in screen coordinates and reports it as a pan. A press records the
 * position; the first move starts the drag and fixes an origin so the translation goes on from
 * lastPoint; later moves report changes; the release reports the finished value and stores where
 * the handle rests. Hiding the view during a drag ends it as cancelled.
 */
#include "controls/PanGestureView.h"

#include <Tooltip.h>

#include <QMouseEvent>
#include <cmath>

namespace paneo::ui {

PanGestureView::PanGestureView(QWidget *parent)
    : TrackingAreaView(parent)
{
    // A handle is never the keyboard's target.
    setFocusPolicy(Qt::NoFocus);
}

QPointF PanGestureView::screenPosition(const QMouseEvent *event) const
{
    // The view's own place on the screen plus the event's exact (fractional) place in it.
    return event->position() + QPointF(mapToGlobal(QPoint(0, 0)));
}

void PanGestureView::mousePressEvent(QMouseEvent *event)
{
    TrackingAreaView::mousePressEvent(event);
    // Only the left button starts tracking.
    if (event->button() == Qt::LeftButton)
        m_pressPosition = screenPosition(event);
}

void PanGestureView::mouseMoveEvent(QMouseEvent *event)
{
    TrackingAreaView::mouseMoveEvent(event);
    if (!m_pressPosition)
        return;
    // The drag begins with its first move; a click alone is no drag.
    if (!m_dragging) {
        m_dragging = true;
        // The origin is the press position minus lastPoint: with lastPoint at x=-30 and a press at
        // x=500, the origin is 530, and a move to 510 gives a translation of -20.
        m_origin = *m_pressPosition - lastPoint;
        m_translation = screenPosition(event) - m_origin;
        // The began phase only dismisses tooltips; the handler is not called for it.
        handlePan(Phase::began);
        return;
    }
    m_translation = screenPosition(event) - m_origin;
    handlePan(Phase::changed);
}

void PanGestureView::mouseReleaseEvent(QMouseEvent *event)
{
    TrackingAreaView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPosition.reset();
    // A press and release with no move in between was no drag, so nothing is reported.
    if (!std::exchange(m_dragging, false))
        return;
    m_translation = screenPosition(event) - m_origin;
    handlePan(Phase::ended);
}

void PanGestureView::hideEvent(QHideEvent *event)
{
    TrackingAreaView::hideEvent(event);
    m_pressPosition.reset();
    // Cancelled falls through handlePan to the same pan report as a change; lastPoint is not
    // updated.
    if (std::exchange(m_dragging, false))
        handlePan(Phase::cancelled);
}

void PanGestureView::handlePan(Phase phase)
{
    if (phase == Phase::began) {
        Tooltip::dismissAllTooltips();
        return;
    }
    const qreal value = valueFor(m_translation);
    if (phase == Phase::ended) {
        // lastPoint is updated before the handler runs, so the handler receives the new resting
        // point.
        lastPoint = restingPoint(m_translation);
        if (panHandler)
            panHandler({State::finished, value}, lastPoint);
        return;
    }
    if (panHandler)
        panHandler({State::pan, value}, lastPoint);
}

qreal PanGestureView::valueFor(QPointF translation) const
{
    // Doubled, then held to the handle's side and rounded: on a right handle, x=12.3 gives 24.6,
    // then 25, and x=-5 gives 0.
    qreal value = translation.x() * 2;
    if (direction.side == Direction::right && value <= 0)
        value = 0;
    else if (direction.side == Direction::left && value > 0)
        value = 0;
    return std::round(value);
}

QPointF PanGestureView::restingPoint(QPointF translation) const
{
    // Right handles rest between 0 and max/2: with max 200, x=150 rests at (100,0), x=40 at the
    // translation itself, and x=-10 at (0,0).
    if (direction.side == Direction::right) {
        const qreal half = direction.configuration.max / 2;
        const QPointF point = translation.x() > 0 ? translation : QPointF(0, 0);
        return point.x() > half ? QPointF(half, 0) : point;
    }
    // Left handles rest between min/2 and 0: with min -200, x=-150 rests at (-100,0), x=-40 at the
    // translation itself, and x=10 at (0,0).
    const qreal half = direction.configuration.min / 2;
    const QPointF point = translation.x() > half ? translation : QPointF(half, 0);
    return point.x() > 0 ? QPointF(0, 0) : point;
}

} // namespace paneo::ui
