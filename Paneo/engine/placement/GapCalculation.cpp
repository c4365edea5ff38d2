#include "placement/GapCalculation.h"

#include "layouts/Layout.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

QString Edge::debugDescription() const
{
    QStringList names;
    if (contains(top))
        names.append(u"top"_s);
    if (contains(right))
        names.append(u"right"_s);
    if (contains(bottom))
        names.append(u"bottom"_s);
    if (contains(left))
        names.append(u"left"_s);
    return u'[' + names.join(u", "_s) + u']';
}

Edge GapCalculation::innerEdges(const IndexPath &min, const IndexPath &max, qint64 columns, qint64 rows)
{
    Edge edges = Edge::all;
    if (min.section == 0 || max.section == 0)
        edges.remove(Edge::left);
    if (min.section == columns - 1 || max.section == columns - 1)
        edges.remove(Edge::right);
    if (min.item == 0 || max.item == 0)
        edges.remove(Edge::bottom);
    if (min.item == rows - 1 || max.item == rows - 1)
        edges.remove(Edge::top);
    return edges;
}

std::optional<QRectF> GapCalculation::cellFrame(Axes axes, Edge innerEdges, int gap, const QRectF &rect)
{
    const qreal dx = axes.testFlag(Axis::horizontal) ? gap : 0;
    const qreal dy = axes.testFlag(Axis::vertical) ? gap : 0;
    QRectF frame = rect.adjusted(dx, dy, -dx, -dy);
    if (frame.width() < 0 || frame.height() < 0)
        return std::nullopt;

    const qreal half = gap * 0.5;
    if (innerEdges.contains(Edge::left))
        frame.adjust(-half, 0, 0, 0);
    if (innerEdges.contains(Edge::right))
        frame.adjust(0, 0, half, 0);
    if (innerEdges.contains(Edge::bottom))
        frame.adjust(0, -half, 0, 0);
    if (innerEdges.contains(Edge::top))
        frame.adjust(0, 0, 0, half);
    if (frame.width() <= 0 || frame.height() <= 0)
        return std::nullopt;
    return frame;
}

} // namespace paneo
