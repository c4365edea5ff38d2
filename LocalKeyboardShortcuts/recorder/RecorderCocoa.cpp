#include "RecorderCocoa.h"

#include <LocalKeyboardShortcuts.h>
#include <QCoreApplication>

namespace LocalKeyboardShortcuts {

RecorderCocoa::RecorderCocoa(const Name &name, OnChange onChange, QWidget *parent)
    : ShortcutRecorder(parent)
    , m_name(name)
    , m_onChange(std::move(onChange))
{
    showStoredShortcut();
}

void RecorderCocoa::setShortcutName(const Name &name)
{
    if (name == m_name)
        return;
    m_name = name;
    showStoredShortcut();
}

std::optional<Shortcut> RecorderCocoa::storedShortcut() const
{
    return getShortcut(m_name);
}

bool RecorderCocoa::store(const std::optional<Shortcut> &shortcut)
{
    return setShortcut(shortcut, m_name);
}

std::optional<ShortcutRecorder::Refusal> RecorderCocoa::refusal(const Shortcut &shortcut)
{
    if (isShortcutAvailable(shortcut))
        return std::nullopt;
    const std::optional<Strings> strings = stringsConfig();
    return Refusal{strings ? strings->shortcutIsInUseTitle
                           : QCoreApplication::translate("RecorderCocoa", "This shortcut is already in use"),
                   strings ? strings->shortcutIsInUseMessage
                           : QCoreApplication::translate("RecorderCocoa", "Please, chose another shortcut")};
}

void RecorderCocoa::changed(const std::optional<Shortcut> &shortcut)
{
    if (m_onChange)
        m_onChange(shortcut);
}

} // namespace LocalKeyboardShortcuts
