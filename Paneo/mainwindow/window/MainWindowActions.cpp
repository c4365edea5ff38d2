// The main window's actions: shortcuts, quick actions, predefined sizes and
// the road from a grid selection to a moved window.

#include "window/MainWindowController.h"

#include "controls/ActionSegment.h"
#include "config/AppSettingsStream.h"
#include "KeyboardShortcuts.h"
#include "LocalKeyboardShortcuts.h"
#include "MainWindowLog.h"
#include "floating/PreviewWindow.h"
#include "floating/Toast.h"
#include "gridpicker/GridPickerContext.h"
#include "services/RemoteConfigStream.h"
#include "layouts/LayoutStore.h"
#include "placement/ActionResolverFactory.h"
#include "placement/MoveAndResizeResolver.h"
#include "placement/Resizer.h"
#include "placement/WindowAction.h"
#include "screens/ScreenDetection.h"
#include "screens/Screens.h"
#include "window/MainWindow.h"
#include "windows/KeyboardObserver.h"

#include <x11/XClientWindow.h>
#include <x11/XConnection.h>
#include <x11/XRawPointerEvents.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area mainWindowLog{lcMainWindow, u"MainWindow"};

namespace paneo {

namespace {

QString localized(const char *text, const char *comment = nullptr, int n = -1)
{
    return QCoreApplication::translate("MainWindow", text, comment, n);
}

QList<QuickAction> visibleQuickActions()
{
    QList<QuickAction> actions;
    for (const QuickAction action : QuickAction::mainScreenActions()) {
        if (!action.isHiddenFromMainScreen())
            actions << action;
    }
    return actions;
}

std::optional<QPoint> mouseLocation()
{
    return x11::queryPointer(x11::XConnection::validInstance());
}

QString sizeText(const std::optional<QSize> &size)
{
    return size ? u"(%1, %2)"_s.arg(size->width()).arg(size->height()) : u"nil"_s;
}

Layout layoutOfSpan(const IndexPath &min, const IndexPath &max, qint64 columns, qint64 rows)
{
    Layout layout;
    layout.id = Layout::newId();
    layout.minIndexPath = min;
    layout.maxIndexPath = max;
    layout.columns = columns;
    layout.rows = rows;
    layout.updatedDate = Layout::now();
    return layout;
}

bool isStillConnected(const ScreenInfo &screen)
{
    const QList<ScreenInfo> screens = Screens::all();
    return std::any_of(screens.cbegin(), screens.cend(),
                       [&screen](const ScreenInfo &other) { return other.isSameScreen(screen); });
}

} // namespace

void MainWindowController::registerShortcutHandlers(const QList<Layout> &layouts, bool shouldResetHandler)
{
    if (!shouldResetHandler)
        return;
    Log::info(lcMainWindow, u"Removing all shortcut handlers..."_s);
    KeyboardShortcuts::removeAllHandlers();

    QPointer<MainWindowController> self(this);
    Log::info(lcMainWindow, u"Setting the main shortcut handler..."_s);
    KeyboardShortcuts::onKeyDown(toggleWidgetShortcutName(), this, [self] {
        if (self)
            self->onToggleWidgetShortcut();
    });

    QList<Layout> withShortcut;
    std::copy_if(layouts.cbegin(), layouts.cend(), std::back_inserter(withShortcut),
                 [](const Layout &layout) { return layout.shortcut.has_value(); });
    if (!withShortcut.isEmpty()) {
        Log::info(lcMainWindow, u"Setting handler for %1 layout%2"_s.arg(withShortcut.size())
                                    .arg(withShortcut.size() == 1 ? QString() : u"s"_s));
    }
    // Naming a shortcut's keys costs more than registering it: each only in a debug log.
    const bool describe = lcMainWindow().isDebugEnabled();
    for (const Layout &layout : std::as_const(withShortcut)) {
        if (describe)
            Log::debug(lcMainWindow, u"... shortcut: "_s + layout.shortcut->description());
        KeyboardShortcuts::onKeyDown(KeyboardShortcuts::Name(layout.shortcutName()), this, [self, layout] {
            if (self)
                self->applyLayoutFromGlobalShortcut(layout);
        });
    }

    for (const QuickAction action : QuickAction::mainScreenActions()) {
        // The sizes menu has no shortcut name of its own.
        if (action.key().isEmpty())
            continue;
        KeyboardShortcuts::onKeyDown(KeyboardShortcuts::Name(action.key()), this, [self, action] {
            if (self)
                self->performQuickAction(action, true);
        });
    }
}

// The shortcut's text is made only for the warning: naming its keys costs more than the move's checks.
bool MainWindowController::isLayoutShortcutAllowed(const std::function<QString()> &shortcutText) const
{
    if (!m_remoteConfig.isEnabled(RemoteConfigStream::deprecated))
        return true;
    Log::warning(lcMainWindow, u"Executing shortcut "_s + shortcutText() + u" while the app version is deprecated"_s);
    return false;
}

void MainWindowController::perform(const WindowAction &action, const AccessibilityElementPtr &window,
                                   std::function<void(bool)> completion)
{
    m_placement.performWindowAction(action, window, std::move(completion));
}

void MainWindowController::applyLayoutFromGlobalShortcut(const Layout &layout)
{
    if (!isLayoutShortcutAllowed([&layout] { return layout.shortcut ? layout.shortcut->description() : u"No shortcut"_s; }))
        return;
    // Each request to the server is a round trip before the window moves: the
    // active window comes from events, the pointer is asked only when no
    // focused window is taken, and the window is read once. The log's lines
    // reach its file after the move request.
    const x11::ClientReadScope oneRead = Resizer::readEachWindowOnce();
    const Log::HoldWrites linesAfterTheMove;
    AccessibilityElementPtr target = m_settings.frontMostWindow() ? AccessibilityElement::focusedWindow() : nullptr;
    if (!target) {
        const auto mouse = mouseLocation();
        target = mouse ? AccessibilityElement::window(*mouse) : nullptr;
    }
    if (!target)
        return;
    const std::optional<QRect> frame = target->frame();
    const std::optional<UsableScreens> usable =
        ScreenDetection().usableScreens(frame ? ScreenDetection::WindowFrame(*frame) : std::nullopt);
    if (!usable)
        return;
    Log::info(lcMainWindow, u"AppWindow size: "_s + sizeText(frame ? std::optional(frame->size()) : std::nullopt));
    const ScreenInfo screen = usable->currentScreen;
    QPointer<MainWindowController> self(this);
    perform(WindowAction::moveAndResize(layout, screen), target, [self, layout, screen](bool success) {
        if (self)
            self->showLayoutToast(success, layout, screen);
    });
}

void MainWindowController::applyLayoutFromLocalShortcut(const Layout &layout)
{
    if (!isLayoutShortcutAllowed(
            [&layout] { return layout.localShortcut ? layout.localShortcut->description() : u"No shortcut"_s; }))
        return;
    const std::optional<ScreenInfo> screen = m_currentScreen ? m_currentScreen : Screens::withMouse();
    if (!screen)
        return;
    QPointer<MainWindowController> self(this);
    perform(WindowAction::moveAndResize(layout, *screen), m_appWindow, [self, layout, screen = *screen](bool success) {
        if (self)
            self->showLayoutToast(success, layout, screen);
    });
    setShouldShowWidget(false);
}

void MainWindowController::showLayoutToast(bool success, const Layout &layout, const ScreenInfo &screen)
{
    std::optional<ScreenInfo> shownOn = screen;
    if (!isStillConnected(screen)) {
        // The display went away during the move: whatever the window did, it is not where it was sent.
        Log::warning(mainWindowLog,
                     u"The display "_s + screen.localizedName + u" was removed while a window moved to it"_s);
        success = false;
        shownOn = Screens::withMouse();
    }
    Q_EMIT layoutShortcutFinished(success, layout);
    if (!m_settings.showOSD() || !shownOn)
        return;
    m_toast->show(success ? Toast::State::layout(layout) : Toast::State::warning(layout), *shownOn);
}

void MainWindowController::showQuickActionToast(QuickAction action, const std::optional<ScreenInfo> &screen)
{
    if (screen)
        m_toast->show(Toast::State::icon(action.icon().pixmap(64), action.title()), *screen);
}

void MainWindowController::performQuickAction(QuickAction action, bool fromShortcut)
{
    AccessibilityElementPtr target = m_appWindow;
    if (fromShortcut) {
        target = findTargetWindow(mouseLocation());
        showQuickActionToast(action, Screens::withMouse());
    }

    std::optional<WindowAction> windowAction;
    switch (action.value()) {
    case QuickAction::previousDisplay:
        windowAction = WindowAction(WindowAction::Kind::previousDisplay);
        break;
    case QuickAction::nextDisplay:
        windowAction = WindowAction(WindowAction::Kind::nextDisplay);
        break;
    case QuickAction::center:
        windowAction = WindowAction(WindowAction::Kind::center);
        break;
    case QuickAction::increase:
        windowAction = WindowAction(WindowAction::Kind::increase);
        break;
    case QuickAction::decrease:
        windowAction = WindowAction(WindowAction::Kind::decrease);
        break;
    case QuickAction::focus:
        windowAction = WindowAction(WindowAction::Kind::focus);
        break;
    case QuickAction::maximize: {
        if (!target)
            return;
        const std::optional<UsableScreens> usable = ScreenDetection().usableScreens(target.get());
        if (!usable)
            return;
        windowAction = WindowAction::moveAndResize(layoutOfSpan({}, {}, 1, 1), usable->currentScreen);
        break;
    }
    case QuickAction::predefinedSizes: {
        QPoint position = QCursor::pos();
        const qsizetype index = visibleQuickActions().indexOf(action);
        if (QAbstractButton *segment = m_window->quickActionSegment(int(index)); !fromShortcut && segment)
            position = segment->mapToGlobal(QPoint(segment->rect().left() - 5, segment->rect().bottom() + 5));
        popSizesMenu(position);
        return;
    }
    }
    perform(*windowAction, target);
}

void MainWindowController::popSizesMenu(const QPoint &globalPosition)
{
    if (m_sizesMenu)
        m_sizesMenu->popup(globalPosition);
}

void MainWindowController::rebuildQuickActionSegments()
{
    const QList<QuickAction> actions = visibleQuickActions();
    m_window->setQuickActionSegmentCount(int(actions.size()));
    for (int i = 0; i < actions.size(); ++i)
        ui::setActionSegment(m_window->quickActionSegments(), i, actions.at(i));
}

void MainWindowController::onQuickActionSegment(int index)
{
    const QList<QuickAction> actions = visibleQuickActions();
    if (index < 0 || index >= actions.size())
        return;
    const QuickAction action = actions.at(index);
    performQuickAction(action, false);
    if (action != QuickAction::increase && action != QuickAction::decrease && action != QuickAction::predefinedSizes)
        setShouldShowWidget(false);
}

bool MainWindowController::handleLocalKeyDown(QObject *receiver, QEvent *event)
{
    // Each key reaches its window before the widgets inside: the window's copy is seen once. A key
    // delivered to the window itself is the widget's, even before Qt has taken in its activation,
    // unless a menu or dialog of ours holds the keyboard.
    const bool forTheWidget = receiver == static_cast<QObject *>(m_window->windowHandle())
        && !MainWindow::ownMenuOrDialogOpen();
    if (!forTheWidget || LocalKeyboardShortcuts::isRecorderActive())
        return false;
    if (const auto shortcut = LocalKeyboardShortcuts::Shortcut::fromEvent(event)) {
        const QList<Layout> &layouts = m_layoutStore.layouts();
        const auto found = std::find_if(layouts.cbegin(), layouts.cend(),
                                        [&shortcut](const Layout &layout) { return layout.localShortcut == shortcut; });
        if (found != layouts.cend()) {
            applyLayoutFromLocalShortcut(*found);
            return true;
        }
    }
    // Tab switches the content and still moves the focus.
    if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab)
        setContentMode(nextContentMode(m_contentMode));
    return false;
}

