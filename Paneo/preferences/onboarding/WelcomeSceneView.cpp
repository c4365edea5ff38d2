#include "onboarding/WelcomeSceneView.h"

#include "config/AppSettingsStream.h"

#include <x11/XConnection.h>
#include <x11/XVisibility.h>

#include <QEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QWindow>
#include <cmath>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

// Where a still scene stands in its flight.
constexpr qreal stillMoment = 0.8;
// A star comes no nearer than this before it starts again far away.
constexpr qreal nearest = 0.04;
// How far back in its flight a star's streak reaches.
constexpr qreal streakLength = 0.07;
// The nearest stars stay this faint, so the text over them can be read.
constexpr qreal brightest = 0.65;
// A frame repaints the tiles of this size that a streak crosses, now or in
// the frame before: finer would cost more in region work than it saves.
constexpr int tileSize = 32;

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

// The tiles of a grid over the view that the streaks touch, as a region.
class Tiles
{
public:
    explicit Tiles(const QSize &size)
        : m_columns((size.width() + tileSize - 1) / tileSize)
        , m_rows((size.height() + tileSize - 1) / tileSize)
        , m_marked(size_t(std::max(m_columns, 0) * std::max(m_rows, 0)), false)
    {
    }

    // The line with a margin on every side, in short pieces so that a slanted
    // streak takes the tiles along it and not those of its bounding box.
    void mark(const QLineF &line, qreal margin)
    {
        const int pieces = std::max(1, int(std::ceil(line.length() / tileSize)));
        QPointF from = line.p1();
        for (int i = 1; i <= pieces; ++i) {
            const QPointF to = line.pointAt(qreal(i) / pieces);
            markBox(QRectF(from, to).normalized().adjusted(-margin, -margin, margin, margin));
            from = to;
        }
    }

    // Row by row from the top, each row's runs from the left: the order in
    // which a region takes rectangles without merging them anew.
    QRegion region() const
    {
        QRegion region;
        for (int row = 0; row < m_rows; ++row) {
            for (int column = 0; column < m_columns;) {
                if (!marked(column, row)) {
                    ++column;
                    continue;
                }
                const int first = column;
                while (column < m_columns && marked(column, row))
                    ++column;
                region += QRect(first * tileSize, row * tileSize, (column - first) * tileSize, tileSize);
            }
        }
        return region;
    }

private:
    void markBox(const QRectF &box)
    {
        const int left = std::max(0, int(std::floor(box.left() / tileSize)));
        const int right = std::min(m_columns - 1, int(std::floor(box.right() / tileSize)));
        const int top = std::max(0, int(std::floor(box.top() / tileSize)));
        const int bottom = std::min(m_rows - 1, int(std::floor(box.bottom() / tileSize)));
        for (int row = top; row <= bottom; ++row) {
            for (int column = left; column <= right; ++column)
                m_marked[size_t(row * m_columns + column)] = true;
        }
    }

    bool marked(int column, int row) const { return m_marked[size_t(row * m_columns + column)]; }

    int m_columns;
    int m_rows;
    std::vector<bool> m_marked;
};

