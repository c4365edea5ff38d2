#include "floating/WindgetPresenter.h"

#include "floating/FloatingWindow.h"

#include "config/AppSettingsStream.h"
#include <screens/Screens.h>
#include <windows/AccessibilityElement.h>

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace paneo {

namespace {

// The usable area of the screen under the point, else of the first screen.
QRect usableAreaAt(QPoint point, const QList<ScreenInfo> &screens)
{
    std::optional<ScreenInfo> screen = Screens::screenAt(screens, point);
    if (!screen && !screens.isEmpty())
        screen = screens.first();
    return screen ? screen->visibleFrame : QRect();
}

// The origin moved as little as needed to keep the widget inside the usable
// area; the right and top edges win over the left and bottom.
QPoint keptInside(QPoint origin, QSize widgetSize, const QRect &usable)
{
    const int usableRight = usable.x() + usable.width();
    const int usableBottom = usable.y() + usable.height();
    return {std::min(usableRight - widgetSize.width(), std::max(origin.x(), usable.x())),
            std::max(usable.y(), std::min(origin.y(), usableBottom - widgetSize.height()))};
}

QPoint atMouse(QSize widgetSize, QPoint mouse, const QList<ScreenInfo> &screens)
{
    const QPoint centred(mouse.x() - int(std::lround(widgetSize.width() * 0.5)),
                         mouse.y() - int(std::lround(widgetSize.height() * 0.5)));
    return keptInside(centred, widgetSize, usableAreaAt(mouse, screens));
}

// A size in the widget's logical pixels, in root pixels.
QSize toRoot(QSize logical, const QWidget *widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    return {int(std::lround(logical.width() * ratio)), int(std::lround(logical.height() * ratio))};
}

} // namespace

WindgetPresenter::WindgetPresenter(AppSettingsStream *settings, ScreenList screens)
    : m_settings(settings)
    , m_screens(screens ? std::move(screens) : ScreenList(&Screens::all))
{
}

QPoint WindgetPresenter::origin(QSize widgetSize, const std::optional<QRect> &targetFrame, QPoint mouseLocation,
                                const QList<ScreenInfo> &screens, bool followsMouse)
{
    if (followsMouse || !targetFrame)
        return atMouse(widgetSize, mouseLocation, screens);
    // Centred on the target, even when part of the widget ends off screen.
    const QRect &frame = *targetFrame;
    return {frame.x() + int(std::lround((frame.width() - widgetSize.width()) / 2.0)),
            frame.y() + int(std::lround((frame.height() - widgetSize.height()) / 2.0))};
}

void WindgetPresenter::placePanel(QWidget *panel, const AccessibilityElement *target, QPoint mouseLocation) const
{
    const bool followsMouse = m_settings->windowFollowsMouse();
    std::optional<QRect> targetFrame;
    if (!followsMouse && target) {
        const std::optional<QPoint> position = target->axPosition();
        const std::optional<QSize> size = target->axSize();
        if (position && size)
            targetFrame = QRect(*position, *size);
    }
    const QSize rootSize = toRoot(panel->size(), panel);
    const QPoint rootOrigin = origin(rootSize, targetFrame, mouseLocation, m_screens(), followsMouse);
    panel->move(rootToLogical(QRectF(rootOrigin, rootSize), panel).topLeft());
}

void WindgetPresenter::resizePanel(QWidget *panel, QSize size) const
{
    const qreal ratio = panel->devicePixelRatioF();
    const QPoint topLeft = (QPointF(panel->pos()) * ratio).toPoint();
    const QSize rootSize = toRoot(size, panel);
    QPoint rootOrigin = topLeft;
    if (m_settings->windowFollowsMouse())
        rootOrigin = keptInside(topLeft, rootSize, usableAreaAt(topLeft, m_screens()));
    panel->setGeometry(rootToLogical(QRectF(rootOrigin, rootSize), panel));
}

} // namespace paneo
