#include "XKeyMapping.h"

namespace KeyboardShortcuts {

namespace {

struct ModifierLink {
    qint64 carbon;
    uint16_t paneo::x11::XkbKeymap::ModifierMasks::*mask;
};

constexpr ModifierLink modifierLinks[] = {
    {LocalKeyboardShortcuts::CarbonCommand, &paneo::x11::XkbKeymap::ModifierMasks::super},
    {LocalKeyboardShortcuts::CarbonShift, &paneo::x11::XkbKeymap::ModifierMasks::shift},
    {LocalKeyboardShortcuts::CarbonOption, &paneo::x11::XkbKeymap::ModifierMasks::alt},
    {LocalKeyboardShortcuts::CarbonControl, &paneo::x11::XkbKeymap::ModifierMasks::control},
};

} // namespace

std::optional<XKeyCombination> toX(const Shortcut &shortcut, const paneo::x11::XkbKeymap::ModifierMasks &masks)
{
    const std::optional<int> evdev = shortcut.key().evdevCode();
    if (!evdev || *evdev + 8 > 255)
        return std::nullopt;
    XKeyCombination combination{uint8_t(*evdev + 8), 0};
    for (const ModifierLink &link : modifierLinks) {
        if (shortcut.carbonModifiers & link.carbon)
            combination.modifiers |= masks.*link.mask;
    }
    return combination;
}

std::optional<Shortcut> fromX(uint8_t keycode, uint16_t state, const paneo::x11::XkbKeymap::ModifierMasks &masks)
{
    const std::optional<LocalKeyboardShortcuts::Key> key = LocalKeyboardShortcuts::Key::fromXKeycode(keycode);
    if (!key)
        return std::nullopt;
    qint64 carbon = 0;
    for (const ModifierLink &link : modifierLinks) {
        if (masks.*link.mask && (state & masks.*link.mask))
            carbon |= link.carbon;
    }
    return Shortcut(key->rawValue, carbon);
}

} // namespace KeyboardShortcuts
