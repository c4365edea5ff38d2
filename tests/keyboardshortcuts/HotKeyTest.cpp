// Global hot keys grabbed on a real server: lock keys, held keys, reset,
// taken combinations, recording and keymap changes.

#include "LogCapture.h"
#include "WaitUntil.h"
#include "X11Test.h"

#include <HotKeyRegistry.h>
#include <KeyboardShortcuts.h>
#include <LocalKeyboardShortcuts.h>
#include <XConnection.h>
#include <XReply.h>

#include <QSettings>
#include <SettingsFile.h>
#include <QSignalSpy>
#include <xcb/xcb.h>

using namespace KeyboardShortcuts;
using namespace Qt::Literals::StringLiterals;
using LocalKeyboardShortcuts::Key;
using paneo::test::waitUntil;

namespace {

constexpr uint32_t XK_Control_L = 0xffe3, XK_Alt_L = 0xffe9, XK_Num_Lock = 0xff7f, XK_j = 0x6a, XK_k = 0x6b;
constexpr uint16_t controlMask = 0x4, mod1Mask = 0x8, mod2Mask = 0x10;

// Counts the presses of one key that reach the application. Made before the
// registry, it sees them ahead of the registry, which takes them.
class KeyPresses : public paneo::x11::XEventFilter
{
public:
    explicit KeyPresses(uint8_t keycode)
        : m_keycode(keycode)
    {
        paneo::x11::XConnection::instance()->installEventFilter(this);
    }
    ~KeyPresses() override { paneo::x11::XConnection::instance()->removeEventFilter(this); }
    KeyPresses(const KeyPresses &) = delete;
    KeyPresses &operator=(const KeyPresses &) = delete;

    bool xcbEvent(const xcb_generic_event_t *event) override
    {
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS
            && reinterpret_cast<const xcb_key_press_event_t *>(event)->detail == m_keycode)
            ++m_count;
        return false;
    }
    int count() const { return m_count; }

private:
    uint8_t m_keycode;
    int m_count = 0;
};

class HotKeys : public paneo::test::X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat).clear();
    }

    // Control+Alt+key through XTest.
    void pressControlAlt(uint32_t keysym)
    {
        const uint8_t control = bed->keycodeForKeysym(XK_Control_L);
        const uint8_t alt = bed->keycodeForKeysym(XK_Alt_L);
        const uint8_t key = bed->keycodeForKeysym(keysym);
        bed->pressKey(control);
        bed->pressKey(alt);
        bed->pressKey(key);
        bed->releaseKey(key);
        bed->releaseKey(alt);
        bed->releaseKey(control);
    }

    void toggleNumLock()
    {
        const uint8_t numLock = bed->keycodeForKeysym(XK_Num_Lock);
        bed->pressKey(numLock);
        bed->releaseKey(numLock);
    }

    // Whether the test bed's own connection can grab the combination on the root.
    bool otherClientCanGrab(uint8_t keycode, uint16_t modifiers)
    {
        // Requests of two clients meet in any order: let the server finish ours first.
        xcb_connection_t *ours = paneo::x11::XConnection::instance()->xcb();
        paneo::x11::takeReply(ours, xcb_get_input_focus(ours), &xcb_get_input_focus_reply);
        xcb_connection_t *c = bed->connection();
        const paneo::x11::XReply<xcb_generic_error_t> error{xcb_request_check(
            c, xcb_grab_key_checked(c, false, bed->root(), modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_ASYNC))};
        const bool grabbed = !error;
        if (grabbed)
            xcb_ungrab_key(c, keycode, bed->root(), modifiers);
        bed->sync();
        return grabbed;
    }

    const Name layout{u"layout-1"_s};
    const Name other{u"layout-2"_s};
    const Shortcut controlAltK{Key::k, Qt::ControlModifier | Qt::AltModifier};
    const Shortcut controlAltJ{Key::j, Qt::ControlModifier | Qt::AltModifier};
};

TEST_F(HotKeys, FiresWithNumLockOffAndOn)
{
    int presses = 0;
    QObject context;
    ASSERT_TRUE(setShortcut(controlAltK, layout));
    onKeyDown(layout, &context, [&] { ++presses; });
    ASSERT_TRUE(isRegistered(layout));

    pressControlAlt(XK_k);
    ASSERT_TRUE(waitUntil([&] { return presses == 1; }));

    toggleNumLock();
    pressControlAlt(XK_k);
    ASSERT_TRUE(waitUntil([&] { return presses == 2; }));
    toggleNumLock();
}

