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
#include <cstring>
#include <limits>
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

// A streak's shape in an image's pixels: the points less than `reach` from
// its line, so a line with round ends. Convex, so it crosses a row of pixel
// centres in one run of pixels, which is all a streak has to visit.
class Capsule
{
public:
    Capsule(const QLineF &line, float reach)
        : m_ax(float(line.x1()))
        , m_ay(float(line.y1()))
        , m_dx(float(line.dx()))
        , m_dy(float(line.dy()))
        , m_reach(reach)
    {
        const float lengthSquared = m_dx * m_dx + m_dy * m_dy;
        if (lengthSquared == 0) {
            m_band = Band::none;
        } else if (m_dy == 0) {
            m_band = Band::level;
        } else {
            m_band = m_dx == 0 ? Band::upright : Band::slanted;
            m_slope = m_dx / m_dy;
            m_halfWidth = reach * std::sqrt(lengthSquared) / std::abs(m_dy);
        }
        if (m_dx != 0) {
            m_climb = m_dy / m_dx;
            m_end = lengthSquared / m_dx;
        }
    }

    int top() const { return int(std::floor(std::min(m_ay, m_ay + m_dy) - m_reach)); }
    int bottom() const { return int(std::ceil(std::max(m_ay, m_ay + m_dy) + m_reach)); }

    // The first and last pixel of row y whose centre lies inside, within
    // 0 … width - 1; first > last when none does. Errs by a hair on the side
    // of taking a pixel.
    std::pair<int, int> columns(int y, int width) const
    {
        // Offsets from x = m_ax of the row's points inside.
        const float h = float(y) + 0.5f - m_ay;
        float from = std::numeric_limits<float>::max();
        float to = std::numeric_limits<float>::lowest();
        // The round ends.
        for (const auto &[x, up] : {std::pair{0.0f, h}, std::pair{m_dx, h - m_dy}}) {
            const float room = m_reach * m_reach - up * up;
            if (room > 0) {
                const float half = std::sqrt(room);
                from = std::min(from, x - half);
                to = std::max(to, x + half);
            }
        }
        // The band along the line: near it, and between its ends.
        float left = std::numeric_limits<float>::lowest(), right = std::numeric_limits<float>::max();
        switch (m_band) {
        case Band::none:
            right = left;
            break;
        case Band::level:
            if (std::abs(h) >= m_reach)
                right = left;
            break;
        case Band::upright:
        case Band::slanted:
            left = h * m_slope - m_halfWidth;
            right = h * m_slope + m_halfWidth;
            break;
        }
        if (m_band == Band::upright) {
            if (h * m_dy < 0 || h * m_dy > m_dy * m_dy)
                right = left;
        } else if (m_band != Band::none) {
            const float start = -h * m_climb, end = m_end - h * m_climb;
            left = std::max(left, std::min(start, end));
            right = std::min(right, std::max(start, end));
        }
        if (left < right) {
            from = std::min(from, left);
            to = std::max(to, right);
        }
        constexpr float hair = 1e-3f;
        return {std::max(0, int(std::ceil(m_ax + from - 0.5f - hair))),
                std::min(width - 1, int(std::floor(std::min(m_ax + to, float(width)) - 0.5f + hair)))};
    }

private:
    enum class Band { none, level, upright, slanted };

    float m_ax, m_ay, m_dx, m_dy, m_reach;
    Band m_band;
    float m_slope = 0;     // dx/dy
    float m_halfWidth = 0; // of the band across a row
    float m_climb = 0;     // dy/dx
    float m_end = 0;       // length²/dx
};

// A line with round ends, its edges smoothed over a pixel, lines thinner
// than a pixel drawn a pixel wide, as QPainter draws them; `reach` is how
// far from the line its pixels go.
float streakRadius(qreal width)
{
    return float(std::max(width, 1.0) / 2);
}

float streakReach(qreal width)
{
    return streakRadius(width) + 0.5f;
}

// Each channel of the opaque pixel `under` taken weight/256 of the way to
// `over`'s: red and blue in one multiplication, green in another.
QRgb mix(QRgb under, QRgb over, uint weight)
{
    const uint rest = 256 - weight;
    const uint redBlue = (((under & 0xff00ff) * rest + (over & 0xff00ff) * weight) >> 8) & 0xff00ff;
    const uint green = (((under & 0x00ff00) * rest + (over & 0x00ff00) * weight) >> 8) & 0x00ff00;
    return 0xff000000 | redBlue | green;
}

