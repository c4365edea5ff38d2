#pragma once

namespace paneo::grid {

// The grids the columns and rows steppers make: every stored or imported
// grid is held to them.
inline constexpr int minimumCells = 1;
inline constexpr int maximumCells = 20;
// The widest gap between cells the gap control makes, in pixels.
inline constexpr int maximumGap = 72;

} // namespace paneo::grid
