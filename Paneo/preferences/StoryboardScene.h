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
// start. A scene that needs one that is not set is refused (see instantiateScene).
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

// The slot for scenes whose controllers this table cannot make itself (the
// layouts gallery and the settings panes need objects of the shell, which
// registers them at start). Replaces the scene's factory.
void setSceneFactory(StoryboardScene scene, SceneFactory factory);

// Makes a new, parentless controller for the scene; the caller owns it.
// No request ends the program: a scene without a factory, or one whose
// shared objects are missing, is refused with a log line and null.
QWidget *instantiateScene(StoryboardScene scene);

void refuseSceneType(StoryboardScene scene, const char *expectedType);

// The scene's controller as the caller's type; another type is refused (null).
template <typename Controller>
Controller *instantiateScene(StoryboardScene scene)
{
    QWidget *made = instantiateScene(scene);
    auto *controller = qobject_cast<Controller *>(made);
    if (made && !controller) {
        refuseSceneType(scene, Controller::staticMetaObject.className());
        delete made;
    }
    return controller;
}

OnboardingWelcomeViewController *instantiateOnboardingWelcome(StoryboardScene scene);
OnboardingSetupViewController *instantiateOnboardingSetup(StoryboardScene scene);

// A window and its content; each call makes a new window. Both null when
// the scene is refused.
std::pair<HelpWindowController *, HelpViewController *> instantiateHelpWindow(StoryboardScene scene);
std::pair<AccessibilityWindowController *, AccessibilityViewController *>
instantiateAccessibilityWindow(StoryboardScene scene);
std::pair<WindowController *, QWidget *> instantiateFromMainStoryboard(StoryboardScene scene);

// Makes the scene's window and shows it centred; false when it was refused.
bool showSceneWindow(StoryboardScene scene);

} // namespace paneo
