#include "onboarding/OnboardingWindowController.h"

#include "onboarding/OnboardingWelcomeViewController.h"

#include "animation/NavigationController.h"
#include "StoryboardScene.h"

#include <QMouseEvent>
#include <QWindow>

namespace paneo {

OnboardingWindowController::OnboardingWindowController(const AppSettingsStream *settings, QWidget *parent)
    //: Onboarding window title
    : WindowController(new ui::NavigationController(settings), tr("Welcome to Paneo"), parent)
{
    setFixedSize(windowSize);
    if (QWidget *welcome = instantiateOnboardingWelcome(StoryboardScene::onboardingWelcome))
        navigationController()->pushViewController(welcome, false);
}

ui::NavigationController *OnboardingWindowController::navigationController() const
{
    return static_cast<ui::NavigationController *>(contentViewController());
}

// Presses that no control took move the window, as on its title bar.
void OnboardingWindowController::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    WindowController::mousePressEvent(event);
}

} // namespace paneo
