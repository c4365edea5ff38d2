#pragma once

#include "WindowController.h"

namespace paneo {

class AppSettingsStream;

namespace ui {
class NavigationController;
}

// The onboarding window: a stack of steps that starts with the welcome step.
// It can be dragged by its background and deletes itself when closed.
class OnboardingWindowController : public WindowController
{
    Q_OBJECT

public:
    static constexpr QSize windowSize{720, 560};

    // The steps slide unless the settings reduce motion (none: they slide).
    explicit OnboardingWindowController(const AppSettingsStream *settings, QWidget *parent = nullptr);

    ui::NavigationController *navigationController() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace paneo
