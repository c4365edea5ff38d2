#pragma once

#include <QAbstractAnimation>
#include <QElapsedTimer>
#include <QList>
#include <QLine>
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
// Views over the sky that fade in are drawn by the scene from pictures of
// them, and animations over it are played, in the same frames.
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

    // How the scene draws a view over it that it draws from a picture.
    enum class Drawn {
        whileFading, // until it is fully opaque; then it paints itself again
        always,      // a view whose look follows only its palette, font and size: text
    };

    // The scene draws the view (one of its descendants, with its children)
    // from a picture of it at the opacity, in its own frames: a fade costs a
    // blend of the picture per frame, and text is not laid out again each
    // time stars pass behind it. Meanwhile the view does not paint itself.
    void setViewOpacity(QWidget *view, qreal opacity, Drawn drawn = Drawn::whileFading);
    // 1 for a view that paints itself.
    qreal viewOpacity(const QWidget *view) const;

    // Plays the animation from now on in the stars' frames, instead of Qt's
    // 60 Hz animation timer: its time follows the clock, taken each frame, so
    // it goes on while the frames stop and catches up with the next one. It
    // ends at once while the settings reduce motion.
    void playInFrames(QAbstractAnimation *animation);

    bool isAnimating() const { return m_frameTimer.isActive(); }
    // Where the stars are drawn now, in the view's coordinates.
    QRegion starsRegion() const { return m_starsRegion; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    void advancePlayed();
    // The streaks at that moment of the flight, seconds from the start.
    QList<Streak> streaksAt(qreal seconds) const;
    void setStreaks(QList<Streak> streaks);
    void drawStreaks();
    void ensureFrame();

    struct DrawnView {
        QPointer<QWidget> view;
        qreal opacity;
        Drawn drawn;
        QImage picture; // null until needed after a change of the view
    };
    // Someone can see the frames.
    bool isSeen() const;
    // Where the view is in the scene's coordinates.
    QRect areaOf(const QWidget *view) const;
    DrawnView *drawnView(const QWidget *view);
    // The drawn view that the widget is, or is inside of.
    DrawnView *drawnViewOf(QObject *widget);
    void watchPaints(QWidget *view, bool watch);
    void paintViews(QPainter &painter, const QRegion &region);

    const AppSettingsStream *const m_settings;
    QList<Star> m_stars;
    QList<Streak> m_streaks;
    Scene m_scene = Scene::lightspeed;
    QImage m_sky;
    QImage m_frame;
    // The runs of m_frame's pixels, one row each, that its streaks went over.
    QList<QLine> m_drawnRuns;
    QTimer m_frameTimer;
    QElapsedTimer m_clock;
    // Seconds of flight shown before the last stop, so that a restart goes on from there.
    qreal m_flown = 0;
    // Between a show and a hide, spontaneous ones included.
    bool m_shown = false;
    QPointer<x11::XVisibilityWatch> m_covering;
    QList<DrawnView> m_views;
    // Views whose opacity changed since the last frame.
    QList<QPointer<QWidget>> m_fading;
    // The tiles that m_streaks cross.
    QRegion m_starsRegion;
    // While a view paints into its picture.
    bool m_picturing = false;
    QPointer<QAbstractAnimation> m_played;
    QElapsedTimer m_playedClock;
};

} // namespace paneo
