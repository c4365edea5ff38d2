/*
 * Combines the stored reduce-animations setting with the desktop's wish; without an appearance
 * monitor, only the setting counts.
 */
#include "settings/SettingsDependencies.h"

#include "config/AppSettingsStream.h"
#include "desktop/AppearanceMonitor.h"

namespace paneo {

bool SettingsDependencies::systemReducesMotion() const
{
    return appearanceMonitor && !appearanceMonitor->animationsEnabled();
}

bool SettingsDependencies::motionReduced() const
{
    return settings->reduceAnimations() || systemReducesMotion();
}

} // namespace paneo
