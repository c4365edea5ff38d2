#pragma once

#include <QObject>
#include <QPropertyAnimation>
#include <QVariant>
#include <functional>
#include <optional>

class QColor;
class QGraphicsOpacityEffect;
class QParallelAnimationGroup;

namespace paneo::ui {

// Called with the animation and, at the start, true; at the end, whether the
// animation ran to its end (false when it was stopped before).
using AnimationCallback = std::function<void(QAbstractAnimation *animation, bool finished)>;

// Carries an animation's start and completion callbacks. It is a child of the
// animation, so it lives exactly as long as the animation that holds it.
class AnimationBlockCallbackDelegate : public QObject
{
    Q_OBJECT

public:
    explicit AnimationBlockCallbackDelegate(QAbstractAnimation *animation);

    // The animation's delegate, or null when it has none.
    static AnimationBlockCallbackDelegate *of(const QAbstractAnimation *animation);

    AnimationCallback onStartCallback;
    AnimationCallback onCompleteCallback;

private:
    void stateChanged(QAbstractAnimation::State newState, QAbstractAnimation::State oldState);

    QAbstractAnimation *m_animation;
};

// Each stores the callback in the animation's delegate (made on first use),
// replacing an earlier callback of the same kind and keeping the other one.
void setOnStart(QAbstractAnimation *animation, AnimationCallback callback);
void setOnComplete(QAbstractAnimation *animation, AnimationCallback callback);

// Starts the animation; with motion reduced (AppSettingsStream::motionReduced)
// it jumps at once to its end state (and reports itself finished).
void startAnimation(QAbstractAnimation *animation, bool motionReduced,
                    QAbstractAnimation::DeletionPolicy policy = QAbstractAnimation::KeepWhenStopped);

// A damped spring released at rest from 0 towards 1: its position after the
// given time in seconds.
struct SpringCurve {
    qreal stiffness = 300;
    qreal mass = 0.9;
    qreal damping = 10;
    qreal initialVelocity = 0;

    qreal valueAt(qreal seconds) const;
};

// A property animation whose value follows a spring over its duration; the
// ease-out timing is applied to time before the spring. The value settles
// on the end value when the animation ends.
class SpringAnimation : public QPropertyAnimation
{
    Q_OBJECT

public:
    static constexpr int defaultDurationMs = 300;

    SpringAnimation(QObject *target, const QByteArray &propertyName, QObject *parent = nullptr);

    SpringCurve curve;

    // An absent (invalid) from value starts at the property's current value;
    // an absent to value ends at it. Durations are in seconds.
    static SpringAnimation *spring(QObject *target, const QByteArray &propertyName, const QVariant &from,
                                   const QVariant &to, std::optional<double> duration, qreal damping);
    // "scale" with damping 14 and "pos" with damping 20.
    static SpringAnimation *scale(QObject *target, const QVariant &from, const QVariant &to,
                                  std::optional<double> duration = std::nullopt);
    static SpringAnimation *position(QObject *target, const QVariant &from, const QVariant &to,
                                     std::optional<double> duration = std::nullopt);

protected:
    QVariant interpolated(const QVariant &from, const QVariant &to, qreal progress) const override;
};

// The view's opacity effect, installed when it has none (an effect of
// another kind is replaced).
QGraphicsOpacityEffect *opacityEffect(QWidget *view);

// The view's opacity, eased out over the duration (0.3 s when none is given).
QPropertyAnimation *opacityAnimation(QWidget *view, const QVariant &from, const QVariant &to,
                                     std::optional<double> duration = std::nullopt);

// The target's "borderColor" and then its "borderWidth", together, eased out
// over the duration (none when none is given).
QParallelAnimationGroup *borderAnimation(QObject *target, const QVariant &fromWidth, const QVariant &toWidth,
                                         const QVariant &fromColor, const QVariant &toColor,
                                         std::optional<double> duration = std::nullopt);

} // namespace paneo::ui
