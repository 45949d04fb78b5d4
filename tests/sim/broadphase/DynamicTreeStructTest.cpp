// The tree on its own: node bookkeeping, fat boxes, and queries against a brute-force scan
// through many random adds, removes and moves.

#include "sim/broadphase/DynamicTreeStruct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "sim/physics/Settings.h"

namespace sim {
namespace {

// Drives the tree directly, with no items or lockstep in between. Boxes are given in tenths and
// turned into fixed point, so results are compared exactly. The tests go from node bookkeeping and
// fat-box arithmetic to a long random run, where a map of tight boxes, changed in step with the
// tree, supplies the expected query results.
FP Q(int num, int den) { return FP(num) / FP(den); }
AABB Box(int x0, int y0, int x1, int y1, int den = 10) {
    return AABB(TDVector2(Q(x0, den), Q(y0, den)), TDVector2(Q(x1, den), Q(y1, den)));
}

class Tree : public ::testing::Test {
protected:
    Tree() { tree.Create(); }
    ~Tree() override { tree.Dispose(); }
    DynamicTreeStruct tree;
};

TEST_F(Tree, ANewTreeHasSixteenChainedFreeNodesAndDoublesWhenTheyRunOut) {
    EXPECT_EQ(tree.Root(), -1);
    EXPECT_EQ(tree.NodeCount(), 0);
    EXPECT_EQ(tree.NodeCapacity(), 16);
    EXPECT_EQ(tree.FreeList(), 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(tree.Node(i).ParentOrNext, i < 15 ? i + 1 : -1);
        // Nodes of a new tree carry height 1, whereas a freed node gets -1, as the check after
        // RemoveProxy shows.
        EXPECT_EQ(tree.Node(i).Height, 1);
    }
    // Nine leaves need seventeen nodes.
    std::vector<int> ids;
    // Eight inner nodes join the nine leaves (n leaves need n - 1), one node more than the first
    // 16 hold.
    for (int i = 0; i < 9; ++i) ids.push_back(tree.AddProxy(Box(i * 10, 0, i * 10 + 5, 5)));
    EXPECT_EQ(ids.front(), 0);
    EXPECT_EQ(tree.NodeCapacity(), 32);
    EXPECT_EQ(tree.NodeCount(), 17);
    EXPECT_EQ(tree.Validate(), "");
    // The node freed last (the leaf, after its parent) is handed out first.
    tree.RemoveProxy(ids[3]);
    EXPECT_EQ(tree.Node(ids[3]).Height, -1);
    EXPECT_EQ(tree.FreeList(), ids[3]);
    EXPECT_EQ(tree.AddProxy(Box(0, 50, 5, 55)), ids[3]);
    // Removal gave back a leaf and its parent (17 to 15); the new leaf takes two nodes again, so
    // the count is restored.
    EXPECT_EQ(tree.NodeCount(), 17);
    EXPECT_EQ(tree.Validate(), "");
}

TEST_F(Tree, LeavesAreFattenedAndMovesStretchTowardsTheMotion) {
    const FP ext = Settings::AABBExtension();
    const int id = tree.AddProxy(Box(0, 0, 10, 10));
    EXPECT_EQ(tree.GetFatAABB(id).LowerBound, TDVector2(-ext, -ext));
    EXPECT_EQ(tree.GetFatAABB(id).UpperBound, TDVector2(FP(1) + ext, FP(1) + ext));

    EXPECT_FALSE(tree.MoveProxy(id, Box(0, 0, 10, 10), TDVector2(Q(1, 20), FP(0))));
    // Out of the fat box to the right and down: upper x and lower y take twice the displacement.
    const TDVector2 d(FP(1), -FP(1));
    // The tight box is (1, -1) to (2, 0). With a margin of 0.1 and twice the displacement, the fat
    // box runs from (0.9, -3.1) to (4.1, 0.1); the sides facing away from the motion get the
    // margin alone.
    EXPECT_TRUE(tree.MoveProxy(id, Box(10, -10, 20, 0), d));
    const AABB fat = tree.GetFatAABB(id);
    EXPECT_EQ(fat.LowerBound, TDVector2(FP(1) - ext, FP(-1) - ext - FP(2)));
    EXPECT_EQ(fat.UpperBound, TDVector2(FP(2) + ext + FP(2), FP(0) + ext));
}

TEST_F(Tree, QueriesMatchABruteForceScanThroughRandomChanges) {
    std::mt19937 rng(4242);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::map<int, AABB> live;  // leaf id -> tight box
    auto randomBox = [&] {
        const int x = pick(-2000, 2000);
        const int y = pick(-2000, 2000);
        return Box(x, y, x + pick(1, 80), y + pick(1, 80));
    };
    BlitableList<int> results(16, Allocator::Persistent);
    BlitableList<int> stack(16, Allocator::Persistent);
    for (int step = 0; step < 4000; ++step) {
        const int op = pick(0, 9);
        // Below 50 leaves the step adds whatever was drawn, which also keeps the picks below from
        // an empty range. Above that, adds (4 in 10) outnumber removes (2 in 10), so the tree
        // tends to grow.
        if (live.size() < 50 || op < 4) {
            const AABB b = randomBox();
            const int id = tree.AddProxy(b);
            ASSERT_EQ(live.count(id), 0u);
            live[id] = b;
        } else if (op < 6) {
            auto it = std::next(live.begin(), pick(0, static_cast<int>(live.size()) - 1));
            tree.RemoveProxy(it->first);
            live.erase(it);
        } else {
            auto it = std::next(live.begin(), pick(0, static_cast<int>(live.size()) - 1));
            const TDVector2 d(Q(pick(-30, 30), 10), Q(pick(-30, 30), 10));
            const AABB moved(it->second.LowerBound + d, it->second.UpperBound + d);
            // The map keeps its key: a move must leave the leaf's id unchanged, whether or not the
            // fat box is replaced.
            tree.MoveProxy(it->first, moved, d);
            it->second = moved;
        }
        if (step % 250 == 0) {
            ASSERT_EQ(tree.Validate(), "") << "step " << step;
            const AABB q = Box(pick(-2000, 2000), pick(-2000, 2000), 0, 0);
            const AABB query(q.LowerBound, q.LowerBound + TDVector2(Q(pick(1, 800), 10), Q(pick(1, 800), 10)));
            std::vector<int> walked;
            tree.Query(query, [&](int id, const TreeNodeData& node) {
                EXPECT_TRUE(node.IsLeaf());
                walked.push_back(id);
                return true;
            });
            results.Clear();
            tree.Query(results, query, stack);
            EXPECT_EQ(results.ToArray(), walked);  // both walks visit in the same order
            std::set<int> expected;
            for (const auto& [id, box] : live) {
                (void)box;
                // Queries test the stored fat box, so the expectation does too; tight boxes would
                // miss leaves that only the margin or stretch brings into reach.
                if (TreeBoxesOverlap(tree.GetFatAABB(id), query)) expected.insert(id);
                // Every fat box still holds its tight box.
                EXPECT_TRUE(tree.GetFatAABB(id).Contains(box));
            }
            EXPECT_EQ(std::set<int>(walked.begin(), walked.end()), expected);
            // The set would hide a leaf visited twice; comparing the sizes exposes it.
            EXPECT_EQ(walked.size(), expected.size());
        }
    }
    EXPECT_EQ(tree.ProxyCount(), static_cast<int>(live.size()));
    // At most 4000 leaves could exist, and 1.44 * log2(4000) is about 17, well under 24.
    EXPECT_LE(tree.GetHeight(), 24);  // balanced: about 1.44 log2 of the leaf count at most
    results.Dispose();
    stack.Dispose();
}

TEST_F(Tree, AStoppingVisitEndsTheQuery) {
    for (int i = 0; i < 20; ++i) tree.AddProxy(Box(0, 0, 10, 10));
    int visits = 0;
    // All twenty boxes overlap the query. The visit returns true at counts 1 and 2 and false at 3,
    // so a higher count would mean the walk went on.
    tree.Query(Box(0, 0, 10, 10), [&](int, const TreeNodeData&) { return ++visits < 3; });
    EXPECT_EQ(visits, 3);
}

}  // namespace
}  // namespace sim
