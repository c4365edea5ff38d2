#include "LocalKeyboardShortcuts.h"

#include <QCoreApplication>
#include <QSettings>
#include <SettingsFile.h>

namespace LocalKeyboardShortcuts {

namespace {

QSettings settings()
{
    return QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
}

QString storageKey(const Name &name)
{
    return QStringView(storagePrefix) + name.rawValue;
}

std::optional<Shortcut> decode(const QVariant &value)
{
    if (!value.canConvert<QString>())
        return std::nullopt;
    return Shortcut::fromJsonText(value.toString().toUtf8());
}

void put(QSettings &settings, const QString &key, const std::optional<Shortcut> &shortcut)
{
    if (shortcut)
        settings.setValue(key, QString::fromUtf8(shortcut->toJsonText()));
    else
        settings.remove(key);
}

bool s_recorderActive = false;

} // namespace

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
    return decode(settings().value(storageKey(name)));
}

bool setShortcut(const std::optional<Shortcut> &shortcut, const Name &name)
{
    QSettings s = settings();
    put(s, storageKey(name), shortcut);
    s.sync();
    return s.status() == QSettings::NoError;
}

void storeShortcut(QSettings &settings, const std::optional<Shortcut> &shortcut, const Name &name)
{
    put(settings, storageKey(name), shortcut);
}

void reset(const QList<Name> &names)
{
    QSettings s = settings();
    for (const Name &name : names)
        put(s, storageKey(name), name.defaultShortcut);
}

void resetAll()
{
    QSettings s = settings();
    const QStringList keys = s.allKeys();
    for (const QString &key : keys) {
        if (key.startsWith(storagePrefix))
            s.remove(key);
    }
}

bool isShortcutAvailable(const Shortcut &shortcut)
{
    const QSettings s = settings();
    const QStringList keys = s.allKeys();
    for (const QString &key : keys) {
        if (key.startsWith(storagePrefix) && decode(s.value(key)) == shortcut)
            return false;
    }
    return true;
}

bool isRecorderActive()
{
    return s_recorderActive;
}

void setRecorderActive(bool active)
{
    if (s_recorderActive == active)
        return;
    s_recorderActive = active;
    Q_EMIT RecorderActivity::instance()->activeChanged(active);
}

RecorderActivity::RecorderActivity(QObject *parent)
    : QObject(parent)
{
}

RecorderActivity *RecorderActivity::instance()
{
    auto *app = QCoreApplication::instance();
    if (auto *existing = app->findChild<RecorderActivity *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new RecorderActivity(app);
}

} // namespace LocalKeyboardShortcuts
