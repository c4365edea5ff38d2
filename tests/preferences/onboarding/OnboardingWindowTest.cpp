// The onboarding window: Back, Next and Skip between its two steps, the
// welcome step's reveal in its fixed rhythm, and its star field following the
// desktop's light or dark look.

#include "OnboardingTestObjects.h"

#include "animation/NavigationController.h"
#include "StoryboardScene.h"
#include "WindowController.h"
#include "help/HelpWindowController.h"
#include "help/TutorialsViewController.h"
#include "onboarding/OnboardingSetupViewController.h"
#include "onboarding/OnboardingWelcomeViewController.h"
#include "onboarding/OnboardingWindowController.h"
#include "onboarding/WelcomeSceneView.h"

#include <QtPrinters.h>
#include <WaitUntil.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QTest>
#include <gtest/gtest.h>

using namespace paneo;
using namespace Qt::Literals::StringLiterals;

namespace {

// Asks the step's scene view for the opacity it gives `view`. The reveal test compares these
// values at fixed moments of the reveal.
qreal opacity(const OnboardingWelcomeViewController &step, const QWidget *view)
{
    return step.sceneView()->viewOpacity(view);
}

// Each test starts with the onboarding window from the storyboard, shown centred. `objects` is
// declared before the window pointer, so the scene context is set before the window is made and is
// still set when TearDown deletes it.
class OnboardingWindowTest : public testing::Test
{
protected:
    // SetUp runs after the members are built, so the scene context that `objects` installs is
    // already in place when the storyboard builds the window.
    void SetUp() override { openWindow(); }

    // Tests call this again after the previous window has closed itself; `m_window` and `stack`
    // are simply replaced, with no delete of the old window.
    void openWindow()
    {
        // The storyboard returns the window and its content. For this scene the content is the
        // navigation stack that holds the steps.
        auto [window, content] = instantiateFromMainStoryboard(StoryboardScene::onboardingWindow);
        m_window = window;
        // qobject_cast gives null if the content is of another type. Every test dereferences
        // `stack`, so the scene's content must stay a NavigationController.
        stack = qobject_cast<ui::NavigationController *>(content);
        window->showCentred();
    }

    void TearDown() override
    {
        // The QPointer reads null once the window has deleted itself, and deleting null does
        // nothing, so tests that closed the window are covered too.
        delete m_window;
    }

    OnboardingWelcomeViewController *welcome() const
    {
        // value(0) returns null instead of asserting on an empty stack, and the cast is null for
        // another controller type, so callers can ASSERT_TRUE on the result.
        return qobject_cast<OnboardingWelcomeViewController *>(stack->viewControllers().value(0));
    }

    // Lets the window finish closing (it deletes itself).
    bool windowIsGone()
    {
        // A closing window is only deleted once its posted DeferredDelete event runs. Flushing
        // those events here performs the deletion now, so the QPointer clears without spinning an
        // event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_window.isNull();
    }

    // Built before and destroyed after `m_window` because of declaration order, so the scene
    // context outlives the window.
    test::OnboardingTestObjects objects;
    // A QPointer, so a window that deleted itself on close reads as null instead of dangling.
    QPointer<WindowController> m_window;
    ui::NavigationController *stack = nullptr;
};

} // namespace

TEST_F(OnboardingWindowTest, nextAndBackMoveBetweenTheStepsAndShowBackOnlyOnTheSecond)
{
    // A freshly opened window holds the welcome step alone.
    ASSERT_EQ(stack->viewControllers().size(), 1);
    ASSERT_TRUE(welcome());
    EXPECT_EQ(m_window->windowTitle(), u"Welcome to Paneo"_s);
    EXPECT_FALSE(welcome()->backButton()->isVisible()) << "the first step has nothing to go back to";

    // Next pushes a second controller onto the same stack; the welcome step stays at index 0.
    welcome()->actionButton()->click();
    ASSERT_EQ(stack->viewControllers().size(), 2);
    auto *setup = qobject_cast<OnboardingSetupViewController *>(stack->topViewController());
    ASSERT_TRUE(setup);
    EXPECT_TRUE(setup->backButton()->isVisible());

    setup->backButton()->click();
    // The setup step leaves the controller list at once, even though the slide is still running;
    // that is why the list check and isTransitioning can both hold together.
    EXPECT_EQ(stack->viewControllers(), QList<QWidget *>{welcome()});
    EXPECT_TRUE(stack->isTransitioning()) << "Back pops with the slide";
    EXPECT_TRUE(welcome()->isVisible());
    EXPECT_FALSE(welcome()->backButton()->isVisible());

    // Next again makes a new setup step.
    welcome()->actionButton()->click();
    // Comparing pointers shows that Next builds a fresh setup controller instead of pushing the
    // popped one back.
    EXPECT_NE(stack->topViewController(), setup);
}

