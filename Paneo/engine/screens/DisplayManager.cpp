#include "screens/DisplayManager.h"

#include "config/AppSettingsStream.h"
#include "Bookmark.h"
#include "EngineLog.h"

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

QString dump(const QMap<QString, DisplayConfiguration> &configurations)
{
    QStringList entries;
    for (auto it = configurations.begin(); it != configurations.end(); ++it) {
        const DisplayConfiguration &c = it.value();
        entries.append(u"%1: (columns: %2, rows: %3, gap: %4, stageManagerOffset: %5, stageManagerPadding: %6, "
                       "bookmarkData: %7)"_s.arg(it.key())
                           .arg(c.columns)
                           .arg(c.rows)
                           .arg(c.gap)
                           .arg(c.stageManagerOffset ? u"true"_s : u"false"_s)
                           .arg(c.stageManagerPadding)
                           .arg(c.bookmarkData ? u"%1 bytes"_s.arg(c.bookmarkData->size()) : u"nil"_s));
    }
    return u'[' + entries.join(u", "_s) + u']';
}

bool sameMirroring(const QList<Display> &a, const QList<Display> &b)
{
    const auto mirrored = [](const QList<Display> &displays) {
        QList<QString> ids;
        for (const Display &display : displays) {
            for (const Display &other : displays) {
                if (&display != &other && display.rect == other.rect)
                    ids.append(display.uuid);
            }
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    return mirrored(a) == mirrored(b);
}

} // namespace

DisplayManager::DisplayManager(AppSettingsStream *settings, Source source, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_source(std::move(source))
    , m_displays(m_source.displays())
{
    connect(m_settings, &AppSettingsStream::objectDidChange, this,
            [this](AppSettingsKey key) { handleSettingsChange(key); });
    loadConfigurations();
    syncConfigurations();
    publishOverview();
}

void DisplayManager::loadConfigurations()
{
    const auto stored = m_settings->displayConfiguration();
    if (!stored)
        return;
    m_currentConfiguration.clear();
    m_unreadable.clear();
    for (auto it = stored->begin(); it != stored->end(); ++it) {
        if (const auto configuration = DisplayConfiguration::fromData(it.value()))
            m_currentConfiguration.insert(it.key(), *configuration);
        else
            m_unreadable.insert(it.key(), it.value());
    }
    Log::debug(lcScreens, u"Configuration: "_s + dump(m_currentConfiguration));
}

void DisplayManager::syncConfigurations()
{
    if (!m_settings->displayConfiguration()) {
        // First run, or all settings were reset: start every connected
        // display from the global grid settings.
        DisplayConfiguration fromSettings;
        fromSettings.columns = m_settings->columns();
        fromSettings.rows = m_settings->rows();
        fromSettings.gap = m_settings->gap();
        m_currentConfiguration.clear();
        m_unreadable.clear();
        for (const Display &display : std::as_const(m_displays))
            m_currentConfiguration.insert(display.uuid, fromSettings);
        persistConfigurations();
        return;
    }
    for (const Display &display : std::as_const(m_displays))
        addConfigurationIfNeeded(display);
}

void DisplayManager::persistConfigurations()
{
    AppSettingsStream::DisplayConfigurations encoded = m_unreadable;
    for (auto it = m_currentConfiguration.begin(); it != m_currentConfiguration.end(); ++it) {
        if (const auto bytes = it.value().encoded()) {
            encoded.insert(it.key(), *bytes);
        } else {
            Log::error(lcScreens, u"Cannot encode the configuration of display "_s + it.key());
        }
    }
    if (encoded.isEmpty())
        return;
    m_settings->setDisplayConfiguration(encoded);
}

void DisplayManager::addConfigurationIfNeeded(const Display &display)
{
    if (m_currentConfiguration.contains(display.uuid))
        return;
    // A readable configuration replaces what this build could not read.
    m_unreadable.remove(display.uuid);
    m_currentConfiguration.insert(display.uuid, DisplayConfiguration{});
    persistConfigurations();
}

const Display *DisplayManager::displayAt(int index) const
{
    return index >= 0 && index < m_displays.size() ? &m_displays[index] : nullptr;
}

void DisplayManager::selectDisplay(int index)
{
    const Display *display = displayAt(index);
    if (!display)
        return;
    auto it = m_currentConfiguration.find(display->uuid);
    if (it == m_currentConfiguration.end())
        it = m_currentConfiguration.insert(display->uuid, DisplayConfiguration{});
    Q_EMIT configuration(it.value(), *display);
}

void DisplayManager::updateConfiguration(const Update &update, int forDisplayAt)
{
    const Display *display = displayAt(forDisplayAt);
    if (!display || !m_currentConfiguration.contains(display->uuid))
        return;
    DisplayConfiguration configuration = m_currentConfiguration.value(display->uuid);
    configuration.columns = update.columns.value_or(configuration.columns);
    configuration.rows = update.rows.value_or(configuration.rows);
    configuration.gap = update.gap.value_or(configuration.gap);
    configuration.stageManagerOffset = update.stageManagerOffset.value_or(configuration.stageManagerOffset);
    configuration.stageManagerPadding = update.stageManagerPadding.value_or(configuration.stageManagerPadding);
    if (update.imageURL) {
        // A location that makes no bookmark keeps the old picture.
        if (const auto bookmark = Bookmark::fromURL(*update.imageURL))
            configuration.bookmarkData = bookmark->bookmarkData();
    }
    m_currentConfiguration.insert(display->uuid, configuration);
    persistConfigurations();
}

void DisplayManager::setImage(const std::optional<QUrl> &imageURL, int forDisplayAt)
{
    const Display *display = displayAt(forDisplayAt);
    if (!display || !m_currentConfiguration.contains(display->uuid))
        return;
    if (imageURL) {
        Update update;
        update.imageURL = imageURL;
        updateConfiguration(update, forDisplayAt);
        return;
    }
    m_currentConfiguration[display->uuid].bookmarkData.reset();
    persistConfigurations();
}

void DisplayManager::handleSettingsChange(AppSettingsKey key)
{
    if (key != AppSettingsKey::all)
        return;
    syncConfigurations();
    publishOverview();
}

void DisplayManager::handleReconfiguration()
{
    const QList<Display> fresh = m_source.displays();
    const auto containsUuid = [](const QList<Display> &displays, const QString &uuid) {
        return std::any_of(displays.begin(), displays.end(), [&](const Display &d) { return d.uuid == uuid; });
    };
    QList<Display> added;
    for (const Display &display : fresh) {
        if (!containsUuid(m_displays, display.uuid))
            added.append(display);
    }
    const bool removed = std::any_of(m_displays.begin(), m_displays.end(),
                                     [&](const Display &d) { return !containsUuid(fresh, d.uuid); });

    QString message;
    if (!added.isEmpty())
        message = u"Monitor added"_s;
    else if (removed)
        message = u"Monitor removed"_s;
    else if (!sameMirroring(m_displays, fresh))
        message = u"Monitor mirrored or unmirrored"_s;

    if (!message.isEmpty()) {
        Log::info(lcScreens, message);
        m_displays = fresh;
        for (const Display &display : std::as_const(added))
            addConfigurationIfNeeded(display);
    }
    publishOverview();
}

void DisplayManager::publishOverview()
{
    m_displaysState = DisplayOverview::overviews(m_displays, m_source.screens ? m_source.screens() : QList<ScreenInfo>());
    Q_EMIT displaysStateChanged(m_displaysState);
}

} // namespace paneo
