// The tray menu: remote flags, predefined sizes, the other-apps page, the
// tutorials item, start-up clean-up of shortcuts, and version texts.

#include "AppDelegate.h"
#include "MenuUtility.h"
#include "services/RemoteConfigStream.h"
#include "StoryboardScene.h"
#include "WindowController.h"
#include "help/TutorialsManager.h"
#include "help/TutorialsViewController.h"

#include <Flagora.h>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <SettingsFile.h>
#include <gtest/gtest.h>

using namespace paneo;
using namespace Qt::Literals::StringLiterals;

namespace {

// Writes the state into the one shared RemoteConfigStream, so every MenuUtility built from that
// stream sees it on its next appMenu call; nothing in these tests puts a flag back afterwards.
void setFlag(const char *key, FeatureState state)
{
    RemoteConfigStream::shared()->flagora().feature(QString::fromLatin1(key))->setState(state);
}

// A menu over the application's remote flags, with no updater and no review page.
std::unique_ptr<MenuUtility> makeMenus()
{
    // Each call makes a separate MenuUtility, but all of them read the same RemoteConfigStream
    // singleton, so a flag state set by one test is still in force in the next.
    return std::make_unique<MenuUtility>(MenuUtility::Dependencies{*RemoteConfigStream::shared(), nullptr, {}});
}

// Flattens a menu into comparable text: separators become "-", so an expectation such as
// {"Preferences", "-", "About", "Quit"} checks both the order of the items and where the groups
// split; a submenu shows only its own title.
QStringList titles(QMenu &menu)
{
    QStringList result;
    // The list is held in a const local so that the range-for does not detach it.
    const QList<QAction *> actions = menu.actions();
    for (const QAction *action : actions)
        result.append(action->isSeparator() ? u"-"_s : action->text());
    return result;
}

// Takes the place of the browser and the file manager.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    // Every URL handed to open, in order, so a test can check both which addresses arrived and how
    // many.
    QList<QUrl> urls;

public Q_SLOTS:
    // QDesktopServices::setUrlHandler names this slot by the string "open", so it must stay a slot
    // taking a const QUrl reference; the moc include at the end of the file generates it.
    void open(const QUrl &url) { urls.append(url); }
};

// One row of the flag table: the two states set before the menu is built, and the exact title list
// expected.
struct FlagCase {
    FeatureState feedbackForm;
    FeatureState requestReview;
    QStringList titles;
};

} // namespace

TEST(MenuUtilityTest, TheMenuFollowsTheTwoRemoteFlags)
{
    // One MenuUtility serves all five rows, which shows that appMenu reads the flags on every call
    // and keeps nothing from the row before.
    const auto menus = makeMenus();
    // No updater and no tutorials: their items are left out.
    const QStringList head{u"Preferences"_s};
    const QStringList tail{u"-"_s, u"About"_s, u"Quit"_s};
    // For example, the second row (feedback On, review Off) expects {"Preferences", "Send
    // feedback", "-", "About", "Quit"}: the flag items sit between Preferences and the separator,
    // with feedback before review.
    const FlagCase cases[] = {
        {FeatureState::Off, FeatureState::Off, head + tail},
        {FeatureState::On, FeatureState::Off, head + QStringList{u"Send feedback"_s} + tail},
        {FeatureState::Off, FeatureState::On, head + QStringList{u"Review the app"_s} + tail},
        {FeatureState::On, FeatureState::On, head + QStringList{u"Send feedback"_s, u"Review the app"_s} + tail},
        // Left to their defaults: feedback on, review off.
        {FeatureState::Default, FeatureState::Default, head + QStringList{u"Send feedback"_s} + tail},
    };
    for (const FlagCase &c : cases) {
        setFlag(RemoteConfigStream::feedbackForm, c.feedbackForm);
        setFlag(RemoteConfigStream::requestReview, c.requestReview);
        const auto menu = menus->appMenu();
        // The streamed numbers name the failing row, since a FlagCase carries no name of its own.
        EXPECT_EQ(titles(*menu), c.titles) << int(c.feedbackForm) << "/" << int(c.requestReview);
    }
}

