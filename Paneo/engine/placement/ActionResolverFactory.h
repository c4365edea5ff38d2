#pragma once

#include "placement/Resizer.h"
#include "placement/WindowAction.h"
#include "windows/AccessibilityElement.h"

#include <functional>

namespace paneo {

class AppSettingsStream;
struct LayoutUsage;

// The single entry of every window action: computes the frame, hands it to the
// resizer and, for moves to a layout, reports usage, counts the resize for the
// review prompt and tells the caller whether the window reached the frame.
class ActionResolverFactory
{
public:
    using Completion = std::function<void(bool)>;

    explicit ActionResolverFactory(AppSettingsStream &settings);

    // Where the report of a move to a layout and the resize count go; the
    // application's usage sender and review prompt unless replaced.
    std::function<void(const LayoutUsage &)> sendLayoutUsage;
    std::function<void()> didResizeWindow;

    // The completion runs for every action, on the main thread: false at once
    // when there is no window, no frame or the window is refused. A move to a
    // layout or a quick action completes after the resizer's second size write
    // with whether the window's frame ended at the target (Resizer::reachedTarget),
    // a predefined size once the size has taken effect, and focus mode once its
    // requests and the activation are out.
    void performWindowAction(const WindowAction &action, const AccessibilityElementPtr &window,
                             Completion completion = {});

private:
    void moveAndResize(const WindowAction &action, const AccessibilityElementPtr &window, Completion completion);
    // The resizer's completion for a move to the target: the caller's answer, and the resize count when asked.
    static Resizer::Completion reachedTarget(const AccessibilityElementPtr &window, const QRect &target,
                                             std::function<void()> countResize, Completion completion);

    Resizer m_resizer;
    AppSettingsStream &m_settings;
};

} // namespace paneo