TEST_F(HotKeys, HeldKeyFiresOnce)
{
    const uint8_t control = bed->keycodeForKeysym(XK_Control_L);
    const uint8_t alt = bed->keycodeForKeysym(XK_Alt_L);
    const uint8_t k = bed->keycodeForKeysym(XK_k);
    ASSERT_FALSE(HotKeyRegistry::existing());
    const KeyPresses pressesOfK(k);

    int presses = 0;
    int others = 0;
    QObject context;
    setShortcut(controlAltK, layout);
    setShortcut(controlAltJ, other);
    onKeyDown(layout, &context, [&] { ++presses; });
    onKeyDown(other, &context, [&] { ++others; });
    // Auto-repeat after 50 ms, 50 times a second.
    ASSERT_EQ(bed->run(u"xset"_s, {u"r"_s, u"rate"_s, u"50"_s, u"50"_s}), 0);

    bed->pressKey(control);
    bed->pressKey(alt);
    bed->pressKey(k);
    ASSERT_TRUE(waitUntil([&] { return pressesOfK.count() >= 4; })) << "held, the key repeats";
    bed->releaseKey(k);
    bed->releaseKey(alt);
    bed->releaseKey(control);
    pressControlAlt(XK_j);
    ASSERT_TRUE(waitUntil([&] { return others == 1; }));
    EXPECT_EQ(presses, 1);
}

TEST_F(HotKeys, StopsAfterResetAndWhenTheContextEnds)
{
    int presses = 0;
    int others = 0;
    auto context = std::make_unique<QObject>();
    QObject otherContext;
    setShortcut(controlAltK, layout);
    setShortcut(controlAltJ, other);
    onKeyDown(layout, context.get(), [&] { ++presses; });
    onKeyDown(other, &otherContext, [&] { ++others; });

    reset(layout);
    EXPECT_FALSE(isRegistered(layout));
    EXPECT_TRUE(otherClientCanGrab(bed->keycodeForKeysym(XK_k), controlMask | mod1Mask)) << "the grab is released";
    pressControlAlt(XK_k);
    pressControlAlt(XK_j);
    ASSERT_TRUE(waitUntil([&] { return others == 1; }));
    EXPECT_EQ(presses, 0);

    // A handler ends with its context.
    setShortcut(controlAltK, layout);
    ASSERT_TRUE(isRegistered(layout));
    context.reset();
    removeHandler(other); // any change drops handlers whose context is gone
    EXPECT_FALSE(isRegistered(layout));
}

TEST_F(HotKeys, ReplacingAllHandlersKeepsTheGrabsThatStayAndLetsTheOthersGo)
{
    int presses = 0;
    QObject context;
    setShortcut(controlAltK, layout);
    setShortcut(controlAltJ, other);
    onKeyDown(layout, &context, [] {});
    onKeyDown(other, &context, [] {});
    ASSERT_TRUE(isRegistered(layout) && isRegistered(other));

    removeAllHandlers();
    onKeyDown(layout, &context, [&] { ++presses; });

    EXPECT_TRUE(waitUntil([&] { return otherClientCanGrab(bed->keycodeForKeysym(XK_j), controlMask | mod1Mask); }))
        << "a combination no handler wants is let go by itself";
    EXPECT_FALSE(otherClientCanGrab(bed->keycodeForKeysym(XK_k), controlMask | mod1Mask)) << "the one kept stays ours";
    EXPECT_TRUE(isRegistered(layout));
    EXPECT_FALSE(isRegistered(other));
    pressControlAlt(XK_k);
    ASSERT_TRUE(waitUntil([&] { return presses == 1; }));
}

TEST_F(HotKeys, ReportsAShortcutAnotherClientHolds)
{
    xcb_connection_t *c = bed->connection();
    const uint8_t j = bed->keycodeForKeysym(XK_j);
    xcb_grab_key(c, false, bed->root(), controlMask | mod1Mask, j, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bed->sync();

    QSignalSpy failures(HotKeyRegistry::instance(), &HotKeyRegistry::registrationFailed);
    const paneo::test::LogCapture log("paneo.keyboardshortcuts");
    QObject context;
    setShortcut(controlAltJ, layout);
    onKeyDown(layout, &context, [] {});

    EXPECT_FALSE(isRegistered(layout));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.at(0).at(0).toString(), layout.rawValue);
    EXPECT_EQ(failures.at(0).at(2).value<Refusal>(), Refusal::Taken);
    onKeyDown(layout, &context, [] {}); // every change of the handlers tries the grab again
    EXPECT_TRUE(waitUntil([&] { return failures.size() == 2; })) << "each failure is reported, unasked";
    EXPECT_EQ(log.count(u"Cannot register the shortcut"_s), 1) << "and logged once";
    EXPECT_EQ(HotKeyRegistry::instance()->probe(controlAltJ), Refusal::Taken);
    // Nothing of the refused shortcut stays grabbed, whichever lock variant it was.
    EXPECT_TRUE(otherClientCanGrab(j, controlMask | mod1Mask | mod2Mask));
}

