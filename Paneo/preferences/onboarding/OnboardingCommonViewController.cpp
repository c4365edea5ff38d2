#include "onboarding/OnboardingCommonViewController.h"

#include "animation/NavigationController.h"

#include <QPushButton>

namespace paneo {

OnboardingCommonViewController::OnboardingCommonViewController(QWidget *parent)
    : QWidget(parent)
    //: Onboarding window. Returns to the previous step
    , m_backButton(new QPushButton(tr("Back"), this))
{
    connect(m_backButton, &QPushButton::clicked, this, &OnboardingCommonViewController::onBack);
}

ui::NavigationController *OnboardingCommonViewController::navigationController() const
{
    return ui::navigationController(this);
}

void OnboardingCommonViewController::onNext()
{
    next();
}

void OnboardingCommonViewController::onBack()
{
    if (ui::NavigationController *stack = navigationController())
        stack->popViewController(true);
}

void OnboardingCommonViewController::onSkip()
{
    window()->close();
}

void OnboardingCommonViewController::next()
{
}

void OnboardingCommonViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const ui::NavigationController *stack = navigationController();
    m_backButton->setVisible(stack && stack->viewControllers().size() >= 2);
}

} // namespace paneo
