/*
 * Runs AI tasks inside a headless scene and checks what they report and what they leave behind on
 * units. A typical test adds units, gives one a tree built from JSON, sets the shared tree state
 * such as targetIndex by hand, then ticks the scene and compares the "name:status" log and the
 * unit's fields. Box queries asked in one tick are answered in the next, so many tests need a
 * second Tick before the result shows. Index 0 stands for no target, and tests write it back to
 * make a stale value visible. Where a task draws random numbers, a second stream with the scene's
 * seed repeats the draws in the same order.
 */
#include <gtest/gtest.h>

#include <map>

#include "battle/ai/CampManager.h"
#include "battle/ai/AiSceneTestSupport.h"
#include "battle/ai/HeadlessAiScene.h"
#include "battle/ai/TreeTestSupport.h"
#include "battle/ai/tasks/AiTasks.h"
#include "battle/ai/tasks/MoveTasks.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsMath.h"

using namespace aitest;
using battle::ai::CampManager;
using battle::ai::CampName;
using battle::ai::HeadlessAiScene;
using battle::ai::HeadlessAiUnit;
using sim::FP;
using sim::TDVector2;

namespace {

// A camp is the unit's layer number, and the same number is its bit in a camp mask: the enemies of
// 8 include 1 << 10.
constexpr int kPlayerCamp = 8;   // Camp_1
constexpr int kEnemyCamp = 10;   // Camp_2

// Positions are in whole units while the tasks' JSON radii are in thousandths, so a radius of 5000
// reaches 5 of these.
TDVector2 At(int x, int y) { return TDVector2(FP(x), FP(y)); }

// The suite gets its own name here; gtest builds the fixture anew for each test, so the scene
// restarts from seed 7 and unit indexes and random draws do not depend on test order.
class AiTasksTest : public AiSceneTest {};

using Log = std::vector<std::string>;

// Camp 13 has no name, yet it aims at eight camps whose bits together make up AllCampMask.
TEST(CampManagerTest, TablesAndTemplateValues) {
    EXPECT_EQ(CampManager::GetCampName(13), CampName::None);
    EXPECT_EQ(CampManager::GetAimEnemy(13).size(), 8u);
    EXPECT_EQ(CampManager::GetCampLayerMask(CampManager::GetAimEnemy(13)), CampManager::AllCampMask);
    EXPECT_EQ(CampManager::GetCampLayerMask(CampManager::GetAimEnemy(8)), (1 << 10) | (1 << 14) | (1 << 17) | (1 << 15));
    EXPECT_TRUE(CampManager::GetAttackEnemy(16).empty());
    EXPECT_EQ(CampManager::GetNormalFriend(11).size(), 7u);
    struct Case {
        int value;
        bool pk;
        int layer;
    };
    // Of the values tried both ways only 1 depends on pk, giving 17 with it and 10 without; 4
    // gives 16 either way, and 0 lands on 10 as well.
    for (const Case& c : {Case{4, true, 16}, Case{4, false, 16}, Case{1, true, 17}, Case{1, false, 10}, Case{2, false, 8},
                          Case{3, false, 14}, Case{5, false, 15}, Case{6, false, 11}, Case{0, false, 10}}) {
        EXPECT_EQ(CampManager::GetLayerByPrefabInitValue14(c.value, c.pk), c.layer) << c.value << " " << c.pk;
    }
    EXPECT_TRUE(CampManager::IsObstacle(23));
    EXPECT_FALSE(CampManager::IsObstacle(8));
}

// The squared distances decide: near is at 4 + 1 = 5 and far at 16. The unit called friend is
// closer than both but shares the monster's camp, so it must not be chosen.
TEST_F(AiTasksTest, FindEnemyLandsTheNearestTargetOnTheNextTick) {
    auto& far = scene.AddUnit("far", At(4, 0), kPlayerCamp);
    auto& nearOne = scene.AddUnit("near", At(-2, 1), kPlayerCamp);
    scene.AddUnit("friend", At(1, 0), kEnemyCamp);
    auto& monster = scene.AddUnit("monster", At(0, 0), kEnemyCamp);
    auto& ai = Give(monster, T(RT("Sequence"), "seq", "", T("FindEnemyConditional", "find", "\"Int32radius\":5000")));
    EXPECT_EQ(Tick(), (Log{"find:Failure", "seq:Failure"}));  // the query is answered next tick
    EXPECT_EQ(Tick(), (Log{"find:Success", "seq:Success"}));
    EXPECT_EQ(ai.behaviorTree.targetIndex, nearOne.index);
    // Losing the target costs one failed tick; the tick after it picks far, the only enemy left
    // alive.
    nearOne.hp = 0;
    EXPECT_EQ(Tick(), (Log{"find:Failure", "seq:Failure"}));
    Tick();
    EXPECT_EQ(ai.behaviorTree.targetIndex, far.index);
}

// A box query answered after its tree was replaced or its controller freed is dropped: it would
// write a stale target into the new tree, or into freed memory.
TEST_F(AiTasksTest, DelayedBoxAnswerIsDroppedForADestroyedTree) {
    auto& player = scene.AddUnit("player", At(2, 0), kPlayerCamp);
    auto& monster = scene.AddUnit("monster", At(0, 0), kEnemyCamp);
    auto& other = scene.AddUnit("other", At(0, 1), kEnemyCamp);
    const std::string find = T("FindEnemyConditional", "find", "\"Int32radius\":5000");
    auto& ai = Give(monster, find);
    Give(other, find);
    scene.AddTreeAsset("idle", TreeAsset::FromJson("idle", "{\"RootTask\":" + T(RT("Wait"), "idle", "\"Int32waitTime\":5000") + "}"));
    Tick();  // both queries queued
    // The two ways to lose a tree are set up between question and answer: ai keeps its controller
    // but changes tree, while other loses its controller altogether.
    ai.SetAITree("idle");
    // Cleared so that a late answer, which would name the player 2 units away, would show as a
    // non-zero index.
    ai.behaviorTree.targetIndex = 0;
    // The unit's pointer is cleared before the controller goes, so the scene does not follow it to
    // a freed tree.
    other.tree = nullptr;
    // Position 1 is the controller of other because its Give came second; swapping the two Give
    // calls would free ai, which is still used below.
    scene.controllers.erase(scene.controllers.begin() + 1);
    Tick();
    EXPECT_EQ(ai.behaviorTree.targetIndex, 0);
    (void)player;
}

TEST_F(AiTasksTest, FindEnemyTakesRevengeAndAnswersCallsForHelp) {
    auto& attacker = scene.AddUnit("attacker", At(50, 0), kPlayerCamp);
    // A call for help is only taken when the search square holds an aimed-at unit that cannot be
    // the target (an empty answer ends the search first).
    scene.AddUnit("corpse", At(1, 1), kPlayerCamp).hp = 0;
    auto& monster = scene.AddUnit("monster", At(0, 0), kEnemyCamp);
    auto& ai = Give(monster, T(RT("Sequence"), "seq", "",
                               T("FindEnemyConditional", "find", "\"Int32radius\":3000,\"BooleanisFindOtherTargetImmediately\":true")));
    // Out of the search square: only revenge within 2 s finds the attacker, and the answer of the
    // immediate search replaces it at once.
    ai.behaviorTree.OnHurt(attacker.index);
    EXPECT_EQ(Tick(), (Log{"find:Failure", "seq:Failure"}));
    EXPECT_EQ(ai.behaviorTree.targetIndex, 0);
    // A call for help names the caller's target: valid for 2 s.
    ai.behaviorTree.SetCallHelp(attacker.index);
    EXPECT_EQ(Tick(), (Log{"find:Success", "seq:Success"}));
    EXPECT_EQ(ai.behaviorTree.targetIndex, attacker.index);
    // Without this reset the index taken from the call would still be there, and the check below
    // could not tell an expired call from a valid one.
    ai.behaviorTree.targetIndex = 0;
    // A tick is 0.02 s, so 200 of them make 4 s.
    for (int i = 0; i < 200; ++i) Tick();  // past the 2 s of the call and the 3 s search period
    EXPECT_EQ(ai.behaviorTree.targetIndex, 0);
}

TEST_F(AiTasksTest, JudgeDistanceComparesSquaredDistance) {
    auto& target = scene.AddUnit("target", At(3, 0), kPlayerCamp);
    auto& monster = scene.AddUnit("monster", At(0, 0), kEnemyCamp);
    auto& ai = Give(monster, T(RT("Sequence"), "seq", "", T("JudgeDistanceConditional", "near", "\"Int32radius\":3000")));
    EXPECT_EQ(Tick(), (Log{"near:Failure", "seq:Failure"}));  // no target
    ai.behaviorTree.targetIndex = target.index;
    // 3000 thousandths lands a hair under 3, so a target at exactly 3 is out of reach.
    EXPECT_EQ(Tick(), (Log{"near:Failure", "seq:Failure"}));
    // The squared distance is now 4 + 4 = 8, below the squared radius of just under 9.
    target.pos = At(2, 2);
    EXPECT_EQ(Tick(), (Log{"near:Success", "seq:Success"}));
}

TEST_F(AiTasksTest, MoveToTargetWalksUntilItReachesTheTarget) {
    auto& target = scene.AddUnit("target", At(3, 4), kPlayerCamp);
    auto& monster = scene.AddUnit("monster", At(0, 0), kEnemyCamp);
    auto& ai = Give(monster, T(RT("Sequence"), "seq", "", T("MoveToTarget", "chase")));
    ai.behaviorTree.targetIndex = target.index;
    // Ticks until a task reports, and returns the number of ticks used. The limit of 200 turns a
    // walk that never ends into a failed check instead of a hang.
    auto runUntilDone = [&] {
        int ticks = 0;
        Log log;
        while (log.empty() && ticks < 200) {
            log = Tick();
            ++ticks;
        }
        EXPECT_EQ(log, (Log{"chase:Success", "seq:Success"}));
        return ticks;
    };
    // The path is answered on the second tick; the node's deadline (5 / 3 + 1 s) is not missed
    // and the walk ends within 0.5 of the target after 4.5 units at 0.06 per tick.
    EXPECT_EQ(runUntilDone(), 78);
    // With 32 fractional bits these are about 2.736 and 3.648, which is 4.56 units along the
    // straight line to (3, 4), or 76 steps of 0.06, leaving 0.44 to the target. Comparing raw
    // values catches a change in the last bit of the fixed-point arithmetic, which a tolerance
    // would hide.
    EXPECT_EQ(monster.pos.x.RawValue(), 11751030508LL);
    EXPECT_EQ(monster.pos.y.RawValue(), 15668040680LL);
    EXPECT_LE(TDVector2::DistanceSquared(monster.pos, target.pos), FP::Half * FP::Half);
    // The finished tree starts over on the next tick, so the same chase node now meets a dead
    // target and fails at once.
    target.hp = 0;
    EXPECT_EQ(Tick(), (Log{"chase:Failure", "seq:Failure"}));
}

TEST_F(AiTasksTest, AttackFiresTheWeaponAndHurtsWithinReach) {
    auto& target = scene.AddUnit("target", At(1, 0), kPlayerCamp);
    auto& monster = scene.AddUnit("monster", At(0, 0), kEnemyCamp);
    // The victim needs a tree of its own because the hit is recorded there; the long Wait keeps
    // that tree running without doing anything else.
    auto& victimAi = Give(target, T(RT("Wait"), "wait", "\"Int32waitTime\":100000"));
    auto& ai = Give(monster, T(RT("Sequence"), "seq", "", T("Attack", "hit", "\"AttackTypeattackType\":\"WeaponAccumlator\"")));
    ai.behaviorTree.targetIndex = target.index;
    Tick();
    EXPECT_EQ(monster.attacks, 1);
    EXPECT_EQ(target.hp, 95);
    // The victim's tree keeps who hit it and the scene time of the hit, here the time of the tick
    // just run.
    EXPECT_EQ(victimAi.behaviorTree.damageHolderIndex, monster.index);
    EXPECT_EQ(victimAi.behaviorTree.damageTime.RawValue(), scene.context.now.RawValue());
}

TEST_F(AiTasksTest, CallHelpReachesTheOwnCampInsideTheBox) {
    auto& player = scene.AddUnit("player", At(0, 0), kPlayerCamp);
    auto& caller = scene.AddUnit("caller", At(0, 0), kEnemyCamp);
    // The search area is a square, not a circle: (4, -4) is about 5.66 away, beyond the radius of
    // 5, but neither coordinate exceeds 5. The unit at (6, 0) is outside because of x alone.
    auto& inside = scene.AddUnit("inside", At(4, -4), kEnemyCamp);
    auto& outside = scene.AddUnit("outside", At(6, 0), kEnemyCamp);
    // Layer 14 is, like 10, an enemy of the player camp, and this unit is well inside the box; it
    // still must not hear the call, which goes to the caller's own layer only.
    auto& otherCamp = scene.AddUnit("otherCamp", At(1, 0), 14);
    const std::string idle = T(RT("Wait"), "idle", "\"Int32waitTime\":100000");
    auto& insideAi = Give(inside, idle);
    auto& outsideAi = Give(outside, idle);
    auto& otherAi = Give(otherCamp, idle);
    auto& callerAi = Give(caller, T(RT("Sequence"), "seq", "", T("CallHelp", "call", "\"Int32radius\":5000")));
    // The call passes on the caller's target, so those who hear it store the player's index and
    // not the caller's.
    callerAi.behaviorTree.targetIndex = player.index;
    Tick();
    EXPECT_EQ(insideAi.behaviorTree.callHelpHolderIndex, 0);  // answered on the next tick
    Tick();
    EXPECT_EQ(insideAi.behaviorTree.callHelpHolderIndex, player.index);
    EXPECT_EQ(callerAi.behaviorTree.callHelpHolderIndex, player.index);  // the caller hears itself
    EXPECT_EQ(outsideAi.behaviorTree.callHelpHolderIndex, 0);
    EXPECT_EQ(otherAi.behaviorTree.callHelpHolderIndex, 0);
}

TEST_F(AiTasksTest, CallHelpOfACallerThatDiedDoesNothing) {
    auto& player = scene.AddUnit("player", At(0, 0), kPlayerCamp);
    auto& caller = scene.AddUnit("caller", At(0, 0), kEnemyCamp);
    auto& mate = scene.AddUnit("mate", At(1, 1), kEnemyCamp);
    auto& mateAi = Give(mate, T(RT("Wait"), "idle", "\"Int32waitTime\":100000"));
    auto& callerAi = Give(caller, T(RT("Sequence"), "seq", "", T("CallHelp", "call")));
    callerAi.behaviorTree.targetIndex = player.index;
    Tick();
    // The query was queued by the tick above and is answered by the one below, so the death falls
    // exactly between them and the answer must look at the caller again.
    caller.hp = 0;
    Tick();
    EXPECT_EQ(mateAi.behaviorTree.callHelpHolderIndex, 0);
}

TEST_F(AiTasksTest, ControllerWaitsForItsStartTimeAndStopsWhenDisabled) {
    auto& monster = scene.AddUnit("monster", At(0, 0), kEnemyCamp);
    auto& ai = Give(monster, T(RT("Sequence"), "seq", "", T("ScriptAction", "act")));
    // The start time is 1 s: 49 ticks of 0.02 s reach 0.98 s and stay silent, and the fiftieth
    // reaches 1 s and runs the tree.
    ai.nextRunAITime = FP(1);
    for (int i = 0; i < 49; ++i) EXPECT_EQ(Tick(), Log{}) << i;
    EXPECT_EQ(Tick(), (Log{"act:Success", "seq:Success"}));
    ai.SetDisable(true);
    EXPECT_EQ(Tick(), Log{});
    // Enabled again first, so that the silence below can only come from the unit having no hp.
    ai.SetDisable(false);
    monster.hp = 0;
    EXPECT_EQ(Tick(), Log{});
}

}  // namespace

