#include "StoryboardScene.h"

#include "AccessibilityViewController.h"
#include "AccessibilityWindowController.h"
#include "WindowController.h"
#include "help/HelpWindowController.h"
#include "help/TutorialsViewController.h"
#include "onboarding/OnboardingSetupViewController.h"
#include "onboarding/OnboardingWelcomeViewController.h"
#include "onboarding/OnboardingWindowController.h"

#include <QCoreApplication>
#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

SceneContext &context()
{
    static SceneContext instance;
    return instance;
}

template <typename T>
T &required(T *dependency, const char *name)
{
    if (!dependency)
        qFatal("The scenes need the application's %s, which was not set", name);
    return *dependency;
}

// The scenes whose controllers live in this module.
QHash<StoryboardScene, SceneFactory> builtInScenes()
{
    return {
        {StoryboardScene::accessibilityWindow, [] { return new AccessibilityWindowController; }},
        {StoryboardScene::helpWindow,
         [] { return new HelpWindowController(&required(context().tutorialsManager, "tutorials")); }},
        {StoryboardScene::tutorialsWindow,
         [] {
             auto *content = new TutorialsViewController(&required(context().tutorialsManager, "tutorials"));
             return new WindowController(
                 content, QCoreApplication::translate("StoryboardScene", "Tutorials", "Tutorials window title. The desktop adds \" — Paneo\""));
         }},
        {StoryboardScene::onboardingWindow, [] { return new OnboardingWindowController(context().settings); }},
        {StoryboardScene::onboardingWelcome,
         [] {
             return new OnboardingWelcomeViewController(required(context().appearance, "appearance monitor"),
                                                        context().settings);
         }},
        {StoryboardScene::onboardingSetup,
         [] {
             const SceneContext &c = context();
             if (!c.toggleWidgetShortcut)
                 qFatal("The scenes need the main window's shortcut, which was not set");
             OnboardingSetupViewController::Dependencies dependencies{
                 required(c.displayManager, "display manager"), required(c.layoutStore, "layout store"),
                 *c.toggleWidgetShortcut};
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
    auto *window = instantiateScene<Window>(scene);
    auto *content = qobject_cast<Content *>(window->contentViewController());
    if (!content)
        qFatal("The scene %s has no %s", qPrintable(storyboardIdentifier(scene)), contentType);
    return {window, content};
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
    if (!make)
        qFatal("No scene with the identifier %s", qPrintable(storyboardIdentifier(scene)));
    return make();
}

void failSceneType(StoryboardScene scene, const char *expectedType)
{
    qFatal("The scene %s is not a %s", qPrintable(storyboardIdentifier(scene)), expectedType);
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
    auto *window = instantiateScene<WindowController>(scene);
    QWidget *content = window->contentViewController();
    if (!content)
        qFatal("The scene %s has no content", qPrintable(storyboardIdentifier(scene)));
    return {window, content};
}

} // namespace paneo
