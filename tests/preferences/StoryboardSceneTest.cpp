// The scene factory's permission window: a new one per request, what it names
// as missing, and its button; a scene that cannot be made is refused with a
// log line, never by ending the program.

#include "AccessibilityViewController.h"
#include "AccessibilityWindowController.h"
#include "StoryboardScene.h"

#include <x11/XServerCapabilities.h>

#include <LogCapture.h>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

using namespace paneo;
using namespace Qt::Literals::StringLiterals;

TEST(StoryboardSceneTest, eachRequestMakesANewPermissionWindow)
{
    EXPECT_EQ(storyboardIdentifier(StoryboardScene::accessibilityWindow), u"AccessibilityWindowController"_s);

    auto [firstWindow, firstContent] = instantiateAccessibilityWindow(StoryboardScene::accessibilityWindow);
    auto [secondWindow, secondContent] = instantiateAccessibilityWindow(StoryboardScene::accessibilityWindow);
    const std::unique_ptr<QWidget> ownFirst(firstWindow), ownSecond(secondWindow);
    ASSERT_TRUE(firstWindow && secondWindow);
    EXPECT_NE(firstWindow, secondWindow);
    EXPECT_EQ(firstWindow->contentViewController(), firstContent);
    EXPECT_NE(firstContent, secondContent);
    EXPECT_TRUE(firstWindow->isWindow());
    EXPECT_FALSE(firstWindow->isVisible());
}

TEST(StoryboardSceneTest, thePermissionWindowNamesWhatIsMissing)
{
    const struct {
        x11::XServerCapabilities capabilities;
        QStringList named;
        QStringList notNamed;
    } cases[] = {
        {{true, false, true, true}, {u"window manager"_s, u"_NET_MOVERESIZE_WINDOW"_s}, {u"RandR"_s, u"XInput"_s, u"display"_s}},
        {{true, true, false, false}, {u"RandR 1.5"_s, u"XInput 2.1"_s}, {u"window manager"_s}},
        {{false, false, false, false}, {u"X11 display"_s, u"window manager"_s, u"RandR"_s, u"XInput"_s}, {}},
    };
    AccessibilityViewController content;
    for (const auto &c : cases) {
        content.setMissingRequirements(c.capabilities);
        const QString text = content.stepsLabel()->text();
        for (const QString &word : c.named)
            EXPECT_TRUE(text.contains(word)) << word.toStdString() << " missing in: " << text.toStdString();
        for (const QString &word : c.notNamed)
            EXPECT_FALSE(text.contains(word)) << word.toStdString() << " named in: " << text.toStdString();
    }
    EXPECT_TRUE(content.appVersionLabel()->text().startsWith(u"Current version: "_s));
}

TEST(StoryboardSceneTest, theButtonRunsGrantAccessWhenSet)
{
    AccessibilityViewController content;
    content.openPreferences();
    int granted = 0;
    content.grantAccess = [&] { ++granted; };
    content.openPreferences();
    EXPECT_EQ(granted, 1);
}

TEST(StoryboardSceneTest, eachSceneIsNamedAfterItsController)
{
    const std::pair<StoryboardScene, QString> scenes[] = {
        {StoryboardScene::accessibilityWindow, u"AccessibilityWindowController"_s},
        {StoryboardScene::mainPreferences, u"MainPreferencesViewController"_s},
        {StoryboardScene::usersLayout, u"UsersLayoutViewController"_s},
        {StoryboardScene::helpWindow, u"HelpWindowController"_s},
        {StoryboardScene::updatesPreferences, u"UpdatesPreferencesViewController"_s},
        {StoryboardScene::about, u"AboutViewController"_s},
        {StoryboardScene::onboardingWindow, u"OnboardingWindowController"_s},
        {StoryboardScene::onboardingWelcome, u"OnboardingWelcomeViewController"_s},
        {StoryboardScene::onboardingSetup, u"OnboardingSetupViewController"_s},
        {StoryboardScene::tutorialsWindow, u"TutorialsWindowController"_s},
        {StoryboardScene::displayPreferences, u"DisplayPreferencesViewController"_s},
        {StoryboardScene::shortcuts, u"ShortcutsViewController"_s},
    };
    for (const auto &[scene, identifier] : scenes)
        EXPECT_EQ(storyboardIdentifier(scene), identifier);
}

TEST(StoryboardSceneTest, aRegisteredFactoryMakesItsScene)
{
    int made = 0;
    setSceneFactory(StoryboardScene::about, [&made] {
        ++made;
        auto *pane = new QLabel;
        pane->setObjectName(u"about"_s);
        return pane;
    });
    const std::unique_ptr<QLabel> first(instantiateScene<QLabel>(StoryboardScene::about));
    const std::unique_ptr<QWidget> second(instantiateScene(StoryboardScene::about));
    EXPECT_EQ(made, 2);
    EXPECT_EQ(first->objectName(), u"about"_s);
    EXPECT_NE(first.get(), second.get());
    setSceneFactory(StoryboardScene::about, {});
}

TEST(StoryboardSceneTest, ASceneThatCannotBeMadeIsRefusedWithALogLine)
{
    // No factory (the shell registers the panes; this test has no shell),
    // shared objects that were never set, and a scene of another type.
    setSceneContext({});
    const struct {
        const char *name;
        std::function<bool()> refused;
        QString logged;
    } cases[] = {
        {"no factory", [] { return !instantiateScene(StoryboardScene::mainPreferences); },
         u"MainPreferencesViewController cannot be made: no factory"_s},
        {"no tutorials", [] { return !instantiateFromMainStoryboard(StoryboardScene::tutorialsWindow).first; },
         u"TutorialsWindowController cannot be made: the application's tutorials was not set"_s},
        {"no display manager", [] { return !instantiateOnboardingSetup(StoryboardScene::onboardingSetup); },
         u"OnboardingSetupViewController cannot be made: the application's display manager was not set"_s},
        {"another type", [] { return !instantiateScene<QLabel>(StoryboardScene::accessibilityWindow); },
         u"AccessibilityWindowController cannot be made: it is not a QLabel"_s},
        {"a window without one", [] { return !showSceneWindow(StoryboardScene::helpWindow); },
         u"HelpWindowController cannot be made"_s},
    };
    for (const auto &c : cases) {
        test::LogCapture log(QByteArrayLiteral("paneo.preferences"));
        EXPECT_TRUE(c.refused()) << c.name;
        EXPECT_EQ(log.count(c.logged), 1) << c.name << ": " << log.lines().join(u" / "_s).toStdString();
    }
}
