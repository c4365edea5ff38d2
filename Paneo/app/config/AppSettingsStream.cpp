#include "config/AppSettingsStream.h"
#include "AppLog.h"
#include "updates/AppUpdateDelegate.h"
#include "config/GridLimits.h"
#include "desktop/DesktopNotifications.h"
#include "config/ServiceSettings.h"
#include "updates/Updater.h"
#include "Version.h"

#include <Autostart.h>
#include <FolderKeyValueSync.h>
#include <SettingsFile.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <utility>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area settingsLog{lcApp, u"Settings"};

namespace paneo {

namespace {

struct Setting {
    AppSettingsKey key;
    QVariant defaultValue; // invalid: no default
    bool synchronised = false;
};

// Every stored setting with its default. showLayouts has no accessor of
// its own: it exists to travel with the other synchronised settings.
const QList<Setting> &settingsTable()
{
    static const QList<Setting> table = {
        {AppSettingsKey::restoreFrame, true, true},
        {AppSettingsKey::updateChannel, int(UpdateChannel::defaultChannel)},
        {AppSettingsKey::firstLaunch, true},
        {AppSettingsKey::contentMode, int(ContentMode::grid)},
        {AppSettingsKey::gap, 0},
        {AppSettingsKey::columns, 4},
        {AppSettingsKey::rows, 4},
        {AppSettingsKey::reduceAnimations, false, true},
        {AppSettingsKey::showDock, true, true},
        {AppSettingsKey::showWallpaper, true, true},
        {AppSettingsKey::showCurrentScreen, false, true},
        {AppSettingsKey::dimmInactiveScreens, true, true},
        {AppSettingsKey::hideMenuBarIcon, false, true},
        {AppSettingsKey::windowFollowsMouse, true, true},
        {AppSettingsKey::iCloudPreferences, false},
        {AppSettingsKey::frontMostWindow, true, true},
        {AppSettingsKey::showCloudAlertSuppressed, false},
        {AppSettingsKey::showAppReviewAlertSuppressed, false},
        {AppSettingsKey::osd, true, true},
        {AppSettingsKey::showLayouts, false, true},
        {AppSettingsKey::displayConfiguration, {}},
    };
    return table;
}

const Setting *findSetting(AppSettingsKey key)
{
    for (const Setting &setting : settingsTable()) {
        if (setting.key == key)
            return &setting;
    }
    return nullptr;
}

bool isSynchronised(AppSettingsKey key)
{
    const Setting *setting = findSetting(key);
    return setting && setting->synchronised;
}

// Stored as JSON text: display identifier -> base64 of its configuration.
QString encode(const AppSettingsStream::DisplayConfigurations &configurations)
{
    QJsonObject object;
    for (auto it = configurations.begin(); it != configurations.end(); ++it)
        object.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// One entry's configuration: strict Base64, so that damage shows.
std::optional<QByteArray> entryBytes(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    auto bytes = QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return bytes ? std::optional(*bytes) : std::nullopt;
}

// A text that is no JSON object (cut short, say) still holds whole entries
// before the damage: each "identifier":"Base64" pair is one.
AppSettingsStream::DisplayConfigurations scanEntries(const QString &text)
{
    static const QRegularExpression entry(uR"re("([^"\\]+)"\s*:\s*"([A-Za-z0-9+/=]*)")re"_s);
    AppSettingsStream::DisplayConfigurations configurations;
    for (auto it = entry.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (const auto bytes = entryBytes(QJsonValue(match.captured(2))))
            configurations.insert(match.captured(1), *bytes);
    }
    return configurations;
}

} // namespace

std::optional<AppSettingsStream::DisplayConfigurations>
AppSettingsStream::decodeDisplayConfigurations(const QString &stored, bool *complete)
{
    bool whole = true;
    DisplayConfigurations configurations;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8());
    if (document.isObject()) {
        const QJsonObject object = document.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (const auto bytes = entryBytes(it.value()))
                configurations.insert(it.key(), *bytes);
            else
                whole = false;
        }
    } else {
        whole = false;
        configurations = scanEntries(stored);
    }
    if (complete)
        *complete = whole;
    if (!whole && configurations.isEmpty())
        return std::nullopt;
    return configurations;
}

namespace {

std::optional<AppSettingsStream::DisplayConfigurations> decode(const QVariant &stored)
{
    if (!stored.isValid())
        return std::nullopt;
    bool complete = true;
    auto configurations = AppSettingsStream::decodeDisplayConfigurations(stored.toString(), &complete);
    if (!complete)
        Log::warning(settingsLog, configurations ? u"Only part of the stored displayConfiguration can be read"_s
                                                 : u"Ignoring an unreadable displayConfiguration"_s);
    return configurations;
}

} // namespace

AppSettingsStream *AppSettingsStream::shared()
{
    // Lives until the process ends, like the application it serves.
    static AppSettingsStream *const instance = new AppSettingsStream;
    return instance;
}

AppSettingsStream::AppSettingsStream(QObject *parent)
    : QObject(parent)
    , m_settings(std::make_unique<QSettings>(platform::settingsFilePath(), QSettings::IniFormat))
    , m_launchAtLogin(platform::isAutostartEnabled(QString::fromLatin1(helperBundleName)))
{
    // The first value read parses the file and sets the status.
    m_settings->value(rawValue(AppSettingsKey::firstLaunch));
    if (m_settings->status() == QSettings::FormatError)
        Log::warning(settingsLog, u"Ignoring what cannot be read in "_s + m_settings->fileName()
                                      + u": it is not a settings file; the settings it should hold have their defaults"_s);
    makeKeyValueSync();
    if (iCloudPreferences())
        startSynchronisation();
    makeUpdater();
}

void AppSettingsStream::makeUpdater()
{
    m_updateDelegate = new AppUpdateDelegate(new DesktopNotifications(QDBusConnection::sessionBus(), this), this);
    m_updateDelegate->setAllowedChannels(allowedChannels(updateChannel()));
    m_updateUserDriver = std::make_unique<DialogUpdateUserDriver>();
    m_updaterController = new Updater(ServiceSettings::endpoint(ServiceSettings::updateFeedUrl, u"Software updates"_s),
                                      QVersionNumber::fromString(QString::fromLatin1(version)), m_updateDelegate,
                                      m_updateUserDriver.get(), this);
    m_updateDelegate->setUpdaterController(m_updaterController);
    m_updaterController->startUpdater();
}

AppSettingsStream::~AppSettingsStream() = default;

QHash<AppSettingsKey, bool> AppSettingsStream::keysAndValuesToBeSynced()
{
    QHash<AppSettingsKey, bool> keys;
    for (const Setting &setting : settingsTable()) {
        if (setting.synchronised)
            keys.insert(setting.key, setting.defaultValue.toBool());
    }
    return keys;
}

QVariant AppSettingsStream::value(AppSettingsKey key) const
{
    const Setting *setting = findSetting(key);
    Q_ASSERT(setting);
    return m_settings->value(rawValue(key), setting->defaultValue);
}

bool AppSettingsStream::boolValue(AppSettingsKey key) const
{
    return value(key).toBool();
}

int AppSettingsStream::intValue(AppSettingsKey key, int minimum, int maximum) const
{
    const int fallback = findSetting(key)->defaultValue.toInt();
    const QVariant stored = m_settings->value(rawValue(key));
    if (!stored.isValid())
        return fallback;
    bool ok = false;
    const int number = stored.toInt(&ok);
    if (ok && number >= minimum && number <= maximum)
        return number;
    reportIgnored(key, stored.toString(), u"not a whole number from %1 to %2"_s.arg(minimum).arg(maximum),
                  QString::number(fallback));
    return fallback;
}

// Once per value: the getters are read on every redraw.
void AppSettingsStream::reportIgnored(AppSettingsKey key, const QString &stored, const QString &reason,
                                      const QString &fallback) const
{
    constexpr qsizetype shownLength = 40;
    const QString name = rawValue(key);
    if (const auto reported = m_reportedValues.constFind(name); reported != m_reportedValues.cend() && *reported == stored)
        return;
    m_reportedValues.insert(name, stored);
    const QString shown = stored.size() > shownLength ? stored.left(shownLength) + u"…"_s : stored;
    Log::warning(settingsLog, u"Ignoring the stored %1 \"%2\": %3; using %4"_s.arg(name, shown, reason, fallback));
}

void AppSettingsStream::store(AppSettingsKey key, const QVariant &value)
{
    if (value.isValid())
        m_settings->setValue(rawValue(key), value);
    else
        m_settings->remove(rawValue(key));
    m_settings->sync();
    if (m_sync && isSynchronised(key))
        m_sync->localValueChanged(rawValue(key), QJsonValue::fromVariant(value));
}

void AppSettingsStream::publish(AppSettingsKey key)
{
    Q_EMIT objectDidChange(key, this);
}

bool AppSettingsStream::restoreFrame() const { return boolValue(AppSettingsKey::restoreFrame); }
void AppSettingsStream::setRestoreFrame(bool on) { store(AppSettingsKey::restoreFrame, on); }

UpdateChannel AppSettingsStream::updateChannel() const
{
    // A number this version does not know reads as the default channel.
    const int stored = intValue(AppSettingsKey::updateChannel, int(UpdateChannel::defaultChannel), int(UpdateChannel::beta));
    return stored == int(UpdateChannel::beta) ? UpdateChannel::beta : UpdateChannel::defaultChannel;
}

void AppSettingsStream::setUpdateChannel(UpdateChannel channel)
{
    const UpdateChannel old = updateChannel();
    store(AppSettingsKey::updateChannel, int(channel));
    if (channel != old)
        m_updateDelegate->setAllowedChannels(allowedChannels(channel));
}

bool AppSettingsStream::firstLaunch() const { return boolValue(AppSettingsKey::firstLaunch); }
void AppSettingsStream::setFirstLaunch(bool on) { store(AppSettingsKey::firstLaunch, on); }

ContentMode AppSettingsStream::contentMode() const
{
    const int stored = intValue(AppSettingsKey::contentMode, int(ContentMode::grid), int(ContentMode::layouts));
    return stored == int(ContentMode::layouts) ? ContentMode::layouts : ContentMode::grid;
}

void AppSettingsStream::setContentMode(ContentMode mode) { store(AppSettingsKey::contentMode, int(mode)); }

// Held to what a display configuration accepts, since the grid settings seed one.
int AppSettingsStream::gap() const { return intValue(AppSettingsKey::gap, 0, grid::maximumGap); }
void AppSettingsStream::setGap(int gap) { store(AppSettingsKey::gap, gap); }

int AppSettingsStream::columns() const
{
    return intValue(AppSettingsKey::columns, grid::minimumCells, grid::maximumCells);
}

void AppSettingsStream::setColumns(int columns)
{
    const int old = this->columns();
    store(AppSettingsKey::columns, columns);
    if (this->columns() != old)
        publish(AppSettingsKey::columns);
}

int AppSettingsStream::rows() const { return intValue(AppSettingsKey::rows, grid::minimumCells, grid::maximumCells); }

void AppSettingsStream::setRows(int rows)
{
    const int old = this->rows();
    store(AppSettingsKey::rows, rows);
    if (this->rows() != old)
        publish(AppSettingsKey::rows);
}

bool AppSettingsStream::reduceAnimations() const { return boolValue(AppSettingsKey::reduceAnimations); }
void AppSettingsStream::setReduceAnimations(bool on) { store(AppSettingsKey::reduceAnimations, on); }
bool AppSettingsStream::showDock() const { return boolValue(AppSettingsKey::showDock); }
void AppSettingsStream::setShowDock(bool on) { store(AppSettingsKey::showDock, on); }
bool AppSettingsStream::showWallpaper() const { return boolValue(AppSettingsKey::showWallpaper); }
void AppSettingsStream::setShowWallpaper(bool on) { store(AppSettingsKey::showWallpaper, on); }
bool AppSettingsStream::showCurrentScreen() const { return boolValue(AppSettingsKey::showCurrentScreen); }
void AppSettingsStream::setShowCurrentScreen(bool on) { store(AppSettingsKey::showCurrentScreen, on); }
bool AppSettingsStream::dimmInactiveScreens() const { return boolValue(AppSettingsKey::dimmInactiveScreens); }
void AppSettingsStream::setDimmInactiveScreens(bool on) { store(AppSettingsKey::dimmInactiveScreens, on); }
bool AppSettingsStream::hideMenuBarIcon() const { return boolValue(AppSettingsKey::hideMenuBarIcon); }
void AppSettingsStream::setHideMenuBarIcon(bool on) { store(AppSettingsKey::hideMenuBarIcon, on); }
bool AppSettingsStream::windowFollowsMouse() const { return boolValue(AppSettingsKey::windowFollowsMouse); }
void AppSettingsStream::setWindowFollowsMouse(bool on) { store(AppSettingsKey::windowFollowsMouse, on); }
bool AppSettingsStream::iCloudPreferences() const { return boolValue(AppSettingsKey::iCloudPreferences); }

void AppSettingsStream::setICloudPreferences(bool on)
{
    if (on == iCloudPreferences())
        return;
    store(AppSettingsKey::iCloudPreferences, on);
    // Turning it off leaves the monitoring of this run in place.
    if (on)
        startSynchronisation();
    publish(AppSettingsKey::iCloudPreferences);
}

bool AppSettingsStream::frontMostWindow() const { return boolValue(AppSettingsKey::frontMostWindow); }
void AppSettingsStream::setFrontMostWindow(bool on) { store(AppSettingsKey::frontMostWindow, on); }

bool AppSettingsStream::showCloudAlertSuppressed() const
{
    return boolValue(AppSettingsKey::showCloudAlertSuppressed);
}

void AppSettingsStream::setShowCloudAlertSuppressed(bool on) { store(AppSettingsKey::showCloudAlertSuppressed, on); }

bool AppSettingsStream::showAppReviewAlertSuppressed() const
{
    return boolValue(AppSettingsKey::showAppReviewAlertSuppressed);
}

void AppSettingsStream::setShowAppReviewAlertSuppressed(bool on)
{
    store(AppSettingsKey::showAppReviewAlertSuppressed, on);
}

bool AppSettingsStream::showOSD() const { return boolValue(AppSettingsKey::osd); }
void AppSettingsStream::setShowOSD(bool on) { store(AppSettingsKey::osd, on); }

std::optional<AppSettingsStream::DisplayConfigurations> AppSettingsStream::displayConfiguration() const
{
    return decode(value(AppSettingsKey::displayConfiguration));
}

void AppSettingsStream::setDisplayConfiguration(const std::optional<DisplayConfigurations> &configurations)
{
    const auto old = displayConfiguration();
    keepUnreadableDisplayConfigurationAside();
    store(AppSettingsKey::displayConfiguration, configurations ? QVariant(encode(*configurations)) : QVariant());
    if (old == configurations)
        return;
    Log::info(lcApp, u"Did set new displayConfiguration"_s);
    publish(AppSettingsKey::displayConfiguration);
}

// A stored value this build could not read in full is copied aside before it
// is replaced, as the layouts are: nothing the user set is silently lost.
void AppSettingsStream::keepUnreadableDisplayConfigurationAside()
{
    const QVariant stored = value(AppSettingsKey::displayConfiguration);
    bool complete = true;
    if (!stored.isValid() || (decodeDisplayConfigurations(stored.toString(), &complete), complete))
        return;
    const QString backupKey = QLatin1StringView(displayConfigurationBackupKey);
    if (m_settings->value(backupKey) == stored)
        return;
    m_settings->setValue(backupKey, stored);
    Log::warning(settingsLog, u"The stored displayConfiguration that could not all be read was kept under \""_s
                                  + backupKey + u"\""_s);
}

QString AppSettingsStream::syncFolder() const
{
    return m_settings->value(QLatin1StringView(syncFolderKey)).toString();
}

void AppSettingsStream::setSyncFolder(const QString &folder)
{
    if (folder == syncFolder())
        return;
    if (folder.isEmpty())
        m_settings->remove(QLatin1StringView(syncFolderKey));
    else
        m_settings->setValue(QLatin1StringView(syncFolderKey), folder);
    m_settings->sync();
    makeKeyValueSync();
    if (iCloudPreferences())
        startSynchronisation();
}

void AppSettingsStream::makeKeyValueSync()
{
    const QString problem = syncProblem();
    delete m_sync;
    m_sync = nullptr;
    if (!problem.isEmpty())
        Q_EMIT syncProblemChanged({});
    const QString folder = syncFolder();
    if (folder.isEmpty())
        return;
    m_sync = new platform::FolderKeyValueSync(folder, this);
    connect(m_sync, &platform::KeyValueSync::remoteValuesChanged, this, &AppSettingsStream::applyRemoteValues);
    connect(m_sync, &platform::KeyValueSync::problemChanged, this, &AppSettingsStream::syncProblemChanged);
}

QString AppSettingsStream::syncProblem() const
{
    return m_sync ? m_sync->problem() : QString();
}

void AppSettingsStream::startSynchronisation()
{
    if (!m_sync)
        return;
    const QHash<AppSettingsKey, bool> synced = keysAndValuesToBeSynced();
    QStringList keys;
    QJsonObject localValues;
    for (auto it = synced.begin(); it != synced.end(); ++it) {
        keys.append(rawValue(it.key()));
        localValues.insert(rawValue(it.key()), boolValue(it.key()));
    }
    m_sync->monitor(keys);
    m_sync->sync(localValues);
}

void AppSettingsStream::applyRemoteValues(const QJsonObject &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        const auto key = appSettingsKey(it.key());
        if (!key || !isSynchronised(*key) || !it.value().isBool()) {
            Log::warning(settingsLog, u"Ignoring the synchronised value of " + it.key());
            continue;
        }
        const bool on = it.value().toBool();
        if (on == boolValue(*key))
            continue;
        m_settings->setValue(it.key(), on);
        m_settings->sync();
        publish(*key);
    }
}

void AppSettingsStream::reset()
{
    for (const Setting &setting : settingsTable())
        m_settings->remove(rawValue(setting.key));
    m_settings->sync();
    publish(AppSettingsKey::all);
}

void AppSettingsStream::setDesktopReducesMotion(bool reduces)
{
    if (std::exchange(m_desktopReducesMotion, reduces) != reduces)
        publish(AppSettingsKey::reduceAnimations);
}

bool AppSettingsStream::motionReduced() const
{
    return reduceAnimations() || m_desktopReducesMotion;
}

bool AppSettingsStream::tooltipWasShown(const QString &identifier) const
{
    return !identifier.isEmpty() && m_settings->value(identifier, false).toBool();
}

void AppSettingsStream::markTooltipShown(const QString &identifier)
{
    if (identifier.isEmpty())
        return;
    m_settings->setValue(identifier, true);
    m_settings->sync();
}

} // namespace paneo