namespace {

TEST_F(AiTasksTest, FindPlayerDeadChecksForEnemiesOneTickAndChoosesTheNext) {
    auto& alive = scene.AddUnit("alive", At(2, 0), kPlayerCamp);
    auto& dead = scene.AddUnit("dead", At(3, 0), kPlayerCamp);
    auto& rescuer = scene.AddUnit("rescuer", At(0, 0), kPlayerCamp);
    auto& enemy = scene.AddUnit("enemy", At(40, 0), kEnemyCamp);
    // The rescuer is listed among the players too; of the three only the one without hp may be
    // chosen.
    scene.players = {alive.index, dead.index, rescuer.index};
    dead.hp = 0;
    auto& ai = Give(rescuer, T(RT("Sequence"), "seq", "", T("FindPlayerDeadConditional", "dead", "\"Int32targetType\":0")));
    EXPECT_EQ(Tick(), (Log{"dead:Failure", "seq:Failure"}));  // enemy check started
    EXPECT_EQ(Tick(), (Log{"dead:Success", "seq:Success"}));
    EXPECT_EQ(ai.behaviorTree.targetIndex, dead.index);
    // An enemy near the rescuer: no rescue.
    enemy.pos = At(1, 1);
    // The index of the dead player from the first half is removed, since the last check expects
    // that no new one is written.
    ai.behaviorTree.targetIndex = 0;
    // Two ticks are needed because the task alternates: one tick starts the enemy check and the
    // next uses its answer. The second Failure is the one caused by the enemy at (1, 1), as that
    // tick succeeded when the enemy stood at 40.
    EXPECT_EQ(Tick(), (Log{"dead:Failure", "seq:Failure"}));
    EXPECT_EQ(Tick(), (Log{"dead:Failure", "seq:Failure"}));
    EXPECT_EQ(ai.behaviorTree.targetIndex, 0);
}

TEST_F(AiTasksTest, FollowConditionalsPickWhomToFollow) {
    auto& p1 = scene.AddUnit("p1", At(0, 0), kPlayerCamp);
    auto& p2 = scene.AddUnit("p2", At(1, 0), kPlayerCamp);
    auto& pet = scene.AddUnit("pet", At(2, 0), kPlayerCamp);
    scene.players = {p1.index, p2.index};
    auto& ai = Give(pet, T(RT("Sequence"), "seq", "",
                           T("SetFollowIndexConditional", "setFollow") + "," + T("FindFollowConditional", "follow") + "," +
                               T("CanSeeConditional", "see")));
    // With p1 in handUp the choice falls on p2. It travels through the tree's shared state:
    // setFollow writes followTargetIndex, follow turns it into targetIndex, and see then succeeds
    // on that target.
    scene.handUp = {p1.index};
    EXPECT_EQ(Tick(), (Log{"setFollow:Success", "follow:Success", "see:Success", "seq:Success"}));
    EXPECT_EQ(ai.behaviorTree.followTargetIndex, p2.index);
    EXPECT_EQ(ai.behaviorTree.targetIndex, p2.index);
    scene.handUp = {p1.index, p2.index};  // everyone idle: the first holder
    Tick();
    EXPECT_EQ(ai.behaviorTree.followTargetIndex, 1);
    // The units and handUp are unchanged, so the scene name alone makes the first task fail.
    scene.sceneName = "DreamDramaMap_3";
    EXPECT_EQ(Tick().front(), "setFollow:Failure");
}

TEST_F(AiTasksTest, FindFollowWithARandomPlayerKeepsItsChoice) {
    auto& p1 = scene.AddUnit("p1", At(0, 0), kPlayerCamp);
    auto& p2 = scene.AddUnit("p2", At(1, 0), kPlayerCamp);
    auto& pet = scene.AddUnit("pet", At(2, 0), kPlayerCamp);
    scene.players = {p1.index, p2.index};
    auto& ai = Give(pet, T(RT("Sequence"), "seq", "", T("FindFollowConditional", "follow", "\"Int32followNewPlayerIndex\":-1")));
    // Seeded like the fixture's scene, so its first draw equals the task's first draw. This holds
    // only while nothing else in the scene draws before the task does. The upper bound of Range is
    // excluded, so Range(0, 2) gives 0 or 1, a valid position in the list of two.
    StreamTreeContext mirror(7);
    const int expected = scene.players[static_cast<std::size_t>(mirror.Range(0, 2))];
    // One draw is expected for all five ticks; drawing anew in each run would sooner or later name
    // the other player.
    for (int i = 0; i < 5; ++i) {
        Tick();
        EXPECT_EQ(ai.behaviorTree.targetIndex, expected);
    }
}

}  // namespace

