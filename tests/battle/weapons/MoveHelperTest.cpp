#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "battle/weapons/MoveTestSupport.h"
#include "core/utils/UtilsMath.h"
#include "sim/math/TDRandom.h"

namespace battle::weapons::test {
namespace {

using sim::test::P;
using sim::test::Q;

// Within n raw units (the table lookups of sine and cosine are not exact).
::testing::AssertionResult Near(FP got, FP want, std::int64_t n) {
    const std::int64_t d = got.RawValue() - want.RawValue();
    if (d <= n && d >= -n) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "raw " << got.RawValue() << " vs " << want.RawValue() << " (" << d << ")";
}

class MoveHelperTest : public ::testing::Test {
protected:
    void SetUp() override { (sim::TDRandom::RandomSeed = 7, sim::TDRandom::Init()); }

    MoveHelper& Make(bool walls = false) {
        helper = std::make_unique<MoveHelper>(
            body, world, sim::ColliderFilter{}, [this](sim::Collider2D* c) { return c != notAWall; },
            [this] { return ended; }, [this] { return spawnNumber; }, [this](bool) { ++destroyed; });
        helper->isCollideStaticObj = walls;
        helper->onHitStaticObjAction.push_back([this](const sim::TDRaycastHitInfo2D& hit) {
            hits.push_back({world.now, hit.point});
        });
        return *helper;
    }
    // Runs ticks, with Update as the bullet's movement step.
    void Run(int ticks) {
        for (int i = 0; i < ticks; ++i) world.Tick([this] { helper->Update(); });
    }
    FP At(int ticks) const {
        FP t;
        for (int i = 0; i < ticks; ++i) t = t + world.step;
        return t;
    }

