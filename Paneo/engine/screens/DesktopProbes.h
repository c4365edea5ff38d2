#pragma once

namespace paneo {

struct ScreenInfo;

// Where the panel (the Dock) lies on a screen.
enum class DockLocation { right, left, bottom, hidden };

// Questions about parts of the desktop that Paneo does not own. X has no
// Stage Manager: the system's probes answer false for it. Tests install
// their own answers with setCurrent().
class DesktopProbes
{
public:
    virtual ~DesktopProbes() = default;

    virtual bool isStageManagerEnabled() const = 0;
    virtual bool isStageManagerStripVisible() const = 0;
    // A panel reserves room at the screen's left edge.
    virtual bool isDockOnLeft(const ScreenInfo &screen) const = 0;
    // Distinct applications that show normal windows.
    virtual int regularApplicationCount() const = 0;

    static const DesktopProbes &current();
    // Null puts the system's probes back; the caller keeps ownership.
    static void setCurrent(const DesktopProbes *probes);
};

bool isStageManagerEnabled();
bool isStageManagerStripVisible();
bool isDockOnLeft(const ScreenInfo &screen);

} // namespace paneo
