#include "Recorder.h"

#include <HotKeyRegistry.h>
#include <QSettings>
#include <SettingsFile.h>

namespace KeyboardShortcuts {

namespace {

// Whether another name holds the shortcut.
bool isStoredElsewhere(const Shortcut &shortcut, const QString &name)
{
    const QSettings settings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        if (!key.startsWith(storagePrefix))
            continue;
        const QString other = key.mid(std::size(storagePrefix) - 1);
        if (other != name && getShortcut(Name(other)) == shortcut)
            return true;
    }
    return false;
}

LocalKeyboardShortcuts::Strings defaultStrings()
{
    return {
        Recorder::tr("This shortcut is already in use"),
        Recorder::tr("Please, chose another shortcut"),
        Recorder::tr("Press shortcut"),
        Recorder::tr("Record shortcut"),
    };
}

} // namespace

Recorder::Recorder(const Name &name, OnChange onChange, QWidget *parent)
    : ShortcutRecorder(parent)
    , m_name(name)
    , m_onChange(std::move(onChange))
{
    setStringsConfig(defaultStrings());
    showStoredShortcut();
}

void Recorder::setShortcutName(const Name &name)
{
    m_name = name;
    showStoredShortcut();
}

std::optional<Shortcut> Recorder::storedShortcut() const
{
    return getShortcut(m_name);
}

bool Recorder::store(const std::optional<Shortcut> &shortcut)
{
    return setShortcut(shortcut, m_name);
}

std::optional<LocalKeyboardShortcuts::ShortcutRecorder::Refusal> Recorder::refusal(const Shortcut &shortcut)
{
    // The texts may have been cleared since construction.
    const LocalKeyboardShortcuts::Strings strings = stringsConfig().value_or(defaultStrings());
    const Refusal inUse{strings.shortcutIsInUseTitle, strings.shortcutIsInUseMessage};
    switch (validate(shortcut)) {
    case KeyboardShortcuts::Refusal::NeedsModifier:
        return Refusal{tr("This shortcut needs a modifier"),
                       tr("Add Control, Alt or Super: a key without them would no longer reach any other "
                          "application.")};
    case KeyboardShortcuts::Refusal::NoKey:
    case KeyboardShortcuts::Refusal::Taken:
        return Refusal{tr("This shortcut cannot be used"), tr("Please choose another shortcut.")};
    case KeyboardShortcuts::Refusal::None:
        break;
    }
    if (isStoredElsewhere(shortcut, m_name.rawValue))
        return inUse;
    if (HotKeyRegistry::instance()->probe(shortcut) == KeyboardShortcuts::Refusal::Taken)
        return Refusal{inUse.title, tr("Another application uses this shortcut. Please choose another one.")};
    return std::nullopt;
}

void Recorder::changed(const std::optional<Shortcut> &shortcut)
{
    if (m_onChange)
        m_onChange(shortcut);
}

} // namespace KeyboardShortcuts
