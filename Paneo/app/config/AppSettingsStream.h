#pragma once

#include "config/AppSettingsKey.h"
#include "config/ContentMode.h"
#include "updates/UpdateChannel.h"

#include <TooltipDelegate.h>

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QVariant>
#include <limits>
#include <memory>
#include <optional>

class QJsonObject;
class QSettings;

namespace paneo {

namespace platform {
class KeyValueSync;
}

class AppUpdateDelegate;
class Updater;
class UpdateUserDriver;

// The one settings object: every user setting with its default, kept in the
// settings domain (QSettings at $XDG_CONFIG_HOME/paneo/paneo.conf), and the
// change stream `objectDidChange`.
//
// The object publishes on its own only for columns, rows, iCloudPreferences
// and displayConfiguration (each when the value changed), `all` after
// reset(), `reduceAnimations` when the desktop's wish for fewer animations changes,
// and for the synchronised settings that another machine changed. Whoever
// else writes a setting publishes the key afterwards with publish().
class AppSettingsStream : public QObject, public TooltipDelegate
{
    Q_OBJECT
    Q_PROPERTY(int gap READ gap WRITE setGap)
    Q_PROPERTY(int columns READ columns WRITE setColumns)
    Q_PROPERTY(int rows READ rows WRITE setRows)

public:
    // Display unique identifier -> that display's encoded configuration.
    using DisplayConfigurations = QMap<QString, QByteArray>;

    static constexpr auto helperBundleName = "com.tallowmereapps.paneoLaunchHelper";
    // Not a synchronised setting and kept over a reset, like an account.
    static constexpr auto syncFolderKey = "syncFolder";

    // Where a stored displayConfiguration that could not all be read is kept
    // before a new one replaces it.
    static constexpr auto displayConfigurationBackupKey = "displayConfiguration-backup";

    // The application's instance, made on first use on the main thread.
    static AppSettingsStream *shared();

    explicit AppSettingsStream(QObject *parent = nullptr);
    ~AppSettingsStream() override;

    // The settings that travel to the user's other machines, with their defaults.
    static QHash<AppSettingsKey, bool> keysAndValuesToBeSynced();

    bool restoreFrame() const;
    void setRestoreFrame(bool on);
    UpdateChannel updateChannel() const;
    void setUpdateChannel(UpdateChannel channel);
    bool firstLaunch() const;
    void setFirstLaunch(bool on);
    ContentMode contentMode() const;
    void setContentMode(ContentMode mode);
    int gap() const;
    void setGap(int gap);
    int columns() const;
    void setColumns(int columns);
    int rows() const;
    void setRows(int rows);
    bool reduceAnimations() const;
    void setReduceAnimations(bool on);
    bool showDock() const;
    void setShowDock(bool on);
    bool showWallpaper() const;
    void setShowWallpaper(bool on);
    bool launchAtLogin() const { return m_launchAtLogin; }
    void setLaunchAtLogin(bool on) { m_launchAtLogin = on; }
    bool recordMode() const { return m_recordMode; }
    void setRecordMode(bool on) { m_recordMode = on; }
    bool showCurrentScreen() const;
    void setShowCurrentScreen(bool on);
    bool dimmInactiveScreens() const;
    void setDimmInactiveScreens(bool on);
    bool hideMenuBarIcon() const;
    void setHideMenuBarIcon(bool on);
    bool windowFollowsMouse() const;
    void setWindowFollowsMouse(bool on);
    bool iCloudPreferences() const;
    void setICloudPreferences(bool on);
    bool frontMostWindow() const;
    void setFrontMostWindow(bool on);
    bool showCloudAlertSuppressed() const;
    void setShowCloudAlertSuppressed(bool on);
    bool showAppReviewAlertSuppressed() const;
    void setShowAppReviewAlertSuppressed(bool on);
    bool showOSD() const;
    void setShowOSD(bool on);
    std::optional<DisplayConfigurations> displayConfiguration() const;
    // The stored form of displayConfiguration, read entry by entry: an entry
    // that cannot be read (or the rest of a text cut short) costs only itself.
    // `complete` tells whether every part of the text was read.
    static std::optional<DisplayConfigurations> decodeDisplayConfigurations(const QString &stored,
                                                                             bool *complete = nullptr);
    void setDisplayConfiguration(const std::optional<DisplayConfigurations> &configurations);

    // The folder the user's own sync tool carries; empty means no sync.
    QString syncFolder() const;
    void setSyncFolder(const QString &folder);

    // Monitors the synchronised settings and brings them into agreement now.
    void startSynchronisation();
    // What keeps the synchronised settings from going through the folder, as
    // a sentence for the user; empty while they do (or nothing is synced).
    QString syncProblem() const;

    // Removes every setting (not the other data kept in the same file, such
    // as layouts, shortcuts or tooltips shown) and publishes `all`.
    void reset();

    void publish(AppSettingsKey key);

    // The desktop's own wish for fewer animations, which the shell follows;
    // a change is published as `reduceAnimations`, since views ask
    // motionReduced() then.
    void setDesktopReducesMotion(bool reduces);
    // Whether views leave out their animations: the user's reduceAnimations
    // setting or the desktop's wish. The one answer every animating view asks.
    bool motionReduced() const;

    // The software updater, started with the object, and its delegate.
    Updater *updaterController() const { return m_updaterController; }
    AppUpdateDelegate *updateDelegate() const { return m_updateDelegate; }

    bool tooltipWasShown(const QString &identifier) const override;
    void markTooltipShown(const QString &identifier) override;

Q_SIGNALS:
    void objectDidChange(paneo::AppSettingsKey key, paneo::AppSettingsStream *settings);
    // Once when a sync problem starts, changes or ends (empty).
    void syncProblemChanged(const QString &problem);

private:
    QVariant value(AppSettingsKey key) const;
    bool boolValue(AppSettingsKey key) const;
    // The stored number when it is one within [minimum, maximum], else the default.
    int intValue(AppSettingsKey key, int minimum = std::numeric_limits<int>::min(),
                 int maximum = std::numeric_limits<int>::max()) const;
    // Logs a stored value that reads as its default, once per value.
    void reportIgnored(AppSettingsKey key, const QString &stored, const QString &reason, const QString &fallback) const;
    void store(AppSettingsKey key, const QVariant &value);
    void keepUnreadableDisplayConfigurationAside();
    void makeKeyValueSync();
    void applyRemoteValues(const QJsonObject &values);
    void makeUpdater();

    std::unique_ptr<QSettings> m_settings;
    platform::KeyValueSync *m_sync = nullptr;
    std::unique_ptr<UpdateUserDriver> m_updateUserDriver;
    AppUpdateDelegate *m_updateDelegate = nullptr;
    Updater *m_updaterController = nullptr;
    bool m_launchAtLogin = false;
    bool m_recordMode = false;
    bool m_desktopReducesMotion = false;
    // Setting name -> the stored text last reported as ignored.
    mutable QHash<QString, QString> m_reportedValues;
};

} // namespace paneo