TEST_F(OnboardingWindowTest, escapeAndControlWCloseTheOnboardingAndTheTutorials)
{
    // Keys go only to a window that has really become active. If activation never happens in time,
    // this returns false and the ASSERT stops the test instead of sending keys to some other
    // window.
    const auto pressOnActiveWindow = [](QWidget *window, QKeyCombination keys) {
        window->activateWindow();
        if (!test::waitUntil([window] { return window->isActiveWindow(); }))
            return false;
        QTest::keyClick(window, keys.key(), keys.keyboardModifiers());
        return true;
    };
    ASSERT_TRUE(pressOnActiveWindow(m_window, QKeyCombination(Qt::Key_Escape)));
    EXPECT_TRUE(windowIsGone()) << "Escape on the welcome step";

    openWindow();
    // Calling onNext directly pushes the setup step without a click.
    welcome()->onNext();
    ASSERT_TRUE(pressOnActiveWindow(m_window, QKeyCombination(Qt::CTRL, Qt::Key_W)));
    EXPECT_TRUE(windowIsGone()) << "Ctrl+W on the setup step";

    // The tutorials window must also close on both shortcuts. Each pass builds a new window,
    // because the previous one has been deleted.
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL, Qt::Key_W)}) {
        QPointer<WindowController> tutorials = instantiateFromMainStoryboard(StoryboardScene::tutorialsWindow).first;
        tutorials->showCentred();
        ASSERT_TRUE(pressOnActiveWindow(tutorials, keys));
        // Flushes the deferred delete that the close posted, so the QPointer can be checked
        // straight away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(tutorials.isNull()) << QKeySequence(keys).toString().toStdString();
    }
}

TEST_F(OnboardingWindowTest, skipClosesTheWindowFromEitherStep)
{
    welcome()->skipButton()->click();
    EXPECT_TRUE(windowIsGone());

    openWindow();
    welcome()->onNext();
    auto *setup = qobject_cast<OnboardingSetupViewController *>(stack->topViewController());
    ASSERT_TRUE(setup);
    setup->onSkip();
    EXPECT_TRUE(windowIsGone());

    // The setup step's Next ends the onboarding too.
    openWindow();
    welcome()->onNext();
    qobject_cast<OnboardingSetupViewController *>(stack->topViewController())->onNext();
    EXPECT_TRUE(windowIsGone());
}

// Made without a navigation stack above it, the welcome step has nowhere to push or pop. Next and
// Back leave it visible and create no setup child.
TEST(OnboardingWelcomeTest, withoutAStackNextAndBackDoNothing)
{
    test::OnboardingTestObjects objects;
    OnboardingWelcomeViewController step(objects.appearance, &objects.settings);
    step.show();
    EXPECT_FALSE(step.backButton()->isVisible());
    step.onNext();
    step.onBack();
    EXPECT_TRUE(step.isVisible());
    // A setup controller created by Next and parented to the step would be found here.
    EXPECT_FALSE(step.findChild<OnboardingSetupViewController *>());
}

