/*
 * Runs three AI controllers headlessly and pins down their timing, positions and lookups. Two of
 * the bomb tests drive whole scene ticks and count how long each phase lasts. The shield tests
 * call the controller directly and read the outcome from its unit, and the sprite test needs no
 * scene at all.
 */
#include <gtest/gtest.h>

#include "battle/ai/HeadlessAiScene.h"
#include "battle/ai/SpecialAIControllers.h"
#include "battle/ai/TreeTestSupport.h"

using namespace aitest;
using battle::ai::ChangeAISpriteController;
using battle::ai::FollowBombAIController;
using battle::ai::HeadlessAiScene;
using battle::ai::HeadlessAiUnit;
using battle::ai::OldShieldAIController;
using sim::FP;
using sim::TDVector2;

namespace {

class FollowBombTest : public ::testing::Test {
protected:
    FollowBombAIController& MakeBomb(int moveSpeed, TDVector2 at) {
        scene.AddTreeAsset("idle", TreeAsset::FromJson("idle", "{\"RootTask\":" + T(RT("Wait"), "w", "\"Int32waitTime\":100000") + "}"));
        bomb = &scene.AddUnit("bomb", at, 8);
        bomb->skillRowId = "31";
        FollowBombAIController::Settings settings{moveSpeed, 400, 1000, "31"};
        auto c = std::make_unique<FollowBombAIController>(*bomb, scene, scene, scene.context, scene.manager, settings);
        // Ownership goes to the scene in AdoptController, so the reference is taken before the
        // move and stays valid while the scene keeps the controller.
        auto& ref = *c;
        scene.AdoptController(*bomb, std::move(c), "idle");
        ref.InitAfterPropertyHolderStart();
        return ref;
    }
    HeadlessAiScene scene{5};
    HeadlessAiUnit* bomb = nullptr;
};

// Distance 10 at speed 5 gives about 2 s; at speed 40 it gives 0.25 s, which is raised to the
// half-second floor.
TEST_F(FollowBombTest, LeapTimeIsDistanceOverSpeedWithAHalfSecondMinimum) {
    struct Case {
        int moveSpeed;
        std::int64_t expectedRaw;
    };
    for (const Case& c : {Case{5000, 8589935184LL}, Case{40000, FP::Half.RawValue()}}) {
        HeadlessAiScene s(1);
        auto& target = s.AddUnit("target", TDVector2(FP(10), FP(0)), 10);
        auto& unit = s.AddUnit("bomb", TDVector2(), 8);
        FollowBombAIController bombAi(unit, s, s, s.context, s.manager, {c.moveSpeed, 400, 1000, "1"});
        bombAi.behaviorTree.targetIndex = target.index;
        bombAi.OnSkillUse();
        // 5000 thousandths land a hair under 5, so the time is a hair over 2 s.
        EXPECT_EQ(bombAi.moveTime.RawValue(), c.expectedRaw) << c.moveSpeed;
        EXPECT_GE(bombAi.moveTime, FollowBombAIController::MinMoveTime);
    }
}

TEST_F(FollowBombTest, WithoutTargetItChargesAfterItsLifetimeLeapsInPlaceAndExplodes) {
    auto& ai = MakeBomb(5000, TDVector2(FP(3), FP(3)));
    // The count runs on through all three loops, so each expected value is a total since the
    // start; the caps end a loop whose condition never comes true.
    int tick = 0;
    while (!bomb->charging && tick < 200) {
        scene.Tick();
        ++tick;
    }
    EXPECT_EQ(tick, 50);  // LiveTime 1000 ms
    while (!ai.beginToMove && tick < 400) {
        scene.Tick();
        ++tick;
    }
    EXPECT_EQ(tick, 100);  // charge time 1 s, then the skill use event
    EXPECT_TRUE(ai.isDisable);
    EXPECT_EQ(ai.moveTime, FollowBombAIController::MinMoveTime);
    while (!bomb->destroyed && tick < 400) {
        scene.Tick();
        ++tick;
    }
    EXPECT_EQ(bomb->pos, TDVector2(FP(3), FP(3)));
    // At 20 ms a tick, the 100 ticks so far gain 25 for the leap and 20 for the explosion.
    EXPECT_EQ(tick, 145);  // 0.5 s leap + 0.4 s explosion (the explode time lands a hair under 0.4)
}

TEST_F(FollowBombTest, ABombKilledBeforeItsLifetimeNeverCharges) {
    auto& ai = MakeBomb(5000, TDVector2());
    scene.Tick();
    ai.OnCharacterDead();
    for (int i = 0; i < 200; ++i) scene.Tick();
    EXPECT_FALSE(bomb->charging);
    EXPECT_FALSE(ai.beginToMove);
}

// Quarter turns are added or taken away until the angle lies from -45 up to, but not including,
// 45: 100 - 90 = 10, 45 - 90 = -45, -80 + 90 = 10.
TEST(OldShieldTest, TiltKeepsTheShieldOnItsSideWithinAQuarterTurn) {
    EXPECT_EQ(OldShieldAIController::Tilt(FP(100)), FP(10));
    EXPECT_EQ(OldShieldAIController::Tilt(FP(44)), FP(44));
    EXPECT_EQ(OldShieldAIController::Tilt(FP(45)), FP(-45));
    EXPECT_EQ(OldShieldAIController::Tilt(FP(-80)), FP(10));
}

TEST(OldShieldTest, FollowsItsOwnerAndDiesWithIt) {
    HeadlessAiScene s(1);
    auto& owner = s.AddUnit("owner", TDVector2(FP(5), FP(5)), 8);
    auto& shieldUnit = s.AddUnit("shield", TDVector2(), 10);
    OldShieldAIController shield(shieldUnit, s, TDVector2(FP(1), FP(0)), FP(0));
    // The shield takes over the owner's layer and sits 2 units along its (1, 0) direction, so x is
    // 5 + 2 = 7.
    shield.InitClone(owner, FP(2));
    EXPECT_EQ(shieldUnit.layer, 8);
    EXPECT_EQ(shieldUnit.pos, TDVector2(FP(7), FP(5)));
    owner.pos = TDVector2(FP(0), FP(0));
    shield.OnSyncedUpdate();
    EXPECT_EQ(shieldUnit.pos, TDVector2(FP(2), FP(0)));
    EXPECT_FALSE(shieldUnit.destroyed);
    owner.hp = 0;
    shield.OnSyncedUpdate();
    EXPECT_TRUE(shieldUnit.destroyed);
}

TEST(ChangeAISpriteTest, TheLastMatchingRangeWins) {
    ChangeAISpriteController c;
    c.ModifyType = 1;
    // The ranges overlap between 50 and 100, so 70 matches both and the later entry decides; 300
    // lies in neither.
    c.dataList = {{0, 100, "A"}, {50, 200, "B"}};
    EXPECT_EQ(c.SpriteFor(70), "B");
    EXPECT_EQ(c.SpriteFor(20), "A");
    EXPECT_EQ(c.SpriteFor(300), "");
}

}  // namespace
