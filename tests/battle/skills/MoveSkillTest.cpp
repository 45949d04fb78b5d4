// The move skill, fired through a character's skill controller in a small scene: where each
// move type ends, the dash's timing with and without deceleration, the sweep that hits each
// character once per half second, the chase, and a second use that ends the first move.
#include <gtest/gtest.h>

#include "SkillSceneSupport.h"
#include "battle/skills/MoveSkill.h"
#include "common/LogCapture.h"

namespace battle::skills {
namespace {

using sim::FP;
using sim::TDVector2;
using test::kTick;

class MoveSkillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const test::Cells move{{"ClassName", "MoveSkill"}, {"Target", "0"}, {"Damage", "0;10;10"}};
        auto with = [&](const test::Cells& extra) { return test::With(move, extra); };
        test::LoadTable(
            "SkillConfig",
            {{"ToTarget", with({{"MoveType", "0"}, {"MinLength", "3000"}, {"MaxLength", "8000"}, {"MoveSpeed", "10000"},
                                {"IsPenetrateStaticObj", "1"}})},
             {"FullLength", with({{"MoveType", "1"}, {"MaxLength", "4000"}, {"MoveSpeed", "10000"}})},
             {"Away", with({{"MoveType", "2"}, {"MaxLength", "4000"}, {"MoveSpeed", "-10000"}})},
             {"Brake12", with({{"MoveType", "2"}, {"MaxLength", "12000"}, {"MoveSpeed", "10000"}, {"AcceleratedSpeed", "-5000"}})},
             {"Brake9", with({{"MoveType", "2"}, {"MaxLength", "9000"}, {"MoveSpeed", "10000"}, {"AcceleratedSpeed", "-5000"}})},
             {"Sweep", with({{"MoveType", "2"}, {"MaxLength", "6000"}, {"MoveSpeed", "5000"}, {"HitWidth", "1000"}})},
             {"Chase", with({{"MoveType", "3"}, {"FollowTime", "1000"}, {"MoveSpeed", "5000"}})},
             {"Jump", with({{"MoveType", "4"}, {"MoveOffset", "3000;-2000"}})},
             {"WarnedDash", with({{"MoveType", "1"}, {"MaxLength", "4000"}, {"MoveSpeed", "10000"}, {"HitWidth", "800"},
                                  {"OffsetY", "200"}, {"WarningTime", "400"}, {"WarningType", "2"}})},
             {"WarnedLine", with({{"MoveType", "1"}, {"MaxLength", "4000"}, {"MoveSpeed", "10000"}, {"HitWidth", "800"},
                                  {"WarningTime", "400"}, {"WarningType", "2"}, {"WarningEffectType", "3"}})}});
        test::LoadTable("SkillContainerConfig", {{"ToTarget", {{"Skill", "ToTarget"}}},
                                                 {"FullLength", {{"Skill", "FullLength"}}},
                                                 {"Away", {{"Skill", "Away"}}},
                                                 {"Brake12", {{"Skill", "Brake12"}}},
                                                 {"Brake9", {{"Skill", "Brake9"}}},
                                                 {"Sweep", {{"Skill", "Sweep"}}},
                                                 {"Chase", {{"Skill", "Chase"}}},
                                                 {"WarnedDash", {{"Skill", "WarnedDash"}}},
                                                 {"WarnedLine", {{"Skill", "WarnedLine"}}}});
        test::LoadTable("SkillHolderConfig",
                        {{"Moves", {{"SkillContainerName", "ToTarget;FullLength;Away;Brake12;Brake9;Sweep;Chase;WarnedDash;WarnedLine"}}}});
        test::LoadTable("SkillConditionConfig", {});
    }

    struct Scene {
        test::SkillScene scene;
        test::SceneCharacter* hero;
        Scene() { hero = &scene.Add(1, test::kHeroLayer, TDVector2(), 100, "Moves"); }
        TDVector2 Pos() { return hero->holder->pos(); }
    };
};

