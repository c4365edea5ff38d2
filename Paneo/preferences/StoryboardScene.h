#pragma once

#include <KeyboardShortcuts.h>

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

namespace paneo {

class AccessibilityViewController;
class AccessibilityWindowController;
class AppearanceMonitor;
class AppSettingsStream;
class DisplayManager;
class HelpViewController;
class HelpWindowController;
class LayoutStore;
class OnboardingSetupViewController;
class OnboardingWelcomeViewController;
class TutorialsManager;
class WindowController;

// The application's windows and panes that are made by name.
enum class StoryboardScene {
    accessibilityWindow,
    mainPreferences,
    usersLayout,
    helpWindow,
    updatesPreferences,
    about,
    onboardingWindow,
    onboardingWelcome,
    onboardingSetup,
    tutorialsWindow,
    displayPreferences,
    shortcuts,
};

// The scene's identifier: the class name of its controller.
QString storyboardIdentifier(StoryboardScene scene);

// The application's shared objects the scenes are made with, set once at
// start. Making a scene that needs one that is not set stops the program.
struct SceneContext {
    AppearanceMonitor *appearance = nullptr;
    DisplayManager *displayManager = nullptr;
    LayoutStore *layoutStore = nullptr;
    TutorialsManager *tutorialsManager = nullptr;
    // The shortcut that shows and hides the main window.
    std::optional<KeyboardShortcuts::Name> toggleWidgetShortcut;
    // Whether the onboarding's animations run; none: they run.
    AppSettingsStream *settings = nullptr;
};
void setSceneContext(SceneContext context);
const SceneContext &sceneContext();

// Makes a new, parentless controller; the caller owns it.
using SceneFactory = std::function<QWidget *()>;

// The slot for scenes whose controllers this table cannot make itself: the
// layouts gallery (main window) and the settings panes register their
// factories here at start. Replaces the scene's factory.
void setSceneFactory(StoryboardScene scene, SceneFactory factory);

// Makes a new, parentless controller for the scene; the caller owns it.
// A scene without a factory is a fault of the application and stops it.
QWidget *instantiateScene(StoryboardScene scene);

[[noreturn]] void failSceneType(StoryboardScene scene, const char *expectedType);

// The scene's controller as the caller's type; another type stops the program.
template <typename Controller>
Controller *instantiateScene(StoryboardScene scene)
{
    auto *controller = qobject_cast<Controller *>(instantiateScene(scene));
    if (!controller)
        failSceneType(scene, Controller::staticMetaObject.className());
    return controller;
}

OnboardingWelcomeViewController *instantiateOnboardingWelcome(StoryboardScene scene);
OnboardingSetupViewController *instantiateOnboardingSetup(StoryboardScene scene);

// A window and its content; each call makes a new window.
std::pair<HelpWindowController *, HelpViewController *> instantiateHelpWindow(StoryboardScene scene);
std::pair<AccessibilityWindowController *, AccessibilityViewController *>
instantiateAccessibilityWindow(StoryboardScene scene);
std::pair<WindowController *, QWidget *> instantiateFromMainStoryboard(StoryboardScene scene);

} // namespace paneo