namespace {

TEST_F(AiTasksTest, SetAITreeSwitchesTreeAndCampAtTheEndOfTheTick) {
    auto& npc = scene.AddUnit("npc", At(0, 0), 16);
    const std::string second = "Assets.Resources.AITree.Test.second.asset";
    scene.AddTreeAsset(second, TreeAsset::FromJson(second, "{\"RootTask\":" + T(RT("Sequence"), "second", "", T("ScriptAction", "b")) + "}"));
    // ScriptAction "never" is a child of the SetAITree node, which succeeds without running it, so
    // its name must not appear in the log.
    auto& ai = Give(npc, T(RT("Sequence"), "seq", "",
                           T("SetAITree", "switch", "\"StringaiTreePath\":\"" + second + "\",\"CampTypecampType\":\"PlayerCamp\"",
                             T("ScriptAction", "never"))));
    // The task holds its place; the old tree is destroyed (its tasks popped) at the end of the tick.
    EXPECT_EQ(Tick(), (Log{"switch:Success", "seq:Success"}));
    // The template's PlayerCamp has moved the unit from layer 16 to 8.
    EXPECT_EQ(npc.layer, 8);
    EXPECT_EQ(ai.srializeAITreeLoadPath, second);
    EXPECT_EQ(Tick(), (Log{"b:Success", "second:Success"}));
}

}  // namespace

