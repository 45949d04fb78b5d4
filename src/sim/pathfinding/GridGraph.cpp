/*
 * Builds a grid from authored cells and keeps three layers in step: walkability in the nodes,
 * connections derived from walkability, and an open mask derived from the nodes. Each layer is
 * computed from the one before, so construction and UpdateArea both write walkability first, then
 * connections, then the mask. Node positions are written only at construction, and the lattice is
 * taken from them there.
 */
#include "sim/pathfinding/GridGraph.h"

#include <algorithm>

#include "sim/pathfinding/GridFile.h"

namespace sim {

GridGraph::GridGraph(std::uint32_t index, const AuthoredGraph& authored, Int2 originThousandths)
    : width(authored.width),
      depth(authored.depth),
      nodeSize(FP(authored.nodeSize)),
      uniformEdgeCosts(authored.uniformEdgeCosts),
      cutCorners(authored.cutCorners),
      neighbourOffsets(GridDirections::NeighbourOffsets(authored.width)),
      neighbourCosts(GridDirections::NeighbourCosts(authored.uniformEdgeCosts)),
      originThousandths_(originThousandths),
      originPosition_(FP(originThousandths.x) / FP(1000), FP(originThousandths.z) / FP(1000)),
      authoredWalkable_(authored.walkable) {
    graphIndex = index;
    // authored.walkable must hold at least width * depth entries, as the loop below indexes it
    // unchecked.
    nodes.resize(static_cast<std::size_t>(width * depth));
    const int step = authored.nodeSize * 1000;
    for (int z = 0; z < depth; ++z) {
        for (int x = 0; x < width; ++x) {
            const int i = x + z * width;
            GridNode& n = nodes[static_cast<std::size_t>(i)];
            n.flags = 0;
            n.SetGraphIndex(index);
            const bool walkable = authoredWalkable_[static_cast<std::size_t>(i)] != 0;
            n.SetWalkable(walkable);
            n.gridFlags = walkable ? GridNode::GridFlagsWalkableErosion : 0;
            // Integer thousandths keep centres exact: origin -500, node size 1 and x = 3 give -500
            // + 3 * 1000 = 2500. The grid's z goes into the position's y.
            n.position = {originThousandths.x + x * step, originThousandths.z + z * step, 0};
            n.nodeInGridIndex = i;
            n.nodeIndex = 0;
        }
    }
    CalculateAllConnections();
    lattice_ = PositionLattice::Of(nodes.data(), width, depth);
}

GridView GridGraph::View() const noexcept {
    // The view points into the node and mask storage, so it must not outlive this graph or a
    // resize of either vector.
    return GridView{nodes.data(), openMask_.data(), lattice_, width, depth, neighbourOffsets, neighbourCosts, originPosition_, nodeSize};
}

GridNode* GridGraph::GetNode(int x, int z) noexcept {
    return Inside(x, z) ? &nodes[static_cast<std::size_t>(x + z * width)] : nullptr;
}

const GridNode* GridGraph::GetNode(int x, int z) const noexcept {
    return Inside(x, z) ? &nodes[static_cast<std::size_t>(x + z * width)] : nullptr;
}

void GridGraph::CalculateConnections(int x, int z) noexcept {
    GridNode& n = nodes[static_cast<std::size_t>(x + z * width)];
    // Clears only the eight connection bits; the erosion and other bookkeeping bits above them
    // survive.
    n.gridFlags = static_cast<std::uint16_t>(n.gridFlags & ~GridNode::GridFlagsConnectionMask);
    if (!n.Walkable()) return;
    for (int dir = 0; dir < 4; ++dir) {
        const GridNode* other = GetNode(x + GridDirections::Dx[dir], z + GridDirections::Dz[dir]);
        if (other != nullptr && other->Walkable()) n.SetConnectionInDirection(dir, true);
    }
    for (int dir = 4; dir < 8; ++dir) {
        const GridNode* other = GetNode(x + GridDirections::Dx[dir], z + GridDirections::Dz[dir]);
        if (other == nullptr || !other->Walkable()) continue;
        // Reads the straight bits set by the loop above, so that loop has to run first. Diagonal 4
        // lies between directions 0 and 1, and diagonal 7 between 3 and (7 - 3) % 4 = 0.
        const bool sideA = n.HasConnectionInDirection(dir - 4);
        const bool sideB = n.HasConnectionInDirection((dir - 3) % 4);
        if (cutCorners ? (sideA || sideB) : (sideA && sideB)) n.SetConnectionInDirection(dir, true);
    }
}

void GridGraph::CalculateAllConnections() noexcept {
    for (int z = 0; z < depth; ++z) {
        for (int x = 0; x < width; ++x) CalculateConnections(x, z);
    }
    RefreshOpenMask(0, 0, width - 1, depth - 1);
}

void GridGraph::RefreshOpenMask(int x0, int z0, int x1, int z1) noexcept {
    // Allocates on the first call; afterwards the size already matches and nothing moves.
    openMask_.resize(nodes.size());
    // The range is inclusive and clamped here, so callers may pass corners outside the grid.
    for (int z = std::max(0, z0); z <= std::min(depth - 1, z1); ++z) {
        for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x) {
            const int i = x + z * width;
            openMask_[static_cast<std::size_t>(i)] = OpenMask(nodes.data(), neighbourOffsets, i);
        }
    }
}

