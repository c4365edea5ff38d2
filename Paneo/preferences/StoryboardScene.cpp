#include "StoryboardScene.h"

#include "AccessibilityViewController.h"
#include "AccessibilityWindowController.h"

#include <QHash>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

// Every scene the application can make, by identifier.
const QHash<QString, std::function<QWidget *()>> &sceneFactory()
{
    static const QHash<QString, std::function<QWidget *()>> scenes = {
        {u"AccessibilityWindowController"_s, [] { return new AccessibilityWindowController; }},
    };
    return scenes;
}

} // namespace

QString storyboardIdentifier(StoryboardScene scene)
{
    switch (scene) {
    case StoryboardScene::accessibilityWindow:
        return u"AccessibilityWindowController"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QWidget *instantiateScene(StoryboardScene scene)
{
    const QString identifier = storyboardIdentifier(scene);
    const auto make = sceneFactory().value(identifier);
    if (!make)
        qFatal("No scene with the identifier %s", qPrintable(identifier));
    return make();
}

std::pair<AccessibilityWindowController *, AccessibilityViewController *>
instantiateAccessibilityWindow(StoryboardScene scene)
{
    QWidget *widget = instantiateScene(scene);
    auto *windowController = qobject_cast<AccessibilityWindowController *>(widget);
    if (!windowController)
        qFatal("The scene %s is not an AccessibilityWindowController", qPrintable(storyboardIdentifier(scene)));
    AccessibilityViewController *viewController = windowController->contentViewController();
    if (!viewController)
        qFatal("The scene %s has no AccessibilityViewController", qPrintable(storyboardIdentifier(scene)));
    return {windowController, viewController};
}

} // namespace paneo
