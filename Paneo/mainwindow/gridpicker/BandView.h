#pragma once

#include "views/ClickThroughView.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRegion>

namespace paneo {

class NextFrame;

// The band of a drag: a filled, bordered rounded rectangle drawn over the
// whole view it covers, which it never moves. It follows the pointer, so it
// is drawn at every step of a drag; a new band repaints only where it looks
// different from the last one (its moved edges and corners), not everything
// below both bands. That repaint waits for the animations' next frame: the
// pointer's motions and the frames of the cells' fades and of the preview's
// glide come at the same rate but apart, and each would paint the window.
class BandView : public ui::ClickThroughView
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    explicit BandView(QWidget *parent = nullptr);

    // The band in this view's coordinates; empty when none is drawn.
    QRect band() const { return m_band; }
    // Returns where the view changes; it is repainted there at the next frame.
    QRegion setBand(const QRect &band);

    // The band fades by itself: a graphics effect inside the screen view's own
    // (its dimming) would nest effects, which Qt cannot paint.
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

    qreal cornerRadius() const { return m_radius; }
    void setCornerRadius(qreal radius);
    void setColors(const QColor &fill, const QColor &border);

    // Where two bands differ: each pixel depends only on its distance from the
    // nearer edge (or both edges) along each axis, within the corners' reach.
    static QRegion difference(const QRect &from, const QRect &to, qreal cornerRadius, qreal borderWidth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage &lookFor(const QSize &size);
    void repaintChanges();

    struct Look {
        QSize size;
        qreal ratio = 0;
        qreal radius = 0;
        QColor fill;
        QColor edge;
        bool operator==(const Look &) const = default;
    };

    static constexpr qreal borderWidth = 1;
    QRect m_band;
    qreal m_opacity = 1;
    qreal m_radius = 0;
    QColor m_fill;
    QColor m_border;
    QList<std::pair<Look, QImage>> m_looks;
    // Where the band changed since the last frame.
    QRegion m_changed;
    NextFrame *m_nextFrame;
};

} // namespace paneo
