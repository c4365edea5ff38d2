// Key names and modifier names from a keymap, and what is shown without one.

#include <Key.h>
#include <Shortcut.h>
#include <XkbKeymap.h>

#include <QSet>
#include <gtest/gtest.h>

using namespace LocalKeyboardShortcuts;
using namespace Qt::Literals::StringLiterals;
using paneo::x11::XkbKeymap;

namespace {

const Key allKeys[] = {
    Key::a, Key::b, Key::c, Key::d, Key::e, Key::f, Key::g, Key::h, Key::i, Key::j, Key::k, Key::l, Key::m,
    Key::n, Key::o, Key::p, Key::q, Key::r, Key::s, Key::t, Key::u, Key::v, Key::w, Key::x, Key::y, Key::z,
    Key::zero, Key::one, Key::two, Key::three, Key::four, Key::five, Key::six, Key::seven, Key::eight,
    Key::nine, Key::capsLock, Key::shift, Key::function, Key::control, Key::option, Key::command,
    Key::rightCommand, Key::rightOption, Key::rightControl, Key::rightShift, Key::returnKey, Key::backslash,
    Key::backtick, Key::comma, Key::equal, Key::minus, Key::period, Key::quote, Key::semicolon, Key::slash,
    Key::space, Key::tab, Key::leftBracket, Key::rightBracket, Key::pageUp, Key::pageDown, Key::home,
    Key::end, Key::upArrow, Key::rightArrow, Key::downArrow, Key::leftArrow, Key::escape, Key::deleteKey,
    Key::deleteForward, Key::help, Key::mute, Key::volumeUp, Key::volumeDown, Key::f1, Key::f2, Key::f3,
    Key::f4, Key::f5, Key::f6, Key::f7, Key::f8, Key::f9, Key::f10, Key::f11, Key::f12, Key::f13, Key::f14,
    Key::f15, Key::f16, Key::f17, Key::f18, Key::f19, Key::f20, Key::keypad0, Key::keypad1, Key::keypad2,
    Key::keypad3, Key::keypad4, Key::keypad5, Key::keypad6, Key::keypad7, Key::keypad8, Key::keypad9,
    Key::keypadClear, Key::keypadDecimal, Key::keypadDivide, Key::keypadEnter, Key::keypadEquals,
    Key::keypadMinus, Key::keypadMultiply, Key::keypadPlus,
};

TEST(KeyCodes, EveryNamedKeyRoundTripsThroughEvdev)
{
    EXPECT_EQ(std::size(allKeys), 113u);
    QSet<qint64> codes;
    for (const Key key : allKeys) {
        codes.insert(key.rawValue);
        const std::optional<int> evdev = key.evdevCode();
        ASSERT_TRUE(evdev) << key.rawValue;
        EXPECT_EQ(Key::fromEvdevCode(*evdev), key) << key.rawValue;
        EXPECT_EQ(Key::fromXKeycode(*evdev + 8), key) << key.rawValue;
    }
    EXPECT_EQ(codes.size(), 113) << "two constants share a key code";

    // No evdev code answers for two virtual key codes.
    QSet<int> evdevCodes;
    for (qint64 code = 0; code < 128; ++code) {
        if (const auto evdev = Key(code).evdevCode()) {
            EXPECT_FALSE(evdevCodes.contains(*evdev)) << code;
            evdevCodes.insert(*evdev);
            EXPECT_EQ(Key::fromEvdevCode(*evdev), Key(code));
        }
    }
    EXPECT_EQ(Key::fromEvdevCode(99), std::nullopt) << "Print has no virtual key code";
}

TEST(KeyNames, ReadsModifierMasksFromTheKeymap)
{
    const auto keymap = XkbKeymap::fromNames(u"us"_s);
    ASSERT_TRUE(keymap->isValid());
    const auto masks = keymap->modifierMasks();
    EXPECT_EQ(masks.shift, 0x1);
    EXPECT_EQ(masks.capsLock, 0x2);
    EXPECT_EQ(masks.control, 0x4);
    EXPECT_EQ(masks.alt, 0x8);
    EXPECT_EQ(masks.numLock, 0x10);
    EXPECT_EQ(masks.super, 0x40);
}

TEST(KeyNames, ShowsModifierNamesThenTheKeyAsLinuxDesktopsDo)
{
    const auto us = XkbKeymap::fromNames(u"us"_s);
    ASSERT_TRUE(us->isValid());
    const std::pair<Shortcut, QString> cases[] = {
        {Shortcut(Key::k, Qt::MetaModifier | Qt::ShiftModifier), u"Shift+Super+K"_s},
        {Shortcut(Key::leftArrow, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier), u"Ctrl+Alt+Super+Left"_s},
        {Shortcut(Key::x, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier),
         u"Shift+Ctrl+Alt+Super+X"_s},
        {Shortcut(Key::f5, {}), u"F5"_s},
        {Shortcut(Key::f20, Qt::ShiftModifier), u"Shift+F20"_s},
        {Shortcut(Key::space, Qt::MetaModifier | Qt::ShiftModifier), u"Shift+Super+Space"_s},
        {Shortcut(Key::h, Qt::ControlModifier | Qt::AltModifier), u"Ctrl+Alt+H"_s},
        {Shortcut(Key::pageDown, Qt::ControlModifier), u"Ctrl+Page Down"_s},
        {Shortcut(Key::deleteKey, {}), u"Backspace"_s},
        {Shortcut(Key::escape, {}), u"Escape"_s},
        {Shortcut(Key::returnKey, {}), u"Return"_s},
        {Shortcut(Key::help, {}), u"Insert"_s},
        {Shortcut(Key::one, Qt::ControlModifier), u"Ctrl+1"_s},
        {Shortcut(Key::slash, Qt::AltModifier), u"Alt+/"_s},
        {Shortcut(Key::keypad1, Qt::ControlModifier), u"Ctrl+1"_s},
        {Shortcut(Key::keypadEnter, Qt::ControlModifier), u"Ctrl+Enter"_s},
        {Shortcut(Key::mute, Qt::MetaModifier), u"Super+Mute"_s},
        {Shortcut(200, CarbonCommand), u"Super+\uFFFD"_s},
        {Shortcut(-1, 0), u"\uFFFD"_s},
    };
    for (const auto &[shortcut, text] : cases)
        EXPECT_EQ(shortcut.description(us.get()), text) << shortcut.carbonKeyCode;
}

TEST(KeyNames, LettersStayLatinWhenTheFirstLayoutIsNot)
{
    const auto ruUs = XkbKeymap::fromNames(u"ru,us"_s);
    ASSERT_TRUE(ruUs->isValid());
    EXPECT_EQ(Shortcut(Key::k, Qt::MetaModifier | Qt::ShiftModifier).description(ruUs.get()), u"Shift+Super+K"_s);
    EXPECT_EQ(Shortcut(Key::semicolon, Qt::ControlModifier).description(ruUs.get()), u"Ctrl+;"_s);
    EXPECT_EQ(Shortcut(Key::leftArrow, Qt::ControlModifier).description(ruUs.get()), u"Ctrl+Left"_s);

    // Without a Latin layout the first one is used.
    const auto ru = XkbKeymap::fromNames(u"ru"_s);
    ASSERT_TRUE(ru->isValid());
    EXPECT_EQ(Shortcut(Key::k, Qt::MetaModifier).description(ru.get()), u"Super+Л"_s);
}

TEST(KeyNames, UnknownWithoutKeymap)
{
    EXPECT_EQ(keyDisplayText(Key::k.rawValue, nullptr), std::nullopt);
    EXPECT_EQ(keyDisplayText(Key::tab.rawValue, nullptr), u"Tab"_s);
    EXPECT_EQ(keyDisplayText(Key::f13.rawValue, nullptr), u"F13"_s);
    EXPECT_EQ(modifierNames(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier),
              (QStringList{u"Shift"_s, u"Ctrl"_s, u"Alt"_s, u"Super"_s}));
    EXPECT_EQ(modifierNames({}), QStringList());
}

} // namespace
