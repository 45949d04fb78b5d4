#pragma once
// One search of the job path finder: the request, its work space and its result.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"
#include "sim/pathfinding/GridGraphStruct.h"
#include "sim/pathfinding/PathHandlerStruct.h"

namespace sim {

enum class PathType : std::int32_t { None = 0, ABPath = 1, ABRandomPath = 2, RandomPath = 3, FleePath = 4 };

namespace PathModifier {
inline constexpr int FunnelModifier = 1;  // straighten the path with the funnel
}

struct PathFindDataStruct {
    PathType pathType = PathType::None;  // None marks a free slot
    TDVector2 startPos;                  // snapped to cell centres during the search
    TDVector2 endPos;
    int graphIndex = 0;        // 0 normal grid, 1 boss grid
    std::uint32_t seek = 0;    // seed of the search's random generator
    int searchLength = 0;      // cost budget of a flee search
    int modifier = 0;          // PathModifier bits
    // The work space of the running search. A search leaves nothing in it that the next one
    // reads, so the manager lends each running search one of a few work spaces instead of
    // keeping a grid-sized one per slot.
    PathHandlerStruct* pathHandler = nullptr;
    int endIndex = -1;
    FP heuristicScaleFP;
    const GridGraphStruct* gridGraph = nullptr;  // the graph copy searched, shared with the manager
    std::vector<TDVector2> returnList;           // the resulting points, start first

    // Outcome of the last search, for the manager's log and for benchmarks.
    std::string error;
    int expandedNodes = 0;
};

struct PathJob {
    static constexpr int MaxSearchTime = 500;

    // Runs the slot's search over the graph copies. Throws PathFindError for the errors a search
    // can raise; returnList is then empty.
    static void Execute(PathFindDataStruct& data, std::span<const GridGraphStruct> graphs);
};

}  // namespace sim
