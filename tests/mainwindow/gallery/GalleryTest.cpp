// The layouts gallery offscreen, over a real layout store and settings file:
// the empty state, pinned layouts first in four columns, the menu with one and
// three screens, menu actions that follow their layout's id, deleting with
// shortcuts and the poof, both shortcut changes of one editor, the escaped
// shortcut label, and the file panels pausing drag-to-restore.

#include "floating/LayoutView.h"
#include "gallery/LayoutCell.h"
#include "gallery/LayoutShortcutView.h"
#include "gallery/UsersLayoutViewController.h"

#include "config/AppSettingsStream.h"
#include <KeyboardShortcuts.h>
#include <LocalKeyboardShortcuts.h>
#include "toplevel/MessageBoxLayoutImportPrompter.h"
#include <WaitUntil.h>
#include <layouts/LayoutStore.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace paneo;
using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a bare Layout from the given id, index-path corners, grid size and pin flag, leaving
// every other field at its default.
Layout makeLayout(const QString &id, IndexPath min, IndexPath max, qint64 columns, qint64 rows, bool pin = false)
{
    Layout layout;
    layout.id = id;
    layout.minIndexPath = min;
    layout.maxIndexPath = max;
    layout.columns = columns;
    layout.rows = rows;
    layout.pin = pin;
    return layout;
}

// Gives the screen the same frame and visible frame, and derives its UUID from the id, so id 2
// yields "UUID-2".
ScreenInfo makeScreen(quint32 id, const QString &name, QRect frame)
{
    ScreenInfo screen;
    screen.displayID = id;
    screen.displayUUID = u"UUID-%1"_s.arg(id);
    screen.localizedName = name;
    screen.frame = frame;
    screen.visibleFrame = frame;
    return screen;
}

// Collects the layout ids of the cells in the order given. It dereferences each cell's current
// layout, so every cell passed in must already be configured.
QStringList ids(const QList<LayoutCell *> &cells)
{
    QStringList result;
    for (const LayoutCell *cell : cells)
        result << cell->layoutView()->currentLayout()->id;
    return result;
}

// Flattens a menu into the texts of its visible actions, writing each separator as an em dash, so
// a test can compare a whole menu with one list. Hidden actions are skipped.
QStringList visibleTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (action->isVisible())
            texts << (action->isSeparator() ? u"—"_s : action->text());
    }
    return texts;
}

// Returns the first top-level action whose text matches exactly, or nullptr. Submenus are not
// searched.
QAction *actionNamed(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Answers the next modal dialog once it is up: rejects it, or picks the file.
void answerNextDialog(const std::optional<QString> &file = std::nullopt, QString *title = nullptr)
{
    // A zero-delay timer fires on a later turn of the event loop. Once the dialog's exec() has
    // started, that turn runs inside the dialog's own loop, so the test can schedule this before
    // making the blocking call.
    QTimer::singleShot(0, [file, title] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // No modal dialog is up yet, so the helper schedules itself again and polls on each turn
        // until one appears.
        if (!dialog) {
            answerNextDialog(file, title);
            return;
        }
        // The title is read before answering, because rejecting or accepting closes the dialog.
        if (title)
            *title = dialog->windowTitle();
        auto *panel = qobject_cast<QFileDialog *>(dialog);
        // A file is chosen only when the dialog is a QFileDialog. Any other dialog, or a call with
        // no file, is rejected, which reads as a cancel.
        if (file && panel) {
            panel->selectFile(*file);
            // accept is called through the meta-object system, as a queued user action would reach
            // it.
            QMetaObject::invokeMethod(panel, "accept");
        } else {
            dialog->reject();
        }
    });
}

