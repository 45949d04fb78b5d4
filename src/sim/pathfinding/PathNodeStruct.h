#pragma once
// Per-search state of one cell: parent and costs. The cell's index is its slot in the path
// handler's array; its search mark and open-list position live beside it in the handler's small
// per-cell arrays (pathIds, heapIndices), which a search reads far more often than the record.

#include <cstdint>

namespace sim {

struct PathNodeStruct {
    static constexpr std::uint16_t NotInHeap = 0xFFFF;
    static constexpr std::uint32_t CostMask = 0x0FFFFFFF;
    static constexpr std::uint32_t Flag1Mask = 1u << 28;
    static constexpr std::uint32_t Flag2Mask = 1u << 29;

    std::int32_t parentNodeIndex = 0;  // -1 for the start
    // Bits 0-27 cost of the step from the parent, 28-29 spare marks (the grid search uses mark 2
    // for "has been made a parent in this search").
    std::uint32_t flags = 0;
    std::uint32_t g = 0;               // cost from the start
    std::uint32_t h = 0;               // estimated cost to the goal

    [[nodiscard]] constexpr std::uint32_t F() const noexcept { return g + h; }  // wraps as uint32
    [[nodiscard]] constexpr std::uint32_t cost() const noexcept { return flags & CostMask; }
    // Keeps bits 28-31 and ORs the new cost into the low bits.
    constexpr void SetCost(std::uint32_t c) noexcept { flags = (flags & ~CostMask) | c; }
    [[nodiscard]] constexpr bool flag1() const noexcept { return (flags & Flag1Mask) != 0; }
    constexpr void SetFlag1(bool on) noexcept { flags = on ? (flags | Flag1Mask) : (flags & ~Flag1Mask); }
    [[nodiscard]] constexpr bool flag2() const noexcept { return (flags & Flag2Mask) != 0; }
    constexpr void SetFlag2(bool on) noexcept { flags = on ? (flags | Flag2Mask) : (flags & ~Flag2Mask); }
    // g = cost + the parent's g.
    constexpr void UpdateG(const PathNodeStruct* pathNodeArray) noexcept {
        g = cost() + pathNodeArray[parentNodeIndex].g;
    }
};

// Four records to a 64-byte cache line.
static_assert(sizeof(PathNodeStruct) == 16);

}  // namespace sim
