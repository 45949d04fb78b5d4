#include "sim/pathfinding/BinaryHeapStruct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace sim {
namespace {

class HeapTest : public ::testing::Test {
protected:
    explicit HeapTest(int nodes = 64)
        : nodes_(static_cast<std::size_t>(nodes)), heapIndex_(nodes_.size(), PathNodeStruct::NotInHeap) {}

    int Node(int i, std::uint32_t g, std::uint32_t h) {
        PathNodeStruct& n = nodes_[static_cast<std::size_t>(i)];
        n.g = g;
        n.h = h;
        return i;
    }

    std::vector<PathNodeStruct> nodes_;
    std::vector<std::uint16_t> heapIndex_;
};

TEST(BinaryHeapCapacity, RoundsUpToOneModuloFour) {
    const std::vector<std::pair<int, int>> cases{{1, 1}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 9}, {100, 101}, {101, 101}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(BinaryHeapStruct::RoundUpToNextMultipleMod1(in), out) << in;
        std::vector<PathNodeStruct> nodes(1);
        std::vector<std::uint16_t> heapIndex(1);
        const BinaryHeapStruct heap(in, nodes.data(), heapIndex.data());
        EXPECT_EQ(heap.Capacity(), out) << in;
        EXPECT_EQ(heap.growthFactor(), 2);
        EXPECT_TRUE(heap.isEmpty());
    }
}

TEST_F(HeapTest, EqualFRisesAboveTheSmallerG) {
    BinaryHeapStruct heap(8, nodes_.data(), heapIndex_.data());
    heap.Add(Node(0, 10, 20));  // F 30, g 10
    heap.Add(Node(1, 20, 10));  // F 30, g 20: added later with the larger g, rises above
    EXPECT_EQ(heap.TupleAt(0).index, 1);
    EXPECT_EQ(heapIndex_[1], 0);
    EXPECT_EQ(heapIndex_[0], 1);
    EXPECT_EQ(heap.Remove(), 1);
    EXPECT_EQ(heap.Remove(), 0);
}

TEST_F(HeapTest, OnRemovalTheChildWithTheSmallerGMovesUpFirst) {
    BinaryHeapStruct heap(8, nodes_.data(), heapIndex_.data());
    heap.Add(Node(0, 0, 5));   // F 5, the top
    heap.Add(Node(1, 9, 1));   // F 10, g 9
    heap.Add(Node(2, 4, 6));   // F 10, g 4 (does not rise above node 1: smaller g)
    heap.Add(Node(3, 7, 3));   // F 10, g 7
    ASSERT_EQ(heap.TupleAt(1).index, 1);
    ASSERT_EQ(heap.TupleAt(2).index, 2);
    EXPECT_EQ(heap.Remove(), 0);
    // Children 1, 2 and the moving last entry (node 3) tie on F; the smallest g wins.
    EXPECT_EQ(heap.TupleAt(0).index, 2);
    EXPECT_EQ(heapIndex_[2], 0);
    EXPECT_EQ(heap.Remove(), 2);
    EXPECT_EQ(heap.Remove(), 3);
    EXPECT_EQ(heap.Remove(), 1);
    EXPECT_TRUE(heap.isEmpty());
}

TEST_F(HeapTest, AddingANodeAlreadyInTheHeapResiftsIt) {
    BinaryHeapStruct heap(8, nodes_.data(), heapIndex_.data());
    for (int i = 0; i < 6; ++i) heap.Add(Node(i, 100 + static_cast<std::uint32_t>(i), 100));
    ASSERT_EQ(heap.numberOfItems(), 6);
    Node(5, 1, 100);
    heap.Add(5);
    EXPECT_EQ(heap.numberOfItems(), 6);
    EXPECT_EQ(heap.TupleAt(0).index, 5);
    EXPECT_EQ(heap.TupleAt(0).F, 101u);
    EXPECT_EQ(heapIndex_[5], 0);
}

TEST_F(HeapTest, RemovingTheOnlyEntryEmptiesTheHeap) {
    BinaryHeapStruct heap(1, nodes_.data(), heapIndex_.data());
    heap.Add(Node(7, 3, 4));
    EXPECT_EQ(heapIndex_[7], 0);
    EXPECT_EQ(heap.Remove(), 7);
    EXPECT_TRUE(heap.isEmpty());
    EXPECT_EQ(heapIndex_[7], PathNodeStruct::NotInHeap);
}

TEST_F(HeapTest, RemovesInAscendingFAndKeepsHeapIndices) {
    // Against a sorted reference, with growth from a capacity of 1.
    BinaryHeapStruct heap(1, nodes_.data(), heapIndex_.data());
    std::mt19937 rng(7);
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t g = rng() % 8;
        const std::uint32_t h = rng() % 8;
        heap.Add(Node(i, g, h));
        for (int p = 0; p < heap.numberOfItems(); ++p) {
            ASSERT_EQ(heapIndex_[static_cast<std::size_t>(heap.TupleAt(p).index)], p);
        }
    }
    EXPECT_GE(heap.Capacity(), 64);
    EXPECT_EQ(heap.Capacity() % 4, 1);
    std::uint32_t lastF = 0;
    for (int i = 0; i < 64; ++i) {
        const PathNodeStruct& n = nodes_[static_cast<std::size_t>(heap.Remove())];
        EXPECT_GE(n.F(), lastF);
        lastF = n.F();
        for (int p = 0; p < heap.numberOfItems(); ++p) {
            ASSERT_EQ(heapIndex_[static_cast<std::size_t>(heap.TupleAt(p).index)], p);
        }
    }
    EXPECT_TRUE(heap.isEmpty());
}

TEST(BinaryHeapLimit, GrowingPast65534EntriesThrowsTheSizeMessage) {
    std::vector<PathNodeStruct> nodes(70000);
    std::vector<std::uint16_t> heapIndex(nodes.size(), PathNodeStruct::NotInHeap);
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].g = static_cast<std::uint32_t>(i);
    BinaryHeapStruct heap(65533, nodes.data(), heapIndex.data());
    for (int i = 0; i < 65533; ++i) heap.Add(i);
    try {
        heap.Add(65533);
        FAIL() << "expected the size limit";
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(),
                     "Binary Heap Size really large (>65534). A heap size this large is probably the cause of "
                     "pathfinding running in an infinite loop. ");
    }
    // A heap built larger still never holds a position that reads as "not in the heap".
    BinaryHeapStruct big(65537, nodes.data(), heapIndex.data());
    std::fill(heapIndex.begin(), heapIndex.end(), PathNodeStruct::NotInHeap);
    for (int i = 0; i < 65534; ++i) big.Add(i);
    EXPECT_THROW(big.Add(65534), std::length_error);
}

}  // namespace
}  // namespace sim
