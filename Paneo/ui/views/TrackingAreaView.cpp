#include "views/TrackingAreaView.h"

#include <QEnterEvent>

namespace paneo::ui {

TrackingAreaView::TrackingAreaView(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    TrackingAreaView::resetCursorRects();
}

void TrackingAreaView::setMouseDown(bool down)
{
    m_mouseDown = down;
    resetCursorRects();
}

void TrackingAreaView::resetCursorRects()
{
    setCursor(m_mouseDown ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

void TrackingAreaView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHover(true);
}

void TrackingAreaView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHover(false);
}

void TrackingAreaView::setHover(bool isOver)
{
    const bool wasHover = std::exchange(m_isHover, isOver);
    if (wasHover != isOver && hover)
        hover(isOver);
}

HoverView::HoverView(QWidget *parent)
    : TrackingAreaView(parent)
{
    unsetCursor();
}

void HoverView::resetCursorRects()
{
}

} // namespace paneo::ui
