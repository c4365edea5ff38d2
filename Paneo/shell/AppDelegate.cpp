#include "AppDelegate.h"

#include "ClientActivation.h"

#include "desktop/AppMover.h"
#include "config/AppSettingsStream.h"
#include "updates/AppUpdateDelegate.h"
#include "desktop/AppearanceMonitor.h"
#include "drawing/AppearancePalette.h"
#include "HttpTrackingProvider.h"
#include "services/InstallationIdentifier.h"
#include "services/ServiceSecrets.h"
#include "log/Log.h"
#include "MenuUtility.h"
#include "toplevel/MessageBoxLayoutImportPrompter.h"
#include "services/RemoteConfigStream.h"
#include "config/ServiceSettings.h"
#include "StoryboardScene.h"
#include "Track.h"
#include "Version.h"
#include "gallery/UsersLayoutViewController.h"
#include "gridpicker/ScreenContainer.h"
#include "help/HelpWindowController.h"
#include "help/TutorialsManager.h"
#include "layouts/LayoutStore.h"
#include "placement/ActionResolverFactory.h"
#include "placement/QuickAction.h"
#include "placement/SnappingManager.h"
#include "placement/WindowHistory.h"
#include "placement/WindowSnapping.h"
#include "screens/DisplayManager.h"
#include "screens/Screen.h"
#include "screens/Screens.h"
#include "services/AnalyticsSender.h"
#include "services/ReviewController.h"
#include "settings/AboutViewController.h"
#include "settings/DisplayPreferencesViewController.h"
#include "settings/MainPreferencesViewController.h"
#include "settings/SettingsWindowController.h"
#include "settings/ShortcutsViewController.h"
#include "settings/UpdatesPreferencesViewController.h"
#include "window/FeedbackWindowOpener.h"
#include "window/MainWindowController.h"
#include "window/SystemProfile.h"
#include "windows/AccessibilityHelper.h"

#include <FileName.h>
#include <HTTPClient.h>
#include <KeyboardShortcuts.h>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTimer>
#include <SettingsFile.h>
#include <x11/XActiveClient.h>
#include <x11/XScreenWatcher.h>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcShell, "paneo.shell", QtInfoMsg)

