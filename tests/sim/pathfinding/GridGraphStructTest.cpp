/*
 * Checks the node, grid and search-state structures that the path search works on: packed node
 * fields, neighbour tables, the copy a GridGraphStruct takes of a GridGraph, and the records a
 * PathHandlerStruct keeps between searches. The copy tests go from a drawn grid to a GridGraph to
 * a GridGraphStruct; changes are made in the graph, and Refresh must carry them into the copy. The
 * last tests draw random grids from fixed seeds and compare derived data with the nodes, then
 * whole searches with and without the lattice shortcut.
 */
#include "sim/pathfinding/GridGraphStruct.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/pathfinding/GridGraph.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/NavGraph.h"
#include "sim/pathfinding/PathFindDataStruct.h"
#include "sim/pathfinding/PathHandlerStruct.h"
#include "sim/pathfinding/PathTestGrid.h"

namespace sim {
namespace {

// The flags word holds walkable in bit 0, area in bits 1 to 17, tag in bits 19 to 23 and graph
// index in bits 24 to 31. Filling the fields and then changing them one at a time shows that a
// setter clears its own old bits and leaves its neighbours alone.
TEST(GridNodeStruct, FlagFieldsKeepToTheirBits) {
    GridNodeStruct n;
    n.SetWalkable(true);
    n.SetArea(GridNodeStruct::MaxArea);
    n.SetTag(31);
    n.SetGraphIndex(255);
    EXPECT_EQ(n.flags, 0xFFFBFFFFu);  // every bit but the unused bit 18
    n.SetArea(0);
    EXPECT_TRUE(n.Walkable());  // walkable, but in no area
    EXPECT_EQ(n.Area(), 0u);
    EXPECT_EQ(n.Tag(), 31u);
    EXPECT_EQ(n.GraphIndex(), 255u);
    n.SetArea(5);
    n.SetWalkable(false);
    n.SetTag(2);
    n.SetGraphIndex(1);
    EXPECT_EQ(n.flags, (5u << 1) | (2u << 19) | (1u << 24));
    // A penalty set here is not kept: Penalty() still reads 0.
    n.SetPenalty(99);
    EXPECT_EQ(n.Penalty(), 0u);

    // The index sits in the low 24 bits, so the 3 above them must be masked off. In a grid 10
    // wide, 37 is then x = 37 % 10 = 7 and z = 37 / 10 = 3.
    n.nodeInGridIndex = (3 << 24) | 37;
    EXPECT_EQ(n.NodeInGridIndex(), 37);
    int x = 0;
    int z = 0;
    n.GetXZ(10, x, z);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(z, 3);
}

TEST(GridNodeStruct, WorldPositionIsTheFixedPointProductWithEN3) {
    GridNodeStruct n;
    n.position = {1500, 2500, 0};
    const TDVector2 p = n.tandemWorldPosition();
    // 1500 * raw(EN3) and 2500 * raw(EN3): a little below 1.5 and 2.5.
    EXPECT_EQ(p.x.RawValue(), 6442450500LL);
    // raw(EN3) is 4294967, a thousandth of 2^32 cut to an integer, and 2500 * 4294967 =
    // 10737417500. The lost fraction is why 1500 thousandths compares below 3/2.
    EXPECT_EQ(p.y.RawValue(), 10737417500LL);
    EXPECT_LT(p.x, FP(3) / FP(2));
}

TEST(GridDirections, NeighbourOffsetsOfATenWideGrid) {
    // An offset is Dx + Dz * width. Directions 0 to 3 are the straight steps and 4 to 7 the
    // diagonals; direction 5 goes one right and one up, 1 + 10 = 11.
    const auto offsets = GridDirections::NeighbourOffsets(10);
    EXPECT_EQ(0 + offsets[5], 11);
    EXPECT_EQ(15 + offsets[0], 5);
    const std::array<int, 8> expected{-10, 1, 10, -1, -9, 11, 9, -11};
    EXPECT_EQ(offsets, expected);
    const std::array<std::uint32_t, 8> costs{1000, 1000, 1000, 1000, 1410, 1410, 1410, 1410};
    EXPECT_EQ(GridDirections::NeighbourCosts(false), costs);
    for (std::uint32_t c : GridDirections::NeighbourCosts(true)) EXPECT_EQ(c, 1000u);
    for (int d = 0; d < 8; ++d) EXPECT_EQ(GridDirections::Dx[d] + GridDirections::Dz[d] * 10, expected[d]) << d;
}

class GridCopy : public ::testing::Test {
protected:
    test::AsciiGrid ascii = test::MakeGrid({
        "..........",
        "...##.....",
        "..........",
    });
    // This is built from ascii and must stay declared after it, because members are initialised in
    // declaration order.
    GridGraph graph{0, ascii.authored.graphs[0], ascii.authored.originThousandths};
};

TEST_F(GridCopy, CopiesNodesTablesAndPlacement) {
    const GridGraphStruct copy(graph, TDVector2(FP::Half, FP::Half));
    ASSERT_TRUE(copy.IsCreated());
    EXPECT_EQ(copy.width, 10);
    EXPECT_EQ(copy.depth, 3);
    EXPECT_EQ(copy.nodeSize, FP::One);
    EXPECT_EQ(copy.neighbourOffsets, graph.neighbourOffsets);
    EXPECT_EQ(copy.neighbourCosts, graph.neighbourCosts);
    ASSERT_EQ(copy.gridNodeArray.size(), 30u);
    for (std::size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(copy.gridNodeArray[i].flags, graph.nodes[i].flags);
        EXPECT_EQ(copy.gridNodeArray[i].position, graph.nodes[i].position);
        EXPECT_EQ(copy.gridNodeArray[i].gridFlags, graph.nodes[i].gridFlags);
        EXPECT_EQ(copy.gridNodeArray[i].NodeInGridIndex(), static_cast<int>(i));
    }
    // Cell (3, 1) is drawn blocked: no connections; its neighbour (2, 1) loses direction 1.
    EXPECT_FALSE(copy.GetGridNode(13).Walkable());
    // The low eight bits of gridFlags hold one connection for each direction.
    EXPECT_EQ(copy.GetGridNode(13).gridFlags & 0xFF, 0);
    EXPECT_FALSE(copy.GetGridNode(12).HasConnectionInDirection(1));
    EXPECT_TRUE(copy.GetGridNode(12).HasConnectionInDirection(5));  // corner cut past (3, 1)
    // In thousandths, cell (2, 1) has its centre at 500 + 2 * 1000 and 500 + 1 * 1000.
    EXPECT_EQ(copy.GetGridNode(12).position, (Int3{2500, 1500, 0}));
}

TEST_F(GridCopy, RefreshFollowsTheManagedGraph) {
    GridGraphStruct copy(graph, TDVector2(FP::Half, FP::Half));
    GraphUpdateObject open;
    // The bounds run from (3, 1) to (5, 2) and so cover both blocked cells of the drawing, indices
    // 13 and 14.
    open.bounds = {TDVector2(FP(3), FP(1)), TDVector2(FP(5), FP(2))};
    open.updatePhysics = false;
    open.modifyWalkability = true;
    open.setWalkability = true;
    graph.UpdateArea(open, {});
    // The copy has its own nodes, so the change to the graph does not show until Refresh.
    EXPECT_FALSE(copy.GetGridNode(13).Walkable());
    copy.Refresh(graph);
    EXPECT_TRUE(copy.GetGridNode(13).Walkable());
    EXPECT_TRUE(copy.GetGridNode(12).HasConnectionInDirection(1));
}

TEST_F(GridCopy, CellLookupRoundsHalvesToEven) {
    // A placement of zero reduces the lookup to pure rounding, which is what the halves below
    // examine.
    GridGraphStruct copy(graph, TDVector2(FP::Zero, FP::Zero));
    EXPECT_EQ(copy.GetNodeXY(TDVector2(FP(5) / FP(2), FP(3) / FP(2))), (Int2{2, 2}));  // 2.5 -> 2, 1.5 -> 2
    EXPECT_EQ(copy.GetNodeXY(TDVector2(FP(7) / FP(2), FP(1) / FP(2))), (Int2{4, 0}));  // 3.5 -> 4, 0.5 -> 0
    EXPECT_EQ(copy.GetNodeIndex(Int2{9, 2}), 29);
    // Each axis needs its own bound: without one, x = 10 in row 0 would give index 10, which
    // belongs to cell (0, 1).
    EXPECT_EQ(copy.GetNodeIndex(Int2{10, 0}), -1);
    EXPECT_EQ(copy.GetNodeIndex(Int2{0, 3}), -1);
    EXPECT_EQ(copy.GetNodeIndex(Int2{-1, 0}), -1);
    EXPECT_EQ(copy.GetNodeIndex(TDVector2(FP(-1) / FP(2), FP::Zero)), 0);  // -0.5 rounds to -0
}

TEST(GridGraphStruct, RefusesAGraphThatIsNotAGrid) {
    struct PointGraph final : NavGraph {
        // The refusal message ends with this name, so the caller can see which kind of graph was
        // passed.
        std::string_view TypeName() const override { return "PointGraph"; }
    };
    try {
        const GridGraphStruct copy(PointGraph{}, TDVector2{});
        FAIL() << "expected a refusal";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "GridGraphStruct不支持寻路类型 PointGraph");
    }
}

TEST(PathHandlerStruct, ClearResetsEveryNodeButItsIndex) {
    PathHandlerStruct handler(9);
    EXPECT_EQ(handler.binaryHeapStruct.Capacity(), 9);
    for (int i = 0; i < 9; ++i) {
        PathNodeStruct& n = handler.GetPathNode(i);
        EXPECT_EQ(handler.GraphNodeIndex(n), i);
        // Each field gets a value that differs from its reset state, so one that is skipped by the
        // clearing calls shows up below.
        n.heapIndex = 2;
        n.g = 7;
        n.pathID = 3;
        handler.links[static_cast<std::size_t>(i)] = PathLink::From(5) | PathLink::Parented;
    }
    handler.binaryHeapStruct.SetNumberOfItems(3);
    handler.Clear();
    handler.ClearPathIDs();
    for (int i = 0; i < 9; ++i) {
        const PathNodeStruct& n = handler.GetPathNode(i);
        EXPECT_EQ(handler.GraphNodeIndex(n), i);
        EXPECT_EQ(handler.HeapIndex(i), PathNodeStruct::NotInHeap);
        EXPECT_EQ(n.g, 0u);
        EXPECT_EQ(handler.Link(i), 0u);
        EXPECT_EQ(handler.PathID(i), -1);
    }
    EXPECT_TRUE(handler.binaryHeapStruct.isEmpty());
}

TEST(PathHandlerStruct, EverySearchSeesUntouchedNodesThroughTheIdWrap) {
    PathHandlerStruct handler(4);
    // 70000 rounds exceed the 65536 values that 16 bits can hold, so an id counter that narrow is
    // carried past its wrap. Marks left by old searches must still not pass for marks of the
    // current one.
    for (int search = 0; search < 70000; ++search) {
        handler.BeginSearch();
        ASSERT_GT(handler.pathId, 0);
        for (int i = 0; i < 4; ++i) ASSERT_FALSE(handler.IsTouched(i)) << search;
        // Each node comes up again every fourth search, still holding the g of 5 and the link
        // written then. Touch has to wipe both on first contact, since BeginSearch is the only
        // call made between searches.
        PathNodeStruct& n = handler.Touch(search % 4);
        EXPECT_EQ(n.g, 0u);
        EXPECT_EQ(handler.Link(search % 4), 0u);
        n.g = 5;
        handler.links[static_cast<std::size_t>(search % 4)] = PathLink::From(2);
        EXPECT_TRUE(handler.IsTouched(search % 4));
        EXPECT_EQ(handler.HeapIndex(search % 4), PathNodeStruct::NotInHeap);
    }
}

TEST(RowDivider, MatchesIntegerDivisionForEveryWidthAndIndexRange) {
    // The widths include 1, powers of two and their neighbours, where a quotient found by other
    // means than division is most easily off by one.
    for (const int width : {1, 2, 3, 7, 100, 255, 256, 257, 1000, 4095, 65535, 65536, 1 << 20}) {
        const RowDivider row(width);
        // Around every multiple of the width in a small range, and spot indices up to 2^31 - 1.
        for (int index = 0; index < 3 * width + 3 && index < 200000; ++index) {
            ASSERT_EQ(row(index), index / width) << width << " " << index;
        }
        // The loop above stops at 200000, short of the first multiple of 1 << 20. The spot indices
        // width - 1, width and width + 1 test that boundary for the large widths too.
        for (const int index : {width - 1, width, width + 1, 65535, 65536, 1 << 24, (1 << 30) + 7, 2147483647}) {
            ASSERT_EQ(row(index), index / width) << width << " " << index;
        }
    }
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

// The search reads two things derived from the nodes: the open mask (connected directions with a
// walkable neighbour) and, on regular grids, positions from cell coordinates. Both must stay
// exactly what the nodes say.
TEST(DerivedGridData, OpenMaskAndLatticeFollowEveryUpdate) {
    // The fixed seed gives the same grid and the same updates on every run, so a failing round can
    // be repeated.
    std::mt19937 rng(5);
    std::vector<std::string> rows(12, std::string(15, '.'));
    for (auto& row : rows) {
        for (char& c : row) c = rng() % 4 == 0 ? '#' : '.';
    }
    const test::AsciiGrid ascii = test::MakeGrid(rows);
    GridGraph graph(0, ascii.authored.graphs[0], ascii.authored.originThousandths);
    const auto check = [](const GridView& v) {
        for (int i = 0; i < v.NodeCount(); ++i) {
            // The stored mask is compared with one worked out afresh from the nodes. A failed
            // ASSERT leaves just this lambda, and the test goes on with its next check.
            ASSERT_EQ(v.openMask[i], OpenMask(v.nodes, v.neighbourOffsets, i)) << i;
        }
        ASSERT_TRUE(v.lattice.regular);
        EXPECT_EQ(v.lattice.step, 1000);
    };
    GridGraphStruct copy(graph, TDVector2(FP::Half, FP::Half));
    check(graph.View());
    check(copy.View());
    for (int round = 0; round < 40; ++round) {
        GraphUpdateObject u;
        const int x = static_cast<int>(rng() % 15);
        const int z = static_cast<int>(rng() % 12);
        // The box is one to three cells wide and two deep. From x = 14 or z = 11 it reaches past
        // the 15 by 12 grid, so updates cut off by the border are covered.
        u.bounds = {TDVector2(FP(x), FP(z)), TDVector2(FP(x + 1 + static_cast<int>(rng() % 3)), FP(z + 2))};
        u.updatePhysics = false;
        u.modifyWalkability = true;
        u.setWalkability = rng() % 2 == 0;
        graph.UpdateArea(u, {});
        copy.Refresh(graph);
        check(graph.View());
        check(copy.View());
    }
    // A node moved off the lattice turns the shortcut off.
    graph.nodes[7].position.x += 1;
    // A shift of a single thousandth must be noticed, because positions worked out from cell
    // coordinates would then differ from the node's own.
    copy.Refresh(graph);
    EXPECT_FALSE(copy.View().lattice.regular);
}

TEST(DerivedGridData, SearchesGiveTheSameResultsWithAndWithoutTheLattice) {
    std::mt19937 rng(11);
    std::vector<std::string> rows(20, std::string(20, '.'));
    for (auto& row : rows) {
        for (char& c : row) c = rng() % 5 == 0 ? '#' : '.';
    }
    const test::AsciiGrid ascii = test::MakeGrid(rows);
    AstarPath* none = AstarPath::active();
    // The test relies on no core being active: the graphs are handed straight to PathJob::Execute.
    ASSERT_EQ(none, nullptr);
    GridGraph graph(0, ascii.authored.graphs[0], ascii.authored.originThousandths);
    // Areas come from the core's flood fill; a single region number is enough here.
    for (GridNode& n : graph.nodes) n.SetArea(n.Walkable() ? 1 : 0);
    std::vector<GridGraphStruct> fast;
    fast.emplace_back(graph, TDVector2(FP::Half, FP::Half));
    std::vector<GridGraphStruct> slow;
    slow.emplace_back(graph, TDVector2(FP::Half, FP::Half));
    // Clearing the flag by hand on an otherwise equal copy makes the lattice the one difference
    // between the two runs.
    slow[0].lattice.regular = false;
    PathHandlerStruct work(graph.NodeCount());
    int compared = 0;
    for (int i = 0; i < 200; ++i) {
        const PathType type = static_cast<PathType>(1 + i % 4);
        const TDVector2 s = test::Centre({static_cast<int>(rng() % 20), static_cast<int>(rng() % 20)});
        const TDVector2 e = test::Centre({static_cast<int>(rng() % 20), static_cast<int>(rng() % 20)});
        // Both runs of a round must get the same seed, or the searches that use it could end in
        // different places for reasons unrelated to the lattice.
        const std::uint32_t seed = rng() % 100000;
        std::vector<TDVector2> results[2];
        int k = 0;
        for (auto* graphs : {&fast, &slow}) {
            PathFindDataStruct d;
            d.pathType = type;
            d.startPos = s;
            d.endPos = e;
            d.seek = seed;
            d.searchLength = 5000;
            // The funnel comes every third round and the path type repeats every fourth, so twelve
            // rounds cover each pairing.
            d.modifier = i % 3 == 0 ? PathModifier::FunnelModifier : 0;
            d.pathHandler = &work;
            try {
                PathJob::Execute(d, *graphs);
            } catch (const std::exception&) {
                // A search that throws counts as an empty result, so the two runs also have to
                // agree on failing.
                d.returnList.clear();
            }
            results[k++] = d.returnList;
        }
        EXPECT_EQ(results[0], results[1]) << i;
        compared += results[0].empty() ? 0 : 1;
    }
    // Two empty results compare equal, so this count keeps the test from passing on failures
    // alone.
    EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace sim