TEST_F(MoveSkillTest, EachMoveTypeEndsWhereItsRuleSays) {
    struct Case {
        const char* name;
        int container;
        bool withTarget;
        std::int64_t x, y;  // raw end point
    };
    const Case cases[] = {
        // The target is 2 away straight up; the dash goes along the facing (0 degrees) for the
        // minimum length 3, not toward the target.
        {"to target, clamped to the minimum", 0, true, test::Ms(3000).RawValue(), 0},
        {"full length along the facing", 1, true, test::Ms(4000).RawValue(), 0},
        {"full length without a target: along the motion (180 degrees)", 1, false, -test::Ms(4000).RawValue(), 0},
        {"negative speed moves away from the motion", 2, true, test::Ms(4000).RawValue(), 0},
    };
    for (const Case& k : cases) {
        Scene s;
        s.hero->body->moving = FP(180);
        auto& monster = s.scene.Add(101, test::kMonsterLayer, TDVector2(FP(0), FP(2)), 100);
        if (k.withTarget) s.hero->ai->target = monster.holder->index;
        s.hero->controller->StartSkillAccumlate(k.container);
        s.scene.RunTicks(30);
        EXPECT_EQ(s.Pos().x.RawValue(), k.x) << k.name;
        EXPECT_EQ(s.Pos().y.RawValue(), k.y) << k.name;
        auto* move = dynamic_cast<MoveSkill*>(
            dynamic_cast<SkillContainer*>(s.hero->controller->skillHolder->skillContainerArray[static_cast<std::size_t>(k.container)].get())
                ->skills[0]
                .get());
        EXPECT_FALSE(move->isUseSkill) << k.name;
        EXPECT_TRUE(move->moveSkillSyncTimerIndex->empty()) << k.name;
    }
}

// A warned dash shows its lane 0.1 s into the warning, once its end point is found: centred
// halfway along it (raised by the row's offset), as long as the dash and as wide as its sweep,
// for the rest of the warning. The dash itself goes where it would without a view.
TEST_F(MoveSkillTest, AWarnedDashShowsItsLaneForTheRestOfTheWarning) {
    struct Shown {
        int type;
        TDVector2 at, size;
        FP angle, time;
        int tick;
    };
    struct Case {
        const char* name;
        int container;
        int type;  // the template the view is asked for
        FP offsetY;
    };
    const Case cases[] = {
        {"the lane template for the default type", 7, 1, test::Ms(200)},
        {"the row's own template", 8, 3, FP::Zero},
        {"no warning: no lane", 1, -1, FP::Zero},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<Shown> shown;
        Scene s;
        int tick = 0;
        std::vector<int> hidden;  // the ticks at which the skill took its warnings down
        SkillWorld::viewGroundWarning = [&](const void*, int type, const TDVector2& at, const TDVector2& size, FP angle, FP time) {
            shown.push_back({type, at, size, angle, time, tick});
        };
        SkillWorld::viewHideGroundWarning = [&](const void*) { hidden.push_back(tick); };
        auto& monster = s.scene.Add(101, test::kMonsterLayer, TDVector2(FP(0), FP(2)), 100);
        s.hero->ai->target = monster.holder->index;
        s.hero->controller->StartSkillAccumlate(k.container);
        for (tick = 1; tick <= 60; ++tick) s.scene.Tick();
        SkillWorld::viewGroundWarning = nullptr;
        SkillWorld::viewHideGroundWarning = nullptr;
        EXPECT_EQ(s.Pos().x.RawValue(), test::Ms(4000).RawValue());
        EXPECT_EQ(s.Pos().y.RawValue(), 0);
        if (k.type < 0) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].tick, 2);  // 0.1 s into the warning, at 20 ticks a second
        EXPECT_EQ(shown[0].type, k.type);
        EXPECT_EQ(shown[0].at.x.RawValue(), (test::Ms(4000) / FP(2)).RawValue());
        EXPECT_EQ(shown[0].at.y.RawValue(), k.offsetY.RawValue());
        EXPECT_EQ(shown[0].size.x.RawValue(), test::Ms(4000).RawValue());
        EXPECT_EQ(shown[0].size.y.RawValue(), test::Ms(800).RawValue());
        EXPECT_EQ(shown[0].angle.RawValue(), 0);
        EXPECT_EQ(shown[0].time.RawValue(), (test::Ms(400) - FP::EN1).RawValue());
        // Taken down by the stops of the warned use when it begins, 0.4 s in, and by none before.
        ASSERT_FALSE(hidden.empty());
        EXPECT_EQ(hidden.front(), 8);
    }
}

TEST_F(MoveSkillTest, ADashMovesAtItsSpeedTickByTickAndHoldsTheUserMeanwhile) {
    Scene s;
    s.hero->body->moving = FP(180);
    s.hero->controller->StartSkillAccumlate(2);  // away from 180 degrees: toward +x at 10/s
    std::vector<std::int64_t> xs;
    for (int i = 0; i < 10; ++i) {
        s.scene.Tick();
        xs.push_back(s.Pos().x.RawValue());
    }
    // The damage-delay timer starts the dash on the first tick; the steps follow one per tick.
    EXPECT_EQ(xs[0], 0);
    EXPECT_EQ(xs[1], (test::Ms(10000) * kTick).RawValue());
    EXPECT_EQ(xs[2], (test::Ms(10000) * kTick + test::Ms(10000) * kTick).RawValue());
    EXPECT_EQ(xs[8], test::Ms(4000).RawValue());  // 0.4 s after the start: arrived
    EXPECT_EQ(xs[9], test::Ms(4000).RawValue());
    EXPECT_EQ(s.hero->state->curOperationState(), OperationMoveState::SuperArmor);
}

