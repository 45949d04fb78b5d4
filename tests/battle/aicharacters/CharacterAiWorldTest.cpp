#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/ai/BaseAIController.h"
#include "battle/ai/CampManager.h"
#include "battle/ai/tree/BehaviorManager.h"
#include "battle/ai/tree/TreeAsset.h"
#include "battle/ai/tree/TaskRegistry.h"
#include "battle/ai/tasks/AiTasks.h"
#include "battle/aicharacters/CharacterAIController.h"
#include "battle/aicharacters/CharacterAiWorld.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/CloneData.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "config/ConfigHelper.h"
#include "config/tables/TalkSelfConfig.h"
#include "common/LogCapture.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/math/TDRandom.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/PathTestGrid.h"

namespace {

using battle::CharacterHealth;
using battle::PropertyHolder;
using battle::PropertyManager;
using battle::ai::BaseAIController;
using battle::ai::CharacterAiWorld;
using battle::ai::TreeAsset;
using sim::FP;
using sim::TDVector2;

// The physics controller's steering, recorded.
class RecordingPhysics final : public engine::Component, public battle::ICharacterPhysics {
public:
    void RemoveSpeed(int) override {}
    void RemoveOtherSpeed() override {}
    void RemoveAllSpeed() override {}
    void ClearLongTimeNoMove() override {}
    // Records the direction and leaves the transform alone, so a steered character stays on its
    // starting cell and keeps asking for much the same direction.
    void Move(const TDVector2& direction) override { moves.push_back(direction); }
    std::vector<TDVector2> moves;
};

class Trees final : public battle::ai::ITreeAssetSource {
public:
    const TreeAsset* LoadTree(const std::string& path) override {
        auto it = trees.find(path);
        // The pointer leads into the map. Map nodes do not move on insertion, so a tree handed out
        // stays valid while others are added, but not after its own entry is erased. An unknown
        // path gives null.
        return it == trees.end() ? nullptr : &it->second;
    }
    std::map<std::string, TreeAsset> trees;
};

// What the minds of a small battle share: an open path grid, one tree by name, the tree runtime.
struct MindBattle {
    MindBattle(const std::string& treeName, const std::string& root) {
        // The root argument is a bare task object; the surrounding asset object is added here.
        trees.trees.emplace(treeName, TreeAsset::FromJson(treeName, "{\"RootTask\":" + root + "}"));
        battle::ai::RegisterAiTasks(battle::ai::TaskRegistry::Instance());
    }
    // The grid must stay ahead of the finder and the core, which are built from its authored data
    // in declaration order. The tests also unpack this struct by position with structured
    // bindings, so adding, removing or moving a member means changing those lines too.
    sim::test::AsciiGrid grid = sim::test::MakeGrid({"........", "........", "........"});
    sim::AstarFindNode finder{grid.authored};
    sim::AstarPath core{grid.authored};
    Trees trees;
    battle::ai::StreamTreeContext context{5};
    battle::ai::BehaviorManager manager;
};

class CharacterAiWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The property manager is reached through a static instance, and the tests reuse indexes
        // such as 1 and 101. Resetting before and after each test keeps holders of one test from
        // being found in the next.
        PropertyManager::ResetFallbackForTesting();
        scene_ = &world_.AddScene("Battle");
    }
    void TearDown() override { PropertyManager::ResetFallbackForTesting(); }

    // Plain pointers into an object the world owns. They dangle once the object is destroyed, so
    // the tests read physics and holder before DestroyImmediate.
    struct Character {
        engine::GameObject* object;
        PropertyHolder* holder;
        RecordingPhysics* physics;
        CharacterHealth* health;
    };
    Character Make(const std::string& name, int index, TDVector2 pos, int layer) {
        engine::GameObject& o = world_.World().CreateObject(name, *scene_);
        o.SetLayer(layer);
        auto& t = o.AddComponent<sim::TDTransform2D>();
        t.SetPosition(pos);
        auto& physics = o.AddComponent<RecordingPhysics>();
        auto& health = o.AddComponent<CharacterHealth>();
        auto& holder = o.AddComponent<PropertyHolder>();
        // The index is set before the registration below, so the holder and the manager agree on
        // it.
        holder.index = index;
        holder.speed = FP(3);
        holder.propertyConfigId = name + "Row";
        health.maxHP = 50;
        health.SetCurHP(40);
        PropertyManager::Instance().Register(index, holder);
        return {&o, &holder, &physics, &health};
    }

    sim::test::TestWorld world_;
    engine::Scene* scene_ = nullptr;
    // Declared after the world, so it is destroyed first, while the world's objects still exist.
    CharacterAiWorld ai_;
};

