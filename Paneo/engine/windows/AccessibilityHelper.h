#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace paneo {

class AccessibilityPermissionWindow;

// The gate before any window is touched. The session is "trusted" when it has
// an X display, an EWMH window manager, RandR 1.5 and XInput 2.1. While it is
// not, the permission window says what is missing and the gate checks again
// every 0.5 s; once trusted it closes the window and runs each waiting
// continuation once.
class AccessibilityHelper : public QObject
{
    Q_OBJECT

public:
    using WindowFactory = std::function<std::unique_ptr<AccessibilityPermissionWindow>()>;

    // Set once by the application at start-up.
    static void setWindowFactory(WindowFactory factory);

    explicit AccessibilityHelper(QObject *parent = nullptr);
    ~AccessibilityHelper() override;

    // Trusted: runs onGranted before returning true. Otherwise shows the
    // permission window (one, however often this is called while waiting) and
    // returns false; onGranted runs later on the main thread.
    bool checkAccess(std::function<void()> onGranted = {});

    // Checks again and logs the result; X has no prompt to show, so prompt changes nothing.
    bool requestAccess(bool prompt);

    bool isWaiting() const { return m_pollTimer.isActive(); }
    AccessibilityPermissionWindow *accessibilityWindowController() const { return m_accessibilityWindowController.get(); }

Q_SIGNALS:
    // After each periodic check while waiting; when trusted, the window is
    // closed and the continuations have run.
    void didCheckAccess(bool trusted);

private:
    void poll();
    void showPermissionWindow();

    std::unique_ptr<AccessibilityPermissionWindow> m_accessibilityWindowController;
    std::vector<std::function<void()>> m_continuations;
    QTimer m_pollTimer;
};

} // namespace paneo
