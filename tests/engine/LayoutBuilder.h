#pragma once

#include "layouts/Layout.h"

namespace paneo::test {

// A layout with a fresh id over the cells from min to max of a columns x rows grid.
inline Layout layout(IndexPath min, IndexPath max, qint64 columns, qint64 rows, double updatedDate = 0)
{
    Layout result;
    result.id = Layout::newId();
    result.minIndexPath = min;
    result.maxIndexPath = max;
    result.columns = columns;
    result.rows = rows;
    result.updatedDate = updatedDate;
    return result;
}

} // namespace paneo::test
