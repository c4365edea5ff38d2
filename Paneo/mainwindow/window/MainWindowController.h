#pragma once

#include "config/AppSettingsKey.h"
#include "config/ContentMode.h"
#include "gridpicker/SelectionState.h"
#include "layouts/Layout.h"
#include "placement/QuickAction.h"
#include "placement/WindowSize.h"
#include "screens/Screen.h"
#include "screens/ScreenInfo.h"
#include "windows/AccessibilityElement.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace LocalKeyboardShortcuts {
class LocalEventMonitor;
}

namespace paneo {

class AccessibilityHelper;
class ActionResolverFactory;
class AppearanceMonitor;
class PreviewWindow;
class Toast;
class WindgetPresenter;
class AppSettingsStream;
class EventMonitor;
class KeyboardObserver;
class LayoutStore;
class MainWindow;
class RemoteConfigStream;
class Tooltip;
class WindowAction;

// Runs the main window: shows it over the window the user wants to place
// (the toggle shortcut, the tray), hides it on Escape, an outside click, a
// desktop switch or a menu action, and turns a grid selection, a quick
// action, a predefined size or a layout's shortcut into a window action for
// the placement engine. It also keeps the global shortcuts of the stored
// layouts, the toggle and the quick actions registered from the layout
// store's publications on.
class MainWindowController : public QObject
{
    Q_OBJECT

public:
    struct Dependencies {
        AppSettingsStream &settings;
        LayoutStore &layoutStore;
        AccessibilityHelper &accessibilityHelper;
        RemoteConfigStream &remoteConfig;
        Screen &screen;
        // Every window action goes through it.
        ActionResolverFactory &placement;
        // A quick action shown or hidden in the settings: the segments follow.
        QuickActionChanges &quickActionChanges;
        // The toast and the preview follow it; none keeps them light.
        AppearanceMonitor *appearanceMonitor = nullptr;
        // The application menu, popped up from the preferences button while the tray icon is hidden.
        std::function<std::unique_ptr<QMenu>()> appMenu;
        // The predefined-sizes menu; its choices come back through applyPredefinedSize().
        QMenu *sizesMenu = nullptr;
    };

    static inline const QString toggleWidgetName = QStringLiteral("toggleWidget");

    explicit MainWindowController(Dependencies dependencies, QObject *parent = nullptr);
    ~MainWindowController() override;

    MainWindow *window() const { return m_window.get(); }

    // The toggle shortcut's name with its default, Shift+Super+Space.
    static KeyboardShortcuts::Name toggleWidgetShortcutName();

    bool shouldShowWidget() const { return m_shouldShowWidget; }
    // Every change passes the accessibility gate; hiding a hidden widget does nothing.
    void setShouldShowWidget(bool show);

    // The target of the widget's actions: the window it was last opened for.
    AccessibilityElementPtr appWindow() const { return m_appWindow; }
    std::optional<qint32> pid() const { return m_pid; }
    ContentMode contentMode() const { return m_contentMode; }
    std::optional<ScreenInfo> currentScreen() const { return m_currentScreen; }

    // Hosts the grid picker in the widget; the widget owns it from then on.
    void setScreensContainer(QWidget *container, std::function<void()> rebuildScreens = {});
    // Makes the gallery each time the layouts mode is entered; without one that mode is unavailable.
    void setGalleryFactory(std::function<QWidget *()> factory);

    void onToggleWidgetShortcut();
    void closeWidget();
    void handleEscape();
    void setContentMode(ContentMode mode);
    static ContentMode nextContentMode(ContentMode mode);

    void registerShortcutHandlers(const QList<Layout> &layouts, bool shouldResetHandler);
    void applyLayoutFromGlobalShortcut(const Layout &layout);
    void applyLayoutFromLocalShortcut(const Layout &layout);
    void performQuickAction(QuickAction action, bool fromShortcut);
    void rebuildQuickActionSegments();
    void applyPredefinedSize(WindowSize size);
    void updateSizeMenu(QMenu *menu) const;

    // The grid picker's report; columns and rows come with a saved layout and
    // are read from the display's configuration for the grid.
    void handlePreview(const SelectionState &selection, std::optional<qint64> columns, std::optional<qint64> rows,
                       const ScreenInfo &screen);
    void applyLayout(const Layout &layout, const std::optional<ScreenInfo> &screen);
    // The gallery's hover: previews the layout on the screen (none: the one under the mouse).
    void previewLayout(const SelectionState &selection, const Layout &layout, const std::optional<ScreenInfo> &screen);