    FakeBody body;
    TestMoveWorld world;
    std::unique_ptr<MoveHelper> helper;
    sim::Collider2D* notAWall = nullptr;
    bool ended = false;
    int spawnNumber = 1;
    int destroyed = 0;
    std::vector<std::pair<FP, TDVector2>> hits;
};

// Each straight or circular block flown for 75 ticks from the same pose: the closed form at
// its landmarks, and the raw values of every tick pinned.
TEST_F(MoveHelperTest, PathKindsFollowTheirClosedFormTickByTick) {
    struct Case {
        const char* name;
        std::vector<int> block;
        int rotation;
        MoveState kind;
        std::uint64_t digest;
    };
    const std::vector<Case> cases = {
        {"straight up", {1000, 0, 0, 0}, 90, MoveState::Normal, 14340668790909926572ull},
        {"slows, returns", {2000, -4000, 1000, 0}, 0, MoveState::NormalChange, 16904925349136943893ull},
        {"quarter circle per second", {1000, 0, 0, 900}, 0, MoveState::Circle, 1308075202915547889ull},
        {"circle speeding up", {1000, 1000, 500, 900}, 0, MoveState::CircleChange, 3706226027368655769ull},
        {"acceleration without time", {1000, 5000, 0, 0}, 0, MoveState::Normal, 15814988416606029010ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.now = FP::Zero;
        body.position = P(1, 1);
        body.rotation = FP(c.rotation);
        body.triggerSizeX = FP::Zero;  // no pivot about the tail
        MoveHelper& m = Make();
        m.SetLiveTime(FP(3));
        m.Set(c.block, 0, 0, true, false);
        EXPECT_EQ(m.curMoveState(), c.kind);
        RawDigest digest;
        for (int tick = 1; tick <= 75; ++tick) {
            Run(1);
            digest.Add(body.position);
            digest.Add(body.rotation.RawValue());
            if (c.kind == MoveState::Normal && c.rotation == 90 && tick == 25) {
                EXPECT_TRUE(Near(body.position.x, FP(1), 8));
                EXPECT_TRUE(Near(body.position.y, FP(1) + FP::Half, 1 << 10));
                EXPECT_EQ(body.rotation, FP(90));
            }
            if (c.kind == MoveState::NormalChange && tick == 25) {
                EXPECT_TRUE(Near(body.position.x, FP(1) + FP::Half, 1 << 12));  // the turning point
            }
            if (c.kind == MoveState::NormalChange && tick == 50) {
                EXPECT_TRUE(Near(body.position.x, FP(1), 1 << 12));  // back at the start
                EXPECT_EQ(body.rotation, FP::Zero);
                EXPECT_TRUE(Near(m.curSpeed().x, FP(-2), 1 << 12));
            }
            if (c.kind == MoveState::Circle && tick == 50) {
                const FP r = m.radius();
                EXPECT_TRUE(Near(r, FP(2) / FP::Pi, 1 << 12));
                EXPECT_TRUE(Near(body.rotation, FP(90), 1 << 12));
                EXPECT_TRUE(Near(body.position.x, FP(1) + r, 1 << 14));
                EXPECT_TRUE(Near(body.position.y, FP(1) + r, 1 << 14));
            }
        }
        if (c.kind == MoveState::NormalChange) {
            // 75 ticks: half a second past the start at -2 per second.
            EXPECT_TRUE(Near(body.position.x, FP(0), 1 << 13));
        }
        EXPECT_EQ(digest.h, c.digest) << "the raw values of some tick changed";
    }
}

TEST_F(MoveHelperTest, TriggerSweepsOnlyWhenATickOutrunsItsSize) {
    struct Case {
        int speed;
        bool staticTest;
    };
    // 0.02 s ticks and a trigger 0.5 long: it sweeps from (0.8 + 0.5) / 0.02 = 65 units per second.
    for (const Case& c : std::vector<Case>{{1000, true}, {64000, true}, {66000, false}, {-90000, true}}) {
        SCOPED_TRACE(c.speed);
        body.triggerSizeX = FP::Half;
        body.extrapolateType = 0;
        MoveHelper& m = Make();
        m.SetLiveTime(FP(1));
        m.Set({c.speed, 0, 0, 0}, 0, 0, true, false);
        EXPECT_EQ(body.triggerStatic, c.staticTest);
        EXPECT_EQ(body.extrapolateType, c.staticTest ? 0 : 2);
    }
}

TEST_F(MoveHelperTest, SpreadPivotsAboutTheTailAndDrawsOnlyWhenNotZero) {
    body.position = P(0, 0);
    body.rotation = FP::Zero;
    body.triggerSizeX = FP(2);
    MoveHelper& m = Make();
    m.SetLiveTime(FP(1));
    m.Set({1000, 0, 0, 0}, 0, 150, true, true);  // fixed: exactly 15 degrees
    EXPECT_EQ(body.rotation, FP(150) * FP::EN1);
    // The centre turned about the point 1 behind it.
    EXPECT_TRUE(Near(body.position.x, FP::Cos(body.rotation * FP::Deg2Rad) - FP(1), 0));
    EXPECT_TRUE(Near(body.position.y, FP::Sin(body.rotation * FP::Deg2Rad), 0));

    (sim::TDRandom::RandomSeed = 11, sim::TDRandom::Init());
    const int draw = sim::TDRandom::Range(-30, 31, sim::RandomSeedType::Normal);
    const int next = sim::TDRandom::Range(-30, 31, sim::RandomSeedType::Normal);
    (sim::TDRandom::RandomSeed = 11, sim::TDRandom::Init());
    body.rotation = FP::Zero;
    m.Set({1000, 0, 0, 0}, 0, 0, true, false);  // no spread: no draw
    m.Set({1000, 0, 0, 0}, 0, 30, true, false);
    EXPECT_EQ(body.rotation, FP(draw) * FP::EN1);
    EXPECT_EQ(sim::TDRandom::Range(-30, 31, sim::RandomSeedType::Normal), next);
}

// Regression: a spread of int.MaxValue (or int.MinValue) overflowed the draw's bounds.
TEST_F(MoveHelperTest, ExtremeSpreadsDrawWithinTheIntRange) {
    body.position = P(0, 0);
    body.triggerSizeX = FP(2);
    MoveHelper& m = Make();
    m.SetLiveTime(FP(1));
    for (const int spread : {INT_MAX, INT_MIN, INT_MIN + 1, -5}) {
        (sim::TDRandom::RandomSeed = 11, sim::TDRandom::Init());
        const int lo = spread == INT_MIN ? INT_MAX : -spread;
        const int hi = spread == INT_MAX ? INT_MAX : spread + 1;
        const int draw = sim::TDRandom::Range(lo, hi, sim::RandomSeedType::Normal);
        (sim::TDRandom::RandomSeed = 11, sim::TDRandom::Init());
        body.rotation = FP::Zero;
        m.Set({1000, 0, 0, 0}, 0, spread, true, false);
        EXPECT_EQ(body.rotation, FP(draw) * FP::EN1) << spread;
    }
}

TEST_F(MoveHelperTest, RotationFormTurnsTheShortOrTheSignedWay) {
    struct Case {
        int from;
        int to;
        int angleSpeed;  // degrees per second
        bool autoSign;
        int expectedDelta;
    };
    for (const Case& c : std::vector<Case>{{170, -170, 90, true, 20}, {170, -170, -90, false, -340}, {0, 90, 45, true, 90},
                                           {0, 90, -45, false, -270}}) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        world.now = FP::Zero;
        body.position = P(0, 0);
        body.rotation = FP(c.from);
        MoveHelper& m = Make();
        m.SetLiveTime(FP(10));
        m.Set({1000, 0, 0, 0}, 0, 0, FP(c.angleSpeed), FP(2), FP(c.to), c.autoSign);
        ASSERT_EQ(m.curMoveState(), MoveState::Turn);
        EXPECT_EQ(m.turnTime(), FP(c.expectedDelta) / m.turnAngleSpeed());
        // Through the turn, then the block takes over at the final heading.
        int ticks = 0;
        while (m.curMoveState() == MoveState::Turn && ticks < 1000) {
            Run(1);
            ++ticks;
        }
        EXPECT_EQ(m.curMoveState(), MoveState::Normal);
        EXPECT_EQ(body.rotation, core::Utils::NormalDegree(FP(c.to)));
    }
    // Already facing the target: no turn at all.
    body.rotation = FP(30);
    MoveHelper& m = Make();
    m.SetLiveTime(FP(1));
    m.Set({1000, 0, 0, 0}, 0, 0, FP(90), FP(2), FP(30), true);
    EXPECT_EQ(m.curMoveState(), MoveState::Normal);
}

TEST_F(MoveHelperTest, PointFormEndsHeadingAtTheTarget) {
    struct Case {
        TDVector2 target;
        bool zeroLength;
    };
    for (const Case& c : std::vector<Case>{{P(5, 0), true}, {P(3, 4), false}, {P(2, -6), false}, {Q(1, 10) * P(1, 2), false}}) {
        world.now = FP::Zero;
        body.position = P(0, 0);
        body.rotation = FP::Zero;
        MoveHelper& m = Make();
        m.SetLiveTime(FP(10));
        m.Set({1000, 0, 0, 0}, 0, 0, FP(180), FP(1), c.target);
        ASSERT_EQ(m.curMoveState(), MoveState::Turn);
        if (c.zeroLength) {
            EXPECT_EQ(m.turnTime(), FP::Zero);
        }
        int ticks = 0;
        while (m.curMoveState() == MoveState::Turn && ticks < 2000) {
            Run(1);
            ++ticks;
        }
        ASSERT_EQ(m.curMoveState(), MoveState::Normal);
        const TDVector2 d = c.target - body.position;
        const FP heading = FP::Atan2(d.y, d.x) * FP::Rad2Deg;
        // Outside the turn circle the bullet leaves along a tangent through the target.
        if (TDVector2::Distance(m.circleCenter(), c.target) > m.radius()) {
            EXPECT_TRUE(Near(core::Utils::NormalDegree(body.rotation - heading), FP::Zero, FP(1).RawValue() / 2))
                << body.rotation.AsFloat() << " vs " << heading.AsFloat();
        }
    }
}

TEST_F(MoveHelperTest, HomingStepsAFixedDistanceAndEndsOnTheThirdTickAfterArrival) {
    world.holders[7] = P(2, 0);
    body.position = P(0, 0);
    MoveHelper& m = Make();
    m.SetLiveTime(FP(5));
    m.Set({1000, 0, 0, 0}, 0, 7, TDVector2(), FP(10), true);
    ASSERT_EQ(m.curMoveState(), MoveState::TurnToTargetHolder);
    Run(1);
    EXPECT_EQ(body.position.x, FP(10) * world.step);  // one step of speed x tick
    Run(9);
    EXPECT_EQ(body.position, P(2, 0));  // arrived on the tenth
    EXPECT_EQ(body.followed, 7);
    world.holders[7] = P(3, 0);
    Run(2);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(body.position, P(2, 0));
    Run(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(body.position, P(3, 0));

    // A target within 0.2: no homing, the block starts at once heading at it.
    body.position = P(0, 0);
    world.holders[8] = Q(1, 10) * P(1, 1);
    m.Set({1000, 0, 0, 0}, 0, 8, TDVector2(), FP(10), true);
    EXPECT_EQ(m.curMoveState(), MoveState::Normal);
    // A missing target with isDestroyOnFinish ends the bullet at once.
    world.holders[9] = P(5, 5);
    m.Set({1000, 0, 0, 0}, 0, 9, TDVector2(), FP(10), true);
    world.holders.erase(9);
    Run(1);
    EXPECT_EQ(destroyed, 2);
}

TEST_F(MoveHelperTest, BlockPastTheListEndThrows) {
    MoveHelper& m = Make();
    EXPECT_THROW(m.Set({1000, 0, 0}, 0, 0, true, false), std::out_of_range);
}

// ---- wall prediction -------------------------------------------------------------------------

TEST_F(MoveHelperTest, StraightPathHitsTheWallAtItsClosedFormTime) {
    world.physics->AddBox(TDVector2(FP(3) + FP::Half, FP::Zero), P(1, 4));  // face at x = 3
    body.position = P(0, 0);
    body.triggerSizeX = FP::Zero;
    MoveHelper& m = Make(true);
    m.SetLiveTime(FP(3));
    m.Set({6000, 0, 0, 0}, 0, 0, true, false);
    ASSERT_EQ(world.queries, 1);
    ASSERT_EQ(m.PendingWallTimers(), 1u);
    // t = 3 / 6 = 0.5, due one step later. 6000 thousandths are a hair under 6 units, so the
    // time is a hair over 0.5 and the hit comes at tick 27, not 26.
    Run(26);
    EXPECT_TRUE(hits.empty());
    Run(1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].first, At(27));
    EXPECT_TRUE(Near(hits[0].second.x, FP(3), 1 << 8));
}

TEST_F(MoveHelperTest, WallPredictionCases) {
    struct Case {
        const char* name;
        FP wallX;              // face nearest the start
        std::vector<int> block;
        int expectedHitTick;   // -1: none
    };
    const std::vector<Case> cases = {
        {"beyond the life", FP(20), {6000, 0, 0, 0}, -1},
        {"a hair ahead", FP::EN3, {6000, 0, 0, 0}, 0},
        {"accelerated, first segment", FP(1), {2000, 2000, 1000, 0}, 22},  // sqrt(2) - 1 s, plus a step
        {"accelerated, uniform segment", FP(4) + FP::Half, {2000, 2000, 1000, 0}, 70},  // cast at 1 s, 1.5 / 4 later
        {"back past the start", FP(-1), {2000, -4000, 1000, 0}, 77},  // cast at 1 s, 1 / 2 later
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.now = FP::Zero;
        hits.clear();
        world.physics = std::make_unique<sim::test::Scene>();
        const FP half = FP::Half;
        world.physics->AddBox(TDVector2(c.wallX + (c.wallX < FP::Zero ? -half : half), FP::Zero), P(1, 4));
        body.position = P(0, 0);
        body.rotation = FP::Zero;
        body.triggerSizeX = FP::Zero;
        MoveHelper& m = Make(true);
        m.SetLiveTime(FP(3));
        m.Set(c.block, 0, 0, true, false);
        Run(150);
        if (c.expectedHitTick < 0) {
            EXPECT_TRUE(hits.empty());
        } else {
            ASSERT_FALSE(hits.empty());
            EXPECT_EQ(hits[0].first, At(c.expectedHitTick));
            EXPECT_TRUE(Near(hits[0].second.x, c.wallX, 1 << 12));
        }
    }
}

TEST_F(MoveHelperTest, NewPathRemovesThePendingHitAndRejectedHitsAreNoWalls) {
    sim::Collider2D& wall = world.physics->AddBox(TDVector2(FP(3) + FP::Half, FP::Zero), P(1, 4));
    body.position = P(0, 0);
    body.triggerSizeX = FP::Zero;
    MoveHelper& m = Make(true);
    m.SetLiveTime(FP(3));
    m.Set({6000, 0, 0, 0}, 0, 0, true, false);
    Run(10);
    // A turn away before the hit: the old hit never fires.
    m.Set({6000, 0, 0, 0}, 0, 0, FP::Zero, FP::Zero, FP(90), true);
    Run(100);
    EXPECT_TRUE(hits.empty());

    notAWall = &wall;
    body.position = P(0, 0);
    body.rotation = FP::Zero;
    m.Set({6000, 0, 0, 0}, 0, 0, true, false);
    EXPECT_EQ(m.PendingWallTimers(), 0u);
    Run(100);
    EXPECT_TRUE(hits.empty());

    // An answer for an ended bullet arms nothing.
    notAWall = nullptr;
    ended = true;
    body.position = P(0, 0);
    m.Set({6000, 0, 0, 0}, 0, 0, true, false);
    EXPECT_EQ(m.PendingWallTimers(), 0u);
}

TEST_F(MoveHelperTest, ArcPathHitsAfterTheSweptAngle) {
    // A quarter circle per second of radius 2/pi from (0, 0) heading +x, centre (0, 2/pi): a box
    // on the top of the circle is entered through its side x = 0.5 after about 127.8 degrees.
    const FP r = FP(2) / FP::Pi;
    world.physics->AddBox(TDVector2(FP::Zero, r + r), P(1, 1));
    body.position = P(0, 0);
    body.triggerSizeX = FP::Zero;
    MoveHelper& m = Make(true);
    m.SetLiveTime(FP(5));
    m.Set({1000, 0, 0, 900}, 0, 0, true, false);
    ASSERT_EQ(m.curMoveState(), MoveState::Circle);
    Run(200);
    ASSERT_EQ(hits.size(), 1u);
    // Swept angle / angle speed, plus one step.
    EXPECT_GT(hits[0].first, FP(142) / FP(100));
    EXPECT_LT(hits[0].first, FP(150) / FP(100));  // the arc is cast in short chords
    EXPECT_TRUE(Near(hits[0].second.x, FP::Half, 1 << 16));
}

TEST(SqrtClampedAtZeroTest, NegativeHairGivesZero) {
    EXPECT_EQ(SqrtClampedAtZero(FP::FromRaw(-1)), FP::Zero);
    EXPECT_EQ(SqrtClampedAtZero(FP(4)), FP(2));
}

}  // namespace
}  // namespace battle::weapons::test
