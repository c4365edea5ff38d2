#pragma once

#include "windows/AccessibilityElement.h"

#include <QObject>
#include <functional>
#include <vector>

namespace paneo {

// Focus mode: the first call minimises the other applications' normal windows
// on the screen with the pointer, the next brings back those still minimised,
// and so on. Every call then activates the target window.
class FocusModeResolver
{
public:
    static constexpr int minimumEdge = 100;

    // The completion runs at once with false when there is no window, else with
    // true once the requests to minimise or restore and to activate are out.
    void focusWindow(const AccessibilityElementPtr &window, std::function<void(bool)> completion = {}) const;
};

// What focus mode keeps between calls, for the application's X connection.
class FocusModeState : public QObject
{
    Q_OBJECT

public:
    static FocusModeState *shared();

    bool hideOnNextFocus = true;
    // The windows (XIDs) the last hiding step minimised, in that order.
    std::vector<quint32> hiddenWindows;

private:
    using QObject::QObject;
};

// X has no Mission Control.
bool isMissionControlActive();

} // namespace paneo
