/*
 * Sizes, resets and frees the per-cell arrays of a search. A normal search start pays only for
 * BeginSearch, which takes the next id and empties the open list; the full sweeps run once the ids
 * are used up.
 */
#include "sim/pathfinding/PathHandlerStruct.h"

#include <algorithm>
#include <limits>

namespace sim {

// The open list gets a raw pointer into pathNodeArray, so that array must be built first and not
// resized during use.
PathHandlerStruct::PathHandlerStruct(int nodeLength)
    : pathNodeArray(static_cast<std::size_t>(nodeLength > 0 ? nodeLength : 0)),
      links(pathNodeArray.size(), 0),
      binaryHeapStruct(nodeLength, pathNodeArray.data()) {}

void PathHandlerStruct::Clear() noexcept {
    for (PathNodeStruct& n : pathNodeArray) {
        n.g = 0;
        n.heapIndex = PathNodeStruct::NotInHeap;
    }
    std::fill(links.begin(), links.end(), std::uint8_t{0});
    binaryHeapStruct.Clear();
}

void PathHandlerStruct::ClearPathIDs() noexcept {
    for (PathNodeStruct& n : pathNodeArray) n.pathID = -1;
}

void PathHandlerStruct::BeginSearch() noexcept {
    // Ids 1..32767 are handed out in turn; 0 (fresh nodes) and -1 (cleared nodes) never are.
    if (pathId == std::numeric_limits<std::int16_t>::max() || pathId < 0) {
        // Without both sweeps, a node last marked 1 would count as touched when id 1 comes round
        // again.
        Clear();
        ClearPathIDs();
        pathId = 0;
    }
    ++pathId;
    binaryHeapStruct.Clear();
}

void PathHandlerStruct::Dispose() noexcept {
    pathNodeArray.clear();
    pathNodeArray.shrink_to_fit();
    links.clear();
    links.shrink_to_fit();
    binaryHeapStruct.Dispose();
}

}  // namespace sim
