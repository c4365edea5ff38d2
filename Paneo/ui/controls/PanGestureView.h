#pragma once

#include "views/TrackingAreaView.h"

#include <QPointF>
#include <compare>
#include <functional>
#include <optional>

namespace paneo::ui {

// Points ordered by their x alone; y never counts.
inline std::partial_ordering compareByX(QPointF a, QPointF b)
{
    return a.x() <=> b.x();
}

// A drag handle that turns a horizontal drag into a value on one side of
// zero, and keeps where the last drag came to rest so the next one goes on
// from there.
class PanGestureView : public TrackingAreaView
{
    Q_OBJECT

public:
    // The bounds of a handle in points: `left` handles use min (below 0),
    // `right` handles use max.
    struct Configuration {
        qreal min = 0;
        qreal max = 0;
    };

    struct Direction {
        enum Side { left, right };
        Side side = left;
        Configuration configuration;
    };

    // `pan` while the pointer moves, `finished` when the drag ends; each
    // carries twice the horizontal translation held to the handle's side.
    struct State {
        enum Kind { pan, finished };
        Kind kind;
        qreal value;
    };

    explicit PanGestureView(QWidget *parent = nullptr);

    Direction direction;
    std::function<void(State, QPointF)> panHandler;
    // The translation at which the last drag came to rest.
    QPointF lastPoint;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum class Phase { began, changed, ended, cancelled };
    QPointF screenPosition(const QMouseEvent *event) const;
    void handlePan(Phase phase);
    qreal valueFor(QPointF translation) const;
    QPointF restingPoint(QPointF translation) const;

    // On the screen: the handle itself moves while it is dragged.
    std::optional<QPointF> m_pressPosition;
    // The drag's translation, from lastPoint on.
    QPointF m_translation;
    QPointF m_origin;
    bool m_dragging = false;
};

} // namespace paneo::ui
