#pragma once

#include "placement/WindowSize.h"
#include "windows/AccessibilityElement.h"

#include <QPointer>
#include <QRect>
#include <functional>

namespace paneo {

class WindowHistory;

namespace x11 {
struct ClientWindow;
struct Atoms;
class ClientReadScope;
}

// The one place that writes another application's window frame for an
// action. It refuses windows that must not be moved, records the window
// history, writes the frame, writes the size again 0.05 s later and, when
// asked, activates the window 0.15 s after the move. Keeps nothing but the
// history it records in: its delayed work runs on the main thread even when
// the resizer is gone, and records nothing once the history is gone.
class Resizer
{
public:
    using Completion = std::function<void(bool)>;

    explicit Resizer(WindowHistory &history);

    // The frame is the window manager's frame in root coordinates. The
    // completion runs on the main thread: at once with false when the window is
    // refused, else after the second size write (0.05 s later) has taken
    // effect or the settle time is over, with whether the window was still there.
    void moveWindow(const AccessibilityElementPtr &window, const QRect &frame, bool activate,
                    Completion completion = {}) const;

    // Sets the size alone; the window keeps its top-left corner. The completion
    // runs at once with false when the window is refused or the size is a group
    // heading, else once the size has taken effect or the settle time is over,
    // with whether the window was still there.
    void resizeToPredefinedSize(WindowSize size, const AccessibilityElementPtr &window,
                                Completion completion = {}) const;

    // Held around an action that finds its window and then places it: every
    // step reads the window from one round trip that holds all the resizer
    // needs, none when the window is the active one, kept from events.
    static x11::ClientReadScope readEachWindowOnce();

    static void activateAndRaise(const AccessibilityElementPtr &window);
    // Activates the window activationDelayMs from now; the completion runs once the request is out.
    static void scheduleActivation(const AccessibilityElementPtr &window, Completion completion = {});

    // Why a window must not be placed: a modal transient (a sheet), a system
    // window (panel, desktop, menu, tooltip, ... or unmanaged) or one of ours.
    // Empty when it may be placed.
    static QString refusal(const x11::ClientWindow &client, const x11::Atoms &atoms);

    // Whether a frame of this size counts as having reached the target: within
    // 4 pixels, or one resize increment less one, in each direction.
    static bool reachedTarget(const QSize &actual, const QSize &target, const QSize &increment);

    static constexpr int reapplyDelayMs = 50;
    static constexpr int activationDelayMs = 150;
    // How long the read-back waits for the window manager to apply a size.
    static constexpr int settleIntervalMs = 10;
    static constexpr int settleTries = 20;

private:
    QPointer<WindowHistory> m_history;
};

} // namespace paneo
