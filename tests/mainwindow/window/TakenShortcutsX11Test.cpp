// The warning about global shortcuts that another program holds, as the user
// reads it: the count in words, singular and plural, from the English forms
// the application installs at start.

#include "WiredMainWindowController.h"
#include "desktop/Translations.h"

#include <KeyboardShortcuts.h>
#include <QtPrinters.h>
#include <WaitUntil.h>
#include <X11Test.h>
#include <x11/XConnection.h>

#include <QApplication>
#include <QMessageBox>
#include <X11/keysym.h>
#include <xcb/xcb.h>

using namespace paneo;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;
using LocalKeyboardShortcuts::Key;

namespace {

// Fixture that installs the application's translations and can find the warning on screen; the
// singular and plural sentences checked below come from those translations.
class TakenShortcutsX11Test : public X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        // Runs after the base setup so that the translations go into the application the base
        // fixture provides as app.
        installTranslations(*app);
    }

    // The warning that is shown, once it is.
    static QMessageBox *warning()
    {
        // Returns the first visible message box among the top-level widgets, or null while none is
        // shown, so waitUntil can poll it.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible())
                return box;
        }
        return nullptr;
    }
};

TEST_F(TakenShortcutsX11Test, TheWarningCountsTheTakenShortcutsInWords)
{
    const KeyboardShortcuts::Name toggle = MainWindowController::toggleWidgetShortcutName();
    const KeyboardShortcuts::Name maximize(QuickAction(QuickAction::maximize).key());
    // Control+Option with J, then K, each held by the test's own connection.
    const std::pair<Key, xcb_keysym_t> keys[] = {{Key::j, XK_j}, {Key::k, XK_k}};
    // Each row lists the shortcut names to bind and the sentence expected: one name gives "1
    // shortcut … uses it", two give "2 shortcuts … uses them".
    const struct {
        QList<KeyboardShortcuts::Name> names;
        const char *sentence;
    } cases[] = {
        {{toggle}, "1 shortcut cannot be used because another program, often the window manager, already uses it:"},
        {{toggle, maximize},
         "2 shortcuts cannot be used because another program, often the window manager, already uses them:"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.sentence);
        // The i-th name takes the i-th key from keys, so a row may hold at most two names.
        for (qsizetype i = 0; i < row.names.size(); ++i) {
            ASSERT_TRUE(KeyboardShortcuts::setShortcut(
                KeyboardShortcuts::Shortcut(keys[i].first, Qt::ControlModifier | Qt::AltModifier), row.names[i]));
            // The test's own connection grabs Control+Mod1 with the same key on the root window,
            // so the controller's own grab finds the combination already taken.
            xcb_grab_key(bed->connection(), false, bed->root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                         bed->keycodeForKeysym(keys[i].second), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        }
        // Flushes the grabs to the server before the controller is built, so they are in place
        // when it registers its shortcuts.
        bed->sync();
        {
            // Built inside a block so that the controller is gone before the shortcuts and grabs
            // are cleared for the next row.
            const WiredMainWindowController mainWindow;
            ASSERT_TRUE(waitUntil([] { return warning() != nullptr; })) << "the warning shows";
            EXPECT_EQ(warning()->text(), QString::fromUtf8(row.sentence));
            warning()->close();
        }
        for (const KeyboardShortcuts::Name &name : row.names)
            KeyboardShortcuts::setShortcut(std::nullopt, name);
        // Releases every key this connection grabbed on the root, so the next row starts with only
        // its own keys taken.
        xcb_ungrab_key(bed->connection(), XCB_GRAB_ANY, bed->root(), XCB_MOD_MASK_ANY);
        bed->sync();
    }
}

TEST_F(TakenShortcutsX11Test, ATakenLayoutShortcutNamesItsLayout)
{
    // The layout is told by its cells, found from the name its shortcut is kept under.
    Layout right;
    right.id = u"6F1D8C7A/3B2E"_s;
    // Index path {1, 0} on a 2 × 1 grid is read back as "columns 2–2 and rows 1–1", one-based in
    // the text.
    right.minIndexPath = {1, 0};
    right.maxIndexPath = {1, 0};
    right.columns = 2;
    right.rows = 1;
    right.shortcut = KeyboardShortcuts::Shortcut(Key::j, Qt::ControlModifier | Qt::AltModifier);
    // The shortcut is saved under the name derived from the layout, and the warning maps that name
    // back to the layout.
    const KeyboardShortcuts::Name name(right.shortcutName());
    ASSERT_TRUE(KeyboardShortcuts::setShortcut(right.shortcut, name));
    xcb_grab_key(bed->connection(), false, bed->root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                 bed->keycodeForKeysym(XK_j), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bed->sync();
    {
        WiredMainWindowController mainWindow;
        ASSERT_TRUE(mainWindow.layouts.store({right}, true));
        ASSERT_TRUE(waitUntil([] { return warning() != nullptr; })) << "the warning shows";
        EXPECT_TRUE(warning()->informativeText().startsWith(
            u"Ctrl+Alt+J for the layout of columns 2–2 and rows 1–1 on a 2 × 1 grid\n"_s))
            << qPrintable(warning()->informativeText());
        warning()->close();
        // Empties the store so that the layout does not outlive this test.
        mainWindow.layouts.store({}, true);
    }
    KeyboardShortcuts::setShortcut(std::nullopt, name);
    xcb_ungrab_key(bed->connection(), XCB_GRAB_ANY, bed->root(), XCB_MOD_MASK_ANY);
    bed->sync();
}

} // namespace
