// The drop-spot job: which spots the items of a chest land on, on a small grid with walls and
// obstacles, at once and queued on the physics task; the free-spot search for new objects and
// the path-graph update when a collider opens or closes cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "LockstepTestWorld.h"
#include "sim/lockstep/SimulationServerCommunicator.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/LegalPosition.h"
#include "sim/lockstep/TDColliderBounds.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemGetItemPositionFromTreasureExecuteData.h"
#include "sim/lockstep/TandemGetMaterialPositionFromPropertyHolderExecuteData.h"
#include "sim/math/TDRandom.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/GridFile.h"
#include "sim/physics/TDPhysics2D.h"

namespace sim::test {
namespace {

using Spot = std::pair<int, int>;  // cell of a spot

// Rows drawn top first; cell (x, z) has its centre at (x + 0.5, z + 0.5).
AuthoredGrid Grid(const std::vector<std::string>& rows) {
    // The width comes from the first row, so the list must not be empty and every row must be as
    // long as the first. The origin of 500 thousandths is the centre of cell (0, 0), the same
    // half-cell shift that Centre adds.
    AuthoredGrid grid;
    grid.originThousandths = {500, 500};
    AuthoredGraph g;
    g.width = static_cast<int>(rows.front().size());
    g.depth = static_cast<int>(rows.size());
    g.walkable.assign(static_cast<std::size_t>(g.width * g.depth), 0);
    for (int z = 0; z < g.depth; ++z) {
        for (int x = 0; x < g.width; ++x) {
            // Cells are stored from the bottom row up while the drawing starts at the top, so the
            // row index is flipped. With five rows, the fourth string is z = 5 - 1 - 3 = 1. Only
            // '#' makes a wall; any other character is walkable.
            g.walkable[static_cast<std::size_t>(x + z * g.width)] =
                rows[static_cast<std::size_t>(g.depth - 1 - z)][static_cast<std::size_t>(x)] == '#' ? 0 : 1;
        }
    }
    grid.graphs.push_back(std::move(g));
    return grid;
}

TDVector2 Centre(int x, int z) { return {FP(x) + FP::Half, FP(z) + FP::Half}; }

// Fixture for direct and queued searches. A test calls Load first, then Obstacle as needed, then
// Start, because the frame run in Start is what brings the rocks into the physics world. Tests
// about walls and areas alone leave Start out and work on the path graph only.
class DropSpot : public ::testing::Test {
protected:
    void SetUp() override {
        scene = &world.AddScene("Level");
        // The job draws from the global random stream, so each test begins at the same point of
        // it, whichever tests ran before.
        TDRandom::RandomSeed = 77;
        TDRandom::Init();
    }
    void Load(const std::vector<std::string>& rows) {
        const AuthoredGrid grid = Grid(rows);
        // The old path core goes before the finder is replaced, and the new one is made after it.
        // Without the reset, make_unique would build the second core while the first still lives.
        core.reset();
        finder = std::make_unique<AstarFindNode>(grid);
        core = std::make_unique<AstarPath>(grid);
    }
    // An obstacle box of one cell on the Default layer.
    void Obstacle(int x, int z) {
        engine::GameObject& o = world.World().CreateObject("Rock", *scene);
        // The one-by-one box is centred on the cell and so reaches its edges. A box of the same
        // size in the next cell touches it, which ObstaclesBlockTheirSpots relies on.
        o.AddComponent<TDTransform2D>().SetPosition(Centre(x, z));
        o.AddComponent<TDBoxCollider2D>().size = TDVector2(FP(1), FP(1));
    }
    // The manager (and with it the physics world with the scene's colliders) after one frame.
    void Start() {
        engine::GameObject& o = world.World().CreateObject("Manager", *scene);
        o.AddComponent<MySimulationServerCommunicator>();
        manager = &o.AddComponent<MyTandemManager>();
        // The manager keeps the address of the room, and the room must be in place before the
        // first frame runs.
        manager->services.room = &room;
        room.players = {{1, "me", true}};
        world.Frame();
        // Seeded again after the frame, so that draws made while the manager starts up cannot
        // shift the ones a test depends on.
        TDRandom::RandomSeed = 77;
        TDRandom::Init();
    }
    // Runs the job directly on the calling thread and turns each position into its cell. Order and
    // repeats are kept, so a test can count the items that share a spot. Left at NoArea, the job
    // gets no area from the caller.
    std::vector<Spot> Drop(int x, int z, int items, std::uint32_t area = TandemGetItemPositionFromTreasureExecuteData::NoArea) {
        TandemGetItemPositionFromTreasureExecuteData job;
        job.treasurePos = Centre(x, z);
        job.itemNum = items;
        job.defaultArea = area;
        std::vector<Spot> out;
        // Floor comes before the conversion, so a position left of or below the grid keeps its own
        // cell: -0.5 belongs to cell -1, not 0.
        for (const TDVector2& p : job.Calculate(0)) out.push_back({FP::Floor(p.x).AsInt(), FP::Floor(p.y).AsInt()});
        return out;
    }
    // For results whose order depends on the draws. Repeats vanish here, so a test that cares
    // about them must also check the size or count the spots.
    static std::set<Spot> Set(const std::vector<Spot>& v) { return {v.begin(), v.end()}; }

