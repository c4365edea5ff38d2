#include "window/MainWindowController.h"

#include "config/AppSettingsStream.h"
#include "HotKeyRegistry.h"
#include "LocalEventMonitor.h"
#include "ToggleWidgetShortcut.h"
#include "desktop/AppearanceMonitor.h"
#include "MainWindowLog.h"
#include "floating/DeprecationView.h"
#include "floating/PreviewWindow.h"
#include "floating/Toast.h"
#include "FreedMemory.h"
#include "floating/WindgetPresenter.h"
#include "services/RemoteConfigStream.h"
#include "Tooltip.h"
#include "TooltipIdentifiers.h"
#include "layouts/LayoutStore.h"
#include "toplevel/Panels.h"
#include "placement/FocusModeResolver.h"
#include "screens/Screens.h"
#include "window/MainWindow.h"
#include "window/TargetApplication.h"
#include "windows/AccessibilityHelper.h"
#include "windows/EventMonitor.h"
#include "windows/KeyboardObserver.h"

#include <x11/XConnection.h>
#include <x11/XRawPointerEvents.h>
#include <x11/XScreenCache.h>
#include <x11/XWindowControl.h>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <QtMath>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area mainWindowLog{lcMainWindow, u"MainWindow"};

namespace paneo {

namespace {

constexpr int kAppIconSize = 32;
constexpr int kPreviewIconSize = 64;
// Long enough for the window manager to have taken the focus from the widget.
constexpr int kReactivationDelayMs = 150;
// Long enough for the rest of the start (the tray icon, the grabs) to be done.
constexpr int kFirstShowingPreparationDelayMs = 1500;
constexpr int kTipInset = 16;
constexpr double kLayoutsTipDelay = 1.0;
constexpr qreal kLayoutsTipWidth = 260;

// Whether the window manager's active window is one of this application's.
bool isOwnWindowActive()
{
    const std::optional<xcb_window_t> active = x11::XScreenCache::instance()->activeWindow();
    if (!active)
        return false;
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [&active](const QWindow *own) { return own->handle() && own->winId() == *active; });
}

} // namespace

