#pragma once

#include <Shortcut.h>

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QObject;
class QSettings;

// System-wide shortcuts: stored per name in the settings under
// "KeyboardShortcuts_" + name as JSON text ({"carbonKeyCode":…, "carbonModifiers":…}),
// grabbed on the X root window while a handler is set for the name.
namespace KeyboardShortcuts {

using Shortcut = LocalKeyboardShortcuts::Shortcut;

inline constexpr char16_t storagePrefix[] = u"KeyboardShortcuts_";

// The name of one global shortcut. A name with a default stores that default
// when it is made and nothing is stored for it yet.
struct Name
{
    explicit Name(QString name, std::optional<Shortcut> defaultValue = std::nullopt);

    std::optional<Shortcut> shortcut() const;

    friend bool operator==(const Name &, const Name &) = default;

    QString rawValue;
    std::optional<Shortcut> defaultShortcut;
};

size_t qHash(const Name &name, size_t seed = 0) noexcept;

// Why a shortcut cannot be used globally.
enum class Refusal {
    None,
    NeedsModifier, // no modifier besides Shift on a key other than F1…F20
    NoKey,         // the key code has no key on this machine
    Taken,         // another client grabs the combination
};

// A stored 0, false or undecodable text reads as no shortcut.
std::optional<Shortcut> getShortcut(const Name &name);

// Stores the shortcut (none removes the entry) and updates the grab of the name.
// A shortcut with no modifier but Shift (F-keys aside) is refused and nothing changes.
bool setShortcut(const std::optional<Shortcut> &shortcut, const Name &name);

// Many shortcuts as one change: each call writes into the caller's settings
// object (validated as setShortcut() does, false when refused), then the caller
// syncs once and calls refreshGrabs() once.
bool storeShortcut(QSettings &settings, const std::optional<Shortcut> &shortcut, const Name &name);
void refreshGrabs();

// Each name gets its default back (or no shortcut) and loses its grab when it has none.
void reset(const QList<Name> &names);
template<typename... Names>
void reset(const Name &first, const Names &...rest)
{
    reset(QList<Name>{first, rest...});
}

// NeedsModifier or NoKey for shortcuts this library will never grab.
Refusal validate(const Shortcut &shortcut);

// Calls the handler on each press of the name's shortcut (auto-repeat ignored)
// while the context lives. Several handlers per name are called in order.
void onKeyDown(const Name &name, QObject *context, std::function<void()> handler);
void removeHandler(const Name &name);
void removeAllHandlers();

// Whether the name's shortcut is grabbed right now. A grab that failed is reported
// through HotKeyRegistry::registrationFailed and never counts as registered.
bool isRegistered(const Name &name);

} // namespace KeyboardShortcuts
