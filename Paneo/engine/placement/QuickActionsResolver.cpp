#include "placement/QuickActionsResolver.h"

#include "config/AppSettingsStream.h"
#include "placement/CenterCalculation.h"
#include "placement/MoveAndResizeResolver.h"

#include <x11/XClientWindow.h>
#include <x11/XConnection.h>
#include <x11/XWindowControl.h>

namespace paneo {

namespace {

using Kind = WindowAction::Kind;

// The smallest frame the client accepts: its minimum size plus the frame's extents.
QSize minimumFrameSize(const AccessibilityElementPtr &window, const x11::FrameExtents &extents)
{
    const auto hints = window->sizeHints();
    const QSize minimum = hints && hints->minimum ? *hints->minimum : QSize(1, 1);
    return minimum.expandedTo({1, 1}) + QSize(extents.left + extents.right, extents.top + extents.bottom);
}

} // namespace

QuickActionsResolver::QuickActionsResolver(const AppSettingsStream &settings, ScreenDetection screenDetection)
    : m_settings(settings)
    , m_screenDetection(screenDetection)
{
}

std::optional<QRect> QuickActionsResolver::resolveTargetFrame(const ResolverRequest &request) const
{
    const AccessibilityElementPtr &window = request.accessibilityElement;
    x11::XConnection *connection = x11::XConnection::instance();
    if (!window || window->elementRef.kind != AccessibilityElement::Kind::window || !connection->isValid())
        return std::nullopt;
    const x11::ClientWindow client =
        x11::readClientWindow(connection, window->elementRef.window, x11::ClientField::Geometry);
    if (!client.exists)
        return std::nullopt;

    const auto usable = m_screenDetection.usableScreens(QRectF(client.frame));
    if (!usable)
        return std::nullopt;

    std::optional<ScreenInfo> target;
    int factor = 0;
    switch (request.windowAction.kind()) {
    case Kind::previousDisplay:
        if (usable->adjacentScreens)
            target = usable->adjacentScreens->prev;
        break;
    case Kind::nextDisplay:
        if (usable->adjacentScreens)
            target = usable->adjacentScreens->next;
        break;
    case Kind::center:
        target = usable->currentScreen;
        break;
    case Kind::increase:
        target = usable->currentScreen;
        factor = 1;
        break;
    case Kind::decrease:
        target = usable->currentScreen;
        factor = -1;
        break;
    case Kind::moveAndResize:
    case Kind::predefinedSize:
    case Kind::focus:
        break;
    }
    if (!target)
        return std::nullopt;

    const auto configuration = storedDisplayConfiguration(m_settings, target->displayUUID);
    const int gap = configuration ? configuration->gap : 0;
    const QSize minimum = factor < 0 ? minimumFrameSize(window, client.extents) : QSize(1, 1);
    return targetFrame(client.frame, *target, factor, gap, minimum);
}

std::optional<QRect> QuickActionsResolver::targetFrame(const QRect &window, const ScreenInfo &target, int factor,
                                                       int gap, const QSize &minimumSize)
{
    const QRect area = target.visibleFrame.adjusted(gap, gap, -gap, -gap);
    if (area.width() < 1 || area.height() < 1)
        return std::nullopt;
    const QSize size = (window.size() + QSize(factor * gap, factor * gap)).expandedTo(minimumSize.expandedTo({1, 1}));
    const QRectF frame =
        WindowCalculationFactory::centerCalculation().calculate(QRectF(window.topLeft(), size), QRectF(area));
    return frame.toRect();
}

} // namespace paneo
