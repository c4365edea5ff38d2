// The settings window and its panes, offscreen: each pane's values round trip
// through the settings (only what changed is written and announced), launch
// at login writes and removes the autostart entry, finds its helper in an
// installed layout or a build tree and puts the box back when it cannot (no
// helper, no folder), resetting refills the panes, the update interval table, the gap
// drag of the Displays pane, the pane's answer to a changed display list, and
// the window's height animation.

#include "config/AppSettingsStream.h"
#include "GridPickerFixture.h"
#include "ToggleWidgetShortcut.h"
#include "updates/UpdateInterval.h"
#include "updates/Updater.h"
#include "gridpicker/ScreenView.h"
#include "screens/DisplayManager.h"
#include "settings/AboutViewController.h"
#include "settings/DisplayPreferencesViewController.h"
#include "settings/GeneralSettings.h"
#include "settings/LaunchAtLogin.h"
#include "settings/MainPreferencesViewController.h"
#include "settings/SettingsWindowController.h"
#include "settings/ShortcutsViewController.h"
#include "settings/UpdatesPreferencesViewController.h"
#include "settings/UpdatesSettings.h"

#include <LogCapture.h>
#include <QtPrinters.h>

#include "controls/ColumnsAndRowsView.h"
#include "views/ClickThroughView.h"
#include <Tooltip.h>
#include <KeyboardShortcuts.h>
#include <Recorder.h>
#include "controls/Stepper.h"
#include "controls/StepperView.h"
#include <QApplication>
#include <QMouseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <SettingsFile.h>
#include <WaitUntil.h>

using namespace paneo;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The autostart folder under the generic config location, where launch at login writes its desktop
// entry.
QString autostartFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/autostart"_s;
}

