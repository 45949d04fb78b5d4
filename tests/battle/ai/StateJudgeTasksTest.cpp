/*
 * Checks behaviour tree tasks by loading small JSON trees onto a unit, ticking the scene and
 * comparing the log of finished tasks. A recorder set as the tree manager's observer collects
 * entries such as "a:Success" in the order the tasks end, and a task that is still running leaves
 * no entry. Tests change unit or tree state between ticks to steer the next result. Those that
 * need different starting values build a new scene for each case, so no counters, hits or random
 * draws carry over.
 */
#include <gtest/gtest.h>

#include "battle/ai/HeadlessAiScene.h"
#include "battle/ai/TreeTestSupport.h"
#include "battle/ai/tasks/JudgeTasks.h"
#include "battle/ai/tasks/StateTasks.h"
#include "core/events/EventDispatcher.h"

using namespace aitest;
using battle::ai::HeadlessAiScene;
using battle::ai::HeadlessAiUnit;
using sim::FP;
using sim::TDVector2;

namespace {

using Log = std::vector<std::string>;

class StateJudgeTasksTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTasks();
        scene.manager.observer = &recorder;
        player = &scene.AddUnit("player", TDVector2(FP(1), FP(0)), 8);
        monster = &scene.AddUnit("monster", TDVector2(FP(0), FP(0)), 10);
    }
    // Wraps the root task in a tree asset and starts it on the monster. The path is the same for
    // every test, which lets a test reload its tree by that name.
    battle::ai::BaseAIController& Give(const std::string& root) {
        const std::string path = "Assets.Resources.AITree.Test.asset";
        scene.AddTreeAsset(path, TreeAsset::FromJson(path, "{\"RootTask\":" + root + "}"));
        return scene.AddController(*monster, path);
    }
    // Taking the log also empties it, so the result holds just what this tick finished.
    Log Tick() {
        scene.Tick();
        return recorder.Take();
    }
    // The seed must equal the one given to the mirror streams in the random tests, or their draws
    // no longer match the scene's.
    HeadlessAiScene scene{3};
    Recorder recorder;
    HeadlessAiUnit* player = nullptr;
    HeadlessAiUnit* monster = nullptr;
};

// Leaf tasks that succeed at once and log "a:Success" or "b:Success", so the log shows which child
// a parent chose.
const std::string kA = T("ScriptAction", "a");
const std::string kB = T("ScriptAction", "b");

TEST_F(StateJudgeTasksTest, RandomParentTaskPicksByWeightFromTheStream) {
    Give(T("RandomParentTask", "rnd", "\"List`1probabilityArray\":[30,70]", kA + "," + kB));
    // The same draws made by hand from a stream with the same seed.
    StreamTreeContext mirror(3);
    // The tree restarts each tick and draws once, so the two streams stay in step only while
    // nothing else draws from the scene's. A draw of 29 picks a, and 30 picks b.
    for (int i = 0; i < 30; ++i) {
        const int draw = mirror.Range(0, 100);
        EXPECT_EQ(Tick().front(), draw < 30 ? "a:Success" : "b:Success") << draw;
    }
}

// The weights add up to 60 but the draw goes up to 99, so a draw of 75 matches no child and a
// runs.
TEST_F(StateJudgeTasksTest, RandomParentTaskFallsBackToTheFirstChild) {
    Give(T("RandomParentTask", "rnd", "\"List`1probabilityArray\":[30,30]", kA + "," + kB));
    StreamTreeContext mirror(3);
    for (int i = 0; i < 30; ++i) {
        const int draw = mirror.Range(0, 100);
        EXPECT_EQ(Tick().front(), draw < 30 || draw >= 60 ? "a:Success" : "b:Success") << draw;
    }
}

TEST_F(StateJudgeTasksTest, FrequencyTaskSpendsItsBudgetThenTakesTheSecondChild) {
    auto& ai = Give(T(RT("Sequence"), "seq", "",
                      T("FrequencyTask", "freq", "\"Int32index\":77,\"Int32time\":2", kA + "," + kB)));
    EXPECT_EQ(Tick().front(), "a:Success");
    EXPECT_EQ(Tick().front(), "a:Success");
    EXPECT_EQ(Tick().front(), "b:Success");
    // The third run took b without counting, so the counter under index 77 stays at its limit of
    // 2.
    EXPECT_EQ(ai.behaviorTree.timeDic[77], 2);
    // A new tree starts the count again.
    ai.SetAITree("Assets.Resources.AITree.Test.asset");
    // Drops whatever the tree swap logged, so the next check sees only the new tree's first tick.
    recorder.Take();
    EXPECT_EQ(Tick().front(), "a:Success");
}

TEST_F(StateJudgeTasksTest, FrequencyActionAddsToTheNamedCounter) {
    auto& ai = Give(T(RT("Sequence"), "seq", "", T("FrequencyAction", "add", "\"Int32frequencyTaskIndex\":5,\"Int32num\":3")));
    // Set after the tree is loaded, because loading a tree clears these counters. The task then
    // adds its 3 to give 4.
    ai.behaviorTree.timeDic[5] = 1;
    Tick();
    EXPECT_EQ(ai.behaviorTree.timeDic[5], 4);
}

