/*
 * Sizes and frees the storage of the 4-ary open list and takes its best node out. Keys and node
 * indices sit in two parallel arrays that change size together, and entries are moved within the
 * heap through Place, which keeps each node's heapIndex in step with its position. AddNew calls
 * Expand when the heap is full; Expand copies the live entries into new arrays, so pointers into
 * the old ones do not survive an add.
 */
#include "sim/pathfinding/BinaryHeapStruct.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <stdexcept>

namespace sim {

BinaryHeapStruct::BinaryHeapStruct(int capacity, PathNodeStruct* pathNodeArray) : pathNodeArray_(pathNodeArray) {
    Allocate(RoundUpToNextMultipleMod1(std::max(capacity, 1)), 0);
}

void BinaryHeapStruct::Allocate(int capacity, int keep) {
    // Up to three spare keys in front bring position 1 onto a 32-byte boundary.
    std::vector<std::uint64_t> keys(static_cast<std::size_t>(capacity) + 4, 0);
    const auto address = reinterpret_cast<std::uintptr_t>(keys.data() + 1);
    // If position 1 would start 8 bytes past a boundary, 24 bytes are missing, so lead is 3 keys;
    // the 4 extra keys allocated cover that.
    const std::size_t lead = ((32 - address % 32) % 32) / sizeof(std::uint64_t);
    std::vector<std::int32_t> nodes(static_cast<std::size_t>(capacity), 0);
    std::copy_n(keys_ == nullptr ? keys.data() : keys_, keep, keys.data() + lead);
    std::copy_n(nodes_ == nullptr ? nodes.data() : nodes_, keep, nodes.data());
    // The old arrays are released only here, after the copies. Moving a vector keeps its buffer,
    // so the lead computed from its address still holds.
    keyStore_ = std::move(keys);
    nodeStore_ = std::move(nodes);
    keys_ = keyStore_.data() + lead;
    nodes_ = nodeStore_.data();
    capacity_ = capacity;
}

void BinaryHeapStruct::ThrowTooLarge() { throw std::length_error(TooLargeMessage); }

int BinaryHeapStruct::Remove() noexcept {
    const std::uint64_t* const keys = keys_;
    const std::int32_t* const nodes = nodes_;
    const int top = nodes[0];
    pathNodeArray_[top].heapIndex = NotInHeap;
    const int n = numberOfItems() - 1;
    SetNumberOfItems(n);
    if (n == 0) return top;

    // The last entry fills the hole at the root. Held in locals, it is written once, at its final
    // position, while smaller children move up past it.
    const std::uint64_t movingKey = keys[n];
    const std::int32_t movingNode = nodes[n];
    int p = 0;
    for (;;) {
        const int c = p * D + 1;
        if (c >= n) break;
        int candidate = -1;
        std::uint64_t candKey;
        if (c + D <= n) {
            // All four children: the first of the smallest keys, if it beats the moving entry.
            const std::uint64_t* k = keys + c;
            const std::uint64_t k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3];
            // The winner's offset by arithmetic: which child wins is unpredictable, and a branch
            // here would be mispredicted half the time.
            const unsigned first = k1 < k0 ? 1u : 0u;
            const std::uint64_t ka = k1 < k0 ? k1 : k0;
            const unsigned second = k3 < k2 ? 1u : 0u;
            const std::uint64_t kb = k3 < k2 ? k3 : k2;
            const unsigned right = kb < ka ? 1u : 0u;
            const std::uint64_t km = kb < ka ? kb : ka;
            if (!(km < movingKey)) break;
            // For child keys 9, 4, 7, 3: first, second and right are all 1, so the offset is 1 +
            // (2 + 1 - 1) = 3, the child with key 3.
            candidate = c + static_cast<int>(first + right * (2u + second - first));
            candKey = km;
        } else {
            candKey = movingKey;
            for (int pos = c; pos < n; ++pos) {
                if (keys[pos] < candKey) {
                    candidate = pos;
                    candKey = keys[pos];
                }
            }
            if (candidate < 0) break;
        }
        // The winner's key is in hand already: only its node is read.
        Place(p, candKey, nodes[candidate]);
        p = candidate;
    }
    Place(p, movingKey, movingNode);
    return top;
}

void BinaryHeapStruct::Expand() {
    const int capacity = Capacity();
    const int grown = std::max(capacity + 4, std::min(65533, capacity * growthFactor()));
    // Capacity 5 with growth factor 2 gives 10, which is rounded up to 13, again 1 modulo 4.
    const int newCapacity = RoundUpToNextMultipleMod1(grown);
    if (newCapacity > MaxCapacity) ThrowTooLarge();
    Allocate(newCapacity, numberOfItems());
}

void BinaryHeapStruct::Dispose() noexcept {
    keyStore_.clear();
    keyStore_.shrink_to_fit();
    nodeStore_.clear();
    nodeStore_.shrink_to_fit();
    keys_ = nullptr;
    nodes_ = nullptr;
    capacity_ = 0;
    SetNumberOfItems(0);
}

}  // namespace sim