TEST_F(CharacterAiWorldTest, UnitsShowTheHolderAndStayValidAfterItGoes) {
    const Character c = Make("Slime", 101, TDVector2(FP(2), FP(3)), 10);
    auto* unit = ai_.Holder(101);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit, ai_.Holder(101));  // one unit per holder
    EXPECT_EQ(unit->Index(), 101);
    EXPECT_EQ(unit->Name(), "Slime");
    EXPECT_EQ(unit->RowId(), "SlimeRow");
    EXPECT_EQ(unit->Position(), TDVector2(FP(2), FP(3)));
    EXPECT_EQ(unit->Layer(), 10);
    EXPECT_EQ(unit->Hp(), 40);
    EXPECT_EQ(unit->MaxHp(), 50);
    EXPECT_FALSE(unit->IsDead());
    // Writes pass through the unit to the engine object, which is why the checks read the object's
    // own layer and transform instead of asking the unit again.
    unit->SetLayer(12);
    EXPECT_EQ(c.object->Layer(), 12);
    unit->SetPosition(TDVector2(FP(5), FP(0)));
    EXPECT_EQ(c.object->GetComponent<sim::TDTransform2D>()->position(), TDVector2(FP(5), FP(0)));
    unit->Move(TDVector2(FP(0), FP(1)));
    ASSERT_EQ(c.physics->moves.size(), 1u);
    EXPECT_EQ(c.physics->moves[0], TDVector2(FP(0), FP(1)));
    // An index nobody registered gives null, and so does 0, which stands for no holder throughout
    // these tests.
    EXPECT_EQ(ai_.Holder(7), nullptr);
    EXPECT_EQ(ai_.Holder(0), nullptr);
    EXPECT_EQ(unit->ColliderWidth(), FP(1));  // no collider
    const Character big = Make("Ogre", 102, TDVector2(FP(0), FP(0)), 10);
    // The width is the x of the box size: a box of 3 by 1 gives 3, while the slime without a
    // collider counted as 1.
    big.object->AddComponent<sim::TDBoxCollider2D>().size = TDVector2(FP(3), FP(1));
    EXPECT_EQ(ai_.Holder(102)->ColliderWidth(), FP(3));

    world_.World().DestroyImmediate(*c.object);
    // The tree's pointer still reads: a gone holder is dead, index 0.
    EXPECT_TRUE(unit->IsDead());
    EXPECT_EQ(unit->Index(), 0);
    EXPECT_EQ(unit->Position(), TDVector2::zero);
    // Nothing is left to steer, and c.physics went with the object, so there is no result to
    // check; the call just has to return.
    unit->Move(TDVector2(FP(1), FP(0)));
}

