/*
 * Declares the General pane. It keeps its own copy of the settings dependencies and a reference to
 * the store taken from them. It owns the help window holder, the demonstration toast and the
 * screen debouncer, and holds plain pointers to its controls, which Qt owns as the pane's
 * children. The accessors hand out those controls, the recorder and the toast.
 */
#pragma once

#include "config/AppSettingsKey.h"
#include "settings/GeneralSettings.h"
#include "settings/HelpButton.h"
#include "settings/SettingsDependencies.h"
#include "settings/SettingsPane.h"

#include <memory>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace KeyboardShortcuts {
class Recorder;
}

namespace paneo {

class Debouncer;
class Toast;

// The General pane: the switches of the application's behaviour, the
// shortcut that shows the main window, launch at login, synchronisation,
// resetting, and help.
class MainPreferencesViewController : public SettingsPane
{
    Q_OBJECT

public:
    explicit MainPreferencesViewController(const SettingsDependencies &dependencies, QWidget *parent = nullptr);
    ~MainPreferencesViewController() override;

    // What the controls show, as settings.
    GeneralSettings controlValues() const;

    QCheckBox *restoreFrame() const { return m_restoreFrame; }
    QCheckBox *launchAtLogin() const { return m_launchAtLogin; }
    QLabel *launchAtLoginError() const { return m_launchAtLoginError; }
    QLabel *syncProblem() const { return m_syncProblem; }
    QCheckBox *hideMenuBarIcon() const { return m_hideMenuBarIcon; }
    QCheckBox *windowFollowsMouse() const { return m_windowFollowsMouse; }
    QCheckBox *syncPreferences() const { return m_syncPreferences; }
    QLabel *syncFolderLabel() const { return m_syncFolderLabel; }
    QCheckBox *reduceAnimations() const { return m_reduceAnimations; }
    QLabel *systemWideReduceMotionLabel() const { return m_systemWideReduceMotionLabel; }
    QCheckBox *dimmInactiveScreens() const { return m_dimmInactiveScreens; }
    QCheckBox *osdButton() const { return m_osdButton; }
    QCheckBox *showWallpaper() const { return m_showWallpaper; }
    QCheckBox *showDock() const { return m_showDock; }
    QCheckBox *showInCurrentScreen() const { return m_showInCurrentScreen; }
    QRadioButton *frontMostRadioButton() const { return m_frontMostRadioButton; }
    QRadioButton *underCursorRadioButton() const { return m_underCursorRadioButton; }
    QPushButton *resetShortcuts() const { return m_resetShortcuts; }
    QPushButton *resetSettingsButton() const { return m_resetSettingsButton; }
    KeyboardShortcuts::Recorder *shortcutRecorder() const { return m_recorder; }
    // Null until the notice switch has been clicked on once while an appearance monitor exists.
    Toast *toast() const { return m_toast.get(); }

private:
    QCheckBox *addSwitch(const QString &text);
    void reloadControls();
    void updateSyncFolderLabel();
    void settingsDidChange(AppSettingsKey key);
    void updateReduceMotionNote();
    void updateCurrentScreenAvailability();
    void updateResetShortcutVisibility();
    void onSwitch(QCheckBox *control);
    void onLaunchAtLogin();
    void onSyncPreferences();
    void updateSyncProblem();
    void onResetShortcut();
    void resetSettings();

    // A copy of the struct, so its LaunchAtLogin and its chooser functions belong to the pane.
    SettingsDependencies m_dependencies;
    // Bound to *dependencies.settings in the constructor, so the store must outlive the pane.
    AppSettingsStream &m_settings;
    // Opens the help window for the pane's two help buttons.
    HelpWindowHolder m_help;
    // Empty until the first demonstration, then kept.
    std::unique_ptr<Toast> m_toast;
    // Gathers display change signals before the screen switch is updated.
    std::unique_ptr<Debouncer> m_screenDebouncer;

    // These controls are created in this order in the constructor's initializer list, each with
    // the pane as parent.
    QCheckBox *m_restoreFrame;
    QCheckBox *m_launchAtLogin;
    QLabel *m_launchAtLoginError;
    QCheckBox *m_hideMenuBarIcon;
    QCheckBox *m_windowFollowsMouse;
    QCheckBox *m_syncPreferences;
    QLabel *m_syncFolderLabel;
    QLabel *m_syncProblem;
    QCheckBox *m_reduceAnimations;
    QLabel *m_systemWideReduceMotionLabel;
    QCheckBox *m_dimmInactiveScreens;
    QCheckBox *m_osdButton;
    QCheckBox *m_showWallpaper;
    QCheckBox *m_showDock;
    QCheckBox *m_showInCurrentScreen;
    QRadioButton *m_frontMostRadioButton;
    QRadioButton *m_underCursorRadioButton;
    QPushButton *m_resetShortcuts;
    QPushButton *m_resetSettingsButton;
    // Made in the constructor body after the widgets, because its callback captures the guarded
    // pointer to the pane.
    KeyboardShortcuts::Recorder *m_recorder;
};

} // namespace paneo
