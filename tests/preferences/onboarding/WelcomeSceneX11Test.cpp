// The welcome step's star field on a real X server with openbox: its frames
// run only while someone can see them move. A window over all of it, a
// minimised or hidden window, reduced motion: each stops them, and they go
// on once it is over; an animation played in them keeps to the clock. A
// frame repaints parts of the view, and what is on screen after frames is
// what a full paint of the moment gives. The text that the scene draws from
// pictures follows a change of look.

#include "OnboardingTestObjects.h"

#include "onboarding/OnboardingWelcomeViewController.h"
#include "onboarding/WelcomeSceneView.h"

#include <QtPrinters.h>
#include <x11/XConnection.h>
#include <WaitUntil.h>
#include <X11Test.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QVariantAnimation>
#include <QWindow>
#include <gtest/gtest.h>

using namespace paneo;
using namespace Qt::Literals::StringLiterals;

namespace {

class WelcomeSceneX11Test : public test::X11Test
{
protected:
    void SetUp() override
    {
        test::X11Test::SetUp();
        objects = std::make_unique<test::OnboardingTestObjects>();
        view = std::make_unique<WelcomeSceneView>(&objects->settings);
        view->setGeometry(100, 100, 720, 560);
        view->show();
        ASSERT_TRUE(test::waitUntil([&] { return view->windowHandle() && view->windowHandle()->isExposed(); }));
    }

    void TearDown() override
    {
        view.reset();
        objects.reset();
        test::X11Test::TearDown();
    }

    std::unique_ptr<test::OnboardingTestObjects> objects;
    std::unique_ptr<WelcomeSceneView> view;
};

QImage onScreen(const QWidget *view)
{
    return view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Collects the regions the view is asked to paint.
class PaintRecorder : public QObject
{
public:
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        return false;
    }
};

} // namespace

TEST_F(WelcomeSceneX11Test, theFramesStopWhileTheViewIsCoveredMinimisedOrHidden)
{
    EXPECT_TRUE(view->isAnimating()) << "the stars move while the view is in sight";

    auto cover = client({.geometry = QRect(0, 0, 1280, 800)});
    ASSERT_TRUE(cover);
    EXPECT_TRUE(test::waitUntil([&] { return !view->isAnimating(); })) << "a window over all of it stops them";
    cover->kill();
    EXPECT_TRUE(test::waitUntil([&] { return view->isAnimating(); })) << "they go on once it has gone";

    auto corner = client({.geometry = QRect(0, 0, 300, 200)});
    ASSERT_TRUE(corner);
    // Whatever the server said of the view up to now has been read.
    x11::XConnection *connection = x11::XConnection::validInstance();
    ASSERT_TRUE(connection);
    connection->serverTime();
    connection->dispatchPendingEvents();
    EXPECT_TRUE(view->isAnimating()) << "a window over a corner leaves the rest in sight";

    view->showMinimized();
    EXPECT_TRUE(test::waitUntil([&] { return !view->isAnimating(); })) << "minimised";
    view->showNormal();
    EXPECT_TRUE(test::waitUntil([&] { return view->isAnimating(); })) << "restored";

    view->hide();
    EXPECT_FALSE(view->isAnimating()) << "hidden";
    view->show();
    EXPECT_TRUE(test::waitUntil([&] { return view->isAnimating(); })) << "shown again";
}

TEST_F(WelcomeSceneX11Test, anAnimationPlayedInTheFramesFollowsTheClockThroughAStopAndEndsWithReducedMotion)
{
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.setDuration(60000);
    view->playInFrames(&animation);
    EXPECT_EQ(animation.state(), QAbstractAnimation::Paused) << "Qt's animation timer leaves it alone";
    EXPECT_TRUE(test::waitUntil([&] { return animation.currentTime() > 0; })) << "the frames move it";

    view->hide();
    const int atHide = animation.currentTime();
    QElapsedTimer hidden;
    hidden.start();
    test::waitUntil([&] { return hidden.elapsed() >= 300; });
    EXPECT_EQ(animation.currentTime(), atHide) << "no frames, no steps";
    view->show();
    EXPECT_TRUE(test::waitUntil([&] { return animation.currentTime() >= atHide + 300; }))
        << "the first frame after the stop catches up with the clock";

    objects->settings.setReduceAnimations(true);
    objects->settings.publish(AppSettingsKey::reduceAnimations);
    EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(animation.currentTime(), animation.duration()) << "reduced motion ends it at once";
    objects->settings.setReduceAnimations(false);
}

