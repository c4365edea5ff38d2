// Spring and timed animations: their curves, timings, delegates, and reduced
// motion.

#include "animation/Animation.h"
#include "drawing/ViewHelpers.h"

#include <QColor>
#include <QCoreApplication>
#include <QPointer>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QWidget>
#include <gtest/gtest.h>

using namespace paneo::ui;

namespace {

// Something with a scale and a border to animate.
class Tile : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qreal scale MEMBER scale)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth)

public:
    qreal scale = 1;
    QColor borderColor = Qt::black;
    qreal borderWidth = 0;
};

// The spring's equation of motion, integrated step by step (RK4), as an
// independent account of where the spring is after a time.
qreal integratedSpring(const SpringCurve &spring, qreal seconds)
{
    qreal x = 0, v = spring.initialVelocity;
    const int steps = 20000;
    const qreal h = seconds / steps;
    const auto acceleration = [&](qreal position, qreal velocity) {
        return (-spring.stiffness * (position - 1) - spring.damping * velocity) / spring.mass;
    };
    for (int i = 0; i < steps; ++i) {
        const qreal k1x = v, k1v = acceleration(x, v);
        const qreal k2x = v + h / 2 * k1v, k2v = acceleration(x + h / 2 * k1x, v + h / 2 * k1v);
        const qreal k3x = v + h / 2 * k2v, k3v = acceleration(x + h / 2 * k2x, v + h / 2 * k2v);
        const qreal k4x = v + h * k3v, k4v = acceleration(x + h * k3x, v + h * k3v);
        x += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
        v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
    }
    return x;
}

} // namespace

TEST(SpringCurve, FollowsTheEquationOfMotionForEveryKindOfDamping)
{
    // Under-damped (the scale and position springs), critically damped and over-damped.
    const qreal critical = 2 * std::sqrt(300 * 0.9);
    for (const qreal damping : {14.0, 20.0, critical, 40.0}) {
        for (const qreal velocity : {0.0, 3.0}) {
            const SpringCurve spring{300, 0.9, damping, velocity};
            EXPECT_DOUBLE_EQ(spring.valueAt(0), 0);
            for (const qreal t : {0.01, 0.05, 0.1, 0.2, 0.3, 0.6})
                EXPECT_NEAR(spring.valueAt(t), integratedSpring(spring, t), 1e-6)
                    << "damping " << damping << " velocity " << velocity << " at " << t;
        }
    }
}

TEST(SpringAnimation, ScaleSamplesTheEasedSpringAndEndsOnItsValue)
{
    Tile tile;
    std::unique_ptr<SpringAnimation> animation(SpringAnimation::scale(&tile, 1.0, 1.15));
    EXPECT_EQ(animation->duration(), 300);
    EXPECT_EQ(animation->curve.stiffness, 300);
    EXPECT_EQ(animation->curve.damping, 14);
    EXPECT_DOUBLE_EQ(animation->curve.mass, 0.9);
    EXPECT_EQ(animation->propertyName(), "scale");

    for (const int ms : {30, 90, 150, 240, 290}) {
        animation->setCurrentTime(ms);
        const qreal eased = easeOut().valueForProgress(ms / 300.0);
        const qreal expected = 1.0 + 0.15 * SpringCurve{300, 0.9, 14, 0}.valueAt(eased * 0.3);
        EXPECT_NEAR(animation->currentValue().toDouble(), expected, 1e-9) << ms << " ms";
    }
    // The spring has not settled after 0.3 s; the animation still ends on 1.15.
    animation->setCurrentTime(300);
    EXPECT_DOUBLE_EQ(animation->currentValue().toDouble(), 1.15);

    QWidget view;
    std::unique_ptr<SpringAnimation> position(SpringAnimation::position(&view, QPoint(0, 0), QPoint(10, 0), 0.5));
    EXPECT_EQ(position->curve.damping, 20);
    EXPECT_EQ(position->duration(), 500);
    EXPECT_EQ(position->propertyName(), "pos");
}

