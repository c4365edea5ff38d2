#pragma once

#include <QRect>

class QWidget;

namespace paneo {

// Sets a top-level widget up as an overlay that never takes the focus or a
// click: a tooltip-type window (outside the window manager's control), kept
// above others, shown without activation, with an empty input shape so the
// pointer reaches whatever lies below.
void makeOverlayWindow(QWidget *window);

// A rectangle in X root pixels as the widget's logical coordinates.
QRect rootToLogical(const QRectF &rootRect, const QWidget *widget);

// Rounds the overlay's corners: a mask without a compositor, nothing with one
// (the widget then paints its own translucent corners).
void roundOverlayCorners(QWidget *window, qreal radius);

} // namespace paneo