// Fixture that builds a gallery over a real store and settings file, and records everything the
// gallery hands back: applied layouts, previews, snapping pauses and picture requests.
class Gallery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reduced animations keep the tests from waiting on transitions. The poof test turns them
        // off again where it needs them.
        settings.setReduceAnimations(true);
        store.clearAll(true);
    }

    void TearDown() override
    {
        // The gallery is destroyed first and the store emptied after, so the next test starts with
        // no gallery and no layouts.
        gallery.reset();
        store.clearAll(true);
    }

    UsersLayoutViewController &makeGallery(QList<ScreenInfo> shownScreens = {})
    {
        // Each call replaces the screen list and builds a new controller. Assigning to the
        // unique_ptr destroys the one from any earlier call.
        screens = std::move(shownScreens);
        GridPickerContext context;
        context.settings = &settings;
        context.screens = [this] { return screens; };
        // The mouse is taken to be on the first screen, or on none when the list is empty.
        context.screenWithMouse = [this] { return screens.isEmpty() ? std::nullopt : std::optional(screens.first()); };
        context.captureDesktopImage = [this](const ScreenInfo &, const std::optional<QSizeF> &, QObject *,
                                             DesktopPictures::Completion completion) {
            // Counts each request and completes at once with an 8×8 image, so tests can check
            // whether a picture was asked for without waiting on a loader.
            ++pictureRequests;
            completion(QImage(8, 8, QImage::Format_RGB32));
        };
        gallery = std::make_unique<UsersLayoutViewController>(
            UsersLayoutViewController::Dependencies{store, std::move(context), displays, nullptr, {}, {},
                                                    [this](bool allow) { snappingPosts.append(allow); }});
        gallery->selectedLayout = [this](const Layout &layout, const std::optional<ScreenInfo> &screen) {
            // A display ID of 0 stands for a layout handed over without a screen, as a click or
            // Return does.
            applied.append({layout.id, screen ? screen->displayID : 0});
        };
        gallery->selectionHandler = [this](const SelectionState &state, const Layout &layout,
                                           const std::optional<ScreenInfo> &screen) {
            previews.append({state, layout.id, screen ? screen->displayID : 0});
        };
        gallery->resize(520, 300);
        gallery->show();
        // One pass of the event loop lets the shown gallery lay out its cells before the test
        // inspects them.
        QCoreApplication::processEvents();
        return *gallery;
    }

    LayoutCell *cellOf(const QString &id) const
    {
        // Searches only the cells the gallery has built. A layout whose row has no cell yet yields
        // nullptr.
        const QList<LayoutCell *> cells = gallery->cells();
        const auto found = std::find_if(cells.cbegin(), cells.cend(), [&id](const LayoutCell *cell) {
            return cell->layoutView()->currentLayout()->id == id;
        });
        return found == cells.cend() ? nullptr : *found;
    }

    std::optional<Layout> stored(const QString &id) const
    {
        // Reads the store rather than the gallery, so tests can check what was saved whatever the
        // cells show.
        for (const Layout &layout : store.layouts()) {
            if (layout.id == id)
                return layout;
        }
        return std::nullopt;
    }

    void openMenu(const QString &id)
    {
        LayoutCell *cell = cellOf(id);
        // ASSERT in a void helper returns only from the helper, and the calling test carries on.
        ASSERT_TRUE(cell) << qPrintable(id);
        // Opens the menu at the cell's centre, as a right-click there would.
        gallery->showContextMenu(cell, cell->mapToGlobal(cell->rect().center()));
    }

    void trigger(const QString &text)
    {
        QAction *action = actionNamed(gallery->contextMenu(), text);
        ASSERT_TRUE(action) << qPrintable(text);
        // The menu is hidden before the action runs, as choosing an item closes it.
        gallery->contextMenu()->hide();
        action->trigger();
    }

    // One call of the selection handler: the preview state, the layout's id, and the screen's
    // display ID or 0.
    struct Preview {
        SelectionState state;
        QString layoutId;
        quint32 displayID;
    };

    AppSettingsStream settings;
    LayoutStore store{std::make_unique<MessageBoxLayoutImportPrompter>()};
    QList<ScreenInfo> screens;
    QList<paneo::Display> displays;
    std::unique_ptr<UsersLayoutViewController> gallery;
    int pictureRequests = 0;
    // What the gallery posted to drag-to-restore: false pauses, true resumes.
    QList<bool> snappingPosts;
    QList<std::pair<QString, quint32>> applied;
    QList<Preview> previews;
};

