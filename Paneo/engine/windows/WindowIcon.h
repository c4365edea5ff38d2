#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace paneo {

// The longest _NET_WM_ICON read from another client (4 MiB) and the largest
// edge taken from it: any client may set the property to anything.
constexpr uint32_t maxWindowIconLongs = 4 * 1024 * 1024 / 4;
constexpr uint32_t maxWindowIconEdge = 1024;

// _NET_WM_ICON (EWMH): width, height, then width * height ARGB pixels,
// repeated. Picks the smallest icon at least `size` wide, else the largest;
// reading stops at the first icon that is empty, wider or higher than
// maxWindowIconEdge or longer than the data left. Null when none is whole.
QImage bestWindowIcon(const std::vector<uint32_t> &netWmIcon, int size);

} // namespace paneo