namespace paneo {

namespace {

constexpr auto startEvent = "applicationDidFinishLaunching";

void registerAnalytics()
{
    const QUrl endpoint = ServiceSettings::endpoint(ServiceSettings::analyticsUrl, u"Analytics"_s);
    if (endpoint.isEmpty())
        return;
    const QString secretKey = QString::fromLatin1(ServiceSettings::analyticsSecret);
    ServiceSecrets::shared()->read({secretKey}, qApp, [endpoint, secretKey](const ServiceSecrets::Values &secrets) {
        auto provider = std::make_shared<HttpTrackingProvider>(endpoint, secrets.value(secretKey),
                                                               new QNetworkAccessManager(qApp));
        InstallationIdentifier::shared()->installationIdentifier(qApp, [provider](const QString &identifier) {
            Track::registerProviders({provider}, identifier);
            Track::trackEvent(QString::fromLatin1(startEvent));
        });
    });
}

// The scenes are made with the application's shared objects.
void setupScenes(DisplayManager &displayManager, LayoutStore &layoutStore, TutorialsManager &tutorials)
{
    // One source of light and dark for every window: text stays readable on its background.
    ui::followAppearance(AppearanceMonitor::shared());
    setSceneContext({AppearanceMonitor::shared(), &displayManager, &layoutStore, &tutorials,
                     MainWindowController::toggleWidgetShortcutName(), AppSettingsStream::shared()});
}

// The desktop's wish for fewer animations joins the user's setting: every
// animating view asks the settings' motionReduced().
void followDesktopMotion(AppSettingsStream &settings, AppearanceMonitor &desktop)
{
    settings.setDesktopReducesMotion(!desktop.animationsEnabled());
    QObject::connect(&desktop, &AppearanceMonitor::animationsEnabledChanged, &settings,
                     [&settings](bool enabled) { settings.setDesktopReducesMotion(!enabled); });
}

// The live displays with the shared settings; it follows the X server's reconfigurations.
std::unique_ptr<DisplayManager> makeDisplayManager()
{
    auto manager = std::make_unique<DisplayManager>(AppSettingsStream::shared(),
                                                    DisplayManager::Source{&Display::onlineDisplays, &Screens::all});
    QObject::connect(x11::XScreenWatcher::instance(), &x11::XScreenWatcher::monitorsChanged, manager.get(),
                     &DisplayManager::handleReconfiguration);
    return manager;
}

LayoutUsage usageOf(const LayoutMove &move)
{
    LayoutUsage usage;
    usage.processId = move.processId;
    usage.displayUuid = move.screen.displayUUID;
    usage.screenSize = move.screen.frame.size();
    usage.minItem = int(move.layout.minIndexPath.item);
    usage.minSection = int(move.layout.minIndexPath.section);
    usage.maxItem = int(move.layout.maxIndexPath.item);
    usage.maxSection = int(move.layout.maxIndexPath.section);
    usage.columns = int(move.layout.columns);
    usage.rows = int(move.layout.rows);
    return usage;
}

// Made on the first report: an install without a usage report host says so then.
AnalyticsSender *usageReports()
{
    static AnalyticsSender *const instance = [] {
        const QString host = ServiceSettings::value(ServiceSettings::usageReportHost);
        if (host.isEmpty())
            Log::error(lcShell, u"Usage reports are off: no "_s
                                    + QString::fromLatin1(ServiceSettings::usageReportHost) + u" is configured"_s);
        return new AnalyticsSender(host, AppSettingsStream::shared());
    }();
    return instance;
}

// Counts the resizes while the remote flag asks for reviews; made on first use.
ReviewController *reviewPrompt()
{
    static MessageBoxReviewPrompter prompter;
    static ReviewController *const instance = new ReviewController(
        AppSettingsStream::shared(),
        [] { return RemoteConfigStream::shared()->isEnabled(RemoteConfigStream::requestReview); },
        ServiceSettings::endpoint(ServiceSettings::reviewPageUrl, u"The review page"_s), &prompter);
    return instance;
}

// Every window action: moves to layouts are reported as usage and counted for the review prompt.
std::unique_ptr<ActionResolverFactory> makePlacement()
{
    ActionResolverFactory::Reports reports;
    reports.layoutMoved = [](const LayoutMove &move) { usageReports()->sendLayoutUsage(usageOf(move)); };
    reports.windowResized = [] { reviewPrompt()->didResizeWindow(); };
    return std::make_unique<ActionResolverFactory>(*AppSettingsStream::shared(), *WindowHistory::shared(),
                                                   std::move(reports));
}

void allowWindowSnapping(bool allow)
{
    WindowSnapping::shared()->post(allow);
}

// Said once at the start: the settings of this run are not kept.
void tellAboutStandInSettings()
{
    auto *box = new QMessageBox(QMessageBox::Warning, AppDelegate::tr("Paneo cannot use its settings file"),
                                AppDelegate::tr("“%1” is not a regular file, so Paneo cannot read its settings from it. "
                                                "Paneo starts with the default settings, does not keep changes, and "
                                                "leaves that file as it is. Replace it with a regular file or remove "
                                                "it, then start Paneo again.")
                                    .arg(platform::configuredSettingsFilePath()));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// The onboarding comes once, however the user leaves it.
void showOnboarding(AppSettingsStream &settings)
{
    showSceneWindow(StoryboardScene::onboardingWindow);
    settings.setFirstLaunch(false);
}

// One line for the `paneo` that handed the files over: what was imported,
// what was refused and why, whether the user cancelled.
SingleInstance::Answer importAnswer(const QList<LayoutImporterExporter::FileImport> &imports)
{
    using Result = LayoutImporterExporter::ImportResult;
    using Status = SingleInstance::Answer::Status;
    QStringList parts;
    QStringList refusals;
    bool cancelled = false;
    for (const auto &import : imports) {
        if (import.result == Result::Imported)
            parts.append(AppDelegate::tr("imported %n layout(s) from %1", nullptr, int(import.layouts))
                             .arg(platform::displayFileName(QFileInfo(import.filePath).fileName())));
        else if (import.result == Result::Declined)
            cancelled = true;
        else
            refusals.append(import.reason);
    }
    if (!refusals.isEmpty())
        parts.append(AppDelegate::tr("refused: %1").arg(refusals.join(u' ')));
    if (cancelled)
        parts.append(AppDelegate::tr("cancelled by the user"));
    const Status status = !refusals.isEmpty() ? Status::Refused : cancelled ? Status::Cancelled : Status::Done;
    return {status, parts.join(u"; "_s)};
}

} // namespace

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
    , m_accessibilityHelper(std::make_unique<AccessibilityHelper>())
{
}

AppDelegate::~AppDelegate() = default;

// The tray icon comes first: it needs the settings and nothing else. What every
// other window and shortcut needs is made right after, each step on its own
// turn of the event loop, so the icon's first paint does not wait for them.
void AppDelegate::applicationDidFinishLaunching()
{
    const auto [number, build] = appVersion();
    Log::info(lcShell, u"Staring the app. Version: %1 (%2)"_s.arg(number, build));
    // Every window's icon, and the tray's.
    QApplication::setWindowIcon(applicationIcon());

    AppSettingsStream *settings = AppSettingsStream::shared();
    connect(settings, &AppSettingsStream::objectDidChange, this,
            [this](AppSettingsKey key) { handleSettingsChange(key); });
    if (AppUpdateDelegate *updates = settings->updateDelegate())
        connect(updates, &AppUpdateDelegate::badgeLabelChanged, this, &AppDelegate::updateStatusItemToolTip);
    m_accessibilityHelper->checkAccess([self = QPointer(this)] {
        if (self)
            self->continueLaunch();
    });
    QTimer::singleShot(0, this, [this] {
        startServices();
        QTimer::singleShot(0, this, &AppDelegate::finishLaunching);
    });
}

void AppDelegate::startServices()
{
    if (std::exchange(m_servicesStarted, true))
        return;
    // The installation identifier comes from the keychain asynchronously;
    // the start event is tracked once the providers know it.
    registerAnalytics();
    ServiceSecrets::shared()->moveFromSettingsFile();
    AppMover::moveToApplicationsIfNeeded();
    removeEmptyGlobalShortcuts();
}

// On its turn of the event loop, or sooner for a request that needs the windows.
void AppDelegate::finishLaunching()
{
    if (std::exchange(m_launched, true))
        return;
    startServices();
    // Followed before any shortcut is live, so the first one finds the active window read.
    x11::XActiveClient::instance();
    AppSettingsStream *settings = AppSettingsStream::shared();
    m_snappingManager = std::make_unique<SnappingManager>(*settings, *WindowHistory::shared(), *WindowSnapping::shared());
    m_displayManager = makeDisplayManager();
    m_tutorials = std::make_unique<TutorialsManager>();
    m_menus = std::make_unique<MenuUtility>(MenuUtility::Dependencies{
        *RemoteConfigStream::shared(), settings->updaterController(), [] { reviewPrompt()->openReviewPage(); }});
    followDesktopMotion(*settings, *AppearanceMonitor::shared());
    setupMainWindow();
    setupScenes(*m_displayManager, layoutStore(), *m_tutorials);
    setupFeedback();

    connect(RemoteConfigStream::shared(), &RemoteConfigStream::objectDidChange, this,
            &AppDelegate::updateStatusItemMenu);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            applicationDidBecomeActive();
    });
    if (m_trusted)
        continueTrustedLaunch();
}