namespace {

TEST_F(AiTasksTest, FollowTargetStopsShortOfTheTargetAndReplansEverySecond) {
    auto& owner = scene.AddUnit("owner", At(10, 0), kPlayerCamp);
    auto& pet = scene.AddUnit("pet", At(0, 0), kPlayerCamp);
    auto& ai = Give(pet, T("FollowTarget", "follow", "\"Int32radius\":3000"));
    ai.behaviorTree.targetIndex = owner.index;
    // These 150 ticks are 3 s, enough for 9 units at 0.06 per tick, while the pet needs only about
    // 6.4 to come within 3.6 of the owner at 10.
    for (int i = 0; i < 150; ++i) EXPECT_EQ(Tick(), Log{});  // it never ends
    // Within sqrt(9 + 4) of the owner it stands.
    const FP d2 = TDVector2::DistanceSquared(pet.pos, owner.pos);
    EXPECT_LE(d2, FP(13));
    EXPECT_GE(d2, FP(8));  // nodes are taken by travel time, so it may pass the stop point a little
    // A tick that leaves the position exactly equal shows that the pet stands, not that it happens
    // to be in range while still walking.
    const TDVector2 stood = pet.pos;
    Tick();
    EXPECT_EQ(pet.pos, stood);
}

TEST_F(AiTasksTest, FollowTargetRealTimeHeadsStraightAtTheTarget) {
    auto& owner = scene.AddUnit("owner", At(0, 5), kPlayerCamp);
    auto& pet = scene.AddUnit("pet", At(0, 0), kPlayerCamp);
    auto& ai = Give(pet, T("FollowTargetRealTime", "follow"));
    ai.behaviorTree.targetIndex = owner.index;
    Tick();
    EXPECT_EQ(pet.moveDirection, TDVector2(FP(0), FP(5)).normalized());
    owner.hp = 0;
    // The direction stays on the unit between ticks, so the task has to write zero once the owner
    // is dead or the pet would keep its old heading.
    Tick();
    EXPECT_EQ(pet.moveDirection, TDVector2::zero);
}

}  // namespace

