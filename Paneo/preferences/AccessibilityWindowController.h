#pragma once

#include "windows/AccessibilityHelper.h"
#include "windows/AccessibilityPermissionWindow.h"

#include <QWidget>

namespace paneo {

class AccessibilityViewController;

// The window shown while the session lacks what window placement needs.
// Closing it from its title bar quits the application; the gate closes it
// quietly once everything is in place.
class AccessibilityWindowController : public QWidget, public AccessibilityPermissionWindow
{
    Q_OBJECT

public:
    explicit AccessibilityWindowController(QWidget *parent = nullptr);
    ~AccessibilityWindowController() override;

    AccessibilityViewController *contentViewController() const { return m_contentViewController; }

    // What the application hands to AccessibilityHelper::setWindowFactory().
    static AccessibilityHelper::WindowFactory factory();

    void setGrantAccess(std::function<void()> grantAccess) override;
    void setMissingRequirements(const x11::XServerCapabilities &capabilities) override;
    void showPermissionWindow() override;
    void closePermissionWindow() override;

public Q_SLOTS:
    void quit();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    AccessibilityViewController *m_contentViewController;
};

} // namespace paneo