void AppDelegate::applicationDidBecomeActive()
{
    Log::debug(lcShell, u"applicationDidBecomeActive"_s);
    AppSettingsStream *settings = AppSettingsStream::shared();
    if (settings->iCloudPreferences())
        settings->startSynchronisation();
}

void AppDelegate::continueLaunch()
{
    m_trusted = true;
    if (!AppSettingsStream::shared()->hideMenuBarIcon())
        setupStatusItem();
    if (m_launched)
        continueTrustedLaunch();
}

// Once the gate is open and the windows are made.
void AppDelegate::continueTrustedLaunch()
{
    AppSettingsStream *settings = AppSettingsStream::shared();
    if (settings->firstLaunch())
        showOnboarding(*settings);
    // Over the onboarding, which such a start always shows.
    if (platform::settingsFileIsStandIn())
        tellAboutStandInSettings();
    if (settings->restoreFrame())
        m_snappingManager->updateMonitor();
}

// The main window and, with it, every global shortcut: live from the start.
void AppDelegate::setupMainWindow()
{
    MenuUtility *menus = m_menus.get();
    m_placement = makePlacement();
    m_mainWindowController = std::make_unique<MainWindowController>(MainWindowController::Dependencies{
        *AppSettingsStream::shared(), layoutStore(), *m_accessibilityHelper, *RemoteConfigStream::shared(),
        *Screen::shared(), *m_placement, *QuickActionChanges::shared(), AppearanceMonitor::shared(),
        [menus] { return menus->appMenu(); }, menus->predefinedSizesMenu()});
    MainWindowController *controller = m_mainWindowController.get();
    auto *picker = new ScreenContainer(
        GridPickerContext::live(AppSettingsStream::shared(), m_displayManager.get(), Screen::shared()));
    picker->selectionHandler = [controller = QPointer(controller)](const SelectionState &state, const ScreenInfo &screen) {
        if (controller)
            controller->handlePreview(state, std::nullopt, std::nullopt, screen);
    };
    controller->setScreensContainer(picker, [picker = QPointer(picker)] {
        if (picker)
            picker->rebuildScreens();
    });
    // The layouts gallery, made each time the widget enters its layouts mode.
    const auto makeGallery = [this, controller, sharing = CloudStorage::Configuration::fromSettings()]() -> QWidget * {
        auto *gallery = new UsersLayoutViewController({layoutStore(),
            GridPickerContext::live(AppSettingsStream::shared(), m_displayManager.get(), Screen::shared()),
            Display::onlineDisplays(), AppearanceMonitor::shared(), showCustomLayoutsHelp(), sharing,
            &allowWindowSnapping});
        gallery->selectedLayout = [controller](const Layout &layout, const std::optional<ScreenInfo> &screen) {
            controller->applyLayout(layout, screen);
        };
        gallery->selectionHandler = [controller](const SelectionState &state, const Layout &layout,
                                                 const std::optional<ScreenInfo> &screen) {
            controller->previewLayout(state, layout, screen);
        };
        return gallery;
    };
    controller->setGalleryFactory(makeGallery);
    setSceneFactory(StoryboardScene::usersLayout, makeGallery);
    menus->onSizeChange = [controller = QPointer(controller)](WindowSize size) {
        if (controller)
            controller->applyPredefinedSize(size);
    };
    connect(menus, &MenuUtility::willPerformAction, controller, &MainWindowController::closeWidget);
    setupSettingsWindow();
}