void MainWindowController::applyPredefinedSize(WindowSize size)
{
    setShouldShowWidget(false);
    perform(WindowAction::predefinedSize(size), m_appWindow);
}

void MainWindowController::updateSizeMenu(QMenu *menu) const
{
    if (!menu || !m_appWindow)
        return;
    const std::optional<QSize> windowSize = m_appWindow->axSize();
    if (!windowSize)
        return;
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items) {
        bool isSize = false;
        const int raw = item->data().toInt(&isSize);
        if (!isSize || raw < WindowSize::sd || raw > WindowSize::uw4K)
            continue;
        const QSizeF size = WindowSize(WindowSize::Case(raw)).size();
        item->setCheckable(true);
        item->setChecked(windowSize->width() == size.width() && windowSize->height() == size.height());
    }
}

void MainWindowController::applyLayout(const Layout &layout, const std::optional<ScreenInfo> &screen)
{
    const std::optional<ScreenInfo> target = screen ? screen : Screens::withMouse();
    if (!target)
        return;
    perform(WindowAction::moveAndResize(layout, *target), m_appWindow);
    setShouldShowWidget(false);
}

void MainWindowController::previewLayout(const SelectionState &selection, const Layout &layout,
                                         const std::optional<ScreenInfo> &screen)
{
    const std::optional<ScreenInfo> target = screen ? screen : Screens::withMouse();
    if (target)
        handlePreview(selection, layout.columns, layout.rows, *target);
}

