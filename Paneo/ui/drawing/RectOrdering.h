#pragma once

#include <QRectF>

namespace paneo::ui {

// A partial order on rectangles by size and horizontal position: a is
// smaller than b when its x, width and height are each smaller. Origin y does
// not count. Many pairs are incomparable and incomparability is not
// transitive, so these are not a strict weak ordering: never sort with them.
inline bool isSmaller(const QRectF &a, const QRectF &b)
{
    return a.x() < b.x() && a.width() < b.width() && a.height() < b.height();
}

inline bool isLarger(const QRectF &a, const QRectF &b)
{
    return isSmaller(b, a);
}

// "Not larger" and "not smaller", as the kit's callers compare.
inline bool isSmallerOrEqual(const QRectF &a, const QRectF &b)
{
    return !isSmaller(b, a);
}

inline bool isLargerOrEqual(const QRectF &a, const QRectF &b)
{
    return !isSmaller(a, b);
}

} // namespace paneo::ui
