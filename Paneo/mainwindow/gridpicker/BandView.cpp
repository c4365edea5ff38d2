#include "gridpicker/BandView.h"

#include "views/RoundedCornersView.h"

#include <QAbstractAnimation>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <functional>
#include <utility>

namespace paneo {

namespace {

// How far from an edge the corners, the border and their smoothing reach.
int reachOf(qreal cornerRadius, qreal borderWidth)
{
    return qCeil(cornerRadius + borderWidth) + 1;
}

// What a pixel at x looks like along one axis of a band from start to end
// (end excluded): the same kind and, near an edge, the same distance from it.
enum class Zone { outside, narrow, nearStart, middle, nearEnd };

Zone zoneOf(int x, int start, int end, int reach)
{
    if (x < start || x >= end)
        return Zone::outside;
    if (end - start < 2 * reach)
        return Zone::narrow;
    if (x < start + reach)
        return Zone::nearStart;
    return x >= end - reach ? Zone::nearEnd : Zone::middle;
}

// The stretches along one axis where bands a and b look alike.
QList<std::pair<int, int>> alike(int a0, int a1, int b0, int b1, int reach)
{
    QList<int> cuts{a0, a0 + reach, a1 - reach, a1, b0, b0 + reach, b1 - reach, b1};
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    QList<std::pair<int, int>> stretches;
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
        const int x = cuts[i];
        const Zone za = zoneOf(x, a0, a1, reach), zb = zoneOf(x, b0, b1, reach);
        const bool same = za == zb
            && (za == Zone::outside || za == Zone::middle || (za == Zone::nearStart && a0 == b0)
                || (za == Zone::nearEnd && a1 == b1) || (za == Zone::narrow && a0 == b0 && a1 == b1));
        if (same)
            stretches.append({x, cuts[i + 1]});
    }
    return stretches;
}

} // namespace

// Runs its call once at the next tick of the application's animations.
class NextFrame : public QAbstractAnimation
{
public:
    NextFrame(std::function<void()> call, QObject *parent)
        : QAbstractAnimation(parent)
        , m_call(std::move(call))
    {
    }

    int duration() const override { return -1; }

    void request()
    {
        if (state() == Running)
            return;
        // A start sets the time at once: that is no tick yet.
        m_started = false;
        start();
        m_started = true;
    }

protected:
    void updateCurrentTime(int) override
    {
        if (!m_started)
            return;
        stop();
        m_call();
    }

private:
    std::function<void()> m_call;
    bool m_started = false;
};

BandView::BandView(QWidget *parent)
    : ui::ClickThroughView(parent)
    , m_nextFrame(new NextFrame([this] { repaintChanges(); }, this))
{
}

QRegion BandView::difference(const QRect &from, const QRect &to, qreal cornerRadius, qreal borderWidth)
{
    if (from == to)
        return {};
    QRegion changed = QRegion(from) | to;
    if (!from.isEmpty() && !to.isEmpty()) {
        const int reach = reachOf(cornerRadius, borderWidth);
        const auto columns = alike(from.left(), from.left() + from.width(), to.left(), to.left() + to.width(), reach);
        const auto rows = alike(from.top(), from.top() + from.height(), to.top(), to.top() + to.height(), reach);
        for (const auto &[x0, x1] : columns) {
            for (const auto &[y0, y1] : rows)
                changed -= QRect(x0, y0, x1 - x0, y1 - y0);
        }
    }
    // A pixel more all round: at a fractional scale an edge spills into the next device pixel.
    QRegion grown;
    for (const QRect &part : changed)
        grown |= part.adjusted(-1, -1, 1, 1);
    return grown;
}

QRegion BandView::setBand(const QRect &band)
{
    const QRect drawn = band.isEmpty() ? QRect() : band;
    const QRegion changed = difference(m_band, drawn, m_radius, borderWidth);
    m_band = drawn;
    if (!changed.isEmpty()) {
        m_changed |= changed;
        m_nextFrame->request();
    }
    return changed;
}

void BandView::repaintChanges()
{
    update(std::exchange(m_changed, QRegion()));
}

void BandView::setOpacity(qreal opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update(m_band.adjusted(-1, -1, 1, 1));
}

void BandView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void BandView::setColors(const QColor &fill, const QColor &border)
{
    m_fill = fill;
    m_border = border;
    update();
}

// A band of any size is the four corners of a look drawn once, as large as
// this view. Qt hands the spans of a fill taller than about a hundred rows to
// its thread pool, whose threads would then wake at every step; a picture is
// copied on this thread alone.
void BandView::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0 || m_band.isEmpty())
        return;
    const QImage &look = lookFor(m_band.size());
    const qreal ratio = look.devicePixelRatio();
    const QSize band = (QSizeF(m_band.size()) * ratio).toSize();
    const int left = band.width() / 2, top = band.height() / 2;
    const int right = band.width() - left, bottom = band.height() - top;
    const int lookRight = look.width() - right, lookBottom = look.height() - bottom;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    const auto copy = [&](int x, int y, const QRect &from) {
        painter.drawImage(QPointF(m_band.topLeft()) + QPointF(x, y) / ratio, look, from);
    };
    copy(0, 0, QRect(0, 0, left, top));
    copy(left, 0, QRect(lookRight, 0, right, top));
    copy(0, top, QRect(0, lookBottom, left, bottom));
    copy(left, top, QRect(lookRight, lookBottom, right, bottom));
}

// The look of a band of that size's corners. Along an axis too short for two
// whole corners the look is the band's own length; those few looks are kept
// too, as a drag along a row or a column passes them again.
const QImage &BandView::lookFor(const QSize &size)
{
    const qreal ratio = devicePixelRatioF();
    const int corners = 2 * reachOf(m_radius, borderWidth);
    const QSize room = this->size().expandedTo(size);
    const QSize lookSize(size.width() < corners ? size.width() : room.width(),
                         size.height() < corners ? size.height() : room.height());
    const Look wanted{lookSize, ratio, m_radius, m_fill, m_border};
    const auto kept = std::find_if(m_looks.cbegin(), m_looks.cend(), [&](const auto &look) { return look.first == wanted; });
    if (kept != m_looks.cend())
        return kept->second;
    if (m_looks.size() >= 4 * corners)
        m_looks.removeFirst();
    QImage look((QSizeF(lookSize) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    look.setDevicePixelRatio(ratio);
    look.fill(Qt::transparent);
    QPainterPath shape;
    shape.addRoundedRect(ui::RoundedCornersView::shapeRect(QRectF(QPointF(0, 0), QSizeF(lookSize)), m_radius, borderWidth),
                         m_radius, m_radius);
    QPainter painter(&look);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, m_fill);
    painter.strokePath(shape, QPen(m_border, borderWidth));
    painter.end();
    m_looks.append({wanted, look});
    return m_looks.last().second;
}

} // namespace paneo
