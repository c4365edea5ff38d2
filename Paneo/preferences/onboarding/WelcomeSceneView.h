#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QWidget>

namespace paneo {

class AppSettingsStream;

// The welcome step's backdrop: stars streaming out of the middle, as if the
// window flew through them. One look for dark desktops and one for light ones.
// Still, at a fixed moment, while the settings reduce motion.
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

    explicit WelcomeSceneView(const AppSettingsStream *settings, QWidget *parent = nullptr);

    Scene scene() const { return m_scene; }
    void setScene(Scene scene);
    // "lightspeed" or "lightspeed-light".
    static QString sceneName(Scene scene);

    bool isAnimating() const { return m_frameTimer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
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

    void updateTextColour();

    const AppSettingsStream *const m_settings;
    QList<Star> m_stars;
    Scene m_scene = Scene::lightspeed;
    QTimer m_frameTimer;
    QElapsedTimer m_clock;
};

} // namespace paneo
