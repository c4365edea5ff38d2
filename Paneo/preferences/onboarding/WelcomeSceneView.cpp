#include "onboarding/WelcomeSceneView.h"

#include "config/AppSettingsStream.h"

#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

constexpr int frameIntervalMs = 16;
// Where a still scene stands in its flight.
constexpr qreal stillMoment = 0.8;
// A star comes no nearer than this before it starts again far away.
constexpr qreal nearest = 0.04;
// How far back in its flight a star's streak reaches.
constexpr qreal streakLength = 0.07;
// The nearest stars stay this faint, so the text over them can be read.
constexpr qreal brightest = 0.65;

struct Look {
    QColor centre;
    QColor edge;
    QColor star;
    QColor text;
};

Look look(WelcomeSceneView::Scene scene)
{
    if (scene == WelcomeSceneView::Scene::lightspeed)
        return {QColor(0x14, 0x1c, 0x3c), QColor(0x03, 0x04, 0x0c), QColor(0xd8, 0xe6, 0xff), Qt::white};
    return {QColor(0xfb, 0xfc, 0xff), QColor(0xd6, 0xe1, 0xf5), QColor(0x2a, 0x4a, 0x8c), QColor(0x1b, 0x22, 0x33)};
}

} // namespace

WelcomeSceneView::WelcomeSceneView(const AppSettingsStream *settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
{
    // The same sky every time.
    QRandomGenerator random(20240611);
    m_stars.reserve(starCount);
    for (int i = 0; i < starCount; ++i) {
        m_stars.append({random.bounded(2.0) - 1.0, random.bounded(2.0) - 1.0, random.bounded(1.0),
                        0.12 + random.bounded(0.18), 0.8 + random.bounded(1.4)});
    }
    m_frameTimer.setInterval(frameIntervalMs);
    connect(&m_frameTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    updateTextColour();
}

void WelcomeSceneView::setScene(Scene scene)
{
    m_scene = scene;
    updateTextColour();
    update();
}

QString WelcomeSceneView::sceneName(Scene scene)
{
    return scene == Scene::lightspeed ? u"lightspeed"_s : u"lightspeed-light"_s;
}

void WelcomeSceneView::updateTextColour()
{
    QPalette colours = palette();
    const QColor text = look(m_scene).text;
    colours.setColor(QPalette::WindowText, text);
    colours.setColor(QPalette::Text, text);
    setPalette(colours);
}

void WelcomeSceneView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_settings && m_settings->motionReduced())
        return;
    m_clock.start();
    m_frameTimer.start();
}

void WelcomeSceneView::hideEvent(QHideEvent *event)
{
    m_frameTimer.stop();
    QWidget::hideEvent(event);
}

void WelcomeSceneView::paintEvent(QPaintEvent *)
{
    const Look colours = look(m_scene);
    QPainter painter(this);
    const QPointF middle = QRectF(rect()).center();
    QRadialGradient sky(middle, std::hypot(width(), height()) / 2);
    sky.setColorAt(0, colours.centre);
    sky.setColorAt(1, colours.edge);
    painter.fillRect(rect(), sky);

    painter.setRenderHint(QPainter::Antialiasing);
    const qreal seconds = m_frameTimer.isActive() ? m_clock.elapsed() / 1000.0 : stillMoment;
    const qreal scale = std::min(width(), height()) * 0.12;
    for (const Star &star : m_stars) {
        // Depth runs from 1 (far) to `nearest`, then starts again.
        const qreal flight = std::fmod(star.depth + star.speed * seconds, 1.0);
        const qreal depth = 1.0 - flight * (1.0 - nearest);
        const qreal tailDepth = std::min(1.0, depth + streakLength);
        const QPointF head = middle + QPointF(star.x, star.y) * (scale / depth);
        const QPointF tail = middle + QPointF(star.x, star.y) * (scale / tailDepth);
        if (!rect().contains(tail.toPoint()))
            continue;
        QColor colour = colours.star;
        colour.setAlphaF(float(std::clamp(1.1 - depth, 0.08, 1.0) * brightest));
        painter.setPen(QPen(colour, star.size * (1.3 - depth), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(tail, head);
    }
}

} // namespace paneo
