// _NET_WM_ICON of another client, read as 32-bit cardinals after one byte
// with the wanted size: the icon taken is one whole icon of the property, no
// larger than the edge bound, and the one the choosing rule names.

#include "FuzzCheck.h"

#include "windows/WindowIcon.h"

#include <cstring>

using namespace paneo;

namespace {

struct Entry {
    uint32_t width;
    uint32_t height;
    size_t offset;
};

// The whole icons at the start of the property, walked independently.
std::vector<Entry> wholeIcons(const std::vector<uint32_t> &data)
{
    std::vector<Entry> entries;
    for (size_t offset = 0; data.size() - offset >= 2;) {
        const uint64_t width = data[offset];
        const uint64_t height = data[offset + 1];
        offset += 2;
        if (width == 0 || height == 0 || width > maxWindowIconEdge || height > maxWindowIconEdge
            || width * height > data.size() - offset)
            break;
        entries.push_back({uint32_t(width), uint32_t(height), offset});
        offset += width * height;
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int wanted = 1 + data[0];
    std::vector<uint32_t> property((size - 1) / sizeof(uint32_t));
    if (!property.empty())
        std::memcpy(property.data(), data + 1, property.size() * sizeof(uint32_t));

    const QImage icon = bestWindowIcon(property, wanted);
    const std::vector<Entry> entries = wholeIcons(property);
    PANEO_FUZZ_CHECK(icon.isNull() == entries.empty());
    if (icon.isNull())
        return 0;

    // The smallest at least as wide as wanted, else the widest; the first of equals.
    const Entry *expected = nullptr;
    for (const Entry &entry : entries) {
        if (!expected) {
            expected = &entry;
            continue;
        }
        const bool wide = int(entry.width) >= wanted;
        const bool expectedWide = int(expected->width) >= wanted;
        if (wide ? !expectedWide || entry.width < expected->width : !expectedWide && entry.width > expected->width)
            expected = &entry;
    }
    PANEO_FUZZ_CHECK(icon.width() == int(expected->width) && icon.height() == int(expected->height));
    PANEO_FUZZ_CHECK(icon.format() == QImage::Format_ARGB32);
    for (int y = 0; y < icon.height(); ++y) {
        PANEO_FUZZ_CHECK(std::memcmp(icon.constScanLine(y), property.data() + expected->offset + size_t(y) * expected->width,
                                     expected->width * sizeof(uint32_t))
                         == 0);
    }
    return 0;
}