// Without another app configured there is nothing to show behind the arrow.
TEST(MenuUtilityTest, OtherAppsAppearOnlyWhenConfiguredAndGoWithTheMenu)
{
    const auto menus = makeMenus();
    const QString nameKey = u"services/otherAppName"_s;
    // The name is removed first, so one left behind by an earlier run cannot make the arrow
    // appear.
    QSettings(platform::settingsFilePath(), QSettings::IniFormat).remove(nameKey);
    EXPECT_FALSE(titles(*menus->appMenu()).contains(u"My other apps"_s));

    QSettings(platform::settingsFilePath(), QSettings::IniFormat).setValue(nameKey, u"Other App"_s);
    // The name was written through a fresh QSettings on the same file, and the same MenuUtility
    // shows it here without being rebuilt.
    auto menu = menus->appMenu();
    const QList<QAction *> actions = menu->actions();
    // The submenu is found as the first action that carries a menu, not by its title; the title is
    // checked separately below.
    const auto item = std::find_if(actions.begin(), actions.end(), [](QAction *action) { return action->menu(); });
    ASSERT_NE(item, actions.end());
    QMenu *otherApps = (*item)->menu();
    EXPECT_EQ((*item)->text(), u"My other apps"_s);
    EXPECT_EQ(titles(*otherApps), QStringList{u"Other App"_s});
    // Because the top menu is the parent, deleting the top menu deletes the submenu in the same
    // step.
    EXPECT_EQ(otherApps->parent(), menu.get());

    // A QPointer turns null when its QMenu is destroyed, so the check below needs no access to
    // freed memory.
    const QPointer<QMenu> submenu = otherApps;
    // Resetting the unique_ptr deletes the menu at once, and its destructor deletes the child
    // menus with it; with deleteLater the submenu would still exist here.
    menu.reset();
    EXPECT_TRUE(submenu.isNull()) << "freed with the menu, without an event loop";
    QSettings(platform::settingsFilePath(), QSettings::IniFormat).remove(nameKey);
}

TEST(MenuUtilityTest, EveryCallBuildsANewMenu)
{
    const auto menus = makeMenus();
    const auto first = menus->appMenu();
    const auto second = menus->appMenu();
    EXPECT_NE(first->actions().constFirst(), second->actions().constFirst());
}

TEST(MenuUtilityTest, GroupHeadingsOfThePredefinedSizesCannotBeChosen)
{
    const auto menus = makeMenus();
    QMenu *menu = menus->predefinedSizesMenu();
    // There is one action per WindowSize::allCases entry, in the same order; the loop below pairs
    // action i with sizes[i] on that basis.
    ASSERT_EQ(menu->actions().size(), 16);
    // Unlike appMenu, this menu is built once, so a second call returns the same pointer.
    EXPECT_EQ(menu, menus->predefinedSizesMenu()) << "built once";

    QList<WindowSize> chosen;
    // Each selectable item passes its WindowSize to this callback, which records it in the order
    // of triggering.
    menus->onSizeChange = [&chosen](WindowSize size) { chosen.append(size); };
    const QList<WindowSize> sizes = WindowSize::allCases();
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        QAction *action = menu->actions().at(i);
        // Headings are disabled and have no icon; every other size is enabled and has one.
        EXPECT_EQ(action->isEnabled(), !sizes[i].isGroupHeading()) << action->text().toStdString();
        EXPECT_EQ(action->icon().isNull(), sizes[i].isGroupHeading());
        if (action->isEnabled())
            action->trigger();
    }
    // Sixteen actions less four headings gives twelve callbacks, and the first selectable size in
    // allCases order is sd.
    EXPECT_EQ(chosen.size(), 12);
    EXPECT_EQ(chosen.constFirst(), WindowSize(WindowSize::sd));

    menus->onSizeChange = nullptr;
    menu->actions().constFirst()->trigger(); // nothing to call: nothing happens
}

TEST(MenuUtilityTest, TheOtherAppPageOpensOnlyOverHttps)
{
    const auto menus = makeMenus();
    OpenedUrls opened;
    // All three schemes go to the same recorder, so any address that is opened gets caught,
    // whatever its scheme.
    const QStringList schemes{u"https"_s, u"http"_s, u"file"_s};
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &opened, "open");
    const QStringList addresses{u"http://apps.example.com/other"_s, u"file:///etc/passwd"_s,
                                u"https://apps.example.com/other"_s};
    for (const QString &address : addresses) {
        // Each address is stored under services/otherAppUrl just before openOtherAppPage runs, in
        // the order http, file, https.
        QSettings(platform::settingsFilePath(), QSettings::IniFormat).setValue(u"services/otherAppUrl"_s, address);
        menus->openOtherAppPage();
    }
    // The handlers are global, and opened is destroyed at the end of this test, so they are
    // removed before anything is checked.
    for (const QString &scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(u"https://apps.example.com/other"_s)});
}

