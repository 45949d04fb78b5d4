/*
 * Checks the walkable grid behind path finding: area numbering, connections between cells,
 * position lookup and updates at run time. Load builds the grid from text rows, and the tests read
 * it either directly through core or by position through finder. An update is queued with
 * UpdateGraphs and is certain to be applied after FlushGraphUpdates; areas stay correct only if it
 * also asks for a flood fill. The last test loads a grid from a file instead.
 */
#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "platform/engine/AssetStore.h"
#include "sim/pathfinding/PathTestWorld.h"

namespace sim {
namespace {

using test::MakeGrid;
using test::PathWorld;

class GridCore : public PathWorld {
protected:
    std::uint32_t AreaAt(int x, int z) { return core->gridGraph(0)->GetNode(x, z)->Area(); }
    bool WalkableAt(int x, int z) { return core->gridGraph(0)->GetNode(x, z)->Walkable(); }

    // Builds an update that sets walkability directly. With updatePhysics off, the scene is not
    // asked, so the outcome depends only on the arguments.
    static GraphUpdateObject SetWalkable(TDVector2 min, TDVector2 max, bool walkable, bool floodFill) {
        GraphUpdateObject u;
        u.bounds = {min, max};
        u.updatePhysics = false;
        u.modifyWalkability = true;
        u.setWalkability = walkable;
        u.requiresFloodFill = floodFill;
        return u;
    }
};

TEST_F(GridCore, AreasAreNumberedInCellOrderAndUnwalkableCellsHaveNone) {
    // Rows are written top to bottom, so the last string is z = 0. Numbering therefore starts in
    // the bottom row, and the wall at z = 1 separates area 1 from areas 2 and 3 above it.
    Load(MakeGrid({
        "..#..",
        "..#..",
        "#####",
        "....#",
    }));
    EXPECT_EQ(AreaAt(0, 0), 1u);
    EXPECT_EQ(AreaAt(3, 0), 1u);
    EXPECT_EQ(AreaAt(0, 2), 2u);
    EXPECT_EQ(AreaAt(1, 3), 2u);
    EXPECT_EQ(AreaAt(3, 2), 3u);
    EXPECT_EQ(AreaAt(4, 3), 3u);
    EXPECT_EQ(AreaAt(4, 0), 0u);
    EXPECT_EQ(AreaAt(2, 2), 0u);
    for (const GridNode& n : core->gridGraph(0)->nodes) EXPECT_EQ(n.GraphIndex(), 0u);
}

TEST_F(GridCore, DiagonalsCutACornerOnlyWhenTheGraphAllowsIt) {
    for (const bool cut : {true, false}) {
        // The bottom row is the second string, which puts the blocked cell at (0, 0).
        Load(MakeGrid({"..", "#."}, cut));
        const GridNode* n = core->gridGraph(0)->GetNode(1, 0);
        EXPECT_EQ(n->HasConnectionInDirection(6), cut) << cut;  // (1,0) -> (0,1) past the blocked (0,0)
        EXPECT_TRUE(n->HasConnectionInDirection(2));
        EXPECT_FALSE(n->HasConnectionInDirection(3));
        EXPECT_FALSE(n->HasConnectionInDirection(0));  // border: never outward
    }
}

TEST_F(GridCore, NodeFinderAnswersCellAreaAndWalkability) {
    // Islands at x = 0, 2, ..., 14 get areas 1 to 8; the last two cells area 9.
    Load(MakeGrid({".#.#.#.#.#.#.#.#.."}));
    // Code elsewhere can reach the finder through this static instance, so it must be the one the
    // fixture holds.
    ASSERT_EQ(AstarFindNode::Instance(), finder.get());
    const auto at = [](FP x) { return TDVector2(x, FP::Half); };
    EXPECT_EQ(finder->GetNode(at(FP(12) + FP::Half)), core->gridGraph(0)->GetNode(12, 0));
    EXPECT_EQ(finder->GetPosArea(at(FP(12) + FP::Half)), 7u);
    EXPECT_TRUE(finder->GetPosCanWalk(at(FP(12) + FP::Half)));
    EXPECT_EQ(finder->GetPosArea(at(FP(14) + FP::Half)), 8u);
    EXPECT_FALSE(finder->GetPosCanWalk(at(FP(14) + FP::Half)));  // walkable, but area 8
    // A blocked cell reports area 0, while a position off the grid reports NoArea; neither can be
    // walked on.
    EXPECT_EQ(finder->GetPosArea(FP(1) + FP::Half, FP::Half), 0u);
    EXPECT_FALSE(finder->GetPosCanWalk(at(FP(1) + FP::Half)));
    // The last column is x = 17 (centre 17.5); half a unit past its edge is off the grid.
    EXPECT_NE(finder->GetNode(at(FP(17) + FP(9) / FP(10))), nullptr);
    EXPECT_EQ(finder->GetNode(at(FP(18) + FP::Half)), nullptr);
    EXPECT_EQ(finder->GetPosArea(at(FP(18) + FP::Half)), AstarFindNode::NoArea);
    EXPECT_FALSE(finder->GetPosCanWalk(at(FP(18) + FP::Half)));
    EXPECT_EQ(finder->GetNode(TDVector2(FP::Half, -FP::One)), nullptr);
    EXPECT_EQ(finder->gridGraph()->width, 18);
    EXPECT_EQ(finder->gridGraph()->depth, 1);

    // Comes last because the checks above need the core; the finder itself outlives it.
    core.reset();
    EXPECT_EQ(finder->GetNode(at(FP::Half)), nullptr);  // no core: no answer
}

TEST_F(GridCore, AWallUpdateSplitsTheAreaAndReopeningJoinsIt) {
    Load(MakeGrid({
        "......",
        "......",
        "......",
    }));
    EXPECT_EQ(AreaAt(5, 0), 1u);
    // The bounds end at x = 3 but only touch column 3, so just column 2 is blocked. That cuts the
    // grid in two, and the fill renumbers the right side as area 2.
    core->UpdateGraphs(SetWalkable(TDVector2(FP(2), FP(0)), TDVector2(FP(3), FP(3)), false, true));
    core->FlushGraphUpdates();
    EXPECT_FALSE(WalkableAt(2, 1));
    EXPECT_EQ(AreaAt(2, 1), 0u);
    EXPECT_EQ(AreaAt(1, 2), 1u);
    EXPECT_EQ(AreaAt(3, 0), 2u);
    EXPECT_FALSE(core->gridGraph(0)->GetNode(1, 1)->HasConnectionInDirection(1));
    EXPECT_FALSE(core->gridGraph(0)->GetNode(1, 1)->HasConnectionInDirection(5));

    core->UpdateGraphs(SetWalkable(TDVector2(FP(2), FP(0)), TDVector2(FP(3), FP(3)), true, true));
    core->FlushGraphUpdates();
    EXPECT_EQ(AreaAt(5, 2), 1u);
    EXPECT_TRUE(core->gridGraph(0)->GetNode(1, 1)->HasConnectionInDirection(1));
}

// Walkability and area are separate: opening a cell changes only the first. The finder requires a
// usable area as well, so the cell can't be used until a flood fill reaches it.
TEST_F(GridCore, ACellOpenedWithoutFloodFillIsWalkableInNoArea) {
    Load(MakeGrid({"..#.."}));
    core->UpdateGraphs(SetWalkable(TDVector2(FP(2), FP(0)), TDVector2(FP(3), FP(1)), true, false));
    core->FlushGraphUpdates();
    EXPECT_TRUE(WalkableAt(2, 0));
    EXPECT_EQ(AreaAt(2, 0), 0u);
    EXPECT_EQ(AreaAt(3, 0), 2u);
    const TDVector2 pos(FP(2) + FP::Half, FP::Half);
    EXPECT_EQ(finder->GetPosArea(pos), 0u);
    EXPECT_FALSE(finder->GetPosCanWalk(pos));
}

TEST_F(GridCore, RecheckedCellsAskTheSceneAndFollowUpsRunInOrder) {
    Load(MakeGrid({
        "#####",
        "#####",
        "#####",
    }));
    // The scene now has a collider only over column 0.
    int asked = 0;
    // The callback returns whether the cell is walkable, and counts its calls to show how many
    // cells were rechecked.
    core->SetCellRecheck([&asked](const GridGraph&, int x, int) {
        ++asked;
        return x != 0;
    });
    GraphUpdateObject open = SetWalkable(TDVector2(FP(1), FP(1)), TDVector2(FP(2), FP(2)), true, true);
    GraphUpdateObject around;
    // The bounds reach past the grid on all sides and must be cut to its 5 by 3 cells, which gives
    // the 15 calls expected below.
    around.bounds = {TDVector2(FP(-1), FP(-1)), TDVector2(FP(5), FP(4))};
    around.updatePhysics = true;
    around.modifyWalkability = false;
    // Linked by plain pointer, so around has to stay alive until the flush has run. It must run
    // second: it rechecks the cell that open has just set.
    open.nextGraphUpdateObject = &around;
    core->UpdateGraphs(open);
    core->FlushGraphUpdates();
    EXPECT_EQ(asked, 15);
    for (int z = 0; z < 3; ++z) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(WalkableAt(x, z), x > 0) << x << "," << z;
    }
    EXPECT_EQ(AreaAt(1, 0), 1u);