namespace {

TEST_F(AiTasksTest, ChargedAttackRunsForTheChargeTimeAndSpecialFallsBackToNormal) {
    auto& target = scene.AddUnit("target", At(1, 0), kPlayerCamp);
    auto& monster = scene.AddUnit("monster", At(0, 0), kEnemyCamp);
    monster.weaponAccumlateTime = FP(1) / 10;  // five ticks
    auto& ai = Give(monster, T(RT("Sequence"), "seq", "",
                               T("Attack", "hit", "\"AttackTypeattackType\":\"WeaponAccumlator\",\"SkillTypeskill\":\"SpecialSkill\"")));
    ai.behaviorTree.targetIndex = target.index;
    // The first tick starts the charge and the next four continue it, all without a report; the
    // attack comes in the sixth, when 0.1 s have passed since the start.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Tick(), Log{}) << i;
        EXPECT_EQ(monster.weaponCharging, 0);  // no special skill: the normal container
    }
    EXPECT_EQ(Tick(), (Log{"hit:Success", "seq:Success"}));
    EXPECT_EQ(monster.attacks, 1);
    EXPECT_EQ(monster.lastSkillIndex, 0);
}

TEST_F(AiTasksTest, UseSkillHoldsMovementWhileItRuns) {
    auto& target = scene.AddUnit("target", At(9, 0), kPlayerCamp);
    auto& monster = scene.AddUnit("monster", At(0, 0), kEnemyCamp);
    // Under Parallel both children run side by side, so chase keeps trying to move while skill
    // charges; the flag cannotRunMoveBehaviour, shared through the tree, is what holds the unit.
    auto& ai = Give(monster, T(RT("Parallel"), "par", "",
                               T("UseSkill", "skill", "\"UseTypeuseType\":\"Accumlate\",\"BooleanaccumlateCannotMove\":true") + "," +
                                   T("MoveToTarget", "chase")));
    ai.behaviorTree.targetIndex = target.index;
    // 30 ticks are 0.6 s: long after a path is answered on the second tick, but still inside the 1
    // s charge, so an unchanged position is due to the hold.
    for (int i = 0; i < 30; ++i) Tick();
    EXPECT_TRUE(ai.behaviorTree.cannotRunMoveBehaviour);
    EXPECT_EQ(monster.pos, At(0, 0));
    EXPECT_TRUE(monster.charging);
    // Counting goes on from the 30 ticks already run, so the total is measured from the start of
    // the skill.
    int ticks = 30;
    while (monster.charging && ticks < 100) {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 51);  // started in the first tick, released 1 s later; the end frees movement
    EXPECT_FALSE(ai.behaviorTree.cannotRunMoveBehaviour);
}

