#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "placement/WindowSize.h"

class QAction;
class QMenu;

namespace paneo {

class RemoteConfigStream;
class SettingsWindowController;
class Updater;

// The one object behind the application's menu: builds the tray menu and the
// predefined-sizes menu and carries out their actions. The shell makes it.
class MenuUtility : public QObject
{
    Q_OBJECT

public:
    struct Dependencies {
        // The remote flags that show "Send feedback" and "Review the app".
        const RemoteConfigStream &flags;
        // Checks for updates; none: the item does nothing.
        Updater *updater = nullptr;
        // Opens the review page.
        std::function<void()> openReviewPage;
    };

    explicit MenuUtility(Dependencies dependencies, QObject *parent = nullptr);
    ~MenuUtility() override;

    // A new menu on every call, so items that follow the remote flags are current.
    std::unique_ptr<QMenu> appMenu();
    // New actions on every call, in menu order, owned by the menu (and so is
    // the submenu of other apps).
    QList<QAction *> menuItems(QMenu *menu);

    // Built on first use and kept.
    QMenu *predefinedSizesMenu();

    // Set by the main window; called when the user picks a predefined size.
    std::function<void(WindowSize)> onSizeChange;
    // Set by the shell; opens the feedback window.
    std::function<void()> openFeedback;

    // Set by the shell: makes a new settings window; "Preferences" opens it.
    std::function<SettingsWindowController *()> makeSettingsWindow;
    // The open settings window; none while it is closed.
    SettingsWindowController *settingsWindowController() const;

public Q_SLOTS:
    void onCheckForUpdates();
    void onPreferences();
    void onFeedback();
    void onReview();
    void onAbout();
    void onTutorials();
    void onQuit();
    void openOtherAppPage();

Q_SIGNALS:
    // Sent before actions that open a window of their own.
    void willPerformAction();

private:
    std::unique_ptr<QMenu> makePredefinedSizesMenu();
    void menuWillOpen();

    const RemoteConfigStream &m_flags;
    Updater *const m_updater;
    const std::function<void()> m_openReviewPage;
    std::unique_ptr<QMenu> m_predefinedSizesMenu;
    QPointer<SettingsWindowController> m_settingsWindowController;
};

} // namespace paneo