TEST_F(Gallery, EmptyStoreShowsTheEmptyStateAndDisablesWhatNeedsLayouts)
{
    // Verifies the empty state: label shown, clear/export/share off, import/record on, no picture loaded.
    makeGallery({makeScreen(1, u"Main"_s, {0, 0, 1280, 800})});
    // With no layouts, the buttons that need them are off, while import and record stay on.
    EXPECT_TRUE(gallery->noDataLabel()->isVisible());
    EXPECT_FALSE(gallery->clearButton()->isEnabled());
    EXPECT_FALSE(gallery->exportButton()->isEnabled());
    EXPECT_FALSE(gallery->cloudButton()->isEnabled());
    EXPECT_TRUE(gallery->importButton()->isEnabled());
    EXPECT_TRUE(gallery->recordModeButton()->isEnabled());
    EXPECT_TRUE(gallery->cells().isEmpty());
    // No picture is requested while there is nothing to show it in.
    EXPECT_EQ(pictureRequests, 0);

    // The gallery updates without being told, because it follows the store.
    store.add(makeLayout(u"A"_s, {0, 0}, {0, 0}, 2, 1));
    EXPECT_FALSE(gallery->noDataLabel()->isVisible());
    EXPECT_TRUE(gallery->clearButton()->isEnabled());
    EXPECT_TRUE(gallery->exportButton()->isEnabled());
    // The picture request may come on a later turn of the loop, so the test waits for it.
    ASSERT_TRUE(test::waitUntil([&] { return pictureRequests > 0; })) << "a list with layouts loads the picture";
    EXPECT_FALSE(gallery->currentWallpaperImage()->value().value_or(QImage()).isNull());
    EXPECT_FALSE(gallery->cells().first()->wallpaper().isNull()) << "every cell shows the picture";
}

TEST_F(Gallery, PinnedLayoutsComeFirstInFourColumnsAndPinMovesALayoutFirst)
{
    // Verifies the store's order in a grid of four columns, the pin marks, and pinning from the menu.
    QList<Layout> layouts;
    for (int i = 0; i < 6; ++i)
        layouts << makeLayout(u"L%1"_s.arg(i), {i % 3, 0}, {i % 3, 0}, 3, 1 + i, i == 2 || i == 4);
    store.store(layouts, true);
    makeGallery();

    const QList<LayoutCell *> cells = gallery->cells();
    // Pinned layouts come first, then the others in store order.
    EXPECT_EQ(ids(cells), (QStringList{u"L2"_s, u"L4"_s, u"L0"_s, u"L1"_s, u"L3"_s, u"L5"_s}));
    for (int i = 0; i < cells.size(); ++i) {
        const QPoint origin = cells.at(i)->geometry().topLeft();
        // A cell's row starts at index i/4*4, so cell 5 shares its top edge with cell 4, which
        // opens the second row.
        EXPECT_EQ(origin.y(), cells.at(i / 4 * 4)->y()) << "cell " << i << " on row " << i / 4;
        // A cell's column is i%4, so cell 5 lines up with cell 1.
        EXPECT_EQ(origin.x(), cells.at(i % 4)->x()) << "cell " << i << " in column " << i % 4;
        // Only the two pinned cells show the pin mark.
        EXPECT_EQ(cells.at(i)->pinImageView()->isVisibleTo(cells.at(i)), i < 2) << "pin mark of cell " << i;
    }
    EXPECT_LT(cells.at(3)->x(), cells.at(3)->parentWidget()->width()) << "the fourth column is within the gallery";
    EXPECT_GT(cells.at(4)->y(), cells.at(0)->y());

    openMenu(u"L5"_s);
    EXPECT_EQ(gallery->contextMenu()->actions().first()->text(), u"Pin"_s);
    trigger(u"Pin"_s);
    // L5 joins the pinned group after L2 and L4, ahead of every unpinned layout.
    EXPECT_EQ(ids(gallery->cells()), (QStringList{u"L2"_s, u"L4"_s, u"L5"_s, u"L0"_s, u"L1"_s, u"L3"_s}))
        << "a newly pinned layout goes first, with the other pinned ones";
    EXPECT_TRUE(cellOf(u"L5"_s)->pinImageView()->isVisibleTo(cellOf(u"L5"_s)));

    openMenu(u"L5"_s);
    EXPECT_EQ(gallery->contextMenu()->actions().first()->text(), u"Unpin"_s);
    trigger(u"Unpin"_s);
    // Unpinning is checked in the store, not only in the cells.
    EXPECT_FALSE(stored(u"L5"_s)->pin);
}