TEST_F(CharacterAiWorldTest, ATreeSteersTheCharacterThroughItsPhysicsController) {
    const sim::test::AsciiGrid grid = sim::test::MakeGrid({"........", "........", "........"});
    sim::AstarFindNode finder(grid.authored);
    sim::AstarPath core(grid.authored);
    // The target shares the goblin's row, six cells to the right, so the expected path is a
    // straight line along x.
    const Character target = Make("Hero", 1, sim::test::Centre({6, 1}), 8);
    const Character monster = Make("Goblin", 101, sim::test::Centre({0, 1}), 10);
    (void)target;
    Trees trees;
    trees.trees.emplace("chase", TreeAsset::FromJson("chase", R"({"RootTask":{"Type":"MoveToTarget","Name":"chase"}})"));
    battle::ai::StreamTreeContext context(5);
    battle::ai::BehaviorManager manager;
    battle::ai::RegisterAiTasks(battle::ai::TaskRegistry::Instance());
    auto& unit = ai_.Unit(*monster.holder);
    {
        // The inner block ends the controller's life before the recorded moves are examined.
        BaseAIController controller(unit, ai_, trees, context, manager);
        // The unit stores the address of a tree that lives inside the controller, so the link is
        // undone before the block ends.
        unit.SetTree(&controller.behaviorTree);
        controller.behaviorTree.targetIndex = 1;
        // Without a lockstep the path finder answers at once.
        controller.SetAITree("chase");
        controller.OnSyncedStart(0, FP(-1));
        for (int i = 0; i < 3; ++i) {
            // One tick is a fiftieth of a second. The clock moves before the update, so the tree
            // runs at the new time.
            context.now = context.now + FP(1) / 50;
            controller.OnSyncedUpdate();
        }
        EXPECT_EQ(unit.Tree(), &controller.behaviorTree);
        unit.SetTree(nullptr);
    }
    // Straight along the row toward the target, one direction per tick.
    ASSERT_EQ(monster.physics->moves.size(), 3u);
    for (const TDVector2& d : monster.physics->moves) {
        // The target's column is greater than the monster's, so each step must have a positive x.
        EXPECT_GT(d.x, FP(0));
        EXPECT_LT(FP::Abs(d.y), FP::EN3);  // node centres sit a hair off the row
    }
}

// The component a spawned character carries: its tree from the field, ticked from its synced
// update; when the character goes, its unit no longer names the tree.
TEST_F(CharacterAiWorldTest, TheMindComponentRunsItsTreeAndLetsGoOfItWithTheCharacter) {
    MindBattle battle("chase", R"({"Type":"MoveToTarget","Name":"chase"})");
    // The bindings are references to the members of battle, in declaration order, so changing
    // context.now here moves the clock the mind uses.
    auto& [grid, finder, core, trees, context, manager] = battle;
    (void)Make("Hero", 1, sim::test::Centre({6, 1}), 8);
    const Character monster = Make("Goblin", 101, sim::test::Centre({0, 1}), 10);
    auto& mind = monster.object->AddComponent<battle::ai::CharacterAIController>();
    mind.aiTree = "chase";

    // Without the battle's services the component stays idle.
    mind.OnSyncedStart();
    // The failed start leaves the component able to start later: the same call succeeds below once
    // the services are set.
    EXPECT_EQ(mind.Controller(), nullptr);

    battle::ai::CharacterAIController::Services services{&ai_, &trees, &context, &manager};
    // The static pointer refers to a local, so it has to be cleared before this test returns, or
    // the next mind to start would read a dead object.
    battle::ai::CharacterAIController::services = &services;
    mind.OnSyncedStart();
    ASSERT_NE(mind.Controller(), nullptr);
    // The target is set before the first update, so the tree already has it when its task first
    // runs.
    mind.Controller()->behaviorTree.targetIndex = 1;
    auto* unit = ai_.Holder(101);
    EXPECT_EQ(unit->Tree(), &mind.Controller()->behaviorTree);
    // The AI starts a tenth of a second after the game start.
    for (int i = 0; i < 8; ++i) {
        // Eight ticks make 0.16 seconds, of which the first 0.1, or five ticks, pass before the
        // tree starts. Hence at least one move, but fewer than seven.
        context.now = context.now + FP(1) / 50;
        mind.OnSyncedUpdate();
    }
    EXPECT_FALSE(monster.physics->moves.empty());
    EXPECT_LT(monster.physics->moves.size(), 7u);
    for (const TDVector2& d : monster.physics->moves) EXPECT_GT(d.x, FP(0));
    // The holder reads the tree's target through the mind (its skills aim there), and pauses
    // the mind while it makes an entrance.
    const battle::ICharacterAI& asPart = mind;
    // Read through the interface, the way a holder that does not know the concrete component
    // would.
    EXPECT_EQ(asPart.TreeTargetIndex(), 1);
    const std::size_t movesBefore = monster.physics->moves.size();
    // Ten ticks make 0.2 seconds, longer than the start delay, so an unchanged count shows a real
    // pause and not just a wait. Enabling the mind again must resume the moves without another
    // start.
    mind.SetAIEnabled(false);
    for (int i = 0; i < 10; ++i) {
        context.now = context.now + FP(1) / 50;
        mind.OnSyncedUpdate();
    }
    EXPECT_EQ(monster.physics->moves.size(), movesBefore);
    mind.SetAIEnabled(true);
    for (int i = 0; i < 10; ++i) {
        context.now = context.now + FP(1) / 50;
        mind.OnSyncedUpdate();
    }
    EXPECT_GT(monster.physics->moves.size(), movesBefore);

    world_.World().DestroyImmediate(*monster.object);
    // The unit belongs to ai_ and outlives the character, so it can still be asked. Its tree lived
    // in the destroyed mind, and a pointer left behind would dangle.
    EXPECT_EQ(unit->Tree(), nullptr);
    battle::ai::CharacterAIController::services = nullptr;
}

