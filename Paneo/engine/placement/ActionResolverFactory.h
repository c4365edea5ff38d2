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

    // The completion runs for moveAndResize only, on the main thread: false at
    // once when there is no window, no frame or the window is refused, else
    // after the resizer's second size write with whether the window's frame
    // ended at the target (Resizer::reachedTarget).
    void performWindowAction(const WindowAction &action, const AccessibilityElementPtr &window,
                             Completion completion = {});

private:
    void moveAndResize(const WindowAction &action, const AccessibilityElementPtr &window, Completion completion);

    Resizer m_resizer;
    AppSettingsStream &m_settings;
};

} // namespace paneo
