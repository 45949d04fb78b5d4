#pragma once
// Per-search state of one cell, split by how often a search reads it. The record a search reads
// for every neighbour it looks at is eight bytes: the cost from the start, the search mark and
// the open-list position, so that the whole work space of a large grid stays in a core's cache.
// The link to the parent lives beside it in the path handler's byte array (links); the estimate
// to the goal is the cell's own and is computed where it is needed. The cell's index is its slot
// in the handler's arrays.

#include <cstdint>

namespace sim {

struct PathNodeStruct {
    static constexpr std::uint16_t NotInHeap = 0xFFFF;

    std::uint32_t g = 0;                 // cost from the start
    std::int16_t pathID = 0;             // the search that last touched the node, -1 when cleared
    std::uint16_t heapIndex = NotInHeap; // position in the open list (the heap writes it)
};

// Eight records to a 64-byte cache line.
static_assert(sizeof(PathNodeStruct) == 8);

// A node's link to its parent, one byte: the direction of the step from the parent to the node
// (GridDirections), whether it has a parent at all (the start has none), and whether the node
// has been made a parent in this search. The step's cost is the direction's cost, so it is not
// kept.
namespace PathLink {
inline constexpr std::uint8_t DirectionMask = 0x07;
inline constexpr std::uint8_t HasParent = 0x08;
inline constexpr std::uint8_t Parented = 0x10;

[[nodiscard]] constexpr std::uint8_t From(int direction) noexcept {
    return static_cast<std::uint8_t>(HasParent | direction);
}
[[nodiscard]] constexpr int Direction(std::uint8_t link) noexcept { return link & DirectionMask; }
}  // namespace PathLink

}  // namespace sim