TEST_F(HotKeys, NamesSharingARefusedShortcutAreAllReported)
{
    xcb_connection_t *c = bed->connection();
    xcb_grab_key(c, false, bed->root(), controlMask | mod1Mask, bed->keycodeForKeysym(XK_j), XCB_GRAB_MODE_ASYNC,
                 XCB_GRAB_MODE_ASYNC);
    bed->sync();

    QSignalSpy failures(HotKeyRegistry::instance(), &HotKeyRegistry::registrationFailed);
    QObject context;
    setShortcut(controlAltJ, layout);
    setShortcut(controlAltJ, other);
    onKeyDown(layout, &context, [] {});
    onKeyDown(other, &context, [] {}); // rides on the first name's unanswered grab

    EXPECT_FALSE(isRegistered(layout));
    EXPECT_FALSE(isRegistered(other));
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures.at(1).at(0).toString(), other.rawValue);
}

TEST_F(HotKeys, StepAsideWhileARecorderRecords)
{
    QObject context;
    setShortcut(controlAltK, layout);
    onKeyDown(layout, &context, [] {});
    ASSERT_TRUE(isRegistered(layout));

    LocalKeyboardShortcuts::setRecorderActive(true);
    EXPECT_FALSE(isRegistered(layout));
    EXPECT_TRUE(otherClientCanGrab(bed->keycodeForKeysym(XK_k), controlMask | mod1Mask));
    LocalKeyboardShortcuts::setRecorderActive(false);
    EXPECT_TRUE(isRegistered(layout));
}

TEST_F(HotKeys, GrabsAgainAfterAKeymapChange)
{
    int presses = 0;
    QObject context;
    setShortcut(controlAltK, layout);
    onKeyDown(layout, &context, [&] { ++presses; });

    QSignalSpy keymapChanges(paneo::x11::XkbKeymap::server(), &paneo::x11::XkbKeymap::changed);
    ASSERT_EQ(bed->run(u"setxkbmap"_s, {u"-layout"_s, u"de"_s}), 0);
    ASSERT_TRUE(waitUntil([&] { return !keymapChanges.isEmpty(); }));
    EXPECT_TRUE(isRegistered(layout));

    pressControlAlt(XK_k);
    ASSERT_TRUE(waitUntil([&] { return presses == 1; }));
}

TEST_F(HotKeys, KeepsItsGrabsThroughAKeymapChangeThatMovesNoShortcut)
{
    // The server announces a keymap whenever another keyboard types; letting
    // go of the grabs then would lose a shortcut pressed before they are back.
    int presses = 0;
    QObject context;
    setShortcut(controlAltK, layout);
    onKeyDown(layout, &context, [&] { ++presses; });
    ASSERT_TRUE(isRegistered(layout));

    const paneo::test::LogCapture log("paneo.keyboardshortcuts");
    QSignalSpy keymapChanges(paneo::x11::XkbKeymap::server(), &paneo::x11::XkbKeymap::changed);
    ASSERT_EQ(bed->run(u"xmodmap"_s, {u"-e"_s, u"keycode 200 = F20"_s}), 0);
    ASSERT_TRUE(waitUntil([&] { return !keymapChanges.isEmpty(); }));
    EXPECT_TRUE(isRegistered(layout));
    EXPECT_FALSE(log.contains(u"Global shortcuts in place"_s)) << "no grab was made again";

    pressControlAlt(XK_k);
    ASSERT_TRUE(waitUntil([&] { return presses == 1; }));
}

TEST_F(HotKeys, MovingNumLockToAnotherModifierLetsGoOfTheOldVariants)
{
    constexpr uint16_t mod3Mask = 0x20;
    QObject context;
    setShortcut(controlAltK, layout);
    onKeyDown(layout, &context, [] {});
    ASSERT_TRUE(isRegistered(layout));
    const uint8_t k = bed->keycodeForKeysym(XK_k);
    ASSERT_FALSE(otherClientCanGrab(k, controlMask | mod1Mask | mod2Mask));

    QSignalSpy keymapChanges(paneo::x11::XkbKeymap::server(), &paneo::x11::XkbKeymap::changed);
    ASSERT_EQ(bed->run(u"xmodmap"_s, {u"-e"_s, u"clear mod2"_s, u"-e"_s, u"add mod3 = Num_Lock"_s}), 0);
    ASSERT_TRUE(waitUntil([&] { return !keymapChanges.isEmpty(); }));
    ASSERT_TRUE(isRegistered(layout));
    EXPECT_TRUE(otherClientCanGrab(k, controlMask | mod1Mask | mod2Mask)) << "the old NumLock variant is let go";
    EXPECT_FALSE(otherClientCanGrab(k, controlMask | mod1Mask | mod3Mask)) << "the new one is held";
}

} // namespace
