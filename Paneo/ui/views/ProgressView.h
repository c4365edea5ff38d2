#pragma once

#include "drawing/CornerMask.h"

#include <QColor>
#include <QWidget>

namespace paneo::ui {

// A rounded bar with a rounded track inside it that fills the fraction
// `progress` of its width.
class ProgressView : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressView(QWidget *parent = nullptr);

    qreal trackPadding() const { return m_trackPadding; }
    void setTrackPadding(qreal padding);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor trackColor() const { return m_trackColor; }
    void setTrackColor(const QColor &color);
    qreal progress() const { return m_progress; }
    // Kept within 0 to 1.
    void setProgress(qreal progress);

    CornerMask roundMask;

    // The track for an area of that size; never narrower than it is high.
    static QRectF trackRect(const QSizeF &size, qreal progress, qreal trackPadding);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_trackPadding = 3;
    qreal m_cornerRadius = 3;
    QColor m_backgroundColor = Qt::black;
    QColor m_trackColor = Qt::black;
    qreal m_progress = 0.5;
};

} // namespace paneo::ui