TEST_F(AiTasksTest, AddOrDeleteCardHoldsACardWhileTheTreeRuns) {
    auto& monster = scene.AddUnit("monster", At(0, 0), kEnemyCamp);
    // A card the task did not add, to show that the cleanup takes away its own card and no other.
    monster.cards = {"other"};
    // The task has already succeeded when RunningAction starts; that second node keeps the tree
    // from completing, so the card must stay until the tree is destroyed.
    auto& ai = Give(monster, T(RT("Sequence"), "seq", "",
                               T("AddOrDeleteCard", "card", "\"StringcardConfig\":\"rage\",\"BooleanisDeleteCardWhenBehaviourComplete\":true") +
                                   "," + T("RunningAction", "hold")));
    Tick();
    EXPECT_EQ(monster.cards, (std::vector<std::string>{"other", "rage"}));
    ai.SetAITree("");  // the tree is destroyed: the card goes with it
    EXPECT_EQ(monster.cards, (std::vector<std::string>{"other"}));
}

TEST_F(AiTasksTest, SpeakRaisesTheSpeechEventOfTheHolder) {
    auto& monster = scene.AddUnit("monster", At(0, 0), kEnemyCamp);
    std::vector<std::pair<std::string, bool>> lines;
    // The event name ends in the index of the speaking unit, here 1 for the only unit in the
    // scene. The listener's argument types are given explicitly as a string and a bool, the text
    // and the force flag.
    auto handle = core::EventDispatcher::Instance().AddListener<std::string, bool>(
        "GameEventOnSpeak1", [&](const std::string& s, const bool& force) { lines.emplace_back(s, force); });
    Give(monster, T(RT("Sequence"), "seq", "", T("Speak", "say", "\"Stringstr\":\"Monster_Hello\",\"BooleanisForceShow\":true")));
    EXPECT_EQ(Tick(), (Log{"say:Success", "seq:Success"}));
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, bool>>{{"Monster_Hello", true}}));
    // The dispatcher outlives the test and the listener holds a reference to the local lines, so
    // it must be removed before the test returns.
    core::EventDispatcher::Instance().RemoveListener("GameEventOnSpeak1", handle);
}

}  // namespace

