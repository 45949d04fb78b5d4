/*
 * Drives JobPathFindManager with requests and checks the answers handed to their callbacks. A
 * synchronous request is answered before the call returns; a queued one is searched by RunJob and
 * handed over by RunAfterJob, so the queue tests call the two in that order. JobPathFind adds a
 * helper for synchronous requests to the test world, and QueuedPathFind switches on asynchronous
 * mode with a small walled grid. The manager, the random streams and the logged errors are shared
 * state. Paths are judged by their cells, by cost against an independent shortest cost, or by raw
 * fixed-point values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim/pathfinding/GridSearch.h"
#include "sim/pathfinding/PathTestWorld.h"
#include "sim/pathfinding/Seeker.h"

namespace sim {
namespace {

using test::Answer;
using test::AsciiGrid;
using test::Cells;
using test::Centre;
using test::Into;
using test::MakeGrid;
using test::PathWorld;

class JobPathFind : public PathWorld {
protected:
    // A synchronous ABPath between two cell centres.
    Answer Sync(Int2 from, Int2 to, int modifier = 0) {
        Answer a;
        // The true asks for a synchronous answer. The callback fills the local a, so it has to run
        // before this function returns.
        JobPathFindManager::StartPath(Centre(from), Centre(to), 1, true, Into(a), modifier);
        EXPECT_TRUE(a.called);
        return a;
    }
};

// A drawing with its start S and goal G.
struct Case {
    const char* name;
    std::vector<std::string> rows;
    // Corners are cut unless a case says otherwise. "corners kept" repeats the drawing of "corner
    // squeeze" with cutting off, so the two differ in that rule alone.
    bool cutCorners = true;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases{
        {"open", {"........", "..S.....", "........", ".......G", "........"}},
        {"wall with a gap",
         {"..........", "....#.....", "....#..G..", "....#.....", ".S..#.....", ".........."}},
        {"maze", {"S.#.......", ".##.####..", "....#..#..", "###.#.##.#", "....#....G"}},
        {"corner squeeze", {"S#......", ".#.####.", ".#.#..#.", "...#.G#.", "####.##.", "........"}},
        {"corners kept", {"S#......", ".#.####.", ".#.#..#.", "...#.G#.", "####.##.", "........"}, false},
        {"diagonal walls", {"...#...G", "..#.....", ".#...#..", "S...#..."}},
    };
    return cases;
}

TEST_F(JobPathFind, ShortestSearchMatchesAnIndependentDijkstra) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const AsciiGrid g = MakeGrid(c.rows, c.cutCorners);
        Load(g);
        // The reference cost comes from the drawing and not from the loaded graphs, so an error in
        // the graphs cannot hide in both sides of the comparison.
        const auto optimal = test::ShortestCost(g, g.Mark('S'), g.Mark('G'), c.cutCorners);
        ASSERT_TRUE(optimal);

        // The core's own search is exact.
        Seeker seeker;
        const Path exact = seeker.StartPathSync(Centre(g.Mark('S')), Centre(g.Mark('G')), 1);
        ASSERT_FALSE(exact.error) << exact.errorLog;
        std::vector<TDVector2> points;
        Seeker::GetPathPosList(exact, points);
        const auto cells = Cells(points);
        EXPECT_EQ(cells.front(), g.Mark('S'));
        EXPECT_EQ(cells.back(), g.Mark('G'));
        // PathCost gives no value for an illegal step, so this comparison checks that the path is
        // legal as well as shortest.
        EXPECT_EQ(test::PathCost(g, cells, c.cutCorners), optimal);

        // The job search weighs the estimate by Manhattan distance, which can overshoot the cost
        // of diagonal steps by at most 2000/1410: its path is legal and within that factor.
        const Answer job = Sync(g.Mark('S'), g.Mark('G'));
        ASSERT_TRUE(job.path);
        const auto jobCells = Cells(*job.path);
        EXPECT_EQ(jobCells.front(), g.Mark('S'));
        EXPECT_EQ(jobCells.back(), g.Mark('G'));
        const auto cost = test::PathCost(g, jobCells, c.cutCorners);
        ASSERT_TRUE(cost);
        EXPECT_GE(*cost, *optimal);
        // Multiplying across keeps the ratio test in whole numbers, and the casts widen the values
        // before the product is formed. For an optimum of 14100 the job search may cost at most
        // 20000.
        EXPECT_LE(static_cast<std::uint64_t>(*cost) * 1410, static_cast<std::uint64_t>(*optimal) * 2000);
    }
}

TEST_F(JobPathFind, PathPointsAreTheCellCentresAsFixedPointProducts) {
    Load(MakeGrid({"S..G"}));
    const Answer a = Sync({0, 0}, {3, 0});
    ASSERT_TRUE(a.path);
    // Start, goal and the two cells between them all appear in an unfunnelled path, so index 2 is
    // cell (2, 0).
    ASSERT_EQ(a.path->size(), 4u);
    // Position (2500, 500) thousandths times EN3.
    EXPECT_EQ((*a.path)[2].x.RawValue(), 2500 * FP::EN3.RawValue());
    EXPECT_EQ((*a.path)[2].y.RawValue(), 500 * FP::EN3.RawValue());
}

TEST_F(JobPathFind, AGoalBeyond501ExpansionsGivesThePathToTheClosestExpandedNode) {
    // A cup open to the left around the start; the goal lies beyond its right wall. The search
    // fills the cup (900 cells) and gives up; the cell of smallest estimate is the one against
    // the wall in the goal's row.
    std::vector<std::string> rows(40, std::string(70, '.'));
    // Rows are drawn top first, so cell z is found at row 39 - z.
    const auto block = [&rows](int x, int z) { rows[static_cast<std::size_t>(39 - z)][static_cast<std::size_t>(x)] = '#'; };
    for (int z = 4; z <= 35; ++z) block(40, z);
    // The top and bottom walls stand at z = 35 and z = 4, and the right wall at x = 40. Inside lie
    // columns 10 to 39 and rows 5 to 34, 30 * 30 = 900 cells, with column 10 facing the opening.
    for (int x = 10; x <= 40; ++x) {
        block(x, 4);
        block(x, 35);
    }
    const AsciiGrid g = MakeGrid(rows);
    Load(g);
    // The counter runs on across searches, so the test takes the difference around this one
    // request.
    const long long before = JobPathFindManager::ExpandedNodeCount();
    const Answer a = Sync({30, 20}, {60, 20});
    ASSERT_TRUE(a.path);
    EXPECT_EQ(JobPathFindManager::ExpandedNodeCount() - before, 1 + 501);  // the start, then 501
    const auto cells = Cells(*a.path);
    EXPECT_EQ(cells.front(), (Int2{30, 20}));
    EXPECT_EQ(cells.back(), (Int2{39, 20}));
    // The straight run from x = 30 to x = 39 in row 20 has ten cells, both ends included.
    EXPECT_EQ(cells.size(), 10u);

    // The core's search has no such limit.
    Seeker seeker;
    const Path full = seeker.StartPathSync(Centre({30, 20}), Centre({60, 20}), 1);
    ASSERT_FALSE(full.error);
    std::vector<TDVector2> points;
    Seeker::GetPathPosList(full, points);
    EXPECT_EQ(Cells(points).back(), (Int2{60, 20}));
    // The core's path must also be the cheapest way out of the cup and round its wall, not merely
    // one that arrives.
    EXPECT_EQ(test::PathCost(g, Cells(points)), test::ShortestCost(g, {30, 20}, {60, 20}));
}

TEST_F(JobPathFind, StartAndGoalInOneCellGiveNoPath) {
    Load(MakeGrid({"....", "...."}));
    Answer a;
    // The points are (1.1, 0.1) and (1.9, 0.5): different positions, but both inside cell (1, 0).
    JobPathFindManager::StartPath(TDVector2(FP(1) + FP::EN1, FP::EN1), TDVector2(FP(1) + FP(9) * FP::EN1, FP::Half), 1,
                                  true, Into(a));
    // Having no path is still an answer: the callback runs and receives an empty optional.
    EXPECT_TRUE(a.called);
    EXPECT_FALSE(a.path);
}

TEST_F(JobPathFind, AStartInAWallUsesTheFirstSuitableCellTowardTheGoal) {
    Load(MakeGrid({
        "......",
        ".##...",
        ".##..G",
        "......",
    }));
    // From (1, 2) toward (5, 1): (1, 1) is blocked, (1, 0) is the next in trial order.
    const Answer a = Sync({1, 2}, {5, 1});
    ASSERT_TRUE(a.path);
    // The open cells (0, 2) and (1, 3) touch the start but lie away from the goal, so the trial
    // passes them over.
    EXPECT_EQ(Cells(*a.path).front(), (Int2{1, 0}));
    EXPECT_EQ(Cells(*a.path).back(), (Int2{5, 1}));
}

TEST_F(JobPathFind, AGoalWithNoCellOfTheStartsAreaNearbyGivesNoPath) {
    // The blocked column x = 6 has no gap, which leaves columns 0 to 5 and 7 to 9 as separate
    // areas.
    const AsciiGrid g = MakeGrid({
        "......#...",
        "......#...",
        "......#...",
        "......#...",
    });
    Load(g);
    EXPECT_FALSE(Sync({1, 1}, {8, 2}).path);  // (8..6) x (2..0) holds no cell of the left area
    const Answer near = Sync({1, 1}, {7, 2});  // (5, 2) is within two cells of (7, 2)
    ASSERT_TRUE(near.path);
    EXPECT_EQ(Cells(*near.path).back(), (Int2{5, 2}));
}

TEST_F(JobPathFind, TheFunnelStraightensACorridorToItsRequestedEnds) {
    Load(MakeGrid({
        "##########",
        "..........",
        "##########",
    }));
    // The ends are (0.3, 1.2) and (9.7, 1.6), deliberately off the cell centres, to show that the
    // funnel returns the requested points.
    const TDVector2 from(FP(3) * FP::EN1, FP(1) + FP(2) * FP::EN1);
    const TDVector2 to(FP(9) + FP(7) * FP::EN1, FP(1) + FP(6) * FP::EN1);
    Answer plain;
    JobPathFindManager::StartPath(from, to, 1, true, Into(plain), 0);
    ASSERT_TRUE(plain.path);
    // Without the funnel the path has one point for each of the ten cells in the corridor.
    EXPECT_EQ(plain.path->size(), 10u);
    Answer straight;
    JobPathFindManager::StartPath(from, to, 1, true, Into(straight), PathModifier::FunnelModifier);
    ASSERT_TRUE(straight.path);
    // The line between the ends never leaves row 1, so no turning point is needed and two points
    // remain.
    EXPECT_EQ(*straight.path, (std::vector<TDVector2>{from, to}));
}

TEST_F(JobPathFind, TheFunnelKeepsTheInnerCornerOfABend) {
    Load(MakeGrid({
        "#####.",
        "#####.",
        "#####.",
        "......",
    }));
    Answer a;
    JobPathFindManager::StartPath(Centre({0, 0}), Centre({5, 3}), 1, true, Into(a), PathModifier::FunnelModifier);
    ASSERT_TRUE(a.path);
    // The way runs along the bottom row and up column 5. The one turn is at the lower right corner
    // of blocked cell (4, 1), so the path has start, corner and end.
    ASSERT_EQ(a.path->size(), 3u);
    EXPECT_EQ(a.path->front(), Centre({0, 0}));
    EXPECT_EQ(a.path->back(), Centre({5, 3}));
    // The corner of the wall, as the portal arithmetic gives it: (5000, 1000) thousandths.
    const TDVector2 corner = (*a.path)[1];
    // Thousandths times EN3 fall slightly short of the whole number, so the corner is checked by
    // rounding and by a tolerance of a hundredth instead of exact equality.
    EXPECT_EQ(FP::Round(corner.x), FP(5));
    EXPECT_EQ(FP::Round(corner.y), FP(1));
    EXPECT_LT(FP::Abs(corner.x - FP(5)), FP::EN2);
    EXPECT_LT(FP::Abs(corner.y - FP(1)), FP::EN2);
}

// Whether a straight segment stays on walkable cells, up to a hair at the corners it grazes.
bool SegmentWalkable(const AsciiGrid& g, const TDVector2& a, const TDVector2& b) {
    const double ax = a.x.AsDouble();
    const double ay = a.y.AsDouble();
    const double bx = b.x.AsDouble();
    const double by = b.y.AsDouble();
    for (int k = 0; k <= 256; ++k) {
        const double t = k / 256.0;
        const double x = ax + (bx - ax) * t;
        const double y = ay + (by - ay) * t;
        bool near = false;
        // Each of the 257 samples is probed at four points 0.01 away on both axes, and one
        // walkable probe is enough. At the corner (5, 1) of a bend, the probe (5.01, 0.99) falls
        // in open cell (5, 0); a sample deeper than that inside a wall fails.
        for (const double ox : {-0.01, 0.01}) {
            for (const double oy : {-0.01, 0.01}) {
                // A plain cast would turn -0.01 into column 0, while floor gives -1, which is off
                // the grid.
                near = near || g.Walkable(static_cast<int>(std::floor(x + ox)), static_cast<int>(std::floor(y + oy)));
            }
        }
        if (!near) return false;
    }
    return true;
}

TEST_F(JobPathFind, FunnelledPathsStayOnWalkableCells) {
    std::mt19937 rng(99);
    int checked = 0;
    for (int round = 0; round < 30; ++round) {
        std::vector<std::string> rows(16, std::string(16, '.'));
        for (auto& row : rows) {
            for (char& c : row) c = rng() % 100 < 25 ? '#' : '.';
        }
        const AsciiGrid g = MakeGrid(rows);
        Load(g);
        for (int pair = 0; pair < 10; ++pair) {
            const Int2 s{static_cast<int>(rng() % 16), static_cast<int>(rng() % 16)};
            const Int2 e{static_cast<int>(rng() % 16), static_cast<int>(rng() % 16)};
            // Both ends must be open, because a point requested inside a wall could put the end of
            // a segment on a blocked cell.
            if (!g.Walkable(s.x, s.z) || !g.Walkable(e.x, e.z)) continue;
            Answer a;
            JobPathFindManager::StartPath(Centre(s), Centre(e), 1, true, Into(a), PathModifier::FunnelModifier);
            if (!a.path) continue;
            ++checked;
            // Writing the bound as i + 1 < size avoids subtracting from an unsigned size, which
            // would wrap for an empty path.
            for (std::size_t i = 0; i + 1 < a.path->size(); ++i) {
                ASSERT_TRUE(SegmentWalkable(g, (*a.path)[i], (*a.path)[i + 1]))
                    << "round " << round << " segment " << i << " of a path from (" << s.x << "," << s.z << ") to ("
                    << e.x << "," << e.z << ")";
            }
        }
    }
    // Pairs without a path are skipped, so at least 101 of the 300 attempts must have been checked
    // for the test to count.
    EXPECT_GT(checked, 100);
}

// ---- the queue ----

class QueuedPathFind : public JobPathFind {
protected:
    void SetUp() override {
        JobPathFind::SetUp();
        // In this mode a request that does not ask for a synchronous answer waits in the queue
        // until RunJob and RunAfterJob.
        lockstep.async = true;
        Load(grid);
    }
    const AsciiGrid grid = MakeGrid({
        "..........",
        "..####....",
        "..........",
        "..........",
    });
};

TEST_F(QueuedPathFind, TwoRequestsInOneTickAreAnsweredAtTheNextStepInRequestOrder) {
    std::vector<std::string> order;
    std::vector<std::vector<TDVector2>> paths;
    const auto record = [&](std::string name) {
        // The name is captured by value because record has returned long before the callback runs;
        // order and paths outlive both and are captured by reference.
        return [&, name](std::optional<std::vector<TDVector2>> path) {
            order.push_back(name);
            paths.push_back(path.value_or(std::vector<TDVector2>{}));
        };
    };
    JobPathFindManager::StartPath(Centre({0, 0}), Centre({9, 3}), 1, false, record("first"));
    JobPathFindManager::StartPath(Centre({9, 0}), Centre({0, 3}), 1, false, record("second"));
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(JobPathFindManager::QueuedCount(), 2);
    // RunJob searches without answering. Callbacks run in RunAfterJob, in the order in which the
    // requests were placed.
    JobPathFindManager::RunJob();
    EXPECT_TRUE(order.empty());
    JobPathFindManager::RunAfterJob();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(Cells(paths[0]).front(), (Int2{0, 0}));
    EXPECT_EQ(Cells(paths[0]).back(), (Int2{9, 3}));
    EXPECT_EQ(Cells(paths[1]).front(), (Int2{9, 0}));
    EXPECT_EQ(Cells(paths[1]).back(), (Int2{0, 3}));
    EXPECT_EQ(JobPathFindManager::QueuedCount(), 0);

    // Slots are reused from tick to tick.
    Answer again;
    JobPathFindManager::StartPath(Centre({0, 0}), Centre({9, 3}), 1, false, Into(again));
    JobPathFindManager::RunJob();
    JobPathFindManager::RunAfterJob();
    // The repeated request must give the same path although its slot may have served another
    // search in the tick before.
    EXPECT_EQ(again.path, paths[0]);
    // Three requests over two ticks leave the count at two, the largest number that waited at
    // once.
    EXPECT_EQ(JobPathFindManager::SlotCount(), 2);
}

TEST_F(QueuedPathFind, ASynchronousRequestIsAnsweredBeforeItReturns) {
    Answer a;
    JobPathFindManager::StartPath(Centre({0, 0}), Centre({9, 3}), 1, true, Into(a));
    EXPECT_TRUE(a.called);
    EXPECT_TRUE(a.path);
    EXPECT_EQ(JobPathFindManager::QueuedCount(), 0);

    lockstep.async = false;  // a lockstep that steps inline answers every request at once
    Answer b;
    JobPathFindManager::StartRandomPath(Centre({0, 0}), Centre({9, 3}), 1, false, Into(b));
    EXPECT_TRUE(b.called);
    EXPECT_EQ(JobPathFindManager::QueuedCount(), 0);
}

// The steps are: one request goes to a job, a second arrives while that job is unfinished, and
// another RunJob is refused. The second request must survive the first delivery and be answered by
// the job after it.
TEST_F(QueuedPathFind, RequestsQueuedWhileTheJobStillRunsWaitForTheNextJob) {
    // Regression: requests the running job had not searched used to be handed empty results.
    engine::JobPool idle(0);  // jobs run only when waited for: the job stays "running"
    JobPathFindManager::SetJobPool(&idle);
    Answer first;
    Answer second;
    JobPathFindManager::StartPath(Centre({0, 0}), Centre({9, 3}), 1, false, Into(first));
    JobPathFindManager::RunJob();
    EXPECT_FALSE(JobPathFindManager::IsComplete());
    JobPathFindManager::StartPath(Centre({9, 0}), Centre({0, 3}), 1, false, Into(second));
    // This call logs an error and starts nothing, so the second request stays in the queue.
    JobPathFindManager::RunJob();
    EXPECT_EQ(Errors(), (std::vector<std::string>{"pathFindJobHandle还在运行"}));

    // Delivery waits for the job to finish, hands over what that job searched and leaves the later
    // request queued.
    JobPathFindManager::RunAfterJob();
    EXPECT_TRUE(first.called);
    ASSERT_TRUE(first.path);
    EXPECT_FALSE(second.called);
    EXPECT_EQ(JobPathFindManager::QueuedCount(), 1);

    JobPathFindManager::RunAfterJob();  // nothing was scheduled: nothing to deliver
    EXPECT_FALSE(second.called);

    JobPathFindManager::RunJob();
    JobPathFindManager::RunAfterJob();
    ASSERT_TRUE(second.called);
    ASSERT_TRUE(second.path);
    EXPECT_EQ(Cells(*second.path).front(), (Int2{9, 0}));
    EXPECT_EQ(Cells(*second.path).back(), (Int2{0, 3}));
    EXPECT_EQ(JobPathFindManager::QueuedCount(), 0);
    // The manager holds a pointer to idle, a local of this test, so the fixture's pool has to go
    // back in before idle is destroyed.
    JobPathFindManager::SetJobPool(&pool);
}

TEST_F(QueuedPathFind, ARequestMadeByACallbackGoesWithTheNextJob) {
    Answer chained;
    Answer first;
    JobPathFindManager::StartPath(Centre({0, 0}), Centre({9, 3}), 1, false, [&](std::optional<std::vector<TDVector2>> p) {
        first.called = true;
        first.path = std::move(p);
        // This request is placed in the middle of a delivery. It must neither be answered in the
        // same round nor disturb the delivery in progress.
        JobPathFindManager::StartPath(Centre({9, 3}), Centre({0, 0}), 1, false, Into(chained));
    });
    JobPathFindManager::RunJob();
    JobPathFindManager::RunAfterJob();
    EXPECT_TRUE(first.path);
    EXPECT_FALSE(chained.called);
    JobPathFindManager::RunJob();
    JobPathFindManager::RunAfterJob();
    ASSERT_TRUE(chained.path);
    EXPECT_EQ(Cells(*chained.path).back(), (Int2{0, 0}));
}

TEST_F(QueuedPathFind, EachDeliveryHandsEveryRequestOnlyItsOwnPathOrNone) {
    // The delivered paths keep their storage from one delivery to the next: a shorter path after
    // a longer one, or no path after one, must not show anything of the earlier answer.
    const TDVector2 inOneCellFrom(FP(1) + FP::EN1, FP::EN1);
    const TDVector2 inOneCellTo(FP(1) + FP(9) * FP::EN1, FP::Half);
    struct Request {
        TDVector2 from;
        TDVector2 to;
    };
    std::vector<std::vector<Request>> deliveries{
        {{Centre({0, 0}), Centre({9, 3})}, {Centre({9, 0}), Centre({0, 3})}},
        {{Centre({0, 0}), Centre({2, 0})}, {inOneCellFrom, inOneCellTo}, {Centre({0, 3}), Centre({9, 0})}},
        {{inOneCellFrom, inOneCellTo}, {Centre({9, 3}), Centre({8, 3})}},
    };
    // More requests at once than the slots made at Init: the queue takes those, then new ones.
    std::vector<Request> crowd;
    for (int i = 0; i < 100; ++i) {
        const int x = i % 10;
        const int z = (i / 10) % 4;
        // Every seventh request has both points in one cell and so gets no path, which scatters
        // empty answers among the real ones.
        if (i % 7 == 3) {
            crowd.push_back({inOneCellFrom, inOneCellTo});
        } else {
            // For i = 25, x is 5 and z is 2, so the request goes from (5, 2) to ((15 + 2) % 10, 1)
            // = (7, 1). Some starts and goals land in the wall, which is fine because queued and
            // direct answers are only compared with each other.
            crowd.push_back({Centre({x, z}), Centre({(x * 3 + i / 10) % 10, 3 - z})});
        }
    }
    deliveries.push_back(crowd);
    // The small second delivery is repeated after the crowd of 100, when its slots have held other
    // answers.
    deliveries.push_back(deliveries[1]);
    for (std::size_t d = 0; d < deliveries.size(); ++d) {
        SCOPED_TRACE("delivery " + std::to_string(d));
        // Both vectors get their full size before any request is placed: the callbacks write into
        // their elements, and growing a vector would move those.
        std::vector<Answer> queued(deliveries[d].size());
        std::vector<Answer> direct(deliveries[d].size());
        for (std::size_t i = 0; i < deliveries[d].size(); ++i) {
            // The synchronous answer serves as the reference. It is taken while other requests are
            // waiting, so it must not disturb them either.
            JobPathFindManager::StartPath(deliveries[d][i].from, deliveries[d][i].to, 1, true, Into(direct[i]));
            JobPathFindManager::StartPath(deliveries[d][i].from, deliveries[d][i].to, 1, false, Into(queued[i]));
        }
        JobPathFindManager::RunJob();
        JobPathFindManager::RunAfterJob();
        for (std::size_t i = 0; i < queued.size(); ++i) {
            EXPECT_TRUE(queued[i].called);
            EXPECT_EQ(queued[i].path, direct[i].path) << "request " << i;
        }
    }
}

TEST_F(QueuedPathFind, ResultsDoNotDependOnHowTheWorkersRunTheSlots) {
    // Four values of x (0, 3, 6, 9) in each of four rows make 16 requests. The kind follows i % 4,
    // so a queue holds all four kinds side by side.
    const auto requestAll = [](std::vector<Answer>& answers) {
        int i = 0;
        for (int z = 0; z < 4; ++z) {
            for (int x = 0; x < 10; x += 3) {
                const TDVector2 s = Centre({x, z});
                const TDVector2 e = Centre({9 - x, 3 - z});
                switch (i % 4) {
                    // The bool arrives as modifier 1 or 0; for this kind i is 0, 4, 8 and 12,
                    // giving 1, 0, 0 and 1.
                    case 0: JobPathFindManager::StartPath(s, e, 1, false, Into(answers[static_cast<std::size_t>(i)]), i % 3 == 0); break;
                    case 1: JobPathFindManager::StartABRandomPath(s, e, 1, false, Into(answers[static_cast<std::size_t>(i)])); break;
                    case 2: JobPathFindManager::StartRandomPath(s, e, 1, false, Into(answers[static_cast<std::size_t>(i)])); break;
                    default: JobPathFindManager::FleePath(s, e, 4000, 1, false, Into(answers[static_cast<std::size_t>(i)])); break;
                }
                ++i;
            }
        }
        return i;
    };
    std::vector<Answer> queued(16);
    ASSERT_EQ(requestAll(queued), 16);
    JobPathFindManager::RunJob();
    JobPathFindManager::RunAfterJob();

    TDRandom::Init();  // the same draws again, answered one by one on this thread
    lockstep.async = false;
    std::vector<Answer> inline_(16);
    // The requests must be placed in the same order as before, because all kinds but the plain
    // path draw a random number when placed.
    requestAll(inline_);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_TRUE(queued[i].called);
        EXPECT_EQ(queued[i].path, inline_[i].path) << i;
    }
}

TEST_F(QueuedPathFind, EveryRequestButABPathDrawsOneNormalNumberWhenPlaced) {
    struct Kind {
        const char* name;
        int draws;
        std::function<void()> place;
    };
    const TDVector2 s = Centre({0, 0});
    const TDVector2 e = Centre({9, 3});
    const std::vector<Kind> kinds{
        {"ABPath", 0, [&] { JobPathFindManager::StartPath(s, e, 1, false, {}); }},
        {"ABRandomPath", 1, [&] { JobPathFindManager::StartABRandomPath(s, e, 1, false, {}); }},
        {"RandomPath", 1, [&] { JobPathFindManager::StartRandomPath(s, e, 1, false, {}); }},
        {"FleePath", 1, [&] { JobPathFindManager::FleePath(s, e, 3000, 1, false, {}); }},
        {"sync ABPath", 0, [&] { JobPathFindManager::StartPath(s, e, 1, true, {}); }},
        {"sync FleePath", 1, [&] { JobPathFindManager::FleePath(s, e, 3000, 1, true, {}); }},
    };
    for (const Kind& k : kinds) {
        TDRandom::Init();
        // The reference is a second generator started from the same seed, which lets the test
        // count draws without access to the stream's inner state.
        TDRandom reference = TDRandom::New(Seed);
        k.place();
        for (int i = 0; i < k.draws; ++i) (void)reference.genrand_int32();
        // The next numbers match only if placing the request drew as many as expected. The
        // comparison itself takes one from each side, so the two are still in step for the check
        // after delivery.
        EXPECT_EQ(TDRandom::Stream(RandomSeedType::Normal).genrand_int32(), reference.genrand_int32()) << k.name;
        JobPathFindManager::RunJob();
        JobPathFindManager::RunAfterJob();
        // Delivering draws nothing either.
        EXPECT_EQ(TDRandom::Stream(RandomSeedType::Normal).genrand_int32(), reference.genrand_int32()) << k.name;
    }
}

TEST_F(QueuedPathFind, AMissingBossGridFailsTheSearchNotTheTick) {
    Answer boss;
    Answer normal;
    JobPathFindManager::StartPath(Centre({0, 0}), Centre({9, 3}), 2, false, Into(boss));
    JobPathFindManager::StartPath(Centre({0, 0}), Centre({9, 3}), 1, false, Into(normal));
    // One job holds both requests. The failing search must not keep the other from being answered.
    JobPathFindManager::RunJob();
    JobPathFindManager::RunAfterJob();
    EXPECT_TRUE(boss.called);
    EXPECT_FALSE(boss.path);
    EXPECT_TRUE(normal.path);
    // For a queued request the error is logged and the answer is empty. The synchronous call below
    // throws the same message to its caller instead.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"没有boss寻路网格"}));
    try {
        JobPathFindManager::StartPath(Centre({0, 0}), Centre({9, 3}), 2, true, {});
        ADD_FAILURE();
    } catch (const PathFindError& e) {
        EXPECT_STREQ(e.what(), "没有boss寻路网格");
    }
}

TEST_F(QueuedPathFind, ABossGridIsSearchedForMaskTwo) {
    AuthoredGrid twoGrids = grid.authored;
    // Mask 1 searches graph 0 and mask 2 searches graph 1. The graphs differ just in their walls,
    // so the two answers show which one was used.
    AuthoredGraph boss = twoGrids.graphs[0];
    boss.walkable.assign(boss.walkable.size(), 1);  // the big walkers' grid has no wall here
    twoGrids.graphs.push_back(boss);
    Load(twoGrids);
    Answer normal;
    Answer big;
    JobPathFindManager::StartPath(Centre({3, 1}), Centre({3, 3}), 1, true, Into(normal));
    JobPathFindManager::StartPath(Centre({3, 1}), Centre({3, 3}), 2, true, Into(big));
    ASSERT_TRUE(big.path);
    EXPECT_EQ(Cells(*big.path), (std::vector<Int2>{{3, 1}, {3, 2}, {3, 3}}));
    // Graph 0 has the wall at (2..5, 2): the path goes around it.
    ASSERT_TRUE(normal.path);
    EXPECT_GT(normal.path->size(), 3u);
}

TEST_F(QueuedPathFind, ABossGridLargerThanGraphZeroStaysInsideTheWorkSpace) {
    // The boss grid used to be searched in work spaces sized for graph 0 and wrote past them.
    AuthoredGrid twoGrids = grid.authored;
    AuthoredGraph boss;
    boss.width = 40;
    boss.depth = 30;
    boss.cutCorners = true;
    // Graph 0 has 10 * 4 = 40 nodes and this one has 40 * 30 = 1200. The work space therefore has
    // to fit the larger graph, for queued and synchronous searches alike.
    boss.walkable.assign(static_cast<std::size_t>(boss.width * boss.depth), 1);
    twoGrids.graphs.push_back(boss);
    Load(twoGrids);
    Answer queued;
    Answer sync;
    JobPathFindManager::StartPath(Centre({1, 1}), Centre({38, 28}), 2, false, Into(queued));
    JobPathFindManager::RunJob();
    JobPathFindManager::RunAfterJob();
    JobPathFindManager::StartPath(Centre({1, 1}), Centre({38, 28}), 2, true, Into(sync));
    ASSERT_TRUE(queued.path);
    ASSERT_TRUE(sync.path);
    EXPECT_EQ(Cells(*queued.path).back(), (Int2{38, 28}));
    // The queued and the synchronous search have to give the same points, whichever work space
    // each of them used.
    EXPECT_EQ(*queued.path, *sync.path);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(QueuedPathFind, DestroyDropsQueuedRequestsAndInitTwiceIsReported) {
    Answer queued;
    JobPathFindManager::StartPath(Centre({0, 0}), Centre({9, 3}), 1, false, Into(queued));
    JobPathFindManager::Init();
    EXPECT_EQ(Errors(), (std::vector<std::string>{"JobPathFindManager.pathFindList没有正常释放"}));
    EXPECT_EQ(JobPathFindManager::QueuedCount(), 1);  // the second Init changed nothing
    // Destroying the core also shuts the path finder down. The waiting request is dropped without
    // its callback being called.
    core.reset();
    EXPECT_FALSE(JobPathFindManager::IsInitialized());
    EXPECT_FALSE(queued.called);
    // Without a core these two calls do nothing, whereas UpdateGridGraph below logs an error.
    JobPathFindManager::RunJob();
    JobPathFindManager::RunAfterJob();
    EXPECT_FALSE(queued.called);
    JobPathFindManager::UpdateGridGraph();
    EXPECT_EQ(Errors().back(), "JobGridGraph没有初始化");
}

// Raw fixed-point values of path points.
std::vector<std::pair<std::int64_t, std::int64_t>> Raw(const std::vector<TDVector2>& points) {
    std::vector<std::pair<std::int64_t, std::int64_t>> raw;
    for (const TDVector2& p : points) raw.emplace_back(p.x.RawValue(), p.y.RawValue());
    return raw;
}

// The next battle's core is built while the last one stands and either may go first: the path
// finder answers on the newest standing core's graphs and grid origin, never on a gone core's or
// without any. The older battle's queued requests stay with its core: answered on its own grid
// when it gets the path finder back, dropped when it goes first (as any core's going drops them).
TEST_F(JobPathFind, ACoreBuiltWhileAnotherStandsTakesThePathFinderWhicheverGoesFirst) {
    const AsciiGrid open = MakeGrid({"..........", "..........", "..........", ".........."});
    // Column 5 is blocked in rows 0 to 2 and open in row 3, so a path across must pass over the
    // top.
    AsciiGrid walled = MakeGrid({"..........", ".....#....", ".....#....", ".....#...."});
    walled.authored.originThousandths = {3500, 1500};  // its cell (0, 0) is the world's (3, 1)
    // Cell centres (500 + 1000 * x thousandths) times EN3.
    const std::vector<std::pair<std::int64_t, std::int64_t>> oldStraight{
        {2147483500, 2147483500}, {6442450500, 2147483500}, {10737417500, 2147483500}, {15032384500, 2147483500}};
    const std::vector<std::pair<std::int64_t, std::int64_t>> newStraight{
        {15032384500, 6442450500}, {19327351500, 6442450500}, {23622318500, 6442450500}, {27917285500, 6442450500}};

    struct Order {
        const char* name;
        bool newerGoesFirst;
        bool searchedBeforeTakeOver;  // the old battle's job ran, its results not yet delivered
    };
    for (const Order order : {Order{"the old battle goes first", false, false},
                              Order{"the old battle goes first, its job searched", false, true},
                              Order{"the new battle goes first", true, false},
                              Order{"the new battle goes first, the old job searched", true, true}}) {
        SCOPED_TRACE(order.name);
        // Each battle's finder and core are held by pointers, so the test can end their lives in a
        // chosen order. Both finders and cores are built here in the same sequence, finder first.
        auto oldFinder = std::make_unique<AstarFindNode>(open.authored);
        auto oldCore = std::make_unique<AstarPath>(open.authored);
        lockstep.async = true;
        Answer queued;
        JobPathFindManager::StartPath(Centre({0, 0}), Centre({3, 0}), 1, false, Into(queued));
        // With this flag the old job has been searched but not handed over. The result has to
        // survive the change of cores just as an unsearched request does.
        if (order.searchedBeforeTakeOver) JobPathFindManager::RunJob();
        lockstep.async = false;
        auto newFinder = std::make_unique<AstarFindNode>(walled.authored);
        auto newCore = std::make_unique<AstarPath>(walled.authored);
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(AstarPath::active(), newCore.get());
        EXPECT_EQ(JobPathFindManager::QueuedCount(), 0);  // the old battle's request stays with its core
        // The new core runs a full round on its own empty queue, which must not answer the request
        // held by the old core.
        JobPathFindManager::RunJob();
        JobPathFindManager::RunAfterJob();
        EXPECT_FALSE(queued.called);

        const Answer shortOnNew = Sync({3, 1}, {6, 1});
        ASSERT_TRUE(shortOnNew.path);
        EXPECT_EQ(Raw(*shortOnNew.path), newStraight);
        const Answer roundOnNew = Sync({3, 1}, {12, 1});
        ASSERT_TRUE(roundOnNew.path);
        const std::vector<Int2> newCells = Cells(*roundOnNew.path);
        // The shift by (3, 1) puts the wall at world cells (8, 1) to (8, 3), so the gap is at (8,
        // 4) and the path must use it.
        EXPECT_EQ(std::count(newCells.begin(), newCells.end(), Int2{8, 4}), 1);  // round the wall's top

        if (order.newerGoesFirst) {
            // As a battle tears down: its core first, then its node finder.
            newCore.reset();
            EXPECT_EQ(AstarPath::active(), oldCore.get());
            // The request is visible again because the old core has the path finder back.
            EXPECT_EQ(JobPathFindManager::QueuedCount(), 1);
            newFinder.reset();
            EXPECT_EQ(AstarFindNode::Instance(), oldFinder.get());
            const Answer back = Sync({0, 0}, {3, 0});
            EXPECT_EQ(Raw(back.path.value_or(std::vector<TDVector2>{})), oldStraight);
            lockstep.async = true;
            // If the old job ran before the take-over, its result only needs handing over;
            // otherwise the search has to run first.
            if (!order.searchedBeforeTakeOver) JobPathFindManager::RunJob();
            JobPathFindManager::RunAfterJob();
            lockstep.async = false;
            EXPECT_TRUE(queued.called);
            // The answer lies on the old grid with the old origin, although another core stood in
            // between.
            EXPECT_EQ(Raw(queued.path.value_or(std::vector<TDVector2>{})), oldStraight);
            oldCore.reset();
            oldFinder.reset();
        } else {
            oldCore.reset();
            oldFinder.reset();
            EXPECT_TRUE(JobPathFindManager::IsInitialized());
            EXPECT_EQ(AstarFindNode::Instance(), newFinder.get());
            JobPathFindManager::RunJob();
            JobPathFindManager::RunAfterJob();
            // The old core took its request with it, so rounds run by the new core do not answer
            // it.
            EXPECT_FALSE(queued.called);
            const Answer after = Sync({3, 1}, {6, 1});
            ASSERT_TRUE(after.path);
            EXPECT_EQ(Raw(*after.path), newStraight);
            newCore.reset();
            newFinder.reset();
        }
        // Once both battles are gone, whichever went first, no manager, core or finder may remain
        // registered.
        EXPECT_FALSE(JobPathFindManager::IsInitialized());
        EXPECT_EQ(AstarPath::active(), nullptr);
        EXPECT_EQ(AstarFindNode::Instance(), nullptr);
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(QueuedPathFind, AGraphUpdateReachesTheJobCopyOnlyThroughUpdateGridGraph) {
    GraphUpdateObject wall;
    // The box from (5, 0) to (6, 4) covers column 5 over the full height and cuts the grid in two.
    wall.bounds = {TDVector2(FP(5), FP(0)), TDVector2(FP(6), FP(4))};
    wall.updatePhysics = false;
    wall.modifyWalkability = true;
    wall.setWalkability = false;
    core->UpdateGraphs(wall);
    // The flush brings the update into the core's own graph. The job searches a separate copy,
    // which this call does not touch.
    core->FlushGraphUpdates();
    // Not copied yet: the job still sees the open column.
    Answer before;
    JobPathFindManager::StartPath(Centre({0, 0}), Centre({9, 0}), 1, true, Into(before));
    EXPECT_TRUE(before.path);
    JobPathFindManager::UpdateGridGraph();
    Answer after;
    JobPathFindManager::StartPath(Centre({0, 0}), Centre({9, 0}), 1, true, Into(after));
    EXPECT_FALSE(after.path);  // the goal's block toward the start holds no cell of the start's area
}

// ---- wander and flee ----

TEST_F(QueuedPathFind, AFleePathEndsInTheCostBandAwayFromThePoint) {
    const AsciiGrid open = MakeGrid(std::vector<std::string>(30, std::string(30, '.')));
    Load(open);
    // Requests are now answered inline, so the loop needs no RunJob and RunAfterJob.
    lockstep.async = false;
    for (int i = 0; i < 10; ++i) {
        Answer a;
        // Fleeing toward (5.5, 15.5), ten times as far on the other side.
        JobPathFindManager::FleePath(Centre({15, 15}), Centre({16, 15}), 6000, 1, false, Into(a));
        ASSERT_TRUE(a.path);
        const auto cells = Cells(*a.path);
        EXPECT_EQ(cells.front(), (Int2{15, 15}));
        const auto cost = test::PathCost(open, cells);
        ASSERT_TRUE(cost);
        // The requested length 6000 is the lower limit, and the path may cost up to 5000 more:
        // between six and eleven straight steps of 1000.
        EXPECT_GE(*cost, 6000u);
        EXPECT_LE(*cost, 6000u + 5000u);
        EXPECT_LT(cells.back().x, 15);  // away from x = 16
    }
}

TEST_F(QueuedPathFind, AFleeTargetFarOffTheGridGivesNoPath) {
    Load(MakeGrid(std::vector<std::string>(30, std::string(30, '.'))));
    Answer a;
    // (15.5 - 30, 15.5) lies more than nine cells off the grid.
    JobPathFindManager::FleePath(Centre({15, 15}), Centre({18, 15}), 6000, 1, true, Into(a));
    // A flee request that finds no target still calls back, with an empty optional.
    EXPECT_TRUE(a.called);
    EXPECT_FALSE(a.path);
}

TEST_F(QueuedPathFind, ARandomPathEndsInItsCostBand) {
    const AsciiGrid open = MakeGrid(std::vector<std::string>(30, std::string(30, '.')));
    Load(open);
    lockstep.async = false;
    // Budget: floor(Distance((4.5, 4.5) - (1, 1), (12.5, 4.5)) * 1000) = 9000.
    std::set<std::pair<int, int>> ends;
    for (int i = 0; i < 20; ++i) {
        Answer a;
        JobPathFindManager::StartRandomPath(Centre({4, 4}), Centre({12, 4}), 1, false, Into(a));
        ASSERT_TRUE(a.path);
        const auto cells = Cells(*a.path);
        const auto cost = test::PathCost(open, cells);
        ASSERT_TRUE(cost);
        EXPECT_GE(*cost, 9000u);
        EXPECT_LE(*cost, 11000u);
        // A set keeps each end cell once, so its size is the number of different ends over the
        // twenty requests.
        ends.insert({cells.back().x, cells.back().z});
    }
    EXPECT_GT(ends.size(), 3u);  // the seed varies the end
}

}  // namespace
}  // namespace sim
