#include "Key.h"

#include <XkbKeymap.h>

#include <QHash>
#include <QString>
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

const QHash<qint64, QString> &glyphs()
{
    static const QHash<qint64, QString> table{
        {36, u"↩"_s},  {51, u"⌫"_s},  {117, u"⌦"_s}, {119, u"↘"_s}, {53, u"⎋"_s},
        {114, u"?\u20DD"_s}, {115, u"↖"_s}, {49, u"⎵"_s},  {48, u"⇥"_s},  {116, u"⇞"_s},
        {121, u"⇟"_s}, {126, u"↑"_s}, {124, u"→"_s}, {125, u"↓"_s}, {123, u"←"_s},
        {122, u"F1"_s}, {120, u"F2"_s}, {99, u"F3"_s}, {118, u"F4"_s}, {96, u"F5"_s},
        {97, u"F6"_s}, {98, u"F7"_s}, {100, u"F8"_s}, {101, u"F9"_s}, {109, u"F10"_s},
        {103, u"F11"_s}, {111, u"F12"_s}, {105, u"F13"_s}, {107, u"F14"_s}, {113, u"F15"_s},
        {106, u"F16"_s}, {64, u"F17"_s}, {79, u"F18"_s}, {80, u"F19"_s}, {90, u"F20"_s},
    };
    return table;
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
    const QString &text = glyphs().value(rawValue);
    return text.size() > 1 && text.front() == u'F';
}

std::optional<QString> keyDisplayText(qint64 keyCode)
{
    return keyDisplayText(keyCode, paneo::x11::XkbKeymap::server());
}

std::optional<QString> keyDisplayText(qint64 keyCode, const paneo::x11::XkbKeymap *keymap)
{
    if (const auto glyph = glyphs().constFind(keyCode); glyph != glyphs().cend())
        return *glyph;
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