namespace {

TEST_F(AiTasksTest, MoveToTargetPositionAndBackToStart) {
    auto& monster = scene.AddUnit("monster", At(0, 0), kEnemyCamp);
    auto& ai = Give(monster, T(RT("Sequence"), "seq", "",
                               T("MoveToTargetPosition", "go", "\"BooleanisSetTartgetPosition\":true,\"Int32x\":2000,\"Int32y\":0") + "," +
                                   T("BackToStartPointAction", "back")));
    Log log;
    int ticks = 0;
    while (log.empty() && ticks < 100) {
        log = Tick();
        ++ticks;
    }
    EXPECT_EQ(log, (Log{"go:Success"}));
    // Arrived within 0.5 of (2, 0); the walk back began in the same tick.
    EXPECT_GT(monster.pos.x, FP(1) + FP::Quarter);
    // Emptied so that the loop condition holds again. ticks is not reset, so the limit of 200
    // covers both walks together.
    log.clear();
    while (log.empty() && ticks < 200) {
        log = Tick();
        ++ticks;
    }
    EXPECT_EQ(log, (Log{"back:Success", "seq:Success"}));
    EXPECT_LE(TDVector2::DistanceSquared(monster.pos, ai.behaviorTree.startPos), FP::Half * FP::Half);
}

TEST_F(AiTasksTest, MoveToTargetPositionDrawsDistanceBeforeAngle) {
    auto& monster = scene.AddUnit("monster", At(0, 0), kEnemyCamp);
    Give(monster, T("MoveToTargetPosition", "go",
                    "\"BooleanisSetTartgetPosition\":true,\"Int32minRadius\":1000,\"Int32maxRadius\":3000,"
                    "\"Int32beginDegree\":3000,\"Int32endDegree\":600"));
    // No Tick comes first: the degree range and the target point are already set when Give
    // returns.
    auto* task = FindTask<battle::ai::MoveToTargetPosition>(scene.manager, *monster.tree, "go");
    ASSERT_NE(task, nullptr);
    // A begin above the end is moved back by a full turn: 3000 - 3600 = -600 tenths of a degree.
    EXPECT_EQ(task->beginRandomDegree, -600);  // 300 degrees runs counter-clockwise across 0 to 60
    EXPECT_EQ(task->endRandomDegree, 600);
    // Both draws come from one stream, so distance must be drawn before angle here as well; in the
    // other order each would get the other's number. The bounds 3001 and 601 are excluded, which
    // lets the maximum itself be drawn.
    StreamTreeContext mirror(7);
    const int distance = mirror.Range(1000, 3001);
    const int tenths = mirror.Range(-600, 601);
    // The point lies at the drawn distance on the x axis and is turned around the origin, where
    // the monster stands; EN1 turns tenths into degrees, so 450 would be 45 degrees.
    const TDVector2 expected = TDVector2::RotateByPoint(TDVector2(core::Utils::ToMilliFP(distance), FP(0)), TDVector2::zero,
                                                        FP(tenths) * FP::EN1);
    EXPECT_EQ(task->targetPos, expected);
}

}  // namespace

namespace {

TEST_F(AiTasksTest, RotateToTargetTurnsOneStepEveryTenthOfASecond) {
    auto& target = scene.AddUnit("target", At(0, 5), kPlayerCamp);
    auto& monster = scene.AddUnit("monster", At(0, 0), kEnemyCamp);
    auto& ai = Give(monster, T("RotateToTarget", "turn", "\"BooleanisNeedTarget\":true"));
    ai.behaviorTree.targetIndex = target.index;
    // Built with the same fixed-point steps as an exact match requires; FP(9) would differ in the
    // last bits.
    const FP step = core::Utils::ToMilliFP(90000) * FP::EN1;  // a hair under 9 degrees
    Tick();
    EXPECT_EQ(monster.facing, step);
    // The first turn comes in the first tick. Ticks two to five bring the time since then to 0.08
    // s, and the sixth reaches 0.1 s.
    for (int i = 0; i < 4; ++i) Tick();
    EXPECT_EQ(monster.facing, step);  // next step at 0.1 s
    Tick();
    EXPECT_EQ(monster.facing, step + step);
}

TEST_F(AiTasksTest, MoveAroundWandersBetweenItsOwnPointsIdenticallyOnTwoPeers) {
    // Plays the same 300 ticks in the given scene and returns the raw x and y after each one, so
    // two runs are equal only if they agree bit for bit at every step.
    auto run = [](HeadlessAiScene& s) {
        auto& m = s.AddUnit("wanderer", At(0, 0), kEnemyCamp);
        const std::string tree = T(RT("Sequence"), "seq", "",
                                   T("MoveAround", "wander",
                                     "\"Int32autoSetMoveTargetMinRadius\":2000,\"Int32autoSetMoveTargetMaxRadius\":4000") +
                                       "," + T(RT("Wait"), "rest", "\"Int32waitTime\":200"));
        s.AddTreeAsset("w", TreeAsset::FromJson("w", "{\"RootTask\":" + tree + "}"));
        s.AddController(m, "w");
        std::vector<std::int64_t> trace;
        for (int i = 0; i < 300; ++i) {
            s.Tick();
            trace.push_back(m.pos.x.RawValue());
            trace.push_back(m.pos.y.RawValue());
        }
        return trace;
    };
    // Two separate scenes with one seed stand for two peers; a draw or a value taken from outside
    // the scene would make the traces part.
    HeadlessAiScene a(11);
    HeadlessAiScene b(11);
    const auto ta = run(a);
    EXPECT_EQ(ta, run(b));
    auto* task = FindTask<battle::ai::MoveAround>(a.manager, *a.units[0]->tree, "wander");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(task->targetPosArray.size(), 3u);
    for (const TDVector2& p : task->targetPosArray) {
        // The radii of 2 and 4 give squared limits of 4 and 16; the lower check uses 3 to leave
        // room for rounding.
        EXPECT_GE(p.LengthSquared(), FP(3));
        EXPECT_LE(p.LengthSquared(), FP(16));
    }
    EXPECT_NE(ta.front(), ta.back());  // it moved
}

}  // namespace

