#include "settings/DisplayHighlightWindow.h"

#include "floating/FloatingWindow.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QRegion>
#include <QTimer>

namespace paneo {

namespace {

constexpr int blinkMs = 70;
constexpr int blinks = 2;
constexpr int holdMs = 1000;
constexpr int fadeMs = 2000;

} // namespace

DisplayHighlightWindow::DisplayHighlightWindow()
{
    makeOverlayWindow(this);
}

void DisplayHighlightWindow::highlight(const QRectF &rootRect, bool motionReduced)
{
    ++m_generation;
    if (m_fade)
        m_fade->stop();
    setWindowOpacity(1);
    setGeometry(rootToLogical(rootRect, this));
    const QRect inner = rect().adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
    setMask(QRegion(rect()).subtracted(QRegion(inner)));
    show();
    raise();
    if (motionReduced)
        fadeOut(true);
    else
        blink(blinks * 2, false);
}

void DisplayHighlightWindow::blink(int remaining, bool motionReduced)
{
    if (remaining == 0) {
        setVisible(true);
        fadeOut(motionReduced);
        return;
    }
    setVisible(remaining % 2 == 1);
    QTimer::singleShot(blinkMs, this, [this, remaining, motionReduced, generation = m_generation] {
        if (generation == m_generation)
            blink(remaining - 1, motionReduced);
    });
}

void DisplayHighlightWindow::fadeOut(bool motionReduced)
{
    QTimer::singleShot(holdMs, this, [this, motionReduced, generation = m_generation] {
        if (generation != m_generation)
            return;
        if (motionReduced) {
            close();
            return;
        }
        if (!m_fade) {
            m_fade = new QPropertyAnimation(this, "windowOpacity", this);
            m_fade->setDuration(fadeMs);
            m_fade->setEndValue(0.0);
            connect(m_fade, &QPropertyAnimation::finished, this, &QWidget::close);
        }
        m_fade->setStartValue(1.0);
        m_fade->start();
    });
}

void DisplayHighlightWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x34, 0xc7, 0x59));
}

} // namespace paneo
