#pragma once

#include <cstdint>

namespace paneo::test {

class XTestBed;

// Paints the root background in two colours (0xRRGGBB), split at x = splitX,
// and publishes the pixmap the way desktop-picture setters do (_XROOTPMAP_ID),
// also as the root window's own background for screenshots. The pixmap stays
// until the server ends.
void setTwoColourRootBackground(XTestBed &bed, uint32_t left, uint32_t right, uint16_t splitX);

} // namespace paneo::test
