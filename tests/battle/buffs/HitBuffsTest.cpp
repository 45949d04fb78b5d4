// Buffs that hurt on an interval: the shapes an aura queries (plain and sweeping), and damage
// over time on the carrier with its pending hits cancelled by death.
#include <gtest/gtest.h>

#include "BuffTestSupport.h"
#include "battle/buffs/HitBuffSkills.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle::buffs::test {
namespace {

using sim::TDVector2;

// One call the aura made to the cast hook, kept by value so that a test can inspect it after the
// tick.
struct Query {
    CastKind kind;
    CastShape shape;
};

// Scene with one character, id 1, whose area queries are recorded instead of resolved. A test adds
// a buff row, moves the carrier or the clock, then reads the queries or the hp.
class HitBuffsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Lengths and times are in thousandths: Radius 1500 is 1.5 units, Interval 500 is half a
        // second. In the HitSelfBuffSkill rows the first Damage number is the delay before a hit
        // lands, the next the hp it takes.
        LoadTable("BuffSkillConfig",
                  {
                      {"Circle", {{"ClassName", "HitBuffSkill"}, {"Duration", "-1"}, {"Interval", "500"},
                                  {"Damage", "0;10;10"}, {"CollisionType", "2"}, {"Radius", "1500"}}},
                      {"Sweep", {{"ClassName", "HitBuffSkill"}, {"Duration", "-1"}, {"Interval", "500"},
                                 {"Damage", "0;10;10"}, {"CollisionType", "2"}, {"Radius", "500"},
                                 {"IsContinousCollide", "1"}}},
                      {"SweepRect", {{"ClassName", "HitBuffSkill"}, {"Duration", "-1"}, {"Interval", "500"},
                                     {"Damage", "0;10;10"}, {"CollisionType", "1"}, {"AttackSize", "2000;1000"},
                                     {"IsContinousCollide", "1"}}},
                      {"Rect", {{"ClassName", "HitBuffSkill"}, {"Duration", "-1"}, {"Interval", "500"},
                                {"Damage", "0;10;10"}, {"CollisionType", "1"}, {"AttackSize", "3000;500"}}},
                      {"Centred", {{"ClassName", "HitBuffSkill"}, {"Duration", "-1"}, {"Interval", "500"},
                                   {"Damage", "0;10;10"}, {"CollisionType", "3"}, {"AttackSize", "3000;500"}}},
                      {"NoSize", {{"ClassName", "HitBuffSkill"}, {"Duration", "-1"}, {"CollisionType", "1"},
                                  {"AttackSize", "3000"}}},
                      {"Brief", {{"ClassName", "HitSelfBuffSkill"}, {"Duration", "100"}, {"Interval", "500"},
                                 {"Damage", "100;7;7"}}},
                      {"Poison", {{"ClassName", "HitSelfBuffSkill"}, {"Duration", "2000"}, {"Interval", "500"},
                                  {"Damage", "100;7;7"}}},
                  });
        LoadTable("BaseSettingConfig", {{"HitSelfDamageType", {{"Value3", "9"}}}});
        // Answers inside the call with an empty result, so a query is already recorded when Tick
        // returns and no target is hit.
        CastDamage::castItems = [this](CastKind kind, const CastShape& shape, CastDamage::Answer done) {
            queries.push_back({kind, shape});
            done({});
        };
        Character& c = s.Add(1);
        transform = &c.holder->GetGameObject().AddComponent<sim::TDTransform2D>();
        PropertyManager::Instance().Register(1, *c.holder);
    }
    // The hook is static and captures this fixture, so it has to be cleared before the fixture is
    // destroyed.
    void TearDown() override { CastDamage::castItems = nullptr; }

    std::vector<Query> queries;
    std::unique_ptr<BuffScene> owned_ = std::make_unique<BuffScene>();
    // Bound to the object behind owned_, so it must stay declared after it; members are
    // initialised in declaration order.
    BuffScene& s = *owned_;
    sim::TDTransform2D* transform = nullptr;
};

// CollisionType 2 asks for a circle, 1 for a rectangle and 3 for a centred rectangle. With the
// scale of 1.5, radius 1500 becomes 2.25 and size 3000;500 becomes 4.5 by 0.75.
TEST_F(HitBuffsTest, EachCollisionTypeQueriesItsShapeScaledByTheCarrier) {
    struct Case {
        const char* row;
        CastKind kind;
        std::int64_t radius, sizeX, sizeY;
    };
    const FP half = FP(3) / FP(2);  // the carrier's scale
    const Case cases[] = {
        {"Circle", CastKind::Circle, (Ms(1500) * half).RawValue(), 0, 0},
        {"Rect", CastKind::Rect, 0, (Ms(3000) * half).RawValue(), (Ms(500) * half).RawValue()},
        {"Centred", CastKind::RectCenter, 0, (Ms(3000) * half).RawValue(), (Ms(500) * half).RawValue()},
    };
    // Away from the origin, so a centre left at zero would fail the checks.
    transform->SetPosition(TDVector2(FP(4), FP(-2)));
    s[1].holder->scaleMul = half;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        queries.clear();
        const int index = s.AddBuff(1, c.row);
        ASSERT_EQ(queries.size(), 0u) << "the first hit comes with the container's tick";
        // The reference cast throws if the row built another class. The aura belongs to the buff,
        // so this reference must not be used after the Delete below.
        const auto& aura = *dynamic_cast<HitBuffSkill&>(*s.Buffs(1).Find(index)).aura;
        EXPECT_EQ(aura.castDamage->damageParam.attackTransform2D.Get(), transform) << "the carrier attacks";
        s.Tick();
        ASSERT_EQ(queries.size(), 1u);
        EXPECT_EQ(queries[0].kind, c.kind);
        EXPECT_EQ(queries[0].shape.center.x.RawValue(), FP(4).RawValue());
        EXPECT_EQ(queries[0].shape.center.y.RawValue(), FP(-2).RawValue());
        EXPECT_EQ(queries[0].shape.radius.RawValue(), c.radius);
        EXPECT_EQ(queries[0].shape.size.x.RawValue(), c.sizeX);
        EXPECT_EQ(queries[0].shape.size.y.RawValue(), c.sizeY);
        s.Buffs(1).Delete(index);
        s.Tick();
    }
}

