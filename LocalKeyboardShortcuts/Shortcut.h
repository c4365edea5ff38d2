#pragma once

#include "Key.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>
#include <optional>

class QEvent;
class QJsonObject;
class QJsonValue;

namespace LocalKeyboardShortcuts {

// Carbon modifier bits, the form every store keeps.
enum CarbonModifier : qint64 {
    CarbonCommand = 0x100,
    CarbonShift = 0x200,
    CarbonOption = 0x800,
    CarbonControl = 0x1000,
};
inline constexpr qint64 carbonModifierMask = CarbonCommand | CarbonShift | CarbonOption | CarbonControl;

// command <-> Meta (the Super key under X11), option <-> Alt, control <-> Control,
// shift <-> Shift; every other bit is dropped in both directions.
Qt::KeyboardModifiers qtModifiers(qint64 carbonModifiers);
qint64 carbonModifiers(Qt::KeyboardModifiers modifiers);

// The modifiers' translated names in the order desktops show them: Shift, Ctrl, Alt, Super.
QStringList modifierNames(Qt::KeyboardModifiers modifiers);

// A key code with Carbon modifier bits.
class Shortcut
{
public:
    Shortcut(qint64 carbonKeyCode, qint64 carbonModifiers);
    Shortcut(Key key, Qt::KeyboardModifiers modifiers);
    // Qt flags are no Carbon bits: pass a Key with them.
    Shortcut(qint64, Qt::KeyboardModifier) = delete;
    Shortcut(qint64, Qt::KeyboardModifiers) = delete;

    // From a key press, release or shortcut override event; none for other
    // events and for keys without a virtual key code.
    static std::optional<Shortcut> fromEvent(const QEvent *event);

    // Both members must be present and integral, in any order.
    static std::optional<Shortcut> fromJson(const QJsonValue &value);
    static std::optional<Shortcut> fromJsonText(const QByteArray &text);
    QJsonObject toJson() const;
    QByteArray toJsonText() const;

    Key key() const { return Key(carbonKeyCode); }
    Qt::KeyboardModifiers modifiers() const;

    // The one text every window shows for a shortcut: the modifiers' names and
    // the key's, joined by "+", as in "Shift+Super+Space" or "Ctrl+Alt+H".
    QString description() const;
    QString description(const paneo::x11::XkbKeymap *keymap) const;

    friend bool operator==(const Shortcut &, const Shortcut &) = default;

    qint64 carbonModifiers;
    qint64 carbonKeyCode;
};

size_t qHash(const Shortcut &shortcut, size_t seed = 0) noexcept;

} // namespace LocalKeyboardShortcuts

template<>
struct std::hash<LocalKeyboardShortcuts::Shortcut>
{
    size_t operator()(const LocalKeyboardShortcuts::Shortcut &shortcut) const noexcept
    {
        return qHash(shortcut);
    }
};
