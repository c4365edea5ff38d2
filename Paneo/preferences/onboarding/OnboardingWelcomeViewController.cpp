#include "onboarding/OnboardingWelcomeViewController.h"

#include "onboarding/OnboardingSetupViewController.h"
#include "onboarding/WelcomeSceneView.h"

#include "animation/Animation.h"
#include "config/AppSettingsStream.h"
#include "drawing/Icon.h"
#include "drawing/ViewHelpers.h"
#include "animation/NavigationController.h"
#include "StoryboardScene.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

constexpr int appIconSize = 96;
constexpr int symbolSize = 28;

// Buttons show hover and focus once they are in; the rest is text and
// pictures, which the scene keeps drawing so that the stars behind them do
// not make them lay their text out again.
WelcomeSceneView::Drawn drawnBy(const QWidget *view)
{
    return qobject_cast<const QAbstractButton *>(view) ? WelcomeSceneView::Drawn::whileFading
                                                       : WelcomeSceneView::Drawn::always;
}

QLabel *wrappingLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

// The views' opacity from 0 to 1, eased out over the duration: the scene draws them meanwhile.
QParallelAnimationGroup *fadeIn(WelcomeSceneView *scene, const QList<QWidget *> &views, int durationMs)
{
    auto *group = new QParallelAnimationGroup;
    for (QWidget *view : views) {
        auto *animation = new QVariantAnimation(group);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(durationMs);
        animation->setEasingCurve(ui::easeOut());
        QObject::connect(animation, &QVariantAnimation::valueChanged, scene, [scene, view](const QVariant &opacity) {
            scene->setViewOpacity(view, opacity.toReal(), drawnBy(view));
        });
        group->addAnimation(animation);
    }
    return group;
}

} // namespace

OnboardingWelcomeViewController::OnboardingWelcomeViewController(AppearanceMonitor &appearance,
                                                                 const AppSettingsStream *settings, QWidget *parent)
    : OnboardingCommonViewController(parent)
    , m_sceneView(new WelcomeSceneView(settings, this))
    , m_appIconView(new QLabel(m_sceneView))
    //: Onboarding window. The first step's title
    , m_welcomeLabel(new QLabel(tr("Welcome to Paneo"), m_sceneView))
    , m_elementsRow(new QWidget(m_sceneView))
    //: Onboarding window. Goes on to the setup step
    , m_actionButton(new QPushButton(tr("Continue"), m_sceneView))
    //: Onboarding window. Closes the onboarding
    , m_skipButton(new QPushButton(tr("Skip"), m_sceneView))
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_sceneView);

    m_appIconView->setPixmap(QIcon(u":/paneo/onboarding/AppIcon.svg"_s).pixmap(appIconSize, appIconSize));
    m_appIconView->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_welcomeLabel->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2.2);
    titleFont.setBold(true);
    m_welcomeLabel->setFont(titleFont);
    m_welcomeLabel->setAlignment(Qt::AlignCenter);

    auto *row = new QHBoxLayout(m_elementsRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    m_elements = {
        //: Onboarding window. What Paneo does, first of three
        makeElements(ui::Icon::grid, tr("Windows on a grid"),
                     tr("Pick the cells a window should cover, on any of your displays.")),
        //: Onboarding window. What Paneo does, second of three
        makeElements(ui::Icon::keyboard, tr("Layouts with shortcuts"),
                     tr("Save the arrangements you use and call them up with a key.")),
        //: Onboarding window. What Paneo does, third of three
        makeElements(ui::Icon::command, tr("Always at hand"),
                     tr("Open Paneo from the tray or with its own shortcut, over any window.")),
    };
    for (QWidget *elements : std::as_const(m_elements)) {
        row->addWidget(elements, 1);
        elements->hide();
    }
    m_elementsRow->setMaximumHeight(0);

    m_actionButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(backButton());
    buttons->addStretch(1);
    buttons->addWidget(m_skipButton);
    buttons->addWidget(m_actionButton);
    connect(m_actionButton, &QPushButton::clicked, this, &OnboardingWelcomeViewController::onNext);
    connect(m_skipButton, &QPushButton::clicked, this, &OnboardingWelcomeViewController::onSkip);

    auto *content = new QVBoxLayout(m_sceneView);
    content->setContentsMargins(40, 32, 40, 24);
    content->addStretch(1);
    content->addWidget(m_appIconView);
    content->addSpacing(8);
    content->addWidget(m_welcomeLabel);
    content->addSpacing(28);
    content->addWidget(m_elementsRow);
    content->addStretch(1);
    content->addLayout(buttons);

    const QList<QWidget *> revealed = QList<QWidget *>{m_appIconView, m_welcomeLabel, m_actionButton, m_skipButton}
                                      + m_elements;
    for (QWidget *view : revealed)
        m_sceneView->setViewOpacity(view, 0, drawnBy(view));

    showScene(appearance.appearance());
    connect(&appearance, &AppearanceMonitor::appearanceChanged, this, &OnboardingWelcomeViewController::showScene);

    m_reveal = makeReveal();
    m_sceneView->playInFrames(m_reveal);
}

