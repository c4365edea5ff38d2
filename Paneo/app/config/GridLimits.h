#pragma once

namespace paneo::grid {

// The grids the columns and rows steppers make: every stored or imported
// grid is held to them.
inline constexpr int minimumCells = 1;
inline constexpr int maximumCells = 20;

} // namespace paneo::grid