TEST_F(CharacterAiWorldTest, CloneDataNamesTheSummonerOnlyForTheHolderKinds) {
    const Character hero = Make("Hero", 1, TDVector2(FP(0), FP(0)), 8);
    battle::CreatePrefabCloneData fromTemplate;
    fromTemplate.holder = hero.holder;
    battle::PropertyHolderCloneData fromHolder;
    fromHolder.holder = hero.holder;
    battle::PropertyHolderCloneData noHolder;
    battle::HitCloneData hit;
    // The result is the index of the holder carried by the data. Both kinds that carry one give 1;
    // the same kind with its holder unset gives 0, as does hit data, which has no summoner.
    EXPECT_EQ(CharacterAiWorld::SummonerIndex(fromTemplate), 1);
    EXPECT_EQ(CharacterAiWorld::SummonerIndex(fromHolder), 1);
    EXPECT_EQ(CharacterAiWorld::SummonerIndex(noHolder), 0);
    EXPECT_EQ(CharacterAiWorld::SummonerIndex(hit), 0);
}

// A character spawned as a summon hears of its summoner through its clone data before its mind
// starts: the tree follows the summoner from its first task (a pet tree lines the character up
// as the summoner's pet) and the character joins the summoner's camp, or the camp its template
// names. Clone data naming no holder changes nothing; once started, the summoner is taken at once,
// too late for the tasks that woke with the tree.
TEST_F(CharacterAiWorldTest, ASummonsMindFollowsItsSummonerFromItsFirstTask) {
    MindBattle battle("pet", R"({"Type":"PetMoveTo","Name":"pet"})");
    auto& [grid, finder, core, trees, context, manager] = battle;
    const Character hero = Make("Hero", 1, sim::test::Centre({6, 1}), 8);
    battle::ai::CharacterAIController::Services services{&ai_, &trees, &context, &manager};
    battle::ai::CharacterAIController::services = &services;
    battle::CreatePrefabCloneData fromHero;
    fromHero.holder = hero.holder;
    struct Case {
        const char* name;
        int index;
        // At 0 the pet takes the summoner's layer, here 8; the value 2 selects a camp of its own,
        // whose layer the case computes with CampManager.
        int templateCamp;
        bool beforeStart;
        int layer;
    };
    for (const Case& c : {Case{"the summoner's camp", 102, 0, true, 8}, Case{"the template's camp", 103, 2, true,
                                                                              battle::ai::CampManager::GetLayerByPrefabInitValue14(2, false)},
                          Case{"told after the start", 104, 0, false, 8}}) {
        SCOPED_TRACE(c.name);
        // Each pet starts on layer 10, which differs from the hero's 8, so arriving on 8 proves
        // that the camp was changed.
        const Character pet = Make("Wolf", c.index, sim::test::Centre({0, 1}), 10);
        auto& mind = pet.object->AddComponent<battle::ai::CharacterAIController>();
        mind.aiTree = "pet";
        mind.templateCampValue = c.templateCamp;
        // If this call counted as a summoner, the late case would not find a follow index of 0
        // after its start.
        mind.Init(battle::HitCloneData{});  // names no summoner
        if (c.beforeStart) mind.Init(fromHero);
        mind.OnSyncedStart();
        ASSERT_NE(mind.Controller(), nullptr);
        if (!c.beforeStart) {
            EXPECT_EQ(mind.Controller()->behaviorTree.followTargetIndex, 0);
            // After the start the index goes straight into the running controller's tree, which
            // the next check reads without any tick in between.
            mind.Init(fromHero);
        }
        EXPECT_EQ(mind.Controller()->behaviorTree.followTargetIndex, 1);
        EXPECT_EQ(pet.object->Layer(), c.layer);
        // Eight ticks outlast the start delay of a tenth of a second, so the pet task has had its
        // chance to run before the holder is examined.
        for (int i = 0; i < 8; ++i) {
            context.now = context.now + FP(1) / 50;
            mind.OnSyncedUpdate();
        }
        // The late case has the right follow index and layer, yet it is no pet: the task had
        // already woken with index 0 and does not take up the change.
        EXPECT_EQ(pet.holder->isPet(), c.beforeStart);
        EXPECT_EQ(pet.holder->targetHolder.Get(), c.beforeStart ? hero.holder : nullptr);
        // Removes the pet and its mind before the next case, so just one pet at a time is on the
        // grid.
        world_.World().DestroyImmediate(*pet.object);
    }
    battle::ai::CharacterAIController::services = nullptr;
}

