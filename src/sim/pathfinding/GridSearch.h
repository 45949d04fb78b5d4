#pragma once
// The building blocks of a grid search, shared by the job path finder and the Seeker: choosing
// start and goal cells, opening nodes, the A-to-B and the wander/flee searches, and tracing.
//
// Opening a node looks at its connected walkable neighbours in direction order 0..7. A neighbour
// untouched by this search gets parent, step cost, g and h and joins the open list. A touched one
// reached more cheaply takes the new parent, and its g is pushed down to every node below it in
// the parent tree, each re-entering the open list; closed nodes are treated like open ones.
// The search marks a node that becomes a parent in its link (PathLink::Parented), so that pushing
// costs down skips the neighbour scan of nodes that never had children.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"
#include "sim/pathfinding/GridView.h"
#include "sim/pathfinding/PathHandlerStruct.h"

namespace sim {

// An error raised inside one search; the search ends without points.
class PathFindError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace PathFindErrors {
inline constexpr const char* NoGrid = "没有寻路网格";
inline constexpr const char* NoBossGrid = "没有boss寻路网格";
inline constexpr const char* HeapEmpty = "pathFindData.pathHandler.binaryHeapStruct.isEmpty";
inline constexpr const char* NoNodeFound = "Not a single node found to search";
}  // namespace PathFindErrors

enum class HeuristicKind : std::uint8_t {
    // floor(FP(|dx| + |dy|) * scale) over node positions in thousandths (the job path finder's).
    ScaledManhattan,
    // Octile distance in step costs: never above the true cost, so A-to-B paths are shortest.
    Octile,
};

class GridSearch {
public:
    GridSearch(PathHandlerStruct& handler, const GridView& grid, HeuristicKind kind, FP scale) noexcept;

    // (floor(x) + 1/2, floor(y) + 1/2)
    [[nodiscard]] static TDVector2 NormalizedToGird(const TDVector2& pos) noexcept {
        return {FP::Floor(pos.x) + FP::Half, FP::Floor(pos.y) + FP::Half};
    }

    // Inside, walkable, and of a non-zero area when area is 0, else of that area.
    [[nodiscard]] bool IsSuitable(Int2 cell, std::uint32_t area) const noexcept;
    // The cell if suitable, else the first suitable (cell.x + i*sx, cell.z + j*sz), i outer and j
    // inner over 0..range-1 without (0, 0), signs toward `toward`; -1 when none.
    [[nodiscard]] int FindRightNodeIndex(Int2 cell, Int2 toward, int range, std::uint32_t area) const noexcept;
    // The cell if inside the grid, else the first inside cell of the same 10 x 10 walk; -1 when none.
    [[nodiscard]] int FindExistNodeIndex(Int2 cell, Int2 toward) const noexcept;

    void SetGoal(int goalIndex) noexcept;
    [[nodiscard]] std::uint32_t H(int index) const noexcept;

    // Touches and opens the start node; throws PathFindError(HeapEmpty) when nothing opened.
    void Start(int startIndex);
    void Open(int index);
    // A to B: the goal's node, or after more than maxCount further expansions the node with the
    // smallest h seen. Throws PathFindError(HeapEmpty) when the open list runs dry.
    [[nodiscard]] int RunAB(int startIndex, int goalIndex, int maxCount);
    // Wander or flee: a uniformly drawn node whose g lies in [budget, budget + spread], or the
    // farthest node below budget. Throws PathFindError(HeapEmpty / NoNodeFound).
    [[nodiscard]] int RunRandom(int startIndex, int goalIndex, std::int64_t budget, std::int64_t spread,
                                std::uint32_t state, int maxCount);
    // Cell centres from the start to `node`, appended to out.
    void Trace(int node, std::vector<TDVector2>& out) const;
    // Cell indices from the start to `node`, appended to out.
    void TraceIndices(int node, std::vector<int>& out) const;

    [[nodiscard]] int Expansions() const noexcept { return expansions_; }

private:
    // How a first-touched node's h is found: the lattice's plain Manhattan distance, the lattice
    // formula of the heuristic, or the heuristic over the nodes' positions.
    enum class HMode : std::uint8_t { PlainManhattan, Lattice, Positions };
    template <HMode Mode>
    void OpenWith(int index);
    template <HMode Mode>
    void UpdateRecursive(int index);
    // g from the parent, re-placed in the open list; whether the node may have children.
    template <HMode Mode>
    bool UpdateOne(int index);
    // H in the given mode (the same value as H).
    template <HMode Mode>
    [[nodiscard]] std::uint32_t HWith(int index) const noexcept;
    void PushChildren(int index, std::vector<int>& stack) const;
    // The node's parent, -1 for the start.
    [[nodiscard]] int Parent(int index) const noexcept;
    // H of the cell at (x, z) when the nodes lie on a regular lattice.
    [[nodiscard]] std::uint32_t LatticeH(int x, int z) const noexcept;
    // The cell centre as a simulated position (GridNodeStruct::tandemWorldPosition).
    [[nodiscard]] TDVector2 PositionOf(int index) const noexcept;
    void PrefetchNext() const noexcept;
    void PrefetchAround(int index) const noexcept;

    PathHandlerStruct& handler_;
    PathNodeStruct* pathNodes_;
    std::uint8_t* links_;
    BinaryHeapStruct& heap_;
    GridView grid_;
    HeuristicKind kind_;
    FP scale_;
    bool plainManhattan_;  // h is the lattice's Manhattan distance, unscaled
    RowDivider row_;
    int goalIndex_ = -1;
    Int3 goalPosition_;
    Int2 goalCell_;
    int expansions_ = 0;
};

}  // namespace sim
