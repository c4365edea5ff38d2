#pragma once

#include "KeyboardShortcuts.h"
#include <XkbKeymap.h>

#include <cstdint>
#include <optional>

namespace KeyboardShortcuts {

// A key combination as the X core protocol grabs and reports it.
struct XKeyCombination
{
    uint8_t keycode = 0;
    uint16_t modifiers = 0;

    friend bool operator==(const XKeyCombination &, const XKeyCombination &) = default;
};

// None for keys without an X keycode.
std::optional<XKeyCombination> toX(const Shortcut &shortcut, const paneo::x11::XkbKeymap::ModifierMasks &masks);

// The shortcut of a key event; Caps Lock, Num Lock, pointer buttons and
// unmapped modifiers are left out. None for keys without a virtual key code.
std::optional<Shortcut> fromX(uint8_t keycode, uint16_t state, const paneo::x11::XkbKeymap::ModifierMasks &masks);

} // namespace KeyboardShortcuts
