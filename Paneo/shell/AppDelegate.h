#pragma once

#include "config/AppSettingsKey.h"
#include "desktop/SingleInstance.h"

#include <QIcon>
#include <QObject>
#include <functional>
#include <memory>
#include <utility>

class QMenu;
class QSystemTrayIcon;

namespace paneo {

class AccessibilityHelper;
class ActionResolverFactory;
class AppSettingsStream;
class DisplayManager;
class FeedbackWindowOpener;
class LayoutStore;
class MainWindowController;
class MenuUtility;
class SnappingManager;
class TutorialsManager;
class HelpWindowController;

// Starts the application in its fixed order and keeps the tray icon, the
// drag-to-restore monitor and the menu in step with the settings and flags.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // One of our windows became active: the synchronised settings catch up.
    void applicationDidBecomeActive();

    // Layouts files the user opened with Paneo; the answer says what became of them.
    SingleInstance::Answer openFiles(const QStringList &paths);
    // A second start with nothing to open: the settings window is the way back in.
    void reopen();
    // What a later `paneo` hands over: its windows come to the front as the user asked.
    SingleInstance::Answer handleRequest(const SingleInstance::Request &request);

    QSystemTrayIcon *item() const { return m_item.get(); }
    SnappingManager *snappingManager() const { return m_snappingManager.get(); }
    AccessibilityHelper *accessibilityHelper() const { return m_accessibilityHelper.get(); }

    // The user's saved layouts, made on first use.
    LayoutStore &layoutStore();
    MainWindowController *mainWindowController() const { return m_mainWindowController.get(); }

    static void removeEmptyGlobalShortcuts();
    // (version, build)
    static std::pair<QString, QString> appVersion();
    static QString currentVersionString();
    // The tray icon and every window's icon; the start makes it the application's window icon.
    static QIcon applicationIcon();

private:
    void startServices();
    void finishLaunching();
    void continueLaunch();
    void continueTrustedLaunch();
    void setupStatusItem();
    void removeStatusItem();
    void handleSettingsChange(AppSettingsKey key);
    void updateStatusItemMenu();
    void updateStatusItemToolTip();
    void setupMainWindow();
    void setupSettingsWindow();
    std::function<void()> showCustomLayoutsHelp();
    void setupFeedback();

    std::unique_ptr<AccessibilityHelper> m_accessibilityHelper;
    std::unique_ptr<MenuUtility> m_menus;
    std::unique_ptr<SnappingManager> m_snappingManager;
    std::unique_ptr<DisplayManager> m_displayManager;
    std::unique_ptr<ActionResolverFactory> m_placement;
    std::unique_ptr<LayoutStore> m_layoutStore;
    std::unique_ptr<QSystemTrayIcon> m_item;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<MainWindowController> m_mainWindowController;
    std::unique_ptr<FeedbackWindowOpener> m_feedback;
    // One list of tutorials for the scenes, the gallery's help and the settings.
    std::unique_ptr<TutorialsManager> m_tutorials;
    std::unique_ptr<HelpWindowController> m_helpWindow;
    bool m_trusted = false;
    bool m_servicesStarted = false;
    bool m_launched = false; // every window and shortcut is made
};

} // namespace paneo
