#pragma once
// The work space of one search: one path node per cell and the open list over them.
//
// A search does not clear all its path nodes first. Each search takes a fresh pathId
// (BeginSearch) and a node counts as untouched while its pathID differs; the search resets a
// node's fields the first time it touches it (Touch). Only when the 16-bit id runs out are all
// nodes cleared at once. The results are those of a full clear before every search, without a
// pass over every cell per search.

#include <cstdint>
#include <vector>

#include "sim/pathfinding/BinaryHeapStruct.h"
#include "sim/pathfinding/PathNodeStruct.h"

namespace sim {

class PathHandlerStruct {
public:
    // nodeLength zeroed path nodes, node i with graphNodeIndex i; an open list of that capacity.
    explicit PathHandlerStruct(int nodeLength);
    PathHandlerStruct(const PathHandlerStruct&) = delete;
    PathHandlerStruct& operator=(const PathHandlerStruct&) = delete;

    [[nodiscard]] int NodeLength() const noexcept { return static_cast<int>(pathNodeArray.size()); }
    [[nodiscard]] PathNodeStruct& GetPathNode(int i) noexcept { return pathNodeArray[static_cast<std::size_t>(i)]; }
    [[nodiscard]] const PathNodeStruct& GetPathNode(int i) const noexcept {
        return pathNodeArray[static_cast<std::size_t>(i)];
    }

    // Every node: parent 0, heapIndex NotInHeap, flags 0, g 0, h 0 (graphNodeIndex and pathID
    // stay); then the open list is emptied.
    void Clear() noexcept;
    // Every pathID becomes -1.
    void ClearPathIDs() noexcept;

    // Starts a search: a pathId no node carries yet, and an empty open list.
    void BeginSearch() noexcept;
    [[nodiscard]] bool IsTouched(const PathNodeStruct& node) const noexcept { return node.pathID == pathId; }
    // First touch of a node in this search: marks it and resets it as Clear would.
    PathNodeStruct& Touch(int index) noexcept {
        PathNodeStruct& n = pathNodeArray[static_cast<std::size_t>(index)];
        n.pathID = pathId;
        pathIds[static_cast<std::size_t>(index)] = pathId;
        n.parentNodeIndex = 0;
        n.heapIndex = PathNodeStruct::NotInHeap;
        n.flags = 0;
        n.g = 0;
        n.h = 0;
        return n;
    }

    void Dispose() noexcept;

    std::vector<PathNodeStruct> pathNodeArray;
    // Every node's pathID again, two bytes a node: the search tests a neighbour here, so that a
    // cell untouched by this search (most likely out of cache) is only written, never read.
    // Touch and ClearPathIDs keep both; nothing else may write a node's pathID.
    std::vector<std::int16_t> pathIds;
    BinaryHeapStruct binaryHeapStruct;
    std::int16_t pathId = 0;
    std::vector<int> updateStack;  // scratch of the search's cost propagation
};

}  // namespace sim