TEST_F(WelcomeSceneX11Test, reducedMotionStopsTheStarsWhereTheStillSceneHasThem)
{
    const QRegion moving = view->starsRegion();
    objects->settings.setReduceAnimations(true);
    objects->settings.publish(AppSettingsKey::reduceAnimations);
    EXPECT_FALSE(view->isAnimating());
    const QRegion still = view->starsRegion();
    EXPECT_NE(still, moving) << "the stars stand at the still scene's moment";

    objects->settings.setReduceAnimations(false);
    objects->settings.publish(AppSettingsKey::reduceAnimations);
    EXPECT_TRUE(view->isAnimating());
}

TEST_F(WelcomeSceneX11Test, framesRepaintPartsOfTheViewAndLeaveThePictureAFullPaintGives)
{
    PaintRecorder recorder;
    view->installEventFilter(&recorder);
    ASSERT_TRUE(test::waitUntil([&] { return recorder.regions.size() >= 6; }));
    view->removeEventFilter(&recorder);
    // The first paints after the show may take all of it; frames follow.
    for (const QRegion &painted : recorder.regions.mid(2)) {
        qint64 area = 0;
        for (const QRect &part : painted)
            area += qint64(part.width()) * part.height();
        EXPECT_LT(area, qint64(view->width()) * view->height() * 9 / 10) << "a frame leaves most of the sky as it is";
    }

    // The stars jump to the still scene through one more partial repaint.
    objects->settings.setReduceAnimations(true);
    objects->settings.publish(AppSettingsKey::reduceAnimations);
    WelcomeSceneView fresh(&objects->settings);
    fresh.resize(view->size());
    const QImage whole = fresh.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto onScreen = [&] {
        return view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_TRUE(test::waitUntil([&] { return onScreen() == whole; })) << "no streak of an earlier frame is left behind";
    objects->settings.setReduceAnimations(false);
}

// The step over a still sky, its reveal at its end: the title, the element
// groups and their symbols are drawn by the scene from pictures of them.
using WelcomeStepX11Test = test::X11Test;

TEST_F(WelcomeStepX11Test, theTextOnScreenTakesANewLookAsAStepMadeInItShowsIt)
{
    const test::LightAndDarkPalettes palettes;
    QApplication::setPalette(palettes.light);

    test::OnboardingTestObjects objects;
    objects.settings.setReduceAnimations(true);
    OnboardingWelcomeViewController step(objects.appearance, &objects.settings);
    step.setGeometry(100, 100, 720, 560);
    step.show();
    ASSERT_TRUE(test::waitUntil([&] { return step.windowHandle() && step.windowHandle()->isExposed(); }));
    QApplication::setPalette(palettes.dark);
    ASSERT_EQ(step.sceneView()->scene(), WelcomeSceneView::Scene::lightspeed);

    OnboardingWelcomeViewController fresh(objects.appearance, &objects.settings);
    fresh.resize(step.size());
    // Above the buttons, whose focus differs between a shown and an unshown step.
    const QRect text(0, 0, step.width(), step.actionButton()->mapTo(&step, QPoint(0, 0)).y() - 4);
    const QImage expected = fresh.grab(text).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(test::waitUntil([&] { return onScreen(&step).copy(text) == expected; }))
        << "light text over the dark sky, where the step made in the dark look has it";
    objects.settings.setReduceAnimations(false);
}