TEST_F(CharacterAiWorldTest, PetSpeedFlagsAndTheEndOfTickTimerWithoutALockstep) {
    const Character owner = Make("Hero", 1, TDVector2(FP(0), FP(0)), 8);
    const Character pet = Make("Wolf", 102, TDVector2(FP(1), FP(0)), 8);
    owner.holder->speed = FP(7);
    auto& unit = ai_.Unit(*pet.holder);
    battle::ai::BaseBehaviorTree tree;
    // The tree is set up by hand and never run; the unit merely needs one to refer to while the
    // follow speed is switched on.
    tree.followTargetIndex = 1;
    unit.SetTree(&tree);
    unit.SetPetOf(1);
    unit.SetUseFollowHolderIndexSpeed(true);
    EXPECT_TRUE(pet.holder->isPet());
    EXPECT_EQ(pet.holder->targetHolder.Get(), owner.holder);
    EXPECT_TRUE(pet.holder->isUseFollowHolderIndexSpeed);
    EXPECT_EQ(pet.holder->followTargetIndex, 1);
    // The tree is a local of this test while the unit lives on in ai_, so the link is cut here.
    unit.SetTree(nullptr);

    testcommon::LogCapture logs;
    bool ran = false;
    ai_.AtEndOfTick([&ran] { ran = true; });
    // Without a lockstep there is no end of tick to wait for: the callback is not run on the spot,
    // and the single log entry is the trace the request leaves.
    EXPECT_FALSE(ran);
    ASSERT_EQ(logs.Entries().size(), 1u);
}

}  // namespace

