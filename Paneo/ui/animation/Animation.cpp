/*
 * Builds the kit's animations and runs callbacks around them. Each animation gets at most one
 * callback delegate, a child found again by type, which turns Qt's state changes into start and
 * completion callbacks. Spring animations map progress through a damped spring solved in closed
 * form over real seconds. Opacity goes through a graphics effect kept on the view, and border
 * width and colour share one parallel group.
 */
#include "animation/Animation.h"

#include "drawing/ViewHelpers.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QWidget>
#include <cmath>

namespace paneo::ui {

namespace {

// The fallback stands in for an absent value: 0.25 s gives 250 ms, and nothing with a fallback of
// 0.3 gives 300 ms.
int milliseconds(std::optional<double> seconds, double fallback)
{
    return int(std::lround(seconds.value_or(fallback) * 1000));
}

// A property animation from the given values; an absent end keeps the
// property's present value.
void setValues(QPropertyAnimation *animation, const QVariant &from, const QVariant &to)
{
    if (from.isValid())
        animation->setStartValue(from);
    // An unset start lets Qt take the property's value when the animation starts, while a missing
    // end is read now, at build time.
    animation->setEndValue(to.isValid() ? to : animation->targetObject()->property(animation->propertyName().constData()));
}

// Whether a stopped animation stopped at its end, not before it.
bool reachedEnd(const QAbstractAnimation *animation)
{
    const int total = animation->totalDuration();
    // A negative total means endless looping, which has no end to reach.
    if (total < 0)
        return false;
    // Running backward, the end is time zero.
    return animation->direction() == QAbstractAnimation::Forward ? animation->currentTime() == total
                                                                  : animation->currentTime() == 0;
}

AnimationBlockCallbackDelegate *delegateOf(QAbstractAnimation *animation)
{
    // Reusing the existing child keeps one delegate per animation, so a later setter replaces the
    // earlier callback instead of adding another.
    if (auto *delegate = AnimationBlockCallbackDelegate::of(animation))
        return delegate;
    return new AnimationBlockCallbackDelegate(animation);
}

} // namespace

AnimationBlockCallbackDelegate::AnimationBlockCallbackDelegate(QAbstractAnimation *animation)
    : QObject(animation)
    , m_animation(animation)
{
    connect(animation, &QAbstractAnimation::stateChanged, this, &AnimationBlockCallbackDelegate::stateChanged);
}

AnimationBlockCallbackDelegate *AnimationBlockCallbackDelegate::of(const QAbstractAnimation *animation)
{
    return animation->findChild<AnimationBlockCallbackDelegate *>(QString(), Qt::FindDirectChildrenOnly);
}

void AnimationBlockCallbackDelegate::stateChanged(QAbstractAnimation::State newState,
                                                  QAbstractAnimation::State oldState)
{
    // Only a start from Stopped counts, so resuming from Paused does not call the start callback
    // again.
    if (newState == QAbstractAnimation::Running && oldState == QAbstractAnimation::Stopped) {
        if (onStartCallback)
            onStartCallback(m_animation, true);
    } else if (newState == QAbstractAnimation::Stopped) {
        // Qt announces only a natural end (finished()); a stop() before it
        // must reach the completion callback too.
        if (onCompleteCallback)
            onCompleteCallback(m_animation, reachedEnd(m_animation));
    }
}

void setOnStart(QAbstractAnimation *animation, AnimationCallback callback)
{
    delegateOf(animation)->onStartCallback = std::move(callback);
}

void setOnComplete(QAbstractAnimation *animation, AnimationCallback callback)
{
    delegateOf(animation)->onCompleteCallback = std::move(callback);
}

void startAnimation(QAbstractAnimation *animation, bool motionReduced, QAbstractAnimation::DeletionPolicy policy)
{
    // The jump below needs a running animation; with motion reduced, callbacks see a start
    // followed at once by a completed run, while endless animations keep running.
    animation->start(policy);
    // Reaching the end stops the animation, which deletes it under DeleteWhenStopped.
    if (motionReduced && animation->state() == QAbstractAnimation::Running && animation->totalDuration() >= 0)
        animation->setCurrentTime(animation->totalDuration());
}

qreal SpringCurve::valueAt(qreal t) const
{
    // The undamped frequency and the damping ratio of a unit spring resting at 1; the ratio picks
    // one of three closed-form solutions.
    const qreal omega0 = std::sqrt(stiffness / mass);
    const qreal zeta = damping / (2 * std::sqrt(stiffness * mass));
    const qreal v0 = initialVelocity;
    // The displacement from rest y = x - 1 starts at -1 with velocity v0.
    qreal y;
    // Every branch gives y(0) = -1, so the value starts at 0: cos 0 is 1 here, and c1 plus (-1 -
    // c1) is -1 below.
    if (zeta < 1) {
        const qreal omegaD = omega0 * std::sqrt(1 - zeta * zeta);
        // b makes the slope at t = 0 equal v0.
        const qreal b = (v0 - zeta * omega0) / omegaD;
        y = std::exp(-zeta * omega0 * t) * (-std::cos(omegaD * t) + b * std::sin(omegaD * t));
    } else if (zeta == 1) {
        // The repeated root -omega0 gives (A + Bt)e^(-omega0 t), with A = -1 and B = v0 - omega0.
        y = std::exp(-omega0 * t) * (-1 + (v0 - omega0) * t);
    } else {
        const qreal root = omega0 * std::sqrt(zeta * zeta - 1);
        const qreal r1 = -zeta * omega0 + root;
        const qreal r2 = -zeta * omega0 - root;
        // c1 and -1 - c1 solve c1 + c2 = -1 and c1 r1 + c2 r2 = v0.
        const qreal c1 = (v0 + r2) / (r1 - r2);
        y = c1 * std::exp(r1 * t) + (-1 - c1) * std::exp(r2 * t);
    }
    return 1 + y;
}

SpringAnimation::SpringAnimation(QObject *target, const QByteArray &propertyName, QObject *parent)
    : QPropertyAnimation(target, propertyName, parent)
{
    setEasingCurve(easeOut());
}

SpringAnimation *SpringAnimation::spring(QObject *target, const QByteArray &propertyName, const QVariant &from,
                                         const QVariant &to, std::optional<double> duration, qreal damping)
{
    auto *animation = new SpringAnimation(target, propertyName);
    animation->curve.damping = damping;
    setValues(animation, from, to);
    // A given duration, even zero seconds, overrides the default.
    animation->setDuration(duration ? milliseconds(duration, 0) : defaultDurationMs);
    return animation;
}

SpringAnimation *SpringAnimation::scale(QObject *target, const QVariant &from, const QVariant &to,
                                        std::optional<double> duration)
{
    // With the same stiffness and mass, scale's damping of 14 against position's 20 gives scale
    // the lower damping ratio.
    return spring(target, "scale", from, to, duration, 14);
}

SpringAnimation *SpringAnimation::position(QObject *target, const QVariant &from, const QVariant &to,
                                           std::optional<double> duration)
{
    return spring(target, "pos", from, to, duration, 20);
}

QVariant SpringAnimation::interpolated(const QVariant &from, const QVariant &to, qreal progress) const
{
    // The spring need not have settled when the time is up; like a finished
    // animation that is removed, the property then shows its end value.
    if (progress >= 1)
        return to;
    // The progress times the duration in seconds is the spring's time: 0.5 of a 400 ms animation
    // is t = 0.2.
    return QPropertyAnimation::interpolated(from, to, curve.valueAt(progress * duration() / 1000.0));
}

QGraphicsOpacityEffect *opacityEffect(QWidget *view)
{
    // An opacity effect already on the view is reused, so repeated fades act on one effect; any
    // other kind of effect is replaced.
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect()))
        return effect;
    auto *effect = new QGraphicsOpacityEffect(view);
    view->setGraphicsEffect(effect);
    return effect;
}

QPropertyAnimation *opacityAnimation(QWidget *view, const QVariant &from, const QVariant &to,
                                     std::optional<double> duration)
{
    auto *animation = new QPropertyAnimation(opacityEffect(view), "opacity");
    setValues(animation, from, to);
    animation->setDuration(milliseconds(duration, 0.3));
    animation->setEasingCurve(easeOut());
    return animation;
}

QParallelAnimationGroup *borderAnimation(QObject *target, const QVariant &fromWidth, const QVariant &toWidth,
                                         const QVariant &fromColor, const QVariant &toColor,
                                         std::optional<double> duration)
{
    auto *group = new QParallelAnimationGroup;
    // With no duration the members last 0 ms and land on their end values when run.
    const int ms = milliseconds(duration, 0);
    const auto add = [&](const QByteArray &property, const QVariant &from, const QVariant &to) {
        auto *animation = new QPropertyAnimation(target, property, group);
        setValues(animation, from, to);
        animation->setDuration(ms);
        // The group's own timing: a parallel group has none, so its members carry it.
        animation->setEasingCurve(easeOut());
        group->addAnimation(animation);
    };
    add("borderColor", fromColor, toColor);
    add("borderWidth", fromWidth, toWidth);
    return group;
}

} // namespace paneo::ui
