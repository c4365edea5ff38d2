#pragma once

#include <QWidget>

class QPushButton;

namespace paneo {

namespace ui {
class NavigationController;
}

// The base of the onboarding's steps: Next, Back and Skip. Each step decides
// what Next does; Back leaves the step for the one below it on the stack and
// is shown only when there is one; Skip closes the onboarding.
class OnboardingCommonViewController : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingCommonViewController(QWidget *parent = nullptr);

    QPushButton *backButton() const { return m_backButton; }

    // The stack that holds the step; none before it is pushed.
    ui::NavigationController *navigationController() const;

public Q_SLOTS:
    void onNext();
    void onBack();
    void onSkip();

protected:
    // What Next does; nothing here.
    virtual void next();

    void showEvent(QShowEvent *event) override;

private:
    QPushButton *m_backButton;
};

} // namespace paneo
