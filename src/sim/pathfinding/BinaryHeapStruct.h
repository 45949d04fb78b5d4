#pragma once
// The open list of the grid search: a 4-ary min-heap of path nodes ordered by F = g + h, ties
// broken by g. Rising (DecreaseKey), an entry passes a parent with a larger F, or an equal F and
// a smaller g; sinking (Remove), a child passes the moving entry with a smaller F, or an equal F
// and a smaller g. Each path node in the heap has its position in its heapIndex, 16 bits wide
// with 0xFFFF meaning "not in the heap", so the heap never holds more than 65534 entries. Nodes
// are named by their index in the path node array.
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

    // One entry as the heap keeps it. A node's g only ever changes right before the node is
    // added again, which re-places its entry, so the entry's copy of g always equals the node's;
    // the tie-breaks read the copy instead of reaching into the path nodes.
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
    [[nodiscard]] int Capacity() const noexcept { return capacity_; }
    [[nodiscard]] Tuple TupleAt(int position) const noexcept {
        const std::uint64_t k = keys_[position];
        return {static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(k >> 32), nodes_[position]};
    }
    // The node's position in the heap, NotInHeap when it is not in it.
    [[nodiscard]] std::uint16_t HeapIndex(int index) const noexcept { return pathNodeArray_[index].heapIndex; }

    // Empties the heap; the path handler resets the nodes' heapIndex.
    void Clear() noexcept { SetNumberOfItems(0); }
    // The node with its g and F = g + h: a node already in the heap is re-sifted from its
    // position; otherwise appended and sifted up. Throws std::length_error(TooLargeMessage) past
    // 65534 entries.
    void Add(std::int32_t index, std::uint32_t g, std::uint32_t f) {
        const std::uint16_t at = pathNodeArray_[index].heapIndex;
        if (at != NotInHeap) {
            SiftUp(index, Key(g, f), at);
            return;
        }
        AddNew(index, g, f);
    }
    // Add for a node known not to be in the heap.
    // Inline: the search adds up to eight nodes per opened node.
    void AddNew(std::int32_t index, std::uint32_t g, std::uint32_t f) {
        const int n = numberOfItems();
        // heapIndex could not tell position 0xFFFF from "not in the heap".
        if (n >= MaxCapacity) [[unlikely]] ThrowTooLarge();
        if (n == Capacity()) [[unlikely]] Expand();
        SiftUp(index, Key(g, f), n);
        SetNumberOfItems(n + 1);
    }
    // Takes out the best node and returns its index. The heap must not be empty.
    int Remove() noexcept;
    [[nodiscard]] PathNodeStruct& GetNode(int i) noexcept { return pathNodeArray_[i]; }
    void Dispose() noexcept;

private:
    // Entries are kept as two arrays: keys F << 32 | g, and node indices. Sinking compares keys
    // directly (smaller F, then smaller g); rising compares them with g's bits flipped (smaller F,
    // then larger g). The key array starts where position 1 is 32-byte aligned, so that the four
    // children 4p + 1 .. 4p + 4 of any node share one aligned block of keys.
    static constexpr std::uint64_t GBits = 0xFFFFFFFFu;
    [[nodiscard]] static constexpr std::uint64_t Key(std::uint32_t g, std::uint32_t f) noexcept {
        return (static_cast<std::uint64_t>(f) << 32) | g;
    }

    // Puts an entry at a position and records the position in its node.
    void Place(int position, std::uint64_t key, std::int32_t node) noexcept {
        keys_[position] = key;
        nodes_[position] = node;
        pathNodeArray_[node].heapIndex = static_cast<std::uint16_t>(position);
    }
    void SiftUp(std::int32_t index, std::uint64_t key, int position) noexcept {
        const std::uint64_t rising = key ^ GBits;
        while (position != 0) {
            const int parent = static_cast<int>(static_cast<unsigned>(position - 1) / D);
            const std::uint64_t pk = keys_[parent];
            if (rising >= (pk ^ GBits)) break;
            Place(position, pk, nodes_[parent]);
            position = parent;
        }
        Place(position, key, index);
    }
    // Sizes both arrays for `capacity` positions, keeping the first `keep` entries.
    void Allocate(int capacity, int keep);
    void Expand();
    [[noreturn]] static void ThrowTooLarge();

    std::array<int, 2> fieldArray_{0, 2};  // numberOfItems, growthFactor
    int capacity_ = 0;
    std::vector<std::uint64_t> keyStore_;
    std::vector<std::int32_t> nodeStore_;
    std::uint64_t* keys_ = nullptr;  // position 0 of keyStore_, aligned as above
    std::int32_t* nodes_ = nullptr;  // position 0 of nodeStore_
    PathNodeStruct* pathNodeArray_;
};

}  // namespace sim
