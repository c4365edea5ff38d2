/*
 * Builds the General pane's switches, labels and help buttons, fills them from the settings store
 * and writes them back when the user clicks. Most switches go through controlValues and
 * GeneralSettings::save, which returns the changed keys that are then published. Launch at login
 * and folder sync have their own handlers, because they can fail or ask the user something.
 * Outside changes arrive through objectDidChange and syncProblemChanged, display changes arrive
 * through a debounced screen signal, and the recorder's callback keeps the Reset button in step.
 */
#include "settings/MainPreferencesViewController.h"

#include "config/AppSettingsStream.h"
#include "desktop/AppearanceMonitor.h"
#include "desktop/Debouncer.h"
#include "ToggleWidgetShortcut.h"
#include "floating/Toast.h"
#include "floating/ToastWindow.h"
#include "screens/Screen.h"

#include <Recorder.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

// Every string of the pane goes through the Preferences context. The comment argument is a note
// for translators and defaults to this pane's name.
QString text(const char *source, const char *comment = "General preferences")
{
    return QCoreApplication::translate("Preferences", source, comment);
}

// The label is wrapped and disabled, so it reads as a greyed note rather than as a control.
QLabel *noteLabel(const QString &note, QWidget *parent)
{
    auto *label = new QLabel(note, parent);
    label->setWordWrap(true);
    label->setEnabled(false);
    return label;
}

} // namespace

