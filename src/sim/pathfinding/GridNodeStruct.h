#pragma once
// One grid cell as the path finder sees it. The managed graph of AstarPath and the job copies
// use this same record, so copying a graph is copying its node array.
//
// Node flags (32 bits):
//   bit  0      walkable
//   bits 1-17   connected-area number (0 = no area, at most 131071)
//   bit  18     unused
//   bits 19-23  tag 0-31
//   bits 24-31  graph index
// Grid flags (16 bits):
//   bits 0-7    connected to the neighbour in direction 0-7 (see GridDirections.h)
//   bit  8      walkable before erosion, bit 9 temporary walkability mark, bit 10 edge node
//               (carried for the graph's own bookkeeping; the search never reads them)

#include <cstdint>

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace sim {

struct Int3 {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    friend constexpr bool operator==(const Int3&, const Int3&) noexcept = default;
};

struct GridNodeStruct {
    static constexpr std::uint32_t WalkableMask = 1u;
    static constexpr int AreaOffset = 1;
    static constexpr std::uint32_t AreaMask = 0x1FFFFu << AreaOffset;
    static constexpr std::uint32_t MaxArea = 0x1FFFFu;
    static constexpr int TagOffset = 19;
    static constexpr std::uint32_t TagMask = 0x1Fu << TagOffset;
    static constexpr int GraphIndexOffset = 24;
    static constexpr std::uint32_t GraphIndexMask = 0xFFu << GraphIndexOffset;

    static constexpr std::uint16_t GridFlagsConnectionMask = 0xFF;
    static constexpr std::uint16_t GridFlagsWalkableErosion = 1u << 8;
    static constexpr std::uint16_t GridFlagsWalkableTmp = 1u << 9;
    static constexpr std::uint16_t GridFlagsEdgeNode = 1u << 10;

    static constexpr std::int32_t NodeInGridIndexMask = 0xFFFFFF;

    std::uint32_t flags = 0;
    Int3 position;  // cell centre in thousandths of a unit; x and y are used
    std::uint16_t gridFlags = 0;
    std::int32_t nodeInGridIndex = 0;  // bits 0-23 x + z * width, bits 24-31 layer (always 0)
    std::int32_t nodeIndex = 0;        // not filled

    [[nodiscard]] constexpr bool Walkable() const noexcept { return (flags & WalkableMask) != 0; }
    constexpr void SetWalkable(bool v) noexcept { flags = v ? (flags | WalkableMask) : (flags & ~WalkableMask); }

    [[nodiscard]] constexpr std::uint32_t Area() const noexcept { return (flags & AreaMask) >> AreaOffset; }
    constexpr void SetArea(std::uint32_t area) noexcept {
        flags = (flags & ~AreaMask) | ((area << AreaOffset) & AreaMask);
    }

    [[nodiscard]] constexpr std::uint32_t Tag() const noexcept { return (flags & TagMask) >> TagOffset; }
    constexpr void SetTag(std::uint32_t tag) noexcept { flags = (flags & ~TagMask) | ((tag << TagOffset) & TagMask); }

    [[nodiscard]] constexpr std::uint32_t GraphIndex() const noexcept {
        return (flags & GraphIndexMask) >> GraphIndexOffset;
    }
    constexpr void SetGraphIndex(std::uint32_t index) noexcept {
        flags = (flags & ~GraphIndexMask) | ((index << GraphIndexOffset) & GraphIndexMask);
    }

    // The grid has no penalties.
    [[nodiscard]] static constexpr std::uint32_t Penalty() noexcept { return 0; }
    static constexpr void SetPenalty(std::uint32_t) noexcept {}

    [[nodiscard]] constexpr std::int32_t NodeInGridIndex() const noexcept { return nodeInGridIndex & NodeInGridIndexMask; }
    [[nodiscard]] constexpr int XCoordinateInGrid(int width) const noexcept { return NodeInGridIndex() % width; }
    [[nodiscard]] constexpr int ZCoordinateInGrid(int width) const noexcept { return NodeInGridIndex() / width; }
    constexpr void GetXZ(int width, int& x, int& z) const noexcept {
        x = XCoordinateInGrid(width);
        z = ZCoordinateInGrid(width);
    }

    [[nodiscard]] constexpr bool HasConnectionInDirection(int dir) const noexcept { return ((gridFlags >> dir) & 1u) != 0; }
    constexpr void SetConnectionInDirection(int dir, bool on) noexcept {
        const auto bit = static_cast<std::uint16_t>(1u << dir);
        gridFlags = static_cast<std::uint16_t>(on ? (gridFlags | bit) : (gridFlags & ~bit));
    }
    [[nodiscard]] static constexpr bool CanTraverse(const GridNodeStruct& other) noexcept { return other.Walkable(); }

    // The cell centre as a simulated position: FP(thousandths) * EN3, the fixed-point product
    // (slightly below the exact value, since EN3 is the rounded 0.001).
    [[nodiscard]] constexpr TDVector2 tandemWorldPosition() const noexcept {
        return {FP(position.x) * FP::EN3, FP(position.y) * FP::EN3};
    }
};

// The managed graph's nodes are the same record.
using GridNode = GridNodeStruct;

}  // namespace sim
