#pragma once

#include <QWidget>

class QPropertyAnimation;

namespace paneo {

// A green border around one monitor, drawn above every window and outside
// the window manager's control: it blinks twice, stays a second and fades.
// Without a compositor the border is a mask, so nothing else is covered.
class DisplayHighlightWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int borderWidth = 5;

    DisplayHighlightWindow();

    // Shows the border over the rectangle (X root pixels); with reduced
    // motion it neither blinks nor fades.
    void highlight(const QRectF &rootRect, bool motionReduced);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void blink(int remaining, bool motionReduced);
    void fadeOut(bool motionReduced);

    QPropertyAnimation *m_fade = nullptr;
    // Counts highlights, so the timers of an earlier one stop acting.
    int m_generation = 0;
};

} // namespace paneo