    FakeRoom room;  // outlives the world and its manager
    TestWorld world;
    engine::Scene* scene = nullptr;
    MyTandemManager* manager = nullptr;
    // Members are destroyed from the last to the first: the path core, then the finder, then the
    // world and at the end the room. That is the same core-before-finder order as in Load.
    std::unique_ptr<AstarFindNode> finder;
    std::unique_ptr<AstarPath> core;
};

// Two ways for a chest to have no usable node: on the wall at (1, 1), and at (9, 9), outside the 5
// by 3 grid. The number of spots must still equal the number of items, so whole lists are
// compared, repeats included.
TEST_F(DropSpot, AChestOnNoWalkableNodePutsEveryItemOnItself) {
    Load({".....", ".#...", "....."});
    EXPECT_EQ(Drop(1, 1, 3), (std::vector<Spot>{{1, 1}, {1, 1}, {1, 1}})) << "a wall cell has area 0";
    EXPECT_EQ(Drop(9, 9, 2), (std::vector<Spot>{{9, 9}, {9, 9}})) << "no node at all";
}

TEST_F(DropSpot, ThreeItemsTakeTheRowBelowAndAFourthSkipsToTheNeighbours) {
    Load({".......", ".......", ".......", ".......", "......."});
    const std::vector<Spot> three = Drop(3, 2, 3);
    EXPECT_EQ(Set(three), (std::set<Spot>{{2, 1}, {3, 1}, {4, 1}}));
    const std::vector<Spot> four = Drop(3, 2, 4);
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(Set(four).size(), 4u);
    // Which four of the eight neighbours are taken depends on the draws, so only the rules are
    // checked: at most one cell away on each axis, and never the chest's own cell.
    for (const Spot& s : four) {
        EXPECT_LE(std::abs(s.first - 3), 1);
        EXPECT_LE(std::abs(s.second - 2), 1);
        EXPECT_NE(s, (Spot{3, 2}));
    }
}

// The same seed must give the same spots in the same order, so the lists are compared without
// sorting them. The last part uses up one value of the Normal stream before the drop; the shifted
// draws then give another list for this seed.
TEST_F(DropSpot, TheDrawOrderFollowsTheNormalStream) {
    Load({".......", ".......", ".......", ".......", "......."});
    TDRandom::RandomSeed = 5;
    TDRandom::Init();
    const std::vector<Spot> first = Drop(3, 2, 6);
    TDRandom::RandomSeed = 5;
    TDRandom::Init();
    EXPECT_EQ(Drop(3, 2, 6), first);
    TDRandom::RandomSeed = 5;
    TDRandom::Init();
    (void)TDRandom::Range(0, 8, RandomSeedType::Normal);
    EXPECT_NE(Drop(3, 2, 6), first) << "one draw earlier, other spots";
}

TEST_F(DropSpot, SpotsOfAnotherAreaAreRefusedAndTheRestLandOnTheChest) {
    // Only the chest's two neighbours in its corridor share its area.
    Load({"#####", "#...#", "#####"});
    // The corridor holds cells 1 to 3 of row 1, with the chest in the middle. Five items get the
    // two free neighbours once each, and the remaining three fall back to the chest: 1 + 1 + 3 =
    // 5.
    const std::vector<Spot> spots = Drop(2, 1, 5);
    ASSERT_EQ(spots.size(), 5u);
    EXPECT_EQ(std::count(spots.begin(), spots.end(), Spot{2, 1}), 3);
    EXPECT_EQ(std::count(spots.begin(), spots.end(), Spot{1, 1}), 1);
    EXPECT_EQ(std::count(spots.begin(), spots.end(), Spot{3, 1}), 1);
}

TEST_F(DropSpot, AGivenAreaSkipsTheNodeLookUpOfTheCandidates) {
    Load({"#####", "#...#", "#####"});
    // Taken from the finder rather than written as a number, so the test does not depend on how
    // areas are numbered.
    const std::uint32_t area = finder->GetPosArea(Centre(2, 1));
    // Every offset passes the area test: the row below (walls) is taken.
    EXPECT_EQ(Set(Drop(2, 1, 3, area)), (std::set<Spot>{{1, 0}, {2, 0}, {3, 0}}));
    // Another area than the chest's fails the first two searches; the forced one looks nodes up.
    const std::vector<Spot> spots = Drop(2, 1, 2, area + 1);
    // Now the spots are the two walkable corridor cells and not the walls of the row below, which
    // shows that the nodes were looked up this time.
    EXPECT_EQ(Set(spots), (std::set<Spot>{{1, 1}, {3, 1}}));
}

TEST_F(DropSpot, ObstaclesBlockTheirSpots) {
    Load({".......", ".......", ".......", ".......", "......."});
    // Placed before Start, so that the rock is part of the scene when the physics world comes up.
    Obstacle(2, 1);
    Start();
    // The row below is blocked at one spot: the three items go to the free neighbours.
    const std::vector<Spot> spots = Drop(3, 2, 3);
    ASSERT_EQ(spots.size(), 3u);
    for (const Spot& s : spots) {
        EXPECT_NE(s, (Spot{2, 1}));
        EXPECT_NE(s, (Spot{3, 1})) << "touching the rock's box counts";
    }
}

TEST_F(DropSpot, QueuedOnThePhysicsTaskTheSpotsComeBackOnTheMainThreadAfterTheStep) {
    Load({".......", ".......", ".......", ".......", "......."});
    Start();
    // The queue is given the address of this local job, so the job must live until it has been
    // delivered. Both updates below happen before it goes out of scope.
    TandemGetItemPositionFromTreasureExecuteData job;
    job.treasurePos = Centre(3, 2);
    job.itemNum = 3;
    // Being optional, it tells "not called yet" apart from "called with no spots". The callback
    // copies the spots out, as a span owns nothing.
    std::optional<std::vector<TDVector2>> got;
    bool delivered = false;
    job.callBack = [&](std::span<const TDVector2> spots) { got.emplace(spots.begin(), spots.end()); };
    job.onDelivered = [&](TandemGetItemPositionFromTreasureExecuteData& j) { delivered = &j == &job; };
    ASSERT_TRUE(manager->Lockstep()->IsAsyncUpdate());
    // Jobs are queued between physics tasks (inside a tick); the warm-up's last task may still run.
    manager->Lockstep()->WaitPhysics();
    TDPhysics2D::Instance()->AddExecuteInThread(&job);
    // The first update starts the step whose task does the search; the second joins that task and
    // hands out the result. A single update is therefore not enough to see any spots.
    manager->Lockstep()->ForceSetSimulationStateRunning();
    ASSERT_TRUE(manager->Lockstep()->NewUpdate(true));
    EXPECT_FALSE(got) << "searched on the task, not yet delivered";
    ASSERT_TRUE(manager->Lockstep()->NewUpdate(true));  // joins the task and delivers first
    ASSERT_TRUE(got);
    EXPECT_TRUE(delivered);
    std::set<Spot> cells;
    for (const TDVector2& p : *got) cells.insert({FP::Floor(p.x).AsInt(), FP::Floor(p.y).AsInt()});
    EXPECT_EQ(cells, (std::set<Spot>{{2, 1}, {3, 1}, {4, 1}}));
}

// The free-spot search: a character of one cell at the centre of cell (3, 2) places objects of
// half a cell; the neighbour cells lie one cell away (three cells times a third, just short).
class SpotSearch : public DropSpot {
protected:
    // Searches at once instead of queueing, so the callback has filled the local list by the time
    // the call returns. A lone search leaves the order of its spots as given, and the tests
    // compare it.
    std::vector<Spot> Search(FP rotation, int n, bool canCenter, int x = 3, int z = 2) {
        std::vector<Spot> out;
        LegalPosition::CalculateLegalPosition(
            Centre(x, z), TDVector2(FP(1), FP(1)), rotation, TDVector2(FP::Half, FP::Half), n,
            [&out](std::span<const TDVector2> spots) {
                for (const TDVector2& p : spots) out.push_back({FP::Floor(p.x).AsInt(), FP::Floor(p.y).AsInt()});
            },
            1, true, canCenter, LegalPositionRequest::LookUpArea, 0);
        return out;
    }
};

TEST_F(SpotSearch, TheFacingSectorOrdersTheNeighbours) {
    Load({".......", ".......", ".......", ".......", "......."});
    Start();
    struct Case {
        const char* name;
        FP rotation;
        int n;
        bool canCenter;
        std::vector<Spot> spots;
    };
    // The cases fit eight rows of 45 degrees: 10 falls in row 0, 180 / 45 is row 4, and -30 counts
    // as 330, which falls in row 7. By the same sum 360 would be row 8, one past the end, and it
    // throws instead of wrapping to 0.
    const Case cases[] = {
        {"facing 10: centre, then (1, 0) and (1, 1)", FP(10), 3, true, {{3, 2}, {4, 2}, {4, 3}}},
        {"facing -30 is row 7", FP(-30), 2, false, {{4, 1}, {4, 2}}},
        {"facing 180 is row 4", FP(180), 2, false, {{2, 2}, {2, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Search(c.rotation, c.n, c.canCenter), c.spots) << c.name;
    EXPECT_THROW((void)Search(FP(360), 1, false), std::out_of_range);
}

TEST_F(SpotSearch, BlockedNeighboursAndUnwalkableOriginsGiveCopiesOfTheOrigin) {
    Load({".......", ".......", ".......", "...#...", "......."});
    for (int x = 2; x <= 4; ++x) {
        for (int z = 1; z <= 3; ++z) {
            // Eight rocks ring cell (3, 2) and leave the cell itself free. The map also has a wall
            // at (3, 1), used below as an origin that cannot be walked on.
            if (x != 3 || z != 2) Obstacle(x, z);
        }
    }
    Start();
    EXPECT_EQ(Search(FP(0), 3, false), (std::vector<Spot>{{3, 2}, {3, 2}, {3, 2}}));
    EXPECT_EQ(Search(FP(0), 2, true), (std::vector<Spot>{{3, 2}, {3, 2}})) << "the free centre, then the fill";
    EXPECT_EQ(Search(FP(0), 2, true, 3, 1), (std::vector<Spot>{{3, 1}, {3, 1}})) << "a wall cell has area 0";
}

TEST_F(SpotSearch, QueuedSearchesOfOneStepNeverShareASpot) {
    Load({".......", ".......", ".......", ".......", "......."});
    Start();
    manager->Lockstep()->WaitPhysics();
    // One inner list per search, so the test can tell that both callbacks ran and not only how
    // many spots came in all.
    std::vector<std::vector<TDVector2>> got;
    for (int i = 0; i < 2; ++i) {
        LegalPosition::CalculateLegalPosition(
            Centre(3, 2), TDVector2(FP(1), FP(1)), FP(0), TDVector2(FP::Half, FP::Half), 3,
            [&got](std::span<const TDVector2> spots) { got.emplace_back(spots.begin(), spots.end()); }, 1, false, true,
            LegalPositionRequest::LookUpArea, 0);
    }
    EXPECT_TRUE(got.empty()) << "queued";
    manager->Lockstep()->ForceSetSimulationStateRunning();
    ASSERT_TRUE(manager->Lockstep()->NewUpdate(true));
    ASSERT_TRUE(manager->Lockstep()->NewUpdate(true));
    ASSERT_EQ(got.size(), 2u);
    std::set<Spot> cells;
    for (const auto& spots : got) {
        for (const TDVector2& p : spots) cells.insert({FP::Floor(p.x).AsInt(), FP::Floor(p.y).AsInt()});
    }
    // Two searches of three spots from the same origin, both allowed to use the centre, must give
    // six different cells. The second search therefore has to see what the first one took, the
    // centre included.
    EXPECT_EQ(cells.size(), 6u);
}

TEST_F(SpotSearch, BoundsAreWholeCellsAndAGraphUpdateClosesAndOpensThem) {
    // The box runs from (0.2, -0.5) to (1.5, 2). Lower bounds go down and upper bounds go up to
    // whole numbers, so it becomes (0, -1) to (2, 2); the 2 that is already whole stays.
    AABB box(TDVector2(FP(1) / FP(5), FP(-1) / FP(2)), TDVector2(FP(3) / FP(2), FP(2)));
    LegalPosition::GetDeterminedBounds(box);
    EXPECT_EQ(box.LowerBound, TDVector2(FP(0), FP(-1)));
    EXPECT_EQ(box.UpperBound, TDVector2(FP(2), FP(2)));

    Load({".....", ".....", "....."});
    int areaRefreshes = 0;
    LegalPosition::updateArea = [&areaRefreshes] { ++areaRefreshes; };
    const AABB cell(TDVector2(FP(2), FP(1)), TDVector2(FP(3), FP(2)));
    // The bounds cover exactly cell (2, 1). Closing it must give it area 0, the value for an
    // unwalkable cell, and opening it must give it a real area again. The refresh hook runs once
    // per call, in both directions.
    LegalPosition::ApplyPathFinderGraph(cell, false, true);
    EXPECT_EQ(finder->GetPosArea(Centre(2, 1)), 0u);
    LegalPosition::ApplyPathFinderGraph(cell, true, true);
    EXPECT_NE(finder->GetPosArea(Centre(2, 1)), 0u);
    EXPECT_EQ(areaRefreshes, 2);
    // The hook is static and captures a local counter by reference, so it must be cleared before
    // the test returns.
    LegalPosition::updateArea = nullptr;
}

// Direct drops: a denser grid (0.7 apart) whose used cells are shared by the drops of a level.
class MaterialSpot : public DropSpot {
protected:
    using Offset = std::pair<int, int>;  // in steps of 0.7 from the drop point
    // Hides the base class's Drop. The drop point is fixed at cell (4, 4), and the job gets the
    // address of the shared list, so a second call in the same test sees the cells used by the
    // first.
    std::vector<Offset> Drop(int items) {
        TandemGetMaterialPositionFromPropertyHolderExecuteData job;
        job.treasurePos = Centre(4, 4);
        job.itemNum = items;
        job.usedAABBList = &used;
        const FP d = TandemGetMaterialPositionFromPropertyHolderExecuteData::NewItemDeltaDistance();
        std::vector<Offset> out;
        for (const TDVector2& p : job.Calculate(0)) {
            const TDVector2 o = p - Centre(4, 4);
            const Offset k{(o.x / d).AsInt(), (o.y / d).AsInt()};
            // Multiplying the step counts back must give the exact position. This catches a spot
            // off the grid as well as a division that was cut to the wrong step.
            EXPECT_EQ(TDVector2(d * FP(k.first), d * FP(k.second)) + Centre(4, 4), p) << "spots lie on the grid";
            out.push_back(k);
        }
        return out;
    }
    std::vector<AABB> used;
};

// The corners of ring 1 and every second spot of ring 3. Neighbours in these sets are two steps,
// about 1.4, apart. Together they hold 4 + 12 = 16 spots, the most that one drop can spread over.
const std::set<std::pair<int, int>> kCorners{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
const std::set<std::pair<int, int>> kRing3Checker{{-3, -3}, {-1, -3}, {1, -3}, {3, -3}, {-3, -1}, {3, -1},
                                                  {-3, 1},  {3, 1},   {-3, 3}, {-1, 3}, {1, 3},  {3, 3}};

TEST_F(MaterialSpot, TheSpacingAndTheRingsArePinned) {
    // The raw value is pinned because spots must match to the last bit: 3006476900 / 2^32 is just
    // under 0.7.
    EXPECT_EQ(TandemGetMaterialPositionFromPropertyHolderExecuteData::NewItemDeltaDistance().RawValue(), 3006476900LL);
    // The list goes ring by ring, each from the lowest row up: 8 offsets in ring 1 (0 to 7), 16 in
    // ring 2 (8 to 23) and 24 in ring 3 (24 to 47).
    const auto& rings = TandemGetMaterialPositionFromPropertyHolderExecuteData::NewBaseItemPostionList();
    const std::vector<std::array<int, 2>> ring1(rings.begin(), rings.begin() + 8);
    EXPECT_EQ(ring1, (std::vector<std::array<int, 2>>{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}));
    EXPECT_EQ(rings[8], (std::array<int, 2>{-2, -2}));
    EXPECT_EQ(rings[24], (std::array<int, 2>{-3, -3}));
    EXPECT_EQ(rings[47], (std::array<int, 2>{3, 3}));
}

TEST_F(MaterialSpot, OpenGroundTakesCornersThenTheRing3CheckerboardWithoutOverlap) {
    Load(std::vector<std::string>(9, "........."));
    struct Case {
        int items;
        bool cornersOnly;  // else ring-3 spots, or both once 10 or more
    };
    for (const Case c : {Case{1, true}, Case{4, true}, Case{5, false}, Case{6, false}, Case{7, false}, Case{9, false},
                         Case{10, false}, Case{16, false}, Case{19, false}}) {
        // Each case starts as a new level; otherwise the spots of the case before would push this
        // one outwards.
        used.clear();
        const std::vector<Offset> spots = Drop(c.items);
        ASSERT_EQ(spots.size(), static_cast<std::size_t>(c.items)) << c.items;
        std::set<Offset> allowed = c.cornersOnly ? kCorners : kRing3Checker;
        if (c.items >= 10) allowed.insert(kCorners.begin(), kCorners.end());
        std::set<Offset> distinct;
        int onPoint = 0;
        for (const Offset& s : spots) {
            if (s == Offset{0, 0}) {
                ++onPoint;
                continue;
            }
            EXPECT_TRUE(allowed.count(s)) << c.items << " items: (" << s.first << ", " << s.second << ")";
            distinct.insert(s);
        }
        // Both sets together hold 16 spots, so 19 items leave 3 on the drop point. Those are the
        // only repeats allowed: 19 - 3 = 16 distinct offsets.
        EXPECT_EQ(onPoint, std::max(0, c.items - 16)) << c.items;
        EXPECT_EQ(distinct.size(), spots.size() - static_cast<std::size_t>(onPoint)) << c.items << ": no two alike";
    }
}

// The used list is not cleared between the first three drops. The corners go first, then ring 3,
// and the third drop finds nothing left although the second took just four of the twelve ring-3
// spots.
TEST_F(MaterialSpot, LaterDropsOfTheLevelKeepAwayFromEarlierOnes) {
    Load(std::vector<std::string>(9, "........."));
    const std::vector<Offset> first = Drop(4);
    EXPECT_EQ(std::set<Offset>(first.begin(), first.end()), kCorners);
    for (const Offset& s : Drop(4)) EXPECT_TRUE(kRing3Checker.count(s)) << s.first << ", " << s.second;
    EXPECT_EQ(Drop(3), (std::vector<Offset>{{0, 0}, {0, 0}, {0, 0}})) << "every ring used: forced onto the point";
    used.clear();
    const std::vector<Offset> fresh = Drop(2);
    for (const Offset& s : fresh) EXPECT_TRUE(kCorners.count(s)) << "a new level starts with no used cells";
}

TEST_F(MaterialSpot, OffTheGridEverythingLandsOnThePoint) {
    // Drop always aims at cell (4, 4), which lies outside this 3 by 3 grid.
    Load({"...", "...", "..."});
    EXPECT_EQ(Drop(3), (std::vector<Offset>{{0, 0}, {0, 0}, {0, 0}}));
}

}  // namespace
}  // namespace sim::test
