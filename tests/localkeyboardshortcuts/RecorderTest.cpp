// The shortcut recorder widget on a real server: recording, the keys that end
// or clear it, clicks that end it, and shortcuts already in use.

#include "WaitUntil.h"
#include "X11Test.h"

#include <LocalKeyboardShortcuts.h>
#include <RecorderCocoa.h>

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <SettingsFile.h>
#include <QVBoxLayout>
#include <QWidget>

using namespace LocalKeyboardShortcuts;
using namespace Qt::Literals::StringLiterals;
using paneo::test::waitUntil;

namespace {

constexpr uint32_t XK_Control_L = 0xffe3, XK_Escape = 0xff1b, XK_Tab = 0xff09, XK_BackSpace = 0xff08, XK_1 = 0x31,
                   XK_k = 0x6b;

class Recorder : public paneo::test::X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat).clear();
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(40, 40, 40, 40);
        recorder = new RecorderCocoa(name, [this](const std::optional<Shortcut> &s) { changes.push_back(s); });
        next = new QLineEdit;
        layout->addWidget(recorder);
        layout->addWidget(next);
        // An application shortcut that must stay quiet while the recorder records.
        auto *action = new QAction(window.get());
        action->setShortcut(QKeySequence(u"Ctrl+K"_s));
        QObject::connect(action, &QAction::triggered, [this] { ++actionTriggered; });
        window->addAction(action);
        window->setGeometry(100, 100, 300, 200);
        ASSERT_TRUE(showFocused(*window) || activateByClick());
    }

    void TearDown() override
    {
        window.reset();
        X11Test::TearDown();
    }

    bool activateByClick()
    {
        bed->click(window->geometry().right() - 5, window->geometry().bottom() - 5);
        return waitUntil([&] { return window->isActiveWindow(); });
    }

    QPoint recorderPoint(int dx = 0, int dy = 0) const
    {
        return recorder->mapToGlobal(QPoint(recorder->width() / 2 + dx, recorder->height() / 2 + dy));
    }

    bool startRecording()
    {
        const QPoint p = recorderPoint();
        bed->click(p.x(), p.y());
        return waitUntil([&] { return recorder->isRecording() && isRecorderActive(); });
    }

    void tap(uint32_t keysym, bool withControl = false)
    {
        const uint8_t control = bed->keycodeForKeysym(XK_Control_L);
        const uint8_t key = bed->keycodeForKeysym(keysym);
        if (withControl)
            bed->pressKey(control);
        bed->pressKey(key);
        bed->releaseKey(key);
        if (withControl)
            bed->releaseKey(control);
    }

    const Name name{u"layout-1"_s};
    const Shortcut controlK{Key::k, Qt::ControlModifier};
    std::unique_ptr<QWidget> window;
    RecorderCocoa *recorder = nullptr;
    QLineEdit *next = nullptr;
    std::vector<std::optional<Shortcut>> changes;
    int actionTriggered = 0;
};

TEST_F(Recorder, RecordsAndConsumesTheKey)
{
    EXPECT_FALSE(recorder->isRecording()) << "a newly shown window does not hand its first focus to the recorder";
    ASSERT_TRUE(startRecording());
    tap(XK_k, true);
    ASSERT_TRUE(waitUntil([&] { return !recorder->isRecording(); }));
    EXPECT_EQ(getShortcut(name), controlK);
    EXPECT_EQ(recorder->text(), u"Ctrl+K"_s);
    EXPECT_EQ(changes, (std::vector<std::optional<Shortcut>>{controlK}));
    EXPECT_FALSE(isRecorderActive());
    EXPECT_EQ(actionTriggered, 0) << "the window's Ctrl+K must not fire";

    // A key without modifiers is a shortcut too, and its character is not typed.
    ASSERT_TRUE(startRecording());
    tap(XK_1);
    ASSERT_TRUE(waitUntil([&] { return !recorder->isRecording(); }));
    EXPECT_EQ(getShortcut(name), Shortcut(Key::one, {}));
    EXPECT_EQ(recorder->text(), u"1"_s);
}

TEST_F(Recorder, EscapeAndTabEndRecordingWithoutAChange)
{
    setShortcut(controlK, name);
    recorder->setShortcutName(Name(u"other"_s));
    recorder->setShortcutName(name);
    EXPECT_EQ(recorder->text(), u"Ctrl+K"_s);

    ASSERT_TRUE(startRecording());
    tap(XK_Escape);
    ASSERT_TRUE(waitUntil([&] { return !recorder->isRecording(); }));
    EXPECT_FALSE(recorder->hasFocus());

    ASSERT_TRUE(startRecording());
    tap(XK_Tab);
    ASSERT_TRUE(waitUntil([&] { return next->hasFocus(); }));
    EXPECT_FALSE(recorder->isRecording());

    EXPECT_EQ(getShortcut(name), controlK);
    EXPECT_EQ(recorder->text(), u"Ctrl+K"_s);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(next->text().isEmpty());
    EXPECT_EQ(recorder->placeholderText(), u"record_shortcut"_s);
}

