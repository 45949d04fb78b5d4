#include "sim/pathfinding/PathHandlerStruct.h"

#include <algorithm>
#include <limits>

namespace sim {

PathHandlerStruct::PathHandlerStruct(int nodeLength)
    : pathNodeArray(static_cast<std::size_t>(nodeLength > 0 ? nodeLength : 0)),
      pathIds(pathNodeArray.size(), 0),
      heapIndices(pathNodeArray.size(), 0),
      binaryHeapStruct(nodeLength, pathNodeArray.data(), heapIndices.data()) {}

void PathHandlerStruct::Clear() noexcept {
    std::fill(pathNodeArray.begin(), pathNodeArray.end(), PathNodeStruct{});
    std::fill(heapIndices.begin(), heapIndices.end(), PathNodeStruct::NotInHeap);
    binaryHeapStruct.Clear();
}

void PathHandlerStruct::ClearPathIDs() noexcept {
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
    heapIndices.clear();
    heapIndices.shrink_to_fit();
    binaryHeapStruct.Dispose();
}

}  // namespace sim