TEST(AnimationFactories, OpacityAndBorderKeepTheirTimings)
{
    QWidget view;
    std::unique_ptr<QPropertyAnimation> opacity(opacityAnimation(&view, 0.0, 1.0));
    EXPECT_EQ(opacity->duration(), 300);
    EXPECT_EQ(opacity->targetObject(), view.graphicsEffect());
    EXPECT_EQ(opacity->easingCurve(), easeOut());

    Tile tile;
    std::unique_ptr<QParallelAnimationGroup> border(borderAnimation(&tile, 0.0, 2.0, QColor(Qt::red), QColor(Qt::blue)));
    ASSERT_EQ(border->animationCount(), 2);
    auto *color = qobject_cast<QPropertyAnimation *>(border->animationAt(0));
    auto *width = qobject_cast<QPropertyAnimation *>(border->animationAt(1));
    EXPECT_EQ(color->propertyName(), "borderColor");
    EXPECT_EQ(width->propertyName(), "borderWidth");
    EXPECT_EQ(border->duration(), 0);
    EXPECT_EQ(width->endValue().toDouble(), 2.0);
}

TEST(AnimationCallbacks, OneDelegateKeepsTheLatestCallbackOfEachKind)
{
    Tile tile;
    QPropertyAnimation animation(&tile, "scale");
    animation.setStartValue(1.0);
    animation.setEndValue(2.0);
    animation.setDuration(1000);

    QList<QString> calls;
    setOnComplete(&animation, [&](QAbstractAnimation *, bool finished) { calls << QStringLiteral("first %1").arg(int(finished)); });
    setOnComplete(&animation, [&](QAbstractAnimation *a, bool finished) {
        EXPECT_EQ(a, &animation);
        calls << QStringLiteral("complete %1").arg(int(finished));
    });
    setOnStart(&animation, [&](QAbstractAnimation *, bool started) { calls << QStringLiteral("start %1").arg(int(started)); });
    EXPECT_EQ(animation.findChildren<AnimationBlockCallbackDelegate *>().size(), 1);

    // Runs to its end.
    animation.start();
    animation.setCurrentTime(1000);
    EXPECT_EQ(calls, (QList<QString>{QStringLiteral("start 1"), QStringLiteral("complete 1")}));
    EXPECT_DOUBLE_EQ(tile.scale, 2.0);

    // Stopped before its end: Qt says nothing about that, the delegate does.
    calls.clear();
    animation.start();
    animation.setCurrentTime(400);
    animation.stop();
    EXPECT_EQ(calls, (QList<QString>{QStringLiteral("start 1"), QStringLiteral("complete 0")}));

    // A backward run ends at its beginning.
    calls.clear();
    animation.setDirection(QAbstractAnimation::Backward);
    animation.start();
    animation.setCurrentTime(0);
    EXPECT_EQ(calls.last(), QStringLiteral("complete 1"));
}

TEST(AnimationCallbacks, ReducedAnimationsJumpToTheEndAndFinish)
{
    Tile tile;
    QPointer<QPropertyAnimation> animation(new QPropertyAnimation(&tile, "scale"));
    animation->setEndValue(3.0);
    animation->setDuration(5000);
    bool finished = false;
    setOnComplete(animation, [&](QAbstractAnimation *, bool f) { finished = f; });

    startAnimation(animation, true, QAbstractAnimation::DeleteWhenStopped);
    EXPECT_TRUE(finished);
    EXPECT_DOUBLE_EQ(tile.scale, 3.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(animation.isNull());
}

TEST(AnimationCallbacks, StartedNormallyTheAnimationRuns)
{
    Tile tile;
    QPropertyAnimation animation(&tile, "scale");
    animation.setEndValue(3.0);
    animation.setDuration(5000);
    startAnimation(&animation, false);
    EXPECT_EQ(animation.state(), QAbstractAnimation::Running);
    EXPECT_LT(tile.scale, 3.0);
}

#include "AnimationTest.moc"
