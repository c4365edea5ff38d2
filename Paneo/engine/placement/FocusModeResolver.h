#pragma once

#include "windows/AccessibilityElement.h"

#include <functional>
#include <vector>

namespace paneo {

// What focus mode keeps from one call to the next.
struct FocusModeState {
    bool hideOnNextFocus = true;
    // The windows (XIDs) the last hiding step minimised, in that order.
    std::vector<quint32> hiddenWindows;
};

// Focus mode: the first call minimises the other applications' normal windows
// on the screen with the pointer, the next brings back those still minimised,
// and so on. Every call then activates the target window.
class FocusModeResolver
{
public:
    static constexpr int minimumEdge = 100;

    explicit FocusModeResolver(FocusModeState &state);

    // The completion runs at once with false when there is no window, else with
    // true once the requests to minimise or restore and to activate are out.
    void focusWindow(const AccessibilityElementPtr &window, std::function<void(bool)> completion = {}) const;

private:
    FocusModeState &m_state;
};

// X has no Mission Control.
bool isMissionControlActive();

} // namespace paneo
