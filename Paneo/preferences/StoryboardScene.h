#pragma once

#include <QString>
#include <utility>

class QWidget;

namespace paneo {

class AccessibilityViewController;
class AccessibilityWindowController;

// The application's windows and panes that are made by name.
enum class StoryboardScene {
    accessibilityWindow,
};

// The scene's identifier: the class name of its controller.
QString storyboardIdentifier(StoryboardScene scene);

// Makes a new, parentless controller for the scene; the caller owns it.
// An identifier without a scene is a fault of the application and stops it.
QWidget *instantiateScene(StoryboardScene scene);

// The permission window and its content; each call makes a new window.
std::pair<AccessibilityWindowController *, AccessibilityViewController *>
instantiateAccessibilityWindow(StoryboardScene scene);

} // namespace paneo