TEST_F(Recorder, ShowsTheRecordHintInPlaceOfTheStoredShortcutWhileRecording)
{
    recorder->setStringsConfig(Strings{u"In use"_s, u"Choose another"_s, u"Press shortcut"_s, u"Record"_s});
    setShortcut(controlK, name);
    recorder->setShortcutName(Name(u"other"_s));
    recorder->setShortcutName(name);

    ASSERT_TRUE(startRecording());
    ASSERT_TRUE(waitUntil([&] { return recorder->text().isEmpty(); })) << "the hint shows after a click";
    EXPECT_EQ(recorder->placeholderText(), u"Press shortcut"_s);
    tap(XK_Escape);
    ASSERT_TRUE(waitUntil([&] { return !recorder->isRecording(); }));
    EXPECT_EQ(recorder->text(), u"Ctrl+K"_s) << "the stored shortcut comes back";

    recorder->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return recorder->isRecording(); }));
    EXPECT_TRUE(recorder->text().isEmpty()) << "and when Tab brings the focus";
    tap(XK_Escape);
    ASSERT_TRUE(waitUntil([&] { return !recorder->isRecording(); }));

    // The clear button still removes the shortcut, and recording goes on with the hint.
    const QPoint clearButton = recorder->mapToGlobal(QPoint(recorder->width() - recorder->height() / 2,
                                                            recorder->height() / 2));
    bed->click(clearButton.x(), clearButton.y());
    ASSERT_TRUE(waitUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(getShortcut(name), std::nullopt);
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_TRUE(recorder->text().isEmpty());
}

TEST_F(Recorder, BackspaceRemovesTheShortcutAndKeepsRecording)
{
    setShortcut(controlK, name);
    recorder->setShortcutName(Name(u"other"_s));
    recorder->setShortcutName(name);
    ASSERT_TRUE(startRecording());
    tap(XK_BackSpace);
    ASSERT_TRUE(waitUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes.back(), std::nullopt);
    EXPECT_EQ(getShortcut(name), std::nullopt);
    EXPECT_TRUE(recorder->text().isEmpty());
    EXPECT_TRUE(recorder->isRecording());
}

TEST_F(Recorder, OnlyAClickFartherThanThreePixelsEndsRecording)
{
    ASSERT_TRUE(startRecording());
    const QPoint topLeft = recorder->mapToGlobal(QPoint(0, 0));
    bed->click(topLeft.x() - 2, topLeft.y() + recorder->height() / 2);
    tap(XK_k, true);
    ASSERT_TRUE(waitUntil([&] { return !changes.empty(); })) << "a click within 3 px keeps recording";
    EXPECT_EQ(getShortcut(name), controlK);

    ASSERT_TRUE(startRecording());

    bed->click(topLeft.x() - 10, topLeft.y() + recorder->height() / 2);
    EXPECT_TRUE(waitUntil([&] { return !recorder->isRecording(); }));
    EXPECT_FALSE(isRecorderActive());
}

TEST_F(Recorder, RefusesAShortcutInUseWithAWarning)
{
    recorder->setStringsConfig(Strings{u"In use"_s, u"Choose another"_s, u"Press"_s, u"Record"_s});
    EXPECT_EQ(recorder->placeholderText(), u"Record"_s);
    setShortcut(controlK, Name(u"layout-2"_s));

    ASSERT_TRUE(startRecording());
    EXPECT_EQ(recorder->placeholderText(), u"Press"_s);
    tap(XK_k, true);
    QMessageBox *alert = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (alert = window->findChild<QMessageBox *>()) && alert->isVisible(); }));
    EXPECT_EQ(alert->text(), u"In use"_s);
    EXPECT_EQ(alert->informativeText(), u"Choose another"_s);
    EXPECT_EQ(getShortcut(name), std::nullopt);
    EXPECT_TRUE(recorder->text().isEmpty());
    EXPECT_TRUE(changes.empty());

    alert->accept();
    window->activateWindow(); // what the window manager does once the alert is gone
    EXPECT_TRUE(waitUntil([&] { return recorder->isRecording(); })) << "recording goes on after the warning";
}

} // namespace
