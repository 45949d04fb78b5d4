#pragma once
// The job path finder's own copy of a grid graph. Path jobs read only these copies, so the
// managed graph may change between job runs; the copy is refreshed after every graph update.

#include <array>
#include <cstdint>
#include <vector>

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"
#include "sim/pathfinding/GridNodeStruct.h"
#include "sim/pathfinding/GridView.h"

namespace sim {

class NavGraph;

class GridGraphStruct {
public:
    GridGraphStruct() = default;
    // Copies a grid graph; any other kind of graph throws std::invalid_argument with
    // "GridGraphStruct不支持寻路类型 " followed by its type name. leftBottomPos is the position
    // of cell (0, 0) configured on the scene's node finder.
    GridGraphStruct(const NavGraph& graph, const TDVector2& leftBottomPos);

    // Copies flags, position, grid flags and grid index of every node again, in place.
    void Refresh(const NavGraph& graph);

    [[nodiscard]] bool IsCreated() const noexcept { return !gridNodeArray.empty(); }
    [[nodiscard]] GridView View() const noexcept {
        return GridView{gridNodeArray.data(), openMask.data(), lattice, width, depth, neighbourOffsets, neighbourCosts, leftBottomPos, nodeSize};
    }
    [[nodiscard]] Int2 GetNodeXY(const TDVector2& pos) const noexcept { return View().GetNodeXY(pos); }
    [[nodiscard]] int GetNodeIndex(const TDVector2& pos) const noexcept { return View().GetNodeIndex(pos); }
    [[nodiscard]] int GetNodeIndex(Int2 cell) const noexcept { return View().GetNodeIndex(cell); }
    [[nodiscard]] const GridNodeStruct& GetGridNode(int index) const noexcept {
        return gridNodeArray[static_cast<std::size_t>(index)];
    }
    void Dispose() noexcept;

    std::vector<GridNodeStruct> gridNodeArray;
    std::vector<std::uint8_t> openMask;  // derived from the nodes on every copy (GridView.h)
    PositionLattice lattice;             // likewise
    std::array<int, 8> neighbourOffsets{};
    std::array<std::uint32_t, 8> neighbourCosts{};
    int width = 0;
    int depth = 0;
    TDVector2 leftBottomPos;
    FP nodeSize;

private:
    void DeriveOpenMask();
};

}  // namespace sim
