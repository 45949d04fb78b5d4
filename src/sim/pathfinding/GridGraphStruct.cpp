/*
 * Copies a grid graph's nodes into separate storage and derives the open mask and lattice from
 * that copy. Construction takes everything; Refresh takes the nodes again and derives both anew.
 */
#include "sim/pathfinding/GridGraphStruct.h"

#include <stdexcept>
#include <string>

#include "sim/pathfinding/GridGraph.h"

namespace sim {

namespace {
const GridGraph& AsGrid(const NavGraph& graph) {
    const auto* grid = dynamic_cast<const GridGraph*>(&graph);
    if (grid == nullptr) throw std::invalid_argument("GridGraphStruct不支持寻路类型 " + std::string(graph.TypeName()));
    return *grid;
}

void CopyNode(const GridNodeStruct& from, GridNodeStruct& to) noexcept {
    to.flags = from.flags;
    to.position = from.position;
    to.gridFlags = from.gridFlags;
    // Keeps the low 24 bits, x + z * width, and drops the layer bits.
    to.nodeInGridIndex = from.nodeInGridIndex & GridNodeStruct::NodeInGridIndexMask;
    to.nodeIndex = 0;
}
}  // namespace

GridGraphStruct::GridGraphStruct(const NavGraph& graph, const TDVector2& leftBottom) {
    const GridGraph& grid = AsGrid(graph);
    gridNodeArray.resize(grid.nodes.size());
    for (std::size_t i = 0; i < grid.nodes.size(); ++i) CopyNode(grid.nodes[i], gridNodeArray[i]);
    neighbourOffsets = grid.neighbourOffsets;
    neighbourCosts = grid.neighbourCosts;
    width = grid.width;
    depth = grid.depth;
    leftBottomPos = leftBottom;
    nodeSize = FP::Round(grid.nodeSize);
    DeriveOpenMask();
}

// Must run after the nodes are copied, since both results are computed from gridNodeArray.
void GridGraphStruct::DeriveOpenMask() {
    openMask.resize(gridNodeArray.size());
    for (std::size_t i = 0; i < gridNodeArray.size(); ++i) {
        openMask[i] = OpenMask(gridNodeArray.data(), neighbourOffsets, static_cast<int>(i));
    }
    lattice = PositionLattice::Of(gridNodeArray.data(), width, depth);
}

// Expects a graph of the same width and depth: dimensions, neighbour offsets, costs and node size
// stay as the constructor set them.
void GridGraphStruct::Refresh(const NavGraph& graph) {
    const GridGraph& grid = AsGrid(graph);
    if (grid.nodes.size() != gridNodeArray.size()) gridNodeArray.resize(grid.nodes.size());
    for (std::size_t i = 0; i < grid.nodes.size(); ++i) CopyNode(grid.nodes[i], gridNodeArray[i]);
    DeriveOpenMask();
}

void GridGraphStruct::Dispose() noexcept {
    // Emptying the array makes IsCreated return false; shrink_to_fit then asks for the memory
    // back, which clear alone keeps.
    gridNodeArray.clear();
    gridNodeArray.shrink_to_fit();
    openMask.clear();
    openMask.shrink_to_fit();
}

}  // namespace sim
