#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QLineF>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace paneo {

class AppSettingsStream;

namespace x11 {
class XVisibilityWatch;
}

// The welcome step's backdrop: stars streaming out of the middle, as if the
// window flew through them. One look for dark desktops and one for light ones.
// Still, at a fixed moment, while the settings reduce motion. The sky is
// drawn once per size and look; each frame repaints only where stars were
// and are, and frames stop while the view is hidden, minimised or covered.
class WelcomeSceneView : public QWidget
{
    Q_OBJECT

public:
    enum class Scene {
        lightspeed,      // dark
        lightspeedLight, // light
    };
    Q_ENUM(Scene)

    static constexpr int starCount = 260;
    // Enough for streaks this faint; each frame costs its repaint.
    static constexpr int framesPerSecond = 24;

    explicit WelcomeSceneView(const AppSettingsStream *settings, QWidget *parent = nullptr);
    ~WelcomeSceneView() override;

    Scene scene() const { return m_scene; }
    void setScene(Scene scene);
    // "lightspeed" or "lightspeed-light".
    static QString sceneName(Scene scene);

    bool isAnimating() const { return m_frameTimer.isActive(); }
    // Where the stars are drawn now, in the view's coordinates.
    QRegion starsRegion() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Star {
        qreal x; // -1 … 1 across the view
        qreal y;
        qreal depth; // where in its flight the star starts, 0 … 1
        qreal speed; // flights per second
        qreal size;
    };
    // A star as one frame draws it.
    struct Streak {
        QLineF line; // tail to head
        qreal width;
        qreal alpha;
    };

    void updateTextColour();
    void updateAnimation();
    void watchCovering();
    // Seconds into the flight that the stars show now.
    qreal moment() const;
    void nextFrame();
    // The streaks at that moment of the flight, seconds from the start.
    QList<Streak> streaksAt(qreal seconds) const;
    void drawStreaks();
    void ensureFrame();

    const AppSettingsStream *const m_settings;
    QList<Star> m_stars;
    QList<Streak> m_streaks;
    Scene m_scene = Scene::lightspeed;
    QImage m_sky;
    QImage m_frame;
    QTimer m_frameTimer;
    QElapsedTimer m_clock;
    // Seconds of flight shown before the last stop, so that a restart goes on from there.
    qreal m_flown = 0;
    // Between a show and a hide, spontaneous ones included.
    bool m_shown = false;
    QPointer<x11::XVisibilityWatch> m_covering;
};

} // namespace paneo
