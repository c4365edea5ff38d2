#include "settings/SettingsDependencies.h"

#include "AppSettingsStream.h"
#include "AppearanceMonitor.h"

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
