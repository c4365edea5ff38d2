#pragma once

#include "layouts/Layout.h"
#include "placement/FocusModeResolver.h"
#include "placement/Resizer.h"
#include "placement/WindowAction.h"
#include "screens/ScreenInfo.h"
#include "windows/AccessibilityElement.h"

#include <functional>
#include <optional>

namespace paneo {

class AppSettingsStream;
class WindowHistory;

// One window sent to a layout, as the placement road reports it.
struct LayoutMove {
    Layout layout;
    ScreenInfo screen;
    std::optional<qint64> processId; // of the window's application, when known
};

// The single entry of every window action: computes the frame, hands it to the
// resizer and, for moves to a layout, reports the move and whether it resized
// the window, and tells the caller whether the window reached the frame.
class ActionResolverFactory
{
public:
    using Completion = std::function<void(bool)>;

    // What the road tells whoever listens; each may be left empty.
    struct Reports {
        // Every move to a layout, also one the resizer refused.
        std::function<void(const LayoutMove &)> layoutMoved;
        // A move to a layout that reached the window.
        std::function<void()> windowResized;
    };

    ActionResolverFactory(AppSettingsStream &settings, WindowHistory &history, Reports reports = {});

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
    // The resizer's completion for a move to the target: the caller's answer, and the resize report when asked.
    static Resizer::Completion reachedTarget(const AccessibilityElementPtr &window, const QRect &target,
                                             std::function<void()> countResize, Completion completion);

    AppSettingsStream &m_settings;
    Resizer m_resizer;
    const Reports m_reports;
    // Focus mode alternates between hiding and showing from one action to the next.
    FocusModeState m_focusMode;
};

} // namespace paneo