// Opens the video about custom layouts; none when this build has no such video.
std::function<void()> AppDelegate::showCustomLayoutsHelp()
{
    if (!m_tutorials->tutorial(HelpTopic::createCustomLayouts))
        return {};
    return [this] {
        if (!m_helpWindow)
            m_helpWindow = std::make_unique<HelpWindowController>(m_tutorials.get());
        m_helpWindow->show(HelpTopic::createCustomLayouts);
    };
}

// "Preferences" makes a new settings window over the application's objects each time.
void AppDelegate::setupSettingsWindow()
{
    const auto dependencies = [tutorials = m_tutorials.get(), displays = m_displayManager.get()] {
        SettingsDependencies made;
        made.settings = AppSettingsStream::shared();
        made.displayManager = displays;
        made.gridPicker = GridPickerContext::live(AppSettingsStream::shared(), displays, Screen::shared());
        made.appearanceMonitor = AppearanceMonitor::shared();
        made.tutorials = tutorials;
        made.quickActionChanges = QuickActionChanges::shared();
        made.website = ServiceSettings::endpoint(ServiceSettings::websiteUrl, u"Opening the terms and privacy pages"_s);
        return made;
    };
    m_menus->makeSettingsWindow = [dependencies] { return new SettingsWindowController(dependencies()); };
    // Each pane is also a scene of its own, over the same objects.
    setSceneFactory(StoryboardScene::mainPreferences,
                    [dependencies] { return new MainPreferencesViewController(dependencies()); });
    setSceneFactory(StoryboardScene::displayPreferences,
                    [dependencies] { return new DisplayPreferencesViewController(dependencies()); });
    setSceneFactory(StoryboardScene::updatesPreferences,
                    [dependencies] { return new UpdatesPreferencesViewController(dependencies()); });
    setSceneFactory(StoryboardScene::about, [dependencies] { return new AboutViewController(dependencies().website); });
    setSceneFactory(StoryboardScene::shortcuts,
                    [dependencies] { return new ShortcutsViewController(dependencies().quickActionChanges); });
}

void AppDelegate::setupFeedback()
{
    auto *http = new NetworkingKit::HTTPClient(new QNetworkAccessManager(this), this);
    m_feedback = std::make_unique<FeedbackWindowOpener>(FeedbackWindowOpener::Dependencies{
        http,
        [](QObject *context, std::function<void(const FeedbackConfiguration &)> done) {
            FeedbackConfiguration::read(*ServiceSecrets::shared(), context, std::move(done));
        },
        &allowWindowSnapping,
        [](const QString &directory, const QObject *context, Log::ExportCompletion completion) {
            Log::exportLogs(Log::sharedStore(), directory, context, std::move(completion));
        },
        [] { return SystemProfile::current().text(); },
        ServiceSettings::endpoint(ServiceSettings::websiteUrl, u"Naming the web site for feedback"_s)});
    m_menus->openFeedback = [opener = QPointer(m_feedback.get())] {
        if (opener)
            opener->onFeedback();
    };
}

