#pragma once

#include "layouts/Layout.h"

#include <QMetaType>
#include <tuple>

namespace paneo {

// Index paths in grid order: by column (section), then by row (item).
inline bool indexPathLess(const IndexPath &a, const IndexPath &b)
{
    return std::tie(a.section, a.item) < std::tie(b.section, b.item);
}

// A block of grid cells from its top-left cell `min` to its bottom-right
// cell `max`, both included.
struct SelectionIndexPath {
    IndexPath min;
    IndexPath max;

    // The top-left cell alone.
    static const SelectionIndexPath &zero()
    {
        static const SelectionIndexPath value;
        return value;
    }

    friend bool operator==(const SelectionIndexPath &, const SelectionIndexPath &) = default;
};

// What the user is doing on a grid: pointing at or dragging out a span
// (`selection`), committing it (`finish`), or cancelling (`none`).
struct SelectionState {
    enum class Kind { selection, finish, none };

    Kind kind = Kind::none;
    SelectionIndexPath span; // meaningless for `none`

    static SelectionState selection(const SelectionIndexPath &span) { return {Kind::selection, span}; }
    static SelectionState finish(const SelectionIndexPath &span) { return {Kind::finish, span}; }
    static SelectionState none() { return {}; }

    friend bool operator==(const SelectionState &a, const SelectionState &b)
    {
        return a.kind == b.kind && (a.kind == Kind::none || a.span == b.span);
    }
};

} // namespace paneo

Q_DECLARE_METATYPE(paneo::SelectionState)
