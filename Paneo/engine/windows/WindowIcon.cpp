#include "windows/WindowIcon.h"

#include <algorithm>

namespace paneo {

QImage bestWindowIcon(const std::vector<uint32_t> &netWmIcon, int size)
{
    QImage best;
    size_t offset = 0;
    while (offset + 2 <= netWmIcon.size()) {
        const uint32_t width = netWmIcon[offset];
        const uint32_t height = netWmIcon[offset + 1];
        offset += 2;
        if (width == 0 || height == 0 || width > maxWindowIconEdge || height > maxWindowIconEdge
            || size_t(width) * height > netWmIcon.size() - offset)
            break;
        const bool better = best.isNull()
            || (int(width) >= size ? best.width() < size || int(width) < best.width() : int(width) > best.width());
        if (better) {
            QImage image(int(width), int(height), QImage::Format_ARGB32);
            for (uint32_t y = 0; y < height; ++y)
                std::copy_n(netWmIcon.begin() + offset + size_t(y) * width, width,
                            reinterpret_cast<uint32_t *>(image.scanLine(int(y))));
            best = image;
        }
        offset += size_t(width) * height;
    }
    return best;
}

} // namespace paneo
