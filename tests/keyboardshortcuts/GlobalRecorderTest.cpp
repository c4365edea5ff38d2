// Recording a global shortcut on a real server: its own grab, refused keys,
// and combinations another client holds.

#include "WaitUntil.h"
#include "X11Test.h"

#include <KeyboardShortcuts.h>
#include <LocalKeyboardShortcuts.h>
#include <Recorder.h>

#include <QKeyEvent>
#include <QWindow>
#include <QMessageBox>
#include <QSettings>
#include <SettingsFile.h>
#include <QVBoxLayout>
#include <x11/XConnection.h>
#include <x11/XReply.h>
#include <xcb/xcb.h>

using namespace KeyboardShortcuts;
using namespace Qt::Literals::StringLiterals;
using LocalKeyboardShortcuts::Key;
using paneo::test::waitUntil;

namespace {

constexpr uint32_t XK_Control_L = 0xffe3, XK_Alt_L = 0xffe9, XK_j = 0x6a, XK_k = 0x6b;

class GlobalRecorder : public paneo::test::X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat).clear();
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        recorder = new Recorder(name, [this](const std::optional<Shortcut> &s) { changes.push_back(s); });
        layout->addWidget(recorder);
        window->setGeometry(100, 100, 300, 100);
        ASSERT_TRUE(showFocused(*window));
    }

    void TearDown() override
    {
        window.reset();
        X11Test::TearDown();
    }

    bool startRecording()
    {
        const QPoint p = recorder->mapToGlobal(recorder->rect().center());
        bed->click(p.x(), p.y());
        if (!waitUntil([&] { return recorder->isRecording(); }))
            return false;
        // Recording lets go of the grab on the next turn of the event loop;
        // the keys a test types must reach the server after the release.
        QCoreApplication::processEvents();
        xcb_connection_t *c = paneo::x11::XConnection::instance()->xcb();
        return bool(paneo::x11::PendingReply<xcb_get_input_focus_reply>{c, xcb_get_input_focus(c)});
    }

    void press(std::initializer_list<uint32_t> keysyms)
    {
        QList<uint8_t> keycodes;
        for (const uint32_t keysym : keysyms) {
            keycodes.prepend(bed->keycodeForKeysym(keysym));
            bed->pressKey(keycodes.front());
        }
        for (const uint8_t keycode : keycodes)
            bed->releaseKey(keycode);
    }

    QMessageBox *waitForAlert()
    {
        QMessageBox *alert = nullptr;
        waitUntil([&] { return (alert = window->findChild<QMessageBox *>()) && alert->isVisible(); });
        return alert;
    }

    const Name name{u"toggleWidget"_s};
    std::unique_ptr<QWidget> window;
    Recorder *recorder = nullptr;
    std::vector<std::optional<Shortcut>> changes;
};

TEST_F(GlobalRecorder, RecordsItsOwnShortcutWhileItIsGrabbed)
{
    const Shortcut controlAltK(Key::k, Qt::ControlModifier | Qt::AltModifier);
    int presses = 0;
    setShortcut(controlAltK, name);
    onKeyDown(name, window.get(), [&] { ++presses; });
    ASSERT_TRUE(isRegistered(name));

    ASSERT_TRUE(startRecording());
    EXPECT_FALSE(isRegistered(name)) << "the grab would take the key from the recorder";
    press({XK_Control_L, XK_Alt_L, XK_k});
    ASSERT_TRUE(waitUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes.back(), controlAltK);
    EXPECT_EQ(recorder->text(), u"Ctrl+Alt+K"_s);
    ASSERT_TRUE(waitUntil([&] { return isRegistered(name); })) << "grabbed again when recording ends";
    EXPECT_EQ(presses, 0);
}

TEST_F(GlobalRecorder, RefusesAKeyWithoutModifiers)
{
    ASSERT_TRUE(startRecording());
    press({XK_k});
    QMessageBox *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(getShortcut(name), std::nullopt);
    EXPECT_TRUE(changes.empty());
    alert->accept();
}

// Cleared texts fall back to the recorder's own.
TEST_F(GlobalRecorder, RefusesAShortcutOfAnotherNameWithoutTexts)
{
    const Shortcut controlAltK(Key::k, Qt::ControlModifier | Qt::AltModifier);
    setShortcut(controlAltK, Name(u"otherAction"_s));
    recorder->setStringsConfig(std::nullopt);
    ASSERT_TRUE(startRecording());
    press({XK_Control_L, XK_Alt_L, XK_k});
    QMessageBox *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), u"This shortcut is already in use"_s);
    EXPECT_EQ(getShortcut(name), std::nullopt);
    alert->accept();
}

TEST_F(GlobalRecorder, RefusesACombinationAnotherClientHolds)
{
    xcb_connection_t *c = bed->connection();
    xcb_grab_key(c, false, bed->root(), 0x4 | 0x8, bed->keycodeForKeysym(XK_j), XCB_GRAB_MODE_ASYNC,
                 XCB_GRAB_MODE_ASYNC);
    bed->sync();
    ASSERT_TRUE(startRecording());
    // The other client's grab takes the real key press: hand the recorder the event it would see.
    const uint8_t j = bed->keycodeForKeysym(XK_j);
    QKeyEvent event(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier, j, XK_j, 0x4 | 0x8);
    QCoreApplication::sendEvent(window->windowHandle(), &event);
    QMessageBox *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(getShortcut(name), std::nullopt);
    alert->accept();
}

} // namespace