// The failed test makes the selector move on to the running action. While that holds, later ticks
// neither repeat the test nor log anything.
TEST_F(StateJudgeTasksTest, RunningAndTestTasks) {
    Give(T(RT("Selector"), "sel", "", T("TestConditional", "test") + "," + T("RunningAction", "hold")));
    EXPECT_EQ(Tick(), (Log{"test:Failure"}));
    EXPECT_EQ(Tick(), Log{});
    EXPECT_EQ(Tick(), Log{});
}

TEST_F(StateJudgeTasksTest, SetBloodShowRaisesTheHolderEventThenRunsItsChild) {
    std::vector<bool> raised;
    auto handle = core::EventDispatcher::Instance().AddListener<bool>("GameEventOnShowBlood2", [&](const bool& v) { raised.push_back(v); });
    Give(T("SetBloodShowTask", "blood", "\"BooleanisShowBlood\":false", kA));
    EXPECT_EQ(Tick(), (Log{"a:Success", "blood:Success"}));
    EXPECT_EQ(raised, std::vector<bool>{false});
    // The dispatcher is shared by the whole process and the listener refers to a local vector, so
    // it has to be removed before the test returns.
    core::EventDispatcher::Instance().RemoveListener("GameEventOnShowBlood2", handle);
}

// The limit is inclusive: 30 passes at 30 points. With isPercent the value is in thousandths of
// the maximum, so 49 of 100 is 490 and passes a limit of 500, while 51 gives 510 and fails.
TEST_F(StateJudgeTasksTest, JudgeHpInPointsAndThousandths) {
    struct Case {
        std::string fields;
        int hp, maxHp;
        bool isTargetCase;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"\"Int32hp\":30", 30, 100, false, "j:Success"},
        {"\"Int32hp\":30", 31, 100, false, "j:Failure"},
        {"\"Int32hp\":500,\"BooleanisPercent\":true", 49, 100, false, "j:Success"},
        {"\"Int32hp\":500,\"BooleanisPercent\":true", 51, 100, false, "j:Failure"},
        {"\"Int32hp\":0,\"BooleanisPercent\":true", 5, 0, false, "j:Success"},  // zero maximum: -1
        {"\"Int32hp\":30,\"BooleanisTarget\":true", 10, 100, true, "j:Failure"},  // no target
    };
    for (const Case& c : cases) {
        HeadlessAiScene s(1);
        Recorder r;
        s.manager.observer = &r;
        auto& unit = s.AddUnit("u", TDVector2(), 10);
        unit.hp = c.hp;
        unit.maxHp = c.maxHp;
        s.AddTreeAsset("t", TreeAsset::FromJson("t", "{\"RootTask\":" + T("JudgeHPConditional", "j", c.fields) + "}"));
        s.AddController(unit, "t");
        s.Tick();
        EXPECT_EQ(r.Take().front(), c.expected) << c.fields << " hp " << c.hp;
    }
}

TEST_F(StateJudgeTasksTest, BeHurtCountsOneHitOnceAndIgnoresHitsBeforeItsFirstStart) {
    auto& ai = Give(T(RT("Sequence"), "seq", "", T("BeHurtConditional", "hurt")));
    ai.behaviorTree.OnHurt(player->index);  // before the first start: cleared
    EXPECT_EQ(Tick().front(), "hurt:Failure");
    ai.behaviorTree.OnHurt(player->index);
    EXPECT_EQ(Tick().front(), "hurt:Success");
    // Success uses the hit up by setting the index back to 0, which is why the next tick fails.
    EXPECT_EQ(ai.behaviorTree.damageHolderIndex, 0);
    EXPECT_EQ(Tick().front(), "hurt:Failure");
    ai.behaviorTree.OnHurt(player->index);
    for (int i = 0; i < 100; ++i) scene.Tick();  // 2 s later the hit is stale
    recorder.Take();
    // The first tick of the loop already used the hit up, so the index is put back by hand. OnHurt
    // is not called, so the last reported hit is still the old one and its age alone causes the
    // failure.
    ai.behaviorTree.damageHolderIndex = player->index;
    EXPECT_EQ(Tick().front(), "hurt:Failure");
}

TEST_F(StateJudgeTasksTest, StateAndTargetStateReadTheOperationState) {
    auto& ai = Give(T(RT("Sequence"), "seq", "",
                      T("StateConditional", "self", "\"List`1stateList\":[\"HardStraight\",\"SuperArmor\"]") + "," +
                          T("TargetStateConditional", "target", "\"List`1stateList\":[\"Dead\"]")));
    // A sequence stops at its first failure, so the target check does not run on this tick.
    EXPECT_EQ(Tick().front(), "self:Failure");
    monster->operationState = 3;
    EXPECT_EQ(Tick(), (Log{"self:Success", "target:Failure", "seq:Failure"}));
    ai.behaviorTree.targetIndex = player->index;
    // Zero hp alone makes the target count as Dead; its operationState is left untouched.
    player->hp = 0;
    EXPECT_EQ(Tick(), (Log{"self:Success", "target:Success", "seq:Success"}));
}