void GridGraph::UpdateArea(const GraphUpdateObject& update, const CellRecheck& recheck) {
    // Cells whose centres lie inside the bounds: origin + k * nodeSize within [min, max].
    const TDVector2 o = originPosition_;
    // Rounding inwards keeps only covered centres: with origin 0, node size 2 and bounds 1 to 5,
    // Ceiling(0.5) = 1 and Floor(2.5) = 2, so cells 1 and 2 (centres 2 and 4) change.
    const int xMin = std::max(0, FP::Ceiling((update.bounds.min.x - o.x) / nodeSize).AsInt());
    const int zMin = std::max(0, FP::Ceiling((update.bounds.min.y - o.y) / nodeSize).AsInt());
    const int xMax = std::min(width - 1, FP::Floor((update.bounds.max.x - o.x) / nodeSize).AsInt());
    const int zMax = std::min(depth - 1, FP::Floor((update.bounds.max.y - o.y) / nodeSize).AsInt());
    // Also taken when the bounds miss the grid or fall between two centres.
    if (xMin > xMax || zMin > zMax) return;

    for (int z = zMin; z <= zMax; ++z) {
        for (int x = xMin; x <= xMax; ++x) {
            GridNode& n = nodes[static_cast<std::size_t>(x + z * width)];
            bool walkable = n.Walkable();
            if (update.updatePhysics && recheck) walkable = recheck(*this, x, z);
            // An explicit setting overrides the recheck; with neither, the cell keeps its
            // walkability.
            if (update.modifyWalkability) walkable = update.setWalkability;
            n.SetWalkable(walkable);
            n.gridFlags = static_cast<std::uint16_t>(walkable ? (n.gridFlags | GridNode::GridFlagsWalkableErosion)
                                                              : (n.gridFlags & ~GridNode::GridFlagsWalkableErosion));
        }
    }
    // Connections of the changed cells and of the cells around them.
    for (int z = std::max(0, zMin - 1); z <= std::min(depth - 1, zMax + 1); ++z) {
        // A separate pass, because a cell's connections read neighbours whose walkability must
        // already be final. One ring is enough: connections depend on adjacent cells only.
        for (int x = std::max(0, xMin - 1); x <= std::min(width - 1, xMax + 1); ++x) CalculateConnections(x, z);
    }
    RefreshOpenMask(xMin - 2, zMin - 2, xMax + 2, zMax + 2);
}

}  // namespace sim
