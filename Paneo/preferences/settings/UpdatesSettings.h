#pragma once

#include "updates/UpdateChannel.h"
#include "updates/UpdateInterval.h"

namespace paneo {

class AppSettingsStream;
class Updater;

// What the Updates pane edits, as one value: the updater's automatic checks,
// downloads and interval, and the stored channel.
struct UpdatesSettings {
    bool automaticallyChecks = true;
    bool automaticallyDownloads = false;
    UpdateInterval interval = UpdateInterval::daily;
    UpdateChannel channel = UpdateChannel::defaultChannel;

    friend bool operator==(const UpdatesSettings &, const UpdatesSettings &) = default;

    static UpdatesSettings defaults() { return {}; }
    static UpdatesSettings load(const AppSettingsStream &settings, const Updater &updater);
    // Writes each field that differs from what the updater and the settings
    // hold now; true when the channel changed.
    bool save(AppSettingsStream &settings, Updater &updater) const;
};

} // namespace paneo
