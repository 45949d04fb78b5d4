#include "sim/pathfinding/PathHandlerStruct.h"

#include <algorithm>
#include <limits>

namespace sim {

namespace {
std::vector<PathNodeStruct> MakeNodes(int nodeLength) {
    std::vector<PathNodeStruct> nodes(static_cast<std::size_t>(nodeLength > 0 ? nodeLength : 0));
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].graphNodeIndex = static_cast<std::int32_t>(i);
    return nodes;
}
}  // namespace

PathHandlerStruct::PathHandlerStruct(int nodeLength)
    : pathNodeArray(MakeNodes(nodeLength)),
      pathIds(pathNodeArray.size(), 0),
      binaryHeapStruct(nodeLength, pathNodeArray.data()) {}

void PathHandlerStruct::Clear() noexcept {
    for (PathNodeStruct& n : pathNodeArray) {
        n.parentNodeIndex = 0;
        n.heapIndex = PathNodeStruct::NotInHeap;
        n.flags = 0;
        n.g = 0;
        n.h = 0;
    }
    binaryHeapStruct.Clear();
}

void PathHandlerStruct::ClearPathIDs() noexcept {
    for (PathNodeStruct& n : pathNodeArray) n.pathID = -1;
    std::fill(pathIds.begin(), pathIds.end(), static_cast<std::int16_t>(-1));
}

void PathHandlerStruct::BeginSearch() noexcept {
    // Ids 1..32767 are handed out in turn; 0 (fresh nodes) and -1 (cleared nodes) never are.
    if (pathId == std::numeric_limits<std::int16_t>::max() || pathId < 0) {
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
    pathIds.clear();
    pathIds.shrink_to_fit();
    binaryHeapStruct.Dispose();
}

}  // namespace sim