TEST_F(StateJudgeTasksTest, TargetChangeAndWeaponType) {
    auto& ai = Give(T(RT("Sequence"), "seq", "",
                      T("JudgeWeaponTypeConditional", "melee", "\"WeaponTypeweaponType\":\"Close\"") + "," +
                          T("JudgeTargetChangeConditional", "hasTarget", "\"BooleanjudgeIsHaveTarget\":true")));
    EXPECT_EQ(Tick(), (Log{"melee:Success", "hasTarget:Failure", "seq:Failure"}));
    ai.behaviorTree.targetIndex = player->index;
    EXPECT_EQ(Tick(), (Log{"melee:Success", "hasTarget:Success", "seq:Success"}));
    monster->weaponKind = 0;
    EXPECT_EQ(Tick(), (Log{"melee:Failure", "seq:Failure"}));
    monster->weaponKind = -1;  // no weapon: neither kind
    EXPECT_EQ(Tick(), (Log{"melee:Failure", "seq:Failure"}));
}

}  // namespace

#include "common/LogCapture.h"

namespace {

// A pick-up controller with one rescue in reach that lasts `reviveTicks` updates of IsSaving.
class FakePickUp final : public battle::ai::IAiPickUp {
public:
    void SetFindType(DataType type) override { findTypes.push_back(type); }
    [[nodiscard]] DataType CurrentKind() const override { return hasTarget ? DataType::Save : DataType::None; }
    bool PickUp() override {
        ++pickUps;
        return pickUpWorks;
    }
    // Each call after the pick-up uses up one revive tick, so the answer is true three times and
    // then false. Before the pick-up the count is left alone.
    [[nodiscard]] bool IsSaving() const override { return pickUps > 0 && --reviveTicks >= 0; }
    std::vector<DataType> findTypes;
    bool hasTarget = true;
    bool pickUpWorks = true;
    int pickUps = 0;
    mutable int reviveTicks = 3;
};

// The rescue case picks up on the 5th tick, sees IsSaving true on the next three and ends on the
// 9th. The action reports Failure even then, so the cases differ in when it ends and how often
// PickUp was called.
TEST_F(StateJudgeTasksTest, SaveActionWaitsThenRescuesWhileTheReviveRuns) {
    struct Case {
        const char* name;
        bool hasTarget;
        bool pickUpWorks;
        Log expected;  // per tick from the 5th (0.1 s)
        int pickUps;
    };
    const std::vector<Case> cases{
        {"rescue", true, true, {"", "", "", "", "save:Failure"}, 1},
        {"nobody to rescue", false, true, {"save:Failure"}, 0},
        {"pick-up refused", true, false, {"save:Failure"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePickUp pickUp;  // outlives the scene, whose teardown ends the task
        Recorder rec;
        HeadlessAiScene s(3);
        s.manager.observer = &rec;
        auto& unit = s.AddUnit("rescuer", TDVector2(FP(0), FP(0)), 8);
        pickUp.hasTarget = c.hasTarget;
        pickUp.pickUpWorks = c.pickUpWorks;
        // Must be set before the controller is added, since the task already asks for rescues
        // while the tree is being loaded.
        unit.pickUp = &pickUp;
        s.AddTreeAsset("t", TreeAsset::FromJson("t", "{\"RootTask\":" + T("SaveAction", "save") + "}"));
        s.AddController(unit, "t");
        ASSERT_EQ(pickUp.findTypes, std::vector{battle::ai::IAiPickUp::DataType::Save});
        for (int i = 0; i < 4; ++i) {
            s.Tick();
            EXPECT_EQ(rec.Take(), Log{}) << "tick " << i;  // 0.08 s: still waiting
        }
        EXPECT_EQ(pickUp.pickUps, 0);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            s.Tick();
            const Log log = rec.Take();
            EXPECT_EQ(log.empty() ? std::string() : log.front(), c.expected[i]) << "tick " << i;
        }
        EXPECT_EQ(pickUp.pickUps, c.pickUps);
        // Ending gives the find type back; the restarted tree asks for rescues again.
        EXPECT_EQ(pickUp.findTypes.size(), 3u);
        EXPECT_EQ(pickUp.findTypes[1], battle::ai::IAiPickUp::DataType::None);
    }
}

TEST_F(StateJudgeTasksTest, SaveActionWithoutAPickUpControllerLogsAndFails) {
    // Capture starts before the tree is loaded because the message is logged during loading, ahead
    // of the first tick.
    testcommon::LogCapture logs;
    Give(T("SaveAction", "save"));
    ASSERT_FALSE(logs.Entries().empty());
    EXPECT_EQ(logs.Entries().front().second, "monster没有救人功能");
    // Without a pick-up controller the action fails on the first tick instead of waiting 0.1 s.
    EXPECT_EQ(Tick(), (Log{"save:Failure"}));
}

}  // namespace
