#include "sim/pathfinding/BinaryHeapStruct.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace sim {

BinaryHeapStruct::BinaryHeapStruct(int capacity, PathNodeStruct* pathNodeArray)
    : heap_(static_cast<std::size_t>(RoundUpToNextMultipleMod1(std::max(capacity, 1)))), pathNodeArray_(pathNodeArray) {}

void BinaryHeapStruct::ThrowTooLarge() { throw std::length_error(TooLargeMessage); }

PathNodeStruct& BinaryHeapStruct::Remove() noexcept {
    PathNodeStruct& top = pathNodeArray_[heap_[0].index];
    top.heapIndex = NotInHeap;
    const int n = numberOfItems() - 1;
    SetNumberOfItems(n);
    if (n == 0) return top;

    const Tuple moving = heap_[static_cast<std::size_t>(n)];
    // Sinking order: smaller F first, then smaller g; one 64-bit key compares both.
    const auto key = [](const Tuple& t) {
        if constexpr (std::endian::native == std::endian::little) {
            std::uint64_t k;
            static_assert(offsetof(Tuple, g) == 0 && offsetof(Tuple, F) == 4);
            std::memcpy(&k, &t, sizeof k);
            return k;
        } else {
            return (static_cast<std::uint64_t>(t.F) << 32) | t.g;
        }
    };
    const std::uint64_t movingKey = key(moving);
    int p = 0;
    for (;;) {
        const int c = p * D + 1;
        if (c >= n) break;
        int candidate = -1;
        if (c + D <= n) {
            // All four children: the first of the smallest keys, if it beats the moving entry.
            const Tuple* t = &heap_[static_cast<std::size_t>(c)];
            const std::uint64_t k0 = key(t[0]), k1 = key(t[1]), k2 = key(t[2]), k3 = key(t[3]);
            const int a = k1 < k0 ? 1 : 0;
            const std::uint64_t ka = k1 < k0 ? k1 : k0;
            const int b = k3 < k2 ? 3 : 2;
            const std::uint64_t kb = k3 < k2 ? k3 : k2;
            const int m = kb < ka ? b : a;
            const std::uint64_t km = kb < ka ? kb : ka;
            if (!(km < movingKey)) break;
            candidate = c + m;
        } else {
            std::uint64_t candKey = movingKey;
            for (int pos = c; pos < n; ++pos) {
                const std::uint64_t k = key(heap_[static_cast<std::size_t>(pos)]);
                if (k < candKey) {
                    candidate = pos;
                    candKey = k;
                }
            }
            if (candidate < 0) break;
        }
        heap_[static_cast<std::size_t>(p)] = heap_[static_cast<std::size_t>(candidate)];
        pathNodeArray_[heap_[static_cast<std::size_t>(p)].index].heapIndex = static_cast<std::uint16_t>(p);
        p = candidate;
    }
    heap_[static_cast<std::size_t>(p)] = moving;
    pathNodeArray_[moving.index].heapIndex = static_cast<std::uint16_t>(p);
    return top;
}

void BinaryHeapStruct::Expand() {
    const int capacity = Capacity();
    const int grown = std::max(capacity + 4, std::min(65533, capacity * growthFactor()));
    const int newCapacity = RoundUpToNextMultipleMod1(grown);
    if (newCapacity > MaxCapacity) ThrowTooLarge();
    heap_.resize(static_cast<std::size_t>(newCapacity), Tuple{});
}

void BinaryHeapStruct::Dispose() noexcept {
    heap_.clear();
    heap_.shrink_to_fit();
    SetNumberOfItems(0);
}

}  // namespace sim
