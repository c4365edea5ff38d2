#include "Shortcut.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QKeyEvent>
#include <XkbKeymap.h>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace LocalKeyboardShortcuts {

namespace {

struct ModifierPair {
    qint64 carbon;
    Qt::KeyboardModifier qt;
    const char *name; // translated in the "Shortcut" context
};

// In the order GNOME's and Xfce's shortcut editors show them.
constexpr ModifierPair modifierPairs[] = {
    {CarbonShift, Qt::ShiftModifier, QT_TRANSLATE_NOOP("Shortcut", "Shift")},
    {CarbonControl, Qt::ControlModifier, QT_TRANSLATE_NOOP("Shortcut", "Ctrl")},
    {CarbonOption, Qt::AltModifier, QT_TRANSLATE_NOOP("Shortcut", "Alt")},
    {CarbonCommand, Qt::MetaModifier, QT_TRANSLATE_NOOP("Shortcut", "Super")},
};

const auto keyCodeMember = u"carbonKeyCode"_s;
const auto modifiersMember = u"carbonModifiers"_s;

} // namespace

Qt::KeyboardModifiers qtModifiers(qint64 carbon)
{
    Qt::KeyboardModifiers result;
    for (const ModifierPair &pair : modifierPairs) {
        if (carbon & pair.carbon)
            result |= pair.qt;
    }
    return result;
}

qint64 carbonModifiers(Qt::KeyboardModifiers modifiers)
{
    qint64 result = 0;
    for (const ModifierPair &pair : modifierPairs) {
        if (modifiers & pair.qt)
            result |= pair.carbon;
    }
    return result;
}

QStringList modifierNames(Qt::KeyboardModifiers modifiers)
{
    QStringList result;
    for (const ModifierPair &pair : modifierPairs) {
        if (modifiers & pair.qt)
            result += QCoreApplication::translate("Shortcut", pair.name);
    }
    return result;
}

Shortcut::Shortcut(qint64 keyCode, qint64 modifiers)
    : carbonModifiers(modifiers & carbonModifierMask)
    , carbonKeyCode(keyCode)
{
}

Shortcut::Shortcut(Key key, Qt::KeyboardModifiers modifiers)
    : Shortcut(key.rawValue, LocalKeyboardShortcuts::carbonModifiers(modifiers))
{
}

std::optional<Shortcut> Shortcut::fromEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        break;
    default:
        return std::nullopt;
    }
    const auto *keyEvent = static_cast<const QKeyEvent *>(event);
    const std::optional<Key> key = Key::fromXKeycode(int(keyEvent->nativeScanCode()));
    if (!key)
        return std::nullopt;
    return Shortcut(*key, keyEvent->modifiers());
}

std::optional<Shortcut> Shortcut::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue keyCode = object.value(keyCodeMember);
    const QJsonValue modifiers = object.value(modifiersMember);
    if (!keyCode.isDouble() || !modifiers.isDouble())
        return std::nullopt;
    // toInteger() answers the default for fractions and values out of range.
    constexpr qint64 invalid = std::numeric_limits<qint64>::min();
    const qint64 code = keyCode.toInteger(invalid);
    const qint64 flags = modifiers.toInteger(invalid);
    if (code == invalid || flags == invalid)
        return std::nullopt;
    return Shortcut(code, flags);
}

std::optional<Shortcut> Shortcut::fromJsonText(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return fromJson(document.object());
}

QJsonObject Shortcut::toJson() const
{
    return QJsonObject{{keyCodeMember, carbonKeyCode}, {modifiersMember, carbonModifiers}};
}

QByteArray Shortcut::toJsonText() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

Qt::KeyboardModifiers Shortcut::modifiers() const
{
    return qtModifiers(carbonModifiers);
}

QString Shortcut::description() const
{
    return description(paneo::x11::XkbKeymap::server());
}

QString Shortcut::description(const paneo::x11::XkbKeymap *keymap) const
{
    QStringList parts = modifierNames(modifiers());
    QString key = keyDisplayText(carbonKeyCode, keymap).value_or(QString(QChar::ReplacementCharacter));
    // A typed character in upper case, as on the key cap; names keep their case.
    parts += key.size() == 1 ? key.toUpper() : key;
    return parts.join(u'+');
}

size_t qHash(const Shortcut &shortcut, size_t seed) noexcept
{
    return qHashMulti(seed, shortcut.carbonModifiers, shortcut.carbonKeyCode);
}

} // namespace LocalKeyboardShortcuts
