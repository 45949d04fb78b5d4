#pragma once
// Synchronous searches on the active core's managed graph. Every request of the game goes to
// the job path finder; this is the core's own blocking form of the same kinds of search.
//
// A-to-B searches here are exact shortest paths (an octile estimate that never overshoots, no
// expansion limit), between the cells under the snapped start and end; the cell choice is the
// job path finder's (nearest suitable cell within two toward the other end, goal in the start's
// area). Wander and flee searches are the job path finder's, without its expansion limit, with
// the heuristic weights drawn here. Randomised calls draw once from TDRandom's Normal stream.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "sim/math/TDVector2.h"
#include "sim/pathfinding/GridNodeStruct.h"

namespace sim {

class GridGraph;
class PathHandlerStruct;

// The core's path object: the cells from start to end.
struct Path {
    std::vector<const GridNode*> path;  // nodes of the managed graph; valid while the core lives
    bool error = false;
    std::string errorLog;
};

class Seeker {
public:
    Seeker();
    ~Seeker();
    Seeker(const Seeker&) = delete;
    Seeker& operator=(const Seeker&) = delete;

    // graphMask: bit i allows graph i; the first allowed graph that exists is searched.
    [[nodiscard]] Path StartPathSync(TDVector2 start, TDVector2 end, int graphMask);
    // Seed TDRandom.Range(0, 100000, Normal); heuristic weight 0.2 to 1.0 from it.
    [[nodiscard]] Path StartABRandomPath(TDVector2 start, TDVector2 end, int graphMask);
    // Search length floor(Distance(start - (1, 1), end) * 1000), spread 2000, heuristic weight
    // TDRandom.Range(500, 1001, Normal) * EN3.
    [[nodiscard]] Path StartRandomPath(TDVector2 start, TDVector2 end, int graphMask);
    // Away from avoid over searchLength, spread 5000, weight TDRandom.Range(800, 1001, Normal) * EN3.
    [[nodiscard]] Path FleePathSync(TDVector2 start, TDVector2 avoid, int searchLength, int graphMask);

    // Appends every node's position (thousandths * EN3) in order; the list is not cleared.
    static void GetPathPosList(const Path& path, std::vector<TDVector2>& list);
    // pos = (floor(x) + 1/2, floor(y) + 1/2)
    static void NormalizedToGird(TDVector2& pos) noexcept;
    // The position as a float vector (x, y, 0) for presentation.
    [[nodiscard]] static engine::Vector3 ToVector(const TDVector2& pos) noexcept;

private:
    enum class Kind { Shortest, Weighted, Wander, Flee };
    Path Run(Kind kind, TDVector2 start, TDVector2 end, int searchLength, int graphMask, int weightDraw);
    PathHandlerStruct& HandlerFor(int nodeCount);

    std::unique_ptr<PathHandlerStruct> handler_;
};

}  // namespace sim