// Although the row is a circle, a sweep is asked as a centred rectangle: its length is the path
// plus the diameter, its width the diameter.
TEST_F(HitBuffsTest, ASweepingAuraCoversThePathMovedSinceTheLastHit) {
    s.AddBuff(1, "Sweep");
    s.Tick();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].kind, CastKind::RectCenter);
    EXPECT_EQ(queries[0].shape.size.x.RawValue(), Ms(1000).RawValue()) << "not moved: the square of the circle";

    transform->SetPosition(TDVector2(FP(3), FP(0)));
    // One tick past 500 ms takes in the second hit and stays well short of a third.
    s.RunUntil(Ms(500) + BuffScene::kTick);
    ASSERT_EQ(queries.size(), 2u) << "one hit per interval";
    const CastShape& moved = queries[1].shape;
    // Moving from x 0 to 3 with radius 0.5 gives length 4 around 1.5, which spans -0.5 to 3.5 and
    // so covers the circle at both ends.
    EXPECT_EQ(moved.size.x.RawValue(), (Ms(1000) + FP(3)).RawValue()) << "the path (3) plus the diameter (1)";
    EXPECT_EQ(moved.size.y.RawValue(), Ms(1000).RawValue());
    EXPECT_EQ(moved.center.x.RawValue(), (FP(3) / FP(2)).RawValue()) << "centred between the two positions";
    EXPECT_EQ(moved.center.y.RawValue(), FP(0).RawValue());
}

// The start of the path is taken when the buff is added, not at its first tick: added at y 1 and
// moved to y 3, the first query already has length 2 + 2 = 4. The move is along y yet lengthens
// size.x, so size.x is the extent along the path.
TEST_F(HitBuffsTest, ASweepingRectangleReachesForwardFromWhereTheCarrierWas) {
    transform->SetPosition(TDVector2(FP(1), FP(1)));
    s.AddBuff(1, "SweepRect");
    transform->SetPosition(TDVector2(FP(1), FP(3)));
    s.Tick();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].kind, CastKind::Rect);
    EXPECT_EQ(queries[0].shape.center.y.RawValue(), FP(1).RawValue());
    EXPECT_EQ(queries[0].shape.size.x.RawValue(), (Ms(2000) + FP(2)).RawValue());
    EXPECT_EQ(queries[0].shape.size.y.RawValue(), Ms(1000).RawValue());
}

// AttackSize holds a single number here. The exception leaves through AddBuff itself, so such a
// row fails when it is added and not at a later hit.
TEST_F(HitBuffsTest, ARectangleRowWithoutTwoSizesIsRefused) {
    EXPECT_THROW(s.AddBuff(1, "NoSize"), std::out_of_range);
}

TEST_F(HitBuffsTest, PoisonHurtsOnItsIntervalAfterTheDelayUntilTheCarrierDies) {
    s.AddBuff(1, "Poison");
    std::vector<int> hp;
    // Sample i is taken at 50 * (i + 1) ms, so the drop at index 2 is 150 ms and the one at index
    // 11 is 600 ms.
    for (int i = 0; i < 12; ++i) {
        s.Tick();
        hp.push_back(s[1].health->curHP());
    }
    // Ticks at 50..600 ms: hits set at 50 and 500 land 100 ms later.
    EXPECT_EQ(hp, (std::vector<int>{100, 100, 93, 93, 93, 93, 93, 93, 93, 93, 93, 86}));

    s.RunUntil(Ms(1050));  // the third hit was set at 1000 and would land at 1100
    // No tick runs between death and rebirth, so the pending hit has to be dropped by the death
    // calls themselves. A cancellation that waited for a tick to find the carrier dead would miss
    // it.
    s[1].states->OnCharacterDead();
    s.Buffs(1).OnCharacterDead();
    s[1].states->OnCharacterReborn();
    s.Buffs(1).OnCharacterReborn();
    s.RunUntil(Ms(1300));
    EXPECT_EQ(s[1].health->curHP(), 86) << "the pending hit went with the death";
    // A poison still running would set a hit at 1500 and land it at 1600. Stopping at 1900, before
    // the 2000 ms duration is over, shows that the death silenced it and not its expiry.
    s.RunUntil(Ms(1900));
    EXPECT_EQ(s[1].health->curHP(), 86) << "inert after the rebirth";
}

// Regression: the pending hit read its damage record from the buff, which had ended and been
// freed by the time the hit landed.
TEST_F(HitBuffsTest, AHitOnItsWayLandsAfterThePoisonEnded) {
    s.AddBuff(1, "Brief");
    s.RunUntil(Ms(100));  // the hit set at 50 ms lands at 150; the buff ends at 100
    // Confirms that the buff is gone while its hit is still under way. The interval is longer than
    // the duration, so there is just one hit and 100 drops to 93.
    EXPECT_EQ(s.Buffs(1).LiveCount(), 0);
    s.RunUntil(Ms(200));
    EXPECT_EQ(s[1].health->curHP(), 93);
}

}  // namespace
}  // namespace battle::buffs::test