    // Without a recheck an update that only rechecks changes nothing.
    core->SetCellRecheck({});
    core->UpdateGraphs(around);
    core->FlushGraphUpdates();
    EXPECT_TRUE(WalkableAt(1, 1));
    EXPECT_FALSE(WalkableAt(0, 1));
}

TEST_F(GridCore, BatchedUpdatesWaitForTheIntervalOrAFlush) {
    Load(MakeGrid({"....."}));
    double now = 10.0;
    // The clock is read through a reference, so the test moves time on by assigning to now.
    core->SetRealTimeSource([&now] { return now; });
    core->batchGraphUpdates = true;
    core->graphUpdateBatchingInterval = 0.5;
    core->UpdateGraphs(SetWalkable(TDVector2(FP(0), FP(0)), TDVector2(FP(1), FP(1)), false, true));
    EXPECT_FALSE(WalkableAt(0, 0));  // first batch: interval long passed
    now = 10.2;
    core->UpdateGraphs(SetWalkable(TDVector2(FP(1), FP(0)), TDVector2(FP(2), FP(1)), false, true));
    // Only 0.2 of the 0.5 second interval has passed, so the update stays queued until the flush,
    // which ignores the interval.
    EXPECT_TRUE(WalkableAt(1, 0));
    EXPECT_TRUE(core->IsAnyGraphUpdateQueued());
    core->FlushGraphUpdates();
    EXPECT_FALSE(WalkableAt(1, 0));
    EXPECT_FALSE(core->IsAnyGraphUpdateQueued());
}

TEST_F(GridCore, LoadsTheSceneGridFromItsAsset) {
    const testcommon::TempFolder root("pathgrid");
    root.Write("Assets/Scenes/Level_2/grid.txt", "pathgrid 1\norigin 10.5 -4.5\ngraph 0 width=3 depth=2\n..#\n...\nend\n");
    const engine::AssetStore assets(root.Path());
    const AuthoredGrid grid = AstarPath::LoadGrid(assets, "Level_2");
    Load(grid);
    EXPECT_EQ(finder->leftBottomNodePos, TDVector2(FP(21) / FP(2), FP(-9) / FP(2)));
    // Node positions are in thousandths. The origin is the position of cell (0, 0), so cell (2, 1)
    // lies at 10.5 + 2 = 12.5 and -4.5 + 1 = -3.5.
    EXPECT_EQ(core->gridGraph(0)->GetNode(2, 1)->position, (Int3{12500, -3500, 0}));
    // The blocked cell stands in the first text row, which is the upper one, z = 1; the cell below
    // it is open.
    EXPECT_FALSE(finder->GetPosCanWalk(TDVector2(FP(12) + FP::Half, FP(-3) - FP::Half)));
    EXPECT_TRUE(finder->GetPosCanWalk(TDVector2(FP(12) + FP::Half, FP(-4) - FP::Half)));
    try {
        (void)AstarPath::LoadGrid(assets, "Missing");
        ADD_FAILURE();
    } catch (const GridFileError& e) {
        // The message names the asset with dots in place of slashes.
        EXPECT_STREQ(e.what(), "grid file Assets.Scenes.Missing.grid.txt not found");
    }
}

}  // namespace
}  // namespace sim
