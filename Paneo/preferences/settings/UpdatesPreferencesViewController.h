/*
 * Declares the Updates settings pane, which exposes each of its controls and reads its state from
 * the shared settings stream and from an updater that may be absent.
 */
#pragma once

#include "settings/SettingsDependencies.h"
#include "settings/SettingsPane.h"
#include "settings/UpdatesSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace paneo {

class Updater;

// The Updates pane: the version, the last check, the updater's automatic
// checks, downloads and interval, the channel, and a check on demand.
class UpdatesPreferencesViewController : public SettingsPane
{
    Q_OBJECT

public:
    explicit UpdatesPreferencesViewController(const SettingsDependencies &dependencies, QWidget *parent = nullptr);

    // Reads the current state of the controls into a value, without touching the updater or the
    // settings.
    UpdatesSettings controlValues() const;

    QLabel *versionLabel() const { return m_versionLabel; }
    QLabel *lastUpdateLabel() const { return m_lastUpdateLabel; }
    QCheckBox *autoCheckForUpdates() const { return m_autoCheckForUpdates; }
    QCheckBox *autoDownloadUpdates() const { return m_autoDownloadUpdates; }
    QComboBox *updateIntervalButton() const { return m_updateIntervalButton; }
    QComboBox *updateChannelButton() const { return m_updateChannelButton; }
    QPushButton *checkForUpdatesButton() const { return m_checkForUpdatesButton; }
    // Shown when this build has no update feed.
    QLabel *notSetUpLabel() const { return m_notSetUpLabel; }

    void paneDidAppear() override;
    // Public so it can be connected to the end of a check; a missing or invalid check date leaves
    // the label unchanged.
    void updateLastCheckLabel();

private:
    bool updatesSetUp() const;
    void reloadControls();
    void onChange();
    void onUpdateChannels();
    void onCheckForUpdates();

    // Bound to the settings object in the dependencies, which must not be null and must outlive
    // the pane.
    AppSettingsStream &m_settings;
    // The settings' updater controller; it may be null, and every use checks for that.
    Updater *m_updater;
    QLabel *m_versionLabel;
    QLabel *m_lastUpdateLabel;
    QCheckBox *m_autoCheckForUpdates;
    QCheckBox *m_autoDownloadUpdates;
    QComboBox *m_updateIntervalButton;
    QComboBox *m_updateChannelButton;
    QPushButton *m_checkForUpdatesButton;
    QLabel *m_notSetUpLabel;
};

} // namespace paneo