// An executable file at `path` inside `folder`; its absolute path.
QString makeProgram(const QTemporaryDir &folder, const QString &path)
{
    // The relative path is joined under the temporary folder, and mkpath creates any missing
    // folders between them, such as the two levels in the helper's path.
    const QString absolute = folder.filePath(path);
    QDir().mkpath(QFileInfo(absolute).absolutePath());
    QFile program(absolute);
    EXPECT_TRUE(program.open(QIODevice::WriteOnly));
    // A shell shebang gives the file some content. With the owner's execute bit set below, it
    // counts as an executable program.
    program.write("#!/bin/sh\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return absolute;
}

// Builds on GridPickerFixture's settings, displays and grid-picker context. Each test starts with
// no autostart folder and with a helper program of its own in a temporary folder.
class SettingsPanesTest : public GridPickerFixture
{
protected:
    void SetUp() override
    {
        // removeRecursively clears an autostart folder left by an earlier test. QFile::remove
        // clears the plain file that the failed-write test puts where the folder belongs.
        QDir(autostartFolder()).removeRecursively();
        QFile::remove(autostartFolder());
        GridPickerFixture::SetUp();
        ASSERT_TRUE(programs.isValid());
        helper = makeProgram(programs, u"Paneo Apps/bin/PaneoLaunchHelper"_s);
        // The settings are shared, and a test may have left reduced animations on, which would
        // stop the animations that some tests wait for.
        settings.setReduceAnimations(false);
        // Clears any shortcut recorded by an earlier test, so the toggle shortcut starts at its
        // default.
        KeyboardShortcuts::reset(toggleWidgetShortcutName());
    }

    // Bundles the fixture's objects into what each pane or window takes. Tests change single
    // fields (settings, chooseSyncFolder, captureDesktopImage) before constructing.
    SettingsDependencies dependencies()
    {
        SettingsDependencies made;
        made.settings = &settings;
        made.displayManager = displayManager();
        made.gridPicker = context();
        // Takes `helper` as it is at the time of the call. A test that points `helper` at a
        // missing file before calling this gets a LaunchAtLogin with no program.
        made.launchAtLogin = LaunchAtLogin(u"com.tallowmereapps.paneoLaunchHelper"_s, helper);
        return made;
    }

    // The keys published, in order.
    QList<AppSettingsKey> published(const QSignalSpy &spy) const
    {
        // Each recorded emission carries the published key as its first argument.
        QList<AppSettingsKey> keys;
        for (const QList<QVariant> &arguments : spy)
            keys.append(arguments.at(0).value<AppSettingsKey>());
        return keys;
    }

    QTemporaryDir programs;
    QString helper;
};

TEST_F(SettingsPanesTest, GeneralValuesRoundTripAndSaveOnlyWhatChanged)
{
    // Fresh settings read as the defaults; a change saves exactly its fields.
    EXPECT_EQ(GeneralSettings::load(settings), GeneralSettings::defaults());

    // Starting from the defaults, only three fields differ, so save returns exactly those three
    // keys, in field order.
    GeneralSettings changed = GeneralSettings::defaults();
    changed.hideMenuBarIcon = true;
    changed.showDock = false;
    changed.frontMostWindow = false;
    EXPECT_EQ(changed.save(settings),
              (QList<AppSettingsKey>{AppSettingsKey::hideMenuBarIcon, AppSettingsKey::showDock,
                                     AppSettingsKey::frontMostWindow}));
    EXPECT_EQ(GeneralSettings::load(settings), changed);
    // After the load above, saving the same values again finds nothing to write and returns an
    // empty list.
    EXPECT_TRUE(changed.save(settings).isEmpty()) << "nothing differs, nothing is written";

    // What lands in the file is the setting's own key.
    QSettings file(platform::settingsFilePath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(u"hideMenuBarIcon"_s).toBool(), true);
    EXPECT_FALSE(file.contains(u"restoreFrame"_s)) << "an untouched setting is not written";
}

TEST_F(SettingsPanesTest, ASwitchSendsItsKeyOnceAndNothingWhenTheValueStays)
{
    MainPreferencesViewController pane(dependencies());
    // Records every objectDidChange emission, in order.
    QSignalSpy spy(&settings, &AppSettingsStream::objectDidChange);

    // Two clicks toggle the box off and on again, so showDock is published twice.
    pane.showDock()->click();
    EXPECT_FALSE(settings.showDock());
    pane.showDock()->click();
    EXPECT_TRUE(settings.showDock());
    EXPECT_EQ(published(spy), (QList<AppSettingsKey>{AppSettingsKey::showDock, AppSettingsKey::showDock}));

    // The stored value changed behind the pane: a click that ends on the
    // stored value writes and sends nothing.
    spy.clear();
    // The stored value changes behind the pane while the box still shows the old one. The click
    // then moves the box to the stored value, so nothing differs and nothing is published.
    settings.setRestoreFrame(false);
    pane.restoreFrame()->click();
    EXPECT_FALSE(pane.restoreFrame()->isChecked());
    EXPECT_TRUE(spy.isEmpty());

    // The radio pair is one setting, sent under the OSD key name for showOSD too.
    pane.underCursorRadioButton()->click();
    pane.osdButton()->click();
    EXPECT_EQ(published(spy), (QList<AppSettingsKey>{AppSettingsKey::frontMostWindow, AppSettingsKey::osd}));
    EXPECT_FALSE(settings.frontMostWindow());
    EXPECT_FALSE(settings.showOSD());
}

TEST_F(SettingsPanesTest, LaunchAtLoginWritesAndRemovesTheAutostartEntry)
{
    MainPreferencesViewController pane(dependencies());
    QSignalSpy spy(&settings, &AppSettingsStream::objectDidChange);
    // The entry file is named after the launch identifier, with a .desktop suffix.
    const QString entry = autostartFolder() + u"/com.tallowmereapps.paneoLaunchHelper.desktop"_s;

    pane.launchAtLogin()->click();
    ASSERT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(settings.launchAtLogin());
    // A second LaunchAtLogin with the same identifier and helper reads the state back from disk,
    // not from the pane.
    EXPECT_TRUE(LaunchAtLogin(u"com.tallowmereapps.paneoLaunchHelper"_s, helper).isEnabled()) << "read back";
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.constData();
    // The Exec line holds the helper's absolute path in double quotes.
    EXPECT_TRUE(text.contains(QByteArray("\nExec=\"" + helper.toUtf8() + "\"\n"))) << text.constData();
    EXPECT_TRUE(text.contains("\nType=Application\n"));

    // A second click deletes the entry and publishes the key a second time.
    pane.launchAtLogin()->click();
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(settings.launchAtLogin());
    EXPECT_EQ(published(spy), (QList<AppSettingsKey>{AppSettingsKey::launchAtLogin, AppSettingsKey::launchAtLogin}));
}

TEST_F(SettingsPanesTest, AFailedAutostartWritePutsTheBoxBackAndSaysWhy)
{
    // A file where the autostart folder belongs: the folder cannot be made.
    QDir().mkpath(QFileInfo(autostartFolder()).absolutePath());
    QFile blocker(autostartFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    MainPreferencesViewController pane(dependencies());
    QSignalSpy spy(&settings, &AppSettingsStream::objectDidChange);
    pane.launchAtLogin()->click();

    // The failed write unchecks the box again, leaves the setting off and publishes nothing.
    EXPECT_FALSE(pane.launchAtLogin()->isChecked()) << "the box goes back";
    EXPECT_FALSE(settings.launchAtLogin());
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_FALSE(pane.launchAtLoginError()->isHidden());
    // The error message names the entry file that could not be written.
    EXPECT_TRUE(pane.launchAtLoginError()->text().contains(u"com.tallowmereapps.paneoLaunchHelper.desktop"_s))
        << qPrintable(pane.launchAtLoginError()->text());

    // Once the folder can be made the next try succeeds and the message goes.
    QFile::remove(autostartFolder());
    pane.launchAtLogin()->click();
    EXPECT_TRUE(pane.launchAtLogin()->isChecked());
    EXPECT_TRUE(pane.launchAtLoginError()->isHidden());
}

TEST_F(SettingsPanesTest, TheHelperIsFoundInstalledOrInTheBuildTreeAndAMissingOneIsRefused)
{
    // paneo's folder decides: the helper beside it (installed), else the
    // helper's own folder of the same build tree; neither: refused, with why.
    const struct {
        // `paneoFolder` is where the program named paneo lives. An empty `helper` means no helper
        // exists anywhere.
        const char *name;
        QString paneoFolder;
        QString helper; // empty: none anywhere
    } cases[] = {
        {"installed", u"prefix/bin"_s, u"prefix/bin/PaneoLaunchHelper"_s},
        {"build tree", u"build/Paneo"_s, u"build/PaneoLaunchHelper/PaneoLaunchHelper"_s},
        {"missing", u"bare/Paneo"_s, {}},
    };
    for (const auto &c : cases) {
        QTemporaryDir folder;
        // Creates paneo's folder and a program named paneo inside it, which forProgramIn starts
        // its search from.
        QDir().mkpath(folder.filePath(c.paneoFolder));
        makeProgram(folder, c.paneoFolder + u"/paneo"_s);
        // Makes the helper only when the case names one. In the installed case it sits beside
        // paneo; in the build-tree case it sits in a sibling PaneoLaunchHelper folder.
        const QString expected = c.helper.isEmpty() ? QString() : makeProgram(folder, c.helper);
        LaunchAtLogin launch = LaunchAtLogin::forProgramIn(folder.filePath(c.paneoFolder));
        QString error;
        const bool enabled = launch.setEnabled(true, &error);
        // When nothing is found, enabling fails: the error names the helper and the word
        // "missing", and no entry file may exist.
        if (expected.isEmpty()) {
            EXPECT_FALSE(enabled) << c.name;
            EXPECT_TRUE(error.contains(u"PaneoLaunchHelper"_s) && error.contains(u"missing"_s))
                << c.name << ": " << error.toStdString();
            EXPECT_FALSE(QFile::exists(launch.entryPath())) << c.name << ": no entry that starts nothing";
            continue;
        }
        EXPECT_TRUE(enabled) << c.name << ": " << error.toStdString();
        EXPECT_EQ(launch.helperProgram(), expected) << c.name;
        QFile entry(launch.entryPath());
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_TRUE(entry.readAll().contains(QByteArray("\nExec=\"" + expected.toUtf8() + "\"\n"))) << c.name;
        // Disables again so that the next case starts without an entry.
        ASSERT_TRUE(launch.setEnabled(false, &error));
    }

    // The pane says why and leaves the box off.
    helper = programs.filePath(u"gone/PaneoLaunchHelper"_s);
    MainPreferencesViewController pane(dependencies());
    pane.launchAtLogin()->click();
    EXPECT_FALSE(pane.launchAtLogin()->isChecked());
    EXPECT_FALSE(settings.launchAtLogin());
    EXPECT_FALSE(pane.launchAtLoginError()->isHidden());
    EXPECT_TRUE(pane.launchAtLoginError()->text().contains(helper)) << qPrintable(pane.launchAtLoginError()->text());
}

TEST_F(SettingsPanesTest, ASyncFileThatCannotBeReadIsToldInThePaneUntilItCan)
{
    // A folder where the sync file belongs: the pane says so under the box,
    // and the note goes once the file can be used.
    QTemporaryDir folder;
    const QString file = folder.filePath(u"paneo-settings.json"_s);
    // mkpath makes a folder at the file's path, so the sync file can be neither read nor written.
    ASSERT_TRUE(QDir().mkpath(file));
    SettingsDependencies made = dependencies();
    // The chooser returns the temporary folder straight away, without any dialog.
    made.chooseSyncFolder = [&](QWidget *, const QString &) { return folder.path(); };
    MainPreferencesViewController pane(made);
    QSignalSpy told(&settings, &AppSettingsStream::syncProblemChanged);

    pane.syncPreferences()->click();
    // The setting is turned on even though the file cannot be used; the problem shows under the
    // box instead.
    EXPECT_TRUE(settings.iCloudPreferences());
    EXPECT_FALSE(pane.syncProblem()->isHidden());
    EXPECT_TRUE(pane.syncProblem()->text().contains(file)) << qPrintable(pane.syncProblem()->text());
    settings.startSynchronisation();
    // The click had already reported the problem once. Starting synchronisation again with the
    // same problem emits nothing more, so the count stays at one.
    EXPECT_EQ(told.size(), 1) << "told once";

    // With the folder gone, the next synchronisation can write the file, and the problem note is
    // hidden.
    ASSERT_TRUE(QDir(file).removeRecursively());
    settings.startSynchronisation();
    EXPECT_TRUE(pane.syncProblem()->isHidden());
    EXPECT_TRUE(QFileInfo(file).isFile()) << "the settings went out";

    // Turns syncing off so that later tests on the shared settings do not write to this folder.
    settings.setSyncFolder({});
    settings.setICloudPreferences(false);
}

TEST_F(SettingsPanesTest, ExecQuotesTheHelperPathAsTheDesktopEntrySpecificationAsks)
{
    // Each case gives a helper path and the exact Exec line expected. Inside the quotes, `$` and
    // `"` get a backslash and `%` is doubled. The whole value then has its backslashes doubled
    // again: `$` ends up as `\\$` and one backslash as four.
    const struct {
        QString path;
        QByteArray exec;
    } cases[] = {
        {u"/usr/bin/PaneoLaunchHelper"_s, R"(Exec="/usr/bin/PaneoLaunchHelper")"},
        {u"/opt/a b/PaneoLaunchHelper"_s, R"(Exec="/opt/a b/PaneoLaunchHelper")"},
        {u"/opt/$HOME/x\"y/PaneoLaunchHelper"_s, R"(Exec="/opt/\\$HOME/x\\"y/PaneoLaunchHelper")"},
        {u"/opt/100%/PaneoLaunchHelper"_s, R"(Exec="/opt/100%%/PaneoLaunchHelper")"},
        {u"/opt/back\\slash/PaneoLaunchHelper"_s, R"(Exec="/opt/back\\\\slash/PaneoLaunchHelper")"},
    };
    for (const auto &c : cases) {
        const QByteArray entry = LaunchAtLogin(u"id"_s, c.path).entry();
        // The search includes the surrounding newlines, so the whole line must match, not just a
        // piece of it.
        EXPECT_TRUE(entry.contains(QByteArray(QByteArray("\n") + c.exec + "\n"))) << qPrintable(c.path) << "\n" << entry.constData();
    }

    QString error;
    // A relative helper path is refused with an error, before any entry is written.
    EXPECT_FALSE(LaunchAtLogin(u"id"_s, u"relative/PaneoLaunchHelper"_s).setEnabled(true, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(SettingsPanesTest, ResetRefillsEveryPaneAndKeepsLayouts)
{
    SettingsWindowController window(dependencies());
    auto *general = qobject_cast<MainPreferencesViewController *>(window.pane(u"Main"_s));
    auto *updates = qobject_cast<UpdatesPreferencesViewController *>(window.pane(u"Updates"_s));
    ASSERT_TRUE(general && updates);

    QSettings file(platform::settingsFilePath(), QSettings::IniFormat);
    // Writes a user-layouts key straight into the file; the reset must leave it there.
    file.setValue(u"user-layouts"_s, u"[]"_s);
    file.sync();
    general->showWallpaper()->click();
    general->underCursorRadioButton()->click();
    // The channel is changed both in the combo box and in the settings, so the reset must move
    // both back.
    updates->updateChannelButton()->setCurrentIndex(1);
    settings.setUpdateChannel(UpdateChannel::beta);
    // Records a custom toggle shortcut, Command plus Option with no key, which differs from the
    // default.
    KeyboardShortcuts::setShortcut(KeyboardShortcuts::Shortcut(0, LocalKeyboardShortcuts::CarbonCommand
                                                                   | LocalKeyboardShortcuts::CarbonOption),
                                   toggleWidgetShortcutName());
    general->shortcutRecorder()->setShortcutName(toggleWidgetShortcutName());
    // Guards the test: the showWallpaper box must really have changed before the reset.
    ASSERT_FALSE(general->showWallpaper()->isChecked());

    general->resetSettingsButton()->click();

    // After the reset every general control shows the default values, and the front-most radio
    // button is selected again.
    EXPECT_EQ(general->controlValues(), GeneralSettings::defaults());
    EXPECT_TRUE(general->frontMostRadioButton()->isChecked());
    EXPECT_EQ(updates->updateChannelButton()->currentIndex(), 0) << "the channel is a setting too";
    EXPECT_EQ(KeyboardShortcuts::getShortcut(toggleWidgetShortcutName()), toggleWidgetShortcutName().defaultShortcut);
    // The reset-shortcuts button is hidden while the shortcut equals its default.
    EXPECT_TRUE(general->resetShortcuts()->isHidden());
    // Rereads the file, so the check sees what the reset left on disk.
    file.sync();
    EXPECT_TRUE(file.contains(u"user-layouts"_s)) << "layouts are not settings";
}

TEST_F(SettingsPanesTest, TheSyncFolderIsNamedOnlyWhileSettingsGoThroughIt)
{
    const QTemporaryDir sync;
    const QString folder = sync.path();
    SettingsDependencies withChooser = dependencies();
    withChooser.chooseSyncFolder = [folder](QWidget *, const QString &) { return folder; };
    MainPreferencesViewController pane(withChooser);
    // Looks for the folder in the label in native separators, the form in which the pane shows
    // paths.
    const auto named = [&] { return pane.syncFolderLabel()->text().contains(QDir::toNativeSeparators(folder)); };

    pane.syncPreferences()->click();
    ASSERT_TRUE(settings.iCloudPreferences());
    EXPECT_TRUE(named());

    // Resetting clears the sync box, and with it the folder named in the label.
    pane.resetSettingsButton()->click();
    EXPECT_FALSE(pane.syncPreferences()->isChecked());
    EXPECT_FALSE(named()) << "a cleared box names no folder";

    pane.syncPreferences()->click();
    EXPECT_TRUE(named());
    pane.syncPreferences()->click();
    EXPECT_FALSE(named());
}

TEST_F(SettingsPanesTest, TheIntervalShownIsTheFirstCaseThatIsAMultipleOfTheUpdatersInterval)
{
    // The shown choice is the first of hourly, daily and weekly whose seconds are a multiple of
    // the updater's interval. For example, 1800 gives hourly, because 3600 is a multiple of it;
    // 7200 gives daily, because 86400 is a multiple of it. 100000, 0 and -5 match no choice and
    // fall back to daily.
    const struct {
        qint64 seconds;
        UpdateInterval shown;
    } cases[] = {
        {3600, UpdateInterval::hourly},  {1800, UpdateInterval::hourly},  {7200, UpdateInterval::daily},
        {100000, UpdateInterval::daily}, {86400, UpdateInterval::daily},  {604800, UpdateInterval::weeky},
        {0, UpdateInterval::daily},      {-5, UpdateInterval::daily},
    };
    for (const auto &c : cases)
        EXPECT_EQ(updateInterval(c.seconds), c.shown) << c.seconds;
    // The reverse mapping gives each choice its exact seconds.
    EXPECT_EQ(timeInterval(UpdateInterval::hourly), 3600);
    EXPECT_EQ(timeInterval(UpdateInterval::daily), 86400);
    EXPECT_EQ(timeInterval(UpdateInterval::weeky), 604800);
}

TEST_F(SettingsPanesTest, UpdatesValuesRoundTripAndLeaveAnUntouchedIntervalAsItWas)
{
    // Writes a feed URL into the file before the stream below is made, so that stream's updater
    // has a feed.
    QSettings(platform::settingsFilePath(), QSettings::IniFormat)
        .setValue(u"services/updateFeedUrl"_s, u"https://updates.example.org/paneo.json"_s);
    // A separate stream made after the write, so it reads the feed; the fixture's stream has none.
    AppSettingsStream withFeed;
    Updater &updater = *withFeed.updaterController();
    ASSERT_TRUE(updater.hasFeed());
    // 43200 s is none of the choices' seconds. Daily's 86400 is a multiple of it, so it shows as
    // daily.
    updater.setUpdateCheckInterval(43200);
    updater.setAutomaticallyChecksForUpdates(true);
    updater.setAutomaticallyDownloadsUpdates(false);

    SettingsDependencies made = dependencies();
    made.settings = &withFeed;
    UpdatesPreferencesViewController pane(made);
    EXPECT_EQ(pane.updateIntervalButton()->currentIndex(), 1) << "43200 s shows as daily";
    EXPECT_EQ(pane.controlValues(), UpdatesSettings::load(withFeed, updater));

    // Turning downloads on writes that alone; the odd interval stays.
    pane.autoDownloadUpdates()->click();
    EXPECT_TRUE(updater.automaticallyDownloadsUpdates());
    EXPECT_EQ(updater.updateCheckInterval(), 43200);

    // setCurrentIndex alone does not emit activated, so the test emits it the way a user's choice
    // would. Index 2 is weekly, 604800 s.
    pane.updateIntervalButton()->setCurrentIndex(2);
    Q_EMIT pane.updateIntervalButton()->activated(2);
    EXPECT_EQ(updater.updateCheckInterval(), 604800);
    pane.autoCheckForUpdates()->click();
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());

    UpdatesSettings expected;
    expected.automaticallyChecks = false;
    expected.automaticallyDownloads = true;
    expected.interval = UpdateInterval::weeky;
    EXPECT_EQ(UpdatesSettings::load(withFeed, updater), expected);
    // save reports nothing left to change, because the values and the channel match what is
    // stored.
    EXPECT_FALSE(expected.save(withFeed, updater)) << "same channel";
    EXPECT_TRUE(pane.notSetUpLabel()->isHidden());
}

TEST_F(SettingsPanesTest, WithoutAnUpdateFeedThePaneSaysSoAndOffersNothingThatCannotAct)
{
    ASSERT_FALSE(settings.updaterController()->hasFeed()) << "the shipped default has no feed";
    settings.updaterController()->setAutomaticallyChecksForUpdates(true);
    // Stores a last-check time. The default locale is US English only while the pane is built,
    // which fixes the label's format; afterwards it goes back to the system locale.
    QSettings(platform::settingsFilePath(), QSettings::IniFormat)
        .setValue(u"lastUpdateCheckDate"_s, QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26)));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UpdatesPreferencesViewController pane(dependencies());
    QLocale::setDefault(QLocale::system());

    EXPECT_FALSE(pane.notSetUpLabel()->isHidden());
    EXPECT_TRUE(pane.notSetUpLabel()->text().contains(u"not set up"_s));
    // With no feed, none of the five controls can act, so all of them are disabled.
    for (QWidget *control : QList<QWidget *>{pane.autoCheckForUpdates(), pane.autoDownloadUpdates(),
                                             pane.updateIntervalButton(), pane.updateChannelButton(),
                                             pane.checkForUpdatesButton()})
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    // The updater was told to check automatically, yet the box stays unchecked because no check
    // can run.
    EXPECT_FALSE(pane.autoCheckForUpdates()->isChecked()) << "no check runs, so none is shown as running";
    EXPECT_EQ(pane.lastUpdateLabel()->text(), u"Last update check: Mar 14, 2026 3:09:26 PM"_s)
        << "the medium date and time";
}

TEST_F(SettingsPanesTest, TheShortcutsPaneHasFiveRecordersASeparatorAndOnePlainRow)
{
    ShortcutsViewController pane(nullptr);
    const QList<QuickActionsView *> rows = pane.rows();
    ASSERT_EQ(rows.size(), 6);
    QStringList recorded;
    // The first five rows are recorder rows, holding these action keys in this order.
    for (int i = 0; i < 5; ++i) {
        auto *row = qobject_cast<QuickActionsShortcutView *>(rows[i]);
        ASSERT_TRUE(row) << i;
        recorded.append(row->action()->key());
    }
    EXPECT_EQ(recorded, (QStringList{u"previousDisplay"_s, u"nextDisplay"_s, u"center"_s, u"maximize"_s, u"focus"_s}));
    // The sixth row is a plain row for the predefined sizes, without a recorder.
    EXPECT_FALSE(qobject_cast<QuickActionsShortcutView *>(rows[5]));
    EXPECT_EQ(rows[5]->action(), QuickAction(QuickAction::predefinedSizes));
    // The separator sits at index 5 of the content stack, between the recorder rows and the plain
    // row.
    auto *separator = qobject_cast<QFrame *>(pane.contentStackView()->itemAt(5)->widget());
    ASSERT_TRUE(separator);
    EXPECT_EQ(separator->frameShape(), QFrame::HLine);
}

TEST_F(SettingsPanesTest, GapWhileDraggingFollowsTheHandleAndStretchesPastTheLargestGap)
{
    using Pane = DisplayPreferencesViewController;
    // `value` is the handle's offset, `shown` the label's pixels, `space` the width between the
    // handles while dragging, and `stored` the gap kept on release. Negative offsets count by
    // their size. Shown and stored stop at 72 and round 16.5 up to 17. The space passes 72 but
    // lags behind the handle: 88 gives only 76.
    const struct {
        qreal value;
        int shown;
        qreal space;
        int stored;
    } cases[] = {
        {40, 40, 40, 40}, {-40, 40, 40, 40}, {0, 0, 0, 0},        {72, 72, 72, 72},
        {88, 72, 76, 72}, {-88, 72, 76, 72}, {73, 72, 73, 72},    {16.5, 17, 16.5, 17},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Pane::gapWhileDragging(c.value), (Pane::GapDrag{c.shown, c.space})) << c.value;
        EXPECT_EQ(Pane::gapWhenFinished(c.value), c.stored) << c.value;
    }
}

TEST_F(SettingsPanesTest, AGapIsStoredOnlyWhenTheDragEnds)
{
    DisplayPreferencesViewController pane(dependencies());
    // Reads the gap that the display manager holds for the first screen.
    const auto stored = [this] { return displayManager()->currentConfiguration().value(screens[0].displayUUID).gap; };
    using State = ui::PanGestureView::State;

    // Feeds pan states directly, without pointer events.
    pane.rightWindowPanView()->panHandler(State{State::pan, 40}, {});
    EXPECT_EQ(pane.distanceLabel()->text(), u"Distance between windows: 40px"_s);
    EXPECT_EQ(pane.spaceWidth(), 40);
    // While the pan runs, only the label and the space change; nothing is stored.
    EXPECT_EQ(stored(), 0) << "nothing stored while dragging";

    pane.rightWindowPanView()->panHandler(State{State::pan, 88}, {});
    EXPECT_EQ(pane.distanceLabel()->text(), u"Distance between windows: 72px"_s);
    // The space runs ahead of the shown 72, as the table has it for 88.
    EXPECT_EQ(pane.spaceWidth(), 76);
    // Finishing stores the clamped 72. The space then animates back to match.
    pane.rightWindowPanView()->panHandler(State{State::finished, 88}, {});
    EXPECT_EQ(stored(), 72);
    EXPECT_TRUE(waitUntil([&] { return pane.gapAnimation()->state() == QAbstractAnimation::Stopped; }, 2000));
    EXPECT_EQ(pane.spaceWidth(), 72) << "the space springs back";

    // A finished pan on the left handle at -16 stores a gap of 16.
    pane.leftWindowPanView()->panHandler(State{State::finished, -16}, {});
    EXPECT_EQ(stored(), 16);
    // Each handle's lastPoint is half the gap on its own side, so a gap of 16 gives -8 and 8.
    EXPECT_EQ(pane.leftWindowPanView()->lastPoint, QPointF(-8, 0)) << "the next drag starts from the stored gap";
    EXPECT_EQ(pane.rightWindowPanView()->lastPoint, QPointF(8, 0));
}

// Drags a handle with the pointer: each position is on the screen, so the
// handle moving under the pointer (the space between the handles grows) does
// not change the drag.
void dragHandle(QWidget *handle, QList<qreal> screenOffsets)
{
    // The press starts at the handle's centre in screen coordinates; every later position is an
    // offset from it.
    const QPointF start = handle->mapToGlobal(QPointF(handle->rect().center()));
    const auto send = [handle](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        // The local position is recomputed from the screen position for each event, so the
        // handle's own movement does not shift the pointer's offset.
        QMouseEvent event(type, handle->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
        // The layout moves the handles before the next motion arrives.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    // Press, then one move for each offset, then a release at the last offset.
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (const qreal dx : screenOffsets)
        send(QEvent::MouseMove, start + QPointF(dx, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPointF(screenOffsets.last(), 0), Qt::NoButton);
}

TEST_F(SettingsPanesTest, TheGapShownIsTheGapStoredWhileTheHandlesMoveUnderThePointer)
{
    // Reduced animations make each published gap move the handles at once, so the next event sees
    // them already in place.
    settings.setReduceAnimations(true);
    DisplayPreferencesViewController pane(dependencies());
    pane.resize(600, 700);
    pane.show();
    const auto stored = [this] { return displayManager()->currentConfiguration().value(screens[0].displayUUID).gap; };

    // A drag of 12 screen pixels on the right handle stores 24: each pixel of handle movement
    // counts twice in the gap.
    dragHandle(pane.rightWindowPanView(), {1, 6, 12});
    EXPECT_EQ(stored(), 24);
    EXPECT_EQ(pane.distanceLabel()->text(), u"Distance between windows: 24px"_s);
    EXPECT_TRUE(waitUntil([&] { return pane.gapAnimation()->state() == QAbstractAnimation::Stopped; }, 2000));
    EXPECT_EQ(pane.spaceWidth(), 24) << "the handles stay where the drag left them";

    // The next drag goes on from the stored gap, with the other handle.
    dragHandle(pane.leftWindowPanView(), {-1, 3});
    // Continuing from 24, moving the left handle 3 px to the right takes off twice that amount: 24
    // - 6 = 18.
    EXPECT_EQ(stored(), 18);
    EXPECT_EQ(pane.distanceLabel()->text(), u"Distance between windows: 18px"_s);
    EXPECT_TRUE(waitUntil([&] { return pane.gapAnimation()->state() == QAbstractAnimation::Stopped; }, 2000));
    EXPECT_EQ(pane.spaceWidth(), 18);
}

TEST_F(SettingsPanesTest, APublishedGapMovesTheSpaceAtOnceWithReducedAnimations)
{
    DisplayPreferencesViewController pane(dependencies());
    DisplayManager::Update update;
    update.gap = 24;
    // Sets a gap of 24 for display 0. Selecting the display below publishes it to the pane.
    displayManager()->updateConfiguration(update, 0);

    settings.setReduceAnimations(true);
    // With reduced animations the space takes the new gap at once, and the animation never starts.
    displayManager()->selectDisplay(0);
    EXPECT_EQ(pane.gapAnimation()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(pane.spaceWidth(), 24);

    settings.setReduceAnimations(false);
    update.gap = 8;
    displayManager()->updateConfiguration(update, 0);
    displayManager()->selectDisplay(0);
    // With animations on, the same path runs the gap animation instead.
    EXPECT_EQ(pane.gapAnimation()->state(), QAbstractAnimation::Running);
}

TEST_F(SettingsPanesTest, AChangedDisplayListSelectsTheFirstDisplayAndIgnoresEditsForTheOldOne)
{
    DisplayPreferencesViewController pane(dependencies());
    // Gives the first display 6 columns; the second still shows 4.
    DisplayManager::Update grid;
    grid.columns = 6;
    displayManager()->updateConfiguration(grid, 0);

    // The call alone does not select a segment; a click on the segment does.
    pane.onSegmentChange(1);
    ASSERT_EQ(pane.selectedSegment(), 0) << "clicking selects the segment; the call alone does not";
    pane.segments().at(1)->click();
    ASSERT_EQ(pane.selectedSegment(), 1);
    EXPECT_EQ(pane.columnsAndRowsView()->columns()->stepper()->value(), 4);

    // The second display goes away and another takes its place.
    const QString gone = screens[1].displayUUID;
    // Replaces the second screen with one that has a new id, then makes the display manager reread
    // the list.
    screens[1] = makeScreen(3, QRect(1440, 0, 1280, 1024));
    displayManager()->handleReconfiguration();

    EXPECT_EQ(pane.selectedSegment(), 0);
    EXPECT_EQ(pane.columnsAndRowsView()->columns()->stepper()->value(), 6) << "the first display's values";
    EXPECT_EQ(pane.segments().size(), 2);

    // An edit reaches the display the pane shows, never one that has gone.
    pane.columnsAndRowsView()->handler(8, std::nullopt);
    EXPECT_EQ(displayManager()->currentConfiguration().value(screens[0].displayUUID).columns, 8);
    EXPECT_EQ(displayManager()->currentConfiguration().value(gone).columns, 4);
}

TEST_F(SettingsPanesTest, TheWindowShowsThePanesInToolbarOrderAndAnimatesItsHeight)
{
    // Made with new and without an owner, because closing deletes it; the QPointer observes the
    // deletion.
    auto *window = new SettingsWindowController(dependencies());
    QPointer<SettingsWindowController> guard(window);
    QStringList order;
    for (const SettingsPane *pane : window->panes())
        order.append(pane->paneIdentifier());
    EXPECT_EQ(order, (QStringList{u"Main"_s, u"Display"_s, u"Shortcuts"_s, u"Updates"_s, u"About"_s}));
    window->show();

    window->selectPane(u"Updates"_s);
    EXPECT_EQ(window->selectedPane()->paneIdentifier(), u"Updates"_s);
    // Switching panes animates the window's height toward the new pane's height.
    EXPECT_EQ(window->heightAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_TRUE(waitUntil([&] { return window->heightAnimation()->state() == QAbstractAnimation::Stopped; }, 3000));
    EXPECT_EQ(window->height(), window->heightFor(window->pane(u"Updates"_s)));

    // With fewer animations the window takes the new height at once.
    settings.setReduceAnimations(true);
    window->selectPane(u"Main"_s);
    EXPECT_EQ(window->heightAnimation()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(window->height(), window->heightFor(window->pane(u"Main"_s)));
    // The two heights differ, so the immediate resize above is a real change.
    EXPECT_NE(window->heightFor(window->pane(u"Main"_s)), window->heightFor(window->pane(u"Updates"_s)));

    window->close();
    EXPECT_TRUE(waitUntil([&] { return guard.isNull(); }, 2000)) << "a closed window goes with its panes";
}

TEST_F(SettingsPanesTest, ThePreviewShowsTheSelectedDisplaysOwnPictureAtItsSizeAndTheWindowFitsIt)
{
    // A second display of another shape, whose desktop picture cannot be read.
    screens[1] = makeScreen(2, QRect(1440, 0, 1280, 1024));
    SettingsDependencies made = dependencies();
    // Wraps the fixture's capture. Display 2 completes with no picture on the next pass of the
    // event loop; every other display goes to the original capture.
    made.gridPicker.captureDesktopImage = [capture = made.gridPicker.captureDesktopImage](
                                              const ScreenInfo &screen, const std::optional<QSizeF> &size,
                                              QObject *context, DesktopPictures::Completion completion) {
        if (screen.displayID == 2)
            QTimer::singleShot(0, [completion] { completion(std::nullopt); });
        else
            capture(screen, size, context, std::move(completion));
    };
    auto *window = new SettingsWindowController(made);
    // The unique_ptr deletes the window when the test ends.
    const std::unique_ptr<SettingsWindowController> owner(window);
    auto *pane = qobject_cast<DisplayPreferencesViewController *>(window->pane(u"Display"_s));
    ASSERT_TRUE(pane);
    ScreenView *preview = pane->screenView();
    const auto picture = [&] { return preview->desktopImageView()->pixmap(); };
    window->show();
    window->selectPane(u"Display"_s);

    // The first picture fills the preview, as read at the preview's size.
    ASSERT_TRUE(waitUntil([&] { return !picture().isNull(); }));
    // The preview is 360 wide; at the first display's 16:10 shape that gives 360 / 1.6 = 225 high.
    EXPECT_EQ(preview->size(), QSize(360, 225)) << "16:10, the first display's shape";
    EXPECT_EQ(picture().deviceIndependentSize().toSize(), preview->size());
    // The pixel comes from the picture captured for the first display, read at the preview's size.
    EXPECT_EQ(picture().toImage().pixelColor(10, 10), QColor(Qt::red));

    QSignalSpy loaded(pane, &DisplayPreferencesViewController::previewLoaded);
    pane->segments().at(1)->click();
    // Waits for the second display's preview, which finishes without a picture.
    ASSERT_TRUE(loaded.wait());
    // 360 wide at 5:4 gives 360 × 4 / 5 = 288 high, so the preview grows and the window must
    // follow.
    EXPECT_EQ(preview->size(), QSize(360, 288)) << "5:4";
    EXPECT_TRUE(picture().isNull()) << "no picture of the other display";
    EXPECT_TRUE(waitUntil([&] { return window->height() == window->heightFor(pane); }))
        << "the window grows with the preview: " << window->height() << " for " << window->heightFor(pane);
    // The open-image button must still fit inside the pane after it has grown.
    EXPECT_LE(pane->openImageButton()->geometry().bottom(), pane->height());
}

TEST_F(SettingsPanesTest, TheDisplaysTipsShowOnceThePaneIsOnScreen)
{
    // Removes the tips' stored keys, so both tips count as not yet shown.
    for (const char *tip : {"__Tooltip__preferencesDragToChageDistance", "__Tooltip__preferencesCustomImage"})
        QSettings(platform::settingsFilePath(), QSettings::IniFormat).remove(QString::fromLatin1(tip));
    // Captures the tooltip log category; any line logged while the tips show fails the test.
    LogCapture log("paneo.tooltip");
    auto *window = new SettingsWindowController(dependencies());
    const std::unique_ptr<SettingsWindowController> owner(window);
    auto *pane = qobject_cast<DisplayPreferencesViewController *>(window->pane(u"Display"_s));
    ASSERT_TRUE(pane && pane->dragTooltip() && pane->imageTooltip());
    window->show();
    window->selectPane(u"Display"_s);

    EXPECT_TRUE(waitUntil([&] { return pane->dragTooltip()->isShown(); }));
    EXPECT_TRUE(waitUntil([&] { return pane->imageTooltip()->isShown(); }));
    EXPECT_TRUE(log.lines().isEmpty()) << qPrintable(log.lines().join(u'\n'));

    window->selectPane(u"Updates"_s);
    // Switching to another pane hides its tips.
    EXPECT_FALSE(pane->dragTooltip()->isShown()) << "the tips go with their pane";
    EXPECT_FALSE(pane->imageTooltip()->isShown());
}

TEST_F(SettingsPanesTest, TheKeyboardSwitchesPanesAndClosesTheWindow)
{
    settings.setReduceAnimations(true);
    const auto open = [this] {
        auto *window = new SettingsWindowController(dependencies());
        window->show();
        window->activateWindow();
        EXPECT_TRUE(waitUntil([window] { return window->isActiveWindow(); }));
        return QPointer<SettingsWindowController>(window);
    };
    QPointer<SettingsWindowController> window = open();
    // Ctrl+Tab and Ctrl+PageDown go forward, while Ctrl+Shift+Backtab and Ctrl+PageUp go back.
    // Both ends wrap: PageUp from Main reaches About, and Ctrl+Tab from About returns to Main.
    const struct {
        QKeyCombination keys;
        const char16_t *shown;
    } steps[] = {
        {QKeyCombination(Qt::CTRL, Qt::Key_Tab), u"Display"},
        {QKeyCombination(Qt::CTRL, Qt::Key_PageDown), u"Shortcuts"},
        {QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Backtab), u"Display"},
        {QKeyCombination(Qt::CTRL, Qt::Key_PageUp), u"Main"},
        {QKeyCombination(Qt::CTRL, Qt::Key_PageUp), u"About"},
        {QKeyCombination(Qt::CTRL, Qt::Key_Tab), u"Main"},
    };
    for (const auto &step : steps) {
        QTest::keyClick(window, step.keys.key(), step.keys.keyboardModifiers());
        EXPECT_EQ(window->selectedPane()->paneIdentifier(), QString::fromUtf16(step.shown))
            << QKeySequence(step.keys).toString().toStdString();
    }

    // Escape closes the window, which deletes itself, so the QPointer clears.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return window.isNull(); })) << "Escape closes";
    window = open();
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return window.isNull(); })) << "Ctrl+W closes";
}

TEST_F(SettingsPanesTest, TheAboutPaneOpensPagesOfTheConfiguredSiteOnly)
{
    AboutViewController about(QUrl(u"https://example.org/app?x=1"_s));
    // The page path replaces the configured address's path and drops its query.
    EXPECT_EQ(about.pageUrl(u"/terms"_s), QUrl(u"https://example.org/terms"_s));
    EXPECT_EQ(about.pageUrl(u"/privacy"_s), QUrl(u"https://example.org/privacy"_s));
    EXPECT_TRUE(about.termsOfUseButton()->isEnabled());

    // With an empty address, pages come back empty and the page buttons are disabled.
    AboutViewController none{QUrl()};
    EXPECT_TRUE(none.pageUrl(u"/terms"_s).isEmpty());
    EXPECT_FALSE(none.privacyPolicyButton()->isEnabled());
}

} // namespace