std::optional<QRect> MainWindowController::selectionRect(const IndexPath &min, const IndexPath &max, qint64 columns,
                                                         qint64 rows, const ScreenInfo &screen) const
{
    const auto frame = MoveAndResizeResolver(m_settings, screen, layoutOfSpan(min, max, columns, rows)).resolve();
    return frame ? std::optional(pixelFrame(*frame)) : std::nullopt;
}

void MainWindowController::handlePreview(const SelectionState &selection, std::optional<qint64> columns,
                                         std::optional<qint64> rows, const ScreenInfo &screen)
{
    if (m_remoteConfig.isEnabled(RemoteConfigStream::deprecated)) {
        Log::info(lcMainWindow, u"The app is deprecated"_s);
        return;
    }
    if (!m_window->isVisible()) {
        Log::info(lcMainWindow, u"No visible window to handle preview"_s);
        return;
    }
    if (!columns || !rows) {
        const auto configuration = storedDisplayConfiguration(m_settings, screen.displayUUID);
        if (!configuration) {
            Log::error(lcMainWindow, u"Could not get display configuration"_s);
            return;
        }
        columns = configuration->columns;
        rows = configuration->rows;
    }

    switch (selection.kind) {
    case SelectionState::Kind::selection:
        m_currentScreen = screen;
        showPreview(selection, *columns, *rows, screen);
        return;
    case SelectionState::Kind::finish: {
        Log::info(lcMainWindow, u"Handling preview - finished selection"_s);
        const Layout layout = layoutOfSpan(selection.span.min, selection.span.max, *columns, *rows);
        perform(WindowAction::moveAndResize(layout, screen), m_appWindow);
        if (m_settings.recordMode()) {
            Log::info(lcMainWindow, u"Record mode is on"_s);
            m_layoutStore.add(layout);
        }
        hidePreview([self = QPointer(this)] {
            if (!self)
                return;
            self->m_window->hide();
            self->setShouldShowWidget(false);
        });
        return;
    }
    case SelectionState::Kind::none:
        m_currentScreen.reset();
        m_previewWindow->hide(false);
        startEscapeObserver();
        return;
    }
}

