// The Shortcuts pane on a real X server with the main window's shortcut
// handlers: a shortcut recorded for "maximize" in the pane fires from an
// XTest press and maximises the focused client.

#include "WiredMainWindowController.h"
#include "placement/QuickAction.h"
#include "settings/ShortcutsViewController.h"

#include <KeyboardShortcuts.h>
#include <QtPrinters.h>
#include <Recorder.h>
#include <WaitUntil.h>
#include <X11Test.h>
#include <x11/XConnection.h>

#include <QApplication>
#include <X11/keysym.h>

using namespace paneo;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class ShortcutsPaneX11Test : public X11Test
{
protected:
    // Control+Alt+M through XTest.
    void pressShortcut() { pressKeys({XK_Control_L, XK_Alt_L, XK_m}); }
};

// The same Control+Alt+M press is sent twice: first while the recorder has focus, so the pane
// stores it for maximize, then with the client active, so the registered grab maximises it.
TEST_F(ShortcutsPaneX11Test, AMaximizeShortcutRecordedInThePaneMaximisesTheFocusedClient)
{
    WiredMainWindowController mainWindow;
    const KeyboardShortcuts::Name maximize(u"maximize"_s);
    // No shortcut is stored for maximize at the start, so a value after the first press can only
    // come from the pane's recording.
    ASSERT_FALSE(KeyboardShortcuts::getShortcut(maximize));

    ShortcutsViewController pane(&mainWindow.quickActionChanges);
    // Row 3 is taken to be the maximize row; the check below stops the test if the pane's order
    // differs.
    auto *row = qobject_cast<QuickActionsShortcutView *>(pane.rows().at(3));
    ASSERT_TRUE(row);
    ASSERT_EQ(row->action(), QuickAction(QuickAction::maximize));
    ASSERT_TRUE(showFocused(pane));
    // The recorder must have focus and report recording before the press, or the keys never reach
    // it.
    row->recorder()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return row->recorder()->isRecording(); }, 5000));

    pressShortcut();
    ASSERT_TRUE(waitUntil([&] { return KeyboardShortcuts::getShortcut(maximize).has_value(); }, 5000))
        << "the pane recorded the shortcut";
    EXPECT_TRUE(KeyboardShortcuts::isRegistered(maximize)) << "and the main window's handler holds its grab";

    auto target = client({.geometry = QRect(200, 150, 300, 200)});
    ASSERT_TRUE(target);
    // --sync makes xdotool wait until the window is active, so the second press goes to the
    // client.
    bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(target->window())});
    pressShortcut();
    EXPECT_TRUE(waitUntil([&] { return frame(target->window()) == QRect(0, 0, 1280, 800); }, 5000))
        << "the client fills the monitor; its frame is " << frame(target->window());
}

} // namespace