// Members are built in declaration order. m_settings dereferences dependencies.settings, which
// must not be null. addSwitch can already parent its checkboxes to this pane because the
// SettingsPane base exists by then.
MainPreferencesViewController::MainPreferencesViewController(const SettingsDependencies &dependencies, QWidget *parent)
    : SettingsPane(u"Main"_s, text("General", "Shown in the main prefs window"), ui::Icon::switches, parent)
    , m_dependencies(dependencies)
    , m_settings(*dependencies.settings)
    , m_help(dependencies.tutorials)
    , m_screenDebouncer(std::make_unique<Debouncer>(0.5))
    , m_restoreFrame(addSwitch(text("&Restore the size of a placed window when you drag it")))
    , m_launchAtLogin(addSwitch(text("&Start Paneo when you log in")))
    , m_launchAtLoginError(new QLabel(this))
    , m_hideMenuBarIcon(addSwitch(text("&Hide the tray icon")))
    , m_windowFollowsMouse(addSwitch(text("&Open the main window where the mouse is")))
    , m_syncPreferences(new QCheckBox(text("&Keep settings in step through a synced folder"), this))
    , m_syncFolderLabel(new QLabel(this))
    , m_syncProblem(new QLabel(this))
    , m_reduceAnimations(addSwitch(text("Reduce &animations")))
    , m_systemWideReduceMotionLabel(noteLabel(text("Your desktop asks for fewer animations, so Paneo keeps them "
                                                   "to a minimum whatever this box says."),
                                              this))
    , m_dimmInactiveScreens(addSwitch(text("&Dim the pictures of the other displays")))
    , m_osdButton(addSwitch(text("Show a &notice on screen after a shortcut")))
    , m_showWallpaper(addSwitch(text("Show the desktop &background")))
    , m_showDock(addSwitch(text("Show &panels and docks")))
    , m_showInCurrentScreen(addSwitch(text("Show only the display with the &mouse")))
    , m_frontMostRadioButton(new QRadioButton(text("The &focused window"), this))
    , m_underCursorRadioButton(new QRadioButton(text("The &window under the mouse"), this))
    , m_resetShortcuts(new QPushButton(text("Reset"), this))
    , m_resetSettingsButton(new QPushButton(text("R&eset all settings…"), this))
{
    // The recorder and debouncer callbacks may run after this pane is gone. The guarded pointer
    // turns them into no-ops once the pane is destroyed.
    QPointer<MainPreferencesViewController> self(this);
    m_recorder = new KeyboardShortcuts::Recorder(toggleWidgetShortcutName(),
                                                 [self](const std::optional<KeyboardShortcuts::Shortcut> &) {
                                                     if (self)
                                                         self->updateResetShortcutVisibility();
                                                 },
                                                 this);
    // Both error labels share the wrapped, coloured style and start hidden until a failure or a
    // sync problem gives them text.
    for (QLabel *error : {m_launchAtLoginError, m_syncProblem}) {
        error->setWordWrap(true);
        error->setStyleSheet(u"color: #c0392b;"_s);
        error->hide();
    }
    // Disabled, so the folder line reads as a note under the sync box.
    m_syncFolderLabel->setWordWrap(true);
    m_syncFolderLabel->setEnabled(false);
    m_resetShortcuts->setToolTip(text("Back to Shift+Super+Space"));
    m_resetSettingsButton->setToolTip(text("Sets every switch back to its default. Layouts and their shortcuts stay."));

    // One group makes the two radio buttons exclusive, so checking one unchecks the other.
    auto *windows = new QButtonGroup(this);
    windows->addButton(m_frontMostRadioButton);
    windows->addButton(m_underCursorRadioButton);

    // Behaviour
    auto *behaviour = new QGroupBox(text("Behaviour"), this);
    auto *behaviourLayout = new QVBoxLayout(behaviour);
    behaviourLayout->addWidget(m_launchAtLogin);
    behaviourLayout->addWidget(m_launchAtLoginError);
    behaviourLayout->addWidget(m_hideMenuBarIcon);
    behaviourLayout->addWidget(m_restoreFrame);
    behaviourLayout->addWidget(m_osdButton);
    behaviourLayout->addWidget(m_syncPreferences);
    behaviourLayout->addWidget(m_syncFolderLabel);
    behaviourLayout->addWidget(m_syncProblem);

    // The main window
    auto *mainWindow = new QGroupBox(text("Main window"), this);
    auto *mainWindowLayout = new QVBoxLayout(mainWindow);
    // The switches are added in the order they appear on screen. The system note goes last, under
    // the reduce animations box.
    for (QWidget *control : {static_cast<QWidget *>(m_windowFollowsMouse), static_cast<QWidget *>(m_showWallpaper),
                             static_cast<QWidget *>(m_showDock), static_cast<QWidget *>(m_dimmInactiveScreens),
                             static_cast<QWidget *>(m_showInCurrentScreen), static_cast<QWidget *>(m_reduceAnimations),
                             static_cast<QWidget *>(m_systemWideReduceMotionLabel)})
        mainWindowLayout->addWidget(control);

    // Shortcut and target window
    auto *shortcuts = new QGroupBox(text("Shortcut"), this);
    auto *form = new QFormLayout(shortcuts);
    auto *recorderRow = new QHBoxLayout;
    recorderRow->addWidget(m_recorder, 1);
    recorderRow->addWidget(m_resetShortcuts);
    // The help button is its own sender in the lambda connected below, and m_help.onHelp finds the
    // topic from that sender.
    QAbstractButton *shortcutHelp = makeHelpButton(HelpTopic::assigningShortcuts, dependencies.tutorials, shortcuts);
    recorderRow->addWidget(shortcutHelp);
    form->addRow(text("Show or hide the main window:"), recorderRow);
    auto *target = new QVBoxLayout;
    target->addWidget(m_frontMostRadioButton);
    auto *underCursorRow = new QHBoxLayout;
    underCursorRow->addWidget(m_underCursorRadioButton);
    QAbstractButton *mouseHelp = makeHelpButton(HelpTopic::windowUnderTheMouse, dependencies.tutorials, shortcuts);
    underCursorRow->addWidget(mouseHelp);
    underCursorRow->addStretch();
    target->addLayout(underCursorRow);
    form->addRow(text("Shortcuts act on:"), target);

    auto *resetRow = new QHBoxLayout;
    resetRow->addStretch();
    resetRow->addWidget(m_resetSettingsButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(behaviour);
    layout->addWidget(mainWindow);
    layout->addWidget(shortcuts);
    layout->addLayout(resetRow);
    layout->addStretch();

    // clicked fires only on a user action, not on setChecked. This lets reloadControls set every
    // box without saving anything back.
    for (QCheckBox *control : {m_restoreFrame, m_hideMenuBarIcon, m_windowFollowsMouse, m_reduceAnimations,
                               m_dimmInactiveScreens, m_osdButton, m_showWallpaper, m_showDock, m_showInCurrentScreen})
        connect(control, &QCheckBox::clicked, this, [this, control] { onSwitch(control); });
    // The radio buttons pass no control, so onSwitch saves and publishes without any
    // switch-specific step.
    for (QRadioButton *radio : {m_frontMostRadioButton, m_underCursorRadioButton})
        connect(radio, &QRadioButton::clicked, this, [this] { onSwitch(nullptr); });
    connect(m_launchAtLogin, &QCheckBox::clicked, this, &MainPreferencesViewController::onLaunchAtLogin);
    connect(m_syncPreferences, &QCheckBox::clicked, this, &MainPreferencesViewController::onSyncPreferences);
    // A change of the store's sync problem updates the label right away, without a reload.
    connect(&m_settings, &AppSettingsStream::syncProblemChanged, this, &MainPreferencesViewController::updateSyncProblem);
    connect(m_resetShortcuts, &QPushButton::clicked, this, &MainPreferencesViewController::onResetShortcut);
    connect(m_resetSettingsButton, &QPushButton::clicked, this, &MainPreferencesViewController::resetSettings);
    for (QAbstractButton *help : {shortcutHelp, mouseHelp})
        connect(help, &QAbstractButton::clicked, this, [this, help] { m_help.onHelp(help); });

    // Keyboard focus moves in the order the controls are shown.
    const QList<QWidget *> focusOrder = {m_launchAtLogin, m_hideMenuBarIcon, m_restoreFrame, m_osdButton,
                                         m_syncPreferences, m_windowFollowsMouse, m_showWallpaper, m_showDock,
                                         m_dimmInactiveScreens, m_showInCurrentScreen, m_reduceAnimations, m_recorder,
                                         m_resetShortcuts, shortcutHelp, m_frontMostRadioButton,
                                         m_underCursorRadioButton, mouseHelp, m_resetSettingsButton};
    // Each control is paired with the next one, so the 18 widgets give 17 setTabOrder calls, from
    // launch at login to the reset-all button.
    for (qsizetype i = 1; i < focusOrder.size(); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);

    // These run after every widget exists, so the Reset button, the sync labels and the screen
    // switch start in the right state before any signal arrives.
    updateResetShortcutVisibility();
    reloadControls();
    // A display change goes through the debouncer, so a burst of changes leads to few updates of
    // the screen switch. Both lambdas check the guarded pointer because either may run after the
    // pane is gone.
    if (Screen *screens = m_dependencies.gridPicker.screenChanges) {
        connect(screens, &Screen::didChangeScreen, this, [self] {
            if (self)
                self->m_screenDebouncer->call([self] {
                    if (self)
                        self->updateCurrentScreenAvailability();
                });
        });
    }
    // Changes published anywhere reach the pane here. settingsDidChange decides which keys act.
    connect(&m_settings, &AppSettingsStream::objectDidChange, this,
            [this](AppSettingsKey key) { settingsDidChange(key); });
    if (AppearanceMonitor *appearance = m_dependencies.appearanceMonitor)
        connect(appearance, &AppearanceMonitor::animationsEnabledChanged, this,
                &MainPreferencesViewController::updateReduceMotionNote);
}

MainPreferencesViewController::~MainPreferencesViewController() = default;

QCheckBox *MainPreferencesViewController::addSwitch(const QString &title)
{
    return new QCheckBox(title, this);
}

// Reads only the values GeneralSettings holds, since launch at login and sync are stored by their
// own handlers. The under-cursor button needs no field, because the exclusive group makes it the
// opposite of frontMostWindow.
GeneralSettings MainPreferencesViewController::controlValues() const
{
    GeneralSettings values;
    values.restoreFrame = m_restoreFrame->isChecked();
    values.hideMenuBarIcon = m_hideMenuBarIcon->isChecked();
    values.windowFollowsMouse = m_windowFollowsMouse->isChecked();
    values.reduceAnimations = m_reduceAnimations->isChecked();
    values.dimmInactiveScreens = m_dimmInactiveScreens->isChecked();
    values.showOSD = m_osdButton->isChecked();
    values.showWallpaper = m_showWallpaper->isChecked();
    values.showDock = m_showDock->isChecked();
    values.showCurrentScreen = m_showInCurrentScreen->isChecked();
    values.frontMostWindow = m_frontMostRadioButton->isChecked();
    return values;
}

void MainPreferencesViewController::reloadControls()
{
    // Loads the whole set once and pushes each value into its control. setChecked emits no clicked
    // signal, so nothing is saved back.
    const GeneralSettings values = GeneralSettings::load(m_settings);
    m_reduceAnimations->setChecked(values.reduceAnimations);
    m_launchAtLogin->setChecked(m_settings.launchAtLogin());
    m_hideMenuBarIcon->setChecked(values.hideMenuBarIcon);
    m_windowFollowsMouse->setChecked(values.windowFollowsMouse);
    m_syncPreferences->setChecked(m_settings.iCloudPreferences());
    // Called after the sync box is set, because it reads that box's state.
    updateSyncProblem();
    m_frontMostRadioButton->setChecked(values.frontMostWindow);
    // Both buttons are set, so exactly one shows as checked.
    m_underCursorRadioButton->setChecked(!values.frontMostWindow);
    m_dimmInactiveScreens->setChecked(values.dimmInactiveScreens);
    m_osdButton->setChecked(values.showOSD);
    m_showWallpaper->setChecked(values.showWallpaper);
    m_showDock->setChecked(values.showDock);
    m_showInCurrentScreen->setChecked(values.showCurrentScreen);
    // The screen switch is refreshed on every reload, not only when the displays change.
    updateCurrentScreenAvailability();
    m_restoreFrame->setChecked(values.restoreFrame);
    updateSyncFolderLabel();
    updateReduceMotionNote();
}

void MainPreferencesViewController::updateSyncFolderLabel()
{
    // The folder is kept for the next time, but named only while settings go through it.
    const QString folder = m_settings.syncFolder();
    // With the box on and a folder stored, the label reads "Folder: …" with native separators.
    // With the box off, or no folder yet, it shows the hint instead.
    m_syncFolderLabel->setText(m_syncPreferences->isChecked() && !folder.isEmpty()
                                   ? text("Folder: %1").arg(QDir::toNativeSeparators(folder))
                                   : text("Choose a folder that your own sync tool carries to your other computers."));
}

void MainPreferencesViewController::settingsDidChange(AppSettingsKey key)
{
    // Only the all key reloads every control, and a reduceAnimations change only refreshes the
    // note. Any other single key leaves the pane as it is.
    if (key == AppSettingsKey::all)
        reloadControls();
    else if (key == AppSettingsKey::reduceAnimations)
        updateReduceMotionNote();
}

void MainPreferencesViewController::updateReduceMotionNote()
{
    // The note depends only on the desktop, not on this pane's box. It appears when an appearance
    // monitor exists and reports animations disabled.
    m_systemWideReduceMotionLabel->setVisible(m_dependencies.systemReducesMotion());
}

void MainPreferencesViewController::updateCurrentScreenAvailability()
{
    const auto &screens = m_dependencies.gridPicker.screens;
    // screens is a callable that may be empty. With no callable or a single display the switch is
    // disabled; with two or more displays it is enabled.
    m_showInCurrentScreen->setEnabled(screens && screens().size() > 1);
}

void MainPreferencesViewController::updateResetShortcutVisibility()
{
    const KeyboardShortcuts::Name name = toggleWidgetShortcutName();
    // The Reset button shows only while the stored shortcut differs from the name's default.
    m_resetShortcuts->setHidden(KeyboardShortcuts::getShortcut(name) == name.defaultShortcut);
}

void MainPreferencesViewController::onSwitch(QCheckBox *control)
{
    // Every general value is written from the controls, but only the keys that save reports as
    // changed are published, so listeners hear only of real changes.
    const QList<AppSettingsKey> changed = controlValues().save(m_settings);
    for (const AppSettingsKey key : changed)
        m_settings.publish(key);
    if (control == m_reduceAnimations)
        updateReduceMotionNote();
    // The demonstration shows each time the box ends on, changed or not.
    if (control == m_osdButton && m_osdButton->isChecked() && m_dependencies.appearanceMonitor) {
        // The toast is built with the appearance monitor, which the condition above requires. It
        // is made on the first demonstration and kept for later ones.
        if (!m_toast)
            m_toast = std::make_unique<Toast>(2.0, m_settings, m_dependencies.appearanceMonitor);
        m_toast->showDemo();
    }
}

void MainPreferencesViewController::onLaunchAtLogin()
{
    const bool on = m_launchAtLogin->isChecked();
    // A click that lands on the stored state does nothing, so the entry is not rewritten.
    if (on == m_settings.launchAtLogin())
        return;
    QString error;
    // On failure the box goes back to its previous state and the reason appears below it, while
    // the stored setting stays as it was. setChecked does not emit clicked, so this does not
    // re-enter the handler.
    if (!m_dependencies.launchAtLogin.setEnabled(on, &error)) {
        m_launchAtLogin->setChecked(!on);
        m_launchAtLoginError->setText(error);
        m_launchAtLoginError->show();
        return;
    }
    m_launchAtLoginError->hide();
    // The setting is stored and published only after the entry on disk has changed.
    m_settings.setLaunchAtLogin(on);
    m_settings.publish(AppSettingsKey::launchAtLogin);
}

void MainPreferencesViewController::onSyncPreferences()
{
    // Turning sync off keeps the folder stored, so the dialog can start there next time.
    if (!m_syncPreferences->isChecked()) {
        m_settings.setICloudPreferences(false);
        updateSyncFolderLabel();
        updateSyncProblem();
        return;
    }
    // An injected chooser is used before the standard dialog. Both start at the stored folder and
    // return an empty string when cancelled.
    const QString folder = m_dependencies.chooseSyncFolder
        ? m_dependencies.chooseSyncFolder(this, m_settings.syncFolder())
        : QFileDialog::getExistingDirectory(this, text("Choose the folder to keep settings in"),
                                            m_settings.syncFolder());
    // Cancelling unchecks the box and stores nothing.
    if (folder.isEmpty()) {
        m_syncPreferences->setChecked(false);
        return;
    }
    // The folder is stored before sync is switched on, and the labels are then refreshed from the
    // new state.
    m_settings.setSyncFolder(folder);
    m_settings.setICloudPreferences(true);
    updateSyncFolderLabel();
    updateSyncProblem();
}

// Shown while the sync is on and cannot read or write its file.
void MainPreferencesViewController::updateSyncProblem()
{
    // With the box off, no problem is shown, whatever the store reports.
    const QString problem = m_syncPreferences->isChecked() ? m_settings.syncProblem() : QString();
    m_syncProblem->setText(problem);
    m_syncProblem->setHidden(problem.isEmpty());
}

void MainPreferencesViewController::onResetShortcut()
{
    // After the reset the recorder is given the name again. The button is hidden directly, because
    // the shortcut now equals its default.
    KeyboardShortcuts::reset(toggleWidgetShortcutName());
    m_recorder->setShortcutName(toggleWidgetShortcutName());
    m_resetShortcuts->hide();
    // Clearing focus leaves no control focused, the recorder included.
    if (QWidget *focused = window()->focusWidget())
        focused->clearFocus();
}

void MainPreferencesViewController::resetSettings()
{
    // The store is reset first, then the main shortcut through onResetShortcut.
    m_settings.reset();
    onResetShortcut();
}

} // namespace paneo