void MainWindowController::showPreview(const SelectionState &selection, qint64 columns, qint64 rows,
                                       const ScreenInfo &screen)
{
    if (!m_window->isVisible())
        return;
    m_currentScreen = screen;
    const std::optional<QRect> rect = selectionRect(selection.span.min, selection.span.max, columns, rows, screen);
    // One cell can still be given up with Escape; a span is being dragged.
    if (selection.span.min == selection.span.max)
        startEscapeObserver();
    else
        stopEscapeObserver();
    if (!rect)
        return;
    const bool animated = !m_settings.motionReduced();
    if (m_previewWindow->isVisible()) {
        m_previewWindow->updateFrame(QRectF(*rect), animated);
    } else {
        m_previewWindow->showBehind(m_window.get());
        m_previewWindow->updateFrame(QRectF(*rect), false);
    }
    if (m_pid) {
        m_previewWindow->setAppName(m_window->appName()->text());
        m_previewWindow->setIcon(m_targetIcon);
    }
}

void MainWindowController::hidePreview(std::function<void()> completion)
{
    if (!m_previewWindow->isVisible()) {
        if (completion)
            completion();
        return;
    }
    m_previewWindow->hide(!m_settings.motionReduced(), std::move(completion));
}

void MainWindowController::reportTakenShortcut(const QString &name, const KeyboardShortcuts::Shortcut &shortcut)
{
    const QString description = shortcut.description();
    const QString key = name + u' ' + description;
    if (m_reportedTaken.contains(key))
        return;
    m_reportedTaken.insert(key);
    // An import names the taken shortcuts of its own layouts in its report.
    if (m_layoutStore.isImporting() && !isApplicationShortcut(name))
        return;
    //: Main window: one taken shortcut in the list of the warning. %1 is the key, %2 what it was for
    m_pendingTaken << localized("%1 for %2").arg(description, shortcutOwnerDescription(name));
    // The registry reports while it grabs: gather them and tell the user once.
    if (m_pendingTaken.size() == 1)
        QTimer::singleShot(0, this, &MainWindowController::flushTakenShortcuts);
}

