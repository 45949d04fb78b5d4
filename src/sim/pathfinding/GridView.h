#pragma once
// The eight grid directions, and a read-only view of a grid that the search runs on. Both the
// managed graph (AstarPath's) and its job copy (GridGraphStruct) hand out such a view.
//
//   direction  cell step (x, z)  index offset   cost
//   0          ( 0, -1)          -width          1000
//   1          ( 1,  0)          +1              1000
//   2          ( 0,  1)          +width          1000
//   3          (-1,  0)          -1              1000
//   4          ( 1, -1)          1 - width       1410
//   5          ( 1,  1)          width + 1       1410
//   6          (-1,  1)          width - 1       1410
//   7          (-1, -1)          -width - 1      1410
// With uniform edge costs all eight cost 1000. Costs do not scale with the node size.

#include <array>
#include <cstdint>

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"
#include "sim/pathfinding/GridNodeStruct.h"

namespace sim {

struct Int2 {
    int x = 0;
    int z = 0;
    friend constexpr bool operator==(const Int2&, const Int2&) noexcept = default;
};

namespace GridDirections {
inline constexpr int Count = 8;
inline constexpr std::array<int, 8> Dx{0, 1, 0, -1, 1, 1, -1, -1};
inline constexpr std::array<int, 8> Dz{-1, 0, 1, 0, -1, 1, 1, -1};
inline constexpr std::uint32_t StraightCost = 1000;
inline constexpr std::uint32_t DiagonalCost = 1410;

[[nodiscard]] constexpr std::array<int, 8> NeighbourOffsets(int width) noexcept {
    return {-width, 1, width, -1, 1 - width, width + 1, width - 1, -width - 1};
}
[[nodiscard]] constexpr std::array<std::uint32_t, 8> NeighbourCosts(bool uniformEdgeCosts) noexcept {
    const std::uint32_t d = uniformEdgeCosts ? StraightCost : DiagonalCost;
    return {StraightCost, StraightCost, StraightCost, StraightCost, d, d, d, d};
}
}  // namespace GridDirections

// Per cell, the directions a search may step in: connected, and the neighbour there walkable.
// Both graph records keep this beside their nodes so that a search reads one byte per opened
// cell instead of eight neighbour records.
[[nodiscard]] inline std::uint8_t OpenMask(const GridNodeStruct* nodes, const std::array<int, 8>& offsets, int index) noexcept {
    const GridNodeStruct& n = nodes[index];
    std::uint8_t mask = 0;
    for (int dir = 0; dir < 8; ++dir) {
        if (n.HasConnectionInDirection(dir) && nodes[index + offsets[static_cast<std::size_t>(dir)]].Walkable()) {
            mask = static_cast<std::uint8_t>(mask | (1u << dir));
        }
    }
    return mask;
}

// Whether every node sits at origin + (x, z) * step (thousandths), as authored grids do; the
// search then takes position differences from cell coordinates without reading the nodes.
struct PositionLattice {
    bool regular = false;
    int originX = 0;
    int originY = 0;
    int step = 0;

    [[nodiscard]] static PositionLattice Of(const GridNodeStruct* nodes, int width, int depth) noexcept {
        PositionLattice l;
        if (width <= 0 || depth <= 0) return l;
        l.originX = nodes[0].position.x;
        l.originY = nodes[0].position.y;
        l.step = width > 1 ? nodes[1].position.x - l.originX : (depth > 1 ? nodes[width].position.y - l.originY : 1000);
        for (int z = 0; z < depth; ++z) {
            for (int x = 0; x < width; ++x) {
                const Int3& p = nodes[x + z * width].position;
                if (p.x != l.originX + x * l.step || p.y != l.originY + z * l.step) return l;
            }
        }
        l.regular = true;
        return l;
    }
};

// index / width by one multiplication (ceil(2^64 / width) times the index, high word), exact for
// every 32-bit index; a search takes the row of each node it opens.
class RowDivider {
public:
    explicit constexpr RowDivider(int width) noexcept
        : reciprocal_(width > 1 ? ~std::uint64_t{0} / static_cast<std::uint64_t>(width) + 1 : 0) {}
    [[nodiscard]] constexpr int operator()(int index) const noexcept {
        __extension__ using U128 = unsigned __int128;
        if (reciprocal_ == 0) return index;  // one cell wide: 2^64 has no 64-bit reciprocal
        return static_cast<int>((static_cast<U128>(reciprocal_) * static_cast<std::uint32_t>(index)) >> 64);
    }

private:
    std::uint64_t reciprocal_;
};

struct GridView {
    const GridNodeStruct* nodes = nullptr;
    const std::uint8_t* openMask = nullptr;  // OpenMask of every cell
    PositionLattice lattice;
    int width = 0;
    int depth = 0;
    std::array<int, 8> neighbourOffsets{};
    std::array<std::uint32_t, 8> neighbourCosts{};
    TDVector2 leftBottomPos;
    FP nodeSize;

    [[nodiscard]] int NodeCount() const noexcept { return width * depth; }

    // Cell of a position: the integer part of FP.Round of the offset from cell (0, 0), per axis
    // (halves go to the even cell); no division by the node size.
    [[nodiscard]] Int2 GetNodeXY(const TDVector2& pos) const noexcept {
        return {FP::Round(pos.x - leftBottomPos.x).AsInt(), FP::Round(pos.y - leftBottomPos.y).AsInt()};
    }
    // x + z * width, or -1 outside the grid.
    [[nodiscard]] int GetNodeIndex(Int2 cell) const noexcept {
        if (cell.x < 0 || cell.z < 0 || cell.x >= width || cell.z >= depth) return -1;
        return cell.x + cell.z * width;
    }
    [[nodiscard]] int GetNodeIndex(const TDVector2& pos) const noexcept { return GetNodeIndex(GetNodeXY(pos)); }
    [[nodiscard]] const GridNodeStruct& GetGridNode(int index) const noexcept { return nodes[index]; }
};

}  // namespace sim
