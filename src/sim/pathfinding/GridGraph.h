#pragma once
// The managed grid graph of the path-finding core: the authored cells of one graph with their
// walkability, connections and areas.
//
// Connections: a walkable cell connects to each straight neighbour that is inside the grid and
// walkable. It connects diagonally to a walkable diagonal neighbour when it connects to at least
// one of the two straight neighbours beside that diagonal (corners may be cut), or to both when
// corner cutting is off. Unwalkable cells have no connections. Areas are numbered by the core's
// flood fill (AstarPath::FloodFill); an unwalkable cell has area 0 after a fill.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"
#include "sim/pathfinding/GraphUpdateObject.h"
#include "sim/pathfinding/GridNodeStruct.h"
#include "sim/pathfinding/GridView.h"
#include "sim/pathfinding/NavGraph.h"

namespace sim {

struct AuthoredGraph;

class GridGraph final : public NavGraph {
public:
    // Answers a cell's walkability when an update rechecks the scene (updatePhysics).
    using CellRecheck = std::function<bool(const GridGraph& graph, int x, int z)>;

    // Cell (x, z) has its centre at origin + (x, z) * nodeSize, in thousandths of a unit.
    GridGraph(std::uint32_t index, const AuthoredGraph& authored, Int2 originThousandths);

    [[nodiscard]] std::string_view TypeName() const override { return "GridGraph"; }

    [[nodiscard]] GridView View() const noexcept;
    [[nodiscard]] int NodeCount() const noexcept { return width * depth; }
    // The node at (x, z), or null outside the grid.
    [[nodiscard]] GridNode* GetNode(int x, int z) noexcept;
    [[nodiscard]] const GridNode* GetNode(int x, int z) const noexcept;
    // Position of cell (0, 0) as a simulated position: origin in thousandths / 1000.
    [[nodiscard]] TDVector2 OriginPosition() const noexcept { return originPosition_; }
    [[nodiscard]] bool AuthoredWalkable(int x, int z) const noexcept {
        return authoredWalkable_[static_cast<std::size_t>(x + z * width)] != 0;
    }

    // Connections of one cell from the walkability around it. After changing connections or
    // walkability by hand, refresh the open mask of the cells around them.
    void CalculateConnections(int x, int z) noexcept;
    void CalculateAllConnections() noexcept;
    void RefreshOpenMask(int x0, int z0, int x1, int z1) noexcept;

    // Applies one update object (not its follow-ups) to this graph: walkability of the covered
    // cells, then the connections of those cells and their neighbours. Areas are left to the core.
    void UpdateArea(const GraphUpdateObject& update, const CellRecheck& recheck);

    int width = 0;
    int depth = 0;
    FP nodeSize = FP::One;
    bool uniformEdgeCosts = false;
    bool cutCorners = true;
    std::vector<GridNode> nodes;
    std::array<int, 8> neighbourOffsets{};
    std::array<std::uint32_t, 8> neighbourCosts{};

private:
    [[nodiscard]] bool Inside(int x, int z) const noexcept { return x >= 0 && z >= 0 && x < width && z < depth; }

    Int2 originThousandths_;
    TDVector2 originPosition_;
    std::vector<std::uint8_t> authoredWalkable_;
    std::vector<std::uint8_t> openMask_;
    PositionLattice lattice_;
};

}  // namespace sim
