/*
 * Tiles the named pattern image over each repainted area, with the brush origin moved to the
 * window's top-left corner.
 */
#include "views/PatternView.h"

#include "drawing/Icon.h"

#include <QPainter>
#include <QPaintEvent>

namespace paneo::ui {

PatternView::PatternView(const QString &patternName, QWidget *parent)
    : QWidget(parent)
    , m_patternName(patternName)
{
}

void PatternView::paintEvent(QPaintEvent *event)
{
    // The image is looked up on every paint; a null image leaves only the base class's painting.
    const QImage pattern = bundleImage(m_patternName);
    if (!pattern.isNull()) {
        QPainter painter(this);
        // A view at (40, 10) in its window starts the tile at (-40, -10), so tiles continue across
        // neighbouring views.
        painter.setBrushOrigin(-mapTo(window(), QPoint(0, 0)));
        painter.fillRect(event->rect(), QBrush(pattern));
    }
    QWidget::paintEvent(event);
}

} // namespace paneo::ui
