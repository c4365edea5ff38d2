#pragma once

#include <QTransform>
#include <QWidget>

namespace paneo {

// The side of the display on which the Stage Manager strip sits.
enum class StageStripPosition { left, right };

// A miniature Stage Manager strip: a column of four white boxes, turned in
// perspective towards the middle of the display.
class StageView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int boxCount = 4;
    static constexpr qreal rotationDegrees = 20;
    // The eye's distance from the boxes' plane, in points.
    static constexpr qreal perspectiveDistance = 100;

    explicit StageView(QWidget *parent = nullptr);

    StageStripPosition position() const { return m_position; }
    // Takes effect with updatePosition().
    void setPosition(StageStripPosition position) { m_position = position; }
    // Moves the boxes to the side's edge insets.
    void updatePosition();

    // Content edges: content leading = strip leading + leading; content
    // trailing = strip trailing + trailing.
    int leading() const { return m_leading; }
    int trailing() const { return m_trailing; }
    // Where the boxes stand before the perspective.
    QRect contentRect() const;
    // The boxes before the perspective, top to bottom.
    QList<QRectF> boxes() const;
    const QTransform &perspective() const { return m_perspective; }

    // The size its owner asks for; the strip never makes its owner taller.
    void setStripSize(const QSize &size);
    QSize sizeHint() const override { return m_stripSize; }
    QSize minimumSizeHint() const override { return QSize(m_stripSize.width(), 0); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyPerspective();

    int m_leading = 2;
    int m_trailing = -2;
    StageStripPosition m_position = StageStripPosition::left;
    QTransform m_perspective;
    QSize m_stripSize;
};

} // namespace paneo
