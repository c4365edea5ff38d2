/*
 * Moves UpdatesSettings values to and from their two stores: the updater holds the automatic
 * check, download and interval settings, and the settings stream holds the channel.
 */
#include "settings/UpdatesSettings.h"

#include "config/AppSettingsStream.h"
#include "updates/Updater.h"

namespace paneo {

UpdatesSettings UpdatesSettings::load(const AppSettingsStream &settings, const Updater &updater)
{
    UpdatesSettings values;
    values.automaticallyChecks = updater.automaticallyChecksForUpdates();
    values.automaticallyDownloads = updater.automaticallyDownloadsUpdates();
    values.interval = updateInterval(updater.updateCheckInterval());
    values.channel = settings.updateChannel();
    return values;
}

bool UpdatesSettings::save(AppSettingsStream &settings, Updater &updater) const
{
    // Compares against a fresh load so unchanged fields are not written; if only the interval
    // differs, only setUpdateCheckInterval is called and the result is false.
    const UpdatesSettings stored = load(settings, updater);
    if (automaticallyChecks != stored.automaticallyChecks)
        updater.setAutomaticallyChecksForUpdates(automaticallyChecks);
    if (automaticallyDownloads != stored.automaticallyDownloads)
        updater.setAutomaticallyDownloadsUpdates(automaticallyDownloads);
    if (interval != stored.interval)
        updater.setUpdateCheckInterval(timeInterval(interval));
    if (channel == stored.channel)
        return false;
    settings.setUpdateChannel(channel);
    return true;
}

} // namespace paneo