void AppDelegate::handleSettingsChange(AppSettingsKey key)
{
    // Until the gate opens the continuation will read the settings itself.
    if (!m_trusted)
        return;
    AppSettingsStream *settings = AppSettingsStream::shared();
    if (key == AppSettingsKey::hideMenuBarIcon || key == AppSettingsKey::all) {
        if (settings->hideMenuBarIcon())
            removeStatusItem();
        else
            setupStatusItem();
    }
    // Made later in the start, when it reads the setting itself.
    if (key == AppSettingsKey::restoreFrame && m_snappingManager)
        m_snappingManager->updateMonitor();
}

// The icon is shown before its menu is made and before the tray is asked
// about, both on a later turn of the event loop, when the tray has taken the
// icon in. The menu offers what the windows made at the start provide.
void AppDelegate::setupStatusItem()
{
    m_item = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
    // A left click opens the same menu, as the status item does.
    connect(m_item.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_menu)
            m_menu->popup(QCursor::pos());
    });
    updateStatusItemToolTip();
    m_item->show();
    // The icon's window and its request to dock go out now: the event loop
    // would send them only after the work queued before its next turn.
    if (auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        xcb_flush(x11->connection());
    QTimer::singleShot(0, m_item.get(), [this] {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            Log::info(lcShell, u"No system tray yet: the icon appears when one starts."_s);
        finishLaunching();
        updateStatusItemMenu();
    });
}

void AppDelegate::removeStatusItem()
{
    m_item.reset();
    m_menu.reset();
}

void AppDelegate::updateStatusItemMenu()
{
    if (!m_item)
        return;
    auto menu = m_menus->appMenu();
    m_item->setContextMenu(menu.get());
    m_menu = std::move(menu);
}

void AppDelegate::updateStatusItemToolTip()
{
    if (!m_item)
        return;
    const AppUpdateDelegate *updates = AppSettingsStream::shared()->updateDelegate();
    const QString badge = updates ? updates->badgeLabel() : QString();
    m_item->setToolTip(badge.isEmpty() ? u"Paneo"_s : u"Paneo (%1)"_s.arg(badge));
}

SingleInstance::Answer AppDelegate::openFiles(const QStringList &paths)
{
    finishLaunching();
    Log::info(lcShell, u"Opening "_s + paths.join(u", "_s));
    return importAnswer(layoutStore().importExport().importFiles(paths, true));
}

SingleInstance::Answer AppDelegate::handleRequest(const SingleInstance::Request &request)
{
    finishLaunching();
    ClientActivation activation(request.startupId, request.userTime);
    if (!request.paths.isEmpty())
        return openFiles(request.paths);
    reopen();
    if (m_menus)
        activation.bringForward(m_menus->settingsWindowController());
    return {SingleInstance::Answer::Status::Done, tr("Paneo is running already; its settings are open.")};
}

LayoutStore &AppDelegate::layoutStore()
{
    if (!m_layoutStore)
        m_layoutStore = std::make_unique<LayoutStore>(std::make_unique<MessageBoxLayoutImportPrompter>());
    return *m_layoutStore;
}

void AppDelegate::reopen()
{
    if (m_menus)
        m_menus->onPreferences();
}

void AppDelegate::removeEmptyGlobalShortcuts()
{
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    const QString prefix = QString::fromUtf16(KeyboardShortcuts::storagePrefix);
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        if (!key.startsWith(prefix))
            continue;
        const QVariant value = settings.value(key);
        bool isNumber = false;
        const int number = value.toString().toInt(&isNumber);
        const bool isFalse = value.toString() == u"false"_s;
        if ((isNumber && number == 0) || isFalse) {
            Log::info(lcShell, u"Found Global Shortcut with no key assigned."_s);
            settings.remove(key);
        }
    }
}

std::pair<QString, QString> AppDelegate::appVersion()
{
    return {QString::fromLatin1(paneo::version), QString::fromLatin1(paneo::buildNumber)};
}

// Drawn at build time from the scalable icon, at the sizes trays and window
// managers ask for: a start renders no SVG for its tray icon. Read by the
// built-in PNG reader alone: asked to tell or check a format, Qt loads every
// image format plugin first.
QIcon AppDelegate::applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 44, 48, 64, 128}) {
        QImageReader reader(u":/paneo/icon/MenubarIcon-%1.png"_s.arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImageReader(&reader));
    }
    return icon;
}

QString AppDelegate::currentVersionString()
{
    const auto [number, build] = appVersion();
    //: Current version of the app. Example: "Current version: 0.9.20 (74)"
    return tr("Current version: %1 (%2)").arg(number, build);
}

} // namespace paneo
