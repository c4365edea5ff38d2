#include "gridpicker/GridPickerContext.h"

#include "config/AppSettingsStream.h"
#include "Bookmark.h"
#include "screens/DesktopProbes.h"
#include "screens/Screens.h"

namespace paneo {

GridPickerContext GridPickerContext::live(AppSettingsStream *settings, DisplayManager *displayManager,
                                          Screen *screenChanges)
{
    GridPickerContext context;
    context.settings = settings;
    context.displayManager = displayManager;
    context.screenChanges = screenChanges;
    context.screens = &Screens::all;
    context.screenWithMouse = &Screens::withMouse;
    return context;
}

bool GridPickerContext::motionReduced() const
{
    return settings->motionReduced();
}

const DesktopProbes &GridPickerContext::desktopProbes() const
{
    return probes ? *probes : DesktopProbes::current();
}

std::optional<ScreenInfo> GridPickerContext::screen(quint32 displayID) const
{
    for (const ScreenInfo &candidate : screens()) {
        if (candidate.displayID == displayID)
            return candidate;
    }
    return std::nullopt;
}

std::optional<DisplayConfiguration> GridPickerContext::storedConfiguration(const QString &displayUUID) const
{
    const auto stored = settings->displayConfiguration();
    if (!stored)
        return std::nullopt;
    const auto it = stored->constFind(displayUUID);
    if (it == stored->constEnd())
        return std::nullopt;
    return DisplayConfiguration::fromData(it.value());
}

DisplayConfiguration GridPickerContext::configuration(const QString &displayUUID) const
{
    return storedConfiguration(displayUUID).value_or(DisplayConfiguration{});
}

std::optional<QUrl> GridPickerContext::customPictureLocation(const QString &displayUUID) const
{
    const std::optional<DisplayConfiguration> stored = storedConfiguration(displayUUID);
    if (!stored || !stored->bookmarkData)
        return std::nullopt;
    const auto bookmark = Bookmark::fromData(*stored->bookmarkData, false);
    if (!bookmark)
        return std::nullopt;
    const auto target = bookmark->resolve();
    if (!target || target->state == Bookmark::State::invalid || !target->url.isLocalFile())
        return std::nullopt;
    return target->url;
}

} // namespace paneo
