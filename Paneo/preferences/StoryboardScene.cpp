#include "StoryboardScene.h"

#include "AccessibilityViewController.h"
#include "PreferencesLog.h"
#include "AccessibilityWindowController.h"
#include "WindowController.h"
#include "help/HelpWindowController.h"
#include "help/TutorialsViewController.h"
#include "onboarding/OnboardingSetupViewController.h"
#include "onboarding/OnboardingWelcomeViewController.h"
#include "onboarding/OnboardingWindowController.h"

#include <QCoreApplication>
#include <QHash>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

SceneContext &context()
{
    static SceneContext instance;
    return instance;
}

void refuse(StoryboardScene scene, const QString &reason)
{
    Log::error(lcPreferences, u"The scene "_s + storyboardIdentifier(scene) + u" cannot be made: "_s + reason);
}

// The shared object a scene is made with; a missing one is logged.
template <typename T>
T *required(StoryboardScene scene, T *dependency, const char *name)
{
    if (!dependency)
        refuse(scene, u"the application's "_s + QLatin1StringView(name) + u" was not set"_s);
    return dependency;
}

// The scenes whose controllers live in this module.
QHash<StoryboardScene, SceneFactory> builtInScenes()
{
    return {
        {StoryboardScene::accessibilityWindow, [] { return new AccessibilityWindowController; }},
        {StoryboardScene::helpWindow,
         []() -> QWidget * {
             TutorialsManager *tutorials = required(StoryboardScene::helpWindow, context().tutorialsManager, "tutorials");
             return tutorials ? new HelpWindowController(tutorials) : nullptr;
         }},
        {StoryboardScene::tutorialsWindow,
         []() -> QWidget * {
             TutorialsManager *tutorials =
                 required(StoryboardScene::tutorialsWindow, context().tutorialsManager, "tutorials");
             if (!tutorials)
                 return nullptr;
             return new WindowController(
                 new TutorialsViewController(tutorials),
                 QCoreApplication::translate("StoryboardScene", "Tutorials",
                                             "Tutorials window title. The desktop adds \" — Paneo\""));
         }},
        {StoryboardScene::onboardingWindow, [] { return new OnboardingWindowController(context().settings); }},
        {StoryboardScene::onboardingWelcome,
         []() -> QWidget * {
             AppearanceMonitor *appearance =
                 required(StoryboardScene::onboardingWelcome, context().appearance, "appearance monitor");
             return appearance ? new OnboardingWelcomeViewController(*appearance, context().settings) : nullptr;
         }},
        {StoryboardScene::onboardingSetup,
         []() -> QWidget * {
             constexpr StoryboardScene scene = StoryboardScene::onboardingSetup;
             const SceneContext &c = context();
             DisplayManager *displays = required(scene, c.displayManager, "display manager");
             LayoutStore *layouts = required(scene, c.layoutStore, "layout store");
             if (!c.toggleWidgetShortcut)
                 refuse(scene, u"the main window's shortcut was not set"_s);
             if (!displays || !layouts || !c.toggleWidgetShortcut)
                 return nullptr;
             OnboardingSetupViewController::Dependencies dependencies{*displays, *layouts, *c.toggleWidgetShortcut};
             dependencies.tutorials = c.tutorialsManager;
             return new OnboardingSetupViewController(std::move(dependencies));
         }},
    };
}

QHash<StoryboardScene, SceneFactory> &sceneFactories()
{
    static QHash<StoryboardScene, SceneFactory> factories = builtInScenes();
    return factories;
}

template <typename Window, typename Content>
std::pair<Window *, Content *> windowAndContent(StoryboardScene scene, const char *contentType)
{
    std::unique_ptr<Window> window(instantiateScene<Window>(scene));
    if (!window)
        return {};
    auto *content = qobject_cast<Content *>(window->contentViewController());
    if (!content) {
        refuse(scene, u"it has no "_s + QLatin1StringView(contentType));
        return {};
    }
    return {window.release(), content};
}

} // namespace

QString storyboardIdentifier(StoryboardScene scene)
{
    switch (scene) {
    case StoryboardScene::accessibilityWindow:
        return u"AccessibilityWindowController"_s;
    case StoryboardScene::mainPreferences:
        return u"MainPreferencesViewController"_s;
    case StoryboardScene::usersLayout:
        return u"UsersLayoutViewController"_s;
    case StoryboardScene::helpWindow:
        return u"HelpWindowController"_s;
    case StoryboardScene::updatesPreferences:
        return u"UpdatesPreferencesViewController"_s;
    case StoryboardScene::about:
        return u"AboutViewController"_s;
    case StoryboardScene::onboardingWindow:
        return u"OnboardingWindowController"_s;
    case StoryboardScene::onboardingWelcome:
        return u"OnboardingWelcomeViewController"_s;
    case StoryboardScene::onboardingSetup:
        return u"OnboardingSetupViewController"_s;
    case StoryboardScene::tutorialsWindow:
        return u"TutorialsWindowController"_s;
    case StoryboardScene::displayPreferences:
        return u"DisplayPreferencesViewController"_s;
    case StoryboardScene::shortcuts:
        return u"ShortcutsViewController"_s;
    }
    Q_UNREACHABLE();
    return {};
}

void setSceneContext(SceneContext sceneContext)
{
    context() = std::move(sceneContext);
}

const SceneContext &sceneContext()
{
    return context();
}

void setSceneFactory(StoryboardScene scene, SceneFactory factory)
{
    sceneFactories().insert(scene, std::move(factory));
}

QWidget *instantiateScene(StoryboardScene scene)
{
    const SceneFactory make = sceneFactories().value(scene);
    if (!make) {
        refuse(scene, u"no factory is registered for it"_s);
        return nullptr;
    }
    return make();
}

void refuseSceneType(StoryboardScene scene, const char *expectedType)
{
    refuse(scene, u"it is not a "_s + QLatin1StringView(expectedType));
}

OnboardingWelcomeViewController *instantiateOnboardingWelcome(StoryboardScene scene)
{
    return instantiateScene<OnboardingWelcomeViewController>(scene);
}

OnboardingSetupViewController *instantiateOnboardingSetup(StoryboardScene scene)
{
    return instantiateScene<OnboardingSetupViewController>(scene);
}

std::pair<HelpWindowController *, HelpViewController *> instantiateHelpWindow(StoryboardScene scene)
{
    return windowAndContent<HelpWindowController, HelpViewController>(scene, "HelpViewController");
}

std::pair<AccessibilityWindowController *, AccessibilityViewController *>
instantiateAccessibilityWindow(StoryboardScene scene)
{
    return windowAndContent<AccessibilityWindowController, AccessibilityViewController>(
        scene, "AccessibilityViewController");
}

std::pair<WindowController *, QWidget *> instantiateFromMainStoryboard(StoryboardScene scene)
{
    return windowAndContent<WindowController, QWidget>(scene, "content");
}

bool showSceneWindow(StoryboardScene scene)
{
    WindowController *window = instantiateFromMainStoryboard(scene).first;
    if (window)
        window->showCentred();
    return window;
}

} // namespace paneo