void MainWindowController::flushTakenShortcuts()
{
    const QStringList taken = std::exchange(m_pendingTaken, {});
    if (taken.isEmpty())
        return;
    Log::warning(mainWindowLog, u"Global shortcuts taken by another program: "_s + taken.join(u"; "_s));
    Q_EMIT shortcutsTaken(taken);
    auto *box = new QMessageBox(QMessageBox::Warning, localized("Paneo"),
                                //: Main window: warning when other programs hold Paneo's global shortcuts
                                localized("%n shortcut(s) cannot be used because another program, often the window "
                                   "manager, already uses them:", nullptr, int(taken.size())),
                                QMessageBox::Ok);
    box->setInformativeText(taken.join(u'\n') + u"\n\n"_s
                            + localized("Choose other shortcuts in Paneo, or free these keys in the other program."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

bool MainWindowController::isApplicationShortcut(const QString &name)
{
    const QList<QuickAction> &actions = QuickAction::mainScreenActions();
    return name == toggleWidgetName || std::any_of(actions.cbegin(), actions.cend(), [&name](QuickAction action) {
               return !action.key().isEmpty() && action.key() == name;
           });
}

QString MainWindowController::shortcutOwnerDescription(const QString &name) const
{
    if (name == toggleWidgetName)
        return localized("showing and hiding the Paneo window");
    for (const QuickAction action : QuickAction::mainScreenActions()) {
        if (!action.key().isEmpty() && action.key() == name)
            return localized("the quick action “%1”").arg(action.title());
    }
    const QList<Layout> &layouts = m_layoutStore.layouts();
    const auto found = std::find_if(layouts.cbegin(), layouts.cend(),
                                    [&name](const Layout &layout) { return layout.shortcutName() == name; });
    if (found == layouts.cend())
        return name;
    //: Main window: a saved layout in a warning. Columns and rows count from 1
    return localized("the layout of columns %1–%2 and rows %3–%4 on a %5 × %6 grid")
        .arg(found->minIndexPath.section + 1)
        .arg(found->maxIndexPath.section + 1)
        .arg(found->minIndexPath.item + 1)
        .arg(found->maxIndexPath.item + 1)
        .arg(found->columns)
        .arg(found->rows);
}

} // namespace paneo
