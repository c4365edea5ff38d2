#include "views/ScrollView.h"

#include <QScrollBar>

namespace paneo::ui {

ScrollView::ScrollView(QWidget *parent)
    : QScrollArea(parent)
{
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    QScrollArea::wheelEvent(event);
    if (needsUpdateTrackingAreas)
        needsUpdateTrackingAreas();
}

void ScrollView::scrollContentsBy(int dx, int dy)
{
    const bool passed = verticalScrollBar()->value() >= topOffset;
    if (std::exchange(m_startScroll, passed) != passed && didPassTopOffset)
        didPassTopOffset(passed);
    QScrollArea::scrollContentsBy(dx, dy);
}

} // namespace paneo::ui
