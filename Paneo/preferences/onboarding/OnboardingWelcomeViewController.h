#pragma once

#include "onboarding/OnboardingCommonViewController.h"

#include "desktop/AppearanceMonitor.h"

#include <QList>

class QLabel;
class QSequentialAnimationGroup;

namespace paneo {

class AppSettingsStream;
class WelcomeSceneView;

namespace ui {
enum class Icon;
}

// The onboarding's first step: over the star field it shows, in a fixed
// rhythm, the icon and the welcome text, then what Paneo does, then the
// buttons to go on or to skip. The star field follows the desktop's light or
// dark look. Next pushes the setup step.
class OnboardingWelcomeViewController : public OnboardingCommonViewController
{
    Q_OBJECT

public:
    // The reveal, in milliseconds from the moment the step is made.
    static constexpr int firstStageStartMs = 2500;
    static constexpr int firstStageMs = 3000;
    static constexpr int stageGapMs = 1000;
    static constexpr int stageMs = 1000;
    static constexpr int revealMs = firstStageStartMs + firstStageMs + stageGapMs + 2 * stageMs + stageGapMs + stageMs;

    // The reveal and the stars stand still while the settings reduce motion (none: they move).
    OnboardingWelcomeViewController(AppearanceMonitor &appearance, const AppSettingsStream *settings,
                                    QWidget *parent = nullptr);

    WelcomeSceneView *sceneView() const { return m_sceneView; }
    QLabel *appIconView() const { return m_appIconView; }
    QLabel *welcomeLabel() const { return m_welcomeLabel; }
    // elements1, elements2, elements3: what Paneo does.
    const QList<QWidget *> &elements() const { return m_elements; }
    QPushButton *actionButton() const { return m_actionButton; }
    QPushButton *skipButton() const { return m_skipButton; }
    // Runs from the moment the step is made, in the scene's frames; ends at once while animations are reduced.
    QSequentialAnimationGroup *reveal() const { return m_reveal; }

protected:
    void next() override;

private:
    QWidget *makeElements(ui::Icon icon, const QString &title, const QString &text);
    void showScene(AppearanceMonitor::Appearance appearance);
    void growElements(qreal progress);
    QSequentialAnimationGroup *makeReveal();

    WelcomeSceneView *m_sceneView;
    QLabel *m_appIconView;
    QLabel *m_welcomeLabel;
    QWidget *m_elementsRow;
    QList<QWidget *> m_elements;
    // The symbols of the element groups, redrawn in the scene's text colour.
    QList<std::pair<QLabel *, ui::Icon>> m_symbols;
    QPushButton *m_actionButton;
    QPushButton *m_skipButton;
    QSequentialAnimationGroup *m_reveal;
};

} // namespace paneo