QWidget *OnboardingWelcomeViewController::makeElements(ui::Icon icon, const QString &title, const QString &text)
{
    auto *group = new QWidget(m_elementsRow);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *symbol = new QLabel(group);
    symbol->setAlignment(Qt::AlignCenter);
    m_symbols.append({symbol, icon});
    auto *heading = wrappingLabel(title, group);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(symbol);
    column->addWidget(heading);
    column->addWidget(wrappingLabel(text, group));
    // Groups of different lengths line up at the top.
    column->addStretch(1);
    return group;
}

void OnboardingWelcomeViewController::showScene(AppearanceMonitor::Appearance appearance)
{
    m_sceneView->setScene(appearance == AppearanceMonitor::Appearance::dark ? WelcomeSceneView::Scene::lightspeed
                                                                            : WelcomeSceneView::Scene::lightspeedLight);
    const QColor text = m_sceneView->palette().color(QPalette::WindowText);
    const ui::SymbolConfiguration symbols{symbolSize, {}};
    for (const auto &[label, icon] : std::as_const(m_symbols))
        label->setPixmap(ui::symbolImage(symbols, text, icon));
}

// The element groups come in by growing their row from nothing, so the
// welcome text above makes room smoothly.
void OnboardingWelcomeViewController::growElements(qreal progress)
{
    for (QWidget *elements : std::as_const(m_elements))
        elements->show();
    m_elementsRow->setMaximumHeight(progress < 1 ? int(progress * m_elementsRow->sizeHint().height())
                                                 : QWIDGETSIZE_MAX);
}

QSequentialAnimationGroup *OnboardingWelcomeViewController::makeReveal()
{
    auto *reveal = new QSequentialAnimationGroup(this);
    reveal->addPause(firstStageStartMs);
    reveal->addAnimation(fadeIn(m_sceneView, {m_welcomeLabel, m_appIconView}, firstStageMs));
    reveal->addPause(stageGapMs);

    auto *grow = new QVariantAnimation;
    grow->setDuration(stageMs);
    grow->setEasingCurve(QEasingCurve::OutCubic);
    grow->setStartValue(0.0);
    grow->setEndValue(1.0);
    connect(grow, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &progress) { growElements(progress.toReal()); });
    reveal->addAnimation(grow);

    reveal->addAnimation(fadeIn(m_sceneView, m_elements, stageMs));
    reveal->addPause(stageGapMs);
    reveal->addAnimation(fadeIn(m_sceneView, {m_skipButton, m_actionButton}, stageMs));
    return reveal;
}

void OnboardingWelcomeViewController::next()
{
    ui::NavigationController *stack = navigationController();
    if (!stack)
        return;
    if (QWidget *setup = instantiateOnboardingSetup(StoryboardScene::onboardingSetup))
        stack->pushViewController(setup, true);
}

} // namespace paneo
