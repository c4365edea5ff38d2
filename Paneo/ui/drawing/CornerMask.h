#pragma once

#include <initializer_list>
#include <optional>
#include <utility>

namespace paneo::ui {

// A set of rectangle corners as a bit mask, the bits of a layer's masked
// corners: minX/minY are the left/top in the kit's y-down views.
struct CornerMask {
    int rawValue = 0;

    static constexpr CornerMask minXMinYCorner() { return {1}; }
    static constexpr CornerMask maxXMinYCorner() { return {2}; }
    static constexpr CornerMask minXMaxYCorner() { return {4}; }
    static constexpr CornerMask maxXMaxYCorner() { return {8}; }
    static constexpr CornerMask allCorners() { return {15}; }

    constexpr CornerMask() = default;
    constexpr CornerMask(int raw)
        : rawValue(raw)
    {
    }
    // The union of the members; empty for an empty list.
    constexpr CornerMask(std::initializer_list<CornerMask> members)
    {
        for (CornerMask member : members)
            rawValue |= member.rawValue;
    }

    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr CornerMask united(CornerMask other) const { return {rawValue | other.rawValue}; }
    constexpr CornerMask intersected(CornerMask other) const { return {rawValue & other.rawValue}; }
    constexpr CornerMask symmetricDifference(CornerMask other) const { return {rawValue ^ other.rawValue}; }
    constexpr CornerMask subtracting(CornerMask other) const { return {rawValue & ~other.rawValue}; }

    constexpr bool isSubset(CornerMask other) const { return (rawValue & ~other.rawValue) == 0; }
    constexpr bool isSuperset(CornerMask other) const { return other.isSubset(*this); }
    constexpr bool contains(CornerMask member) const { return isSuperset(member); }
    constexpr bool isDisjoint(CornerMask other) const { return (rawValue & other.rawValue) == 0; }

    // Whether the member was new, and the member as it is now in the set.
    constexpr std::pair<bool, CornerMask> insert(CornerMask member)
    {
        const bool inserted = !contains(member);
        rawValue |= member.rawValue;
        return {inserted, member};
    }
    // The part of the member that was in the set, if any.
    constexpr std::optional<CornerMask> remove(CornerMask member)
    {
        const CornerMask removed = intersected(member);
        rawValue &= ~member.rawValue;
        return removed.isEmpty() ? std::nullopt : std::optional(removed);
    }
    // The part of the member that was already in the set, if any.
    constexpr std::optional<CornerMask> update(CornerMask member)
    {
        const CornerMask previous = intersected(member);
        rawValue |= member.rawValue;
        return previous.isEmpty() ? std::nullopt : std::optional(previous);
    }

    friend constexpr bool operator==(CornerMask, CornerMask) = default;
};

} // namespace paneo::ui
