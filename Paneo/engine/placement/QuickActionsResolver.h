#pragma once

#include "placement/WindowAction.h"
#include "screens/ScreenDetection.h"
#include "windows/AccessibilityElement.h"

#include <QRect>
#include <QSize>
#include <optional>

namespace paneo {

class AppSettingsStream;

// The target frame of the quick actions that move or resize a window:
// previous and next display, centre, increase and decrease.
class QuickActionsResolver
{
public:
    struct ResolverRequest {
        WindowAction windowAction;
        AccessibilityElementPtr accessibilityElement;
    };

    explicit QuickActionsResolver(const AppSettingsStream &settings, ScreenDetection screenDetection = {});

    // None when the window's frame or screens cannot be read, the action moves
    // nothing, or the gap leaves no area.
    std::optional<QRect> resolveTargetFrame(const ResolverRequest &request) const;

    // The window centred on the target screen's visible frame inset by the gap,
    // its size first changed by factor x gap (never below minimumSize, nor
    // 1 x 1) and clamped to that area.
    static std::optional<QRect> targetFrame(const QRect &window, const ScreenInfo &target, int factor, int gap,
                                            const QSize &minimumSize = {1, 1});

private:
    const AppSettingsStream &m_settings;
    const ScreenDetection m_screenDetection;
};

} // namespace paneo
