#pragma once

#include <functional>

namespace paneo {

namespace x11 {
struct XServerCapabilities;
}

// The window that the accessibility gate shows while the session lacks what
// window placement needs. The application supplies it (see
// AccessibilityHelper::setWindowFactory), so the engine does not depend on the
// module that draws it.
class AccessibilityPermissionWindow
{
public:
    virtual ~AccessibilityPermissionWindow() = default;

    // Run by the window's grant-access button.
    virtual void setGrantAccess(std::function<void()> grantAccess) = 0;
    // Tells the user which requirements are missing.
    virtual void setMissingRequirements(const x11::XServerCapabilities &capabilities) = 0;
    // Shows the window centred and brings it to the front.
    virtual void showPermissionWindow() = 0;
    // Closes the window without ending the application.
    virtual void closePermissionWindow() = 0;
};

} // namespace paneo