TEST_F(Gallery, ThousandsOfLayoutsHaveCellsOnlyForTheRowsInView)
{
    // Verifies that 4,000 layouts (what a 1 MiB file holds) get cells, and with
    // them pictures, for the rows in view and one on either side only, at the
    // top and scrolled to the last row.
    QList<Layout> layouts;
    // Twenty grid sizes cycle, so the cells vary, and each id from L0 to L3999 is unique.
    for (int i = 0; i < 4000; ++i)
        layouts << makeLayout(u"L%1"_s.arg(i), {i % 20, 0}, {i % 20, 0}, 20, 1 + i % 20);
    store.store(layouts, true);
    makeGallery();
    const auto cellsMade = [this] {
        // Cells that fall out of view are deleted later. Flushing deferred deletes first keeps
        // them from being counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return gallery->findChildren<LayoutCell *>().size();
    };
    QScrollBar *scrollBar = gallery->findChild<QScrollArea *>()->verticalScrollBar();
    const int viewHeight = gallery->findChild<QScrollArea *>()->viewport()->height();
    // Two rows are added to the rows that fit, because partial rows can show at both the top and
    // the bottom edge.
    const qsizetype rowsInView = viewHeight / UsersLayoutViewController::rowHeight + 2;
    // One more row on either side is allowed. With a 240-pixel viewport and 100-pixel rows, that
    // gives 2+2 rows in view, 6 rows in all, and 24 cells with four columns.
    const qsizetype bound = (rowsInView + 2) * UsersLayoutViewController::columnCount;

    EXPECT_LE(cellsMade(), bound);
    ASSERT_FALSE(gallery->cells().isEmpty());
    EXPECT_EQ(gallery->cells().first()->layoutView()->currentLayout()->id, u"L0"_s);

    scrollBar->setValue(scrollBar->maximum());
    EXPECT_LE(cellsMade(), bound);
    ASSERT_FALSE(gallery->cells().isEmpty());
    LayoutCell *last = gallery->cells().last();
    EXPECT_EQ(last->layoutView()->currentLayout()->id, u"L3999"_s);
    EXPECT_TRUE(last->isVisible());
    // The last cell's bottom, plus one to turn it into a height, plus a 2-pixel margin, must equal
    // the content height.
    EXPECT_EQ(last->geometry().bottom() + 1 + 2, last->parentWidget()->height()) << "the last row closes the list";
    EXPECT_GE(last->geometry().bottom(), scrollBar->value() + viewHeight - 3 - last->parentWidget()->y()) << "in view";
}

TEST_F(Gallery, TheMenuOffersApplyToOnlyWithSeveralScreensLastScreenFirst)
{
    // Verifies the menu with one screen and with three, the screen names with diagonals, and the previews of its items.
    store.store({makeLayout(u"A"_s, {1, 0}, {1, 1}, 2, 2)}, true);
    // With a single screen there is nothing to choose, so the menu has no Apply to entry.
    makeGallery({makeScreen(1, u"Main"_s, {0, 0, 1280, 800})});
    openMenu(u"A"_s);
    EXPECT_EQ(visibleTexts(gallery->contextMenu()), (QStringList{u"Pin"_s, u"Shortcut"_s, u"Delete"_s}));
    gallery->contextMenu()->hide();

    paneo::Display wide;
    // This display matches the 1920×1080 size of both Left and Right. The 1280×800 Main screen has
    // no match, so its name is shown bare.
    wide.rect = QRectF(1280, 0, 1920, 1080);
    wide.diagonal = u"24.0\""_s;
    displays = {wide};
    // This second gallery replaces the first, and the new screen list takes effect.
    makeGallery({makeScreen(1, u"Main"_s, {0, 0, 1280, 800}), makeScreen(2, u"Left"_s, {1280, 0, 1920, 1080}),
                 makeScreen(3, u"Right"_s, {3200, 0, 1920, 1080})});
    openMenu(u"A"_s);
    EXPECT_EQ(visibleTexts(gallery->contextMenu()),
              (QStringList{u"Pin"_s, u"Shortcut"_s, u"Apply to:"_s, u"—"_s, u"Delete"_s}));
    QMenu *applyTo = actionNamed(gallery->contextMenu(), u"Apply to:"_s)->menu();
    ASSERT_TRUE(applyTo);
    EXPECT_EQ(visibleTexts(applyTo), (QStringList{u"Right (24.0\")"_s, u"Left (24.0\")"_s, u"Main"_s}))
        << "last screen first; a display of the same size lends its diagonal";

    previews.clear();
    // The item at index 1 is Left, display 2, because the list runs from the last screen to the
    // first.
    applyTo->actions().at(1)->hover();
    // The hovered signal is emitted by hand, because an offscreen menu gets no real pointer
    // movement.
    Q_EMIT applyTo->hovered(applyTo->actions().at(1));
    // Hovering an item that is not a screen sends the empty layout with no selection, which clears
    // the preview.
    Q_EMIT gallery->contextMenu()->hovered(actionNamed(gallery->contextMenu(), u"Delete"_s));
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(previews[0].state, SelectionState::selection({{1, 0}, {1, 1}}));
    EXPECT_EQ(previews[0].layoutId, u"A"_s);
    EXPECT_EQ(previews[0].displayID, 2u) << "the highlighted screen is previewed";
    EXPECT_EQ(previews[1].state, SelectionState::none()) << "another item hides the preview";
    EXPECT_EQ(previews[1].layoutId, Layout::empty().id);

    // Index 0 is Right, so the layout is applied to display 3.
    applyTo->actions().at(0)->trigger();
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied[0], (std::pair{u"A"_s, 3u}));
}

