// Character states: layers, predicates and warnings (the timed expiry runs in the peer tests).
#include <gtest/gtest.h>

#include "battle/characters/BaseStateManager.h"
#include "common/LogCapture.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/LockstepTestWorld.h"

namespace battle::test {
namespace {

using sim::FP;
using OMS = OperationMoveState;

// Sets states on a character's BaseStateManager and reads back which one holds and what it
// permits. An operation state, a layer set by buffs, timed warnings and a lift all feed predicates
// such as CanMove, while the use lock and the damage state have their own rules for refusing a
// change. Each test works on a newly made character, and since the clock reads 0, an end time
// equals the duration that was passed in.
class BaseStateManagerTest : public ::testing::Test {
protected:
    // Each call makes another character, so a test can loop over cases without one state leaking
    // into the next. The world owns the object, and the reference is good only while world_ lives.
    BaseStateManager& Make() {
        engine::GameObject& o = world_.World().CreateObject("Character", *scene_);
        return o.AddComponent<BaseStateManager>();
    }
    sim::test::TestWorld world_;
    // Initialised from world_, so it must stay declared after it.
    engine::Scene* scene_ = &world_.AddScene("States");
    testcommon::LogCapture log_;  // the clock reads 0 without a lockstep, with an error line
};

TEST_F(BaseStateManagerTest, AWeakerOperationStateIsRefused) {
    BaseStateManager& s = Make();
    int told = 0;
    // Counts the listener calls, which shows whether a request was accepted even where the state
    // looks the same.
    s.onSetOperationState.push_back([&told](OMS, FP, bool) { ++told; });
    s.SetOpeationState(OMS::SuperArmor, FP(2), false);
    s.SetOpeationState(OMS::HardStraight, FP(5), true);
    // HardStraight ranks below SuperArmor, so its request changes nothing: the state stays, the
    // end stays at 2 instead of moving to 5, and no listener is told.
    EXPECT_EQ(s.curOperationState(), OMS::SuperArmor);
    EXPECT_EQ(s.timeToNormalState, FP(2));
    EXPECT_EQ(told, 1);
    s.SetOpeationState(OMS::SuperArmor, FP(1), false);  // equal: accepted, restarts its end
    // The new end replaces the old one even though it is earlier: 1 instead of 2, not the larger
    // of the two.
    EXPECT_EQ(s.timeToNormalState, FP(1));
}

TEST_F(BaseStateManagerTest, TheBuffLayerHoldsTheEffectiveState) {
    BaseStateManager& s = Make();
    s.SetBuffSkillOperationState(OMS::SuperArmor);
    s.SetBuffSkillOperationState(OMS::HardStraight);  // never lowers the layer
    EXPECT_EQ(s.curBuffSkillOperationState, OMS::SuperArmor);
    // The operation state was never set here; the buff layer alone is enough to stop movement.
    EXPECT_FALSE(s.CanMove());
    s.ResetBuffSkillOperationState();
    EXPECT_TRUE(s.CanMove());
    s.SetOpeationState(OMS::Dead, FP(0), false);
    s.ResetOpeationState();
    EXPECT_TRUE(s.IsDead()) << "a reset never leaves Dead";
}

TEST_F(BaseStateManagerTest, WarningsAndFlyingGateThePredicates) {
    // The flags after fly follow the order of the predicate checks in the loop, so a new predicate
    // needs its column and its check in the same place.
    struct Case {
        const char* name;
        WarningState warning;
        bool fly;
        bool move, rotate, use, useSkill, ai, otherSpeed, hurt, bullet, monsterSkill;
    };
    // Either warning also stops use, skills and the AI tree, but leaves other speed allowed.
    // Flying stops that as well. Being hurt, bullet collisions and monster skills stay allowed in
    // all five cases.
    const Case cases[] = {
        {"nothing", WarningState::Normal, false, true, true, true, true, true, true, true, true, true},
        {"cannot rotate", WarningState::CannotRotate, false, true, false, false, false, true, true, true, true, true},
        {"cannot move", WarningState::CannotMove, false, false, true, false, false, true, true, true, true, true},
        {"cannot move and rotate", WarningState::CannotMoveAndRotate, false, false, false, false, false, true, true, true,
         true, true},
        {"flying", WarningState::Normal, true, false, false, false, false, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        BaseStateManager& s = Make();
        if (c.warning != WarningState::Normal) s.SetWarningState(c.warning, FP(1));
        if (c.fly) {
            EXPECT_TRUE(s.SetFlyY(FP(1))) << c.name;
            EXPECT_FALSE(s.SetFlyY(FP(1))) << c.name << ": a second lift while flying is refused";
        }
        EXPECT_EQ(s.CanMove(), c.move) << c.name;
        EXPECT_EQ(s.CanRotate(), c.rotate) << c.name;
        EXPECT_EQ(s.CanUse(), c.use) << c.name;
        EXPECT_EQ(s.CanUseSkill(), c.useSkill) << c.name;
        EXPECT_EQ(s.CanRunAITree(), c.ai) << c.name;
        EXPECT_EQ(s.CanAddOtherSpeed(), c.otherSpeed) << c.name;
        EXPECT_EQ(s.CanBeHurt(), c.hurt) << c.name;
        EXPECT_EQ(s.CanBeCollideByBullet(), c.bullet) << c.name;
        EXPECT_EQ(s.CanUseSkillMonster(), c.monsterSkill) << c.name;
    }
}

TEST_F(BaseStateManagerTest, RemovingWarningsFallsBackToTheNextLargest) {
    BaseStateManager& s = Make();
    s.warningState.Init(0);
    // The return value is the handle for removing this one warning. The larger state goes in
    // first, so the later, smaller one must not replace it as current.
    const int two = s.SetWarningState(WarningState::CannotMove, FP(5));
    const int one = s.SetWarningState(WarningState::CannotRotate, FP(5));
    // CannotMove counts as 2 and CannotRotate as 1; the larger is in force while both are held.
    EXPECT_EQ(s.warningState.curState, 2);
    s.RemoveWarningState(two);
    EXPECT_EQ(s.warningState.curState, 1);
    // Neither -1 nor a handle that was already removed may disturb the warning still held, so the
    // state stays 1.
    s.RemoveWarningState(-1);
    s.RemoveWarningState(two);
    EXPECT_EQ(s.warningState.curState, 1);
    s.RemoveWarningState(one);
    EXPECT_EQ(s.warningState.curState, 0);
}

TEST_F(BaseStateManagerTest, ForcedUseIgnoresALaterLock) {
    BaseStateManager& s = Make();
    // A negative time forces use instead of locking it, and its size is the duration: -2 gives an
    // end at 2.
    s.SetCannotUseState(FP(-2));
    EXPECT_EQ(s.curUseEquipmentState(), OperationUseEquipmentAndSkillState::ForceCanUse);
    EXPECT_EQ(s.timeToCanUseEquipmentState, FP(2));
    s.SetCannotUseState(FP(1));
    EXPECT_EQ(s.curUseEquipmentState(), OperationUseEquipmentAndSkillState::ForceCanUse);
    s.SetDamageState(DamageState::DontHurtAndCollideBullet, FP(1));
    // The longer time does not help: the damage state already set is kept against this one.
    s.SetDamageState(DamageState::OnlyOneBloodLeft, FP(3));
    EXPECT_EQ(s.curDamageState(), DamageState::DontHurtAndCollideBullet);
    EXPECT_FALSE(s.CanBeHurt());
    // Despite its name, the state stops damage only; bullets still collide.
    EXPECT_TRUE(s.CanBeCollideByBullet());
}

}  // namespace
}  // namespace battle::test
