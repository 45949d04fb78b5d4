/*
 * Checks Seeker's synchronous searches on an open 20 by 20 grid: how many random numbers each
 * consumes, how long the random paths get, and how failures are reported. The fixture loads the
 * grid before each test, and path costs are worked out from the drawing by PathCost rather than
 * taken from the searches. The last test needs no world, since it covers static helpers only.
 */
#include "sim/pathfinding/Seeker.h"

#include <gtest/gtest.h>

#include "sim/pathfinding/PathTestWorld.h"

namespace sim {
namespace {

using test::Cells;
using test::Centre;
using test::MakeGrid;

class SeekerTest : public test::PathWorld {
protected:
    void SetUp() override {
        PathWorld::SetUp();
        Load(grid);
    }
    // Draws taken from the Normal stream since the last Init.
    static int DrawsSinceInit() {
        // Replays a fresh generator with the same seed until it yields the stream's next number.
        // After one draw the stream gives its second number, which the probe reaches at n = 1.
        // Reading that number is itself a draw, so call Init again before counting anew. More than
        // nine draws give -1.
        TDRandom probe = TDRandom::New(Seed);
        const std::uint32_t next = TDRandom::Stream(RandomSeedType::Normal).genrand_int32();
        for (int n = 0; n < 10; ++n) {
            if (probe.genrand_int32() == next) return n;
        }
        return -1;
    }
    const test::AsciiGrid grid = MakeGrid(std::vector<std::string>(20, std::string(20, '.')));
    Seeker seeker;
};

TEST_F(SeekerTest, EachCallDrawsAsItsKindSays) {
    struct Call {
        const char* name;
        int draws;
        std::function<Path()> run;
    };
    const TDVector2 s = Centre({5, 5});
    const TDVector2 e = Centre({12, 9});
    const std::vector<Call> calls{
        {"StartPathSync", 0, [&] { return seeker.StartPathSync(s, e, 1); }},
        {"StartABRandomPath", 1, [&] { return seeker.StartABRandomPath(s, e, 1); }},
        {"StartRandomPath", 1, [&] { return seeker.StartRandomPath(s, e, 1); }},
        {"FleePathSync", 1, [&] { return seeker.FleePathSync(s, Centre({6, 5}), 4000, 1); }},
    };
    for (const Call& c : calls) {
        // Rewinds the streams so that each call's count starts from zero.
        TDRandom::Init();
        const Path p = c.run();
        EXPECT_FALSE(p.error) << c.name << ": " << p.errorLog;
        EXPECT_FALSE(p.path.empty()) << c.name;
        EXPECT_EQ(DrawsSinceInit(), c.draws) << c.name;
    }
}

TEST_F(SeekerTest, WanderAndFleeEndInTheirCostBands) {
    for (int i = 0; i < 10; ++i) {
        std::vector<TDVector2> wander;
        Seeker::GetPathPosList(seeker.StartRandomPath(Centre({4, 4}), Centre({12, 4}), 1), wander);
        const auto wanderCost = test::PathCost(grid, Cells(wander));
        ASSERT_TRUE(wanderCost);
        // The straight walk is 8 cells, or 8000, so the wander must cost 1000 to 3000 more than
        // the direct route.
        EXPECT_GE(*wanderCost, 9000u);
        EXPECT_LE(*wanderCost, 11000u);

        std::vector<TDVector2> flee;
        Seeker::GetPathPosList(seeker.FleePathSync(Centre({10, 10}), Centre({11, 10}), 4000, 1), flee);
        const auto fleeCost = test::PathCost(grid, Cells(flee));
        ASSERT_TRUE(fleeCost);
        EXPECT_GE(*fleeCost, 4000u);
        EXPECT_LE(*fleeCost, 9000u);
        // The threat stands at x = 11 and the walker at x = 10, so the end must lie further left.
        EXPECT_LT(Cells(flee).back().x, 10);
    }
}

TEST_F(SeekerTest, PathPositionsAppendWithoutClearing) {
    const Path p = seeker.StartPathSync(Centre({0, 0}), Centre({3, 0}), 1);
    // Both ends count: cells 0, 1, 2 and 3.
    ASSERT_EQ(p.path.size(), 4u);
    std::vector<TDVector2> list;
    Seeker::GetPathPosList(p, list);
    Seeker::GetPathPosList(p, list);
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[4], list[0]);
    EXPECT_EQ(list[7], p.path.back()->tandemWorldPosition());
}

TEST_F(SeekerTest, FailuresComeBackAsErrorPaths) {
    EXPECT_TRUE(seeker.StartPathSync(Centre({0, 0}), Centre({3, 0}), 2).error);  // no boss grid
    // A single row leaves no way round the wall at x = 2.
    Load(MakeGrid({"..#.."}));
    const Path walled = seeker.StartPathSync(Centre({0, 0}), Centre({4, 0}), 1);
    EXPECT_TRUE(walled.error);
    EXPECT_TRUE(walled.path.empty());
    (void)seeker.StartPathSync(Centre({0, 0}), Centre({1, 0}), 1);  // leaves parents behind
    // Start and end coincide, so the path must be that one node and not follow parents from the
    // search before.
    const Path same = seeker.StartPathSync(Centre({1, 0}), Centre({1, 0}), 1);
    ASSERT_FALSE(same.error);
    ASSERT_EQ(same.path.size(), 1u);
    EXPECT_EQ(same.path[0], core->gridGraph(0)->GetNode(1, 0));
    // Comes last because the test has no core to search with from here on.
    core.reset();
    EXPECT_TRUE(seeker.StartPathSync(Centre({0, 0}), Centre({1, 0}), 1).error);
}

TEST(SeekerHelpers, SnapsToCellCentresAndConvertsForPresentation) {
    // The point is (-2.9, 7.9). Flooring gives -3 and 7, so the centre is (-2.5, 7.5); rounding
    // toward zero would wrongly give -1.5 for x.
    TDVector2 p(FP(-3) + FP::EN1, FP(7) + FP(9) * FP::EN1);
    Seeker::NormalizedToGird(p);
    EXPECT_EQ(p, TDVector2(FP(-3) + FP::Half, FP(7) + FP::Half));
    // A point on a cell border belongs to the cell above it: 2 becomes 2.5 and -1 becomes -0.5.
    TDVector2 exact(FP(2), FP(-1));
    Seeker::NormalizedToGird(exact);
    EXPECT_EQ(exact, TDVector2(FP(2) + FP::Half, FP(-1) + FP::Half));
    const engine::Vector3 v = Seeker::ToVector(p);
    EXPECT_EQ(v, (engine::Vector3{-2.5f, 7.5f, 0.0f}));
}

}  // namespace
}  // namespace sim
