#pragma once

#include "screens/ScreenInfo.h"

#include <QList>
#include <QRectF>
#include <optional>

namespace paneo {

class AccessibilityElement;

// The screens before and after one screen in screen order, wrapping at the
// ends. Both are always present; with one or two screens they are the same.
struct AdjacentScreens {
    ScreenInfo prev;
    ScreenInfo next;
};

struct UsableScreens {
    ScreenInfo currentScreen;
    std::optional<AdjacentScreens> adjacentScreens;
    QRect frameOfCurrentScreen; // the full frame, not the visible one
    int numScreens = 0;
};

// Decides which screen a window lies on and which screens neighbour it.
class ScreenDetection
{
public:
    // A window's frame; none when it could not be read, which matches no screen.
    using WindowFrame = std::optional<QRectF>;

    // For no window in particular: the screen holding the origin.
    std::optional<UsableScreens> usableScreens() const;
    std::optional<UsableScreens> usableScreens(const WindowFrame &windowFrame) const;
    // The window's position and size as its handle reads them; no handle
    // counts as no window in particular.
    std::optional<UsableScreens> usableScreens(const AccessibilityElement *window) const;

    // The same over given screens (the primary first).
    static std::optional<UsableScreens> usableScreens(const QList<ScreenInfo> &screens, const WindowFrame &windowFrame);

    // The screen holding the whole frame, else the one with the largest
    // share of it (the earlier in order on a tie), else mainScreen.
    static std::optional<ScreenInfo> screen(const QList<ScreenInfo> &sortedScreens, const WindowFrame &windowFrame,
                                            const std::optional<ScreenInfo> &mainScreen);

    // Matched by frame, as mirrored screens share one.
    static std::optional<AdjacentScreens> adjacentScreens(const QList<ScreenInfo> &sortedScreens, const QRect &frame);
};

} // namespace paneo