namespace {

// The NPC talker of a character as the AI sees it.
struct Talker final : battle::ai::IAiNpcTalker {
    bool IsTalking() const override { return talking; }
    void SetCanNotTalkingAnyMore(bool value) override { mute = value; }
    void SetTalkTree(const std::string& path) override { tree = path; }
    // Both indexes go into one string, holder first, so a swapped pair would show: holder 101
    // joining player 1 reads 101>1.
    void JoinPlayer(int holder, int player) override { joined = std::to_string(holder) + ">" + std::to_string(player); }
    std::string joined;
    bool talking = false;
    bool mute = false;
    std::string tree;
};

// A part that records the clone data it was given.
class ClonePart final : public engine::Component, public battle::ICloneObj {
public:
    void Init(const battle::BaseCloneData& data) override {
        // The cast gives null for other kinds of clone data. Those, and data with its holder
        // unset, leave -1, which differs from the initial 0 that means Init was never called.
        auto* d = dynamic_cast<const battle::PropertyHolderCloneData*>(&data);
        owner = d && d->holder ? d->holder->index : -1;
    }
    int owner = 0;
};

TEST_F(CharacterAiWorldTest, NpcTalkersBubblesInvincibilityAndJoiningAPlayer) {
    const Character player = Make("Hero", 1, TDVector2(FP(0), FP(0)), 10);
    const Character npc = Make("Merchant", 101, TDVector2(FP(2), FP(0)), 10);
    auto& part = npc.object->AddComponent<ClonePart>();
    auto& unit = ai_.Unit(*npc.holder);
    EXPECT_FALSE(unit.HasNpcTalker());
    // With no talker attached the tree has nowhere to go, and false reports that; the same call
    // returns true once the talker is set below.
    EXPECT_FALSE(unit.SetNpcTalkTree("t"));
    Talker talker;
    unit.SetNpcTalker(&talker);
    EXPECT_TRUE(unit.HasNpcTalker());
    unit.SetCanNotTalkingAnyMore(true);
    EXPECT_TRUE(talker.mute);
    EXPECT_TRUE(unit.SetNpcTalkTree("Assets.Resources.AITree.Talk.Merchant.asset"));
    EXPECT_EQ(talker.tree, "Assets.Resources.AITree.Talk.Merchant.asset");
    talker.talking = true;
    EXPECT_TRUE(unit.IsNpcTalking());
    unit.SetInvincible(true);
    EXPECT_TRUE(npc.holder->isInvincible);
    unit.InitCloneWith(player.holder->index);
    // A 1 means the part received holder clone data and that the index had been resolved to the
    // player's holder.
    EXPECT_EQ(part.owner, 1);
    unit.JoinPlayer(1);
    EXPECT_EQ(talker.joined, "101>1");

    // Rows end with a newline, columns are split by a dollar sign and list items by a semicolon.
    // The columns are key, probabilities, terms, delays and waits. The merchant's two adjacent
    // dollar signs leave the delay column empty, which reads back as no value, not as an empty
    // list.
    config::TalkSelfConfig::LoadInstance("Talk_Slime$300;700$Talk_Slime_1;Talk_Slime_2$1000;3000$2000;5000\n"
                                         "Talk_Merchant$500;200$Talk_Merchant_1$$4000;8000\n");
    const auto slime = ai_.TalkSelf("Talk_Slime");
    ASSERT_TRUE(slime.has_value());
    EXPECT_EQ(slime->TalkProbability, (std::vector<int>{300, 700}));
    // The table holds short keys; reading a row puts the prefix Config/TalkSelfConfig/ in front of
    // each one, giving the full term that Translate takes.
    EXPECT_EQ(slime->Talk_I2Localize,
              (std::vector<std::string>{"Config/TalkSelfConfig/Talk_Slime_1", "Config/TalkSelfConfig/Talk_Slime_2"}));
    EXPECT_EQ(slime->DelayTime, (std::vector<int>{1000, 3000}));
    EXPECT_EQ(slime->WaitTime, (std::vector<int>{2000, 5000}));
    EXPECT_FALSE(ai_.TalkSelf("Talk_Merchant")->DelayTime.has_value());
    // An unknown key throws, although the return type is optional, so a caller cannot rely on an
    // empty result for a missing row.
    EXPECT_ANY_THROW((void)ai_.TalkSelf("Nobody"));
    // The bubbles show the terms in the language shown, not the terms themselves.
    config::ConfigHelper::SetTranslator([](std::string_view term) { return "<" + std::string(term) + ">"; });
    EXPECT_EQ(ai_.Translate("Config/TalkSelfConfig/Talk_Slime_1"), "<Config/TalkSelfConfig/Talk_Slime_1>");
    // The translator is shared by the whole process, so it is taken out again to keep later tests
    // from getting bracketed text.
    config::ConfigHelper::SetTranslator(nullptr);
}

}  // namespace
