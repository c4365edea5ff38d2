#pragma once

#include <QPoint>
#include <QWidget>

namespace paneo {

// A small puff of smoke that swells and fades where something was removed,
// then deletes itself: the gallery plays it where a deleted layout was.
class PoofAnimation : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)

public:
    static constexpr int size = 64;
    static constexpr int durationMs = 350;

    // Starts a puff centred on the point of the screen.
    static PoofAnimation *play(const QPoint &globalCentre);

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PoofAnimation();

    qreal m_progress = 0;
};

} // namespace paneo
