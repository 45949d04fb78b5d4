#pragma once
// The work space of one search: one path node per cell and the open list over them.
//
// A search does not clear all its path nodes first. Each search takes a fresh pathId
// (BeginSearch) and a node counts as untouched while its pathID differs; the search resets a
// node's fields the first time it touches it (Touch). Only when the 16-bit id runs out are all
// nodes cleared at once. The results are those of a full clear before every search, without a
// pass over every cell per search.
//
// The records a search reads for every neighbour (g, mark, open-list position) are eight bytes a
// node; the parent links, read far less often, are a byte array of their own. A node's estimate
// to the goal depends on its cell alone and is computed where needed, not kept: the whole work
// space of a 256 x 256 grid is then 640 KB and stays in a core's cache.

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

    // The node's graphNodeIndex: its slot.
    [[nodiscard]] int GraphNodeIndex(const PathNodeStruct& node) const noexcept {
        return static_cast<int>(&node - pathNodeArray.data());
    }
    [[nodiscard]] std::uint16_t HeapIndex(int i) const noexcept { return GetPathNode(i).heapIndex; }
    [[nodiscard]] std::int16_t PathID(int i) const noexcept { return GetPathNode(i).pathID; }
    [[nodiscard]] std::uint8_t Link(int i) const noexcept { return links[static_cast<std::size_t>(i)]; }

    // Every node: g 0, heapIndex NotInHeap, no parent (pathID stays); then the open list is
    // emptied.
    void Clear() noexcept;
    // Every pathID becomes -1.
    void ClearPathIDs() noexcept;

    // Starts a search: a pathId no node carries yet, and an empty open list.
    void BeginSearch() noexcept;
    [[nodiscard]] bool IsTouched(int index) const noexcept { return PathID(index) == pathId; }
    // First touch of a node in this search: marks it and resets it as Clear would.
    PathNodeStruct& Touch(int index) noexcept {
        const auto i = static_cast<std::size_t>(index);
        PathNodeStruct& n = pathNodeArray[i];
        n = PathNodeStruct{0, pathId, PathNodeStruct::NotInHeap};
        links[i] = 0;
        return n;
    }

    void Dispose() noexcept;

    std::vector<PathNodeStruct> pathNodeArray;
    std::vector<std::uint8_t> links;  // each node's PathLink
    BinaryHeapStruct binaryHeapStruct;
    std::int16_t pathId = 0;
    std::vector<int> updateStack;  // scratch of the search's cost propagation
};

}  // namespace sim