// Lays a streak over an opaque picture: a line with round ends, its edges
// smoothed over a pixel, lines thinner than a pixel drawn a pixel wide, as
// QPainter draws them. Drawn here and not with QPainter, whose antialiased strokes hand
// their spans to Qt's thread pool and would wake its threads every frame.
void drawStreak(QImage &image, const QLineF &line, qreal width, QColor colour)
{
    const float radius = float(std::max(width, 1.0) / 2);
    const float reach = radius + 1;
    const float outerSquared = (radius + 0.5f) * (radius + 0.5f);
    const int strength = int(colour.alphaF() * 256);
    const int red = colour.red(), green = colour.green(), blue = colour.blue();
    const float ax = float(line.x1()), ay = float(line.y1());
    const float dx = float(line.dx()), dy = float(line.dy());
    const float lengthSquared = dx * dx + dy * dy;
    const float inverseLength = lengthSquared > 0 ? 1 / lengthSquared : 0;
    const int top = std::max(0, int(std::floor(std::min(ay, ay + dy) - reach)));
    const int bottom = std::min(image.height() - 1, int(std::ceil(std::max(ay, ay + dy) + reach)));
    uchar *const bits = image.bits();
    for (int y = top; y <= bottom; ++y) {
        const float centreY = float(y) + 0.5f;
        // The part of the line within reach of this row.
        float from = 0, to = 1;
        if (std::abs(dy) > 1e-6f) {
            from = std::clamp((centreY - reach - ay) / dy, 0.0f, 1.0f);
            to = std::clamp((centreY + reach - ay) / dy, 0.0f, 1.0f);
        }
        const float x1 = ax + dx * from, x2 = ax + dx * to;
        const int left = std::max(0, int(std::floor(std::min(x1, x2) - reach)));
        const int right = std::min(image.width() - 1, int(std::ceil(std::max(x1, x2) + reach)));
        auto *row = reinterpret_cast<QRgb *>(bits + qsizetype(y) * image.bytesPerLine());
        for (int x = left; x <= right; ++x) {
            const float px = float(x) + 0.5f - ax, py = centreY - ay;
            const float t = std::clamp((px * dx + py * dy) * inverseLength, 0.0f, 1.0f);
            const float ox = px - dx * t, oy = py - dy * t;
            const float distanceSquared = ox * ox + oy * oy;
            if (distanceSquared >= outerSquared)
                continue;
            const float coverage = std::min(radius + 0.5f - std::sqrt(distanceSquared), 1.0f);
            const int weight = int(coverage * float(strength));
            const QRgb under = row[x];
            row[x] = qRgb(qRed(under) + (red - qRed(under)) * weight / 256,
                          qGreen(under) + (green - qGreen(under)) * weight / 256,
                          qBlue(under) + (blue - qBlue(under)) * weight / 256);
        }
    }
}

} // namespace

WelcomeSceneView::WelcomeSceneView(const AppSettingsStream *settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
{
    // The view paints all of itself; Qt need not clear what it repaints.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The same sky every time.
    QRandomGenerator random(20240611);
    m_stars.reserve(starCount);
    for (int i = 0; i < starCount; ++i) {
        m_stars.append({random.bounded(2.0) - 1.0, random.bounded(2.0) - 1.0, random.bounded(1.0),
                        0.12 + random.bounded(0.18), 0.8 + random.bounded(1.4)});
    }
    m_frameTimer.setInterval(1000 / framesPerSecond);
    connect(&m_frameTimer, &QTimer::timeout, this, &WelcomeSceneView::nextFrame);
    if (m_settings) {
        connect(m_settings, &AppSettingsStream::objectDidChange, this, [this](AppSettingsKey key) {
            if (key == AppSettingsKey::reduceAnimations || key == AppSettingsKey::all)
                updateAnimation();
        });
    }
    updateTextColour();
}

WelcomeSceneView::~WelcomeSceneView() = default;

void WelcomeSceneView::setScene(Scene scene)
{
    if (scene != m_scene)
        m_frame = QImage();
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
    m_shown = true;
    watchCovering();
    updateAnimation();
}

// Also when the window is minimised, which leaves the view visible to Qt.
void WelcomeSceneView::hideEvent(QHideEvent *event)
{
    m_shown = false;
    delete m_covering;
    updateAnimation();
    QWidget::hideEvent(event);
}

void WelcomeSceneView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_streaks = streaksAt(moment());
    m_frame = QImage();
}

// The X server tells whether the window is covered; other platforms leave it animating.
void WelcomeSceneView::watchCovering()
{
    if (m_covering || QGuiApplication::platformName() != u"xcb"_s || !window()->windowHandle())
        return;
    auto *connection = x11::XConnection::validInstance();
    if (!connection)
        return;
    m_covering = new x11::XVisibilityWatch(connection, xcb_window_t(window()->winId()), this);
    connect(m_covering, &x11::XVisibilityWatch::coveredChanged, this, &WelcomeSceneView::updateAnimation);
}

