#pragma once

#include "config/GridLimits.h"

#include <QByteArray>
#include <optional>

namespace paneo {

// One display's grid: its stored form is JSON whose keys are the field names.
struct DisplayConfiguration {
    static constexpr int minimumCells = grid::minimumCells;
    static constexpr int maximumCells = grid::maximumCells;
    static constexpr int maximumGap = grid::maximumGap;

    int columns = 4;
    int rows = 4;
    int gap = 0;
    bool stageManagerOffset = false;
    int stageManagerPadding = 190;
    std::optional<QByteArray> bookmarkData;

    friend bool operator==(const DisplayConfiguration &, const DisplayConfiguration &) = default;

    // Compact JSON; none when it cannot be encoded.
    std::optional<QByteArray> encoded() const;

    // None for bytes that are not such JSON, lack columns, rows or gap, have a
    // value of the wrong type, or hold columns or rows outside 1...20, a gap
    // outside 0...72 or a negative padding. The reason goes to standard output.
    static std::optional<DisplayConfiguration> fromData(const QByteArray &data);
};

} // namespace paneo
