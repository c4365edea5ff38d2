#pragma once

#include "gridpicker/GridPickerContext.h"
#include "settings/LaunchAtLogin.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace paneo {

class AppearanceMonitor;
class AppSettingsStream;
class DisplayManager;
class QuickActionChanges;
class TutorialsManager;

// What the settings window and its panes work on. The shell fills it with the
// application's objects; tests give their own. The objects pointed to
// outlive the window.
struct SettingsDependencies {
    AppSettingsStream *settings = nullptr;
    DisplayManager *displayManager = nullptr;
    // The display preview: screens, pictures and display changes.
    GridPickerContext gridPicker;
    // The desktop's appearance and animation preference; none: animations on
    // and no demonstration toast (the toast needs the appearance).
    AppearanceMonitor *appearanceMonitor = nullptr;
    // The videos of the help buttons; none: the help buttons show nothing.
    TutorialsManager *tutorials = nullptr;
    // Told when a quick action is shown or hidden; none: nobody is told.
    QuickActionChanges *quickActionChanges = nullptr;
    LaunchAtLogin launchAtLogin = LaunchAtLogin::installed();
    // The maker's web site with the terms and privacy pages; empty: not offered.
    QUrl website;
    // Asks for the synchronisation folder, starting at `current`; empty when cancelled.
    std::function<QString(QWidget *parent, const QString &current)> chooseSyncFolder;
    // Asks for a display picture; none when cancelled.
    std::function<std::optional<QUrl>(QWidget *parent)> chooseImage;

    // Our setting, or the desktop's own wish for fewer animations.
    bool motionReduced() const;
    bool systemReducesMotion() const;
};

} // namespace paneo