// Frames run while someone can see them move.
void WelcomeSceneView::updateAnimation()
{
    const bool reduced = m_settings && m_settings->motionReduced();
    const bool seen = m_shown && !(m_covering && m_covering->isCovered());
    if (!reduced && seen) {
        if (m_frameTimer.isActive())
            return;
        m_clock.start();
        m_frameTimer.start();
        return;
    }
    if (m_frameTimer.isActive()) {
        m_flown += m_clock.elapsed() / 1000.0;
        m_frameTimer.stop();
    }
    if (reduced)
        nextFrame();
}

qreal WelcomeSceneView::moment() const
{
    if (m_settings && m_settings->motionReduced())
        return stillMoment;
    return m_flown + (m_frameTimer.isActive() ? m_clock.elapsed() / 1000.0 : 0);
}

// The sky comes back where the stars were, then the stars are drawn where they are now.
void WelcomeSceneView::nextFrame()
{
    const QRegion before = starsRegion();
    m_streaks = streaksAt(moment());
    if (!m_frame.isNull()) {
        QPainter frame(&m_frame);
        for (const QRect &part : before) {
            frame.setClipRect(part);
            frame.drawImage(0, 0, m_sky);
        }
        frame.end();
        drawStreaks();
    }
    QRegion dirty = before | starsRegion();
    // A view over the sky that is drawn through a graphics effect (the
    // reveal's fades) is repainted whole where stars cross it: its picture is
    // then copied as one rectangle, which Qt does without its thread pool.
    for (const QWidget *child : findChildren<QWidget *>()) {
        const QRect area(child->mapTo(this, QPoint(0, 0)), child->size());
        if (child->graphicsEffect() && child->isVisible() && dirty.intersects(area))
            dirty += area;
    }
    update(dirty);
}

QList<WelcomeSceneView::Streak> WelcomeSceneView::streaksAt(qreal seconds) const
{
    QList<Streak> streaks;
    const QPointF middle = QRectF(rect()).center();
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
        streaks.append({QLineF(tail, head), star.size * (1.3 - depth), std::clamp(1.1 - depth, 0.08, 1.0) * brightest});
    }
    return streaks;
}

QRegion WelcomeSceneView::starsRegion() const
{
    Tiles tiles(size());
    for (const Streak &streak : m_streaks)
        tiles.mark(streak.line, streak.width / 2 + 1);
    return tiles.region();
}

void WelcomeSceneView::drawStreaks()
{
    const qreal ratio = m_frame.devicePixelRatio();
    QColor colour = look(m_scene).star;
    for (const Streak &streak : std::as_const(m_streaks)) {
        colour.setAlphaF(float(streak.alpha));
        drawStreak(m_frame, QLineF(streak.line.p1() * ratio, streak.line.p2() * ratio), streak.width * ratio, colour);
    }
}

// The picture on screen, in the screen's pixels: the sky drawn once per size,
// scale and look, the stars over it.
void WelcomeSceneView::ensureFrame()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!m_frame.isNull() && m_frame.size() == pixels && m_frame.devicePixelRatio() == ratio)
        return;
    m_sky = QImage(pixels, QImage::Format_RGB32);
    m_sky.setDevicePixelRatio(ratio);
    const Look colours = look(m_scene);
    QPainter sky(&m_sky);
    QRadialGradient gradient(QRectF(rect()).center(), std::hypot(width(), height()) / 2);
    gradient.setColorAt(0, colours.centre);
    gradient.setColorAt(1, colours.edge);
    sky.fillRect(rect(), gradient);
    sky.end();
    m_frame = m_sky.copy();
    drawStreaks();
}

void WelcomeSceneView::paintEvent(QPaintEvent *event)
{
    ensureFrame();
    QPainter painter(this);
    // One rectangle at a time: a copy clipped to a rectangle is a plain blit.
    for (const QRect &part : event->region()) {
        painter.setClipRect(part);
        painter.drawImage(0, 0, m_frame);
    }
}

} // namespace paneo
