/*
 * Runs one queued search from request to points. Execute drops the old result, checks graph and
 * work space and snaps the end points; Prepare turns the seed into a heuristic weight and, for a
 * wander or flee, a budget and generator state. Search then picks the start and goal cells and
 * runs GridSearch, whose node is traced into returnList and, on request, straightened. The slot
 * holds both input and outcome, so its positions are overwritten on the way.
 */
#include <string>

#include "sim/pathfinding/GridSearch.h"
#include "sim/pathfinding/JobFunnel.h"
#include "sim/pathfinding/PathFindDataStruct.h"
#include "sim/pathfinding/PathRandom.h"

namespace sim {

namespace {

// (base + floor(x * span / 2^32)) * EN3
FP DrawScale(std::uint32_t x, int base, std::uint32_t span) {
    // With base 200 and span 801, x = 2^31 gives 200 + 400 = 600, so 0.6; the largest x gives
    // 1000, so 1.0.
    return FP(base + static_cast<int>(PathRandom::Scale(x, span))) * FP::EN3;
}

struct WanderSettings {
    std::int64_t budget = 0;
    std::int64_t spread = 0;
    std::uint32_t state = 0;
};

// Heuristic weight of every type, and the budget and generator state of a wander or flee.
WanderSettings Prepare(PathFindDataStruct& d) {
    WanderSettings w;
    const std::uint32_t x1 = PathRandom::XorShift(d.seek);
    switch (d.pathType) {
        case PathType::ABRandomPath:
            d.heuristicScaleFP = DrawScale(x1, 200, 801);  // 0.2 to 1.0
            break;
        case PathType::RandomPath: {
            const std::uint32_t x2 = PathRandom::XorShift(x1);
            d.heuristicScaleFP = DrawScale(x1, 200, 801);
            // Measured from one unit below the start on both axes, so an equal start and end still
            // leave a budget. Start (5, 5) and end (7, 8) give the distance from (4, 4), which is
            // 5, and a budget of about 5000.
            w.budget = (TDVector2::Distance(d.startPos - TDVector2::one, d.endPos) * FP(1000)).AsInt();
            w.spread = 2000;
            w.state = x2;
            break;
        }
        case PathType::FleePath: {
            const std::uint32_t x2 = PathRandom::XorShift(x1);
            // A flee takes its weight from the second xorshift step and its state from the third;
            // changing this order changes the path a seed gives.
            d.heuristicScaleFP = DrawScale(x2, 800, 201);  // 0.8 to 1.0
            w.budget = d.searchLength;
            w.spread = 5000;
            w.state = PathRandom::XorShift(x2);
            break;
        }
        default:
            d.heuristicScaleFP = FP::One;
            break;
    }
    return w;
}

// The node to trace, or -1 for no path.
int Search(PathFindDataStruct& d, GridSearch& search, const GridView& grid, const WanderSettings& w, int& startIndex) {
    const Int2 startCell = grid.GetNodeXY(d.startPos);
    const Int2 endCell = grid.GetNodeXY(d.endPos);
    startIndex = search.FindRightNodeIndex(startCell, endCell, 3, 0);
    if (startIndex < 0) return -1;
    if (d.pathType == PathType::ABPath || d.pathType == PathType::ABRandomPath) {
        const int goal = search.FindRightNodeIndex(endCell, startCell, 3, grid.nodes[startIndex].Area());
        // A start and goal in the same cell count as no path here, while Seeker answers them with
        // a single node.
        if (goal < 0 || goal == startIndex) return -1;
        d.endIndex = goal;
        return search.RunAB(startIndex, goal, PathJob::MaxSearchTime);
    }
    const int goal = search.FindExistNodeIndex(endCell, startCell);
    if (goal < 0) return -1;
    d.endIndex = goal;
    return search.RunRandom(startIndex, goal, w.budget, w.spread, w.state, PathJob::MaxSearchTime);
}

}  // namespace

void PathJob::Execute(PathFindDataStruct& d, std::span<const GridGraphStruct> graphs) {
    d.returnList.clear();
    d.error.clear();
    d.expandedNodes = 0;
    d.endIndex = -1;
    // A free slot ends here, before pathHandler is used, so it needs no work space.
    if (d.pathType == PathType::None) return;

    d.pathHandler->BeginSearch();
    const bool haveGraph = d.graphIndex >= 0 && static_cast<std::size_t>(d.graphIndex) < graphs.size() &&
                           graphs[static_cast<std::size_t>(d.graphIndex)].IsCreated();
    if (!haveGraph) throw PathFindError(d.graphIndex == 0 ? PathFindErrors::NoGrid : PathFindErrors::NoBossGrid);
    d.gridGraph = &graphs[static_cast<std::size_t>(d.graphIndex)];
    const GridView grid = d.gridGraph->View();
    if (d.pathHandler->NodeLength() < grid.NodeCount()) {
        // The search writes one path node per cell: a smaller work space would overflow.
        throw PathFindError("path work space of " + std::to_string(d.pathHandler->NodeLength()) +
                            " nodes is too small for graph " + std::to_string(d.graphIndex) + " of " +
                            std::to_string(grid.NodeCount()) + " cells");
    }

    const TDVector2 requestedStart = d.startPos;
    const TDVector2 requestedEnd = d.endPos;
    d.startPos = GridSearch::NormalizedToGird(d.startPos);
    d.endPos = GridSearch::NormalizedToGird(d.endPos);
    // On the x axis, start 10 and avoided point 12 give 10 - 2 * 10 = -10 before snapping.
    if (d.pathType == PathType::FleePath) {
        // Ten times as far on the other side of the start.
        d.endPos = GridSearch::NormalizedToGird(d.startPos - (d.endPos - d.startPos) * FP(10));
    }
    const WanderSettings w = Prepare(d);

    GridSearch search(*d.pathHandler, grid, HeuristicKind::ScaledManhattan, d.heuristicScaleFP);
    int startIndex = -1;
    int node = -1;
    try {
        node = Search(d, search, grid, w, startIndex);
    } catch (...) {
        // The count is stored before the error goes on, so the work of a failed search is reported
        // too.
        d.expandedNodes = search.Expansions();
        throw;
    }
    d.expandedNodes = search.Expansions();
    if (node < 0) return;
    search.Trace(node, d.returnList);

    if ((d.modifier & PathModifier::FunnelModifier) != 0 && !d.returnList.empty()) {
        // Each end takes the exact requested point only if the path really starts or stops in that
        // point's cell; otherwise the traced point stays. This comes before the funnel so that it
        // straightens between the final ends.
        if (startIndex == grid.GetNodeIndex(requestedStart)) d.returnList.front() = requestedStart;
        if (grid.GetNodeIndex(d.returnList.back()) == grid.GetNodeIndex(requestedEnd)) d.returnList.back() = requestedEnd;
        JobFunnel::Apply(d.returnList, grid);
    }
}

}  // namespace sim