    // The frame a span of cells gives the window on a screen: the executor's frame.
    std::optional<QRect> selectionRect(const IndexPath &min, const IndexPath &max, qint64 columns, qint64 rows,
                                       const ScreenInfo &screen) const;

Q_SIGNALS:
    // The widget was shown over its target or hidden.
    void widgetVisibilityChanged(bool shown);
    // A layout shortcut's move ended: whether the window reached the layout's frame.
    void layoutShortcutFinished(bool success, const paneo::Layout &layout);
    // Global shortcuts that another program holds, reported to the user once each.
    void shortcutsTaken(const QStringList &descriptions);

private:
    void updateWidgetVisibility();
    void showWidget();
    // Builds, once and while nothing else runs, what the first showing would
    // otherwise build while the user waits: the native window, the layout and
    // the pictures its first paint caches.
    void prepareFirstShowing();
    void hideWidget();
    void applyContentMode();
    void onSettingsChange(AppSettingsKey key);
    void updatePreferencesButton();
    void updateDeprecationBanner();
    void startEscapeObserver();
    void stopEscapeObserver();
    void closeIfOtherWindowBecameMain();
    void scheduleTargetActivation();
    void activateWidgetWindow();
    // Keys typed into the widget itself; a dialog or menu of ours keeps its own.
    bool handleLocalKeyDown(QObject *receiver, QEvent *event);
    void showLayoutsTip();
    void onQuickActionSegment(int index);
    void popSizesMenu(const QPoint &globalPosition);
    bool isLayoutShortcutAllowed(const std::function<QString()> &shortcutText) const;
    void perform(const WindowAction &action, const AccessibilityElementPtr &window,
                 std::function<void(bool)> completion = {});
    void showPreview(const SelectionState &selection, qint64 columns, qint64 rows, const ScreenInfo &screen);
    void hidePreview(std::function<void()> completion = {});
    void flushTakenShortcuts();
    void showLayoutToast(bool success, const Layout &layout, const ScreenInfo &screen);
    void showQuickActionToast(QuickAction action, const std::optional<ScreenInfo> &screen);
    void reportTakenShortcut(const QString &name, const KeyboardShortcuts::Shortcut &shortcut);
    QString shortcutOwnerDescription(const QString &name) const;
    // The window's own shortcuts (toggle, quick actions), as opposed to layouts'.
    static bool isApplicationShortcut(const QString &name);
    AccessibilityElementPtr findTargetWindow(const std::optional<QPoint> &mouse) const;

    AppSettingsStream &m_settings;
    LayoutStore &m_layoutStore;
    AccessibilityHelper &m_accessibilityHelper;
    RemoteConfigStream &m_remoteConfig;
    ActionResolverFactory &m_placement;
    std::function<std::unique_ptr<QMenu>()> m_appMenu;
    QPointer<QMenu> m_sizesMenu;
    std::unique_ptr<QMenu> m_shownAppMenu;

    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<Toast> m_toast;
    std::unique_ptr<PreviewWindow> m_previewWindow;
    std::unique_ptr<WindgetPresenter> m_widgetPresenter;
    std::function<void()> m_rebuildScreens;
    std::function<QWidget *()> m_galleryFactory;
    QPointer<QWidget> m_gallery;
    std::unique_ptr<EventMonitor> m_globalEventMonitor;
    std::unique_ptr<KeyboardObserver> m_keyboardObserver;
    std::unique_ptr<LocalKeyboardShortcuts::LocalEventMonitor> m_eventMonitor;
    std::unique_ptr<Tooltip> m_layoutsTip;

    AccessibilityElementPtr m_appWindow;
    // The target application's icon at the preview's size, in the screen's pixels.
    QImage m_targetIcon;
    std::optional<qint32> m_pid;
    bool m_shouldShowWidget = false;
    ContentMode m_contentMode = ContentMode::grid;
    std::optional<ScreenInfo> m_currentScreen;
    // The server time of the key press that asked for the widget, for its activation.
    uint32_t m_activationTime = 0;
    bool m_activationPending = false;
    // Gives the focus back to the target shortly after a hide; a new show cancels it.
    QTimer m_targetActivation;
    // "name shortcut" pairs already reported as taken in this run.
    QSet<QString> m_reportedTaken;
    QStringList m_pendingTaken;
};

} // namespace paneo
