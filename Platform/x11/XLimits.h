#pragma once

namespace paneo::x11 {

// The protocol's own range: coordinates are 16-bit signed, sizes 16-bit
// unsigned. A number another client publishes beyond them (a property is
// any 32-bit value) describes no real geometry and is refused before any
// arithmetic can overflow with it.
namespace limits {
inline constexpr long minimumCoordinate = -32768;
inline constexpr long maximumCoordinate = 32767;
inline constexpr long maximumSize = 65535;

constexpr bool isCoordinate(long value)
{
    return value >= minimumCoordinate && value <= maximumCoordinate;
}

constexpr bool isSize(long value)
{
    return value >= 0 && value <= maximumSize;
}
} // namespace limits

} // namespace paneo::x11