TEST_F(Gallery, MenuActionsActOnTheLayoutTheMenuWasOpenedForEvenAfterTheListMoved)
{
    // Verifies that an action follows the layout's id: the rows moving under an open menu change nothing.
    store.store({makeLayout(u"A"_s, {0, 0}, {0, 0}, 2, 1), makeLayout(u"B"_s, {1, 0}, {1, 0}, 2, 1),
                 makeLayout(u"C"_s, {0, 0}, {0, 0}, 3, 1)},
                true);
    makeGallery();
    openMenu(u"B"_s);
    // Pinning C moves every row under the open menu. If an action went by row, it would now hit
    // another layout.
    store.togglePin(*stored(u"C"_s)); // C moves to the first row; B is now third
    // B is deleted even though its cell is no longer in the row where the menu opened.
    trigger(u"Delete"_s);
    EXPECT_EQ(ids(gallery->cells()), (QStringList{u"C"_s, u"A"_s}));

    openMenu(u"A"_s);
    // A leaves the store while its menu is still open. Pin and Delete must then find nothing and
    // change nothing.
    store.remove(*stored(u"A"_s)); // gone before the action runs
    trigger(u"Pin"_s);
    // Triggering again works on the same hidden menu, since its actions still exist.
    trigger(u"Delete"_s);
    EXPECT_EQ(ids(gallery->cells()), (QStringList{u"C"_s}));
    EXPECT_TRUE(stored(u"C"_s)->pin) << "no other layout was touched";
}