MainWindowController::MainWindowController(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_settings(dependencies.settings)
    , m_layoutStore(dependencies.layoutStore)
    , m_accessibilityHelper(dependencies.accessibilityHelper)
    , m_remoteConfig(dependencies.remoteConfig)
    , m_placement(dependencies.placement)
    , m_appMenu(std::move(dependencies.appMenu))
    , m_sizesMenu(dependencies.sizesMenu)
    , m_window(std::make_unique<MainWindow>(m_settings, dependencies.appearanceMonitor))
    , m_toast(std::make_unique<Toast>(1.0, m_settings, dependencies.appearanceMonitor))
    , m_previewWindow(std::make_unique<PreviewWindow>(x11::XConnection::validInstance()))
    , m_widgetPresenter(std::make_unique<WindgetPresenter>(&m_settings))
{
    if (dependencies.appearanceMonitor) {
        m_previewWindow->applyAppearance(dependencies.appearanceMonitor->appearance());
        connect(dependencies.appearanceMonitor, &AppearanceMonitor::appearanceChanged, m_previewWindow.get(),
                &PreviewWindow::applyAppearance);
    }
    m_targetActivation.setSingleShot(true);
    m_targetActivation.setInterval(kReactivationDelayMs);
    connect(&m_targetActivation, &QTimer::timeout, this, [this] {
        // The target may have closed meanwhile.
        if (!m_appWindow || !m_appWindow->windowID()) {
            Log::info(mainWindowLog, u"The target window has gone; nothing to activate"_s);
            return;
        }
        m_appWindow->bringToFront();
    });

    QPointer<MainWindowController> self(this);
    m_globalEventMonitor = std::make_unique<EventMonitor>(
        EventMonitor::mouseDownMask, EventMonitor::MonitorType::global, [self](const MonitorEvent &) {
            if (self)
                self->closeIfOtherWindowBecameMain();
        });

    connect(m_window->contentModeSegments(), &QButtonGroup::idClicked, this, [this](int id) {
        Tooltip::dismissAllTooltips();
        if (id == int(ContentMode::grid) || id == int(ContentMode::layouts))
            setContentMode(ContentMode(id));
    });
    connect(m_window->quickActionSegments(), &QButtonGroup::buttonClicked, this, [this](QAbstractButton *button) {
        onQuickActionSegment(int(m_window->quickActionSegments()->buttons().indexOf(button)));
    });
    connect(m_window->preferencesButton(), &QToolButton::clicked, this, [this] {
        if (!m_appMenu)
            return;
        QToolButton *button = m_window->preferencesButton();
        m_shownAppMenu = m_appMenu();
        m_shownAppMenu->popup(button->mapToGlobal(QPoint(button->rect().left() - 5, button->rect().bottom() + 5)));
    });
    connect(m_window.get(), &MainWindow::exposed, this, &MainWindowController::activateWidgetWindow);
    // A dialog of the widget has closed: the widget takes the keyboard back,
    // which the window manager would give to the window below it. Asked on
    // Qt's own connection, so after the dialog is gone.
    connect(m_window.get(), &MainWindow::unblocked, this, [this] {
        if (m_shouldShowWidget)
            m_window->activateWindow();
    });
    // The widget fits its content where it is: a switch or a display change never moves it.
    connect(m_window.get(), &MainWindow::contentSizeChanged, this, [this] {
        m_widgetPresenter->resizePanel(m_window.get(), m_window->sizeHint().expandedTo(m_window->minimumSize()));
    });
    m_eventMonitor = std::make_unique<LocalKeyboardShortcuts::LocalEventMonitor>(
        QList<QEvent::Type>{QEvent::KeyPress}, [self](QObject *receiver, QEvent *event) {
            return self && self->handleLocalKeyDown(receiver, event);
        });

    // The store published its list when it was made: the handlers start from it.
    connect(&m_layoutStore, &LayoutStore::layoutsChanged, this, &MainWindowController::registerShortcutHandlers);
    connect(KeyboardShortcuts::HotKeyRegistry::instance(), &KeyboardShortcuts::HotKeyRegistry::registrationFailed,
            this, [this](const QString &name, const KeyboardShortcuts::Shortcut &shortcut,
                         KeyboardShortcuts::Refusal reason) {
                if (reason == KeyboardShortcuts::Refusal::Taken)
                    reportTakenShortcut(name, shortcut);
            });
    connect(&m_settings, &AppSettingsStream::objectDidChange, this, &MainWindowController::onSettingsChange);
    connect(&m_remoteConfig, &RemoteConfigStream::objectDidChange, this, &MainWindowController::updateDeprecationBanner);
    connect(&dependencies.quickActionChanges, &QuickActionChanges::changed, this,
            &MainWindowController::rebuildQuickActionSegments);
    connect(&dependencies.screen, &Screen::didChangeScreen, this, [this](Screen::State state) {
        if (state == Screen::State::activeSpaceChanged)
            setShouldShowWidget(false);
    });
    if (m_sizesMenu)
        connect(m_sizesMenu, &QMenu::aboutToShow, this, [this] { updateSizeMenu(m_sizesMenu); });

    registerShortcutHandlers(m_layoutStore.layoutsWithGlobalShortcut(), true);
    rebuildQuickActionSegments();
    updatePreferencesButton();
    m_window->setDeprecationContainer(new DeprecationView(m_settings.updaterController()));
    updateDeprecationBanner();
    applyContentMode();
    QTimer::singleShot(kFirstShowingPreparationDelayMs, this, &MainWindowController::prepareFirstShowing);
}

MainWindowController::~MainWindowController() = default;

KeyboardShortcuts::Name MainWindowController::toggleWidgetShortcutName()
{
    return ::paneo::toggleWidgetShortcutName();
}

void MainWindowController::setScreensContainer(QWidget *container, std::function<void()> rebuildScreens)
{
    m_window->setScreensContainer(container);
    m_rebuildScreens = std::move(rebuildScreens);
}

void MainWindowController::setGalleryFactory(std::function<QWidget *()> factory)
{
    m_galleryFactory = std::move(factory);
    m_window->contentModeSegments()->button(int(ContentMode::layouts))->setEnabled(bool(m_galleryFactory));
}

void MainWindowController::setShouldShowWidget(bool show)
{
    const bool old = m_shouldShowWidget;
    m_shouldShowWidget = show;
    if (old == show)
        return;
    if (!m_accessibilityHelper.checkAccess()) {
        m_shouldShowWidget = false;
        return;
    }
    updateWidgetVisibility();
}

void MainWindowController::updateWidgetVisibility()
{
    if (m_shouldShowWidget)
        showWidget();
    else
        hideWidget();
}

AccessibilityElementPtr MainWindowController::findTargetWindow(const std::optional<QPoint> &mouse) const
{
    AccessibilityElementPtr target;
    if (m_settings.frontMostWindow()) {
        // The user is in one of our own windows: no other application's window is theirs to place.
        if (isOwnWindowActive()) {
            Log::debug(lcMainWindow, u"A window of this application has the focus"_s);
            return nullptr;
        }
        target = AccessibilityElement::focusedWindow();
    }
    if (!target && mouse)
        target = AccessibilityElement::window(*mouse);
    return target;
}

void MainWindowController::showWidget()
{
    // A quick hide and show: the widget keeps the focus.
    m_targetActivation.stop();
    m_globalEventMonitor->start();
    const std::optional<QPoint> mouse = x11::queryPointer(x11::XConnection::validInstance());
    const AccessibilityElementPtr target = findTargetWindow(mouse);
    if (!target) {
        m_shouldShowWidget = false;
        hideWidget();
        return;
    }
    Log::debug(lcMainWindow, u"Found window "_s
                                 + target->stringAttribute(AccessibilityElement::titleAttribute).value_or(u"No title found"_s));

    const std::optional<qint32> pid = target->pid();
    if (!pid || *pid == qint32(QCoreApplication::applicationPid())) {
        // Nothing to place: stand down fully, so that the next toggle starts afresh.
        m_shouldShowWidget = false;
        m_globalEventMonitor->stop();
        return;
    }
    m_pid = pid;
    m_appWindow = target;

    const bool movable = target->isAttributeSettable(AccessibilityElement::positionAttribute)
        && target->stringAttribute(AccessibilityElement::roleAttribute) != AccessibilityElement::sheetRole
        && target->stringAttribute(AccessibilityElement::subroleAttribute) != AccessibilityElement::systemDialogSubrole;
    // Pictures in the screen's own pixels: sharp at any scale.
    const qreal ratio = m_window->devicePixelRatioF();
    const TargetApplication application = TargetApplication::of(*target, pid, qCeil(kPreviewIconSize * ratio));
    QStringList nameParts{application.name};
    if (!movable)
        nameParts << u"⚠️"_s;
    m_window->appName()->setText(nameParts.join(u' '));
    m_targetIcon = application.icon;
    m_targetIcon.setDevicePixelRatio(ratio);
    QImage headerIcon = m_targetIcon.isNull() ? QImage()
        : m_targetIcon.scaled(QSize(kAppIconSize, kAppIconSize) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    headerIcon.setDevicePixelRatio(ratio);
    m_window->appIcon()->setPixmap(QPixmap::fromImage(headerIcon));
    // Read by screen readers and window lists, which add our own name.
    m_window->setWindowTitle(application.name);

    setContentMode(m_settings.contentMode());
    if (m_rebuildScreens)
        m_rebuildScreens();
    m_window->adjustSize();
    m_widgetPresenter->placePanel(m_window.get(), target.get(), mouse.value_or(QPoint()));

    m_eventMonitor->start();
    startEscapeObserver();

    m_activationPending = true;
    m_window->show();
    m_window->raise();
    // A window that is already mapped gets no new expose: activate it now.
    if (m_window->windowHandle() && m_window->windowHandle()->isExposed())
        activateWidgetWindow();
    showLayoutsTip();
    Q_EMIT widgetVisibilityChanged(true);
}

void MainWindowController::prepareFirstShowing()
{
    if (m_window->isVisible())
        return;
    m_window->adjustSize();
    m_window->winId();
    // A paint into a picture lays out every view and fills the caches of fonts,
    // shadows and style that the first paint on screen would fill.
    m_window->grab();
    // The start is over and Paneo idles from here: the pages that the start
    // used and let go of go back to the system.
    platform::returnFreedMemory();
}

void MainWindowController::showLayoutsTip()
{
    m_layoutsTip = std::make_unique<Tooltip>(
        TooltipIdentifier::layoutTips,
        //: Main window, side bar tip
        QCoreApplication::translate("MainWindow", "The Layouts sidebar is a quick and easy way to access your custom layout.",
                                    "Main window, side bar tip"),
        nullptr, &m_settings, QMargins(kTipInset, kTipInset, kTipInset, kTipInset), true, true, kLayoutsTipWidth);
    m_layoutsTip->showTooltip(m_window->contentModeSegments()->button(int(ContentMode::layouts)), Qt::BottomEdge,
                              kLayoutsTipDelay);
}

void MainWindowController::hideWidget()
{
    // Nothing modal may stay behind a hidden window.
    ui::endAllSheets();
    m_layoutsTip.reset();
    m_globalEventMonitor->stop();
    m_eventMonitor->stop();
    stopEscapeObserver();
    m_activationPending = false;
    const bool wasVisible = m_window->isVisible();
    m_window->hide();
    hidePreview();
    m_settings.setRecordMode(false);
    m_settings.publish(AppSettingsKey::recordMode);
    if (wasVisible)
        Q_EMIT widgetVisibilityChanged(false);
}

void MainWindowController::activateWidgetWindow()
{
    if (!m_activationPending || !m_window->isVisible())
        return;
    m_activationPending = false;
    // As a pager would ask, stamped with the key press that opened the widget:
    // focus-stealing prevention lets the request through.
    const auto window = xcb_window_t(m_window->winId());
    if (!x11::requestActivation(x11::XConnection::validInstance(), window, m_activationTime))
        m_window->activateWindow();
}

void MainWindowController::onToggleWidgetShortcut()
{
    if (isMissionControlActive())
        return;
    const auto *registry = KeyboardShortcuts::HotKeyRegistry::existing();
    m_activationTime = registry ? registry->lastKeyPressTime() : 0;
    const bool wasShown = m_shouldShowWidget;
    const bool trusted = m_accessibilityHelper.checkAccess();
    setShouldShowWidget(!m_shouldShowWidget);
    m_activationTime = 0;
    if (m_shouldShowWidget)
        return;
    // Give the focus back to the target; not after a show that found nothing to place.
    if ((wasShown || !trusted) && m_pid && m_appWindow)
        scheduleTargetActivation();
}

void MainWindowController::scheduleTargetActivation()
{
    m_targetActivation.start();
}

void MainWindowController::closeWidget()
{
    setShouldShowWidget(false);
}

void MainWindowController::closeIfOtherWindowBecameMain()
{
    // The global monitor reports only presses outside this application's windows.
    setShouldShowWidget(false);
}

void MainWindowController::handleEscape()
{
    Log::info(lcMainWindow, u"Escape pressed"_s);
    setShouldShowWidget(false);
    if (m_pid && m_appWindow)
        scheduleTargetActivation();
}

void MainWindowController::startEscapeObserver()
{
    if (m_keyboardObserver && m_keyboardObserver->isObserving())
        return;
    m_keyboardObserver = std::make_unique<KeyboardObserver>();
    QPointer<MainWindowController> self(this);
    m_keyboardObserver->startObserving(
        {Qt::Key_Escape}, {},
        [self](const MonitorEvent &) {
            if (self)
                QTimer::singleShot(0, self, &MainWindowController::handleEscape);
        },
        // Escape in a dialog, menu or popover of ours is theirs.
        [self] { return self && self->m_window->hasKeyboard(); });
}

void MainWindowController::stopEscapeObserver()
{
    if (m_keyboardObserver)
        m_keyboardObserver->stopObserving();
    m_keyboardObserver.reset();
}

void MainWindowController::setContentMode(ContentMode mode)
{
    if (mode == ContentMode::layouts && !m_galleryFactory)
        mode = ContentMode::grid;
    if (mode == m_contentMode)
        return;
    m_contentMode = mode;
    // The layouts tip points at the switch the user has just found.
    m_layoutsTip.reset();
    applyContentMode();
    m_settings.setContentMode(mode);
}

void MainWindowController::applyContentMode()
{
    const bool layouts = m_contentMode == ContentMode::layouts;
    m_window->screensContainerView()->setVisible(!layouts);
    if (layouts) {
        if (!m_gallery) {
            m_gallery = m_galleryFactory();
            m_window->setLayoutsContent(m_gallery);
        }
    } else if (m_gallery) {
        m_window->setLayoutsContent(nullptr);
        m_gallery.clear();
    }
    m_window->layoutsContainer()->setVisible(layouts);
    if (QAbstractButton *segment = m_window->contentModeSegments()->button(int(m_contentMode)))
        segment->setChecked(true);
}

ContentMode MainWindowController::nextContentMode(ContentMode mode)
{
    return mode == ContentMode::grid ? ContentMode::layouts : ContentMode::grid;
}

void MainWindowController::onSettingsChange(AppSettingsKey key)
{
    if (key == AppSettingsKey::hideMenuBarIcon || key == AppSettingsKey::all)
        updatePreferencesButton();
    if (key == AppSettingsKey::recordMode && m_settings.recordMode())
        setContentMode(ContentMode::grid);
}

void MainWindowController::updatePreferencesButton()
{
    m_window->preferencesButton()->setVisible(m_settings.hideMenuBarIcon());
}

void MainWindowController::updateDeprecationBanner()
{
    const bool deprecated = m_remoteConfig.isEnabled(RemoteConfigStream::deprecated);
    m_window->deprecationContainer()->setVisible(deprecated);
    if (deprecated && m_settings.hideMenuBarIcon()) {
        // The tray icon is the way to news about the app: bring it back.
        m_settings.setHideMenuBarIcon(false);
        m_settings.publish(AppSettingsKey::hideMenuBarIcon);
    }
    Log::info(lcMainWindow, u"⚠️ App is deprecated: "_s + (deprecated ? u"true"_s : u"false"_s));
}

} // namespace paneo