TEST(MenuUtilityTest, WatchTutorialsOpensTheTutorialsWindow)
{
    const auto menus = makeMenus();
    // Verifies the tray item end to end: its action opens the scene table's tutorials window.
    TutorialsManager none{u"/nonexistent/tutorials.plist"_s};
    SceneContext context;
    context.tutorialsManager = &none;
    // The scene context is global state, and the menu built after this call reads it.
    setSceneContext(context);
    EXPECT_FALSE(titles(*menus->appMenu()).contains(u"Watch Tutorials..."_s))
        << "without videos the item would open an empty window";

    // The default list, with a resolver that returns the same missing file URL for any name, so
    // there are entries without any video files.
    TutorialsManager tutorials{QString::fromLatin1(TutorialsManager::defaultListPath),
                               [](const QString &) { return u"file:///nonexistent/tutorial.mp4"_s; }};
    context.tutorialsManager = &tutorials;
    setSceneContext(context);
    const auto menu = menus->appMenu();
    const QList<QAction *> actions = menu->actions();
    const auto item = std::find_if(actions.begin(), actions.end(),
                                   [](QAction *action) { return action->text() == u"Watch Tutorials..."_s; });
    ASSERT_NE(item, actions.end());
    QSignalSpy announced(menus.get(), &MenuUtility::willPerformAction);

    (*item)->trigger();
    EXPECT_EQ(announced.size(), 1);
    QList<WindowController *> shown;
    // Counting every visible WindowController among the top-level widgets shows that the trigger
    // opened exactly one window.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *controller = qobject_cast<WindowController *>(window); controller && controller->isVisible())
            shown.append(controller);
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(qobject_cast<TutorialsViewController *>(shown.first()->contentViewController()));
    EXPECT_EQ(shown.first()->windowTitle(), u"Tutorials"_s) << "the window system adds the application's name";
    // The window is deleted and the context reset because both tutorials managers go out of scope
    // here, and later tests must not see them.
    delete shown.first();
    setSceneContext({});
}

TEST(MenuUtilityTest, TheShortcutsShownBesideTheItemsWorkWhileTheMenuIsOpen)
{
    const auto menus = makeMenus();
    const auto menu = menus->appMenu();
    QSignalSpy announced(menus.get(), &MenuUtility::willPerformAction);
    // The shortcuts are tested while the menu is open, so it is popped up first and the key goes
    // to the menu widget.
    menu->popup(QPoint(100, 100));
    ASSERT_TRUE(menu->isVisible());

    QTest::keyClick(menu.get(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(announced.size(), 1) << "Ctrl+, opens the preferences";
    EXPECT_FALSE(menu->isVisible()) << "and the menu closes first";

    // The shortcut closed the menu, so it is opened again for the second key.
    menu->popup(QPoint(100, 100));
    QTest::keyClick(menu.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(announced.size(), 1) << "a key no item shows does nothing";
    menu->close();
}

TEST(AppDelegateTest, RemovesOnlyGlobalShortcutsWithoutAKey)
{
    {
        // Inside a block, the QSettings is destroyed and its values written to the file before
        // removeEmptyGlobalShortcuts reads it.
        QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(u"KeyboardShortcuts_zero"_s, 0);
        settings.setValue(u"KeyboardShortcuts_false"_s, false);
        // The recorded entry holds a key code of 0 inside its JSON, yet it stays: only entries
        // whose whole value is 0 or false are removed.
        settings.setValue(u"KeyboardShortcuts_recorded"_s, u"{\"carbonKeyCode\":0,\"carbonModifiers\":256}"_s);
        settings.setValue(u"columns"_s, 0);
    }
    AppDelegate::removeEmptyGlobalShortcuts();
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    EXPECT_FALSE(settings.contains(u"KeyboardShortcuts_zero"_s));
    EXPECT_FALSE(settings.contains(u"KeyboardShortcuts_false"_s));
    EXPECT_TRUE(settings.contains(u"KeyboardShortcuts_recorded"_s));
    EXPECT_TRUE(settings.contains(u"columns"_s)) << "only the library's own entries";
}

TEST(AppDelegateTest, VersionTexts)
{
    const auto [version, build] = AppDelegate::appVersion();
    EXPECT_FALSE(version.isEmpty());
    // For a version "2.0" with build "57", the expected text is "Current version: 2.0 (57)".
    EXPECT_EQ(AppDelegate::currentVersionString(), u"Current version: %1 (%2)"_s.arg(version, build));
}

// Drawn at build time: every size is there, and each is the drawing, not an empty square.
TEST(AppDelegateTest, TheApplicationIconHoldsEveryDrawnSize)
{
    const QIcon icon = AppDelegate::applicationIcon();
    QList<int> sizes;
    for (const QSize &size : icon.availableSizes())
        sizes.append(size.width());
    // The sizes are the widths alone, since each size is square.
    EXPECT_EQ(sizes, (QList<int>{16, 22, 24, 32, 44, 48, 64, 128}));
    for (const int size : sizes) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size)) << "no scaling from another size";
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corner is clear";
        // A point left of the centre: for 22 pixels that is (22*5/12, 22/2) = (9, 11), and for 48
        // pixels it is (20, 24).
        EXPECT_EQ(qAlpha(image.pixel(size * 5 / 12, size / 2)), 255) << "the left pane is drawn";
    }
}

#include "MenuUtilityTest.moc"