TEST_F(Gallery, DeleteResetsBothShortcutsBeforeTheRemovalAndPoofsAtTheCell)
{
    // Verifies the order of a delete and the poof (none with reduced animations).
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced animations" : "animations");
        settings.setReduceAnimations(reduced);
        Layout layout = makeLayout(u"S"_s, {0, 0}, {0, 0}, 2, 1);
        layout.shortcut = Layout::GlobalShortcut(38, LocalKeyboardShortcuts::CarbonControl | LocalKeyboardShortcuts::CarbonOption);
        layout.localShortcut = Layout::LocalShortcut(40, LocalKeyboardShortcuts::CarbonCommand);
        store.store({layout, makeLayout(u"T"_s, {1, 0}, {1, 0}, 2, 1)}, true);
        // Registers both of S's shortcuts, so the delete has something to reset.
        store.updateShortcuts(*stored(u"S"_s), layout.shortcut, layout.localShortcut);
        ASSERT_TRUE(LocalKeyboardShortcuts::Name(Layout::shortcutName(u"S"_s)).shortcut());
        makeGallery();

        std::optional<bool> resetBeforeRemoval;
        // On the first emission without S, this records whether both shortcuts were already
        // cleared. It stays empty if S never goes away.
        const auto connection = QObject::connect(&store, &LayoutStore::layoutsChanged, [&](const QList<Layout> &layouts) {
            if (!std::any_of(layouts.cbegin(), layouts.cend(), [](const Layout &l) { return l.id == u"S"_s; }))
                resetBeforeRemoval = !KeyboardShortcuts::getShortcut(KeyboardShortcuts::Name(Layout::shortcutName(u"S"_s)))
                    && !LocalKeyboardShortcuts::Name(Layout::shortcutName(u"S"_s)).shortcut();
        });
        // The centre is taken before the delete, while the cell still exists.
        const QPoint centre = cellOf(u"S"_s)->mapToGlobal(cellOf(u"S"_s)->rect().center());
        openMenu(u"S"_s);
        trigger(u"Delete"_s);
        // The lambda captures locals by reference, so it is disconnected before they go out of
        // scope.
        QObject::disconnect(connection);

        EXPECT_EQ(resetBeforeRemoval, std::optional(true));
        EXPECT_EQ(ids(gallery->cells()), QStringList{u"T"_s});
        QPointer<QWidget> poof;
        // The poof is a separate top-level window, found by its object name.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"poofAnimation"_s && window->isVisible())
                poof = window;
        }
        if (reduced) {
            EXPECT_FALSE(poof);
        } else {
            ASSERT_TRUE(poof);
            // The poof's centre is its top-left corner plus half its size, and must land on the
            // cell's old centre.
            EXPECT_EQ(poof->geometry().topLeft() + QPoint(poof->width() / 2, poof->height() / 2), centre)
                << "the poof plays at the cell's centre";
            // The QPointer becomes null when the poof window is deleted.
            EXPECT_TRUE(test::waitUntil([&] { return !poof; })) << "the poof ends and goes away";
        }
    }
}

TEST_F(Gallery, BothShortcutChangesMadeInOneEditorReachTheStoredLayoutAndItsCell)
{
    // Verifies the shortcut editor: opened for the clicked layout, each change lands, the cell shows both.
    store.store({makeLayout(u"E"_s, {0, 0}, {0, 0}, 2, 1)}, true);
    makeGallery();
    openMenu(u"E"_s);
    trigger(u"Shortcut"_s);
    ASSERT_TRUE(gallery->shortcutPopover());
    // The editor is a LayoutShortcutView inside the popover that the Shortcut action opened.
    auto *editor = gallery->shortcutPopover()->findChild<LayoutShortcutView *>();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(gallery->shortcutPopover()->isVisible());

    // The editor hands both callbacks the layout as it was configured.
    const Layout configured = *stored(u"E"_s);
    const Layout::GlobalShortcut global(40, LocalKeyboardShortcuts::CarbonControl | LocalKeyboardShortcuts::CarbonOption);
    const Layout::LocalShortcut local(38, LocalKeyboardShortcuts::CarbonCommand);
    editor->onUpdate(configured, global);
    // Both calls pass the same snapshot taken before either change. The second must not overwrite
    // the global shortcut with the snapshot's empty one.
    editor->onUpdateLocal(configured, local);
    EXPECT_EQ(stored(u"E"_s)->shortcut, std::optional(global)) << "the first change survives the second";
    EXPECT_EQ(stored(u"E"_s)->localShortcut, std::optional(local));
    // The label matches the static text function for the stored layout.
    EXPECT_EQ(cellOf(u"E"_s)->shortcutLabel()->text(), LayoutCell::shortcutText(*stored(u"E"_s)));
    EXPECT_TRUE(cellOf(u"E"_s)->shortcutLabel()->isVisibleTo(cellOf(u"E"_s)));

    // Clearing the in-app shortcut leaves the global one in place.
    editor->onUpdateLocal(configured, std::nullopt);
    EXPECT_EQ(stored(u"E"_s)->shortcut, std::optional(global));
    EXPECT_FALSE(stored(u"E"_s)->localShortcut);

    // Hiding the gallery must close the popover too.
    gallery->hide();
    EXPECT_FALSE(gallery->shortcutPopover()->isVisible()) << "the editor closes with the gallery";
}

