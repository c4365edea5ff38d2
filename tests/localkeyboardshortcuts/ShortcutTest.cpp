// The shortcut value: key events to virtual keys and modifiers, JSON, equality
// and hashing.

#include <Shortcut.h>
#include <XkbKeymap.h>

#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace LocalKeyboardShortcuts;
using namespace Qt::Literals::StringLiterals;

namespace {

// X keycodes (evdev + 8) of the keys below.
constexpr quint32 xOne = 10, xTab = 23, xK = 45, xX = 53, xKeypad1 = 87, xPrint = 107, xLeft = 113;

struct EventCase {
    const char *what;
    QEvent::Type type;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    quint32 keycode;
    quint32 nativeState;
    std::optional<Shortcut> expected;
};

TEST(ShortcutFromEvent, MapsKeyEventsToVirtualKeyAndCarbonModifiers)
{
    const EventCase cases[] = {
        {"digit without modifiers", QEvent::KeyPress, Qt::Key_1, {}, xOne, 0, Shortcut(18, 0)},
        {"shift+tab", QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier, xTab, 0x1, Shortcut(48, 512)},
        {"control+option+command+X", QEvent::KeyPress, Qt::Key_X,
         Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, xX, 0x4 | 0x8 | 0x40, Shortcut(7, 6400)},
        {"command+shift+K with Caps Lock on", QEvent::KeyPress, Qt::Key_K,
         Qt::MetaModifier | Qt::ShiftModifier, xK, 0x1 | 0x2 | 0x40, Shortcut(40, 768)},
        {"keypad 1 with Num Lock on", QEvent::KeyPress, Qt::Key_1, Qt::KeypadModifier, xKeypad1, 0x10,
         Shortcut(83, 0)},
        {"AltGr is not a shortcut modifier", QEvent::KeyPress, Qt::Key_Left,
         Qt::ControlModifier | Qt::GroupSwitchModifier, xLeft, 0x4 | 0x80, Shortcut(123, 4096)},
        {"key release", QEvent::KeyRelease, Qt::Key_K, Qt::ControlModifier, xK, 0x4, Shortcut(40, 4096)},
        {"shortcut override", QEvent::ShortcutOverride, Qt::Key_K, Qt::AltModifier, xK, 0x8, Shortcut(40, 2048)},
        {"key without a virtual key code", QEvent::KeyPress, Qt::Key_Print, Qt::ControlModifier, xPrint, 0x4,
         std::nullopt},
        {"no native key code", QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, 0, 0, std::nullopt},
    };
    for (const EventCase &c : cases) {
        const QKeyEvent event(c.type, c.qtKey, c.modifiers, c.keycode, 0, c.nativeState);
        EXPECT_EQ(Shortcut::fromEvent(&event), c.expected) << c.what;
    }
}

TEST(ShortcutFromEvent, IgnoresEventsThatAreNoKeyEvents)
{
    const QMouseEvent click(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, {},
                            Qt::ControlModifier);
    EXPECT_EQ(Shortcut::fromEvent(&click), std::nullopt);
    const QEvent focus(QEvent::FocusIn);
    EXPECT_EQ(Shortcut::fromEvent(&focus), std::nullopt);
}

TEST(Shortcut, KeepsOnlyTheFourModifierBits)
{
    EXPECT_EQ(Shortcut(40, 0x100 | 0x200 | 0x400 | 0x10000 | 0x1).carbonModifiers, 0x300);
    EXPECT_EQ(Shortcut(Key::k, Qt::MetaModifier | Qt::KeypadModifier).carbonModifiers, 0x100);
    for (const qint64 bit : {0x100, 0x200, 0x800, 0x1000})
        EXPECT_EQ(carbonModifiers(qtModifiers(bit)), bit);
}

TEST(Shortcut, JsonRoundTripsAndDecodesInAnyMemberOrder)
{
    const Shortcut shortcut(Key::x, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    EXPECT_EQ(Shortcut::fromJsonText(shortcut.toJsonText()), shortcut);

    const std::pair<QByteArray, std::optional<Shortcut>> cases[] = {
        {R"({"carbonKeyCode":40,"carbonModifiers":256})", Shortcut(40, 256)},
        {R"({ "carbonModifiers" : 256 , "carbonKeyCode" : 40 })", Shortcut(40, 256)},
        {R"({"carbonKeyCode":40,"carbonModifiers":256,"extra":true})", Shortcut(40, 256)},
        {R"({"carbonKeyCode":40,"carbonModifiers":65792})", Shortcut(40, 256)},
        {R"({})", std::nullopt},
        {R"({"carbonKeyCode":40})", std::nullopt},
        {R"({"carbonKeyCode":"40","carbonModifiers":256})", std::nullopt},
        {R"({"carbonKeyCode":40.5,"carbonModifiers":256})", std::nullopt},
        {R"({"carbonKeyCode":null,"carbonModifiers":256})", std::nullopt},
        {R"([40,256])", std::nullopt},
        {"5", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Shortcut::fromJsonText(text), expected) << text.constData();
}

TEST(Shortcut, EqualityAndHashCoverBothFields)
{
    EXPECT_EQ(Shortcut(40, 256), Shortcut(40, 256));
    EXPECT_NE(Shortcut(40, 256), Shortcut(40, 512));
    EXPECT_NE(Shortcut(40, 256), Shortcut(41, 256));
    EXPECT_EQ(qHash(Shortcut(40, 256)), qHash(Shortcut(40, 256)));
}

} // namespace