TEST_F(MoveSkillTest, ADecelerationThatCannotArriveLogsOnceAndDoesNotMove) {
    {  // 12 units at 10/s braking 5/s^2: never there
        Scene s;
        testcommon::LogCapture log;
        s.hero->controller->StartSkillAccumlate(3);
        s.scene.RunTicks(60);
        EXPECT_EQ(s.Pos().x.RawValue(), 0);
        int lines = 0;
        for (const auto& [type, message] : log.Entries()) lines += message == "Brake12 acceleratedSpeed为负数，不能到达目的地" ? 1 : 0;
        EXPECT_EQ(lines, 1);
        auto* move = dynamic_cast<MoveSkill*>(
            dynamic_cast<SkillContainer*>(s.hero->controller->skillHolder->skillContainerArray[3].get())->skills[0].get());
        EXPECT_FALSE(move->isUseSkill);  // released at once, not left in the moving state
    }

    // 9 units: there in about 1.37 s (10 units would be the limit itself, which the rows'
    // thousandths, a hair below their whole numbers, cannot quite reach).
    Scene t;
    t.hero->controller->StartSkillAccumlate(4);
    t.scene.RunTicks(28);
    EXPECT_LT(t.Pos().x, test::Ms(9000));
    t.scene.RunTicks(2);
    EXPECT_EQ(t.Pos().x.RawValue(), test::Ms(9000).RawValue());
}

TEST_F(MoveSkillTest, TheSweepHitsACharacterOnItsPathOnce) {
    Scene s;
    auto& onPath = s.scene.Add(101, test::kMonsterLayer, TDVector2(FP(2), FP(0)), 100);
    auto& aside = s.scene.Add(102, test::kMonsterLayer, TDVector2(FP(2), FP(1)), 100);
    s.hero->controller->StartSkillAccumlate(5);  // 6 units at 5/s along 0 degrees, 1 wide
    s.scene.RunTicks(40);
    EXPECT_EQ(onPath.health->curHP(), 90);
    EXPECT_EQ(aside.health->curHP(), 100);
    EXPECT_GT(s.scene.casts.size(), 20u);  // one sweep per step
}

TEST_F(MoveSkillTest, AChaseFollowsTheTargetAndEndsWhenItsTimeIsOver) {
    Scene s;
    auto& target = s.scene.Add(101, test::kMonsterLayer, TDVector2(FP(0), FP(10)), 100);
    s.hero->ai->target = target.holder->index;
    s.hero->controller->StartSkillAccumlate(6);
    s.scene.RunTicks(10);
    // 5/s straight up for the steps run so far.
    EXPECT_EQ(s.Pos().x.RawValue(), 0);
    EXPECT_GT(s.Pos().y, FP(2));
    EXPECT_EQ(s.hero->body->facing.RawValue(), (FP::Atan2(FP(1), FP(0)) * FP::Rad2Deg).RawValue());
    s.scene.RunTicks(20);
    const TDVector2 stopped = s.Pos();
    s.scene.RunTicks(5);
    EXPECT_EQ(s.Pos(), stopped);
    EXPECT_LT(stopped.y, FP(6));
}

TEST_F(MoveSkillTest, ASecondUseEndsTheFirstMoveAtOnce) {
    Scene s;
    s.hero->controller->StartSkillAccumlate(5);
    s.scene.RunTicks(5);
    const TDVector2 mid = s.Pos();
    EXPECT_GT(mid.x, FP::Zero);
    s.hero->controller->StartSkillAccumlate(5);  // starts again from where it is
    s.scene.RunTicks(40);
    EXPECT_EQ(s.Pos().x.RawValue(), (mid.x + test::Ms(6000)).RawValue());
}

TEST_F(MoveSkillTest, AJumpGoesStraightToTheMapPoint) {
    Scene s;
    test::FixedInterval none;
    auto jump = BaseSkill::Create(s.scene.skillWorld, "Jump", &none, nullptr);
    jump->UseSkill(1);
    // Without a grid or a broadphase the spot next to the point is the point itself.
    EXPECT_EQ(s.Pos().x.RawValue(), test::Ms(3000).RawValue());
    EXPECT_EQ(s.Pos().y.RawValue(), test::Ms(-2000).RawValue());
}

}  // namespace
}  // namespace battle::skills
