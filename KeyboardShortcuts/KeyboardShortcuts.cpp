#include "KeyboardShortcuts.h"

#include "HotKeyRegistry.h"

#include <QSettings>
#include <SettingsFile.h>

namespace KeyboardShortcuts {

namespace {

QSettings settings()
{
    return QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
}

QString storageKey(const QString &name)
{
    return QStringView(storagePrefix) + name;
}

void put(QSettings &s, const QString &key, const std::optional<Shortcut> &shortcut)
{
    if (shortcut)
        s.setValue(key, QString::fromUtf8(shortcut->toJsonText()));
    else
        s.remove(key);
}

bool write(const QString &key, const std::optional<Shortcut> &shortcut)
{
    QSettings s = settings();
    put(s, key, shortcut);
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace

void refreshGrabs()
{
    if (auto *registry = HotKeyRegistry::existing())
        registry->refresh();
}

bool storeShortcut(QSettings &settings, const std::optional<Shortcut> &shortcut, const Name &name)
{
    if (shortcut && validate(*shortcut) != Refusal::None)
        return false;
    put(settings, storageKey(name.rawValue), shortcut);
    return true;
}

Name::Name(QString name, std::optional<Shortcut> defaultValue)
    : rawValue(std::move(name))
    , defaultShortcut(std::move(defaultValue))
{
    if (defaultShortcut && !settings().contains(storageKey(rawValue)))
        write(storageKey(rawValue), defaultShortcut);
}

std::optional<Shortcut> Name::shortcut() const
{
    return getShortcut(*this);
}

size_t qHash(const Name &name, size_t seed) noexcept
{
    seed = ::qHash(name.rawValue, seed);
    if (!name.defaultShortcut)
        return qHashMulti(seed, 0);
    return qHashMulti(seed, 1, name.defaultShortcut->carbonModifiers, name.defaultShortcut->carbonKeyCode);
}

std::optional<Shortcut> getShortcut(const Name &name)
{
    const QVariant value = settings().value(storageKey(name.rawValue));
    if (!value.canConvert<QString>())
        return std::nullopt;
    return Shortcut::fromJsonText(value.toString().toUtf8());
}

bool setShortcut(const std::optional<Shortcut> &shortcut, const Name &name)
{
    if (shortcut && validate(*shortcut) != Refusal::None)
        return false;
    const bool written = write(storageKey(name.rawValue), shortcut);
    refreshGrabs();
    return written;
}

void reset(const QList<Name> &names)
{
    QSettings s = settings();
    for (const Name &name : names)
        put(s, storageKey(name.rawValue), name.defaultShortcut);
    s.sync();
    refreshGrabs();
}

Refusal validate(const Shortcut &shortcut)
{
    const std::optional<int> evdev = shortcut.key().evdevCode();
    if (!evdev || *evdev + 8 > 255 || shortcut.key().isModifier())
        return Refusal::NoKey;
    const bool onlyShift = (shortcut.carbonModifiers & ~qint64(LocalKeyboardShortcuts::CarbonShift)) == 0;
    if (onlyShift && !shortcut.key().isFunctionKey())
        return Refusal::NeedsModifier;
    return Refusal::None;
}

void onKeyDown(const Name &name, QObject *context, std::function<void()> handler)
{
    HotKeyRegistry::instance()->addHandler(name.rawValue, context, std::move(handler));
}

void removeHandler(const Name &name)
{
    if (auto *registry = HotKeyRegistry::existing())
        registry->removeHandler(name.rawValue);
}

void removeAllHandlers()
{
    if (auto *registry = HotKeyRegistry::existing())
        registry->removeAllHandlers();
}

bool isRegistered(const Name &name)
{
    auto *registry = HotKeyRegistry::existing();
    return registry && registry->isRegistered(name.rawValue);
}

} // namespace KeyboardShortcuts