namespace {

TEST_F(AiTasksTest, WalkAroundTreeWandersTheMarkerPointsAndTheTreePathTravelsBetweenLevels) {
    auto& npc = scene.AddUnit("npc", At(0, 0), 16);
    // StartWalkAround loads its tree from this default path, so an asset must be registered there
    // before the call.
    scene.AddTreeAsset(battle::ai::BaseAIController::kDefaultWalkAroundPath,
                       TreeAsset::FromJson("walk", "{\"RootTask\":" + T("MoveAround", "wander") + "}"));
    auto& ai = Give(npc, T(RT("Wait"), "idle", "\"Int32waitTime\":100000"));
    ai.StartWalkAround({At(3, 0)});
    EXPECT_TRUE(ai.isWalkAround);
    // 100 ticks at 0.06 cover up to 6 units, twice the way to the marker.
    for (int i = 0; i < 100; ++i) scene.Tick();
    EXPECT_LE(TDVector2::DistanceSquared(npc.pos, At(3, 0)), FP::Half * FP::Half);

    std::map<int, std::string> carried;
    ai.Serialize(carried, true);
    // Entry 6 carries the unit's own tree, not the walk-around tree it is running, so the next
    // level resumes the former.
    EXPECT_EQ(carried.at(6), "Assets.Resources.AITree.Test.npc.asset");
    auto& next = scene.AddUnit("nextLevel", At(0, 0), 16);
    auto& nextAi = scene.AddController(next, "");
    // The second argument decides whether the carried tree is started: false leaves this
    // controller, added with an empty path, without one, and true loads and enables it.
    nextAi.DeSerialize(carried, false);
    EXPECT_FALSE(nextAi.isSetExternalBehavior);
    nextAi.DeSerialize(carried, true);
    EXPECT_TRUE(nextAi.isSetExternalBehavior);
    EXPECT_TRUE(scene.manager.IsBehaviorEnabled(nextAi.behaviorTree));
}

}  // namespace

namespace {

TEST_F(AiTasksTest, SummonFollowsItsSummonersChainToTheOwner) {
    struct Case {
        const char* name;
        const char* summoner;
        int templateCamp;
        const char* follow;  // expected follow target
        bool playerCall;
        int layer;
    };
    // Traced: pup follows player, who is in players, so the summon belongs to the player and takes
    // layer 8. The monster has no tree to lead further, so it is the owner itself, and template
    // camp 2 gives layer 8. loopA leads to loopB and back to loopA, which was already visited, so
    // loopB is kept, and template camp 0 leaves its layer 10. With no summoner the summon keeps
    // layer 16.
    const std::vector<Case> cases{
        {"summon of a player's summon", "pup", 0, "player", true, kPlayerCamp},
        {"summon of a monster, template camp", "monster", 2, "monster", false, 8},
        {"a loop of summoners stops at its repeat", "loopA", 0, "loopB", false, kEnemyCamp},
        {"no summoner", "", 0, "", false, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A scene of its own for each case, because InitClone changes the summon and the chain
        // must start out the same.
        HeadlessAiScene s(7);
        std::map<std::string, HeadlessAiUnit*> u;
        for (const char* n : {"player", "pup", "monster", "loopA", "loopB"}) {
            u[n] = &s.AddUnit(n, At(0, 0), std::string(n) == "player" || std::string(n) == "pup" ? kPlayerCamp : kEnemyCamp);
        }
        s.players = {u["player"]->index};
        s.AddTreeAsset("idle", TreeAsset::FromJson("idle", "{\"RootTask\":" + T(RT("Wait"), "w") + "}"));
        // The chain lives in followTargetIndex of each summoner's tree, so these links must be set
        // before InitClone walks them.
        s.AddController(*u["pup"], "idle").behaviorTree.followTargetIndex = u["player"]->index;
        s.AddController(*u["loopA"], "idle").behaviorTree.followTargetIndex = u["loopB"]->index;
        s.AddController(*u["loopB"], "idle").behaviorTree.followTargetIndex = u["loopA"]->index;
        auto& summon = s.AddUnit("summon", At(1, 0), 16);
        auto& ai = s.AddController(summon, "idle");
        // 99 is an index no unit here has, which stands for a missing summoner.
        ai.behaviorTree.InitClone(c.summoner[0] ? u[c.summoner]->index : 99, c.templateCamp);
        EXPECT_EQ(ai.behaviorTree.followTargetIndex, c.follow[0] ? u[c.follow]->index : 0);
        EXPECT_EQ(ai.behaviorTree.isPlayerCall, c.playerCall);
        EXPECT_EQ(summon.belongPlayerHolderIndex, c.playerCall ? u["player"]->index : 0);
        EXPECT_EQ(summon.layer, c.layer);
    }
}

}  // namespace
