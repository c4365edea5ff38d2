#pragma once

#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>

class QTimer;

namespace paneo {
class AppSettingsStream;
}

namespace paneo::ui {

enum class ScrollerType { horizontal = 0, vertical = 1 };

// A scroll bar that draws only a thin grey knob. It shows fully while the
// value changes or the pointer is over it and settles at 0.3 one second
// after the last change, or as soon as the pointer leaves it; at once with
// motion reduced in the settings (none: always fading).
class Scroller : public QScrollBar
{
    Q_OBJECT

public:
    static constexpr qreal restingAlpha = 0.3;
    static constexpr int fadeOutDelayMs = 1000;

    explicit Scroller(Qt::Orientation orientation = Qt::Vertical, const AppSettingsStream *settings = nullptr,
                      QWidget *parent = nullptr);

    // The opacity the scroller last moved to; 0 until it first shows.
    qreal alpha() const { return m_alpha; }
    // The view's opacity right now.
    qreal alphaValue() const;
    // Chooses how the knob is inset: 6 on each side across a vertical bar,
    // 3 across a horizontal one.
    ScrollerType type;

    // The knob as drawn in the knob's rectangle.
    QRectF knobRect(const QRectF &slider) const;

public Q_SLOTS:
    void fadeOut();

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void fade(qreal alpha, int durationMs, bool animated);
    void setAlphaValue(qreal alpha);

    const AppSettingsStream *const m_settings;
    qreal m_alpha = 0;
    QTimer *m_fadeOutTimer;
    QPointer<QPropertyAnimation> m_fade;
};

} // namespace paneo::ui