TEST(OnboardingWelcomeTest, revealsItsPartsInTheirRhythm)
{
    test::OnboardingTestObjects objects;
    OnboardingWelcomeViewController step(objects.appearance, &objects.settings);
    // The group stays paused and is moved only by setCurrentTime in this test, so each moment in
    // the table is reached without real time passing.
    QSequentialAnimationGroup *reveal = step.reveal();
    ASSERT_EQ(reveal->state(), QAbstractAnimation::Paused)
        << "the reveal starts with the step, played by the scene's frames and not by Qt's animation timer";
    // 10500 ms is the last moment in the table, where every part is fully in.
    EXPECT_EQ(reveal->totalDuration(), 10500);

    const QList<QWidget *> title{step.appIconView(), step.welcomeLabel()};
    const QList<QWidget *> buttons{step.skipButton(), step.actionButton()};
    // Each row gives a time in ms, the title's opacity (-1 meaning strictly between 0 and 1),
    // whether the element groups are shown, their opacity, and the buttons' opacity.
    const struct {
        int ms;
        qreal title;
        bool elementsShown;
        qreal elements;
        qreal buttons;
    } moments[] = {
        {0, 0, false, 0, 0},
        {2499, 0, false, 0, 0},     // only the scene before 2.5 s
        {4000, -1, false, 0, 0},    // the title on its way in
        {5500, 1, false, 0, 0},     // first stage over
        {6600, 1, true, 0, 0},      // the element groups make room
        {8500, 1, true, 1, 0},      // and have come in
        {9499, 1, true, 1, 0},      // the buttons wait a second more
        {10500, 1, true, 1, 1},     // all there
    };
    for (const auto &moment : moments) {
        reveal->setCurrentTime(moment.ms);
        for (QWidget *view : title) {
            // A negative title value stands for "mid-fade": the test checks only that the opacity
            // lies strictly between 0 and 1, not a fixed value.
            if (moment.title < 0) {
                EXPECT_GT(opacity(step, view), 0) << moment.ms;
                EXPECT_LT(opacity(step, view), 1) << moment.ms;
            } else {
                EXPECT_EQ(opacity(step, view), moment.title) << moment.ms;
            }
        }
        for (QWidget *elements : step.elements()) {
            // Uses isHidden and not isVisible, because the step is never shown in this test. The
            // groups stop being hidden at 6600 ms while their opacity is still 0.
            EXPECT_EQ(!elements->isHidden(), moment.elementsShown) << moment.ms;
            EXPECT_EQ(opacity(step, elements), moment.elements) << moment.ms;
        }
        for (QWidget *button : buttons)
            EXPECT_EQ(opacity(step, button), moment.buttons) << moment.ms;
    }
}

TEST(OnboardingWelcomeTest, withReducedAnimationsEverythingIsThereAtOnce)
{
    test::OnboardingTestObjects objects;
    // Set before construction so the step starts in its final state. It is switched back at the
    // end because the tests of one process share the settings file.
    objects.settings.setReduceAnimations(true);
    OnboardingWelcomeViewController step(objects.appearance, &objects.settings);
    step.show();
    EXPECT_EQ(step.reveal()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(opacity(step, step.actionButton()), 1);
    EXPECT_FALSE(step.elements().constFirst()->isHidden());
    EXPECT_FALSE(step.sceneView()->isAnimating()) << "the stars stand still";
    objects.settings.setReduceAnimations(false);
}

TEST(OnboardingWelcomeTest, thePaletteChoosesTheScene)
{
    test::OnboardingTestObjects objects;
    // Its destructor puts the application's own palette back when the test ends.
    const test::LightAndDarkPalettes palettes;

    QApplication::setPalette(palettes.light);
    OnboardingWelcomeViewController step(objects.appearance, &objects.settings);
    EXPECT_EQ(step.sceneView()->scene(), WelcomeSceneView::Scene::lightspeedLight);
    EXPECT_EQ(WelcomeSceneView::sceneName(step.sceneView()->scene()), u"lightspeed-light"_s);

    // Changing the application palette after construction switches the scene of the existing step;
    // nothing is rebuilt.
    QApplication::setPalette(palettes.dark);
    EXPECT_EQ(step.sceneView()->scene(), WelcomeSceneView::Scene::lightspeed);
    EXPECT_EQ(step.welcomeLabel()->palette().color(QPalette::WindowText), QColor(Qt::white))
        << "light text over the dark sky";

    QApplication::setPalette(palettes.light);
    EXPECT_EQ(step.sceneView()->scene(), WelcomeSceneView::Scene::lightspeedLight);
    EXPECT_NE(step.welcomeLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST(OnboardingSceneTest, eachRequestMakesANewController)
{
    test::OnboardingTestObjects objects;
    const auto twice = [](auto make) {
        // Each unique_ptr deletes its object when the lambda returns. Both calls must return a
        // non-null object, and the two objects must differ.
        const std::unique_ptr<QWidget> first(make()), second(make());
        EXPECT_TRUE(first && second);
        EXPECT_NE(first.get(), second.get());
    };
    twice([] { return instantiateOnboardingWelcome(StoryboardScene::onboardingWelcome); });
    twice([] { return instantiateOnboardingSetup(StoryboardScene::onboardingSetup); });
    twice([] { return instantiateHelpWindow(StoryboardScene::helpWindow).first; });
    twice([] {
        auto [window, content] = instantiateFromMainStoryboard(StoryboardScene::tutorialsWindow);
        EXPECT_TRUE(qobject_cast<TutorialsViewController *>(content));
        return window;
    });
    twice([] {
        auto [window, content] = instantiateFromMainStoryboard(StoryboardScene::onboardingWindow);
        EXPECT_TRUE(qobject_cast<ui::NavigationController *>(content));
        return window;
    });
}
