#pragma once

#include "screens/DesktopPictures.h"
#include "screens/DisplayConfiguration.h"
#include "screens/ScreenInfo.h"

#include <QList>
#include <QSizeF>
#include <QUrl>
#include <functional>
#include <optional>

class QObject;

namespace paneo {

class AppSettingsStream;
class DesktopProbes;
class DisplayManager;
class Screen;

// What the grid picker's views read of the rest of the application. The
// shell fills it with the shared objects; tests give their own screens,
// probes and pictures. The objects pointed to outlive the views.
struct GridPickerContext {
    using CaptureDesktopImage = std::function<void(const ScreenInfo &screen, const std::optional<QSizeF> &size,
                                                   QObject *context, DesktopPictures::Completion completion)>;
    using FetchWallpaperImage =
        std::function<void(const ScreenInfo &screen, const std::optional<QUrl> &location,
                           const std::optional<QSizeF> &size, QObject *context, DesktopPictures::Completion completion)>;

    AppSettingsStream *settings = nullptr;
    // The connected displays, in the server's order.
    DisplayManager *displayManager = nullptr;
    // Reports of display changes; none: the container does not follow them.
    Screen *screenChanges = nullptr;
    // None: the installed probes (DesktopProbes::current()).
    const DesktopProbes *probes = nullptr;
    std::function<QList<ScreenInfo>()> screens;
    std::function<std::optional<ScreenInfo>()> screenWithMouse;
    CaptureDesktopImage captureDesktopImage = &DesktopPictures::captureDesktopImage;
    FetchWallpaperImage fetchWallpaperImage = &DesktopPictures::fetchWallpaperImage;

    // The live screens of the X server and the installed probes and loaders.
    static GridPickerContext live(AppSettingsStream *settings, DisplayManager *displayManager, Screen *screenChanges);

    // The user or the desktop asked for fewer animations (AppSettingsStream::motionReduced):
    // views take their end state at once.
    bool motionReduced() const;
    const DesktopProbes &desktopProbes() const;

    // The screen showing the display; none when it is not connected.
    std::optional<ScreenInfo> screen(quint32 displayID) const;

    // The display's configuration as stored; none when it has none stored or
    // the stored one cannot be read.
    std::optional<DisplayConfiguration> storedConfiguration(const QString &displayUUID) const;
    // The stored configuration, else the default grid.
    DisplayConfiguration configuration(const QString &displayUUID) const;
    // The picture the user chose for the display, while its bookmark still
    // resolves to a local file; a stale bookmark is used as it resolves.
    std::optional<QUrl> customPictureLocation(const QString &displayUUID) const;
};

} // namespace paneo
