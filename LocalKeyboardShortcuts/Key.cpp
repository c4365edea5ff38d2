#include "Key.h"

#include <XkbKeymap.h>

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace LocalKeyboardShortcuts {

namespace {

// kVK code -> Linux input code (linux/input-event-codes.h). Where a Mac key has
// no PC twin it sits where Mac keyboards put it: Clear on Num Lock, Help on Insert.
constexpr std::pair<int, int> evdevTable[] = {
    {0, 30},   {1, 31},   {2, 32},   {3, 33},    {4, 35},   {5, 34},   {6, 44},   {7, 45},
    {8, 46},   {9, 47},   {10, 86},  {11, 48},   {12, 16},  {13, 17},  {14, 18},  {15, 19},
    {16, 21},  {17, 20},  {18, 2},   {19, 3},    {20, 4},   {21, 5},   {22, 7},   {23, 6},
    {24, 13},  {25, 10},  {26, 8},   {27, 12},   {28, 9},   {29, 11},  {30, 27},  {31, 24},
    {32, 22},  {33, 26},  {34, 23},  {35, 25},   {36, 28},  {37, 38},  {38, 36},  {39, 40},
    {40, 37},  {41, 39},  {42, 43},  {43, 51},   {44, 53},  {45, 49},  {46, 50},  {47, 52},
    {48, 15},  {49, 57},  {50, 41},  {51, 14},   {53, 1},   {54, 126}, {55, 125}, {56, 42},
    {57, 58},  {58, 56},  {59, 29},  {60, 54},   {61, 100}, {62, 97},  {63, 464}, {64, 187},
    {65, 83},  {67, 55},  {69, 78},  {71, 69},   {72, 115}, {73, 114}, {74, 113}, {75, 98},
    {76, 96},  {78, 74},  {79, 188}, {80, 189},  {81, 117}, {82, 82},  {83, 79},  {84, 80},
    {85, 81},  {86, 75},  {87, 76},  {88, 77},   {89, 71},  {90, 190}, {91, 72},  {92, 73},
    {93, 124}, {94, 89},  {95, 95},  {96, 63},   {97, 64},  {98, 65},  {99, 61},  {100, 66},
    {101, 67}, {102, 123}, {103, 87}, {104, 122}, {105, 183}, {106, 186}, {107, 184}, {109, 68},
    {111, 88}, {113, 185}, {114, 110}, {115, 102}, {116, 104}, {117, 111}, {118, 62}, {119, 107},
    {120, 60}, {121, 109}, {122, 59}, {123, 105}, {124, 106}, {125, 108}, {126, 103},
};

struct KeyName {
    qint64 code;
    const char *name; // translated in the "Shortcut" context, as desktops name the keys
};

// Keys that type no text, by the names Linux desktops show in their shortcut editors.
constexpr KeyName keyNames[] = {
    {36, QT_TRANSLATE_NOOP("Shortcut", "Return")},
    {51, QT_TRANSLATE_NOOP("Shortcut", "Backspace")},
    {117, QT_TRANSLATE_NOOP("Shortcut", "Delete")},
    {114, QT_TRANSLATE_NOOP("Shortcut", "Insert")},
    {115, QT_TRANSLATE_NOOP("Shortcut", "Home")},
    {119, QT_TRANSLATE_NOOP("Shortcut", "End")},
    {116, QT_TRANSLATE_NOOP("Shortcut", "Page Up")},
    {121, QT_TRANSLATE_NOOP("Shortcut", "Page Down")},
    {53, QT_TRANSLATE_NOOP("Shortcut", "Escape")},
    {49, QT_TRANSLATE_NOOP("Shortcut", "Space")},
    {48, QT_TRANSLATE_NOOP("Shortcut", "Tab")},
    {126, QT_TRANSLATE_NOOP("Shortcut", "Up")},
    {125, QT_TRANSLATE_NOOP("Shortcut", "Down")},
    {123, QT_TRANSLATE_NOOP("Shortcut", "Left")},
    {124, QT_TRANSLATE_NOOP("Shortcut", "Right")},
    {76, QT_TRANSLATE_NOOP("Shortcut", "Enter")},
    {74, QT_TRANSLATE_NOOP("Shortcut", "Mute")},
    {72, QT_TRANSLATE_NOOP("Shortcut", "Volume Up")},
    {73, QT_TRANSLATE_NOOP("Shortcut", "Volume Down")},
};

// F1 to F20, in order.
constexpr qint64 functionKeys[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109,
                                   103, 111, 105, 107, 113, 106, 64, 79, 80, 90};

std::optional<QString> keyName(qint64 code)
{
    for (const KeyName &key : keyNames) {
        if (key.code == code)
            return QCoreApplication::translate("Shortcut", key.name);
    }
    if (const auto *f = std::ranges::find(functionKeys, code); f != std::ranges::end(functionKeys))
        return u"F%1"_s.arg(f - std::ranges::begin(functionKeys) + 1);
    return std::nullopt;
}

} // namespace

std::optional<int> Key::evdevCode() const
{
    for (const auto &[kvk, evdev] : evdevTable) {
        if (kvk == rawValue)
            return evdev;
    }
    return std::nullopt;
}

std::optional<Key> Key::fromEvdevCode(int evdevCode)
{
    for (const auto &[kvk, evdev] : evdevTable) {
        if (evdev == evdevCode)
            return Key(kvk);
    }
    return std::nullopt;
}

std::optional<Key> Key::fromXKeycode(int keycode)
{
    return fromEvdevCode(keycode - 8);
}

bool Key::isModifier() const
{
    return rawValue >= Key::rightCommand.rawValue && rawValue <= Key::function.rawValue;
}

bool Key::isFunctionKey() const
{
    return std::ranges::find(functionKeys, rawValue) != std::ranges::end(functionKeys);
}

std::optional<QString> keyDisplayText(qint64 keyCode)
{
    return keyDisplayText(keyCode, paneo::x11::XkbKeymap::server());
}

std::optional<QString> keyDisplayText(qint64 keyCode, const paneo::x11::XkbKeymap *keymap)
{
    if (std::optional<QString> name = keyName(keyCode))
        return name;
    const std::optional<int> evdev = Key(keyCode).evdevCode();
    if (!evdev || !keymap)
        return std::nullopt;
    QString text = keymap->latinText(uint32_t(*evdev + 8));
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

bool isModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

} // namespace LocalKeyboardShortcuts