// Lays a streak over an opaque picture. Drawn here and not with QPainter,
// whose antialiased strokes hand their spans to Qt's thread pool and would
// wake its threads every frame.
void drawStreak(QImage &image, const QLineF &line, qreal width, QColor colour, QList<QLine> &visited)
{
    const float reach = streakReach(width);
    const float reachSquared = reach * reach;
    const Capsule capsule(line, reach);
    const int strength = int(colour.alphaF() * 256);
    const QRgb over = colour.rgb();
    const float ax = float(line.x1()), ay = float(line.y1());
    const float dx = float(line.dx()), dy = float(line.dy());
    const float lengthSquared = dx * dx + dy * dy;
    const float inverseLengthSquared = lengthSquared > 0 ? 1 / lengthSquared : 0;
    const float inverseLength = std::sqrt(inverseLengthSquared);
    const int bottom = std::min(image.height() - 1, capsule.bottom());
    uchar *const bits = image.bits();
    for (int y = std::max(0, capsule.top()); y <= bottom; ++y) {
        const auto [left, right] = capsule.columns(y, image.width());
        if (left > right)
            continue;
        visited.append(QLine(left, y, right, y));
        const float py = float(y) + 0.5f - ay;
        auto *row = reinterpret_cast<QRgb *>(bits + qsizetype(y) * image.bytesPerLine());
        if (std::abs(py) >= reach && std::abs(py - dy) >= reach && lengthSquared > 0) {
            // Out of the ends' reach, every pixel of the run is beside the
            // line, not beyond an end: its distance is the one across it.
            for (int x = left; x <= right; ++x) {
                const float px = float(x) + 0.5f - ax;
                const float distance = std::abs(py * dx - px * dy) * inverseLength;
                if (distance >= reach)
                    continue;
                row[x] = mix(row[x], over, uint(std::min(reach - distance, 1.0f) * float(strength)));
            }
            continue;
        }
        for (int x = left; x <= right; ++x) {
            const float px = float(x) + 0.5f - ax;
            const float t = std::clamp((px * dx + py * dy) * inverseLengthSquared, 0.0f, 1.0f);
            const float ox = px - dx * t, oy = py - dy * t;
            const float distanceSquared = ox * ox + oy * oy;
            if (distanceSquared >= reachSquared)
                continue;
            const float coverage = std::min(reach - std::sqrt(distanceSquared), 1.0f);
            row[x] = mix(row[x], over, uint(coverage * float(strength)));
        }
    }
}

