#include "floating/FloatingWindow.h"

#include "toplevel/Window.h"

#include <QPainterPath>
#include <QRegion>
#include <QWidget>
#include <cmath>

namespace paneo {

void makeOverlayWindow(QWidget *window)
{
    window->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setFocusPolicy(Qt::NoFocus);
}

QRect rootToLogical(const QRectF &rootRect, const QWidget *widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    return QRect(int(std::lround(rootRect.x() / ratio)), int(std::lround(rootRect.y() / ratio)),
                 int(std::lround(rootRect.width() / ratio)), int(std::lround(rootRect.height() / ratio)));
}

void roundOverlayCorners(QWidget *window, qreal radius)
{
    if (ui::Window::isCompositing()) {
        window->clearMask();
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(window->rect(), radius, radius);
    window->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

} // namespace paneo
