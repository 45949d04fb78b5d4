/*
 * Checks the heap that hands out path nodes in order of F, the sum of g and h. The heap stores
 * node indices and writes each node's position back into the shared node array as heapIndex. That
 * field also tells whether a node is already in the heap, so adding a node again moves it rather
 * than duplicating it. Further tests pin the two tie rules for equal F, capacity rounding and
 * growth, and the size limit.
 */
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
    // f_ takes its size from nodes_, so nodes_ has to stay declared first. The heaps keep the
    // pointer to the node array, which therefore must not be resized while one is in use.
    explicit HeapTest(int nodes = 64) : nodes_(static_cast<std::size_t>(nodes)), f_(nodes_.size(), 0) {}

    // Adds node i with its g and h, as the search does.
    void Add(BinaryHeapStruct& heap, int i, std::uint32_t g, std::uint32_t h) {
        nodes_[static_cast<std::size_t>(i)].g = g;
        f_[static_cast<std::size_t>(i)] = g + h;
        heap.Add(i, g, g + h);
    }
    [[nodiscard]] std::uint16_t HeapIndex(int i) const { return nodes_[static_cast<std::size_t>(i)].heapIndex; }

    std::vector<PathNodeStruct> nodes_;
    // Remove returns only a node index, so F is kept here to check the order of removal.
    std::vector<std::uint32_t> f_;
};

TEST(BinaryHeapCapacity, RoundsUpToOneModuloFour) {
    // The result is the smallest number not below the input that leaves 1 when divided by 4: 2
    // goes to 5, 6 to 9, and 101 stays.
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
    Add(heap, 0, 10, 20);  // F 30, g 10
    Add(heap, 1, 20, 10);  // F 30, g 20: added later with the larger g, rises above
    EXPECT_EQ(heap.TupleAt(0).index, 1);
    EXPECT_EQ(HeapIndex(1), 0);
    EXPECT_EQ(HeapIndex(0), 1);
    EXPECT_EQ(heap.Remove(), 1);
    EXPECT_EQ(heap.Remove(), 0);
}

// The tie rule is the reverse of the one for adding: there the larger g rises, here the smaller
// one does. Both rules decide the order in which equal nodes come out, so changing either can
// change which of several equal paths is found.
TEST_F(HeapTest, OnRemovalTheChildWithTheSmallerGMovesUpFirst) {
    BinaryHeapStruct heap(8, nodes_.data());
    Add(heap, 0, 0, 5);   // F 5, the top
    Add(heap, 1, 9, 1);   // F 10, g 9
    Add(heap, 2, 4, 6);   // F 10, g 4 (does not rise above node 1: smaller g)
    Add(heap, 3, 7, 3);   // F 10, g 7
    ASSERT_EQ(heap.TupleAt(1).index, 1);
    ASSERT_EQ(heap.TupleAt(2).index, 2);
    EXPECT_EQ(heap.Remove(), 0);
    // Children 1, 2 and the moving last entry (node 3) tie on F; the smallest g wins.
    EXPECT_EQ(heap.TupleAt(0).index, 2);
    EXPECT_EQ(HeapIndex(2), 0);
    // The remaining nodes leave by ascending g: 4, then 7, then 9.
    EXPECT_EQ(heap.Remove(), 2);
    EXPECT_EQ(heap.Remove(), 3);
    EXPECT_EQ(heap.Remove(), 1);
    EXPECT_TRUE(heap.isEmpty());
}

TEST_F(HeapTest, AddingANodeAlreadyInTheHeapResiftsIt) {
    BinaryHeapStruct heap(8, nodes_.data());
    for (int i = 0; i < 6; ++i) Add(heap, i, 100 + static_cast<std::uint32_t>(i), 100);
    ASSERT_EQ(heap.numberOfItems(), 6);
    // F drops from 205 to 101, below the 200 of node 0, so the entry has to climb to the top while
    // the count stays at six.
    Add(heap, 5, 1, 100);
    EXPECT_EQ(heap.numberOfItems(), 6);
    EXPECT_EQ(heap.TupleAt(0).index, 5);
    EXPECT_EQ(heap.TupleAt(0).F, 101u);
    EXPECT_EQ(HeapIndex(5), 0);
}

TEST_F(HeapTest, RemovingTheOnlyEntryEmptiesTheHeap) {
    BinaryHeapStruct heap(1, nodes_.data());
    Add(heap, 7, 3, 4);
    EXPECT_EQ(HeapIndex(7), 0);
    EXPECT_EQ(heap.Remove(), 7);
    EXPECT_TRUE(heap.isEmpty());
    // Without this reset, a later Add would take the node for one still in the heap.
    EXPECT_EQ(HeapIndex(7), PathNodeStruct::NotInHeap);
}

TEST_F(HeapTest, RemovesInAscendingFAndKeepsHeapIndices) {
    // Against a sorted reference, with growth from a capacity of 1.
    BinaryHeapStruct heap(1, nodes_.data());
    std::mt19937 rng(7);
    for (int i = 0; i < 64; ++i) {
        // Values from 0 to 7 give F at most 14, so the 64 nodes contain many ties. Only F is
        // compared on removal, as the order within a tie is not checked here.
        const std::uint32_t g = rng() % 8;
        const std::uint32_t h = rng() % 8;
        Add(heap, i, g, h);
        // Checked after each change, because each move inside the heap must update heapIndex as
        // well.
        for (int p = 0; p < heap.numberOfItems(); ++p) {
            ASSERT_EQ(HeapIndex(heap.TupleAt(p).index), p);
        }
    }
    EXPECT_GE(heap.Capacity(), 64);
    EXPECT_EQ(heap.Capacity() % 4, 1);
    std::uint32_t lastF = 0;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t f = f_[static_cast<std::size_t>(heap.Remove())];
        EXPECT_GE(f, lastF);
        lastF = f;
        for (int p = 0; p < heap.numberOfItems(); ++p) {
            ASSERT_EQ(HeapIndex(heap.TupleAt(p).index), p);
        }
    }
    EXPECT_TRUE(heap.isEmpty());
}

TEST(BinaryHeapLimit, GrowingPast65534EntriesThrowsTheSizeMessage) {
    std::vector<PathNodeStruct> nodes(70000);
    const auto add = [](BinaryHeapStruct& heap, int i) { heap.Add(i, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i)); };
    // 65533 already leaves 1 when divided by 4, so the capacity is not rounded up, and the next
    // Add has to grow the heap.
    BinaryHeapStruct heap(65533, nodes.data());
    for (int i = 0; i < 65533; ++i) add(heap, i);
    try {
        add(heap, 65533);
        FAIL() << "expected the size limit";
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(),
                     "Binary Heap Size really large (>65534). A heap size this large is probably the cause of "
                     "pathfinding running in an infinite loop. ");
    }
    // A heap built larger still never holds a position that reads as "not in the heap".
    BinaryHeapStruct big(65537, nodes.data());
    // The first heap left its positions in the nodes. Without clearing them, the second heap would
    // treat the nodes as already present and move them instead of adding them.
    for (PathNodeStruct& n : nodes) n.heapIndex = PathNodeStruct::NotInHeap;
    for (int i = 0; i < 65534; ++i) add(big, i);
    // Position 65534 is refused although the capacity of 65537 still has room.
    EXPECT_THROW(add(big, 65534), std::length_error);
}

}  // namespace
}  // namespace sim
