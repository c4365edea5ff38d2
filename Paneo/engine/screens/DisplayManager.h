#pragma once

#include "config/AppSettingsKey.h"
#include "screens/Display.h"
#include "screens/DisplayConfiguration.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

namespace paneo {

class AppSettingsStream;

// Owns every display's configuration for the run: fills in one for each
// display that has none, writes every change through to the settings, and
// follows displays being connected and disconnected.
class DisplayManager : public QObject
{
    Q_OBJECT

public:
    // Where the displays and screens come from: the X server, or a test's own.
    struct Source {
        std::function<QList<Display>()> displays = &Display::onlineDisplays;
        std::function<QList<ScreenInfo>()> screens;
    };

    // The overview of the connected displays; none while still fetching.
    using State = std::optional<QList<DisplayOverview>>;

    struct Update {
        std::optional<int> columns;
        std::optional<int> rows;
        std::optional<int> gap;
        std::optional<QUrl> imageURL;
        std::optional<bool> stageManagerOffset;
        std::optional<int> stageManagerPadding;
    };

    DisplayManager(AppSettingsStream *settings, Source source, QObject *parent = nullptr);

    const QList<Display> &displays() const { return m_displays; }
    const QMap<QString, DisplayConfiguration> &currentConfiguration() const { return m_currentConfiguration; }
    const State &displaysState() const { return m_displaysState; }

    // Indexes are positions in displays(); an index outside it is ignored.
    void selectDisplay(int index);
    void updateConfiguration(const Update &update, int forDisplayAt);
    // Sets the display's picture, or removes it for no location.
    void setImage(const std::optional<QUrl> &imageURL, int forDisplayAt);

public Q_SLOTS:
    // The monitors changed: reads the displays again and gives new ones a configuration.
    void handleReconfiguration();

Q_SIGNALS:
    // The configuration of the display the user selected, with that display.
    void configuration(const std::optional<paneo::DisplayConfiguration> &configuration,
                       const paneo::Display &display);
    void displaysStateChanged(const paneo::DisplayManager::State &state);

private:
    void handleSettingsChange(AppSettingsKey key);
    void loadConfigurations();
    void syncConfigurations();
    void persistConfigurations();
    void addConfigurationIfNeeded(const Display &display);
    void publishOverview();
    const Display *displayAt(int index) const;

    AppSettingsStream *m_settings;
    Source m_source;
    QList<Display> m_displays;
    QMap<QString, DisplayConfiguration> m_currentConfiguration;
    // Stored entries this build cannot read (another version's, or damaged):
    // written back unchanged so their displays keep them.
    QMap<QString, QByteArray> m_unreadable;
    State m_displaysState;
};

} // namespace paneo
