#pragma once

#include <QString>
#include <optional>

namespace paneo {

// The names of the settings; the raw value of each is its case name, which
// is also the key it is stored under (`osd` is the setting showOSD).
enum class AppSettingsKey {
    all, // in the change stream: every setting at once
    gap,
    columns,
    rows,
    launchAtLogin,
    reduceAnimations,
    showDock,
    showWallpaper,
    recordMode,
    showCurrentScreen,
    dimmInactiveScreens,
    hideMenuBarIcon,
    windowFollowsMouse,
    iCloudPreferences,
    showCloudAlertSuppressed,
    showLayouts,
    frontMostWindow,
    firstLaunch,
    showAppReviewAlertSuppressed,
    displayConfiguration,
    osd,
    updateChannel,
    restoreFrame,
    contentMode,
};

QString rawValue(AppSettingsKey key);

// The key of a raw value; none for any other text.
std::optional<AppSettingsKey> appSettingsKey(const QString &rawValue);

} // namespace paneo
