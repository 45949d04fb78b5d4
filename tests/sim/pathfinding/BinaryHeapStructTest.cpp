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
    explicit HeapTest(int nodes = 64) : nodes_(static_cast<std::size_t>(nodes)) {
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            nodes_[i].graphNodeIndex = static_cast<std::int32_t>(i);
            nodes_[i].heapIndex = PathNodeStruct::NotInHeap;
        }
    }

    PathNodeStruct& Node(int i, std::uint32_t g, std::uint32_t h) {
        PathNodeStruct& n = nodes_[static_cast<std::size_t>(i)];
        n.g = g;
        n.h = h;
        return n;
    }

    std::vector<PathNodeStruct> nodes_;
};

TEST(BinaryHeapCapacity, RoundsUpToOneModuloFour) {
    const std::vector<std::pair<int, int>> cases{{1, 1}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 9}, {100, 101}, {101, 101}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(BinaryHeapStruct::RoundUpToNextMultipleMod1(in), out) << in;
        std::vector<PathNodeStruct> nodes(1);
        const BinaryHeapStruct heap(in, nodes.data());
        EXPECT_EQ(heap.Capacity(), out) << in;
        EXPECT_EQ(heap.growthFactor(), 2);
        EXPECT_TRUE(heap.isEmpty());
    }
}

TEST_F(HeapTest, EqualFRisesAboveTheSmallerG) {
    BinaryHeapStruct heap(8, nodes_.data());
    heap.Add(Node(0, 10, 20));  // F 30, g 10
    heap.Add(Node(1, 20, 10));  // F 30, g 20: added later with the larger g, rises above
    EXPECT_EQ(heap.TupleAt(0).index, 1);
    EXPECT_EQ(nodes_[1].heapIndex, 0);
    EXPECT_EQ(nodes_[0].heapIndex, 1);
    EXPECT_EQ(heap.Remove().graphNodeIndex, 1);
    EXPECT_EQ(heap.Remove().graphNodeIndex, 0);
}

TEST_F(HeapTest, OnRemovalTheChildWithTheSmallerGMovesUpFirst) {
    BinaryHeapStruct heap(8, nodes_.data());
    heap.Add(Node(0, 0, 5));   // F 5, the top
    heap.Add(Node(1, 9, 1));   // F 10, g 9
    heap.Add(Node(2, 4, 6));   // F 10, g 4 (does not rise above node 1: smaller g)
    heap.Add(Node(3, 7, 3));   // F 10, g 7
    ASSERT_EQ(heap.TupleAt(1).index, 1);
    ASSERT_EQ(heap.TupleAt(2).index, 2);
    EXPECT_EQ(heap.Remove().graphNodeIndex, 0);
    // Children 1, 2 and the moving last entry (node 3) tie on F; the smallest g wins.
    EXPECT_EQ(heap.TupleAt(0).index, 2);
    EXPECT_EQ(nodes_[2].heapIndex, 0);
    EXPECT_EQ(heap.Remove().graphNodeIndex, 2);
    EXPECT_EQ(heap.Remove().graphNodeIndex, 3);
    EXPECT_EQ(heap.Remove().graphNodeIndex, 1);
    EXPECT_TRUE(heap.isEmpty());
}

TEST_F(HeapTest, AddingANodeAlreadyInTheHeapResiftsIt) {
    BinaryHeapStruct heap(8, nodes_.data());
    for (int i = 0; i < 6; ++i) heap.Add(Node(i, 100 + static_cast<std::uint32_t>(i), 100));
    ASSERT_EQ(heap.numberOfItems(), 6);
    Node(5, 1, 100);
    heap.Add(nodes_[5]);
    EXPECT_EQ(heap.numberOfItems(), 6);
    EXPECT_EQ(heap.TupleAt(0).index, 5);
    EXPECT_EQ(heap.TupleAt(0).F, 101u);
    EXPECT_EQ(nodes_[5].heapIndex, 0);
}

TEST_F(HeapTest, RemovingTheOnlyEntryEmptiesTheHeap) {
    BinaryHeapStruct heap(1, nodes_.data());
    heap.Add(Node(7, 3, 4));
    EXPECT_EQ(nodes_[7].heapIndex, 0);
    PathNodeStruct& out = heap.Remove();
    EXPECT_EQ(&out, &nodes_[7]);
    EXPECT_TRUE(heap.isEmpty());
    EXPECT_EQ(nodes_[7].heapIndex, PathNodeStruct::NotInHeap);
}

TEST_F(HeapTest, RemovesInAscendingFAndKeepsHeapIndices) {
    // Against a sorted reference, with growth from a capacity of 1.
    BinaryHeapStruct heap(1, nodes_.data());
    std::mt19937 rng(7);
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t g = rng() % 8;
        const std::uint32_t h = rng() % 8;
        heap.Add(Node(i, g, h));
        for (int p = 0; p < heap.numberOfItems(); ++p) {
            ASSERT_EQ(nodes_[static_cast<std::size_t>(heap.TupleAt(p).index)].heapIndex, p);
        }
    }
    EXPECT_GE(heap.Capacity(), 64);
    EXPECT_EQ(heap.Capacity() % 4, 1);
    std::uint32_t lastF = 0;
    for (int i = 0; i < 64; ++i) {
        const PathNodeStruct& n = heap.Remove();
        EXPECT_GE(n.F(), lastF);
        lastF = n.F();
        for (int p = 0; p < heap.numberOfItems(); ++p) {
            ASSERT_EQ(nodes_[static_cast<std::size_t>(heap.TupleAt(p).index)].heapIndex, p);
        }
    }
    EXPECT_TRUE(heap.isEmpty());
}

TEST(BinaryHeapLimit, GrowingPast65534EntriesThrowsTheSizeMessage) {
    std::vector<PathNodeStruct> nodes(70000);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].graphNodeIndex = static_cast<std::int32_t>(i);
        nodes[i].heapIndex = PathNodeStruct::NotInHeap;
        nodes[i].g = static_cast<std::uint32_t>(i);
    }
    BinaryHeapStruct heap(65533, nodes.data());
    for (int i = 0; i < 65533; ++i) heap.Add(nodes[static_cast<std::size_t>(i)]);
    try {
        heap.Add(nodes[65533]);
        FAIL() << "expected the size limit";
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(),
                     "Binary Heap Size really large (>65534). A heap size this large is probably the cause of "
                     "pathfinding running in an infinite loop. ");
    }
    // A heap built larger still never holds a position that reads as "not in the heap".
    BinaryHeapStruct big(65537, nodes.data());
    for (auto& n : nodes) n.heapIndex = PathNodeStruct::NotInHeap;
    for (int i = 0; i < 65534; ++i) big.Add(nodes[static_cast<std::size_t>(i)]);
    EXPECT_THROW(big.Add(nodes[65534]), std::length_error);
}

}  // namespace
}  // namespace sim
