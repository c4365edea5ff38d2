#pragma once

#include "config/AppSettingsKey.h"

#include <QList>

namespace paneo {

class AppSettingsStream;

// The stored settings of the General pane as one value: the pane copies it
// into its controls and back, and saves only what changed.
struct GeneralSettings {
    bool restoreFrame = true;
    bool hideMenuBarIcon = false;
    bool windowFollowsMouse = true;
    bool reduceAnimations = false;
    bool dimmInactiveScreens = true;
    bool showOSD = true;
    bool showWallpaper = true;
    bool showDock = true;
    bool showCurrentScreen = false;
    bool frontMostWindow = true;

    friend bool operator==(const GeneralSettings &, const GeneralSettings &) = default;

    static GeneralSettings defaults() { return {}; }
    static GeneralSettings load(const AppSettingsStream &settings);
    // Stores every field that differs from the stored value and returns the
    // keys of those fields; the caller publishes them.
    QList<AppSettingsKey> save(AppSettingsStream &settings) const;
};

} // namespace paneo
