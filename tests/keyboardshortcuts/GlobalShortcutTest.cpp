// Global shortcuts as data: X key events to virtual keys and modifiers, refused
// keys, and their stored JSON.

#include <KeyboardShortcuts.h>
#include <XKeyMapping.h>
#include <XkbKeymap.h>

#include <QSettings>
#include <SettingsFile.h>
#include <gtest/gtest.h>

using namespace KeyboardShortcuts;
using namespace Qt::Literals::StringLiterals;
using LocalKeyboardShortcuts::Key;

namespace {

QSettings settings()
{
    return QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
}

// X keycodes (evdev + 8) and core modifier bits.
constexpr uint8_t xK = 45, xF5 = 71, xPrint = 107;
constexpr uint16_t shift = 0x1, lock = 0x2, control = 0x4, mod1 = 0x8, mod2 = 0x10, mod4 = 0x40, mod5 = 0x80,
                   button1 = 0x100;

TEST(GlobalKeyEvents, MapXKeyEventsToVirtualKeyAndCarbonModifiers)
{
    const auto keymap = paneo::x11::XkbKeymap::fromNames(u"us"_s);
    ASSERT_TRUE(keymap->isValid());
    const auto masks = keymap->modifierMasks();
    struct Case {
        const char *what;
        uint8_t keycode;
        uint16_t state;
        std::optional<Shortcut> expected;
    } const cases[] = {
        {"Super+Shift", xK, mod4 | shift, Shortcut(40, 256 | 512)},
        {"Control+Alt", xK, control | mod1, Shortcut(40, 4096 | 2048)},
        {"Caps Lock and Num Lock are ignored", xK, control | lock | mod2, Shortcut(40, 4096)},
        {"pointer buttons are ignored", xK, mod4 | button1, Shortcut(40, 256)},
        {"AltGr (Mod5) is no shortcut modifier", xK, control | mod5, Shortcut(40, 4096)},
        {"F5 alone", xF5, 0, Shortcut(96, 0)},
        {"key without a virtual key code", xPrint, control, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fromX(c.keycode, c.state, masks), c.expected) << c.what;
        if (c.expected) {
            const auto combination = toX(*c.expected, masks);
            ASSERT_TRUE(combination) << c.what;
            EXPECT_EQ(combination->keycode, c.keycode) << c.what;
            EXPECT_EQ(combination->modifiers, c.state & (shift | control | mod1 | mod4)) << c.what;
        }
    }
}

TEST(GlobalShortcutRules, RefusesKeysWithoutARealModifier)
{
    const std::pair<Shortcut, Refusal> cases[] = {
        {Shortcut(Key::k, {}), Refusal::NeedsModifier},
        {Shortcut(Key::k, Qt::ShiftModifier), Refusal::NeedsModifier},
        {Shortcut(Key::space, Qt::ShiftModifier), Refusal::NeedsModifier},
        {Shortcut(Key::k, Qt::ControlModifier), Refusal::None},
        {Shortcut(Key::k, Qt::ShiftModifier | Qt::MetaModifier), Refusal::None},
        {Shortcut(Key::f5, {}), Refusal::None},
        {Shortcut(Key::f13, Qt::ShiftModifier), Refusal::None},
        {Shortcut(Key::command, Qt::ControlModifier), Refusal::NoKey},
        {Shortcut(Key::function, Qt::ControlModifier), Refusal::NoKey},
        {Shortcut(200, LocalKeyboardShortcuts::CarbonControl), Refusal::NoKey},
    };
    for (const auto &[shortcut, refusal] : cases)
        EXPECT_EQ(validate(shortcut), refusal) << shortcut.carbonKeyCode << ' ' << shortcut.carbonModifiers;
}

class GlobalShortcutStorage : public testing::Test
{
protected:
    void SetUp() override { settings().clear(); }
    void TearDown() override { settings().clear(); }

    const Shortcut controlAltK{Key::k, Qt::ControlModifier | Qt::AltModifier};
    const Shortcut toggleDefault{Key::space, Qt::ShiftModifier | Qt::MetaModifier};
};

TEST_F(GlobalShortcutStorage, StoresJsonTextUnderItsPrefix)
{
    const Name name(u"layout-1"_s);
    ASSERT_TRUE(setShortcut(controlAltK, name));
    EXPECT_EQ(getShortcut(name), controlAltK);
    EXPECT_EQ(Shortcut::fromJsonText(settings().value(u"KeyboardShortcuts_layout-1"_s).toString().toUtf8()),
              controlAltK);

    EXPECT_FALSE(setShortcut(Shortcut(Key::k, Qt::ShiftModifier), name));
    EXPECT_EQ(getShortcut(name), controlAltK) << "a refused shortcut changes nothing";

    ASSERT_TRUE(setShortcut(std::nullopt, name));
    EXPECT_FALSE(settings().contains(u"KeyboardShortcuts_layout-1"_s));
}

TEST_F(GlobalShortcutStorage, ReadsZeroFalseAndGarbageAsNoShortcut)
{
    for (const QVariant &value : {QVariant(0), QVariant(false), QVariant(u"{}"_s), QVariant(u"garbage"_s)}) {
        settings().setValue(u"KeyboardShortcuts_x"_s, value);
        EXPECT_EQ(getShortcut(Name(u"x"_s)), std::nullopt) << value.toString().toStdString();
    }
    EXPECT_EQ(getShortcut(Name(u"missing"_s)), std::nullopt);
}

TEST_F(GlobalShortcutStorage, NameWithDefaultStoresItOnlyWhenNothingIsStored)
{
    const Name toggle(u"toggleWidget"_s, toggleDefault);
    EXPECT_EQ(toggle.shortcut(), toggleDefault);

    setShortcut(controlAltK, toggle);
    EXPECT_EQ(Name(u"toggleWidget"_s, toggleDefault).shortcut(), controlAltK);

    reset(toggle, Name(u"other"_s));
    EXPECT_EQ(toggle.shortcut(), toggleDefault);
    EXPECT_FALSE(settings().contains(u"KeyboardShortcuts_other"_s));
}

} // namespace