// Puts the sky back where drawStreak went.
void erase(QImage &image, const QImage &sky, const QList<QLine> &runs)
{
    for (const QLine &run : runs) {
        std::memcpy(image.bits() + qsizetype(run.y1()) * image.bytesPerLine() + run.x1() * qsizetype(sizeof(QRgb)),
                    sky.constBits() + qsizetype(run.y1()) * sky.bytesPerLine() + run.x1() * qsizetype(sizeof(QRgb)),
                    size_t(run.dx() + 1) * sizeof(QRgb));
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
    setStreaks(streaksAt(moment()));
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

bool WelcomeSceneView::isSeen() const
{
    return m_shown && !(m_covering && m_covering->isCovered());
}

// Frames run while someone can see them move.
void WelcomeSceneView::updateAnimation()
{
    const bool reduced = m_settings && m_settings->motionReduced();
    const bool seen = isSeen();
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

void WelcomeSceneView::playInFrames(QAbstractAnimation *animation)
{
    m_played = animation;
    m_playedClock.start();
    // Started and paused at once: Qt's animation timer leaves a paused animation alone.
    animation->start();
    animation->pause();
    advancePlayed();
}

// The played animation at the clock's time; at its end while motion is reduced.
void WelcomeSceneView::advancePlayed()
{
    if (!m_played || m_played->state() == QAbstractAnimation::Stopped)
        return;
    const int total = m_played->totalDuration();
    const bool reduced = m_settings && m_settings->motionReduced();
    // Reaching the end stops it.
    m_played->setCurrentTime(reduced ? total : int(std::min<qint64>(m_playedClock.elapsed(), total)));
}

qreal WelcomeSceneView::moment() const
{
    if (m_settings && m_settings->motionReduced())
        return stillMoment;
    return m_flown + (m_frameTimer.isActive() ? m_clock.elapsed() / 1000.0 : 0);
}

// The sky comes back under the streaks, then they are drawn where they are
// now; views whose opacity changed are drawn anew with them.
void WelcomeSceneView::nextFrame()
{
    advancePlayed();
    const QRegion before = m_starsRegion;
    if (!m_frame.isNull())
        erase(m_frame, m_sky, m_drawnRuns);
    setStreaks(streaksAt(moment()));
    if (!m_frame.isNull())
        drawStreaks();
    QRegion dirty = before | m_starsRegion;
    for (const QPointer<QWidget> &view : std::as_const(m_fading)) {
        if (view)
            dirty += areaOf(view);
    }
    m_fading.clear();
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

void WelcomeSceneView::setStreaks(QList<Streak> streaks)
{
    m_streaks = std::move(streaks);
    Tiles tiles(size());
    for (const Streak &streak : std::as_const(m_streaks))
        tiles.mark(streak.line, streak.width / 2 + 1);
    m_starsRegion = tiles.region();
}

void WelcomeSceneView::drawStreaks()
{
    const qreal ratio = m_frame.devicePixelRatio();
    QColor colour = look(m_scene).star;
    m_drawnRuns.clear();
    for (const Streak &streak : std::as_const(m_streaks)) {
        colour.setAlphaF(float(streak.alpha));
        drawStreak(m_frame, QLineF(streak.line.p1() * ratio, streak.line.p2() * ratio), streak.width * ratio, colour,
                   m_drawnRuns);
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
    paintViews(painter, event->region());
}

void WelcomeSceneView::setViewOpacity(QWidget *view, qreal opacity, Drawn drawn)
{
    DrawnView *drawnView = this->drawnView(view);
    if (!drawnView) {
        if (opacity >= 1 && drawn == Drawn::whileFading)
            return;
        m_views.append({view, opacity, drawn, {}});
        watchPaints(view, true);
    } else if (drawnView->opacity == opacity && drawnView->drawn == drawn) {
        return;
    } else {
        drawnView->opacity = opacity;
        drawnView->drawn = drawn;
    }
    if (opacity >= 1 && drawn == Drawn::whileFading) {
        // From here on the view paints itself: the same picture, and it shows hover and focus.
        m_views.removeIf([view](const DrawnView &entry) { return entry.view == view; });
        watchPaints(view, false);
        update(areaOf(view));
        return;
    }
    // A fade moves in the stars' frames; without them at once, or once someone can see it.
    if (!isAnimating() && isSeen())
        update(areaOf(view));
    else if (!m_fading.contains(view))
        m_fading.append(view);
}

qreal WelcomeSceneView::viewOpacity(const QWidget *view) const
{
    for (const DrawnView &drawn : m_views) {
        if (drawn.view == view)
            return drawn.opacity;
    }
    return 1.0;
}

QRect WelcomeSceneView::areaOf(const QWidget *view) const
{
    return QRect(view->mapTo(this, QPoint(0, 0)), view->size());
}

WelcomeSceneView::DrawnView *WelcomeSceneView::drawnView(const QWidget *view)
{
    for (DrawnView &drawn : m_views) {
        if (drawn.view == view)
            return &drawn;
    }
    return nullptr;
}

WelcomeSceneView::DrawnView *WelcomeSceneView::drawnViewOf(QObject *widget)
{
    for (QObject *object = widget; object && object != this; object = object->parent()) {
        if (auto *view = qobject_cast<QWidget *>(object)) {
            if (DrawnView *drawn = drawnView(view))
                return drawn;
        }
    }
    return nullptr;
}

void WelcomeSceneView::watchPaints(QWidget *view, bool watch)
{
    QList<QWidget *> widgets = view->findChildren<QWidget *>();
    widgets.append(view);
    for (QWidget *widget : std::as_const(widgets)) {
        if (watch)
            widget->installEventFilter(this);
        else
            widget->removeEventFilter(this);
    }
}

// A drawn view paints only into its picture; a change of its look makes the picture again.
bool WelcomeSceneView::eventFilter(QObject *watched, QEvent *event)
{
    DrawnView *drawn = m_picturing ? nullptr : drawnViewOf(watched);
    if (!drawn)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        return true;
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::LanguageChange:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        drawn->picture = QImage();
        if (drawn->opacity > 0)
            update(areaOf(drawn->view));
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Each view's picture blended over the frame, one rectangle at a time as the frame is.
void WelcomeSceneView::paintViews(QPainter &painter, const QRegion &region)
{
    const qreal ratio = devicePixelRatioF();
    m_views.removeIf([](const DrawnView &drawn) { return !drawn.view; });
    for (auto it = m_views.begin(); it != m_views.end(); ++it) {
        QWidget *view = it->view;
        if (it->opacity <= 0 || !view->isVisibleTo(this) || view->size().isEmpty())
            continue;
        const QRect area = areaOf(view);
        if (!region.intersects(area))
            continue;
        if (it->picture.isNull() || it->picture.devicePixelRatio() != ratio) {
            it->picture = QImage((QSizeF(view->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            it->picture.setDevicePixelRatio(ratio);
            it->picture.fill(Qt::transparent);
            m_picturing = true;
            view->render(&it->picture, QPoint(), QRegion(), QWidget::DrawChildren);
            m_picturing = false;
        }
        painter.setOpacity(it->opacity);
        for (const QRect &part : region) {
            const QRect shown = part & area;
            if (shown.isEmpty())
                continue;
            painter.setClipRect(shown);
            painter.drawImage(area.topLeft(), it->picture);
        }
    }
    painter.setOpacity(1);
}

} // namespace paneo
