// The settings file as a whole, as any editor or a crash mid-write may leave
// it: every setting reads back within the range its users expect (the grid
// settings seed display configurations, so within what those accept).

#include "FuzzCheck.h"

#include "config/AppSettingsStream.h"
#include "config/GridLimits.h"
#include <SettingsFile.h>
#include "updates/Updater.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

using paneo::AppSettingsStream;
using paneo::Updater;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = paneo::platform::settingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
        if (!file.commit())
            return 0;
    }
    {
        // The sync folder is the sync-file harness's: a fuzzed one would
        // have this harness write into folders anywhere.
        QSettings settings(path, QSettings::IniFormat);
        settings.remove(QLatin1StringView(AppSettingsStream::syncFolderKey));
    }

    AppSettingsStream settings;
    PANEO_FUZZ_CHECK(settings.columns() >= paneo::grid::minimumCells && settings.columns() <= paneo::grid::maximumCells);
    PANEO_FUZZ_CHECK(settings.rows() >= paneo::grid::minimumCells && settings.rows() <= paneo::grid::maximumCells);
    PANEO_FUZZ_CHECK(settings.gap() >= 0);
    settings.updateChannel();
    settings.contentMode();
    settings.showDock();
    settings.iCloudPreferences();
    settings.tooltipWasShown(QStringLiteral("fuzz"));
    settings.displayConfiguration();
    const qint64 interval = settings.updaterController()->updateCheckInterval();
    PANEO_FUZZ_CHECK(interval >= Updater::minimumUpdateCheckInterval && interval <= Updater::maximumUpdateCheckInterval);
    settings.updaterController()->lastUpdateCheckDate();
    return 0;
}
