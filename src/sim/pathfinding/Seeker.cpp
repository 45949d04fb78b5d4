/*
 * Answers path requests at once on the calling thread, searching the active core's own graph
 * instead of a copy. The public calls make their random draw, if they need one, and all go through
 * Run, which picks a grid, snaps the points, chooses heuristic and weight, and searches without
 * the job's limit. The work space is kept in the Seeker between calls, so calls on one object must
 * not overlap. Expected failures come back as a Path with its error flag and text set.
 */
#include "sim/pathfinding/Seeker.h"

#include <limits>

#include "sim/math/TDRandom.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/GridGraph.h"
#include "sim/pathfinding/GridSearch.h"
#include "sim/pathfinding/PathHandlerStruct.h"
#include "sim/pathfinding/PathRandom.h"

namespace sim {

namespace {
constexpr int Unlimited = std::numeric_limits<int>::max();

int DrawNormal(int minValue, int maxValue) { return TDRandom::Range(minValue, maxValue, RandomSeedType::Normal); }

Path Failed(std::string why) {
    Path p;
    p.error = true;
    p.errorLog = std::move(why);
    return p;
}
}  // namespace

Seeker::Seeker() = default;
Seeker::~Seeker() = default;

// The work space is reused while the node count stays the same; another size replaces it, which
// invalidates any reference returned earlier.
PathHandlerStruct& Seeker::HandlerFor(int nodeCount) {
    if (!handler_ || handler_->NodeLength() != nodeCount) handler_ = std::make_unique<PathHandlerStruct>(nodeCount);
    return *handler_;
}

Path Seeker::StartPathSync(TDVector2 start, TDVector2 end, int graphMask) {
    return Run(Kind::Shortest, start, end, 0, graphMask, 0);
}

Path Seeker::StartABRandomPath(TDVector2 start, TDVector2 end, int graphMask) {
    // Here the draw is only a seed, from which Run derives the weight. It is made before Run can
    // fail, so a failed request uses up the random stream just like a successful one.
    return Run(Kind::Weighted, start, end, 0, graphMask, DrawNormal(0, 100000));
}

Path Seeker::StartRandomPath(TDVector2 start, TDVector2 end, int graphMask) {
    // This draw serves twice: as the weight in thousandths, so 750 gives 0.75, and as the seed of
    // the wander.
    return Run(Kind::Wander, start, end, 0, graphMask, DrawNormal(500, 1001));
}

Path Seeker::FleePathSync(TDVector2 start, TDVector2 avoid, int searchLength, int graphMask) {
    return Run(Kind::Flee, start, avoid, searchLength, graphMask, DrawNormal(800, 1001));
}

Path Seeker::Run(Kind kind, TDVector2 start, TDVector2 end, int searchLength, int graphMask, int weightDraw) {
    AstarPath* core = AstarPath::active();
    if (core == nullptr) return Failed("no path-finding core");
    GridGraph* graph = nullptr;
    // The lowest set bit whose graph is a grid wins: mask 6 tries graph 1, then graph 2. The limit
    // of 32 keeps the shift within the width of the mask.
    for (std::size_t i = 0; i < core->graphs().size() && i < 32; ++i) {
        if ((graphMask >> i) & 1) {
            graph = core->gridGraph(i);
            if (graph != nullptr) break;
        }
    }
    if (graph == nullptr) return Failed("no grid graph in the graph mask");

    NormalizedToGird(start);
    NormalizedToGird(end);
    if (kind == Kind::Flee) {
        // From here on end is the goal to run toward, no longer the point to avoid.
        end = start - (end - start) * FP(10);
        NormalizedToGird(end);
    }

    const GridView view = graph->View();
    FP scale = FP::One;
    HeuristicKind heuristic = HeuristicKind::ScaledManhattan;
    std::uint32_t state = PathRandom::XorShift(static_cast<std::uint32_t>(weightDraw));
    switch (kind) {
        case Kind::Shortest:
            heuristic = HeuristicKind::Octile;
            break;
        case Kind::Weighted:
            scale = FP(200 + static_cast<int>(PathRandom::Scale(state, 801))) * FP::EN3;
            break;
        case Kind::Wander:
        case Kind::Flee:
            scale = FP(weightDraw) * FP::EN3;
            break;
    }

    PathHandlerStruct& handler = HandlerFor(view.NodeCount());
    handler.BeginSearch();
    GridSearch search(handler, view, heuristic, scale);
    const Int2 startCell = view.GetNodeXY(start);
    const Int2 endCell = view.GetNodeXY(end);
    const int startIndex = search.FindRightNodeIndex(startCell, endCell, 3, 0);
    if (startIndex < 0) return Failed("no walkable cell near the start");

    int node = -1;
    try {
        if (kind == Kind::Shortest || kind == Kind::Weighted) {
            const int goal = search.FindRightNodeIndex(endCell, startCell, 3, view.nodes[startIndex].Area());
            if (goal < 0) return Failed("no cell of the start's area near the end");
            if (goal == startIndex) {
                Path one;
                one.path.push_back(&graph->nodes[static_cast<std::size_t>(goal)]);
                return one;
            }
            node = search.RunAB(startIndex, goal, Unlimited);
            // RunAB can return a node other than the goal; only the goal itself counts as success
            // here.
            if (node != goal) return Failed("the end cannot be reached");
        } else {
            const int goal = search.FindExistNodeIndex(endCell, startCell);
            if (goal < 0) return Failed("the end lies far outside the grid");
            // A wander's budget grows with the distance, 1000 per unit; a flee uses the caller's
            // searchLength unchanged.
            const std::int64_t budget =
                kind == Kind::Wander ? (TDVector2::Distance(start - TDVector2::one, end) * FP(1000)).AsInt() : searchLength;
            node = search.RunRandom(startIndex, goal, budget, kind == Kind::Wander ? 2000 : 5000, state, Unlimited);
        }
    } catch (const PathFindError& e) {
        // Only search errors become a failed Path; other exceptions reach the caller.
        return Failed(e.what());
    }

    std::vector<int> cells;
    search.TraceIndices(node, cells);
    Path result;
    result.path.reserve(cells.size());
    // The result points into the graph's own nodes, so it must not be used after their storage is
    // freed or moved.
    for (int c : cells) result.path.push_back(&graph->nodes[static_cast<std::size_t>(c)]);
    return result;
}

void Seeker::GetPathPosList(const Path& path, std::vector<TDVector2>& list) {
    // Points are appended, so earlier entries of list stay; a failed path holds no nodes and adds
    // nothing.
    for (const GridNode* n : path.path) list.push_back(n->tandemWorldPosition());
}

void Seeker::NormalizedToGird(TDVector2& pos) noexcept { pos = GridSearch::NormalizedToGird(pos); }

engine::Vector3 Seeker::ToVector(const TDVector2& pos) noexcept { return {pos.x.AsFloat(), pos.y.AsFloat(), 0.0f}; }

}  // namespace sim