TEST(LayoutCellText, ShortcutsAreShownEscapedGlobalWhiteThenInAppOrange)
{
    // Verifies the label's rich text for each combination, with texts that are markup.
    struct Case {
        std::optional<QString> global;
        std::optional<QString> local;
        QString expected;
    };
    const QList<Case> cases{
        {std::nullopt, std::nullopt, {}},
        {std::nullopt, u"⌘<"_s, uR"(<span style="color: #ff9500">⌘&lt;</span>)"_s},
        {u"⌃&K"_s, std::nullopt, uR"(<span style="color: #ffffff">⌃&amp;K</span>)"_s},
        {u"⌥<b>"_s, u"1"_s,
         uR"(<span style="color: #ffffff">⌥&lt;b&gt;</span><span style="color: #ffffff"> | </span><span style="color: #ff9500">1</span>)"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LayoutCell::shortcutText(c.global, c.local), c.expected);

    AppSettingsStream settings;
    // A cell built on its own, with no gallery, still hides the label when its layout has no
    // shortcut.
    LayoutCell cell(settings, nullptr);
    Layout none = makeLayout(u"N"_s, {0, 0}, {0, 0}, 1, 1);
    cell.configure(none);
    EXPECT_FALSE(cell.shortcutLabel()->isVisibleTo(&cell)) << "no shortcut, no label";
}

TEST_F(Gallery, AClickAppliesTheLayoutAndTheRecordButtonFollowsRecordMode)
{
    // Verifies a click (and Return) hands the layout over without a screen; the record button's title.
    store.store({makeLayout(u"A"_s, {0, 0}, {0, 0}, 2, 1)}, true);
    makeGallery();
    LayoutCell *cell = cellOf(u"A"_s);
    // A release alone, with no press, is enough to apply the layout.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), cell->mapToGlobal(QPointF(10, 10)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cell, &release);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(cell, &enter);
    // Both the click and Return hand the layout over with display 0, meaning no screen.
    EXPECT_EQ(applied, (QList<std::pair<QString, quint32>>{{u"A"_s, 0}, {u"A"_s, 0}}));

    EXPECT_EQ(gallery->recordModeButton()->text(), u"Record"_s);
    gallery->recordModeButton()->click();
    EXPECT_TRUE(settings.recordMode());
    EXPECT_EQ(gallery->recordModeButton()->text(), u"Stop"_s);
    // In record mode the button is tinted as well as retitled.
    EXPECT_EQ(gallery->recordModeButton()->property("tint").value<QColor>(), QColor(0xff, 0x3b, 0x30));
    gallery->recordModeButton()->click();
    EXPECT_EQ(gallery->recordModeButton()->text(), u"Record"_s);
}

TEST_F(Gallery, FilePanelsPauseDragToRestoreAlsoWhenCancelled)
{
    // Verifies false then true around import and export, cancelled or not, and what a chosen file does.
    store.store({makeLayout(u"A"_s, {0, 0}, {0, 0}, 2, 1)}, true);
    makeGallery();
    // Returns the posts since the last call and clears them, so each dialog is checked alone.
    const auto posted = [&] { return std::exchange(snappingPosts, {}); };

    // The answer is scheduled before the call, because onImportLayout blocks inside the dialog.
    answerNextDialog();
    gallery->onImportLayout();
    EXPECT_EQ(posted(), (QList<bool>{false, true})) << "a cancelled import";
    // A cancelled import leaves the list unchanged.
    EXPECT_EQ(ids(gallery->cells()), QStringList{u"A"_s});

    QString title;
    answerNextDialog(std::nullopt, &title);
    gallery->onExportLayout();
    EXPECT_EQ(posted(), (QList<bool>{false, true})) << "a cancelled export";
    EXPECT_EQ(title, u"Export Layouts"_s) << "a title; the explanation is in the dialog";

    QTemporaryDir folder;
    // The file sits in a temporary folder that is removed when the folder object goes out of
    // scope.
    const QString file = folder.filePath(u"mine.paneo"_s);
    answerNextDialog(file);
    gallery->onExportLayout();
    EXPECT_EQ(posted(), (QList<bool>{false, true}));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the export wrote the chosen file";
    // The written file must contain the layout's id in compact JSON.
    EXPECT_TRUE(written.readAll().contains("\"id\":\"A\""));
}

} // namespace
