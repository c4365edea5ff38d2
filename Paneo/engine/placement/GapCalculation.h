#pragma once

#include <QFlags>
#include <QRectF>
#include <QString>
#include <optional>

namespace paneo {

struct IndexPath;

// A set of rectangle sides. The names come from a y-up space: `bottom` is the
// side at the smaller y and `top` the side at the larger y. In root
// coordinates (y down) `bottom` is therefore the visually upper side.
struct Edge {
    int rawValue = 0;

    static const Edge left;
    static const Edge right;
    static const Edge top;
    static const Edge bottom;
    static const Edge all;

    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr bool contains(Edge other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr bool isSubset(Edge of) const { return of.contains(*this); }
    constexpr bool isSuperset(Edge of) const { return contains(of); }
    constexpr void insert(Edge other) { rawValue |= other.rawValue; }
    constexpr void remove(Edge other) { rawValue &= ~other.rawValue; }

    friend constexpr Edge operator|(Edge a, Edge b) { return {a.rawValue | b.rawValue}; }
    friend constexpr Edge operator&(Edge a, Edge b) { return {a.rawValue & b.rawValue}; }
    friend constexpr Edge operator^(Edge a, Edge b) { return {a.rawValue ^ b.rawValue}; }
    friend constexpr bool operator==(Edge, Edge) = default;

    // "[top, right, bottom, left]", members in that order; "[]" when empty.
    QString debugDescription() const;
};

inline constexpr Edge Edge::left{1};
inline constexpr Edge Edge::right{2};
inline constexpr Edge Edge::top{4};
inline constexpr Edge Edge::bottom{8};
inline constexpr Edge Edge::all{15};

// The gap between placed windows: a full gap at the screen's borders and half
// a gap at sides that face another cell, so neighbours end one gap apart.
class GapCalculation
{
public:
    enum class Axis { horizontal = 1, vertical = 2 };
    Q_DECLARE_FLAGS(Axes, Axis)

    // The sides of the span from min to max that face another cell of the grid.
    static Edge innerEdges(const IndexPath &min, const IndexPath &max, qint64 columns, qint64 rows);

    // The rectangle with the gap applied along the given axes; none when the gap
    // leaves no area. No rounding: an odd gap leaves half pixels at inner sides.
    static std::optional<QRectF> cellFrame(Axes axes, Edge innerEdges, int gap, const QRectF &rect);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(GapCalculation::Axes)

} // namespace paneo
