#pragma once
// The open list of the grid search: a 4-ary min-heap of path nodes ordered by F = g + h, ties
// broken by g. Rising (DecreaseKey), an entry passes a parent with a larger F, or an equal F and
// a smaller g; sinking (Remove), a child passes the moving entry with a smaller F, or an equal F
// and a smaller g. Each path node in the heap keeps its position in heapIndex, which is 16 bits
// wide with 0xFFFF meaning "not in the heap", so the heap never holds more than 65534 entries.
//
// The storage length (the capacity) is always 1 modulo 4, so the four children of any node whose
// first child exists lie inside it.

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "sim/pathfinding/PathNodeStruct.h"

namespace sim {

class BinaryHeapStruct {
public:
    static constexpr int D = 4;
    static constexpr bool SortGScores = true;
    static constexpr std::uint16_t NotInHeap = PathNodeStruct::NotInHeap;
    static constexpr int MaxCapacity = 65534;
    static constexpr const char* TooLargeMessage =
        "Binary Heap Size really large (>65534). A heap size this large is probably the cause of "
        "pathfinding running in an infinite loop. ";

    // A node's g only ever changes right before the node is added again, which re-places its
    // tuple, so the tuple's copy of g always equals the node's; the tie-breaks read the copy
    // instead of reaching into the path nodes.
    // g before F: read as one little-endian 64-bit word they make the sinking key F << 32 | g.
    struct Tuple {
        std::uint32_t g = 0;     // the node's g when it was last placed
        std::uint32_t F = 0;     // the node's F then
        std::int32_t index = 0;  // path node index
    };

    // The path nodes are borrowed: they belong to the path handler and must outlive the heap.
    BinaryHeapStruct(int capacity, PathNodeStruct* pathNodeArray);
    BinaryHeapStruct(const BinaryHeapStruct&) = delete;
    BinaryHeapStruct& operator=(const BinaryHeapStruct&) = delete;

    // v + (4 - ((v - 1) mod 4)) mod 4
    [[nodiscard]] static constexpr int RoundUpToNextMultipleMod1(int v) noexcept {
        return v + (4 - ((v - 1) % D)) % D;
    }

    [[nodiscard]] int numberOfItems() const noexcept { return fieldArray_[0]; }
    void SetNumberOfItems(int n) noexcept { fieldArray_[0] = n; }
    [[nodiscard]] int growthFactor() const noexcept { return fieldArray_[1]; }
    void SetGrowthFactor(int g) noexcept { fieldArray_[1] = g; }
    [[nodiscard]] bool isEmpty() const noexcept { return numberOfItems() <= 0; }
    [[nodiscard]] int Capacity() const noexcept { return static_cast<int>(heap_.size()); }
    [[nodiscard]] const Tuple& TupleAt(int position) const noexcept { return heap_[static_cast<std::size_t>(position)]; }

    // Empties the heap; the path handler resets the nodes' heapIndex.
    void Clear() noexcept { SetNumberOfItems(0); }
    // A node already in the heap is re-sifted from its position; otherwise appended and sifted up.
    // Throws std::length_error(TooLargeMessage) past 65534 entries.
    // Inline: the search adds up to eight nodes per opened node.
    void Add(PathNodeStruct& node) {
        if (node.heapIndex != NotInHeap) {
            DecreaseKey(node, node.heapIndex);
            return;
        }
        const int n = numberOfItems();
        // heapIndex could not tell position 0xFFFF from "not in the heap".
        if (n >= MaxCapacity) [[unlikely]] ThrowTooLarge();
        if (n == Capacity()) [[unlikely]] Expand();
        DecreaseKey(node, n);
        SetNumberOfItems(n + 1);
    }
    // Add for a node known not to be in the heap, whose graphNodeIndex is `index`: reads only the
    // node's g and h, which the caller has just written.
    void AddNew(PathNodeStruct& node, std::int32_t index) {
        const int n = numberOfItems();
        if (n >= MaxCapacity) [[unlikely]] ThrowTooLarge();
        if (n == Capacity()) [[unlikely]] Expand();
        SiftUp(node, index, n);
        SetNumberOfItems(n + 1);
    }
    // Takes out the best node. The heap must not be empty.
    PathNodeStruct& Remove() noexcept;
    [[nodiscard]] PathNodeStruct& GetNode(int i) noexcept { return pathNodeArray_[i]; }
    void Dispose() noexcept;

private:
    void DecreaseKey(PathNodeStruct& node, int position) noexcept { SiftUp(node, node.graphNodeIndex, position); }
    void SiftUp(PathNodeStruct& node, std::int32_t index, int position) noexcept {
        const std::uint32_t f = node.F();
        const std::uint32_t g = node.g;
        Tuple* heap = heap_.data();
        while (position != 0) {
            const int parent = (position - 1) / D;
            const Tuple& pt = heap[parent];
            if (f < pt.F || (f == pt.F && g > pt.g)) {
                heap[position] = pt;
                pathNodeArray_[pt.index].heapIndex = static_cast<std::uint16_t>(position);
                position = parent;
            } else {
                break;
            }
        }
        heap[position] = Tuple{g, f, index};
        node.heapIndex = static_cast<std::uint16_t>(position);
    }
    void Expand();
    [[noreturn]] static void ThrowTooLarge();

    std::array<int, 2> fieldArray_{0, 2};  // numberOfItems, growthFactor
    std::vector<Tuple> heap_;
    PathNodeStruct* pathNodeArray_;
};

}  // namespace sim
